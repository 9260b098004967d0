// The product table's columns and its rows as an item model, apart from how
// they are drawn: what each cell says and copies, its tooltip, and the
// selection and block marks that change single rows.
#include "features/products/ProductTableModel.h"

#include "helpers/PlainText.h"

#include <algorithm>

namespace varno {

// ---- Columns ----

QList<ProductTableColumn> productTableColumns(ProductTableMode mode, bool reviewTab)
{
    // Columns are tried in one fixed order, and a column is dropped on either of two tests. On the
    // review tab the changes column always goes. Any column whose width for the mode is zero or
    // less also goes, which removes branch from the wide layout.
    QList<ProductTableColumn> columns;
    for (const ProductTableColumn column : { ProductTableColumn::selection, ProductTableColumn::product,
             ProductTableColumn::lc224, ProductTableColumn::conformance, ProductTableColumn::changes,
             ProductTableColumn::sent, ProductTableColumn::received, ProductTableColumn::branch,
             ProductTableColumn::block, ProductTableColumn::action, ProductTableColumn::overflow }) {
        if (column == ProductTableColumn::changes && reviewTab)
            continue;
        if (productTableColumnWidth(column, mode) <= 0)
            continue;
        columns.append(column);
    }
    return columns;
}

// Widths per layout. With every column shown, compact adds up to 1532 and wide, which has no
// branch, adds up to 1858.
int productTableColumnWidth(ProductTableColumn column, ProductTableMode mode)
{
    const bool wide = mode == ProductTableMode::wide;
    switch (column) {
    case ProductTableColumn::selection:
        return wide ? 42 : 30;
    case ProductTableColumn::product:
        return wide ? 650 : 430;
    case ProductTableColumn::lc224:
        return wide ? 64 : 42;
    case ProductTableColumn::conformance:
        return wide ? 160 : 120;
    case ProductTableColumn::changes:
        return wide ? 370 : 280;
    case ProductTableColumn::sent:
        return wide ? 130 : 108;
    case ProductTableColumn::received:
        return wide ? 140 : 118;
    case ProductTableColumn::branch:
        // A width of 0 is how the wide layout hides the branch: productTableColumns skips any
        // column at zero or below.
        return wide ? 0 : 158;
    case ProductTableColumn::block:
        return wide ? 90 : 58;
    case ProductTableColumn::action:
        return wide ? 170 : 152;
    case ProductTableColumn::overflow:
        return wide ? 42 : 36;
    }
    // This is reached only for a value outside the enum, and its 0 makes productTableColumns treat
    // that column as hidden.
    return 0;
}

int productTableColumnsWidth(ProductTableMode mode, bool reviewTab)
{
    // Sums only the shown columns. Compact on the review tab is 1532 minus the 280 of changes,
    // giving 1252.
    int width = 0;
    for (const ProductTableColumn column : productTableColumns(mode, reviewTab))
        width += productTableColumnWidth(column, mode);
    return width;
}

QString productTableHeaderLabel(ProductTableColumn column, bool issuesTab)
{
    switch (column) {
    case ProductTableColumn::selection:
        return {};
    case ProductTableColumn::product:
        return QStringLiteral("Produto");
    case ProductTableColumn::lc224:
        return QStringLiteral("LC");
    case ProductTableColumn::conformance:
        return QStringLiteral("Conferência");
    case ProductTableColumn::changes:
        // The changes column is the only one whose header depends on the issues tab.
        return issuesTab ? QStringLiteral("Motivo") : QStringLiteral("Alteracoes");
    case ProductTableColumn::sent:
        return QStringLiteral("Envio");
    case ProductTableColumn::received:
        return QStringLiteral("Recebimento");
    case ProductTableColumn::branch:
        return QStringLiteral("Filial");
    case ProductTableColumn::block:
        return QStringLiteral("Bloq.");
    case ProductTableColumn::action:
        return QStringLiteral("Acao");
    case ProductTableColumn::overflow:
        return {};
    }
    return {};
}

// ---- Model ----

ProductTableModel::ProductTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , columns_(productTableColumns(mode_, reviewTab_))
{
}

void ProductTableModel::setLayout(ProductTableMode mode, bool reviewTab, bool issuesTab)
{
    // An unchanged layout returns early, because a reset invalidates every index the attached
    // views hold.
    if (mode == mode_ && reviewTab == reviewTab_ && issuesTab == issuesTab_)
        return;
    beginResetModel();
    mode_ = mode;
    reviewTab_ = reviewTab;
    issuesTab_ = issuesTab;
    // The columns are recomputed between beginResetModel and endResetModel, so columnCount changes
    // only inside the reset.
    columns_ = productTableColumns(mode_, reviewTab_);
    endResetModel();
}

void ProductTableModel::setProducts(const QList<ProductIntegration> &products)
{
    // An equal list skips the reset and the keysChanged signal altogether.
    if (products == products_)
        return;
    beginResetModel();
    products_ = products;
    // keys_ runs parallel to products_, one block key per row. isSelected, isBlocked, allSelected
    // and setKeys all look up a row's key by its index.
    keys_.clear();
    keys_.reserve(products_.size());
    for (const ProductIntegration &product : std::as_const(products_))
        keys_.append(productBlockKey(product));
    endResetModel();
    // This is sent after the reset because the header checkbox depends on which products the page
    // now holds.
    Q_EMIT keysChanged();
}

void ProductTableModel::setKeys(const QSet<QString> &selection, const QSet<QString> &blocked)
{
    if (selection == selection_ && blocked == blocked_)
        return;
    // Old and new membership are compared per row before the sets are replaced. Only rows whose
    // selection or block state flips are repainted, so a key added to the selection marks just its
    // own row.
    QList<int> changedRows;
    for (int row = 0; row < keys_.size(); ++row) {
        const QString &key = keys_.at(row);
        if (selection.contains(key) != selection_.contains(key) || blocked.contains(key) != blocked_.contains(key))
            changedRows.append(row);
    }
    // The sets are stored before any signal is emitted, so slots that call isSelected or isBlocked
    // already see the new state.
    selection_ = selection;
    blocked_ = blocked;
    // Each changed row is repainted across all its columns, from column 0 to the last one.
    const int lastColumn = columnCount() - 1;
    for (const int row : std::as_const(changedRows))
        Q_EMIT dataChanged(index(row, 0), index(row, lastColumn));
    // This is emitted even when no row changed, for example when the new keys match no product on
    // the page.
    Q_EMIT keysChanged();
}

bool ProductTableModel::isSelected(int row) const
{
    // A row out of range reads as unselected instead of failing.
    return row >= 0 && row < keys_.size() && selection_.contains(keys_.at(row));
}

bool ProductTableModel::isBlocked(int row) const
{
    return row >= 0 && row < keys_.size() && blocked_.contains(keys_.at(row));
}

bool ProductTableModel::hasSelectable() const
{
    // Only products active in the ERP can be selected, so a page of inactive products has nothing
    // to tick.
    return std::any_of(
        products_.cbegin(), products_.cend(), [](const auto &product) { return product.activeInVireveve; });
}

bool ProductTableModel::allSelected() const
{
    // Inactive rows are skipped. If no row is active the result is false, so an empty or
    // all-inactive page never shows the header as ticked. With two active rows and one of them
    // selected, the loop returns false at the unselected row.
    bool any = false;
    for (int row = 0; row < products_.size(); ++row) {
        if (!products_.at(row).activeInVireveve)
            continue;
        any = true;
        if (!selection_.contains(keys_.at(row)))
            return false;
    }
    return any;
}

int ProductTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(products_.size());
}

int ProductTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString ProductTableModel::cellText(int row, ProductTableColumn column) const
{
    const ProductIntegration &product = products_.at(row);
    switch (column) {
    case ProductTableColumn::selection:
    case ProductTableColumn::overflow:
        return {};
    case ProductTableColumn::product:
        // The copied product text is the description and the codes line joined by " - ".
        return product.description + QStringLiteral(" - ") + productCodesLine(product, mode_);
    case ProductTableColumn::lc224:
        return product.lc224Active ? QStringLiteral("Ativa") : QStringLiteral("Inativa");
    case ProductTableColumn::conformance:
        return productConformanceCell(product).label;
    case ProductTableColumn::changes:
        // Compact mode uses the compact summary. Wide mode flattens the kind shown in the box:
        // review gives title and reason, an application issue adds the next step, and any other
        // kind joins its lines with spaces.
        if (mode_ == ProductTableMode::compact)
            return productCompactChanges(product).text;
        else {
            const ProductWideChanges changes = productWideChanges(product);
            if (changes.kind == ProductWideChanges::Kind::review)
                return changes.title + QStringLiteral(": ") + changes.reason;
            if (changes.kind == ProductWideChanges::Kind::applicationIssue)
                return changes.title + QStringLiteral(": ") + changes.reason + QStringLiteral(" ") + changes.nextStep;
            return changes.lines.join(QStringLiteral(" "));
        }
    case ProductTableColumn::sent:
        return sentTimeLabel(product.sentAt);
    case ProductTableColumn::received:
        return receivedTimeLabel(product.receivedAt);
    case ProductTableColumn::branch:
        return product.branchName;
    case ProductTableColumn::block:
        // The label follows productBlockShownOn, which combines the product with the row's mark in
        // the blocked set, and so agrees with the CheckStateRole of the block column.
        return productBlockShownOn(product, isBlocked(row)) ? QStringLiteral("Nao enviar") : QStringLiteral("Enviar");
    case ProductTableColumn::action:
        return productRowAction(product).label;
    }
    return {};
}

