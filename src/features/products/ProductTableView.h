#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTableModel.h"

#include <QRect>
#include <QTableView>

#include <functional>

class QMenu;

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

} // namespace varno
