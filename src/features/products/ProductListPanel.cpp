/*
 * Assembles the product list panel, a title row, a collapsible filter strip, the toolbar of tabs,
 * bulk actions and search, a table area and pagination, over one shared `ProductsViewState`. Every
 * control sends its action to a method of that state, or to `actions_` for history and review. The
 * state is never read back through the controls: `sync` pulls everything from the state and pushes
 * it into each widget, so the owner calls `sync` after the state changes. The table's layout mode
 * and width are recomputed in `syncTable`, both from `sync` and whenever the table area is
 * resized, using the window size and the area width.
 */
#include "features/products/ProductListPanel.h"

#include "features/products/ProductListControls.h"
#include "features/products/ProductTable.h"
#include "features/products/ProductsViewState.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/ProductFilterDropdown.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QEvent>

namespace varno {

namespace {

// The wide table mode needs all three thresholds at once: window at least 1920 × 1080 and table
// area at least 1584 wide.
constexpr int panelWideWindowWidth = 1920;
constexpr int panelWideWindowHeight = 1080;
constexpr int panelWideAreaWidth = 1584;
// Minimum table widths per mode; a narrower area still gets a table this wide.
constexpr int panelCompactTableWidth = 1500;
constexpr int panelWideTableWidth = 1800;

// The first field of each choice is the value handed to the state's filter setter and compared in
// `syncDropdown`; the second is the shown label. Each list starts with "all", the constructor's
// default.
const QList<CompactDropdownChoice> &lc224Choices()
{
    static const QList<CompactDropdownChoice> choices = {
        { QStringLiteral("all"), QStringLiteral("Todos") },
        { QStringLiteral("active"), QStringLiteral("Ativo") },
        { QStringLiteral("inactive"), QStringLiteral("Inativo") },
    };
    return choices;
}

const QList<CompactDropdownChoice> &taxChangedChoices()
{
    static const QList<CompactDropdownChoice> choices = {
        { QStringLiteral("all"), QStringLiteral("Todos") },
        { QStringLiteral("icms"), QStringLiteral("ICMS alterado") },
        { QStringLiteral("ibs_cbs"), QStringLiteral("IBS/CBS alterado") },
        { QStringLiteral("pis_cofins"), QStringLiteral("PIS/COFINS alterado") },
    };
    return choices;
}

const QList<CompactDropdownChoice> &periodChoices()
{
    static const QList<CompactDropdownChoice> choices = {
        { QStringLiteral("all"), QStringLiteral("Todo historico") },
        { QStringLiteral("today"), QStringLiteral("Hoje") },
        { QStringLiteral("7d"), QStringLiteral("Ultimos 7 dias") },
        { QStringLiteral("30d"), QStringLiteral("Ultimos 30 dias") },
        { QStringLiteral("90d"), QStringLiteral("Ultimos 90 dias") },
    };
    return choices;
}

// Sets the value only when it differs from what the dropdown already holds.
void syncDropdown(CompactProductDropdown *dropdown, const QString &value)
{
    if (dropdown->value() != value)
        dropdown->setValue(value);
}

void syncFilter(
    ProductFilterDropdown *dropdown, const std::optional<QString> &id, const QList<ProductFilterOption> &options)
{
    // The choices and the shown value are derived the same way the dropdown would, so `setOptions`
    // only runs when the option list or the selection really changed.
    const QList<CompactDropdownChoice> choices = productFilterChoices(options);
    const QString shown = productFilterShownValue(id, options);
    if (dropdown->field()->choices() != choices || dropdown->value() != shown)
        dropdown->setOptions(id, options);
}

} // namespace

ProductListPanel::ProductListPanel(ProductsViewState &state, ProductListActions actions, QWidget *parent)
    : QWidget(parent)
    , state_(state)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("productList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(10);
    // The builders assign the title, filter and toggle members that `sync` reads, so they run
    // before the `sync` call at the end of the constructor.
    titleRow_ = buildTitleRow();
    column->addWidget(titleRow_);
    column->addWidget(buildFilters());

    tabs_ = new ProductConditionTabs([this](int tab) { state_.selectTab(tab); }, this);
    bulk_ =
        new ProductBulkActions({
                                   .selectAll = [this](bool selected) { state_.selectAllVisibleProducts(selected); },
                                   .setBlocked = [this](bool block) { (void)state_.setSelectedProductsBlocked(block); },
                                   .consult = [this] { (void)state_.consultSelectedProducts(); },
                               },
            this);
    // The search field shares the state's text controller, so clears and programmatic changes
    // there appear in the field without going through `sync`.
    search_ = new ProductSearchField(
        &state_.searchController(), [this](const QString &text) { state_.setSearchText(text); },
        [this] { state_.clearSearch(); }, this);
    toolbar_ = new ProductListToolbar(tabs_, bulk_, search_, this);
    column->addWidget(toolbar_);

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("productTableArea"));
    auto *areaLayout = new QVBoxLayout(area_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    empty_ = new EmptyProductsState(area_);
    areaLayout->addWidget(empty_);
    // The empty box and the table share the area; `syncTable` shows exactly one of them.
    table_ = new ProductDataTable(
        {
            .toggleSelection = [this](const ProductIntegration &product,
                                   bool selected) { state_.toggleProductSelection(product, selected); },
            .selectAll = [this](bool selected) { state_.selectAllVisibleProducts(selected); },
            .setBlocked = [this](const ProductIntegration &product,
                              bool block) { (void)state_.setProductBlocked(product, block); },
            .showHistory =
                [this](const ProductIntegration &product) {
                    if (actions_.showHistory)
                        actions_.showHistory(product);
                },
            .openReview =
                [this] {
                    if (actions_.openReview)
                        actions_.openReview();
                },
        },
        area_);
    areaLayout->addWidget(table_);
    // The area takes the stretch, so every other row keeps its own height and the table gets the
    // rest.
    column->addWidget(area_, 1);
    // The filter reacts to the area's resizes, which feed `syncTable` with a new area width.
    area_->installEventFilter(this);

    pagination_ = new ProductPagination([this](int page) { state_.goToPage(page); }, this);
    column->addWidget(pagination_);
    // Fills every control from the current state before the panel is first shown.
    sync();
}

QWidget *ProductListPanel::buildTitleRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("productListTitleRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Brand-tinted 32 × 32 box behind the title icon.
    auto *iconBox = TintedBox::tone([](const QWidget *) { return brandColor(); }, 0.12, 0.24, row);
    iconBox->setFixedSize(32, 32);
    auto *iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(7, 7, 7, 7);
    iconLayout->addWidget(new ThemedIcon(
        QStringLiteral("outlined/inventory_2"), 18, [](const QWidget *) { return brandColor(); }, iconBox));
    layout->addWidget(iconBox, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *title = new ThemedText(
        QStringLiteral("Lista de produtos"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, row);
    title->setObjectName(QStringLiteral("productListTitle"));
    texts->addWidget(title);
    subtitle_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, row);
    subtitle_->setObjectName(QStringLiteral("productListSubtitle"));
    texts->addWidget(subtitle_);
    layout->addLayout(texts, 1);
    filtersToggle_ = OButton::outlined(
        QStringLiteral("outlined/tune"), QStringLiteral("Mostrar Filtros"), [this] { state_.toggleProductFilters(); },
        brandColor(), false, row);
    filtersToggle_->setObjectName(QStringLiteral("productFiltersToggle"));
    layout->addWidget(filtersToggle_, 0, Qt::AlignVCenter);
    return row;
}

QWidget *ProductListPanel::buildFilters()
{
    filters_ = new QWidget(this);
    filters_->setObjectName(QStringLiteral("productFilters"));
    // A flow layout wraps the filter controls onto more lines as the width shrinks, which changes
    // the strip's height for a given width.
    auto *flow = new FlowLayout(filters_, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);

    inactive_ = new CompactProductToggle(
        QStringLiteral("Inativos"), [this](bool value) { state_.setIncludeInactiveProducts(value); }, filters_);
    inactive_->setObjectName(QStringLiteral("productInactiveFilter"));
    inactive_->setFixedWidth(132);
    flow->addWidget(inactive_);
    doNotSend_ = new CompactProductToggle(
        QStringLiteral("Não enviar"), [this](bool value) { state_.setHideDoNotSendProducts(value); }, filters_);
    doNotSend_->setObjectName(QStringLiteral("productDoNotSendFilter"));
    doNotSend_->setFixedWidth(140);
    flow->addWidget(doNotSend_);

    lc224_ = new CompactProductDropdown(
        QStringLiteral("LC 224"), lc224Choices(), QStringLiteral("all"),
        [this](const QString &value) { state_.setLc224Filter(value); }, std::nullopt, filters_);
    lc224_->setObjectName(QStringLiteral("productLc224Filter"));
    lc224_->setMinimumFieldWidth(118);
    flow->addWidget(lc224_);
    taxChanged_ = new CompactProductDropdown(
        QStringLiteral("Alteração"), taxChangedChoices(), QStringLiteral("all"),
        [this](const QString &value) { state_.setTaxChangedFilter(value); }, QStringLiteral("Alteração fiscal"),
        filters_);
    taxChanged_->setObjectName(QStringLiteral("productTaxChangedFilter"));
    taxChanged_->setMinimumFieldWidth(154);
    flow->addWidget(taxChanged_);
    period_ = new CompactProductDropdown(
        QStringLiteral("Periodo"), periodChoices(), QStringLiteral("all"),
        [this](const QString &value) { state_.setActivityPeriodFilter(value); }, std::nullopt, filters_);
    period_->setObjectName(QStringLiteral("productPeriodFilter"));
    period_->setMinimumFieldWidth(150);
    flow->addWidget(period_);

    // All four mercadological dropdowns start with no selection and no options. The level name is
    // captured per dropdown so the state knows which level changed; their options arrive later
    // through `syncFilter`.
    const auto classification = [this, flow](const QString &label, const char *level, const char *name) {
        const QString levelName = QString::fromLatin1(level);
        auto *dropdown = new ProductFilterDropdown(
            label, std::nullopt, {},
            [this, levelName](const QString &value) { state_.setMercadologicalFilter(levelName, value); }, filters_);
        dropdown->setObjectName(QString::fromLatin1(name));
        flow->addWidget(dropdown);
        return dropdown;
    };
    group_ = classification(QStringLiteral("Grupo"), "group", "productGroupFilter");
    subgroup_ = classification(QStringLiteral("Subgrupo"), "subgroup", "productSubgroupFilter");
    department_ = classification(QStringLiteral("Departamento"), "department", "productDepartmentFilter");
    section_ = classification(QStringLiteral("Secao"), "section", "productSectionFilter");
    return filters_;
}

// Sums the height the panel needs at a width, with `tableFloor` standing in for the table area.
// Each visible row adds the layout spacing plus its height at the inner width. With width 1000 and
// margins 16/16/14/10, inner is 968 and the start is 24 + tableFloor. Hidden rows, such as
// collapsed filters, add nothing.
int ProductListPanel::neededHeight(int width, int tableFloor) const
{
    const QMargins margins = layout()->contentsMargins();
    // Kept at least 1 so an over-narrow width never asks a row for its height at zero or a
    // negative width.
    const int inner = std::max(1, width - margins.left() - margins.right());
    int height = margins.top() + margins.bottom() + tableFloor;
    for (const QWidget *row :
        { titleRow_, filters_, static_cast<QWidget *>(toolbar_), static_cast<QWidget *>(pagination_) }) {
        if (row->isHidden())
            continue;
        height +=
            layout()->spacing() + (row->hasHeightForWidth() ? row->heightForWidth(inner) : row->sizeHint().height());
    }
    return height;
}

ProductTableMode ProductListPanel::modeFor(const QSize &window, int areaWidth)
{
    // Any one threshold missed gives compact: a 1919-wide window is compact even with a large
    // area.
    return window.width() >= panelWideWindowWidth && window.height() >= panelWideWindowHeight
            && areaWidth >= panelWideAreaWidth
        ? ProductTableMode::wide
        : ProductTableMode::compact;
}

int ProductListPanel::tableWidthFor(ProductTableMode mode, int areaWidth)
{
    // The table is never narrower than the mode's minimum, and widens to the area beyond it:
    // compact in a 1600 area gives 1600, in a 1200 area 1500.
    return std::max(mode == ProductTableMode::wide ? panelWideTableWidth : panelCompactTableWidth, areaWidth);
}

QString ProductListPanel::subtitleFor(bool includeInactive, int tab)
{
    // Including inactive products takes precedence over the tab when choosing the subtitle.
    if (includeInactive)
        return QStringLiteral("Situacao atual de cada item, incluindo produtos inativos no Vireveve.");
    if (tab == ProductsViewState::tabApplicationIssues)
        return QStringLiteral(
            "Veja se a VarnoFiscal pediu complemento tributário ou se o retorno não foi aplicado no Vireveve.");
    return QStringLiteral("Situacao atual dos produtos ativos enviados para a VarnoFiscal.");
}

QString ProductListPanel::subtitle() const
{
    return subtitle_->text();
}

void ProductListPanel::sync()
{
    subtitle_->setText(subtitleFor(state_.includeInactiveProducts(), state_.tab()));
    const bool expanded = state_.filtersExpanded();
    filtersToggle_->setLabel(expanded ? QStringLiteral("Ocultar Filtros") : QStringLiteral("Mostrar Filtros"));
    filtersToggle_->setIcon(expanded ? QStringLiteral("outlined/unfold_less") : QStringLiteral("outlined/tune"));
    filters_->setVisible(expanded);

    const bool inactive = state_.includeInactiveProducts();
    inactive_->setValue(inactive,
        inactive ? QStringLiteral("Produtos inativos incluídos") : QStringLiteral("Produtos inativos ocultos"));
    const bool hide = state_.hideDoNotSendProducts();
    doNotSend_->setValue(
        hide, hide ? QStringLiteral("Produtos Não Enviar ocultos") : QStringLiteral("Produtos Não Enviar exibidos"));
    syncDropdown(lc224_, state_.lc224Filter());
    syncDropdown(taxChanged_, state_.taxChangedFilter());
    syncDropdown(period_, state_.activityPeriodFilter());
    const ProductFilterOptionsData &options = state_.filterOptions();
    syncFilter(group_, state_.groupId(), options.groups);
    syncFilter(subgroup_, state_.subgroupId(), options.subgroups);
    syncFilter(department_, state_.departmentId(), options.departments);
    syncFilter(section_, state_.sectionId(), options.sections);

    tabs_->sync(state_.summary(), state_.tab());
    // Only products active in the ERP count as selectable. `allSelected` starts true and drops on
    // the first active product missing from the selection. The bulk button gets false when nothing
    // is selectable, rather than an empty "all".
    bool hasSelectable = false;
    bool allSelected = true;
    for (const ProductIntegration &product : state_.products()) {
        if (!product.activeInVireveve)
            continue;
        hasSelectable = true;
        if (!state_.selection().contains(productBlockKey(product)))
            allSelected = false;
    }
    // The count is the size of the whole selection, which can include products from other pages.
    bulk_->sync(
        hasSelectable, hasSelectable && allSelected, state_.selection().size(), state_.consultingSelectedProducts());
    pagination_->sync(state_.page(), state_.pageCount(), state_.totalItems());
    syncTable();
}

void ProductListPanel::syncTable()
{
    // Mode and width come from the window's size and the area's current width, so a resize of
    // either re-enters here through the event filter.
    const bool empty = state_.products().isEmpty();
    empty_->setVisible(empty);
    empty_->sync(state_.totalItems());
    table_->setVisible(!empty);
    const QWidget *window = this->window();
    mode_ = modeFor(window ? window->size() : size(), area_->width());
    table_->setTable(mode_, tableWidthFor(mode_, area_->width()), state_.tab() == ProductsViewState::tabReview,
        state_.tab() == ProductsViewState::tabApplicationIssues, state_.products(), state_.selection(),
        state_.blockedKeys());
}

bool ProductListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The layout mode follows the table area's width and the window's size;
    // the window's size reaches the area through the panel's fixed height.
    if (watched == area_ && event->type() == QEvent::Resize)
        syncTable();
    // The event is only observed and never consumed, so the area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace varno
