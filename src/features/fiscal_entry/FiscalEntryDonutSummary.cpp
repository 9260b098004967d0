/*
 * Turns per-status counts into a ring chart with a legend and a summary line.
 * fiscalEntryDonutSegments builds the segment list; fiscalEntryDonutGeometry converts it into a
 * stroke width, a circle and arcs; FiscalEntryDonutPainter strokes those arcs, and
 * FiscalEntryDonutChart holds a painter and repaints only when it changes. FiscalEntryDonutSummary
 * takes all three values in setData, passes the segments to the chart, rebuilds the legend from
 * the positive segments, and swaps the ring and details between a side-by-side and a stacked,
 * centred layout.
 */
#include "features/fiscal_entry/FiscalEntryDonutSummary.h"

#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "helpers/Saturating.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/RingShares.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varno {

namespace {

constexpr int donutSide = 150;
constexpr double donutArcGap = 0.035;

QColor donutSoftText(const QWidget *widget)
{
    return orvella(widget).textSoft;
}

// Example: the top of the ring, -pi/2, becomes 90 degrees, which Qt also treats as the top. A
// positive (clockwise) sweep becomes negative degrees, which Qt also draws clockwise.
double radiansToQtDegrees(double radians)
{
    // Qt turns counter-clockwise in degrees; the ring is described clockwise
    // in radians on a y-down canvas.
    return -radians * 180.0 / std::numbers::pi;
}

} // namespace

QColor fiscalEntryDonutColor(const QWidget *context, FiscalEntryDonutTone tone)
{
    const AppOrvellaColors &colors = orvella(context);
    switch (tone) {
    case FiscalEntryDonutTone::warning:
        return colors.warning;
    case FiscalEntryDonutTone::danger:
        return colors.danger;
    case FiscalEntryDonutTone::success:
        return colors.success;
    case FiscalEntryDonutTone::errorContainer:
        return themeOf(context).scheme.errorContainer;
    case FiscalEntryDonutTone::brand:
        return brandColor();
    case FiscalEntryDonutTone::info:
        return colors.info;
    case FiscalEntryDonutTone::border:
        return colors.border;
    }
    // Reached only for a value outside the enumerators, since every enumerator returns above.
    return colors.info;
}

// QHash::value gives 0 for a missing status, so an empty hash yields seven zero segments.
QList<FiscalEntryDonutSegment> fiscalEntryDonutSegments(const QHash<QString, int> &counts, qint64 launchedToday)
{
    namespace status = fiscal_entry_status;
    using Tone = FiscalEntryDonutTone;
    return {
        { QStringLiteral("CFOP sem operacao"), counts.value(status::waitingOperationLink), Tone::warning },
        { QStringLiteral("Aguardando produto"), counts.value(status::waitingProductLink), Tone::danger },
        { QStringLiteral("Revisar ICMS"), counts.value(status::waitingTaxRule), Tone::warning },
        { QStringLiteral("Prontas para lancar"), counts.value(status::ready), Tone::success },
        { QStringLiteral("Rejeitadas"), counts.value(status::rejected), Tone::errorContainer },
        { QStringLiteral("Ja lancadas"), counts.value(status::alreadyRegistered), Tone::brand },
        { QStringLiteral("Lancadas hoje"), launchedToday, Tone::info },
    };
}

FiscalEntryDonutGeometry fiscalEntryDonutGeometry(const QList<FiscalEntryDonutSegment> &segments, const QRectF &square)
{
    FiscalEntryDonutGeometry geometry;
    // For the 150 by 150 chart: 0.12 × 150 = 18, which is above the 14 floor, so the stroke is 18.
    // The circle is then inset by 9 on each side, to 132 by 132.
    geometry.strokeWidth = std::max(14.0, 0.12 * std::min(square.width(), square.height()));
    const double inset = geometry.strokeWidth / 2;
    geometry.circle = square.adjusted(inset, inset, -inset, -inset);
    QList<qint64> values;
    for (const FiscalEntryDonutSegment &segment : segments)
        values.append(segment.value);
    constexpr double turn = 2 * std::numbers::pi;
    // The arc's segment index comes from the share, so segments with no arc keep their place in
    // the list and the tone lookup in paint still finds the right one.
    for (const RingShare &share : ringShares(values))
        geometry.arcs.append({ share.index, -std::numbers::pi / 2 + share.start * turn,
            std::max(0.0, share.sweep * turn - donutArcGap) });
    return geometry;
}

FiscalEntryDonutPainter::FiscalEntryDonutPainter(QList<FiscalEntryDonutSegment> segments, FiscalEntryDonutTone track)
    : segments_(std::move(segments))
    , track_(track)
{
}

bool FiscalEntryDonutPainter::shouldRepaint(const FiscalEntryDonutPainter &old) const
{
    // The track is always border in this file, so in practice only a change in the segment list
    // triggers a repaint.
    return old.segments_ != segments_ || old.track_ != track_;
}

