#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace varno {

// The records the product monitor decodes its replies into. Reading rules
// shared by all of them: a text field takes the text form of any JSON value
// (null or absent gives its default); a count never fails (jsonInt over its
// keys); a date that is absent or unreadable stays empty; a list keeps only
// its object items; the fields said to be strict throw FormatError for any
// other JSON type, which fails the whole decode.

// Where a product stands, in this order.
enum class ProductCondition {
    loadedFromVireveve,
    correct,
    returnReceived,
    needsReview,
    applicationIssue,
    waitingVarno,
    failed,
};

// The text form of the "condition" value, lower-cased but not trimmed:
// anything unknown (an absent key included) is loadedFromVireveve.
ProductCondition productConditionFromApi(const Json &value);

// The five tax topics a product's conformance covers, in the order they are
// listed and shown.
inline constexpr const char *productConformanceTopics[] = { "icms", "ncm", "cest", "pis_cofins", "ibs_cbs" };

// The conformance of one product's five tax topics.
struct ProductConformanceData {
    // "correct" (only with every topic verified), "divergent", "needs_review"
    // or "pending".
    QString status = QStringLiteral("pending");
    // Topic key to "verified" or "pending", in productConformanceTopics order.
    QList<std::pair<QString, QString>> topics;

    bool isVerified(const QString &topic) const;
    // One line per topic: "ICMS: conferido no cadastro atual" or
    // "ICMS: conferência pendente", joined by line feeds.
    QString detail() const;

    static ProductConformanceData fromJson(const Json &object);
    bool operator==(const ProductConformanceData &) const = default;
};

// The counts of the whole filtered set, not of the page.
struct ProductSummaryData {
    qint64 total = 0;
    qint64 needsReview = 0;
    qint64 applicationIssues = 0;
    // The backend's conformance object, kept unchanged, only when it passes
    // every check (five required topics, whole non-negative counts adding up
    // to a total equal to this summary's own total).
    std::optional<Json> conformance;

    // A whole count of the conformance object ("correct", "divergent",
    // "needsReview", "pending", "total"); 0 without conformance.
    qint64 conformanceCount(const char *key) const;

    // Never throws.
    static ProductSummaryData fromJson(const Json &object);
    bool operator==(const ProductSummaryData &) const = default;
};

// One monitored product of one branch.
struct ProductIntegration {
    QString productCode;
    QString description;
    QString ean;
    QString ncm;
    QString barcode; // "barcode", else "ean"
    QString icmsDescription;
    QString pisCofinsDescription;
    QString ibsCbsDescription;
    QString icmsReturnStatus = QStringLiteral("no_return");
    QString pisCofinsReturnStatus = QStringLiteral("no_return");
    QString ibsCbsReturnStatus = QStringLiteral("no_return");
    QString branchId;
    QString branchName; // the backend's display name of the branch
    bool activeInVireveve = true; // strict flag
    bool lc224Active = false; // strict flag
    ProductCondition condition = ProductCondition::loadedFromVireveve;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> receivedAt;
    QStringList changes;
    QString userAction;
    QString reviewMessage;
    QString applicationIssueMessage;
    QString applicationIssueKind;
    // Strict flag; when absent, whether the condition is applicationIssue.
    bool hasApplicationIssue = false;
    std::optional<ProductConformanceData> conformance;

    bool needsReview() const { return condition == ProductCondition::needsReview; }

    // Throws FormatError for a strict field of the wrong type.
    static ProductIntegration fromJson(const Json &object);
    bool operator==(const ProductIntegration &) const = default;
};

// The reply of the product page request.
struct ProductPageData {
    QList<ProductIntegration> products;
    ProductSummaryData summary;
    qint64 page = 0; // strict integer, counted from 0
    qint64 totalItems = 0; // strict integer

    // Throws FormatError for "page", "pageSize" or "totalItems" of another
    // type than integer, or for a product that fails its decode.
    static ProductPageData fromJson(const Json &object);
};

// A product of a branch as the console names it: the branch id, "|" and the
// product code; empty when either part is empty. The selection and the block
// list of the products screen are sets of these.
QString productBlockKeyFromParts(const QString &branchId, const QString &productCode);
QString productBlockKey(const ProductIntegration &product);

} // namespace varno
