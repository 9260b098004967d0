/*
 * Builds the day's consolidation card: a donut of the block figures, a title, note and time chip
 * beside it, and five metric tiles in a flow layout. Colours travel as SpedColorOf callbacks that
 * receive the painting widget, so theme colours are looked up each time they are asked for, while
 * fixed SPED colours are wrapped to ignore the widget. setValues is the one entry point: it turns
 * its inputs into SpedPanelFigures and SpedHeartbeatTexts and pushes the results into the
 * children. The constructor calls it once with empty inputs, so the card starts in its waiting
 * state.
 */
#include "features/sped/SpedConsolidationPanel.h"

#include "features/sped/SpedCard.h"
#include "helpers/Dates.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "helpers/PlainText.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace varno {

namespace {
// Side, in pixels, of each metric tile's icon.
constexpr int metricTileIconSize = 22;

// Gives a fixed colour the callback shape; the widget argument is ignored.
SpedColorOf fixedSpedColor(QColor color)
{
    return [color](const QWidget *) { return color; };
}

// Reads the theme on every call, so tiles using it follow a theme change.
SpedColorOf infoColor()
{
    return [](const QWidget *w) { return orvella(w).info; };
}

SpedColorOf softTextColor()
{
    return [](const QWidget *w) { return orvella(w).textSoft; };
}
} // namespace

void paintSpedDonut(QPainter &painter, const QRectF &box, double value, const QColor &ringColor, const QColor &arcColor)
{
    // An 82-wide box gives a 12.3 stroke; insetting the ring by half the stroke (6.15 a side)
    // keeps the whole stroke inside the box, a 69.7-wide ring.
    const qreal stroke = box.width() * 0.15;
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // No brush, so only the outline is drawn.
    painter.setBrush(Qt::NoBrush);
    // The same pen, recoloured, draws the arc, so ring and arc share width and round caps.
    QPen pen(ringColor, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawEllipse(ring);
    // Clamped here as well because any caller may pass any value.
    const double clamped = std::clamp(value, 0.0, 1.0);
    // A zero value leaves only the ring. A value of 0.25 gives a span of -1440, a quarter turn
    // clockwise from twelve o'clock.
    if (clamped > 0) {
        pen.setColor(arcColor);
        painter.setPen(pen);
        // Qt's angles run counter-clockwise from three o'clock, in 1/16 degree.
        painter.drawArc(ring, 90 * 16, -int(std::lround(clamped * 360 * 16)));
    }
    // Restoring puts back the pen, brush and render hints the caller had.
    painter.restore();
}

SpedDonut::SpedDonut(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedDonut"));
    setFixedSize(side, side);
}

void SpedDonut::setValue(double value, const QColor &color, const QString &label)
{
    // Stored clamped, so value() reports 0..1: 1.4 is kept as 1.
    value_ = std::clamp(value, 0.0, 1.0);
    color_ = color;
    label_ = label;
    // The label doubles as the accessible name.
    setAccessibleName(label_);
    update();
}

void SpedDonut::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppOrvellaColors &colors = orvella(this);
    // The ring is the theme's border colour at 65 %, the arc the colour given to setValue.
    paintSpedDonut(painter, QRectF(rect()), value_, withOpacity(colors.border, 0.65), color_);
    painter.setPen(colors.text);
    // The label sits centred over the whole widget, inside the ring.
    painter.setFont(themeOf(this).text.titleMedium.withWeight(800).font());
    painter.drawText(rect(), Qt::AlignCenter, label_);
}

// The colour is kept as a callback; every child below reads it through this tile, so one setColor
// recolours all of them.
SpedMetricTile::SpedMetricTile(const QString &icon, const QString &label, SpedColorOf color, QWidget *parent)
    : QWidget(parent)
    , color_(std::move(color))
{
    setFixedWidth(tileWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Tint and outline are both taken from color_ whenever the box asks, at 8 % and 28 %.
    auto *box = new TintedBox([this](const QWidget *w) { return withOpacity(color_(w), 0.08); },
        [this](const QWidget *w) { return withOpacity(color_(w), 0.28); }, 10, this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    icon_ = new ThemedIcon(
        icon, metricTileIconSize, [this](const QWidget *w) { return color_(w); }, box);
    column->addWidget(icon_);
    column->addSpacing(4);
    value_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.titleMedium.withWeight(800); },
        [this](const QWidget *w) { return color_(w); }, 1, box);
    value_->setObjectName(QStringLiteral("spedTileValue"));
    column->addWidget(value_);
    label_ = new ThemedText(
        label, [](const QWidget *w) { return themeOf(w).text.bodySmall; }, softTextColor(), 1, box);
    label_->setObjectName(QStringLiteral("spedTileLabel"));
    column->addWidget(label_);
    // Created hidden; only setDetail shows it, so a plain tile keeps two text lines.
    detail_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.labelSmall.withWeight(400); }, softTextColor(), 1,
        box);
    detail_->setObjectName(QStringLiteral("spedTileDetail"));
    detail_->hide();
    column->addWidget(detail_);
    // The stretch keeps the texts at the top when the flow row is taller than the tile.
    column->addStretch(1);
}

