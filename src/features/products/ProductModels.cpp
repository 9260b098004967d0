/*
 * Decodes the product monitor's JSON replies into the records of ProductModels.h and builds the
 * branch-and-code keys the products screen works with. ProductPageData::fromJson reads each
 * product through ProductIntegration::fromJson and the summary through
 * ProductSummaryData::fromJson, which keeps the conformance object only when conformanceIsValid
 * accepts it against the summary's own total. A product's conformance is reduced to "verified" or
 * "pending" per topic, plus a status that can say "correct" only when all five topics are
 * verified. Unknown condition texts fall back to loadedFromVireveve instead of failing the decode.
 */
#include "features/products/ProductModels.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"
#include "helpers/Saturating.h"

#include <cmath>

namespace varno {

namespace {

// These are the only two topic states ever stored, and isVerified compares against topicVerified,
// so any backend state other than exactly "verified" reads as pending.
const QString topicVerified = QStringLiteral("verified");
const QString topicPending = QStringLiteral("pending");

// Every key not matched above, "ibs_cbs" included, gets "IBS/CBS", so a topic added to
// productConformanceTopics also needs its own branch here.
QString conformanceTopicLabel(const QString &topic)
{
    if (topic == QLatin1String("icms"))
        return QStringLiteral("ICMS");
    if (topic == QLatin1String("ncm"))
        return QStringLiteral("NCM");
    if (topic == QLatin1String("cest"))
        return QStringLiteral("CEST");
    if (topic == QLatin1String("pis_cofins"))
        return QStringLiteral("PIS/COFINS");
    return QStringLiteral("IBS/CBS");
}

// An integer, or a finite real without a fractional part (3.0 counts as 3),
// not below 0; a text never qualifies.
std::optional<double> wholeNonNegative(const Json &value)
{
    // A numeric text such as "3" is rejected here rather than parsed.
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    // NaN and infinities fail isfinite; 2.5 fails because its floor is 2.0, while 3.0 passes as 3.
    if (!std::isfinite(number) || number < 0 || std::floor(number) != number)
        return std::nullopt;
    return number;
}

bool conformanceIsValid(const Json &conformance, const Json &summaryTotal)
{
    if (!conformance.is_object())
        return false;
    const Json &required = jsonAt(conformance, "requiredTopics");
    // Requiring exactly five entries while each of the five topics must appear rules out
    // duplicates and extras: ["icms","icms","ncm","cest","pis_cofins"] has five entries but fails
    // on "ibs_cbs".
    if (!required.is_array() || required.size() != std::size(productConformanceTopics))
        return false;
    for (const char *topic : productConformanceTopics) {
        const bool listed = std::any_of(required.begin(), required.end(),
            [topic](const Json &item) { return item.is_string() && item.get_ref<const std::string &>() == topic; });
        if (!listed)
            return false;
    }
    double sum = 0;
    for (const char *key : { "correct", "divergent", "needsReview", "pending" }) {
        const auto count = wholeNonNegative(jsonAt(conformance, key));
        if (!count)
            return false;
        sum += *count;
    }
    const auto total = wholeNonNegative(jsonAt(conformance, "total"));
    // The summary's raw "total" must itself be a JSON number equal to the conformance total. For
    // example, correct 3, divergent 1, needsReview 0 and pending 2 with total 6 pass only when the
    // summary total is also 6; a summary total of 7 rejects the whole object.
    if (!total || !summaryTotal.is_number() || summaryTotal.get<double>() != *total)
        return false;
    return sum == *total;
}

QString productText(const Json &object, const char *key, const QString &fallback = {})
{
    return textOf(object, key, fallback);
}

} // namespace

ProductCondition productConditionFromApi(const Json &value)
{
    const QString text = jsonText(value).toLower();
    if (text == QLatin1String("loaded_from_vireveve"))
        return ProductCondition::loadedFromVireveve;
    if (text == QLatin1String("correct"))
        return ProductCondition::correct;
    // "corrected" is accepted as a second spelling of return_received, as three spellings are for
    // applicationIssue below.
    if (text == QLatin1String("return_received") || text == QLatin1String("corrected"))
        return ProductCondition::returnReceived;
    if (text == QLatin1String("needs_review"))
        return ProductCondition::needsReview;
    if (text == QLatin1String("application_issue") || text == QLatin1String("needs_user")
        || text == QLatin1String("waiting_user"))
        return ProductCondition::applicationIssue;
    if (text == QLatin1String("waiting_varnofiscal"))
        return ProductCondition::waitingVarno;
    if (text == QLatin1String("failed"))
        return ProductCondition::failed;
    return ProductCondition::loadedFromVireveve;
}

bool ProductConformanceData::isVerified(const QString &topic) const
{
    // The first entry with a matching key decides; a topic with no entry counts as not verified.
    for (const auto &[key, state] : topics)
        if (key == topic)
            return state == topicVerified;
    return false;
}

QString ProductConformanceData::detail() const
{
    QStringList lines;
    // The loop walks productConformanceTopics, not topics, so the text always has five lines in
    // fixed order; a default-constructed record, whose topics list is empty, shows all five as
    // pending.
    for (const char *topic : productConformanceTopics) {
        const QString key = QString::fromLatin1(topic);
        lines.append(conformanceTopicLabel(key) + QStringLiteral(": ")
            + (isVerified(key) ? QStringLiteral("conferido no cadastro atual")
                               : QStringLiteral("conferência pendente")));
    }
    return lines.join(QLatin1Char('\n'));
}

ProductConformanceData ProductConformanceData::fromJson(const Json &object)
{
    ProductConformanceData data;
    const Json &topics = jsonAt(object, "topics");
    bool allVerified = true;
    // Each topic gets exactly one entry, so topics always holds five pairs in
    // productConformanceTopics order, and any state other than the string "verified" is stored as
    // pending.
    for (const char *topic : productConformanceTopics) {
        const Json &state = jsonAt(topics, topic);
        const bool verified = state.is_string() && state.get_ref<const std::string &>() == "verified";
        allVerified = allVerified && verified;
        data.topics.append({ QString::fromLatin1(topic), verified ? topicVerified : topicPending });
    }
    const QString status = textOf(object, "status");
    // A "correct" status with any topic unverified is downgraded: "correct" with "cest" pending
    // becomes "pending", as does any status not named here.
    if (status == QLatin1String("correct") && allVerified)
        data.status = status;
    else if (status == QLatin1String("divergent") || status == QLatin1String("needs_review"))
        data.status = status;
    else
        data.status = topicPending;
    return data;
}

qint64 ProductSummaryData::conformanceCount(const char *key) const
{
    if (!conformance)
        return 0;
    // An absent, fractional or negative count gives 0; a whole one is turned into a qint64 through
    // saturatingWhole.
    const auto count = wholeNonNegative(jsonAt(*conformance, key));
    return count ? saturatingWhole(*count) : 0;
}

ProductSummaryData ProductSummaryData::fromJson(const Json &object)
{
    ProductSummaryData summary;
    // Only the total is read under a single key; the other two counts accept both camel-case and
    // snake-case spellings.
    summary.total = jsonInt(object, { "total" });
    summary.needsReview = jsonInt(object, { "needsReview", "needs_review" });
    summary.applicationIssues = jsonInt(object, { "applicationIssues", "application_issues" });
    const Json &conformance = jsonAt(object, "conformance");
    // Validity is judged against the raw "total" JSON value, not against summary.total as jsonInt
    // read it.
    if (conformanceIsValid(conformance, jsonAt(object, "total")))
        summary.conformance = conformance;
    return summary;
}

ProductIntegration ProductIntegration::fromJson(const Json &object)
{
    ProductIntegration product;
    product.productCode = productText(object, "code");
    product.description = productText(object, "description");
    product.ean = productText(object, "ean");
    product.ncm = productText(object, "ncm");
    // Only a "barcode" that jsonAt yields as null copies the EAN; an empty-string barcode is kept
    // empty.
    product.barcode = jsonAt(object, "barcode").is_null() ? product.ean : productText(object, "barcode");
    product.icmsDescription = productText(object, "icmsDescription");
    product.pisCofinsDescription = productText(object, "pisCofinsDescription");
    product.ibsCbsDescription = productText(object, "ibsCbsDescription");
    // Passing each field's own default as the fallback keeps "no_return" when the key is null or
    // absent.
    product.icmsReturnStatus = productText(object, "icmsReturnStatus", product.icmsReturnStatus);
    product.pisCofinsReturnStatus = productText(object, "pisCofinsReturnStatus", product.pisCofinsReturnStatus);
    product.ibsCbsReturnStatus = productText(object, "ibsCbsReturnStatus", product.ibsCbsReturnStatus);
    product.branchId = productText(object, "branchId");
    product.branchName = productText(object, "branch");
    product.activeInVireveve = strictBool(object, "activeInVireveve", true);
    product.lc224Active = strictBool(object, "lc224Active", false);
    product.condition = productConditionFromApi(jsonAt(object, "condition"));
    product.sentAt = readDate(jsonAt(object, "sentAt"));
    product.receivedAt = readDate(jsonAt(object, "receivedAt"));
    product.changes = jsonTextList(jsonAt(object, "changes"));
    product.userAction = productText(object, "userAction");
    product.reviewMessage = productText(object, "reviewMessage");
    product.applicationIssueMessage = productText(object, "applicationIssueMessage");
    product.applicationIssueKind = productText(object, "applicationIssueKind");
    // The default depends on product.condition, so the condition has to be decoded before this
    // line.
    product.hasApplicationIssue =
        strictBool(object, "hasApplicationIssue", product.condition == ProductCondition::applicationIssue);
    const Json &conformance = jsonAt(object, "conformance");
    // A non-object conformance leaves the optional empty rather than filling in a pending record.
    if (conformance.is_object())
        product.conformance = ProductConformanceData::fromJson(conformance);
    return product;
}

ProductPageData ProductPageData::fromJson(const Json &object)
{
    ProductPageData data;
    data.products = readObjectList(jsonAt(object, "products"), ProductIntegration::fromJson);
    const Json &summary = jsonAt(object, "summary");
    if (summary.is_object())
        data.summary = ProductSummaryData::fromJson(summary);
    data.page = strictInt(object, "page", 0);
    data.totalItems = strictInt(object, "totalItems", 0);
    // pageSize is read only so that a wrongly typed value throws and fails the decode; its value
    // is discarded.
    strictInt(object, "pageSize", 0);
    return data;
}

QString productBlockKeyFromParts(const QString &branchId, const QString &productCode)
{
    // Every real key is non-empty, so the empty result for a missing part never matches a real
    // product's key.
    if (branchId.isEmpty() || productCode.isEmpty())
        return {};
    return branchId + QLatin1Char('|') + productCode;
}

QString productBlockKey(const ProductIntegration &product)
{
    return productBlockKeyFromParts(product.branchId, product.productCode);
}

} // namespace varno
