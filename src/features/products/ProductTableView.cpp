// The product table's rows as a view: the rows' heights, what a point holds,
// and the clicks, hover, tooltips and copying over them.
#include "features/products/ProductTableView.h"

#include "features/products/ProductTableDelegate.h"
#include "features/products/ProductTablePainting.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "platform/Platform.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace varno {

using namespace product_table;

// Sets the view up as a fixed grid that does not scroll: headers hidden and fixed, rows sized only
// by measureRows, and mouse tracking on so that moves without a press still update the hovered
// row.
ProductTableView::ProductTableView(ProductTableModel *model, ProductTableHandlers *handlers, QWidget *parent)
    : QTableView(parent)
    , model_(model)
    , handlers_(handlers)
{
    setObjectName(QStringLiteral("productTable"));
    setModel(model_);
    setItemDelegate(new ProductTableDelegate(this));
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    // Both scroll bars stay off because measureRows gives the view its full width and height with
    // setFixedSize; the surrounding area does the scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Items are selected one cell at a time, with extended selection, so a drag or Shift picks a
    // block of cells for selectedText to copy.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    setAutoScroll(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps the exact measured row heights from being raised to a larger minimum.
    verticalHeader()->setMinimumSectionSize(1);
    setToolTipWakeUp(this, tableToolTipWakeUpMs);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);

    // After a reset, row numbers refer to other products. Hover, the pressed control and pressRow_
    // are cleared, so a release after the reset matches nothing, and the rows are measured again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        hoveredRow_ = -1;
        pressedControl_ = {};
        pressRow_ = -1;
        measureRows();
    });
}

// Column widths come from the model's column order. Compact rows are all 36. A wide row is
// max(104, ceil(content) + 24), where content is the taller of the identity block and the changes
// box. Example: content 90.3 gives 91 + 24 = 115; content 60 gives 84, which is raised to 104.
void ProductTableView::measureRows()
{
    const ProductTableMode mode = model_->mode();
    for (int column = 0; column < model_->columnCount(); ++column)
        horizontalHeader()->resizeSection(column, productTableColumnWidth(model_->columnAt(column), mode));
    if (mode == ProductTableMode::compact) {
        // The default size covers rows that exist before a section is resized.
        verticalHeader()->setDefaultSectionSize(tableCompactRowHeight);
        for (int row = 0; row < model_->rowCount(); ++row)
            verticalHeader()->resizeSection(row, tableCompactRowHeight);
    } else {
        const TableFonts fonts(this, mode);
        // The identity and the changes are wrapped in the column's width less the mode's cell gap.
        const int identityWidth = productTableColumnWidth(ProductTableColumn::product, mode) - cellGap(mode);
        // The changes column may be absent, in which case columnOf is negative and only the
        // identity decides the height.
        const bool withChanges = model_->columnOf(ProductTableColumn::changes) >= 0;
        const int changesWidth = productTableColumnWidth(ProductTableColumn::changes, mode) - cellGap(mode);
        for (int row = 0; row < model_->rowCount(); ++row) {
            const ProductIntegration &product = model_->product(row);
            qreal content = wideIdentity(product, fonts, identityWidth).height;
            if (withChanges)
                content = std::max(content, wideChangesBox(product, fonts, changesWidth).height);
            verticalHeader()->resizeSection(
                row, std::max(tableWideMinRowHeight, int(std::ceil(content)) + 2 * tableWideRowPadding));
        }
    }
    // Must come after the sections are resized, because rowsHeight adds up their current heights.
    setFixedSize(productTableColumnsWidth(mode, model_->reviewTab()), rowsHeight());
}

int ProductTableView::rowsHeight() const
{
    int height = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        height += rowHeight(row);
    return height;
}

// Starts as a plain cell whose rect is the whole cell, then, depending on the column, narrows the
// hit to a control and its rect. Tooltips are anchored to that rect.
ProductTableView::Hit ProductTableView::hitAt(const QPoint &point) const
{
    Hit hit;
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return hit;
    hit.row = index.row();
    hit.column = model_->columnAt(index.column());
    hit.kind = Hit::Kind::cell;
    const QRect cell = visualRect(index);
    hit.rect = cell;
    const ProductIntegration &product = model_->product(hit.row);
    const ProductTableMode mode = model_->mode();
    switch (hit.column) {
    case ProductTableColumn::selection:
        // The whole box of the checkbox takes the click.
        hit.kind = Hit::Kind::checkbox;
        // A disabled checkbox or block control is still reported, but run ignores it.
        hit.enabled = product.activeInVireveve;
        break;
    case ProductTableColumn::block: {
        // The control takes clicks 6 px beyond each of its edges, so a control 20 wide answers
        // across 32.
        const QRect control = blockControlIn(cell, mode, this).adjusted(-6, -6, 6, 6);
        if (control.contains(point)) {
            hit.kind = Hit::Kind::block;
            hit.rect = control;
            hit.enabled = product.activeInVireveve;
        }
        break;
    }
    case ProductTableColumn::action: {
        // The button's place depends on the width of its label, so it is found from the row
        // action's label and the action font.
        const QRect button =
            actionIn(cell, mode, productRowAction(product).label, TableFonts(this, mode).action).button;
        if (button.contains(point)) {
            hit.kind = Hit::Kind::action;
            hit.rect = button;
        }
        break;
    }
    case ProductTableColumn::overflow:
        if (overflowIn(cell).contains(point)) {
            hit.kind = Hit::Kind::overflow;
            hit.rect = overflowIn(cell);
        }
        break;
    case ProductTableColumn::product:
        // Tax chips are tested only in the wide layout; in compact mode the product cell is a
        // plain cell.
        if (mode == ProductTableMode::wide) {
            const QRect content = contentRect(cell, hit.column, mode);
            const WideIdentity identity = wideIdentity(product, TableFonts(this, mode), content.width());
            const QRectF origin = wideIdentityOrigin(content, identity.height);
            // Chip rects are relative to the identity origin and are moved into viewport
            // coordinates. The loop does not stop at a match, so the last chip that contains the
            // point wins.
            for (int i = 0; i < identity.chips.size(); ++i) {
                const QRect chip = identity.chips.at(i).translated(origin.topLeft()).toAlignedRect();
                if (chip.contains(point)) {
                    hit.kind = Hit::Kind::taxChip;
                    hit.chip = i;
                    hit.rect = chip;
                }
            }
        }
        break;
    default:
        break;
    }
    return hit;
}