void SpedMetricTile::setValue(const QString &value)
{
    value_->setText(value);
}

// Replacing the callback repaints nothing on its own, so the tile and every child are asked to
// update and read the new colour.
void SpedMetricTile::setColor(SpedColorOf color)
{
    color_ = std::move(color);
    update();
    for (QWidget *child : findChildren<QWidget *>())
        child->update();
}

void SpedMetricTile::setIcon(const QString &icon)
{
    icon_->setIcon(icon);
}

QString SpedMetricTile::value() const
{
    return value_->text();
}

QString SpedMetricTile::label() const
{
    return label_->text();
}

QString SpedMetricTile::icon() const
{
    return icon_->icon();
}

// Shows the line whatever the text, so a subclass that calls it once keeps a third line.
void SpedMetricTile::setDetail(const QString &detail)
{
    detail_->setText(detail);
    detail_->show();
}

void SpedMetricTile::setLabel(const QString &label)
{
    label_->setText(label);
}

// Starts red with cloud_off, the look of an offline endpoint, before any heartbeat is known.
SpedHeartbeatTile::SpedHeartbeatTile(QWidget *parent)
    : SpedMetricTile(
        QStringLiteral("outlined/cloud_off"), QStringLiteral("Endpoint SPED"),
        [](const QWidget *w) { return orvella(w).danger; }, parent)
{
    setObjectName(QStringLiteral("spedHeartbeatTile"));
    // Runs the absent-heartbeat texts so value, detail and tooltip are filled from the start.
    setHeartbeat(std::nullopt);
}

void SpedHeartbeatTile::setHeartbeat(const std::optional<SpedHeartbeat> &heartbeat)
{
    // SpedHeartbeatTexts::of turns the optional heartbeat into the online flag, the status, the
    // detail and the tooltip.
    const SpedHeartbeatTexts texts = SpedHeartbeatTexts::of(heartbeat);
    // Online is a fixed blue; offline reads the theme's danger colour. The lambda is wrapped in
    // SpedColorOf so both branches of the conditional have one type.
    setColor(
        texts.online ? fixedSpedColor(spedBlue()) : SpedColorOf([](const QWidget *w) { return orvella(w).danger; }));
    setIcon(texts.online ? QStringLiteral("outlined/cloud_done") : QStringLiteral("outlined/cloud_off"));
    setValue(texts.status);
    setDetail(texts.detail);
    setPlainToolTip(this, texts.tooltip);
}

// The detail line is reached through the base class's protected accessor.
QString SpedHeartbeatTile::detail() const
{
    return detailView()->text();
}

