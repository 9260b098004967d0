/*
 * Turns audit log entries into rows and draws them. The model gives each entry a title, a short
 * date and time, and a change line. The delegate's layOut wraps these three texts to the row width
 * and stacks them inside a padded box. Its paint gets that layout through layoutFor from the base
 * class and draws the box and text. Both methods build their text styles from the view's theme, so
 * the lines that are measured match the lines that are painted.
 */
#include "widgets/AuditLogTimelineRow.h"

#include "helpers/Dates.h"
#include "models/AuditLogTexts.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>

#include <cmath>

namespace varno {

namespace {

// Fonts come from the theme of the widget passed in, so a subtree with its own theme gets its own
// styles.
struct AuditRowStyles {
    TextStyle title;
    TextStyle meta;
    TextStyle change;

    explicit AuditRowStyles(const QWidget *widget)
    {
        const TextTheme &text = themeOf(widget).text;
        title = text.titleSmall.withWeight(800);
        meta = text.bodySmall;
        change = text.bodyMedium.withWeight(700);
    }
};

} // namespace

// Returns an empty value for an index without a record and for unknown roles.
QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    const AuditLogEntry *found = recordAt(index);
    if (!found)
        return {};
    const AuditLogEntry &entry = *found;
    switch (role) {
    case Qt::DisplayRole:
        return auditActionTitle(entry.actionType);
    case dateRole:
        return formatDateTimeShort(entry.occurredAt);
    case changeRole:
        return auditChangeLine(entry);
    case Qt::AccessibleTextRole:
    case PageListView::copyTextRole:
        return joinedRowTexts(
            { auditActionTitle(entry.actionType), formatDateTimeShort(entry.occurredAt), auditChangeLine(entry) });
    default:
        return {};
    }
}

AuditLogDelegate::AuditLogDelegate(QAbstractItemView *view, int gap)
    : CachedRowDelegate(view)
    , gap_(gap)
{
}

AuditRowLayout AuditLogDelegate::layOut(const QModelIndex &index, int width) const
{
    const AuditRowStyles styles(view_);
    AuditRowLayout layout;
    // Only rows after the first get the gap on top, so gaps sit between rows and not above the
    // list.
    const qreal top = index.row() > 0 ? gap_ : 0;
    // Leaves 12 px padding on each side, with at least 40; width 300 gives 276.
    const qreal inner = std::max<qreal>(width - 24, 40);
    qreal y = top + 10;
    layout.title = rowTextLines(index.data(Qt::DisplayRole).toString(), styles.title, inner);
    layout.titleRect = QRectF(12, y, inner, rowLinesHeight(layout.title, styles.title));
    y += layout.titleRect.height() + 3;
    layout.date = rowTextLines(index.data(AuditLogModel::dateRole).toString(), styles.meta, inner);
    layout.dateRect = QRectF(12, y, inner, rowLinesHeight(layout.date, styles.meta));
    y += layout.dateRect.height() + 3;
    layout.change = rowTextLines(index.data(AuditLogModel::changeRole).toString(), styles.change, inner);
    layout.changeRect = QRectF(12, y, inner, rowLinesHeight(layout.change, styles.change));
    y += layout.changeRect.height() + 10;
    // The box excludes the gap, while height includes it, rounded up. Example: gap 12 and line
    // heights 20, 16, 18 give y = 92 and a box height of 80.
    layout.box = QRectF(0, top, width, y - top);
    layout.height = int(std::ceil(y));
    return layout;
}

void AuditLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = view_;
    const AuditRowLayout &layout = layoutFor(index, option.rect.width());
    const AppOrvellaColors &colors = orvella(widget);
    const AuditRowStyles styles(widget);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Layout rects are relative to the row, so painting starts from its top-left.
    painter->translate(QRectF(option.rect).topLeft());
    paintRowBox(painter, layout.box, colors.surface, selected ? themeOf(widget).scheme.primary : colors.border, 8);
    paintRowLines(painter, layout.title, styles.title, colors.text, layout.titleRect);
    paintRowLines(painter, layout.date, styles.meta, colors.textHint, layout.dateRect);
    paintRowLines(painter, layout.change, styles.change, colors.text, layout.changeRect);
    painter->restore();
}

} // namespace varno
