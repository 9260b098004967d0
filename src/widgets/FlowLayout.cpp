/*
 * Places visible items in rows inside a rectangle, wrapping to a new row when the next item would
 * overrun the width, and answers height-for-width from the same pass. arrange does both jobs: with
 * apply false it only measures, which heightForWidth uses, and with apply true setGeometry places
 * every item. Item widths come from the ItemWidth callback or the size hint, capped at the line
 * width; heights come from heightForWidth when an item offers it. The layout owns its items and
 * deletes them when destroyed.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

namespace varno {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , horizontalSpacing_(horizontalSpacing)
    , verticalSpacing_(verticalSpacing)
{
    // Margins start at zero; setContentsMargins can still add them later.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop after every item is deleted.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setLineAlignment(Qt::Alignment alignment)
{
    lineAlignment_ = alignment;
    invalidate();
}

void FlowLayout::setItemWidth(ItemWidth itemWidth)
{
    itemWidth_ = std::move(itemWidth);
    invalidate();
}

int FlowLayout::widthOf(const QLayoutItem *item, int lineWidth) const
{
    const int wanted = itemWidth_ ? itemWidth_(item, lineWidth) : -1;
    // An item gets neither more than the line width nor a negative width: a hint of 300 on a line
    // of 200 gives 200, and a line of -10 gives 0.
    return std::min(wanted >= 0 ? wanted : item->sizeHint().width(), std::max(0, lineWidth));
}

namespace {

int heightOf(const QLayoutItem *item, int width)
{
    // An item that wraps inside (a tile with a flow of its own, a text of
    // several lines) is as tall as it needs at the width it gets; its size
    // hint speaks of one line.
    const int wanted = item->hasHeightForWidth() ? item->heightForWidth(width) : -1;
    return wanted >= 0 ? wanted : item->sizeHint().height();
}

} // namespace

void FlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    // With apply false, arrange only sums the rows' heights; the rect's own height is not used.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Hidden items take no part; the minimum is the widest and the tallest single item, since each
    // item can stand on a line of its own.
    for (const QLayoutItem *item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line holding everything.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing sits only between items: three items 50 wide with spacing 8 make 166.
        width += hint.width() + (first ? 0 : horizontalSpacing_);
        height = std::max(height, hint.height());
        first = false;
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    // Line widths are measured against the area inside the margins.
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Line {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    // Starts with one empty line so that lines.last() always exists.
    QList<Line> lines(1);
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const int width = widthOf(item, area.width());
        const QSize hint(width, heightOf(item, width));
        Line &line = lines.last();
        const int needed = line.items.isEmpty() ? hint.width() : line.width + horizontalSpacing_ + hint.width();
        if (!line.items.isEmpty() && needed > area.width()) {
            lines.append(Line {});
            lines.last().items.append(item);
            lines.last().width = hint.width();
            lines.last().height = hint.height();
            continue;
        }
        line.items.append(item);
        line.width = needed;
        line.height = std::max(line.height, hint.height());
    }
    int y = area.y();
    for (const Line &line : lines) {
        // Only the initial line can be empty, when no item is visible.
        if (line.items.isEmpty())
            continue;
        int x = area.x();
        // Right alignment puts the line's last pixel on area.right(); centring splits the spare
        // width and never starts left of the area: a line of 150 in 200 starts at x + 25.
        if (lineAlignment_ & Qt::AlignRight)
            x = area.right() + 1 - line.width;
        else if (lineAlignment_ & Qt::AlignHCenter)
            x = area.x() + std::max(0, area.width() - line.width) / 2;
        if (apply) {
            for (QLayoutItem *item : line.items) {
                // Computed the same way as in the first pass, so it matches the width used to fill
                // the line.
                const int width = widthOf(item, area.width());
                // An item that grows downwards (a tile) takes its line's height,
                // so that the tiles of a line stand side by side, equally tall.
                const int height = item->expandingDirections() & Qt::Vertical ? line.height : heightOf(item, width);
                item->setGeometry(QRect(x, y + (line.height - height) / 2, width, height));
                x += width + horizontalSpacing_;
            }
        }
        y += line.height + verticalSpacing_;
    }
    const QMargins margins = contentsMargins();
    // The spacing added after the last line is taken back; with no line at all the height is just
    // the margins. Two lines of 30 and 40 with spacing 8 give 78 plus margins.
    return y - area.y() - (y > area.y() ? verticalSpacing_ : 0) + margins.top() + margins.bottom();
}

} // namespace varno