SpedDailyConsolidationPanel::SpedDailyConsolidationPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedConsolidationPanel"));
    // The returned layout belongs to the card, so its parent widget is the card that parents the
    // row.
    QBoxLayout *cardLayout = spedCardLayout(this);
    QWidget *card = cardLayout->parentWidget();
    // ResponsiveRow places the two groups side by side from rowFromWidth and stacks them below it.
    row_ = new ResponsiveRow(rowFromWidth, card);
    row_->boxLayout()->setSpacing(18);
    cardLayout->addWidget(row_);

    auto *group = new QWidget(row_);
    group->setObjectName(QStringLiteral("spedDonutGroup"));
    auto *groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->setSpacing(16);
    donut_ = new SpedDonut(group);
    // The donut has a fixed size; top alignment keeps it at the top when the text column is
    // taller.
    groupRow->addWidget(donut_, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    title_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.titleMedium.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, group);
    title_->setObjectName(QStringLiteral("spedPanelTitle"));
    note_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; }, softTextColor(), 0, group);
    note_->setObjectName(QStringLiteral("spedPanelNote"));
    // The chip's colour here is only a start; setValues applies it again on every call.
    consolidatedChip_ = new StatusChip(QString(), orvella(this).textSoft, group);
    consolidatedChip_->setObjectName(QStringLiteral("spedConsolidatedChip"));
    texts->addWidget(title_);
    texts->addWidget(note_);
    texts->addWidget(consolidatedChip_, 0, Qt::AlignLeft);
    texts->addStretch(1);
    groupRow->addLayout(texts, 1);
    // In a row the donut group and the tiles share the width 5 to 7.
    row_->boxLayout()->addWidget(group, 5);

    auto *tiles = new QWidget(row_);
    tiles->setObjectName(QStringLiteral("spedPanelTiles"));
    // Wraps the tiles onto further lines with 10 px between them horizontally and vertically.
    auto *flow = new FlowLayout(tiles, 10, 10);
    branchesTile_ =
        new SpedMetricTile(QStringLiteral("outlined/storefront"), QStringLiteral("Filiais ativas"), infoColor(), tiles);
    validTile_ = new SpedMetricTile(
        QStringLiteral("outlined/check_circle"), QStringLiteral("Blocos validos"), fixedSpedColor(spedBlue()), tiles);
    critiqueBlocksTile_ = new SpedMetricTile(
        QStringLiteral("outlined/warning_amber"), QStringLiteral("Com criticas"), fixedSpedColor(spedOrange()), tiles);
    critiquesTile_ = new SpedMetricTile(
        QStringLiteral("outlined/report_problem"), QStringLiteral("Criticas"), fixedSpedColor(spedBlue()), tiles);
    heartbeatTile_ = new SpedHeartbeatTile(tiles);
    branchesTile_->setObjectName(QStringLiteral("spedBranchesTile"));
    validTile_->setObjectName(QStringLiteral("spedValidTile"));
    critiqueBlocksTile_->setObjectName(QStringLiteral("spedCritiqueBlocksTile"));
    critiquesTile_->setObjectName(QStringLiteral("spedCritiquesTile"));
    // The casts give the initializer list one element type, QWidget *, out of the mixed tile
    // pointers.
    for (QWidget *tile : { static_cast<QWidget *>(branchesTile_), static_cast<QWidget *>(validTile_),
             static_cast<QWidget *>(critiqueBlocksTile_), static_cast<QWidget *>(critiquesTile_),
             static_cast<QWidget *>(heartbeatTile_) })
        flow->addWidget(tile);
    row_->boxLayout()->addWidget(tiles, 7);

    // Fills every child from empty inputs: no consolidation, no blocks, no heartbeat.
    setValues(0, std::nullopt, {}, std::nullopt);
}

bool SpedDailyConsolidationPanel::isWide() const
{
    // Reports the ResponsiveRow's current arrangement, not a width check of its own.
    return row_->isRow();
}

QString SpedDailyConsolidationPanel::title() const
{
    return title_->text();
}

QString SpedDailyConsolidationPanel::note() const
{
    return note_->text();
}

void SpedDailyConsolidationPanel::setValues(int enabledBranches, const std::optional<SpedConsolidation> &consolidation,
    const QList<SpedBlock> &blocks, const std::optional<SpedHeartbeat> &heartbeat)
{
    // Counts, ratio and donut label all come from SpedPanelFigures, so donut and tiles agree.
    const SpedPanelFigures figures = SpedPanelFigures::of(consolidation, blocks);
    // The arc is orange when any block has critiques, blue otherwise.
    donut_->setValue(figures.ratio(), figures.critiqueBlocks != 0 ? spedOrange() : spedBlue(), figures.donutLabel());
    title_->setText(consolidation ? QStringLiteral("Ultima consolidacao") : QStringLiteral("Aguardando consolidacao"));
    note_->setText(consolidation ? QStringLiteral("Resumo retornado pelo motor SPED para o modulo atual.")
                                 : QStringLiteral("Nenhum snapshot real foi retornado pelo motor ainda."));
    // Shown only when there is a consolidation and it carries a time; the same check guards the
    // dereference below.
    const bool consolidatedAt = consolidation && consolidation->consolidatedAt;
    consolidatedChip_->setVisible(consolidatedAt);
    if (consolidatedAt)
        consolidatedChip_->setLabel(
            QStringLiteral("Consolidado ") + formatDateTimeShort(*consolidation->consolidatedAt));
    // Applied on every call with the theme colour current at that moment.
    consolidatedChip_->setColor(orvella(this).textSoft);

    // The branch count is shown as given; the other figures come from SpedPanelFigures.
    branchesTile_->setValue(QString::number(enabledBranches));
    validTile_->setValue(QString::number(figures.validBlocks));
    critiqueBlocksTile_->setValue(QString::number(figures.critiqueBlocks));
    critiquesTile_->setValue(QString::number(figures.critiques));
    // Recoloured on each call, orange with any critique and blue without, while the
    // critique-blocks tile keeps its fixed orange.
    critiquesTile_->setColor(fixedSpedColor(figures.critiques != 0 ? spedOrange() : spedBlue()));
    // The heartbeat tile sets its own colour, icon, texts and tooltip.
    heartbeatTile_->setHeartbeat(heartbeat);
}

} // namespace varno
