#pragma once

#include "features/sped/SpedModels.h"
#include "features/sped/SpedTexts.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPainter;

namespace varno {

class ResponsiveRow;
class StatusChip;
class ThemedIcon;
class ThemedText;

using SpedColorOf = std::function<QColor(const QWidget *)>;

// The ring of the consolidation donut: the whole ring in the border colour at
// 65 %, then the value's arc from the top, clockwise, with round caps; the
// stroke is 15 % of the width.
void paintSpedDonut(
    QPainter &painter, const QRectF &box, double value, const QColor &ringColor, const QColor &arcColor);

// The 82 by 82 donut with its centred label; the value is clamped to 0..1.
class SpedDonut final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 82;
    explicit SpedDonut(QWidget *parent = nullptr);
    void setValue(double value, const QColor &color, const QString &label);
    double value() const { return value_; }
    QColor color() const { return color_; }
    QString label() const { return label_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double value_ = 0;
    QColor color_;
    QString label_;
};

// A 136-wide box tinted with its colour at 8 % and outlined at 28 %: the
// icon, a bold figure in the colour and a small one-line label under it (the
// heartbeat tile adds a third line).
class SpedMetricTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileWidth = 136;
    SpedMetricTile(const QString &icon, const QString &label, SpedColorOf color, QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setColor(SpedColorOf color);
    void setIcon(const QString &icon);
    QString value() const;
    QString label() const;
    QString icon() const;
    QColor color() const { return color_(this); }

protected:
    void setDetail(const QString &detail);
    void setLabel(const QString &label);
    ThemedText *detailView() const { return detail_; }

private:
    SpedColorOf color_;
    ThemedIcon *icon_ = nullptr;
    ThemedText *value_ = nullptr;
    ThemedText *label_ = nullptr;
    ThemedText *detail_ = nullptr;
};

// The engine's pulse: online or offline, "Endpoint SPED" and the latency or
// the reason, with the probed address in its tooltip.
class SpedHeartbeatTile final : public SpedMetricTile {
    Q_OBJECT
public:
    explicit SpedHeartbeatTile(QWidget *parent = nullptr);
    void setHeartbeat(const std::optional<SpedHeartbeat> &heartbeat);
    QString detail() const;
};

// The day's consolidation card: the donut with its title, the five tiles.
// Side by side from 900 wide (5 to 7), the tiles under the donut below.
class SpedDailyConsolidationPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowFromWidth = 900;
    explicit SpedDailyConsolidationPanel(QWidget *parent = nullptr);

    void setValues(int enabledBranches, const std::optional<SpedConsolidation> &consolidation,
        const QList<SpedBlock> &blocks, const std::optional<SpedHeartbeat> &heartbeat);

    SpedDonut *donut() const { return donut_; }
    QString title() const;
    QString note() const;
    // The "Consolidado ..." chip; hidden without a consolidation time.
    StatusChip *consolidatedChip() const { return consolidatedChip_; }
    SpedMetricTile *branchesTile() const { return branchesTile_; }
    SpedMetricTile *validTile() const { return validTile_; }
    SpedMetricTile *critiqueBlocksTile() const { return critiqueBlocksTile_; }
    SpedMetricTile *critiquesTile() const { return critiquesTile_; }
    SpedHeartbeatTile *heartbeatTile() const { return heartbeatTile_; }
    bool isWide() const;

private:
    ResponsiveRow *row_ = nullptr;
    SpedDonut *donut_ = nullptr;
    ThemedText *title_ = nullptr;
    ThemedText *note_ = nullptr;
    StatusChip *consolidatedChip_ = nullptr;
    SpedMetricTile *branchesTile_ = nullptr;
    SpedMetricTile *validTile_ = nullptr;
    SpedMetricTile *critiqueBlocksTile_ = nullptr;
    SpedMetricTile *critiquesTile_ = nullptr;
    SpedHeartbeatTile *heartbeatTile_ = nullptr;
};

} // namespace varno