QString ProductTableView::toolTipAt(const QPoint &point) const
{
    const Hit hit = hitAt(point);
    if (hit.kind == Hit::Kind::none)
        return {};
    const ProductIntegration &product = model_->product(hit.row);
    switch (hit.kind) {
    case Hit::Kind::taxChip:
        // value() gives a default-constructed chip rather than failing when the index is out of
        // range.
        return productTaxChips(product).value(hit.chip).tooltip();
    case Hit::Kind::checkbox:
        return {};
    case Hit::Kind::block:
        // The tooltip describes the state the control shows, which combines the product with the
        // model's blocked flag.
        return productBlockTooltip(product, productBlockShownOn(product, model_->isBlocked(hit.row)));
    case Hit::Kind::action:
        return productRowAction(product).tooltip;
    case Hit::Kind::overflow:
        return QStringLiteral("Mais acoes do produto");
    default:
        break;
    }
    switch (hit.column) {
    case ProductTableColumn::product:
    case ProductTableColumn::lc224:
    case ProductTableColumn::conformance:
    case ProductTableColumn::changes:
        // hit.column is the logical column, so the model's index is looked up with columnOf.
        return model_->index(hit.row, model_->columnOf(hit.column)).data(Qt::ToolTipRole).toString();
    default:
        return {};
    }
}

void ProductTableView::run(const Hit &hit)
{
    if (hit.row < 0 || hit.row >= model_->rowCount() || !handlers_)
        return;
    // Taken by value, so the handlers get a product that does not depend on the model's storage
    // while they run.
    const ProductIntegration product = model_->product(hit.row);
    switch (hit.kind) {
    case Hit::Kind::checkbox:
        // Asks for the opposite of the model's selection. The view changes nothing itself and
        // waits for the screen to update the model.
        if (hit.enabled && handlers_->toggleSelection)
            handlers_->toggleSelection(product, !model_->isSelected(hit.row));
        break;
    case Hit::Kind::block:
        if (hit.enabled && handlers_->setBlocked)
            handlers_->setBlocked(product, !productBlockShownOn(product, model_->isBlocked(hit.row)));
        break;
    case Hit::Kind::action: {
        const ProductRowAction action = productRowAction(product);
        if (action.opensReview) {
            if (handlers_->openReview)
                handlers_->openReview();
        } else if (handlers_->showHistory) {
            handlers_->showHistory(product);
        }
        break;
    }
    case Hit::Kind::overflow: {
        QMenu *menu = overflowMenu(hit.row, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu opens under the button's bottom-left corner and deletes itself when it closes.
        menu->popup(viewport()->mapToGlobal(hit.rect.bottomLeft()));
        break;
    }
    case Hit::Kind::cell:
    case Hit::Kind::taxChip:
        if (handlers_->showHistory)
            handlers_->showHistory(product);
        break;
    case Hit::Kind::none:
        break;
    }
}

void ProductTableView::activate(const QPoint &point)
{
    run(hitAt(point));
}

QMenu *ProductTableView::overflowMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("productOverflowMenu"));
    const ProductIntegration product = model_->product(row);
    const QColor iconColor = orvella(this).textSoft;
    for (const ProductOverflowEntry &entry : productOverflowEntries(product)) {
        QAction *action = menu->addAction(materialIcon(entry.icon, iconColor), entry.label);
        const ProductOverflowAction kind = entry.action;
        // The handlers belong to the table, which outlives the menu.
        ProductTableHandlers *handlers = handlers_;
        // Captures the product by value and the handlers pointer, not the row, so a later reset
        // does not change which product the action refers to. The view is the context, so the
        // connection goes away with the view.
        connect(action, &QAction::triggered, this, [handlers, kind, product] {
            if (kind == ProductOverflowAction::review) {
                if (handlers->openReview)
                    handlers->openReview();
            } else if (handlers->showHistory) {
                handlers->showHistory(product);
            }
        });
    }
    return menu;
}

