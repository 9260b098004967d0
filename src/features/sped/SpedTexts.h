#pragma once

#include "features/sped/SpedModels.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace varno {

// The SPED screens' fixed accents, the same in both themes: orange for what
// needs attention, blue for what is in order, red for error critiques.
inline QColor spedOrange()
{
    return QColor::fromRgba(0xFFC77800);
}
inline QColor spedBlue()
{
    return QColor::fromRgba(0xFF0B7FA4);
}
inline QColor spedRed()
{
    return QColor::fromRgba(0xFFD4473C);
}

// The consolidation panel's four figures: the engine's own numbers when there
// is a consolidation, else counted from the blocks.
struct SpedPanelFigures {
    qint64 totalBlocks = 0;
    qint64 validBlocks = 0;
    qint64 critiqueBlocks = 0;
    qint64 critiques = 0;

    static SpedPanelFigures of(const std::optional<SpedConsolidation> &consolidation, const QList<SpedBlock> &blocks);
    // Valid over total, 0 without blocks.
    double ratio() const;
    // The ratio as a whole percentage, halves away from zero, worked out in
    // integers (23 of 40 reads 58%); "-" without blocks.
    QString donutLabel() const;
};

// The heartbeat tile's texts.
struct SpedHeartbeatTexts {
    bool online = false;
    QString status; // "Online" or "Offline"
    QString detail; // latency and time, or the reason
    QString tooltip;

    static SpedHeartbeatTexts of(const std::optional<SpedHeartbeat> &heartbeat);
};

} // namespace varno
