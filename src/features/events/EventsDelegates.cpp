#include "features/events/EventsDelegates.h"

#include "features/events/EventsColors.h"
#include "features/events/EventsListModels.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace varno {

namespace {

// Rows follow one another 12 px apart.
constexpr int eventsRowGap = 12;
// A backend can send any amount of text: a row lays out at most this much of
// each text and this many lines of it (the whole text is still copied).
constexpr qsizetype eventsRowTextLimit = 20000;
constexpr int eventsRowLineLimit = 200;

qreal eventsLineStep(const TextStyle &style)
{
    return style.height > 0 ? style.lineHeight() : QFontMetricsF(style.font()).height();
}

QStringList eventsWrapped(const QString &text, const TextStyle &style, qreal width)
{
    return elidedLines(text.left(eventsRowTextLimit), style.font(), std::max<qreal>(width, 1), eventsRowLineLimit);
}

qreal eventsLinesHeight(const QStringList &lines, const TextStyle &style)
{
    return qreal(lines.size()) * eventsLineStep(style);
}

void eventsPaintLines(
    QPainter *painter, const QStringList &lines, const TextStyle &style, const QColor &color, const QRectF &rect)
{
    paintLines(*painter, lines, style.font(), color, rect.topLeft(), eventsLineStep(style));
}

void eventsPaintBox(QPainter *painter, const QRectF &box, const QColor &fill, const QColor &border, qreal radius)
{
    QPainterPath path;
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(inner, radius, radius);
    painter->fillPath(path, fill);
    painter->setPen(QPen(border, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// The theme's text styles of the timeline and audit rows.
struct EventsRowStyles {
    TextStyle title;
    TextStyle chip;
    TextStyle meta;
    TextStyle branch;
    TextStyle plainDetail;
    TextStyle heading;
    TextStyle boxedDetail;
    TextStyle change;

    explicit EventsRowStyles(const QWidget *widget)
    {
        const TextTheme &text = themeOf(widget).text;
        title = text.titleSmall.withWeight(800);
        chip = text.labelMedium.withSize(12).withWeight(800);
        meta = text.bodySmall;
        branch = text.bodySmall.withWeight(700);
        plainDetail = text.bodySmall;
        heading = text.bodySmall.withWeight(800);
        boxedDetail = text.bodySmall.withHeight(1.35);
        change = text.bodyMedium.withWeight(700);
    }
};

QRectF rowRect(const QStyleOptionViewItem &option)
{
    return QRectF(option.rect);
}

} // namespace

// ----- Timeline ---------------------------------------------------------------

TimelineRowLayout CommunicationTimelineDelegate::layOut(const QModelIndex &index, int width) const
{
    const QString title = index.data(Qt::DisplayRole).toString();

    const EventsRowStyles styles(view_);
    TimelineRowLayout layout;
    const qreal top = index.row() > 0 ? eventsRowGap : 0;
    const qreal left = 12;
    const qreal column = left + 36 + 12;
    const qreal columnWidth = std::max<qreal>(width - column - 12, 40);
    qreal y = top + 10;
    layout.circle = QRectF(left, y, 36, 36);

    const QString label = index.data(CommunicationTimelineModel::statusLabelRole).toString();
    const QFontMetricsF chipMetrics(styles.chip.font());
    const QSizeF chipSize(std::ceil(chipMetrics.horizontalAdvance(label)) + 20, std::ceil(chipMetrics.height()) + 8);
    const qreal titleWidth = std::max<qreal>(columnWidth - chipSize.width() - 8, 20);
    layout.title = eventsWrapped(title, styles.title, titleWidth);
    const qreal titleHeight = eventsLinesHeight(layout.title, styles.title);
    layout.titleRect = QRectF(column, y, titleWidth, titleHeight);
    layout.chip = QRectF(QPointF(column + columnWidth - chipSize.width(), y), chipSize);
    y += std::max(titleHeight, chipSize.height()) + 4;

    layout.meta = eventsWrapped(index.data(CommunicationTimelineModel::metaRole).toString(), styles.meta, columnWidth);
    layout.metaRect = QRectF(column, y, columnWidth, eventsLinesHeight(layout.meta, styles.meta));
    y += layout.metaRect.height();

    const QString branch = index.data(CommunicationTimelineModel::branchRole).toString();
    if (!branch.isEmpty()) {
        y += 4;
        layout.branch = eventsWrapped(branch, styles.branch, columnWidth);
        layout.branchRect = QRectF(column, y, columnWidth, eventsLinesHeight(layout.branch, styles.branch));
        y += layout.branchRect.height();
    }

    const QString detail = index.data(CommunicationTimelineModel::detailRole).toString();
    const QString heading = index.data(CommunicationTimelineModel::detailHeadingRole).toString();
    if (!detail.isEmpty()) {
        y += 4;
        layout.boxed = !heading.isEmpty();
        if (layout.boxed) {
            const qreal inner = columnWidth - 20;
            const qreal headingHeight = std::max<qreal>(16, eventsLineStep(styles.heading));
            layout.heading = QRectF(column + 10, y + 8, inner, headingHeight);
            layout.detail = eventsWrapped(detail, styles.boxedDetail, inner);
            layout.detailRect = QRectF(
                column + 10, layout.heading.bottom() + 4, inner, eventsLinesHeight(layout.detail, styles.boxedDetail));
            layout.detailBox = QRectF(column, y, columnWidth, layout.detailRect.bottom() + 8 - y);
            y = layout.detailBox.bottom();
        } else {
            layout.detail = eventsWrapped(detail, styles.plainDetail, columnWidth);
            layout.detailRect = QRectF(column, y, columnWidth, eventsLinesHeight(layout.detail, styles.plainDetail));
            y += layout.detailRect.height();
        }
    }
    y = std::max(y, layout.circle.bottom()) + 10;
    layout.box = QRectF(0, top, width, y - top);
    layout.height = int(std::ceil(y));
    return layout;
}

void CommunicationTimelineDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = view_;
    const TimelineRowLayout &layout = layoutFor(index, option.rect.width());
    const AppOrvellaColors &colors = orvella(widget);
    const EventsRowStyles styles(widget);
    const QString status = index.data(CommunicationTimelineModel::statusRole).toString();
    const QColor color = communicationNodeColor(widget, status);
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rowRect(option).topLeft());
    eventsPaintBox(painter, layout.box, colors.surface, selected ? themeOf(widget).scheme.primary : colors.border, 8);

    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(color, 0.12));
    painter->drawEllipse(layout.circle);
    paintMaterialIcon(*painter, layout.circle.adjusted(8, 8, -8, -8),
        QStringLiteral("outlined/") + index.data(CommunicationTimelineModel::systemIconRole).toString(), color);

