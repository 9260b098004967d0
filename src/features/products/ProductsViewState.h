#pragma once

#include "features/MonitorScreens.h"
#include "features/products/ProductBlockConsent.h"
#include "features/products/ProductModels.h"
#include "features/products/ProductReports.h"
#include "features/products/ProductTaxModels.h"
#include "helpers/Json.h"
#include "models/BranchConfig.h"
#include "models/MonitorChanges.h"
#include "models/ProductFilterOptions.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace varno {
class ClockTimer;
}

namespace varno {

class TextController;

// The product monitor's own state: everything the screen loads, every
// filter, the selection, the block list, the live progress of the return
// check and the lookup of selected products. It is the only place where the
// screen's requests are sent; the views read it, call its operations and
// redraw on `changed` (emitted once per batch of changes). Toasts go out
// through `toastRequested` for the view to show.
//
// Every operation is safe to start and forget: the coroutines catch what
// they throw themselves (except the three the product detail awaits:
// loadProductHistory and consultProductNow throw, as their callers show the
// failure), and stop touching the state when it has been destroyed. Of two
// loads of the same kind, the newer one wins: a reply that comes after a
// newer request was sent is dropped, and a loading flag follows the newest
// load of its kind.
class ProductsViewState final : public QObject {
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    // Tabs of the product list.
    static constexpr int tabAll = 0;
    static constexpr int tabReview = 1;
    static constexpr int tabApplicationIssues = 2;

    // What ended a page load.
    enum class PageLoadOutcome {
        replaced, // the reply replaced the page shown
        silent, // status 400 or more, or a body that is not an object: nothing shown
        reported, // the load showed its own toast (time-out or other failure)
        superseded, // a newer page load was sent meanwhile; this reply was dropped
    };
    struct PageLoadResult {
        PageLoadOutcome outcome = PageLoadOutcome::superseded;
        // For a silent end: "Exception: " and the reply's body.
        QString failureText;
    };

    ProductsViewState(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData, QObject *parent = nullptr);
    ~ProductsViewState() override;
    ProductsViewState(const ProductsViewState &) = delete;
    ProductsViewState &operator=(const ProductsViewState &) = delete;

    // The first step: the block list, the filter options, the current page
    // and the tax dashboard (none awaited by the next), then the live poll.
    void start();

    // The controller's newer branch list. When the chosen branch is no longer
    // in it, the screen falls back to every branch as a choice of "all"
    // would.
    void setBranches(QList<BranchConfig> branches);
    const QList<BranchConfig> &branches() const { return branches_; }

    // ---- What the views draw ----
    int tab() const { return tab_; }
    // The page as stored, and clamped to 0 .. pageCount() - 1 for the views.
    int pageIndex() const { return pageIndex_; }
    int page() const;
    // 1 when there are no products, else the pages of 50 that hold them.
    int pageCount() const;
    TextController &searchController() const { return *searchController_; }
    const QString &searchText() const { return searchText_; }
    const QSet<QString> &blockedKeys() const { return blockedKeys_; }
    const QSet<QString> &selection() const { return selection_; }
    const QList<ProductIntegration> &products() const { return products_; }
    const ProductSummaryData &summary() const { return summary_; }
    qint64 totalItems() const { return totalItems_; }
    const std::optional<ProductTaxDashboardData> &taxDashboard() const { return taxDashboard_; }
    const std::optional<QString> &taxDashboardMessage() const { return taxDashboardMessage_; }
    bool taxDashboardLoading() const { return taxDashboardLoading_; }
    const ProductFilterOptionsData &filterOptions() const { return filterOptions_; }
    // A branch id or "all".
    const QString &branchId() const { return branchId_; }
    const std::optional<QString> &groupId() const { return groupId_; }
    const std::optional<QString> &subgroupId() const { return subgroupId_; }
    const std::optional<QString> &departmentId() const { return departmentId_; }
    const std::optional<QString> &sectionId() const { return sectionId_; }
    const QString &lc224Filter() const { return lc224Filter_; }
    const QString &taxChangedFilter() const { return taxChangedFilter_; }
    const QString &activityPeriodFilter() const { return activityPeriodFilter_; }
    bool includeInactiveProducts() const { return includeInactiveProducts_; }
    bool hideDoNotSendProducts() const { return hideDoNotSendProducts_; }
    bool filtersExpanded() const { return filtersExpanded_; }
    bool refreshing() const { return refreshing_; }
    bool pageLoading() const { return pageLoading_; }
    // A lookup of the selected products runs; the selection cannot change.
    bool consultingSelectedProducts() const { return consultingSelected_; }
    // The last progress document of the lookup, as received; it stays until
    // the next lookup starts.
    const std::optional<Json> &selectedLookupProgress() const { return selectedLookupProgress_; }
    bool lc224ReportRunning() const { return lc224ReportRunning_; }
    bool applicationIssuesReportRunning() const { return applicationIssuesReportRunning_; }
    // Products changed per topic by the running return check since the
    // screen first saw the run.
    const ProductTaxLiveProgress &liveProgress() const { return liveProgress_; }
    bool livePollInFlight() const { return livePollInFlight_; }
    // What the tax panel shows: the live progress while every branch is
    // chosen, the empty progress for a single branch.
    ProductTaxLiveProgress shownLiveProgress() const;

