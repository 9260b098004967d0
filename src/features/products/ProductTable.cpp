// The product table as the products screen places it: the header row with
// the page's checkbox over the rows, both in a box that scrolls both ways.
#include "features/products/ProductTable.h"

#include "features/products/ProductTablePainting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace varno {

using namespace product_table;

// ---- Header ----

ProductTableHeader::ProductTableHeader(ProductTableView *view, ProductTableHandlers *handlers, QWidget *parent)
    : QWidget(parent)
    , view_(view)
    , handlers_(handlers)
{
    // Reused by the header's checkbox, which shares the row checkboxes' geometry.
    setObjectName(QStringLiteral("productTableHeader"));
    // A change of the selected or blocked keys only alters the ticked and enabled state of the
    // checkbox, never the header's size, so a repaint is enough.
    connect(view_->productModel(), &ProductTableModel::keysChanged, this, [this] { update(); });
    // A reset can bring a new mode or review tab, which changes the column widths and the header
    // height, so the size is worked out again.
    connect(view_->productModel(), &QAbstractItemModel::modelReset, this, [this] { sync(); });
    // Sized at once, so ProductDataTable can read the header's width and height before the first
    // reset.
    sync();
}

// Called by the header's own reset connection and by ProductDataTable::placeContent, which reads
// the size this sets.
void ProductTableHeader::sync()
{
    const ProductTableModel *model = view_->productModel();
    setFixedSize(productTableColumnsWidth(model->mode(), model->reviewTab()),
        model->mode() == ProductTableMode::wide ? tableWideHeaderHeight : tableCompactHeaderHeight);
    update();
}

// The selection column's cell spans the whole header height, and checkboxIn places the box within
// it the same way the delegate places a row's checkbox, so the two line up.
QRect ProductTableHeader::checkboxRect() const
{
    const int width = productTableColumnWidth(ProductTableColumn::selection, view_->productModel()->mode());
    return checkboxIn(QRect(0, 0, width, height()), view_);
}

// Read both when painting and when taking a click, so a disabled checkbox neither looks active nor
// acts.
bool ProductTableHeader::checkboxEnabled() const
{
    return view_->productModel()->hasSelectable();
}

bool ProductTableHeader::checkboxTicked() const
{
    return view_->productModel()->allSelected();
}

// Collects the model's horizontal header data for each column in order; painting takes its texts
// from productTableHeaderLabel instead.
QStringList ProductTableHeader::labels() const
{
    QStringList labels;
    const ProductTableModel *model = view_->productModel();
    for (int column = 0; column < model->columnCount(); ++column)
        labels.append(model->headerData(column, Qt::Horizontal).toString());
    return labels;
}

void ProductTableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    const ProductTableModel *model = view_->productModel();
    const TableFonts fonts(this, model->mode());
    const QRectF box = QRectF(rect());
    // Winding fill keeps the overlap of the two shapes filled; simplified then merges them into
    // one outline: the rounded rect gives the top corners and the plain rect, starting 8 px down,
    // squares off the bottom corners where the rows meet the header.
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(box, 8, 8);
    shape.addRect(box.adjusted(0, 8, 0, 0));
    painter.fillPath(shape.simplified(), withOpacity(colors.surfaceMuted, 0.70));
    painter.setPen(QPen(colors.border, 1));
    // Half a pixel up from the bottom, so the 1 px line falls on the last pixel row instead of
    // being spread over two.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));

    // The cells are laid side by side in the model's column order, with the widths the view uses,
    // so each label sits over its column: widths 40 and 300 put the second cell at x = 40 and the
    // next at 340.
    int x = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        const ProductTableColumn kind = model->columnAt(column);
        const int width = productTableColumnWidth(kind, model->mode());
        const QRect cell(x, 0, width, height());
        if (kind == ProductTableColumn::selection)
            paintCheckbox(&painter, view_, checkboxRect(), checkboxTicked(), checkboxEnabled());
        else
            paintElided(
                &painter, cell, productTableHeaderLabel(kind, model->issuesTab()), fonts.header, colors.textSoft);
        x += width;
    }
}

// The whole selection column counts as the target, not just the checkbox. A click asks the handler
// to select all when not every row is selected and to clear the selection when every row is; an
// unset handler makes the click do nothing.
void ProductTableHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const int width = productTableColumnWidth(ProductTableColumn::selection, view_->productModel()->mode());
    if (event->button() != Qt::LeftButton || event->position().x() >= width || !checkboxEnabled())
        return;
    if (handlers_ && handlers_->selectAll)
        handlers_->selectAll(!checkboxTicked());
}

// ---- Scrolling table ----

ProductDataTable::ProductDataTable(ProductTableHandlers handlers, QWidget *parent)
    : QWidget(parent)
    , handlers_(std::move(handlers))
    , model_(new ProductTableModel(this))
{
    setObjectName(QStringLiteral("productDataTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("productTableScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not resizable: the content keeps the fixed size placeContent gives it, and the bars scroll
    // it.
    scroll_->setWidgetResizable(false);
    // With both bars always shown, the viewport keeps one size whether or not the content
    // overflows.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget(scroll_);
    content_->setObjectName(QStringLiteral("productTableContent"));
    content_->setAutoFillBackground(false);
    // The view must exist before the header, whose constructor reads the view's model; both keep
    // the address of handlers_, a member that lives as long as they do.
    view_ = new ProductTableView(model_, &handlers_, content_);
    header_ = new ProductTableHeader(view_, &handlers_, content_);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);
    // Connected after the header's own reset connection, so the header has synced before the
    // content is placed again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { placeContent(); });
    placeContent();
}

QScrollBar *ProductDataTable::horizontalController() const
{
    return scroll_->horizontalScrollBar();
}

QScrollBar *ProductDataTable::verticalController() const
{
    return scroll_->verticalScrollBar();
}

// A changed width places the content here; a model reset places it through the connection made in
// the constructor.
void ProductDataTable::setTable(ProductTableMode mode, int tableWidth, bool reviewTab, bool issuesTab,
    const QList<ProductIntegration> &products, const QSet<QString> &selection, const QSet<QString> &blocked)
{
    model_->setLayout(mode, reviewTab, issuesTab);
    model_->setProducts(products);
    model_->setKeys(selection, blocked);
    if (tableWidth != tableWidth_) {
        tableWidth_ = tableWidth;
        placeContent();
    }
}

void ProductDataTable::placeContent()
{
    // The header is synced first so that the width and height read below are current.
    header_->sync();
    // The columns never get cut: the box is at least as wide as they are.
    const int width = std::max(tableWidth_, header_->width());
    header_->move(0, 0);
    view_->move(0, header_->height());
    // With a header 40 high, a view 400 high and the 12 px bottom gap, the content is 452 high; a
    // table width of 900 and columns 1200 wide give a 1200 wide box that scrolls sideways.
    content_->setFixedSize(width, header_->height() + view_->height() + bottomGap);
}

bool ProductDataTable::event(QEvent *event)
{
    // Queued, so placing happens after this event has run through QWidget::event rather than in
    // the middle of it.
    if (themeMayHaveChanged(event))
        QMetaObject::invokeMethod(
            this, [this] { placeContent(); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

} // namespace varno
