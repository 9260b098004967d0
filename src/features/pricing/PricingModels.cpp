/*
 * Reads the lenient numbers of a released price, builds a PricingPriceReturn from its JSON object,
 * and formats the money, labels, status colours and countdown text the pricing screen shows. Every
 * reader here falls back to a default rather than failing, so a malformed reply still gives a row
 * that can be drawn.
 */
#include "features/pricing/PricingModels.h"

#include "helpers/Dates.h"
#include "helpers/Decimals.h"
#include "helpers/JsonReaders.h"
#include "theme/AppOrvellaColors.h"

#include <cmath>

namespace varno {

double readPricingDouble(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    // Any other JSON value is read as text. For example " 12,5 " becomes "12.5" after the swap and
    // 12.5 after the trim.
    QString text = jsonText(value);
    text.replace(u',', u'.');
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    // A parse that gives infinity or NaN counts as a failure here, so such a value never reaches
    // the price columns.
    return ok && std::isfinite(parsed) ? parsed : 0;
}

PricingPriceReturn PricingPriceReturn::fromJson(const Json &object)
{
    PricingPriceReturn item;
    item.id = readPricingInt(jsonAt(object, "id"));
    item.branchName = jsonText(jsonAt(object, "branchName"));
    item.productCode = jsonText(jsonAt(object, "productCode"));
    item.productDescription = jsonText(jsonAt(object, "productDescription"));
    item.barcode = jsonText(jsonAt(object, "barcode"));
    item.groupId = jsonText(jsonAt(object, "groupId"));
    item.groupDescription = jsonText(jsonAt(object, "groupDescription"));
    item.subgroupId = jsonText(jsonAt(object, "subgroupId"));
    item.subgroupDescription = jsonText(jsonAt(object, "subgroupDescription"));
    item.previousPrice = readPricingDouble(jsonAt(object, "previousPrice"));
    item.releasedPrice = readPricingDouble(jsonAt(object, "releasedPrice"));
    item.status = jsonText(jsonAt(object, "status"));
    item.statusLabel = jsonText(jsonAt(object, "statusLabel"));
    item.returnedAt = readDate(jsonAt(object, "returnedAt"));
    return item;
}

QString PricingPriceReturn::productLabel() const
{
    return productDescription.isEmpty() ? QStringLiteral("Produto ") + productCode : productDescription;
}

QString PricingPriceReturn::badgeLabel() const
{
    if (!statusLabel.isEmpty())
        return statusLabel;
    return awaitingReview() ? QStringLiteral("Pendente") : QStringLiteral("Processado");
}

QString money(double value)
{
    // The sign is kept apart from the digits, so the zero check below sees only the rounded
    // magnitude. For example -0.004 gives "0,00" and is written "R$ 0,00".
    QString magnitude = fixedMagnitudeText(std::abs(value), 2);
    magnitude.replace(u'.', u',');
    // A value that rounds to zero is written without a sign.
    const bool negative = value < 0 && magnitude != QLatin1String("0,00");
    return QStringLiteral("R$ ") + (negative ? QStringLiteral("-") : QString()) + magnitude;
}

QString pricingOptionDescription(
    const QList<ProductFilterOption> &options, const QString &id, const QString &description)
{
    const QString trimmed = description.trimmed();
    // A description that only repeats the id, such as "12" for id "12", says nothing more and
    // falls through to the option list.
    if (!trimmed.isEmpty() && trimmed != id)
        return trimmed;
    for (const ProductFilterOption &option : options)
        if (option.id == id && !option.description.trimmed().isEmpty())
            return option.description.trimmed();
    return id;
}

QColor pricingStatusIndicatorColor(const QString &status, const AppOrvellaColors &colors)
{
    if (status == pricing_status::appliedAutomatic || status == pricing_status::approvedManual)
        return colors.success;
    // A fixed colour here, not one from the theme, unlike the other statuses.
    if (status == pricing_status::awaitingReview)
        return QColor(0xFF, 0x8A, 0x00);
    if (status == pricing_status::rejected)
        return colors.danger;
    return colors.textSoft;
}

QString pricingCountdownText(qint64 remainingSeconds)
{
    // For example -5 is clamped to 0 and gives "00:00"; 299 gives 4 and 59.
    const qint64 seconds = std::max<qint64>(0, remainingSeconds);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace varno
