/*
 * Turns the product monitor's tax JSON into the records of ProductTaxModels.h, reading fields
 * through the shared helpers for text, integers, dates and object lists. The dashboard decode
 * hands each topic and cumulative change to its own fromJson. The live progress comes from the
 * return check's activity document instead. The per-product decodes (rules, conditions, return
 * topics) cut what they keep at the header's limits.
 */
#include "features/products/ProductTaxModels.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"

namespace varno {

namespace {
// Only these module names give a live count in fromActivity; names are trimmed and lower-cased
// before the lookup, so " ICMS " matches.
const QStringList liveTaxTopics = { QStringLiteral("icms"), QStringLiteral("pis_cofins"), QStringLiteral("ibs_cbs"),
    QStringLiteral("ncm"), QStringLiteral("cest") };
} // namespace

ProductTaxStatusCountsData ProductTaxStatusCountsData::fromJson(const Json &)
{
    // "total", "correct", "pending", "received" and "attention" are counts
    // that nothing shows yet; reading them could not fail.
    return {};
}

ProductTaxCorrectionPeriodsData ProductTaxCorrectionPeriodsData::fromJson(const Json &object)
{
    return { jsonInt(object, { "today" }), jsonInt(object, { "week" }), jsonInt(object, { "month" }),
        jsonInt(object, { "year" }) };
}

ProductTaxTopicDashboardData ProductTaxTopicDashboardData::fromJson(const Json &object)
{
    ProductTaxTopicDashboardData topic;
    topic.key = textOf(object, "key");
    topic.label = textOf(object, "label");
    // Each sub-object is decoded only when it is a JSON object; otherwise current and corrections
    // keep their zero defaults and initial stays empty, which is how a topic records that no
    // initial snapshot was sent.
    const Json &current = jsonAt(object, "current");
    if (current.is_object())
        topic.current = ProductTaxStatusCountsData::fromJson(current);
    const Json &corrections = jsonAt(object, "corrections");
    if (corrections.is_object())
        topic.corrections = ProductTaxCorrectionPeriodsData::fromJson(corrections);
    const Json &initial = jsonAt(object, "initial");
    if (initial.is_object())
        topic.initial = ProductTaxStatusCountsData::fromJson(initial);
    topic.initialCapturedAt = readDate(jsonAt(object, "initialCapturedAt"));
    return topic;
}

ProductTaxCumulativeChangeData ProductTaxCumulativeChangeData::fromJson(const Json &object)
{
    ProductTaxCumulativeChangeData change;
    change.key = textOf(object, "key");
    change.label = textOf(object, "label");
    change.count = jsonInt(object, { "count" });
    change.firstChangedAt = readDate(jsonAt(object, "firstChangedAt"));
    change.lastChangedAt = readDate(jsonAt(object, "lastChangedAt"));
    return change;
}

ProductTaxDashboardData ProductTaxDashboardData::fromJson(const Json &object)
{
    ProductTaxDashboardData dashboard;
    dashboard.topics = readObjectList(jsonAt(object, "topics"), ProductTaxTopicDashboardData::fromJson);
    dashboard.cumulativeChanges =
        readObjectList(jsonAt(object, "cumulativeChanges"), ProductTaxCumulativeChangeData::fromJson);
    dashboard.lastProductSentAt = readDate(jsonAt(object, "lastProductSentAt"));
    dashboard.lastProductReturnedAt = readDate(jsonAt(object, "lastProductReturnedAt"));
    return dashboard;
}

bool ProductTaxLiveProgress::hasChanges() const
{
    // fromActivity only inserts counts of 1 or more, so a decoded progress has changes exactly
    // when its map is not empty.
    return std::any_of(counts.cbegin(), counts.cend(), [](qint64 count) { return count > 0; });
}

ProductTaxLiveProgress ProductTaxLiveProgress::fromActivity(const Json &document)
{
    ProductTaxLiveProgress progress;
    const Json &modules = jsonAt(document, "modules");
    // A check that is not busy gives an empty progress, so live counts stop being added once the
    // check ends.
    if (!isTrue(document, "isBusy") || !modules.is_array())
        return progress;
    for (const Json &item : modules) {
        if (!item.is_object())
            continue;
        const QString topic = textOf(item, "module").trimmed().toLower();
        if (!liveTaxTopics.contains(topic))
            continue;
        // Counts of 0 or less are skipped; insert replaces an earlier value, so items icms=3 then
        // icms=5 leave 5.
        const qint64 count = jsonInt(item, { "productsChanged" });
        if (count < 1)
            continue;
        progress.counts.insert(topic, count);
    }
    return progress;
}

bool sameLiveTaxChanges(const QMap<QString, qint64> &a, const QMap<QString, qint64> &b)
{
    // Comparing sizes first catches keys that only b has, since the loop below only walks a's
    // keys; {icms:2} and {icms:2, ncm:1} differ here.
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const auto found = b.constFind(it.key());
        if (found == b.cend() || *found != it.value())
            return false;
    }
    return true;
}

