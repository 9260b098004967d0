#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTableCells.h"

#include <QSize>
#include <QWidget>

#include <functional>

namespace varno {

class CompactProductDropdown;
class CompactProductToggle;
class EmptyProductsState;
class OButton;
class ProductBulkActions;
class ProductConditionTabs;
class ProductDataTable;
class ProductFilterDropdown;
class ProductListToolbar;
class ProductPagination;
class ProductSearchField;
class ProductsViewState;
class ThemedText;

// What the list hands to the screen's view rather than to its state.
struct ProductListActions {
    std::function<void(const ProductIntegration &)> showHistory;
    std::function<void()> openReview;
};

// The lower card of the products screen: the title with its subtitle and
// the filters' toggle, the nine filters (while shown), the toolbar with the
// tabs, the bulk actions and the search, the table (or the empty box) in
// all the height left, and the pagination. It draws the screen's state and
// calls the state's operations; it is built once, so the search field keeps
// its text and caret through every redraw.
class ProductListPanel final : public QWidget {
    Q_OBJECT
public:
    ProductListPanel(ProductsViewState &state, ProductListActions actions, QWidget *parent = nullptr);

    void sync();

    // Wide from a window of 1920 by 1080 with a table area of 1584 on.
    static ProductTableMode modeFor(const QSize &window, int areaWidth);
    // At least 1500 (compact) or 1800 (wide), the area's width when larger.
    static int tableWidthFor(ProductTableMode mode, int areaWidth);
    static QString subtitleFor(bool includeInactive, int tab);

    // The height at this width that shows every row of the filters, the
    // toolbar and the pagination whole, with the table area tableFloor high.
    int neededHeight(int width, int tableFloor) const;
    static constexpr int tableFloor = 160;

    ProductTableMode mode() const { return mode_; }
    QString subtitle() const;
    OButton *filtersToggle() const { return filtersToggle_; }
    QWidget *filtersRow() const { return filters_; }
    CompactProductToggle *inactiveToggle() const { return inactive_; }
    CompactProductToggle *doNotSendToggle() const { return doNotSend_; }
    CompactProductDropdown *lc224Filter() const { return lc224_; }
    CompactProductDropdown *taxChangedFilter() const { return taxChanged_; }
    CompactProductDropdown *periodFilter() const { return period_; }
    ProductFilterDropdown *groupFilter() const { return group_; }
    ProductFilterDropdown *subgroupFilter() const { return subgroup_; }
    ProductFilterDropdown *departmentFilter() const { return department_; }
    ProductFilterDropdown *sectionFilter() const { return section_; }
    ProductListToolbar *toolbar() const { return toolbar_; }
    ProductConditionTabs *tabs() const { return tabs_; }
    ProductBulkActions *bulkActions() const { return bulk_; }
    ProductSearchField *searchField() const { return search_; }
    ProductDataTable *table() const { return table_; }
    EmptyProductsState *emptyState() const { return empty_; }
    ProductPagination *pagination() const { return pagination_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitleRow();
    QWidget *buildFilters();
    void syncTable();

    ProductsViewState &state_;
    ProductListActions actions_;
    ProductTableMode mode_ = ProductTableMode::compact;
    QWidget *titleRow_ = nullptr;
    ThemedText *subtitle_ = nullptr;
    OButton *filtersToggle_ = nullptr;
    QWidget *filters_ = nullptr;
    CompactProductToggle *inactive_ = nullptr;
    CompactProductToggle *doNotSend_ = nullptr;
    CompactProductDropdown *lc224_ = nullptr;
    CompactProductDropdown *taxChanged_ = nullptr;
    CompactProductDropdown *period_ = nullptr;
    ProductFilterDropdown *group_ = nullptr;
    ProductFilterDropdown *subgroup_ = nullptr;
    ProductFilterDropdown *department_ = nullptr;
    ProductFilterDropdown *section_ = nullptr;
    ProductConditionTabs *tabs_ = nullptr;
    ProductBulkActions *bulk_ = nullptr;
    ProductSearchField *search_ = nullptr;
    ProductListToolbar *toolbar_ = nullptr;
    QWidget *area_ = nullptr;
    ProductDataTable *table_ = nullptr;
    EmptyProductsState *empty_ = nullptr;
    ProductPagination *pagination_ = nullptr;
};

} // namespace varno