    // ---- Operations handed to the views ----
    void setSearchText(const QString &text);
    void clearSearch();
    void setIncludeInactiveProducts(bool include);
    void setHideDoNotSendProducts(bool hide);
    // "active" or "inactive"; anything else is "all".
    void setLc224Filter(const QString &value);
    // "icms", "pis_cofins" or "ibs_cbs"; anything else is "all".
    void setTaxChangedFilter(const QString &value);
    // "today", "7d", "30d" or "90d"; anything else is "all".
    void setActivityPeriodFilter(const QString &value);
    void toggleProductFilters();
    // level: "group", "subgroup", "department" or "section"; id "all" clears
    // it. The levels below the one set are cleared.
    void setMercadologicalFilter(const QString &level, const QString &id);
    void toggleProductSelection(const ProductIntegration &product, bool selected);
    // Adds or removes the keys of the page's products active in the ERP.
    void selectAllVisibleProducts(bool selected);
    void selectTab(int tab);
    void goToPage(int page);
    // A branch id or "all".
    void selectBranch(const QString &id);
    // The application-issues shortcut: tab 2 with every filter but the branch
    // and the inactive switch cleared.
    void showApplicationIssues();

    // The header's "Atualizar": the controller's refresh, then filter
    // options, dashboard, page 0 and block list, each awaited. Never throws.
    QCoro::Task<> refreshData();

    // ---- Loads (none throws) ----
    // The given page, or the current page index without one.
    QCoro::Task<PageLoadResult> loadProductsPage(std::optional<int> page = std::nullopt);
    QCoro::Task<> loadProductFilters();
    QCoro::Task<> loadProductPreferences();
    QCoro::Task<> loadTaxDashboard(bool forceRefresh = false);
    // The current page and the dashboard with a forced refresh, together;
    // after a consultation.
    QCoro::Task<> reloadPageAndTaxDashboard();

    // ---- For the product detail (they throw; the caller shows it) ----
    // Audit log, ERP tax rules and the service's return topics of one product.
    QCoro::Task<ProductHistoryData> loadProductHistory(ProductIntegration product);
    // Asks the service about one product now; the reply object as received.
    // Throws StateError with the Portuguese message, TimeoutError after
    // 200 s, or FormatError for a body that is not JSON.
    QCoro::Task<Json> consultProductNow(ProductIntegration product);

    // ---- Consultations ----
    // Starts the lookup of the page's selected products and follows it every
    // 2 s until it ends, then reloads page and dashboard. Never throws.
    QCoro::Task<> consultSelectedProducts();
    // One poll of the return check's activity document; silent on failure.
    QCoro::Task<> pollLiveTaxProgress();