    eventsPaintLines(painter, layout.title, styles.title, colors.text, layout.titleRect);
    QPainterPath pill;
    const QRectF chip = layout.chip.adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter->fillPath(pill, withOpacity(color, 0.10));
    painter->setPen(QPen(withOpacity(color, 0.35), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(pill);
    painter->setFont(styles.chip.font());
    painter->setPen(color);
    painter->drawText(layout.chip, Qt::AlignCenter, index.data(CommunicationTimelineModel::statusLabelRole).toString());

    eventsPaintLines(painter, layout.meta, styles.meta, colors.textHint, layout.metaRect);
    eventsPaintLines(painter, layout.branch, styles.branch, colors.text, layout.branchRect);
    if (layout.boxed) {
        const QColor tone = communicationDetailTone(widget, status);
        eventsPaintBox(painter, layout.detailBox, withOpacity(tone, 0.06), withOpacity(tone, 0.22), 8);
        const QRectF icon(layout.heading.left(), layout.heading.center().y() - 8, 16, 16);
        paintMaterialIcon(*painter, icon, communicationDetailIcon(status), tone);
        eventsPaintLines(painter, { index.data(CommunicationTimelineModel::detailHeadingRole).toString() },
            styles.heading, tone,
            layout.heading.adjusted(22, (layout.heading.height() - eventsLineStep(styles.heading)) / 2, 0, 0));
        eventsPaintLines(painter, layout.detail, styles.boxedDetail, colors.text, layout.detailRect);
    } else {
        eventsPaintLines(painter, layout.detail, styles.plainDetail, colors.textSoft, layout.detailRect);
    }
    painter->restore();
}

// ----- Audit log --------------------------------------------------------------

AuditRowLayout AuditLogDelegate::layOut(const QModelIndex &index, int width) const
{
    const EventsRowStyles styles(view_);
    AuditRowLayout layout;
    const qreal top = index.row() > 0 ? eventsRowGap : 0;
    const qreal inner = std::max<qreal>(width - 24, 40);
    qreal y = top + 10;
    layout.title = eventsWrapped(index.data(Qt::DisplayRole).toString(), styles.title, inner);
    layout.titleRect = QRectF(12, y, inner, eventsLinesHeight(layout.title, styles.title));
    y += layout.titleRect.height() + 3;
    layout.date = eventsWrapped(index.data(AuditLogModel::dateRole).toString(), styles.meta, inner);
    layout.dateRect = QRectF(12, y, inner, eventsLinesHeight(layout.date, styles.meta));
    y += layout.dateRect.height() + 3;
    layout.change = eventsWrapped(index.data(AuditLogModel::changeRole).toString(), styles.change, inner);
    layout.changeRect = QRectF(12, y, inner, eventsLinesHeight(layout.change, styles.change));
    y += layout.changeRect.height() + 10;
    layout.box = QRectF(0, top, width, y - top);
    layout.height = int(std::ceil(y));
    return layout;
}

void AuditLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = view_;
    const AuditRowLayout &layout = layoutFor(index, option.rect.width());
    const AppOrvellaColors &colors = orvella(widget);
    const EventsRowStyles styles(widget);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rowRect(option).topLeft());
    eventsPaintBox(painter, layout.box, colors.surface, selected ? themeOf(widget).scheme.primary : colors.border, 8);
    eventsPaintLines(painter, layout.title, styles.title, colors.text, layout.titleRect);
    eventsPaintLines(painter, layout.date, styles.meta, colors.textHint, layout.dateRect);
    eventsPaintLines(painter, layout.change, styles.change, colors.text, layout.changeRect);
    painter->restore();
}

} // namespace varno
