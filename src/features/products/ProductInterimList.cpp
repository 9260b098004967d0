/*
 * Shows one page of products from ProductsViewState as a read-only table, with a summary line
 * above it and an empty-page message below. ProductPageModel holds its own list of the page's
 * products and maps each one to four text columns. ProductInterimList owns the model and the table
 * view, and it reads the shared state only when sync() runs, so its owner must call sync() after
 * the state changes. A double click on a row hands that row's product to the onOpen callback.
 */
#include "features/products/ProductInterimList.h"

#include "features/products/ProductsViewState.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace varno {

QString productConditionLabel(ProductCondition condition)
{
    // Each enumerator has its own label. The empty string after the switch is reached only for a
    // value outside the enumerators.
    switch (condition) {
    case ProductCondition::loadedFromVireveve:
        return QStringLiteral("Carregado do Vireveve");
    case ProductCondition::correct:
        return QStringLiteral("Correto");
    case ProductCondition::returnReceived:
        return QStringLiteral("Retorno recebido");
    case ProductCondition::needsReview:
        return QStringLiteral("Revisar descrição");
    case ProductCondition::applicationIssue:
        return QStringLiteral("Pendência de aplicação");
    case ProductCondition::waitingVarno:
        return QStringLiteral("Aguardando VarnoFiscal");
    case ProductCondition::failed:
        return QStringLiteral("Falhou");
    }
    return {};
}

ProductPageModel::ProductPageModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ProductPageModel::setProducts(QList<ProductIntegration> products)
{
    // The whole page is swapped in one reset, so views requery every row and drop their selection
    // instead of tracking single inserts or removals.
    beginResetModel();
    products_ = std::move(products);
    endResetModel();
}

int ProductPageModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has children, so a valid parent has no rows and
    // no columns.
    return parent.isValid() ? 0 : int(products_.size());
}

int ProductPageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnTotal);
}

QVariant ProductPageModel::data(const QModelIndex &index, int role) const
{
    // The row check keeps a stale index from reading past the end of the list after a reset.
    if (!index.isValid() || index.row() >= products_.size())
        return {};
    const ProductIntegration &product = products_.at(index.row());
    // Display and tooltip return the same text, so a cell cut short by ElideRight still shows its
    // full text on hover. Every other role gets nothing.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case codeColumn:
            return product.productCode;
        case descriptionColumn:
            return product.description;
        case branchColumn:
            // A product whose branch name is empty shows its branch id instead.
            return product.branchName.isEmpty() ? product.branchId : product.branchName;
        case conditionColumn:
            return productConditionLabel(product.condition);
        default:
            return {};
        }
    }
    return {};
}

QVariant ProductPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal headers carry text. The vertical header is hidden in ProductInterimList.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case codeColumn:
        return QStringLiteral("Codigo");
    case descriptionColumn:
        return QStringLiteral("Descricao");
    case branchColumn:
        return QStringLiteral("Filial");
    case conditionColumn:
        return QStringLiteral("Situacao");
    default:
        return {};
    }
}

ProductInterimList::ProductInterimList(
    const ProductsViewState &state, std::function<void(const ProductIntegration &)> onOpen, QWidget *parent)
    : QWidget(parent)
    , state_(state)
    , onOpen_(std::move(onOpen))
    , model_(new ProductPageModel(this))
{
    setObjectName(QStringLiteral("productInterimList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto *title = new ThemedText(
        QStringLiteral("Lista de produtos"),
        [](const QWidget *w) { return themeOf(w).text.titleMedium.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this);
    column->addWidget(title);
    summary_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, this);
    summary_->setObjectName(QStringLiteral("productSummaryCounts"));
    column->addWidget(summary_);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("productInterimTable"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(32);
    table_->horizontalHeader()->setStretchLastSection(false);
    // The description column takes all the space left after the fixed widths of code (120), branch
    // (200) and condition (200).
    table_->horizontalHeader()->setSectionResizeMode(ProductPageModel::descriptionColumn, QHeaderView::Stretch);
    table_->setColumnWidth(ProductPageModel::codeColumn, 120);
    table_->setColumnWidth(ProductPageModel::branchColumn, 200);
    table_->setColumnWidth(ProductPageModel::conditionColumn, 200);
    column->addWidget(table_, 1);
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The bounds check and the callback check make a double click on a row that no longer
        // exists, or with no callback set, do nothing.
        if (index.isValid() && index.row() < model_->products().size() && onOpen_)
            onOpen_(model_->products().at(index.row()));
    });

    empty_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textHint; }, 0, this);
    empty_->setObjectName(QStringLiteral("productInterimEmpty"));
    column->addWidget(empty_);
    sync();
}

QString ProductInterimList::summaryText() const
{
    const ProductSummaryData &summary = state_.summary();
    return QStringLiteral("Todos: %1 • Revisar descrição: %2 • Pendências de aplicação: %3 • Pagina %4 de %5")
        .arg(summary.total)
        .arg(summary.needsReview)
        .arg(summary.applicationIssues)
        .arg(state_.page() + 1)
        .arg(state_.pageCount());
}

void ProductInterimList::sync()
{
    summary_->setText(summaryText());
    // Comparing before resetting leaves the table's selection untouched when a sync brings the
    // same page again.
    if (model_->products() != state_.products())
        model_->setProducts(state_.products());
    const bool empty = state_.products().isEmpty();
    empty_->setVisible(empty);
    // When other pages hold products (totalItems above 0), an empty page gets the per-page
    // message. Only when nothing matched at all does the text point to the filters.
    empty_->setText(state_.totalItems() > 0
            ? QStringLiteral("Nenhum produto nesta pagina.")
            : QStringLiteral("Nenhum produto encontrado para os filtros selecionados."));
}

} // namespace varno
