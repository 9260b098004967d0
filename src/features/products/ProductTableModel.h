#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTableCells.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

namespace varno {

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

} // namespace varno
