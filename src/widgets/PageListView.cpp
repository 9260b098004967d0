/*
 * Implements a list that does not scroll and asks for the sum of its rows' heights at its width,
 * for use inside a page that scrolls. When the delegate is a PageRowDelegate, it gives each row's
 * height through rowHeight. Model signals reach rowsChanged, which drops the delegate's stored
 * layouts and asks the enclosing layout to size the list again; width changes do the same through
 * resizeEvent. Ctrl+C and the context menu copy the selected row's copyTextRole text through the
 * platform clipboard.
 */
#include "widgets/PageListView.h"

#include "platform/Platform.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace varno {

QSize PageRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // Outside an item view the option's own width is used.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return { width, rowHeight(index, width) };
}

PageListView::PageListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The page's background shows through; the delegate draws the rows.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void PageListView::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &PageListView::rowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &PageListView::rowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &PageListView::rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PageListView::rowsChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &PageListView::rowsChanged);
    // Run once here so a model that already has rows gets sized.
    rowsChanged();
}

void PageListView::rowsChanged()
{
    if (auto *delegate = qobject_cast<PageRowDelegate *>(itemDelegate()))
        delegate->forgetLayouts();
    updateGeometry();
}

int PageListView::heightForWidth(int width) const
{
    const auto *delegate = qobject_cast<const PageRowDelegate *>(itemDelegate());
    const QAbstractItemModel *rows = model();
    // Without a PageRowDelegate or a model the list asks for no height.
    if (!delegate || !rows)
        return 0;
    // The frame is taken off each side of the width and added to the height; with NoFrame it is 0,
    // so rows of 40, 52 and 40 give 132.
    const int inner = width - 2 * frameWidth();
    int height = 2 * frameWidth();
    for (int row = 0; row < rows->rowCount(); ++row)
        height += delegate->rowHeight(rows->index(row, 0), inner);
    return height;
}

QSize PageListView::sizeHint() const
{
    // Before the first sizing the width is 0, so 480 is used as the width to measure at.
    const int width = this->width() > 0 ? this->width() : 480;
    return { width, heightForWidth(width) };
}

QSize PageListView::minimumSizeHint() const
{
    // The height comes from heightForWidth, not from a minimum.
    return { 0, 0 };
}

void PageListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The rows wrap their texts: a new width is a new height.
    if (width() != lastWidth_) {
        lastWidth_ = width();
        updateGeometry();
    }
    // The list's own scroll offset is held at 0.
    verticalScrollBar()->setValue(0);
}

bool PageListView::copySelection() const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return false;
    // Only the first selected index is copied; SingleSelection leaves at most one.
    platform::clipboard().setText(selected.front().data(copyTextRole).toString());
    return true;
}

void PageListView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        // Copy is accepted even with nothing selected, so the key does not reach the parent.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void PageListView::wheelEvent(QWheelEvent *event)
{
    // Nothing to scroll here: the page around takes the wheel.
    event->ignore();
}

void PageListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // The right-clicked row becomes the selection so Copiar copies that row; a click on empty
    // space shows no menu.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copiar"), this, [this] { copySelection(); });
    menu.exec(event->globalPos());
}

} // namespace varno