void FiscalEntryDonutPainter::paint(QPainter &painter, const QRectF &square, const QWidget *context) const
{
    const FiscalEntryDonutGeometry geometry = fiscalEntryDonutGeometry(segments_, square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(fiscalEntryDonutColor(context, track_), geometry.strokeWidth, Qt::SolidLine, Qt::RoundCap);
    // No arcs means nothing is above zero, so the empty state is the whole ring in the track
    // colour.
    if (geometry.arcs.isEmpty()) {
        painter.setPen(pen);
        painter.drawEllipse(geometry.circle);
    }
    for (const FiscalEntryDonutArc &arc : geometry.arcs) {
        if (arc.sweep <= 0)
            continue;
        // Only the colour changes per arc; the width and the round cap come from the shared pen.
        pen.setColor(fiscalEntryDonutColor(context, segments_[arc.segment].tone));
        painter.setPen(pen);
        QPainterPath path;
        const double startDegrees = radiansToQtDegrees(arc.start);
        // Without this move the path would start at (0,0), and arcTo would draw a straight line
        // from there to the arc's start.
        path.arcMoveTo(geometry.circle, startDegrees);
        path.arcTo(geometry.circle, startDegrees, radiansToQtDegrees(arc.sweep));
        painter.drawPath(path);
    }
    painter.restore();
}

FiscalEntryDonutLegendItem::FiscalEntryDonutLegendItem(const FiscalEntryDonutSegment &segment, QWidget *parent)
    : QWidget(parent)
    , segment_(segment)
{
    setObjectName(QStringLiteral("fiscalEntryDonutLegendItem"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Both colour callbacks resolve the segment's tone against the widget they are given. The tone
    // is captured by value so the callbacks don't depend on the segment reference.
    auto *dot = new TintedBox([tone = segment.tone](const QWidget *w) { return fiscalEntryDonutColor(w, tone); },
        [tone = segment.tone](const QWidget *w) { return fiscalEntryDonutColor(w, tone); }, 5, this);
    dot->setFixedSize(10, 10);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    text_ = new ThemedText(
        segment.label + QStringLiteral(": ") + QString::number(segment.value),
        [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(800); }, donutSoftText, 1, this);
    text_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(text_);
}

QString FiscalEntryDonutLegendItem::text() const
{
    return text_->text();
}

FiscalEntryDonutChart::FiscalEntryDonutChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalEntryDonut"));
    // The ring is painted over rect(), so this fixed square size keeps it a circle. The side
    // margins of 18 equal the stroke at this size, which keeps the centred texts off the ring.
    setFixedSize(donutSide, donutSide);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 0, 18, 0);
    column->setSpacing(0);
    column->addStretch(1);
    total_ = new ThemedText(
        QStringLiteral("0"),
        [](const QWidget *w) { return themeOf(w).text.headlineSmall.withSize(30).withWeight(900); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this);
    total_->setObjectName(QStringLiteral("fiscalEntryDonutTotal"));
    total_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(total_, 0, Qt::AlignHCenter);
    auto *caption = new ThemedText(
        QStringLiteral("em tratamento"), [](const QWidget *w) { return themeOf(w).text.labelSmall.withWeight(700); },
        donutSoftText, 1, this);
    caption->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void FiscalEntryDonutChart::setTotal(int total)
{
    total_->setText(QString::number(total));
}

QString FiscalEntryDonutChart::totalText() const
{
    return total_->text();
}

void FiscalEntryDonutChart::setPainter(FiscalEntryDonutPainter painter)
{
    // This must be checked before the move, while painter_ still holds the old segments.
    const bool repaint = painter.shouldRepaint(painter_);
    painter_ = std::move(painter);
    if (repaint)
        update();
}

void FiscalEntryDonutChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The painter is a value; painting through it recomputes the geometry from the widget's
    // current rect on every paint.
    painter_.paint(painter, QRectF(rect()), this);
}

FiscalEntryDonutSummary::FiscalEntryDonutSummary(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalEntryDonutSummary"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *card = TintedBox::card(this);
    card->setObjectName(QStringLiteral("fiscalEntryDonutCard"));
    outer->addWidget(card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(padding, padding, padding, padding);

    // The row stands inside the card's padding; the breakpoint is the card's.
    row_ = new ResponsiveRow(wideFrom - 2 * padding, card);
    row_->boxLayout()->setSpacing(24);
    cardLayout->addWidget(row_);
    chart_ = new FiscalEntryDonutChart(row_);
    row_->boxLayout()->addWidget(chart_, 0, Qt::AlignCenter);

    details_ = new QWidget(row_);
    details_->setObjectName(QStringLiteral("fiscalEntryDonutDetails"));
    auto *column = new QVBoxLayout(details_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    title_ = new ThemedText(
        QStringLiteral("Situacao das notas"),
        [](const QWidget *w) { return themeOf(w).text.titleMedium.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, details_);
    title_->setObjectName(QStringLiteral("fiscalEntryDonutTitle"));
    line_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; }, donutSoftText, 0, details_);
    line_->setObjectName(QStringLiteral("fiscalEntryDonutLine"));
    legend_ = new QWidget(details_);
    legend_->setObjectName(QStringLiteral("fiscalEntryDonutLegend"));
    legendLayout_ = new FlowLayout(legend_, 14, 8);
    legendLayout_->setContentsMargins(0, 4, 0, 0);
    column->addWidget(title_);
    column->addWidget(line_);
    column->addWidget(legend_);
    row_->boxLayout()->addWidget(details_, 1, Qt::AlignVCenter);

    // Under the ring, the texts and the legend are centred.
    const auto align = [this, column](bool wide) {
        const Qt::Alignment horizontal = wide ? Qt::AlignLeft : Qt::AlignHCenter;
        const QSizePolicy::Policy policy = wide ? QSizePolicy::Expanding : QSizePolicy::Preferred;
        for (ThemedText *text : { title_, line_ }) {
            QSizePolicy textPolicy(policy, QSizePolicy::Preferred);
            textPolicy.setHeightForWidth(true);
            text->setSizePolicy(textPolicy);
            column->setAlignment(text, horizontal);
        }
        legendLayout_->setLineAlignment(horizontal);
        row_->boxLayout()->setAlignment(details_, wide ? Qt::AlignVCenter : Qt::Alignment());
    };
    row_->setOnSwitch(align);
    // The stacked layout applies until the row reports a switch.
    align(false);
    // Seeds the card with zeros so the line and the legend placeholder are filled, and hasData_ is
    // set, before any real data arrives.
    setData(0, 0, fiscalEntryDonutSegments({}, 0));
}

bool FiscalEntryDonutSummary::isWide() const
{
    return row_->isRow();
}

void FiscalEntryDonutSummary::setData(int total, qint64 launchedToday, QList<FiscalEntryDonutSegment> segments)
{
    // Before the first call hasData_ is false, so the -1 starting values can never cause a skip.
    if (hasData_ && total == total_ && launchedToday == launchedToday_ && segments == segments_)
        return;
    // Worked out before hasData_ is set, so the first call always builds the legend.
    const bool segmentsChanged = !hasData_ || segments != segments_;
    hasData_ = true;
    total_ = total;
    launchedToday_ = launchedToday;
    segments_ = std::move(segments);
    chart_->setTotal(total);
    chart_->setPainter(FiscalEntryDonutPainter(segments_, FiscalEntryDonutTone::border));
    // Only positive values count, and the saturating add keeps seven large qint64 values from
    // overflowing. The total argument plays no part in choosing the line.
    qint64 sum = 0;
    for (const FiscalEntryDonutSegment &segment : std::as_const(segments_))
        if (segment.value > 0)
            sum = saturatingAdd(sum, segment.value);
    // Example: all status counts are 0 but 3 were launched today. The "Lancadas hoje" segment
    // makes the sum 3, so the line reads "3 lancada(s) hoje pelo monitor.".
    line_->setText(sum > 0 ? QString::number(launchedToday) + QStringLiteral(" lancada(s) hoje pelo monitor.")
                           : QStringLiteral("Nenhuma nota pendente ou lancada hoje pelo monitor."));
    if (segmentsChanged)
        rebuildLegend();
}

QString FiscalEntryDonutSummary::lineText() const
{
    return line_->text();
}

QList<FiscalEntryDonutLegendItem *> FiscalEntryDonutSummary::legendItems() const
{
    // Only direct children are returned, so the dot and text widgets inside each item are not
    // picked up.
    return legend_->findChildren<FiscalEntryDonutLegendItem *>(Qt::FindDirectChildrenOnly);
}

void FiscalEntryDonutSummary::rebuildLegend()
{
    // Each item is taken out of the flow layout before it is deleted, so the layout never holds a
    // deleted widget.
    for (FiscalEntryDonutLegendItem *item : legendItems()) {
        legendLayout_->removeWidget(item);
        delete item;
    }
    bool any = false;
    for (const FiscalEntryDonutSegment &segment : std::as_const(segments_)) {
        // The same rule as the ring: segments at or below zero get no legend entry.
        if (segment.value <= 0)
            continue;
        legendLayout_->addWidget(new FiscalEntryDonutLegendItem(segment, legend_));
        any = true;
    }
    if (!any) {
        // Shown as "Sem pendencias: 0" with a success dot. Its own object name tells it apart from
        // a real entry.
        auto *placeholder = new FiscalEntryDonutLegendItem(
            { QStringLiteral("Sem pendencias"), 0, FiscalEntryDonutTone::success }, legend_);
        placeholder->setObjectName(QStringLiteral("fiscalEntryDonutPlaceholder"));
        legendLayout_->addWidget(placeholder);
    }
}

} // namespace varno