ProductTaxConditionDetail ProductTaxConditionDetail::fromJson(const Json &object, qsizetype valueLimit)
{
    ProductTaxConditionDetail condition;
    condition.scope = textOf(object, "scope");
    const Json &values = jsonAt(object, "values");
    if (values.is_object())
        for (auto it = values.begin(); it != values.end(); ++it) {
            // A negative limit (the default -1) keeps every value; a limit of 0 keeps the scope
            // and no values.
            if (valueLimit >= 0 && condition.values.size() >= valueLimit)
                break;
            condition.values.append({ toQString(it.key()), jsonText(it.value()) });
        }
    return condition;
}

ProductTaxRuleDetail ProductTaxRuleDetail::fromJson(const Json &object)
{
    ProductTaxRuleDetail rule;
    rule.taxType = textOf(object, "taxType");
    rule.description = textOf(object, "description");
    // The rule's values over all its conditions are cut at what the detail
    // shows of one rule.
    const Json &conditions = jsonAt(object, "conditions");
    if (conditions.is_array()) {
        // The budget shrinks by the values each condition kept, so the values of all conditions
        // together never pass productTaxValueLimit: conditions of 3000 and 4000 values keep 3000
        // and then 2000, and a third is not read. Non-object items are skipped without using
        // budget.
        qsizetype budget = productTaxValueLimit;
        for (const Json &item : conditions) {
            if (budget <= 0 || rule.conditions.size() >= productTaxValueLimit)
                break;
            if (!item.is_object())
                continue;
            rule.conditions.append(ProductTaxConditionDetail::fromJson(item, budget));
            budget -= rule.conditions.back().values.size();
        }
    }
    // The default "active" is passed as the fallback, so a rule with no status is taken as active.
    rule.status = textOf(object, "status", rule.status);
    return rule;
}

ProductTaxDetailsData ProductTaxDetailsData::fromJson(const Json &object)
{
    // Rules past productTaxRuleLimit are not kept.
    return { readObjectList(jsonAt(object, "rules"), ProductTaxRuleDetail::fromJson, productTaxRuleLimit) };
}

ProductReturnTopic ProductReturnTopic::fromJson(const Json &object)
{
    ProductReturnTopic topic;
    topic.label = textOf(object, "label");
    topic.status = textOf(object, "status", topic.status);
    topic.message = textOf(object, "message");
    topic.receivedAt = readDate(jsonAt(object, "receivedAt"));
    const Json &details = jsonAt(object, "details");
    if (details.is_array())
        for (const Json &detail : details) {
            // Details past productReturnTopicDetailLimit are dropped; each kept one goes through
            // jsonText.
            if (topic.details.size() >= productReturnTopicDetailLimit)
                break;
            topic.details.append(jsonText(detail));
        }
    return topic;
}

} // namespace varno
