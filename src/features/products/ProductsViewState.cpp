/*
 * Holds and loads everything the product monitor shows, sending each of its requests under
 * /api/monitor/products to the local monitor service. Control setters change a filter, the tab or
 * the page, emit `changed`, then fire loads without awaiting them; each load numbers its request
 * so that only the newest reply of its kind updates the state. Every load holds a QPointer to
 * itself and checks it after each await, so a reply that arrives after destruction touches
 * nothing. The debounce timer turns search typing into one page load, and the live poll timer
 * drives pollLiveTaxProgress. Product history joins three parallel requests through
 * SettledResponse, so one failure cannot leave the others un-awaited.
 */
#include "features/products/ProductsViewState.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "helpers/Saturating.h"
#include "helpers/TextController.h"
#include "models/BranchLookups.h"

#include <QPointer>

#include <algorithm>

namespace varno {

using namespace std::chrono_literals;

namespace {

const QString productsPath = QStringLiteral("/api/monitor/products");
constexpr auto productsPageTimeout = 60s;
constexpr auto productsFiltersTimeout = 20s;
constexpr auto productsPreferencesTimeout = 10s;
constexpr auto productsDashboardTimeout = 60s;
constexpr auto productsHistoryTimeout = 20s;
constexpr int productHistoryAuditPageSize = 80;
// Quiet time after the last keystroke before a search reaches the backend.
constexpr auto productsSearchDebounce = 350ms;

// The value of every text filter and of branchId_ that means "no restriction"; pageQuery leaves
// such filters out of the request.
const QString allFilter = QStringLiteral("all");

QCoro::Task<HttpResponse> productsGet(
    QString path, QList<QPair<QString, QString>> query, std::chrono::milliseconds timeout)
{
    co_return co_await localMonitorHttp().get(apiUrl(path, query), timeout);
}

// Returns the value only when it matches one of the accepted spellings exactly, so an unknown
// filter never reaches the backend; for example "7d" against { "today", "7d", "30d", "90d" } comes
// back as "7d", while "365d" or "7D" become "all".
QString oneOf(const QString &value, std::initializer_list<const char *> accepted)
{
    for (const char *candidate : accepted)
        if (value == QLatin1String(candidate))
            return value;
    return allFilter;
}

// A request's reply or what it threw, so that requests sent together can all
// be awaited before any of their failures is acted on.
struct SettledResponse {
    std::optional<HttpResponse> response;
    std::exception_ptr error;

