#pragma once

#include "helpers/Json.h"
#include "models/ProductFilterOptions.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace varno {

struct AppOrvellaColors;

// The statuses of a released price that the screen counts.
namespace pricing_status {
inline const QString awaitingReview = QStringLiteral("awaiting_review");
inline const QString appliedAutomatic = QStringLiteral("applied_automatic");
inline const QString approvedManual = QStringLiteral("approved_manual");
inline const QString rejected = QStringLiteral("rejected");
} // namespace pricing_status

// A number, or a text with "," or "." as the decimal point; anything else
// (a thousands separator included) gives 0.
double readPricingDouble(const Json &value);

// One price the classification service released for one product in one
// destination branch. Never throws: every value is read leniently.
struct PricingPriceReturn {
    qint64 id = 0;
    QString branchName;
    QString productCode;
    QString productDescription;
    QString barcode;
    QString groupId;
    QString groupDescription;
    QString subgroupId;
    QString subgroupDescription;
    double previousPrice = 0;
    double releasedPrice = 0;
    QString status;
    QString statusLabel;
    std::optional<QDateTime> returnedAt;

    static PricingPriceReturn fromJson(const Json &object);
    bool awaitingReview() const { return status == pricing_status::awaitingReview; }
    // The description, or "Produto " and the code without one.
    QString productLabel() const;
    // The status label, or "Pendente"/"Processado" without one.
    QString badgeLabel() const;
};

// "R$ 12,50", "R$ -3,00": two decimals, "," as the point, no grouping.
QString money(double value);

// The description when it says more than the id; else the first non-blank
// description of an option with that id; else the id.
QString pricingOptionDescription(
    const QList<ProductFilterOption> &options, const QString &id, const QString &description);

// The colour of a status's dot.
QColor pricingStatusIndicatorColor(const QString &status, const AppOrvellaColors &colors);

// "04:59", "1440:00": whole minutes (at least two digits) and seconds; a
// negative time counts as 0.
QString pricingCountdownText(qint64 remainingSeconds);

} // namespace varno
