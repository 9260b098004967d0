#pragma once

#include "features/products/ProductModels.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

#include <functional>

class QTableView;

namespace varno {

class ProductsViewState;
class ThemedText;

// The page's products as rows: code, description, branch and condition.
class ProductPageModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { codeColumn, descriptionColumn, branchColumn, conditionColumn, columnTotal };

    explicit ProductPageModel(QObject *parent = nullptr);

    // The whole page in one reset.
    void setProducts(QList<ProductIntegration> products);
    const QList<ProductIntegration> &products() const { return products_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ProductIntegration> products_;
};

// The label a condition is listed with.
QString productConditionLabel(ProductCondition condition);

// The plain list of the page that stands in for the product list panel: the
// summary counts above a table of the page; a double click on a row opens the
// product's detail.
class ProductInterimList final : public QWidget {
    Q_OBJECT
public:
    ProductInterimList(const ProductsViewState &state, std::function<void(const ProductIntegration &)> onOpen,
        QWidget *parent = nullptr);

    // Takes the state's page and counts.
    void sync();
    QTableView *table() const { return table_; }
    ProductPageModel *model() const { return model_; }
    QString summaryText() const;

private:
    const ProductsViewState &state_;
    std::function<void(const ProductIntegration &)> onOpen_;
    ProductPageModel *model_;
    QTableView *table_;
    ThemedText *summary_;
    ThemedText *empty_;
};

} // namespace varno
