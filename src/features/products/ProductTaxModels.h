#pragma once

#include "helpers/Json.h"
#include "models/AuditLogEntry.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace varno {

// The tax indicators and the per-product tax records of the product monitor,
// read by the rules of ProductModels.h. None of these decodes fails.

// The status counts of a topic are read and not kept: the record only says
// whether the backend sent them.
struct ProductTaxStatusCountsData {
    static ProductTaxStatusCountsData fromJson(const Json &object);
    bool operator==(const ProductTaxStatusCountsData &) const = default;
};

// Products corrected in each period.
struct ProductTaxCorrectionPeriodsData {
    qint64 today = 0;
    qint64 week = 0;
    qint64 month = 0;
    qint64 year = 0;

    static ProductTaxCorrectionPeriodsData fromJson(const Json &object);
    bool operator==(const ProductTaxCorrectionPeriodsData &) const = default;
};

// One tax topic of the consolidated indicators.
struct ProductTaxTopicDashboardData {
    QString key;
    QString label;
    ProductTaxStatusCountsData current;
    ProductTaxCorrectionPeriodsData corrections;
    std::optional<ProductTaxStatusCountsData> initial;
    std::optional<QDateTime> initialCapturedAt;

    static ProductTaxTopicDashboardData fromJson(const Json &object);
    bool operator==(const ProductTaxTopicDashboardData &) const = default;
};

// The changes of one topic since monitoring began.
struct ProductTaxCumulativeChangeData {
    QString key;
    QString label;
    qint64 count = 0;
    std::optional<QDateTime> firstChangedAt;
    std::optional<QDateTime> lastChangedAt;

    static ProductTaxCumulativeChangeData fromJson(const Json &object);
    bool operator==(const ProductTaxCumulativeChangeData &) const = default;
};

// The consolidated tax indicators of the company or of one branch.
struct ProductTaxDashboardData {
    QList<ProductTaxTopicDashboardData> topics;
    QList<ProductTaxCumulativeChangeData> cumulativeChanges;
    std::optional<QDateTime> lastProductSentAt;
    std::optional<QDateTime> lastProductReturnedAt;

    static ProductTaxDashboardData fromJson(const Json &object);
    bool operator==(const ProductTaxDashboardData &) const = default;
};

// Products changed per topic by the running return check: topic key to a
// count above 0.
struct ProductTaxLiveProgress {
    QMap<QString, qint64> counts;

    bool hasChanges() const;
    // From the activity document of the return check: empty unless "isBusy"
    // is the JSON true and "modules" a list; each module item named icms,
    // pis_cofins, ibs_cbs, ncm or cest (trimmed, any case) with a
    // "productsChanged" of 1 or more gives its topic's count, a later item of
    // the same topic replacing an earlier one.
    static ProductTaxLiveProgress fromActivity(const Json &document);
    bool operator==(const ProductTaxLiveProgress &) const = default;
};

// Both maps hold the same topics with equal counts.
bool sameLiveTaxChanges(const QMap<QString, qint64> &a, const QMap<QString, qint64> &b);

// What the product detail keeps of one product's tax records. A product has a
// handful of rules and topics; a reply that sends thousands is cut to what
// the detail can show, so that it still opens.
constexpr qsizetype productTaxRuleLimit = 24;
// Values of one rule, over all its conditions (drawn as one list).
constexpr qsizetype productTaxValueLimit = 5000;
constexpr qsizetype productReturnTopicLimit = 24;
constexpr qsizetype productReturnTopicDetailLimit = 24;

// One condition of an ERP tax rule: its scope and its values, in the reply's
// order, each through its text form (the first `valueLimit` of them).
struct ProductTaxConditionDetail {
    QString scope;
    QList<std::pair<QString, QString>> values;

    static ProductTaxConditionDetail fromJson(const Json &object, qsizetype valueLimit = -1);
    bool operator==(const ProductTaxConditionDetail &) const = default;
};

// One ERP tax rule that applies to a product.
struct ProductTaxRuleDetail {
    QString taxType;
    QString description;
    QList<ProductTaxConditionDetail> conditions;
    QString status = QStringLiteral("active");

    bool isActive() const { return status == QLatin1String("active"); }

    static ProductTaxRuleDetail fromJson(const Json &object);
    bool operator==(const ProductTaxRuleDetail &) const = default;
};

struct ProductTaxDetailsData {
    QList<ProductTaxRuleDetail> rules;

    static ProductTaxDetailsData fromJson(const Json &object);
    bool operator==(const ProductTaxDetailsData &) const = default;
};

// What the classification service returned for one topic of one product.
struct ProductReturnTopic {
    QString label;
    QString status = QStringLiteral("no_return");
    QString message;
    std::optional<QDateTime> receivedAt;
    QStringList details;

    static ProductReturnTopic fromJson(const Json &object);
    bool operator==(const ProductReturnTopic &) const = default;
};

// Everything the product detail loads for one product (the history loader of
// the products screen builds it).
struct ProductHistoryData {
    QList<AuditLogEntry> auditLogs;
    ProductTaxDetailsData taxDetails;
    QList<ProductReturnTopic> returnTopics;
    // The text shown in place of the return topics when they failed to load.
    std::optional<QString> returnTopicsError;
};

} // namespace varno
