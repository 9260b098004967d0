/*
 * Lays out and paints each row of the communication timeline in a list view. layOut measures one
 * row at a given width into a TimelineRowLayout made of wrapped text lines and rectangles in row
 * coordinates. paint fetches that layout with layoutFor and draws into it after moving the painter
 * to the row's top-left corner. Both steps read the text styles afresh from the view's theme, so a
 * measure and its paint use the same fonts. Model roles supply every text, and the status role
 * picks the colours.
 */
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
// The theme's text styles of the timeline rows.
struct EventsRowStyles {
    TextStyle title;
    TextStyle chip;
    TextStyle meta;
    TextStyle branch;
    TextStyle plainDetail;
    TextStyle heading;
    TextStyle boxedDetail;

    // Every style is read from the widget's theme on each construction, so both layOut and paint
    // see the theme in force at the time of the call.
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
    }
};

// paint uses only this rectangle's top-left corner, as the origin of the layout's coordinates.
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
    // Every row after the first opens with a 12 px gap that counts in its own height, so the first
    // row has none. The gap stays outside the painted box.
    const qreal top = index.row() > 0 ? eventsRowGap : 0;
    const qreal left = 12;
    // The text column starts after the 12 px margin, the 36 px circle and a 12 px gap, at x = 60.
    // With a 400 px row it is 400 - 60 - 12 = 328 px wide, and never narrower than 40 px.
    const qreal column = left + 36 + 12;
    const qreal columnWidth = std::max<qreal>(width - column - 12, 40);
    qreal y = top + 10;
    layout.circle = QRectF(left, y, 36, 36);

    const QString label = index.data(CommunicationTimelineModel::statusLabelRole).toString();
    const QFontMetricsF chipMetrics(styles.chip.font());
    // The chip is the label's advance plus 10 px of padding on each side, and its line height plus
    // 4 px above and below, both rounded up.
    const QSizeF chipSize(std::ceil(chipMetrics.horizontalAdvance(label)) + 20, std::ceil(chipMetrics.height()) + 8);
    // The title wraps in the width the chip leaves. With a 328 px column and a 60 px chip, the
    // title gets 328 - 60 - 8 = 260 px, and never less than 20 px.
    const qreal titleWidth = std::max<qreal>(columnWidth - chipSize.width() - 8, 20);
    layout.title = rowTextLines(title, styles.title, titleWidth);
    const qreal titleHeight = rowLinesHeight(layout.title, styles.title);
    layout.titleRect = QRectF(column, y, titleWidth, titleHeight);
    layout.chip = QRectF(QPointF(column + columnWidth - chipSize.width(), y), chipSize);
    // The meta line starts 4 px below whichever is taller, the wrapped title or the chip.
    y += std::max(titleHeight, chipSize.height()) + 4;

    layout.meta = rowTextLines(index.data(CommunicationTimelineModel::metaRole).toString(), styles.meta, columnWidth);
    layout.metaRect = QRectF(column, y, columnWidth, rowLinesHeight(layout.meta, styles.meta));
    y += layout.metaRect.height();

    const QString branch = index.data(CommunicationTimelineModel::branchRole).toString();
    // An event with no branch adds neither the branch line nor its 4 px gap.
    if (!branch.isEmpty()) {
        y += 4;
        layout.branch = rowTextLines(branch, styles.branch, columnWidth);
        layout.branchRect = QRectF(column, y, columnWidth, rowLinesHeight(layout.branch, styles.branch));
        y += layout.branchRect.height();
    }

    const QString detail = index.data(CommunicationTimelineModel::detailRole).toString();
    const QString heading = index.data(CommunicationTimelineModel::detailHeadingRole).toString();
    if (!detail.isEmpty()) {
        y += 4;
        // Only a detail with a heading goes in a box. The model leaves the heading empty for a
        // success, so a success is laid out as plain text.
        layout.boxed = !heading.isEmpty();
        if (layout.boxed) {
            // Inside the box the text is inset 10 px on each side, so it wraps 20 px narrower than
            // the column. The heading line is at least 16 px tall so the 16 px icon fits.
            const qreal inner = columnWidth - 20;
            const qreal headingHeight = std::max<qreal>(16, rowLineStep(styles.heading));
            layout.heading = QRectF(column + 10, y + 8, inner, headingHeight);
            layout.detail = rowTextLines(detail, styles.boxedDetail, inner);
            layout.detailRect = QRectF(
                column + 10, layout.heading.bottom() + 4, inner, rowLinesHeight(layout.detail, styles.boxedDetail));
            // The box runs from y to 8 px below the detail text, matching the 8 px above the
            // heading.
            layout.detailBox = QRectF(column, y, columnWidth, layout.detailRect.bottom() + 8 - y);
            y = layout.detailBox.bottom();
        } else {
            layout.detail = rowTextLines(detail, styles.plainDetail, columnWidth);
            layout.detailRect = QRectF(column, y, columnWidth, rowLinesHeight(layout.detail, styles.plainDetail));
            y += layout.detailRect.height();
        }
    }
    // The row ends 10 px below the lower of the text and the circle, so a one-line row still
    // clears the 36 px circle.
    y = std::max(y, layout.circle.bottom()) + 10;
    // The box spans the full width but starts below the gap. The row's height is the final y
    // rounded up to whole pixels.
    layout.box = QRectF(0, top, width, y - top);
    layout.height = int(std::ceil(y));
    return layout;
}

void CommunicationTimelineDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = view_;
    // The layout is fetched for the row's current width, so a resize gives new line breaks. The
    // status read below picks every accent colour of the row.
    const TimelineRowLayout &layout = layoutFor(index, option.rect.width());
    const AppOrvellaColors &colors = orvella(widget);
    const EventsRowStyles styles(widget);
    const QString status = index.data(CommunicationTimelineModel::statusRole).toString();
    const QColor color = communicationNodeColor(widget, status);
    const bool selected = option.state.testFlag(QStyle::State_Selected);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The layout is in row coordinates, so the painter is moved to the row's corner. save and
    // restore undo this move and the pen and brush changes before the next row.
    painter->translate(rowRect(option).topLeft());
    // A selected row gets the scheme's primary colour as its border; any other row gets the
    // theme's border colour.
    paintRowBox(painter, layout.box, colors.surface, selected ? themeOf(widget).scheme.primary : colors.border, 8);

    painter->setPen(Qt::NoPen);
    painter->setBrush(withOpacity(color, 0.12));
    painter->drawEllipse(layout.circle);
    // The icon sits 8 px inside the 36 px circle, so it is 20 px square. Its name is the model's
    // system icon within the outlined set.
    paintMaterialIcon(*painter, layout.circle.adjusted(8, 8, -8, -8),
        QStringLiteral("outlined/") + index.data(CommunicationTimelineModel::systemIconRole).toString(), color);

    paintRowLines(painter, layout.title, styles.title, colors.text, layout.titleRect);
    QPainterPath pill;
    // The half-pixel inset keeps the 1 px outline inside the chip's rectangle. A radius of half
    // the height makes the ends fully round.
    const QRectF chip = layout.chip.adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter->fillPath(pill, withOpacity(color, 0.10));
    painter->setPen(QPen(withOpacity(color, 0.35), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(pill);
    painter->setFont(styles.chip.font());
    painter->setPen(color);
    painter->drawText(layout.chip, Qt::AlignCenter, index.data(CommunicationTimelineModel::statusLabelRole).toString());

    paintRowLines(painter, layout.meta, styles.meta, colors.textHint, layout.metaRect);
    paintRowLines(painter, layout.branch, styles.branch, colors.text, layout.branchRect);
    if (layout.boxed) {
        const QColor tone = communicationDetailTone(widget, status);
        paintRowBox(painter, layout.detailBox, withOpacity(tone, 0.06), withOpacity(tone, 0.22), 8);
        const QRectF icon(layout.heading.left(), layout.heading.center().y() - 8, 16, 16);
        paintMaterialIcon(*painter, icon, communicationDetailIcon(status), tone);
        // The heading text starts 22 px in, past the 16 px icon and a 6 px gap. It is centred
        // vertically by half of the line's spare height.
        paintRowLines(painter, { index.data(CommunicationTimelineModel::detailHeadingRole).toString() }, styles.heading,
            tone, layout.heading.adjusted(22, (layout.heading.height() - rowLineStep(styles.heading)) / 2, 0, 0));
        paintRowLines(painter, layout.detail, styles.boxedDetail, colors.text, layout.detailRect);
    } else {
        // Plain detail gets no box and is drawn in the soft text colour.
        paintRowLines(painter, layout.detail, styles.plainDetail, colors.textSoft, layout.detailRect);
    }
    painter->restore();
}

} // namespace varno