    // Rethrows the stored failure at the point of use; otherwise response is set, because
    // settledResponse fills exactly one of the two.
    const HttpResponse &take() const
    {
        if (error)
            std::rethrow_exception(error);
        return *response;
    }
};

QCoro::Task<SettledResponse> settledResponse(QCoro::Task<HttpResponse> request)
{
    SettledResponse settled;
    // Catches every exception type, time-outs included, so awaiting this task never throws.
    try {
        settled.response = co_await std::move(request);
    } catch (...) {
        settled.error = std::current_exception();
    }
    co_return settled;
}

} // namespace

ProductsViewState::ProductsViewState(
    QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData, QObject *parent)
    : QObject(parent)
    , branches_(std::move(branches))
    , onRefreshMonitorData_(std::move(onRefreshMonitorData))
    , searchController_(new TextController({}, this))
    , searchDebounce_(new ClockTimer(this))
    , livePollTimer_(new ClockTimer(this))
{
    // Single-shot, so restarting it on each keystroke delays the search load instead of queuing
    // one load per key.
    searchDebounce_->setSingleShot(true);
    // The debounced search always loads page 0, matching setSearchText's reset of pageIndex_.
    connect(searchDebounce_, &ClockTimer::timeout, this, [this] { (void)loadProductsPage(0); });
    // Only connected here; startLiveTaxProgressPolling, called from start(), is what sets the poll
    // running.
    connect(livePollTimer_, &ClockTimer::timeout, this, [this] { (void)pollLiveTaxProgress(); });
}

ProductsViewState::~ProductsViewState()
{
    // Stops both timers before the object goes away, so neither can start a load during
    // destruction.
    searchDebounce_->stop();
    livePollTimer_->stop();
}

// Each load runs until its first await and returns, so all four requests are in flight together
// and none waits on another.
void ProductsViewState::start()
{
    (void)loadProductPreferences();
    (void)loadProductFilters();
    (void)loadProductsPage(pageIndex_);
    (void)loadTaxDashboard(false);
    startLiveTaxProgressPolling();
}

void ProductsViewState::setBranches(QList<BranchConfig> branches)
{
    branches_ = std::move(branches);
    // A branch that left the list would keep filtering every request while
    // the company selector shows all companies.
    if (validBranchSelection(branches_, branchId_) != branchId_) {
        selectBranch(allFilter);
        return;
    }
    // The chosen branch survives, so the filters are unchanged and only a redraw is needed, with
    // no reload.
    Q_EMIT changed();
}

int ProductsViewState::pageCount() const
{
    // pagesFor is narrowed with saturation so a huge total cannot overflow int; for example 120
    // items in pages of 50 give 3.
    return saturatingNarrow<int>(pagesFor(totalItems_, pageSize));
}

int ProductsViewState::page() const
{
    // Clamps a stale or out-of-range index for the views; with pageIndex_ 5 and 3 pages this
    // returns 2.
    return qBound(0, pageIndex_, pageCount() - 1);
}

ProductTaxLiveProgress ProductsViewState::shownLiveProgress() const
{
    return branchId_ == allFilter ? liveProgress_ : ProductTaxLiveProgress {};
}

// ---- Control changes ----

void ProductsViewState::resetPageAndLoad()
{
    // Emitting before the load lets the views show page 0 at once; the load then emits again with
    // pageLoading_ set.
    pageIndex_ = 0;
    Q_EMIT changed();
    (void)loadProductsPage(0);
}

void ProductsViewState::scheduleSearch()
{
    // Restarting the running timer drops the pending shot: typing "abc" with short pauses sends
    // one request, 350 ms after the "c".
    searchDebounce_->start(productsSearchDebounce);
}

void ProductsViewState::setSearchText(const QString &text)
{
    searchText_ = text;
    // Keeps the search field in step when the text is set from code, as clearSearch and
    // showApplicationIssues do.
    searchController_->setText(text);
    pageIndex_ = 0;
    Q_EMIT changed();
    // The page index is reset at once, but the request waits for the debounce.
    scheduleSearch();
}

void ProductsViewState::clearSearch()
{
    searchController_->clear();
    setSearchText(QString());
}

void ProductsViewState::setIncludeInactiveProducts(bool include)
{
    // Unlike the other filters, this one keeps the selection; the next page reply drops the keys
    // that are not on the new page.
    includeInactiveProducts_ = include;
    tab_ = tabAll;
    resetPageAndLoad();
}

void ProductsViewState::setHideDoNotSendProducts(bool hide)
{
    hideDoNotSendProducts_ = hide;
    selection_.clear();
    pageIndex_ = 0;
    Q_EMIT changed();
    (void)loadTaxDashboard(false);
    (void)loadProductsPage(0);
}

void ProductsViewState::setLc224Filter(const QString &value)
{
    lc224Filter_ = oneOf(value, { "active", "inactive" });
    selection_.clear();
    resetPageAndLoad();
}

void ProductsViewState::setTaxChangedFilter(const QString &value)
{
    taxChangedFilter_ = oneOf(value, { "icms", "pis_cofins", "ibs_cbs" });
    selection_.clear();
    resetPageAndLoad();
}

void ProductsViewState::setActivityPeriodFilter(const QString &value)
{
    activityPeriodFilter_ = oneOf(value, { "today", "7d", "30d", "90d" });
    selection_.clear();
    resetPageAndLoad();
}

void ProductsViewState::toggleProductFilters()
{
    filtersExpanded_ = !filtersExpanded_;
    Q_EMIT changed();
}

void ProductsViewState::clearClassificationBelow(int level)
{
    // 0 group, 1 subgroup, 2 department, 3 section.
    if (level < 1)
        subgroupId_.reset();
    if (level < 2)
        departmentId_.reset();
    if (level < 3)
        sectionId_.reset();
}

void ProductsViewState::setMercadologicalFilter(const QString &level, const QString &id)
{
    // The id "all" clears the level; any other id sets it.
    const std::optional<QString> value = id == allFilter ? std::nullopt : std::optional<QString>(id);
    if (level == QLatin1String("group")) {
        groupId_ = value;
        // Setting a level clears every level below it, so a subgroup can never stay under a group
        // it does not belong to.
        clearClassificationBelow(0);
    } else if (level == QLatin1String("subgroup")) {
        subgroupId_ = value;
        clearClassificationBelow(1);
    } else if (level == QLatin1String("department")) {
        departmentId_ = value;
        clearClassificationBelow(2);
    } else if (level == QLatin1String("section")) {
        // Section is the lowest level, so nothing below it is cleared.
        sectionId_ = value;
    } else {
        // An unknown level changes nothing and sends no request.
        return;
    }
    pageIndex_ = 0;
    Q_EMIT changed();
    (void)loadProductFilters();
    (void)loadProductsPage(0);
}

void ProductsViewState::toggleProductSelection(const ProductIntegration &product, bool selected)
{
    // While a lookup of the selected products runs, the selection stays frozen, because that
    // lookup works on it.
    if (consultingSelected_)
        return;
    const QString key = productBlockKey(product);
    // A product without a block key cannot be selected, so the selection only ever holds non-empty
    // keys.
    if (key.isEmpty())
        return;
    if (selected)
        selection_.insert(key);
    else
        selection_.remove(key);
    Q_EMIT changed();
}

void ProductsViewState::selectAllVisibleProducts(bool selected)
{
    if (consultingSelected_)
        return;
    for (const ProductIntegration &product : std::as_const(products_)) {
        const QString key = productBlockKey(product);
        // Products whose activeInVireveve is false, or that have no key, are skipped both when
        // selecting and when deselecting.
        if (!product.activeInVireveve || key.isEmpty())
            continue;
        if (selected)
            selection_.insert(key);
        else
            selection_.remove(key);
    }
    Q_EMIT changed();
}

void ProductsViewState::selectTab(int tab)
{
    tab_ = tab;
    resetPageAndLoad();
}

void ProductsViewState::goToPage(int page)
{
    // Stored as given without clamping; page() clamps it for the views, and the reply's page
    // number replaces it.
    pageIndex_ = page;
    Q_EMIT changed();
    (void)loadProductsPage(page);
}

void ProductsViewState::selectBranch(const QString &id)
{
    branchId_ = id;
    // A branch change resets the tab and the whole classification, but not the search or the other
    // filters.
    tab_ = tabAll;
    pageIndex_ = 0;
    groupId_.reset();
    clearClassificationBelow(0);
    Q_EMIT changed();
    (void)loadProductFilters();
    (void)loadTaxDashboard(false);
    (void)loadProductsPage(0);
}

void ProductsViewState::showApplicationIssues()
{
    // Stops a pending search so it cannot fire a second page load after this one.
    searchDebounce_->stop();
    tab_ = tabApplicationIssues;
    pageIndex_ = 0;
    searchText_.clear();
    searchController_->clear();
    lc224Filter_ = allFilter;
    taxChangedFilter_ = allFilter;
    activityPeriodFilter_ = allFilter;
    hideDoNotSendProducts_ = false;
    selection_.clear();
    groupId_.reset();
    clearClassificationBelow(0);
    Q_EMIT changed();
    (void)loadProductsPage(0);
}

// ---- Loads ----

QList<QPair<QString, QString>> ProductsViewState::pageQuery(int page) const
{
    QList<QPair<QString, QString>> query;
    query.append({ QStringLiteral("page"), QString::number(page) });
    query.append({ QStringLiteral("pageSize"), QString::number(pageSize) });
    // Only the filters that restrict anything are sent. For example, branch "all", the review tab
    // and the search "  arroz " give page, pageSize, condition=needs_review and search=arroz.
    if (branchId_ != allFilter)
        query.append({ QStringLiteral("branchId"), branchId_ });
    if (groupId_)
        query.append({ QStringLiteral("groupId"), *groupId_ });
    if (subgroupId_)
        query.append({ QStringLiteral("subgroupId"), *subgroupId_ });
    if (departmentId_)
        query.append({ QStringLiteral("departmentId"), *departmentId_ });
    // tabAll sends no condition at all.
    if (tab_ == tabReview)
        query.append({ QStringLiteral("condition"), QStringLiteral("needs_review") });
    else if (tab_ == tabApplicationIssues)
        query.append({ QStringLiteral("condition"), QStringLiteral("application_issue") });
    const QString search = searchText_.trimmed();
    if (!search.isEmpty())
        query.append({ QStringLiteral("search"), search });
    if (includeInactiveProducts_)
        query.append({ QStringLiteral("includeInactive"), QStringLiteral("true") });
    if (hideDoNotSendProducts_)
        query.append({ QStringLiteral("hideDoNotSend"), QStringLiteral("true") });
    if (sectionId_)
        query.append({ QStringLiteral("sectionId"), *sectionId_ });
    if (lc224Filter_ != allFilter)
        query.append({ QStringLiteral("lc224"), lc224Filter_ });
    if (taxChangedFilter_ != allFilter)
        query.append({ QStringLiteral("taxChanged"), taxChangedFilter_ });
    if (activityPeriodFilter_ != allFilter)
        query.append({ QStringLiteral("activityPeriod"), activityPeriodFilter_ });
    return query;
}

QCoro::Task<ProductsViewState::PageLoadResult> ProductsViewState::loadProductsPage(std::optional<int> page)
{
    // Guards every access after an await, since the view may destroy the state while the request
    // is pending.
    QPointer<ProductsViewState> self(this);
    const int requested = page.value_or(pageIndex_);
    // Each load takes the next number; a reply whose number is no longer the newest is dropped.
    const quint64 request = ++pageRequest_;
    pageLoading_ = true;
    Q_EMIT changed();

    PageLoadResult result;
    try {
        const HttpResponse response = co_await productsGet(productsPath, pageQuery(requested), productsPageTimeout);
        // A superseded load returns without clearing pageLoading_, because the newer load still
        // owns the flag and clears it itself.
        if (!self || request != pageRequest_)
            co_return PageLoadResult {};
        std::optional<Json> body;
        if (response.isSuccess()) {
            // A list never shows more than the page it asked for: the rows
            // past it are not even built.
            body = response.json({ "products", pageSize });
            // A success whose body is not an object is treated like a failed status: outcome
            // silent.
            if (!body->is_object())
                body.reset();
        }
        if (!body) {
            result = { PageLoadOutcome::silent, OperationError(response.message()).text() };
        } else {
            ProductPageData data = ProductPageData::fromJson(*body);
            QSet<QString> pageKeys;
            for (const ProductIntegration &product : std::as_const(data.products))
                pageKeys.insert(productBlockKey(product));
            products_ = std::move(data.products);
            summary_ = std::move(data.summary);
            totalItems_ = data.totalItems;
            // The page index follows the backend's answer, not the request, and a negative value
            // becomes 0.
            pageIndex_ = std::max(0, saturatingNarrow<int>(data.page));
            // Drops every selected key not on the page just received, so the selection only ever
            // names rows that are visible.
            selection_.removeIf([&pageKeys](const QString &key) { return !pageKeys.contains(key); });
            result = { PageLoadOutcome::replaced, {} };
        }
    } catch (const TimeoutError &) {
        if (!self || request != pageRequest_)
            co_return PageLoadResult {};
        toast(MonitorToast::warning,
            QStringLiteral("A consulta de produtos demorou mais que o esperado. Tente atualizar novamente ou reduza "
                           "os filtros."));
        result = { PageLoadOutcome::reported, {} };
    } catch (...) {
        if (!self || request != pageRequest_)
            co_return PageLoadResult {};
        toast(MonitorToast::error,
            QStringLiteral("Nao foi possivel carregar os produtos monitorados: ")
                + failureText(std::current_exception()));
        result = { PageLoadOutcome::reported, {} };
    }
    pageLoading_ = false;
    Q_EMIT changed();
    co_return result;
}

QCoro::Task<> ProductsViewState::loadProductFilters()
{
    QPointer<ProductsViewState> self(this);
    // Only the branch narrows the filter options; a failed status, a non-object body or an
    // exception leaves the options already shown.
    const quint64 request = ++filtersRequest_;
    QList<QPair<QString, QString>> query;
    if (branchId_ != allFilter)
        query.append({ QStringLiteral("branchId"), branchId_ });
    try {
        const HttpResponse response =
            co_await productsGet(productsPath + QStringLiteral("/filters"), query, productsFiltersTimeout);
        if (!self || request != filtersRequest_ || !response.isSuccess())
            co_return;
        const Json body = response.json();
        if (!body.is_object())
            co_return;
        filterOptions_ = ProductFilterOptionsData::fromJson(body);
        Q_EMIT changed();
    } catch (...) {
        // The options already shown stay.
    }
}

QCoro::Task<> ProductsViewState::loadProductPreferences()
{
    QPointer<ProductsViewState> self(this);
    const quint64 request = ++preferencesRequest_;
    try {
        const HttpResponse response = co_await productsGet(productsPath + QStringLiteral("/preferences"),
            QList<QPair<QString, QString>>(), productsPreferencesTimeout);
        if (!self || request != preferencesRequest_ || !response.isSuccess())
            co_return;
        const Json body = response.json();
        if (!body.is_array())
            co_return;
        QSet<QString> blocked;
        for (const Json &entry : body) {
            // Only entries with doNotSend true become blocked keys; the whole set is replaced, so
            // a product that is no longer listed becomes unblocked.
            if (!entry.is_object() || !isTrue(entry, "doNotSend"))
                continue;
            const QString key = productBlockKeyFromParts(textOf(entry, "branchId"), textOf(entry, "productCode"));
            if (!key.isEmpty())
                blocked.insert(key);
        }
        blockedKeys_ = std::move(blocked);
        Q_EMIT changed();
    } catch (...) {
        // The block list already shown stays.
    }
}

QCoro::Task<> ProductsViewState::loadTaxDashboard(bool forceRefresh)
{
    QPointer<ProductsViewState> self(this);
    const quint64 request = ++dashboardRequest_;
    taxDashboardLoading_ = true;
    // The old message is cleared at once so the panel shows the loading state instead of a stale
    // error.
    taxDashboardMessage_.reset();
    Q_EMIT changed();

    QList<QPair<QString, QString>> query;
    query.append(
        { QStringLiteral("hideDoNotSend"), hideDoNotSendProducts_ ? QStringLiteral("true") : QStringLiteral("false") });
    if (forceRefresh)
        query.append({ QStringLiteral("refresh"), QStringLiteral("true") });
    if (branchId_ != allFilter)
        query.append({ QStringLiteral("branchId"), branchId_ });

    std::optional<ProductTaxDashboardData> dashboard;
    std::optional<QString> message;
    try {
        const HttpResponse response =
            co_await productsGet(productsPath + QStringLiteral("/tax-dashboard"), query, productsDashboardTimeout);
        if (!response.isSuccess()) {
            message = QStringLiteral("Os indicadores consolidados nao puderam ser carregados agora.");
        } else {
            const Json body = response.json();
            if (body.is_object())
                dashboard = ProductTaxDashboardData::fromJson(body);
            else
                message = QStringLiteral("A resposta dos indicadores consolidados esta invalida.");
        }
    } catch (const TimeoutError &) {
        message = QStringLiteral("Os indicadores demoraram mais que o esperado. Atualize para tentar novamente.");
    } catch (...) {
        message = QStringLiteral("Os indicadores consolidados estao indisponiveis no momento.");
    }
    // The message is decided before the staleness check, but a superseded or destroyed load
    // discards it and leaves the flag to the newer load.
    if (!self || request != dashboardRequest_)
        co_return;
    // On failure the dashboard is cleared and only the message remains, so an old dashboard is
    // never shown next to an error.
    taxDashboard_ = std::move(dashboard);
    taxDashboardMessage_ = std::move(message);
    taxDashboardLoading_ = false;
    Q_EMIT changed();
}

QCoro::Task<> ProductsViewState::reloadPageAndTaxDashboard()
{
    // Both tasks are started before either is awaited, so the page and dashboard requests run in
    // parallel.
    auto page = loadProductsPage();
    auto dashboard = loadTaxDashboard(true);
    co_await std::move(page);
    co_await std::move(dashboard);
}

QCoro::Task<> ProductsViewState::refreshData()
{
    QPointer<ProductsViewState> self(this);
    refreshing_ = true;
    Q_EMIT changed();

    // Held in this frame: the callback's own captures must outlive its task.
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    std::optional<QString> failure;
    try {
        if (refresh)
            co_await refresh();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // When the controller's refresh fails, none of the screen's own loads is sent.
    if (failure) {
        toast(MonitorToast::error, QStringLiteral("Nao foi possivel atualizar: ") + *failure);
    } else {
        // The loads run one after another, and each await is followed by a self check, because the
        // state may be destroyed while any of them is pending.
        co_await loadProductFilters();
        if (!self)
            co_return;
        co_await loadTaxDashboard(false);
        if (!self)
            co_return;
        const PageLoadResult page = co_await loadProductsPage(0);
        if (!self)
            co_return;
        co_await loadProductPreferences();
        if (!self)
            co_return;
        // The page load reports its own failures; one that ended without a
        // word must not be announced as a successful refresh.
        if (page.outcome == PageLoadOutcome::replaced)
            toast(MonitorToast::success, QStringLiteral("Dados atualizados."));
        else if (page.outcome == PageLoadOutcome::silent)
            toast(MonitorToast::error, QStringLiteral("Nao foi possivel atualizar: ") + page.failureText);
    }
    // Reached only while the state still exists; each early return above leaves the object
    // untouched.
    refreshing_ = false;
    Q_EMIT changed();
}

QCoro::Task<ProductHistoryData> ProductsViewState::loadProductHistory(ProductIntegration product)
{
    const QList<QPair<QString, QString>> productQuery = { { QStringLiteral("branchId"), product.branchId },
        { QStringLiteral("productCode"), product.productCode } };
    QList<QPair<QString, QString>> auditQuery = productQuery;
    auditQuery.append({ QStringLiteral("pageSize"), QString::number(productHistoryAuditPageSize) });
    // Only the audit log follows the screen's activity period; tax details and topics always cover
    // the whole product.
    if (activityPeriodFilter_ != allFilter)
        auditQuery.append({ QStringLiteral("activityPeriod"), activityPeriodFilter_ });

    auto auditRequest =
        settledResponse(productsGet(productsPath + QStringLiteral("/audit-logs"), auditQuery, productsHistoryTimeout));
    auto taxRequest = settledResponse(
        productsGet(productsPath + QStringLiteral("/tax-details"), productQuery, productsHistoryTimeout));
    auto topicsRequest = settledResponse(
        productsGet(productsPath + QStringLiteral("/return-topics"), productQuery, productsHistoryTimeout));
    // All three requests are already running, and each settled task only yields after its request
    // ends, so the order of the awaits does not matter.
    const SettledResponse audit = co_await std::move(auditRequest);
    const SettledResponse tax = co_await std::move(taxRequest);
    SettledResponse topics = co_await std::move(topicsRequest);
    // A failed topics request becomes a 503 reply, so it only marks its own section as unavailable
    // instead of failing the whole detail.
    if (topics.error) {
        HttpResponse unavailable;
        unavailable.statusCode = 503;
        topics = { unavailable, nullptr };
    }

    ProductHistoryData history;
    // A failure of the audit or tax request is rethrown here to the caller; a tax reply with a
    // failed status only leaves taxDetails empty.
    const HttpResponse &auditResponse = audit.take();
    const HttpResponse &taxResponse = tax.take();
    // A failed audit status throws, because the detail cannot be shown without its log.
    auditResponse.throwUnlessSuccess();
    // A backend that sends more than the page asked for shows only that page.
    history.auditLogs =
        readObjectList(auditResponse.json({ nullptr, productHistoryAuditPageSize }), AuditLogEntry::fromJson);

    if (taxResponse.isSuccess()) {
        const Json body = taxResponse.json();
        if (body.is_object())
            history.taxDetails = ProductTaxDetailsData::fromJson(body);
    }

    // Always set: the error case was replaced by the 503 reply above.
    const HttpResponse &topicsResponse = *topics.response;
    std::optional<Json> topicsBody;
    if (topicsResponse.isSuccess()) {
        try {
            topicsBody = topicsResponse.json();
        } catch (const FormatError &) {
        }
    }
    if (topicsBody && topicsBody->is_array()) {
        history.returnTopics = readObjectList(*topicsBody, ProductReturnTopic::fromJson, productReturnTopicLimit);
    } else {
        history.returnTopicsError = QStringLiteral(
            "Não foi possível carregar os retornos por assunto. Reabra o detalhe para tentar novamente.");
    }
    co_return history;
}

} // namespace varno
