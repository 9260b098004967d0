#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTableCells.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>

class QMenu;
class QScrollArea;
class QScrollBar;

namespace varno {

// What the table hands back to the products screen; it changes nothing
// itself and shows the new state when the screen gives it.
struct ProductTableHandlers {
    std::function<void(const ProductIntegration &, bool)> toggleSelection;
    std::function<void(bool)> selectAll;
    std::function<void(const ProductIntegration &, bool)> setBlocked;
    std::function<void(const ProductIntegration &)> showHistory;
    std::function<void()> openReview;
};

// The table's columns, in order; which of them show depends on the layout
// and the tab.
enum class ProductTableColumn {
    selection,
    product,
    lc224,
    conformance,
    changes,
    sent,
    received,
    branch,
    block,
    action,
    overflow
};

// The columns shown: no changes column on the review tab, the branch only in
// the compact layout.
QList<ProductTableColumn> productTableColumns(ProductTableMode mode, bool reviewTab);
int productTableColumnWidth(ProductTableColumn column, ProductTableMode mode);
// "Motivo" over the changes column on the application-issue tab.
QString productTableHeaderLabel(ProductTableColumn column, bool issuesTab);
// The width the columns take together.
int productTableColumnsWidth(ProductTableMode mode, bool reviewTab);

// The page's products as rows, one column per shown column. The selection
// and the block list change single rows (no reset); a new page, layout or
// tab resets the model.
class ProductTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { ProductRowRole = Qt::UserRole + 1 };

    explicit ProductTableModel(QObject *parent = nullptr);

    void setLayout(ProductTableMode mode, bool reviewTab, bool issuesTab);
    void setProducts(const QList<ProductIntegration> &products);
    // Emits dataChanged for the rows whose selection or block state changed.
    void setKeys(const QSet<QString> &selection, const QSet<QString> &blocked);

    ProductTableMode mode() const { return mode_; }
    bool reviewTab() const { return reviewTab_; }
    bool issuesTab() const { return issuesTab_; }
    const QList<ProductTableColumn> &columns() const { return columns_; }
    ProductTableColumn columnAt(int column) const { return columns_.at(column); }
    int columnOf(ProductTableColumn column) const { return int(columns_.indexOf(column)); }
    const QList<ProductIntegration> &products() const { return products_; }
    const ProductIntegration &product(int row) const { return products_.at(row); }
    bool isSelected(int row) const;
    bool isBlocked(int row) const;
    // The page has a product active in the ERP, and every one of them is
    // selected.
    bool hasSelectable() const;
    bool allSelected() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The header checkbox may have changed.
    void keysChanged();

private:
    QString cellText(int row, ProductTableColumn column) const;
    QString cellToolTip(int row, ProductTableColumn column) const;

    ProductTableMode mode_ = ProductTableMode::compact;
    bool reviewTab_ = false;
    bool issuesTab_ = false;
    QList<ProductTableColumn> columns_;
    QList<ProductIntegration> products_;
    QList<QString> keys_;
    QSet<QString> selection_;
    QSet<QString> blocked_;
};

// Draws every cell of the table: the checkbox, the identity, the LC 224
// dot, the conformance, the changes, the dates, the branch, the block
// control, the row action and the overflow button.
class ProductTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The rows of the table. A click on a control (an enabled checkbox, the
// block control, the row action, the overflow button) acts on it; a click
// anywhere else opens the product's detail; a drag selects cells, which
// Ctrl+C or the context menu copies. Hovering tints the row; the cells'
// tooltips wake after 350 ms. The view takes its whole height: the table
// area scrolls it.
class ProductTableView final : public QTableView {
    Q_OBJECT
public:
    // What a point of the table holds.
    struct Hit {
        enum class Kind { none, cell, checkbox, block, action, overflow, taxChip };
        Kind kind = Kind::none;
        int row = -1;
        ProductTableColumn column = ProductTableColumn::selection;
        int chip = -1;
        QRect rect;
        bool enabled = true;
    };

    ProductTableView(ProductTableModel *model, ProductTableHandlers *handlers, QWidget *parent = nullptr);

    ProductTableModel *productModel() const { return model_; }
    int hoveredRow() const { return hoveredRow_; }
    // The rows' heights: 36 each in the compact layout, measured per row (at
    // least 104) in the wide one; once per new page, layout or theme.
    void measureRows();
    int rowsHeight() const;

    Hit hitAt(const QPoint &viewportPoint) const;
    QString toolTipAt(const QPoint &viewportPoint) const;
    // A press and release on this point, as the operator's click.
    void activate(const QPoint &viewportPoint);
    // The overflow menu of a row (the caller shows it).
    QMenu *overflowMenu(int row, QWidget *parent);
    // The selected cells' texts, a tab between cells and a line per row.
    QString selectedText() const;
    void copySelection();

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setHoveredRow(int row);
    void updateRow(int row);
    void run(const Hit &hit);

    ProductTableModel *model_;
    ProductTableHandlers *handlers_;
    int hoveredRow_ = -1;
    Hit pressedControl_;
    QPoint pressPoint_;
    int pressRow_ = -1;
    bool pressOnCell_ = false;
};

// The header row: the page's checkbox and the column labels, in the
// columns of the view below it.
class ProductTableHeader final : public QWidget {
    Q_OBJECT
public:
    ProductTableHeader(ProductTableView *view, ProductTableHandlers *handlers, QWidget *parent = nullptr);

    QRect checkboxRect() const;
    bool checkboxEnabled() const;
    bool checkboxTicked() const;
    QStringList labels() const;
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ProductTableView *view_;
    ProductTableHandlers *handlers_;
};

// The scrolling product table: the header and the rows in a box of the
// table width, scrolled in both directions by bars that always show. The
// scroll positions stay through new pages and selections.
class ProductDataTable final : public QWidget {
    Q_OBJECT
public:
    explicit ProductDataTable(ProductTableHandlers handlers, QWidget *parent = nullptr);

    void setTable(ProductTableMode mode, int tableWidth, bool reviewTab, bool issuesTab,
        const QList<ProductIntegration> &products, const QSet<QString> &selection, const QSet<QString> &blocked);

    ProductTableModel *model() const { return model_; }
    ProductTableView *view() const { return view_; }
    ProductTableHeader *header() const { return header_; }
    QScrollArea *scrollArea() const { return scroll_; }
    QScrollBar *horizontalController() const;
    QScrollBar *verticalController() const;
    int tableWidth() const { return tableWidth_; }

    static constexpr int bottomGap = 12;

protected:
    bool event(QEvent *event) override;

private:
    void placeContent();

    ProductTableHandlers handlers_;
    ProductTableModel *model_;
    ProductTableView *view_;
    ProductTableHeader *header_;
    QScrollArea *scroll_;
    QWidget *content_;
    int tableWidth_ = 0;
};

} // namespace varno