    // ---- Blocking, each change signed ----
    // What opens the consent dialog; without one no consent is ever given.
    void setConsentAsker(ProductBlockConsentAsker asker) { consentAsker_ = std::move(asker); }
    // Loads the statement to accept and asks for a signature over the
    // products; nothing when the statement cannot be loaded or is
    // incomplete (each with its toast), when the operator cancels, or when
    // the screen is gone.
    QCoro::Task<std::optional<ProductBlockConsent>> requestProductBlockConsent(
        QList<ProductIntegration> products, bool block);
    // Marks the product at once, then saves the change; a refused or failed
    // save puts the product back as it was and, with showError, says so in
    // a toast. True when the backend took the change.
    QCoro::Task<bool> saveProductBlocked(
        ProductIntegration product, bool block, ProductBlockConsent consent, bool showError = true);
    // The block control of one row: one consent, one change.
    QCoro::Task<> setProductBlocked(ProductIntegration product, bool block);
    // The bulk buttons: the page's selected products whose state differs,
    // under one consent, saved one after another; a toast sums it up.
    // Nothing while a lookup of the selected products runs.
    QCoro::Task<> setSelectedProductsBlocked(bool block);

    // ---- Reports, each saved to a folder the operator picks ----
    // What opens the format dialogs; without one every report ends there.
    void setReportFormatAsker(ProductReportFormatAsker asker) { reportFormatAsker_ = std::move(asker); }
    // The window the report dialogs belong to (the active one when unset).
    void setDialogParent(QWidget *parent) { dialogParent_ = parent; }
    // The period, the format and the folder, then the file from the backend
    // written there under its fixed name; each outcome in a toast. Nothing
    // while it runs. Never throws.
    QCoro::Task<> generateLc224Report();
    // The format and the folder, then the file for the chosen branch (every
    // branch under "all"); nothing while it runs or when the summary counts
    // no application issue. Never throws.
    QCoro::Task<> generateApplicationIssuesReport();

Q_SIGNALS:
    void changed();
    void toastRequested(varno::MonitorToast kind, const QString &message);

private:
    void startLiveTaxProgressPolling();
    void resetPageAndLoad();
    void scheduleSearch();
    void clearClassificationBelow(int level);
    QList<QPair<QString, QString>> pageQuery(int page) const;
    void toast(MonitorToast kind, const QString &message) { Q_EMIT toastRequested(kind, message); }
    QCoro::Task<std::optional<QString>> askReportFormat(ProductReportFormatRequest request);

    QList<BranchConfig> branches_;
    RefreshMonitorData onRefreshMonitorData_;
    ProductBlockConsentAsker consentAsker_;
    ProductReportFormatAsker reportFormatAsker_;
    QPointer<QWidget> dialogParent_;

    int tab_ = tabAll;
    int pageIndex_ = 0;
    TextController *searchController_;
    QSet<QString> blockedKeys_;
    QSet<QString> selection_;
    QList<ProductIntegration> products_;
    ProductSummaryData summary_;
    std::optional<ProductTaxDashboardData> taxDashboard_;
    std::optional<QString> taxDashboardMessage_;
    ProductFilterOptionsData filterOptions_;
    qint64 totalItems_ = 0;
    ClockTimer *searchDebounce_;
    QString searchText_;
    QString branchId_ = QStringLiteral("all");
    std::optional<QString> groupId_;
    std::optional<QString> subgroupId_;
    std::optional<QString> departmentId_;
    std::optional<QString> sectionId_;
    QString lc224Filter_ = QStringLiteral("all");
    QString taxChangedFilter_ = QStringLiteral("all");
    QString activityPeriodFilter_ = QStringLiteral("all");
    bool includeInactiveProducts_ = false;
    bool hideDoNotSendProducts_ = false;
    bool filtersExpanded_ = false;
    bool refreshing_ = false;
    bool pageLoading_ = false;
    bool consultingSelected_ = false;
    std::optional<Json> selectedLookupProgress_;
    bool taxDashboardLoading_ = false;
    bool lc224ReportRunning_ = false;
    bool applicationIssuesReportRunning_ = false;

    ClockTimer *livePollTimer_;
    bool livePollInFlight_ = false;
    ProductTaxLiveProgress liveProgress_;
    std::optional<QMap<QString, qint64>> liveBaseline_;
    std::optional<QString> liveBaselineStart_;

    // Sequence numbers of the newest request of each kind.
    quint64 pageRequest_ = 0;
    quint64 filtersRequest_ = 0;
    quint64 preferencesRequest_ = 0;
    quint64 dashboardRequest_ = 0;
};

} // namespace varno
