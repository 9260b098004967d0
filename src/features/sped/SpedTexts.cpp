/*
 * Turns SPED engine data into the numbers and texts that the consolidation panel and the heartbeat
 * tile show. Panel figures come from the engine's consolidation when one exists; otherwise they
 * are counted block by block. The donut label rounds the valid share to a whole percent in integer
 * arithmetic, so halves round the same way on every count. Heartbeat texts choose the status, a
 * detail that is either latency and time or a reason, and a tooltip naming the service and the
 * health address it was asked at.
 */
#include "features/sped/SpedTexts.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Dates.h"
#include "helpers/Saturating.h"

#include <cmath>

namespace varno {

SpedPanelFigures SpedPanelFigures::of(
    const std::optional<SpedConsolidation> &consolidation, const QList<SpedBlock> &blocks)
{
    SpedPanelFigures figures;
    if (consolidation) {
        figures.totalBlocks = consolidation->totalBlocks;
        figures.validBlocks = consolidation->validBlocks;
        figures.critiqueBlocks = consolidation->critiqueBlocks;
        figures.critiques = consolidation->totalCritiques;
        return figures;
    }
    // Without a consolidation, every block counts as valid or as critiqued, never both. Critiques
    // add up each block's blocking critiques, so the total can exceed the critiqued block count.
    figures.totalBlocks = blocks.size();
    for (const SpedBlock &block : blocks) {
        if (block.isValid())
            ++figures.validBlocks;
        else
            ++figures.critiqueBlocks;
        figures.critiques += block.blockingCritiques();
    }
    return figures;
}

double SpedPanelFigures::ratio() const
{
    return totalBlocks == 0 ? 0.0 : double(validBlocks) / double(totalBlocks);
}

QString SpedPanelFigures::donutLabel() const
{
    if (totalBlocks == 0)
        return QStringLiteral("-");
    // round(100 v / t) with halves away from zero, in integers: as a double
    // 0.575 x 100 is 57.4999... Counts beyond any real file fall back to the
    // double.
    constexpr qint64 exactLimit = 1'000'000'000'000'000;
    const auto beyond = [](qint64 n) { return n > exactLimit || n < -exactLimit; };
    if (beyond(validBlocks) || beyond(totalBlocks))
        return QString::number(saturatingWhole(std::round(ratio() * 100))) + u'%';
    // Example: 23 valid of 40 gives a numerator of 2300, and (4600 + 40) / 80 is 58 in integer
    // division, so 57.5 reads 58%.
    qint64 numerator = validBlocks * 100;
    qint64 denominator = totalBlocks;
    // A negative denominator moves its sign onto the numerator, so the division below always
    // divides by a positive number.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const qint64 magnitude = negative ? -numerator : numerator;
    // Adding half the denominator before the truncating division rounds the non-negative magnitude
    // half up. The sign is put back afterwards, which makes halves go away from zero.
    const qint64 rounded = (2 * magnitude + denominator) / (2 * denominator);
    return QString::number(negative ? -rounded : rounded) + u'%';
}

SpedHeartbeatTexts SpedHeartbeatTexts::of(const std::optional<SpedHeartbeat> &heartbeat)
{
    SpedHeartbeatTexts texts;
    texts.online = heartbeat && heartbeat->online;
    texts.status = texts.online ? QStringLiteral("Online") : QStringLiteral("Offline");
    if (texts.online) {
        // Latency is shown in whole milliseconds, truncated by duration_cast.
        texts.detail =
            QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(heartbeat->latency).count())
            + QStringLiteral("ms");
        if (heartbeat->generatedAt)
            texts.detail += QStringLiteral(" / ") + timeLabel(*heartbeat->generatedAt);
    } else {
        texts.detail = heartbeat && heartbeat->message ? *heartbeat->message : QStringLiteral("Sem resposta");
    }
    // An empty reason, or an empty detail, shows as a dash rather than a blank tile.
    if (texts.detail.isEmpty())
        texts.detail = QStringLiteral("-");
    // Without any heartbeat, the tooltip still names the default service.
    const QString service = heartbeat ? heartbeat->service : SpedHeartbeat::defaultService;
    texts.tooltip = service
        + (texts.online ? QStringLiteral(" respondeu em ") : QStringLiteral(" nao respondeu corretamente em "))
        + spedApiBaseUrl() + QStringLiteral("/health.");
    return texts;
}

} // namespace varno
