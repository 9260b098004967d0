#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTableCells.h"
#include "features/products/ProductTableModel.h"
#include "features/products/ProductTableView.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QScrollArea;
class QScrollBar;

namespace varno {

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