QString ProductTableView::selectedText() const
{
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty())
        return {};
    // selectedIndexes has no guaranteed order, so the cells are sorted by row and then by column.
    // Example: cells (1,2), (0,3) and (1,0) produce the lines "r0c3" and "r1c0<tab>r1c2".
    // Unselected gaps are not filled.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    int row = indexes.constFirst().row();
    QStringList cells;
    for (const QModelIndex &index : std::as_const(indexes)) {
        if (index.row() != row) {
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            cells.clear();
            row = index.row();
        }
        cells.append(index.data(Qt::DisplayRole).toString());
    }
    text += cells.join(QLatin1Char('\t'));
    return text;
}

void ProductTableView::copySelection()
{
    const QString text = selectedText();
    // An empty selection leaves the clipboard untouched.
    if (!text.isEmpty())
        platform::clipboard().setText(text);
}

// Repaints only the old and the new rows; updateRow skips -1.
void ProductTableView::setHoveredRow(int row)
{
    if (row == hoveredRow_)
        return;
    const int old = hoveredRow_;
    hoveredRow_ = row;
    updateRow(old);
    updateRow(row);
}

void ProductTableView::updateRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // A strip the full width of the viewport, in viewport coordinates.
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

bool ProductTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        // Hiding the tip when there is none keeps an earlier tip from staying up. The event is
        // still reported as handled.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Passing the hit rect makes the tip close once the pointer leaves that control or
            // cell.
            QToolTip::showText(help->globalPos(), tip, viewport(), hitAt(help->pos()).rect);
        }
        return true;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHoveredRow(-1);
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

bool ProductTableView::event(QEvent *event)
{
    // A new theme may bring other fonts: the wide rows measure again.
    if (themeMayHaveChanged(event))
        measureRows();
    return QTableView::event(event);
}

void ProductTableView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Cleared on every press, so a right press does not leave state from an earlier press behind.
    pressedControl_ = {};
    pressOnCell_ = false;
    if (event->button() == Qt::LeftButton) {
        const Hit hit = hitAt(point);
        switch (hit.kind) {
        case Hit::Kind::checkbox:
        case Hit::Kind::block:
        case Hit::Kind::action:
        case Hit::Kind::overflow:
            // A press on a control is consumed here and never reaches QTableView, so it does not
            // start a selection.
            pressedControl_ = hit;
            event->accept();
            return;
        case Hit::Kind::cell:
        case Hit::Kind::taxChip:
            pressOnCell_ = true;
            pressPoint_ = point;
            pressRow_ = hit.row;
            break;
        case Hit::Kind::none:
            break;
        }
    }
    QTableView::mousePressEvent(event);
}

void ProductTableView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredRow(index.isValid() ? index.row() : -1);
    // While a control is held, the base class does not see moves, so no drag selection starts.
    if (pressedControl_.kind != Hit::Kind::none)
        return;
    QTableView::mouseMoveEvent(event);
}

void ProductTableView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (pressedControl_.kind != Hit::Kind::none) {
        const Hit pressed = pressedControl_;
        pressedControl_ = {};
        const Hit released = hitAt(point);
        // The control runs only if the release lands on the same kind of control in the same row,
        // so dragging off cancels it. The fresh hit from the release is the one that runs.
        if (event->button() == Qt::LeftButton && released.kind == pressed.kind && released.row == pressed.row)
            run(released);
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    // Counts as a click only if the press was on a cell, the left button was used, no modifier was
    // held and the pointer moved less than the platform drag distance. Example: a press at
    // (100,40) and a release at (104,43) moved a Manhattan length of 7.
    const bool click = pressOnCell_ && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier
        && (point - pressPoint_).manhattanLength() < QApplication::startDragDistance();
    pressOnCell_ = false;
    if (!click)
        return;
    const Hit hit = hitAt(point);
    // The release must be in the press row and still on a cell or a chip; otherwise only the
    // selection from the drag remains.
    if (hit.row != pressRow_ || (hit.kind != Hit::Kind::cell && hit.kind != Hit::Kind::taxChip))
        return;
    // A plain click is for the detail, not for copying.
    clearSelection();
    run(hit);
}

void ProductTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click already acted; the second one does nothing more.
    event->accept();
}

void ProductTableView::keyPressEvent(QKeyEvent *event)
{
    // Copy is handled before the base class sees the key.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ProductTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // With nothing selected there is no menu, and the ignored event goes to the parent.
    if (selectedText().isEmpty()) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(
        materialIcon(QStringLiteral("outlined/content_copy"), orvella(this).textSoft), QStringLiteral("Copiar"));
    // The shortcut is set so the menu displays it; choosing the action copies through the same
    // path as the key.
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    menu->popup(event->globalPos());
}

void ProductTableView::wheelEvent(QWheelEvent *event)
{
    // The table area scrolls; the view itself takes its whole height.
    event->ignore();
}

} // namespace varno