QString ProductTableModel::cellToolTip(int row, ProductTableColumn column) const
{
    const ProductIntegration &product = products_.at(row);
    switch (column) {
    case ProductTableColumn::product:
        return productIdentityTooltip(product, mode_);
    case ProductTableColumn::lc224:
        return lc224StatusTooltip(product.lc224Active);
    case ProductTableColumn::conformance:
        return productConformanceCell(product).tooltip;
    case ProductTableColumn::changes:
        return mode_ == ProductTableMode::compact ? productCompactChanges(product).tooltip
                                                  : productWideChanges(product).tooltip;
    case ProductTableColumn::block:
        return productBlockTooltip(product, productBlockShownOn(product, isBlocked(row)));
    case ProductTableColumn::action:
        return productRowAction(product).tooltip;
    case ProductTableColumn::overflow:
        return QStringLiteral("Mais acoes do produto");
    // The selection, date and branch columns carry no tooltip.
    default:
        return {};
    }
}

QVariant ProductTableModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows and columns are guarded here because cellText and cellToolTip index
    // products_ without checks.
    if (!index.isValid() || index.row() >= products_.size() || index.column() >= columns_.size())
        return {};
    const ProductTableColumn column = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), column);
    case Qt::ToolTipRole: {
        const QString tip = cellToolTip(index.row(), column);
        // An empty tip returns an invalid QVariant so that no tooltip appears. Any other tip goes
        // through plainToolTip first.
        return tip.isEmpty() ? QVariant() : QVariant(plainToolTip(tip));
    }
    case Qt::CheckStateRole:
        // Only the selection and block columns report a check state. Every other column returns an
        // invalid value, so no checkbox is offered for it.
        if (column == ProductTableColumn::selection)
            return isSelected(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (column == ProductTableColumn::block)
            return productBlockShownOn(products_.at(index.row()), isBlocked(index.row())) ? Qt::Checked : Qt::Unchecked;
        return {};
    case ProductRowRole:
        // ProductRowRole hands back the row index, so its product can be read through
        // product(row).
        return index.row();
    default:
        return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display labels are given; vertical headers and other roles get nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return productTableHeaderLabel(columns_.at(section), issuesTab_);
}

Qt::ItemFlags ProductTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No cell is flagged editable or user-checkable, and the model declares no setData. The check
    // states above therefore change only through setKeys.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace varno
