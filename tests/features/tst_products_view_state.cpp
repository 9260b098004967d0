/*
 * Checks ProductsViewState against a fake HTTP backend. Each test builds a started state, rewires
 * backend routes to return fixtures, bad bodies, error statuses, dropped connections, delays or
 * held replies, then drives the state's controls. It checks both what the state exposes and the
 * exact query strings it sent. The backend fixture is started once per run and reset before every
 * test function and data row, where serveDefaults gives each endpoint a fixture reply, so a test
 * only overrides the routes it studies. Tests that depend on debounce or timeouts switch Clock to
 * manual time and advance it explicitly.
 */
#include "features/products/ProductsViewState.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/TextController.h"
#include "support/BackendFixture.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// Request paths shared by route registration and by the request filters, so a route and the
// assertions on its requests always name the same endpoint.
const QString pagePath = QStringLiteral("/api/monitor/products");
const QString filtersPath = QStringLiteral("/api/monitor/products/filters");
const QString preferencesPath = QStringLiteral("/api/monitor/products/preferences");
const QString dashboardPath = QStringLiteral("/api/monitor/products/tax-dashboard");
// The live-activity endpoint; the default route answers that nothing is busy, and refreshDecision
// leaves its requests out because polling may interleave with other loads.
const QString activityPath = QStringLiteral("/api/monitor/activity/varnofiscal-returns");
const QString auditPath = QStringLiteral("/api/monitor/products/audit-logs");
const QString taxDetailsPath = QStringLiteral("/api/monitor/products/tax-details");
const QString topicsPath = QStringLiteral("/api/monitor/products/return-topics");

// Builds a branch whose display name is "Filial " plus the id, e.g. branch("2") gives id "2" and
// name "Filial 2".
BranchConfig branch(const QString &id)
{
    BranchConfig value;
    value.id = id;
    value.name = QStringLiteral("Filial ") + id;
    return value;
}

// Default branch list with ids "1" and "2"; branchThatLeftTheListFallsBackToAll later replaces it
// with lists that add "3" or drop "2".
QList<BranchConfig> twoBranches()
{
    return { branch(QStringLiteral("1")), branch(QStringLiteral("2")) };
}

// The query of a request exactly as it travelled.
QString rawQuery(const RecordedRequest &request)
{
    // Takes everything after the first '?' of the raw target without decoding, so percent-encoding
    // is compared exactly as sent: "/p?a=%2B" gives "a=%2B", and a target with no '?' gives an
    // empty QString, which is what requests without parameters are compared to.
    const qsizetype mark = request.target.indexOf('?');
    return mark < 0 ? QString() : QString::fromLatin1(request.target.mid(mark + 1));
}

// Records every toastRequested emission in order as (kind, message); the lambda captures this, so
// the Toasts object must stay alive while the state can still emit.
struct Toasts {
    std::vector<std::pair<MonitorToast, QString>> shown;
    void watch(ProductsViewState &state)
    {
        QObject::connect(&state, &ProductsViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message) { shown.emplace_back(kind, message); });
    }
};

// One product of a page reply.
Json productJson(const QString &branchId, const QString &code, bool active = true)
{
    // Minimal product entry keyed by branch and code; passing active as false makes an inactive
    // product, which select-all is expected to skip.
    Json product = Json::object();
    product["branchId"] = jsonString(branchId);
    product["code"] = jsonString(code);
    product["activeInVireveve"] = active;
    return product;
}

// Page reply whose summary total and totalItems are both totalItems, e.g. pageJson(empty, 1, 51)
// claims page 1 of 51 items with no rows.
Json pageJson(const Json &products, qint64 page, qint64 totalItems)
{
    Json reply = Json::object();
    reply["products"] = products;
    reply["summary"] = Json { { "total", totalItems } };
    reply["page"] = page;
    reply["totalItems"] = totalItems;
    return reply;
}
} // namespace

// Each private slot is one test function; QtTest runs init before each one and before each row of
// a data-driven test.
class ProductsViewStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Reference into fixture_; it is valid only because fixture_ is declared first and so
    // constructed before this member is bound.
    FakeBackend &backend_ = fixture_.backend;

    // Routes are cleared first so overrides from an earlier test cannot leak into the next; every
    // endpoint the state loads at start gets a fixture or JSON reply.
    void serveDefaults()
    {
        backend_.clearRoutes();
        backend_.on("GET", pagePath, FakeReply::fixture("products/page.json"));
        backend_.on("GET", filtersPath, FakeReply::fixture("products/filters.json"));
        backend_.on("GET", preferencesPath, FakeReply::fixture("products/preferences.json"));
        backend_.on("GET", dashboardPath, FakeReply::fixture("products/tax-dashboard.json"));
        backend_.on("GET", activityPath, FakeReply::json(Json { { "isBusy", false } }));
    }

    // A started state whose four first loads have all been answered.
    std::unique_ptr<ProductsViewState> startedState(
        QList<BranchConfig> branches = twoBranches(), RefreshMonitorData refresh = {})
    {
        // Branches and the refresh callback are moved into the state, so the defaults are built
        // fresh for each call.
        auto state = std::make_unique<ProductsViewState>(std::move(branches), std::move(refresh));
        state->start();
        // Waits until the page and dashboard loads have finished before clearing requests, so
        // later assertions see only requests the test itself triggers.
        settle(*state);
        backend_.clearRequests();
        return state;
    }

    // QTRY_VERIFY spins the event loop until both loading flags drop or the default timeout fails
    // the test; the backend must then also report itself settled.
    void settle(const ProductsViewState &state)
    {
        QTRY_VERIFY(!state.pageLoading() && !state.taxDashboardLoading());
        QVERIFY(backend_.settle());
    }

    // Page requests in arrival order; tests read back() for the latest query and front() for the
    // first.
    std::vector<RecordedRequest> pageRequests() const { return backend_.requestsTo(pagePath); }

private slots:
    // Started once for the whole run; reset in init gives each test a clean backend.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        // Reset happens before the routes are rebuilt, so serveDefaults works on an empty backend.
        QVERIFY(fixture_.reset());
        serveDefaults();
    }

    // Constructing the state must send nothing; start triggers the first loads and sets both
    // loading flags before any reply arrives.
    void startLoadsBlockListFiltersPageAndDashboard()
    {
        ProductsViewState state(twoBranches(), {});
        QVERIFY(backend_.requests().empty());
        state.start();
        QVERIFY(state.pageLoading());
        QVERIFY(state.taxDashboardLoading());
        settle(state);

        // The first page load asks page 0 with 50 rows, filters and preferences go without
        // parameters, the dashboard carries hideDoNotSend=false, and activity is polled once.
        QCOMPARE(rawQuery(pageRequests().at(0)), QStringLiteral("page=0&pageSize=50"));
        QCOMPARE(rawQuery(backend_.requestsTo(filtersPath).at(0)), QString());
        QCOMPARE(rawQuery(backend_.requestsTo(preferencesPath).at(0)), QString());
        QCOMPARE(rawQuery(backend_.requestsTo(dashboardPath).at(0)), QStringLiteral("hideDoNotSend=false"));
        QCOMPARE(backend_.countOf("GET", activityPath), 1);

        // Counts come from the fixture files: three products, one needing review, two filter
        // groups.
        QCOMPARE(state.products().size(), 3);
        QCOMPARE(state.summary().needsReview, 1);
        QCOMPARE(state.totalItems(), 3);
        QCOMPARE(state.filterOptions().groups.size(), 2);
        QVERIFY(state.taxDashboard().has_value());
        QVERIFY(!state.taxDashboardMessage().has_value());
        // Only the entry whose doNotSend is the JSON true and that names both
        // parts is blocked.
        QCOMPARE(state.blockedKeys(), QSet<QString>({ QStringLiteral("1|A1") }));
    }

    // The sandbox folder serves full replies; 120 items at 50 per page give ceil(120/50) = 3
    // pages.
    void sandboxRepliesFillTheScreen()
    {
        backend_.clearRoutes();
        backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
        auto state = startedState();
        QCOMPARE(state->products().size(), 50);
        // A page of 50 is applied in one batch: one change as the load
        // starts, one as its reply replaces the page.
        QSignalSpy changes(state.get(), &ProductsViewState::changed);
        // Reloading page 0 must emit changed exactly twice, proving the 50 rows are applied as one
        // batch rather than row by row.
        awaitTask(state->loadProductsPage());
        QCOMPARE(changes.size(), 2);
        QCOMPARE(state->totalItems(), 120);
        QCOMPARE(state->pageCount(), 3);
        QVERIFY(state->summary().conformance.has_value());
        QCOMPARE(state->blockedKeys().size(), 2);
        QCOMPARE(state->filterOptions().sections.size(), 3);
        QCOMPARE(state->taxDashboard()->topics.size(), 5);
        QSet<QString> branches;
        for (const ProductIntegration &product : state->products())
            branches.insert(product.branchId);
        QCOMPARE(branches.size(), 3);

        // Page 2 is the last one and holds 120 - 2 * 50 = 20 products.
        state->goToPage(2);
        settle(*state);
        QCOMPARE(state->pageIndex(), 2);
        QCOMPARE(state->products().size(), 20);
        // The application-issues tab must yield a non-empty page in which every product has an
        // application issue.
        state->selectTab(ProductsViewState::tabApplicationIssues);
        settle(*state);
        QVERIFY(!state->products().isEmpty());
        for (const ProductIntegration &product : state->products())
            QVERIFY(product.hasApplicationIssue);
    }

    // Each row gives a ';'-separated list of name:value steps, the expected page query, and the
    // filters and dashboard queries, where "-" means that request must not be sent and "" means it
    // is sent with no parameters.
    void controlChangesSendTheirQueries_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("pageQuery");
        QTest::addColumn<QString>("filtersQuery"); // "-": no filters request
        QTest::addColumn<QString>("dashboardQuery"); // "-": no dashboard request
        const QString none = QStringLiteral("-");
        QTest::newRow("branch") << "branch:1"
                                << "page=0&pageSize=50&branchId=1"
                                << "branchId=1"
                                << "hideDoNotSend=false&branchId=1";
        // Going back to the "all" branch drops branchId from every query and reloads filters with
        // no parameters.
        QTest::newRow("branch back to all") << "branch:1;branch:all"
                                            << "page=0&pageSize=50"
                                            << ""
                                            << "hideDoNotSend=false";
        // Setting the group after its lower levels clears subgroup, department and section, and
        // none of these changes reloads the dashboard.
        QTest::newRow("group clears lower levels") << "subgroup:s1;department:d1;section:x1;group:g1"
                                                   << "page=0&pageSize=50&groupId=g1"
                                                   << "" << none;
        QTest::newRow("section keeps group") << "group:g1;section:x1"
                                             << "page=0&pageSize=50&groupId=g1&sectionId=x1"
                                             << "" << none;
        QTest::newRow("group all clears it") << "group:g1;group:all"
                                             << "page=0&pageSize=50"
                                             << "" << none;
        QTest::newRow("review tab") << "tab:1"
                                    << "page=0&pageSize=50&condition=needs_review" << none << none;
        QTest::newRow("issues tab") << "tab:2"
                                    << "page=0&pageSize=50&condition=application_issue" << none << none;
        QTest::newRow("all tab") << "tab:2;tab:0"
                                 << "page=0&pageSize=50" << none << none;
        // The search text is trimmed and its reserved characters are percent-encoded: "  a+b&c=d
        // " becomes a%2Bb%26c%3Dd.
        QTest::newRow("search trimmed and encoded") << "search:  a+b&c=d  "
                                                    << "page=0&pageSize=50&search=a%2Bb%26c%3Dd" << none << none;
        QTest::newRow("blank search") << "search:   "
                                      << "page=0&pageSize=50" << none << none;
        // Turning on inactive products after choosing the review tab resets the tab to all, so no
        // condition is sent.
        QTest::newRow("inactive back to tab 0") << "tab:1;inactive"
                                                << "page=0&pageSize=50&includeInactive=true" << none << none;
        QTest::newRow("hide not to send") << "hide"
                                          << "page=0&pageSize=50&hideDoNotSend=true" << none << "hideDoNotSend=true";
        // Values the state does not recognise for lc224, tax change and period count as "all" and
        // add no parameter.
        QTest::newRow("unknown filter values are all") << "lc224:x;tax:cest;period:1d"
                                                       << "page=0&pageSize=50" << none << none;
        QTest::newRow("page") << "page:3"
                              << "page=3&pageSize=50" << none << none;
        // Parameters always come out in one fixed order, whatever order the steps ran in:
        // branchId, groupId, subgroupId, departmentId, condition, search, includeInactive,
        // hideDoNotSend, sectionId, lc224, taxChanged, activityPeriod. The tab step comes after
        // inactive here, so condition survives.
        QTest::newRow("every filter in order")
            << "branch:1;group:g;subgroup:s;department:d;inactive;tab:1;search:x;hide;section:z;lc224:inactive;"
               "tax:ibs_cbs;period:30d"
            << "page=0&pageSize=50&branchId=1&groupId=g&subgroupId=s&departmentId=d&condition=needs_review&search=x&"
               "includeInactive=true&hideDoNotSend=true&sectionId=z&lc224=inactive&taxChanged=ibs_cbs&"
               "activityPeriod=30d"
            << "branchId=1"
            << "hideDoNotSend=true&branchId=1";
    }
    // Runs the steps of one row, waits for any debounced search, then compares the last page,
    // filters and dashboard requests with the row.
    void controlChangesSendTheirQueries()
    {
        QFETCH(QString, steps);
        QFETCH(QString, pageQuery);
        QFETCH(QString, filtersQuery);
        QFETCH(QString, dashboardQuery);
        auto state = startedState();
        // Manual time keeps the search pause from firing on its own; only Clock::advance moves it.
        Clock::useManualTime();
        for (const QString &step : steps.split(QLatin1Char(';'))) {
            // section(':', 1) keeps everything after the first colon, so a value may itself
            // contain ':'; steps without a colon, such as "inactive", get an empty value.
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            const QString value = step.section(QLatin1Char(':'), 1);
            if (name == QLatin1String("branch"))
                state->selectBranch(value);
            else if (name == QLatin1String("group") || name == QLatin1String("subgroup")
                || name == QLatin1String("department") || name == QLatin1String("section"))
                state->setMercadologicalFilter(name, value);
            else if (name == QLatin1String("tab"))
                state->selectTab(value.toInt());
            else if (name == QLatin1String("search"))
                state->setSearchText(value);
            else if (name == QLatin1String("inactive"))
                state->setIncludeInactiveProducts(true);
            else if (name == QLatin1String("hide"))
                state->setHideDoNotSendProducts(true);
            else if (name == QLatin1String("lc224"))
                state->setLc224Filter(value);
            else if (name == QLatin1String("tax"))
                state->setTaxChangedFilter(value);
            else if (name == QLatin1String("period"))
                state->setActivityPeriodFilter(value);
            else if (name == QLatin1String("page"))
                state->goToPage(value.toInt());
        }
        // Only rows with a search wait out the 350 ms pause; other controls send at once, and
        // settle below waits for their replies.
        if (steps.contains(QLatin1String("search:"))) {
            Clock::advance(350ms); // the search's pause
            QTRY_VERIFY_WITH_TIMEOUT(!pageRequests().empty() && rawQuery(pageRequests().back()) == pageQuery, 30000);
        }
        settle(*state);
        QVERIFY(!pageRequests().empty());
        // back() is used because earlier steps in the row may each have sent their own page
        // request.
        QCOMPARE(rawQuery(pageRequests().back()), pageQuery);
        const auto filters = backend_.requestsTo(filtersPath);
        // Filters are reloaded only by branch changes in these rows, so most rows expect no
        // filters request at all.
        if (filtersQuery == QLatin1String("-"))
            QVERIFY(filters.empty());
        else
            QCOMPARE(rawQuery(filters.back()), filtersQuery);
        const auto dashboards = backend_.requestsTo(dashboardPath);
        if (dashboardQuery == QLatin1String("-"))
            QVERIFY(dashboards.empty());
        else
            QCOMPARE(rawQuery(dashboards.back()), dashboardQuery);
    }

    // Five keys typed 100 ms apart must produce one request, carrying the final text, 350 ms after
    // the last key.
    void typingBurstSendsOneRequestAfterTheLastKey()
    {
        auto state = startedState();
        Clock::useManualTime();
        qint64 lastKeyAt = 0;
        qint64 sentAfter = -1;
        // Stores how long after the last key the first page request arrived; later page requests
        // are ignored.
        connect(&backend_, &FakeBackend::requestReceived, state.get(), [&](const QString &path) {
            if (path == pagePath && sentAfter < 0)
                sentAfter = Clock::steadyMs() - lastKeyAt;
        });
        // Each key restarts the pause, since 100 ms between keys is shorter than 350 ms.
        for (const char *text : { "7", "78", "789", "7891", "78910" }) {
            state->setSearchText(QString::fromLatin1(text));
            Clock::advance(100ms);
        }
        // The loop advanced 100 ms after the last key, so that key happened 100 ms before now.
        lastKeyAt = Clock::steadyMs() - 100;
        QCOMPARE(state->pageIndex(), 0);
        // 100 + 249 = 349 ms since the last key: still inside the pause, so nothing may be sent;
        // the next 1 ms reaches 350.
        Clock::advance(249ms);
        QVERIFY(backend_.settle());
        QVERIFY(pageRequests().empty());
        Clock::advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(pageRequests().size(), size_t(1), 30000);
        // Allows some slack below 350 for timer rounding while still proving the request waited
        // for the pause.
        QVERIFY2(sentAfter >= 340, qPrintable(QString::number(sentAfter)));
        settle(*state);
        QCOMPARE(pageRequests().size(), size_t(1));
        // Only the last text is sent, and the search field still shows it.
        QCOMPARE(pageRequests().front().queryValue(QStringLiteral("search")), QStringLiteral("78910"));
        QCOMPARE(state->searchController().text(), QStringLiteral("78910"));
    }

    // Pages are max(1, ceil(totalItems / 50)), e.g. 0 gives 1, 51 gives 2 and 101 gives 3.
    // pageIndex keeps the page the reply named, while page() is clamped to the last one: page 5 of
    // 100 items shows page 1.
    void pageCountAndClamp_data()
    {
        QTest::addColumn<int>("totalItems");
        QTest::addColumn<int>("replyPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("shownPage");
        QTest::newRow("none") << 0 << 0 << 1 << 0;
        QTest::newRow("46") << 46 << 0 << 1 << 0;
        QTest::newRow("50") << 50 << 0 << 1 << 0;
        QTest::newRow("51") << 51 << 1 << 2 << 1;
        QTest::newRow("100") << 100 << 1 << 2 << 1;
        QTest::newRow("101") << 101 << 2 << 3 << 2;
        QTest::newRow("page beyond the last") << 100 << 5 << 2 << 1;
    }
    void pageCountAndClamp()
    {
        QFETCH(int, totalItems);
        QFETCH(int, replyPage);
        QFETCH(int, pages);
        QFETCH(int, shownPage);
        // The page route answers with no rows, so only the paging numbers vary between rows.
        backend_.on("GET", pagePath, FakeReply::json(pageJson(Json::array(), replyPage, totalItems)));
        auto state = startedState();
        QCOMPARE(state->pageCount(), pages);
        QCOMPARE(state->pageIndex(), replyPage);
        QCOMPARE(state->page(), shownPage);
    }

    // The server answers with min(asked, 2), so asking page 3 returns page 2; the state must adopt
    // the page the server reports and prune the selection to it.
    void serverPageWinsAndSelectionIsPruned()
    {
        backend_.on("GET", pagePath, [](const RecordedRequest &request) {
            const int asked = request.queryValue(QStringLiteral("page")).toInt();
            Json products = Json::array();
            // The server never goes past page 2.
            const int page = qMin(asked, 2);
            products.push_back(productJson(QStringLiteral("1"), QStringLiteral("P") + QString::number(page)));
            // The inactive product's code carries the page number, so its key differs per page.
            products.push_back(productJson(QStringLiteral("1"), QStringLiteral("I") + QString::number(page), false));
            products.push_back(productJson(QStringLiteral("2"), QStringLiteral("Q")));
            return FakeReply::json(pageJson(products, page, 150));
        });
        auto state = startedState();
        // Select-all on page 0 picks only active rows, keyed as "branchId|code".
        state->selectAllVisibleProducts(true);
        // The inactive product is left out.
        QCOMPARE(state->selection(), QSet<QString>({ QStringLiteral("1|P0"), QStringLiteral("2|Q") }));

        // pageIndex moves to the asked page at once, before the reply, and then follows the page
        // the server reports.
        state->goToPage(3);
        QCOMPARE(state->pageIndex(), 3);
        settle(*state);
        QCOMPARE(pageRequests().back().queryValue(QStringLiteral("page")), QStringLiteral("3"));
        QCOMPARE(state->pageIndex(), 2);
        // The product that is on the new page stays selected.
        QCOMPARE(state->selection(), QSet<QString>({ QStringLiteral("2|Q") }));
        state->selectAllVisibleProducts(false);
        QVERIFY(state->selection().isEmpty());
        // Index 1 is the inactive I2; toggling it selects it even though select-all skips inactive
        // rows.
        state->toggleProductSelection(state->products().at(1), true);
        QCOMPARE(state->selection(), QSet<QString>({ QStringLiteral("1|I2") }));
        state->toggleProductSelection(state->products().at(1), false);
        QVERIFY(state->selection().isEmpty());
    }

    // lc224, tax change, period and hide-not-to-send clear the selection as soon as they change;
    // tab and group changes leave it for the next page reply to prune.
    void selectionClearedByTheFiltersThatSayIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("lc224") << "lc224" << true;
        QTest::newRow("tax change") << "tax" << true;
        QTest::newRow("period") << "period" << true;
        QTest::newRow("hide not to send") << "hide" << true;
        QTest::newRow("tab only prunes") << "tab" << false;
        QTest::newRow("group only prunes") << "group" << false;
    }
    void selectionClearedByTheFiltersThatSayIt()
    {
        QFETCH(QString, change);
        QFETCH(bool, cleared);
        // The page comes back slowly, so the selection is looked at before
        // the page load prunes it.
        backend_.on("GET", pagePath, FakeReply::fixture("products/page.json"));
        auto state = startedState();
        state->selectAllVisibleProducts(true);
        QCOMPARE(state->selection().size(), 2);
        // The 300 ms delay lets the assertions below run while the reload is still pending.
        backend_.on("GET", pagePath, FakeReply::fixture("products/page.json").delayed(300));
        if (change == QLatin1String("lc224"))
            state->setLc224Filter(QStringLiteral("active"));
        else if (change == QLatin1String("tax"))
            state->setTaxChangedFilter(QStringLiteral("icms"));
        else if (change == QLatin1String("period"))
            state->setActivityPeriodFilter(QStringLiteral("today"));
        else if (change == QLatin1String("hide"))
            state->setHideDoNotSendProducts(true);
        else if (change == QLatin1String("tab"))
            state->selectTab(1);
        else
            state->setMercadologicalFilter(QStringLiteral("group"), QStringLiteral("g1"));
        QCOMPARE(state->selection().isEmpty(), cleared);
        // Every filter change sends the view back to page 0.
        QCOMPARE(state->pageIndex(), 0);
        settle(*state);
        // The reloaded page holds the same products, so pruning keeps the two selected ones for
        // rows that do not clear.
        QCOMPARE(state->selection().isEmpty(), cleared);
    }

    // A 500 or a JSON list fails quietly. A body that is not JSON, an active flag sent as a string
    // or a refused connection gives an error toast naming the exception type. A reply that never
    // comes gives a warning once the 60 s timeout runs out.
    void pageFailuresKeepThePage_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("toastKind"); // -1: none
        QTest::addColumn<QString>("toastStart");
        QTest::newRow("status 500") << "500" << -1 << QString();
        QTest::newRow("a list") << "list" << -1 << QString();
        QTest::newRow("not JSON") << "html" << int(MonitorToast::error)
                                  << QStringLiteral(
                                         "Nao foi possivel carregar os produtos monitorados: FormatException");
        QTest::newRow("flag as text") << "flag" << int(MonitorToast::error)
                                      << QStringLiteral(
                                             "Nao foi possivel carregar os produtos monitorados: FormatException");
        QTest::newRow("refused") << "drop" << int(MonitorToast::error)
                                 << QStringLiteral(
                                        "Nao foi possivel carregar os produtos monitorados: ClientException");
        QTest::newRow("time-out") << "slow" << int(MonitorToast::warning)
                                  << QStringLiteral(
                                         "A consulta de produtos demorou mais que o esperado. Tente atualizar "
                                         "novamente ou reduza os filtros.");
    }
    // Whatever goes wrong, the page shown, its index, the loading flag and the search text stay as
    // they were.
    void pageFailuresKeepThePage()
    {
        QFETCH(QString, reply);
        QFETCH(int, toastKind);
        QFETCH(QString, toastStart);
        auto state = startedState();
        Toasts toasts;
        toasts.watch(*state);
        // Runs on the real clock, so QTRY waits out the search pause before manual time is
        // switched on.
        state->setSearchText(QStringLiteral("arroz"));
        QTRY_COMPARE(pageRequests().size(), size_t(1));
        settle(*state);
        Clock::useManualTime();
        // The guard releases a held request even when a failed QVERIFY returns early, so no reply
        // is left pending in the backend.
        std::optional<FakeGate> never;
        const auto release = qScopeGuard([&never] {
            if (never)
                never->release();
        });
        if (reply == QLatin1String("500"))
            backend_.on("GET", pagePath, FakeReply::text("falhou", 500));
        else if (reply == QLatin1String("list"))
            backend_.on("GET", pagePath, FakeReply::json(Json::array()));
        else if (reply == QLatin1String("html"))
            backend_.on("GET", pagePath, FakeReply::text("<html>"));
        else if (reply == QLatin1String("flag"))
            backend_.on("GET", pagePath, FakeReply::text(R"({"products": [{"activeInVireveve": "true"}]})"));
        else if (reply == QLatin1String("drop"))
            backend_.on("GET", pagePath, FakeReply::dropped());
        else {
            backend_.on("GET", pagePath, FakeReply::fixture("products/page.json"));
            // hold keeps the request waiting on the returned gate until it is released.
            never = backend_.hold("GET", pagePath);
        }
        // Asks page 1 while page 0 is shown, so keeping pageIndex at 0 shows that the failed load
        // changed nothing.
        StartedTask<ProductsViewState::PageLoadResult> load(state->loadProductsPage(1));
        if (never) {
            // The page never comes: the clock runs out its 60 s.
            QTRY_COMPARE_WITH_TIMEOUT(never->waiting(), 1, 30000);
            // Advancing only after the request is seen waiting ensures the timeout is measured
            // from a request actually in flight.
            Clock::advance(60s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(load.succeeded(), 30000);
        const auto &result = load.value();
        QCOMPARE(state->products().size(), 3);
        QCOMPARE(state->pageIndex(), 0);
        QVERIFY(!state->pageLoading());
        QCOMPARE(state->searchController().text(), QStringLiteral("arroz"));
        // A quiet failure must resolve as silent; a toasted one must resolve as reported, with
        // exactly one toast.
        if (toastKind < 0) {
            QVERIFY(toasts.shown.empty());
            QCOMPARE(int(result.outcome), int(ProductsViewState::PageLoadOutcome::silent));
        } else {
            QCOMPARE(toasts.shown.size(), size_t(1));
            QCOMPARE(int(toasts.shown.front().first), toastKind);
            QVERIFY2(toasts.shown.front().second.startsWith(toastStart), qPrintable(toasts.shown.front().second));
            QCOMPARE(int(result.outcome), int(ProductsViewState::PageLoadOutcome::reported));
        }
        QVERIFY(backend_.settle());
    }

    // Two overlapping loads: the older one finishes first but must not be applied, and only the
    // newer reply reaches the screen.
    void newestPageLoadWins()
    {
        auto state = startedState();
        const QByteArray older = jsonBytes(pageJson(Json::array({ productJson("1", "OLD") }), 0, 1));
        const QByteArray newer = jsonBytes(pageJson(Json::array({ productJson("1", "NEW") }), 0, 1));
        // Page 0 answers at once and any other page 400 ms later, so the first load started is the
        // first to finish.
        backend_.on("GET", pagePath, [&](const RecordedRequest &request) {
            return request.queryValue(QStringLiteral("page")) == QLatin1String("0")
                ? FakeReply::text(older)
                : FakeReply::text(newer).delayed(400);
        });
        // Both loads start before either is awaited, so the second supersedes the first.
        auto first = state->loadProductsPage(0);
        auto second = state->loadProductsPage(1);
        const auto firstResult = awaitTask(std::move(first));
        QCOMPARE(int(firstResult.outcome), int(ProductsViewState::PageLoadOutcome::superseded));
        QVERIFY(state->pageLoading()); // the newer load still runs
        // The superseded reply leaves the three products shown before either load started.
        QCOMPARE(state->products().size(), 3);
        awaitTask(std::move(second));
        QVERIFY(!state->pageLoading());
        QCOMPARE(state->products().size(), 1);
        QCOMPARE(state->products().front().productCode, QStringLiteral("NEW"));
        // Waits long enough for the delayed reply to drain.
        QVERIFY(backend_.settle(400));
    }

    // A dashboard object, even with no topics, is shown. Otherwise it is removed and a message
    // shown: one for a list, one for an error status, one for a timeout, and a shared one for
    // refused connections and bodies that are not JSON.
    void dashboardOutcomes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message"); // empty: the dashboard is shown
        QTest::newRow("object") << "object" << QString();
        QTest::newRow("a list") << "list"
                                << "A resposta dos indicadores consolidados esta invalida.";
        QTest::newRow("status 500") << "500"
                                    << "Os indicadores consolidados nao puderam ser carregados agora.";
        QTest::newRow("time-out") << "slow"
                                  << "Os indicadores demoraram mais que o esperado. Atualize para tentar novamente.";
        QTest::newRow("refused") << "drop"
                                 << "Os indicadores consolidados estao indisponiveis no momento.";
        QTest::newRow("not JSON") << "html"
                                  << "Os indicadores consolidados estao indisponiveis no momento.";
    }
    // Unlike a page failure, a dashboard failure drops the previous dashboard and replaces it with
    // a message.
    void dashboardOutcomes()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        auto state = startedState();
        QVERIFY(state->taxDashboard().has_value());
        Clock::useManualTime();
        std::optional<FakeGate> never;
        const auto release = qScopeGuard([&never] {
            if (never)
                never->release();
        });
        if (reply == QLatin1String("object"))
            backend_.on("GET", dashboardPath, FakeReply::json(Json { { "topics", Json::array() } }));
        else if (reply == QLatin1String("list"))
            backend_.on("GET", dashboardPath, FakeReply::json(Json::array()));
        else if (reply == QLatin1String("500"))
            backend_.on("GET", dashboardPath, FakeReply::text("", 500));
        else if (reply == QLatin1String("slow")) {
            backend_.on("GET", dashboardPath, FakeReply::json(Json::object()));
            never = backend_.hold("GET", dashboardPath);
        } else if (reply == QLatin1String("drop"))
            backend_.on("GET", dashboardPath, FakeReply::dropped());
        else
            backend_.on("GET", dashboardPath, FakeReply::text("<html>"));
        // Passing true adds refresh=true after hideDoNotSend in the dashboard query.
        StartedTask<void> load(state->loadTaxDashboard(true));
        QVERIFY(state->taxDashboardLoading());
        // The old message is cleared as soon as a new load starts, while loading is true.
        QVERIFY(!state->taxDashboardMessage().has_value());
        if (never) {
            // The indicators never come: the clock runs out their 60 s.
            QTRY_COMPARE_WITH_TIMEOUT(never->waiting(), 1, 30000);
            Clock::advance(60s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(load.isDone(), 30000);
        QVERIFY(!state->taxDashboardLoading());
        QCOMPARE(
            rawQuery(backend_.requestsTo(dashboardPath).back()), QStringLiteral("hideDoNotSend=false&refresh=true"));
        if (message.isEmpty()) {
            QVERIFY(state->taxDashboard().has_value());
            QVERIFY(state->taxDashboard()->topics.isEmpty());
            QVERIFY(!state->taxDashboardMessage().has_value());
        } else {
            QVERIFY(!state->taxDashboard().has_value());
            QCOMPARE(state->taxDashboardMessage(), message);
        }
        QVERIFY(backend_.settle());
    }

    // A bad filters or preferences reply keeps the options and block list already loaded and shows
    // no toast.
    void filtersAndBlockListKeepWhatTheyHadOnFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray("[]");
        QTest::newRow("wrong shape") << 200 << QByteArray("{\"x\": 1}");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    }
    void filtersAndBlockListKeepWhatTheyHadOnFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        auto state = startedState();
        Toasts toasts;
        toasts.watch(*state);
        // In the wrong-shape row, filters gets "[]" while preferences gets the object, so each
        // endpoint receives a shape it does not expect.
        backend_.on("GET", filtersPath, FakeReply::text(status == 200 && body.startsWith('{') ? "[]" : body, status));
        backend_.on("GET", preferencesPath, FakeReply::text(body, status));
        awaitTask(state->loadProductFilters());
        awaitTask(state->loadProductPreferences());
        // The two groups and one blocked key from the start-up fixtures survive the failed
        // reloads.
        QCOMPARE(state->filterOptions().groups.size(), 2);
        QCOMPARE(state->blockedKeys().size(), 1);
        QVERIFY(toasts.shown.empty());
    }

    // Each row gives a scenario, the non-activity paths refresh must request in order, and the
    // expected toasts as "kind:message" prefixes.
    void refreshDecision_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("toasts");
        // A successful refresh asks filters, dashboard, page and preferences, in that order.
        const QStringList all = { filtersPath, dashboardPath, pagePath, preferencesPath };
        QTest::newRow("all loaded") << "ok" << all << QStringList { "success:Dados atualizados." };
        // If the refresh callback throws, no request is sent and its message becomes an error
        // toast.
        QTest::newRow("controller refresh fails")
            << "controller" << QStringList()
            << QStringList { "error:Nao foi possivel atualizar: Exception: Informe o usuario do Vireveve." };
        QTest::newRow("page refused") << "page 500" << all
                                      << QStringList { "error:Nao foi possivel atualizar: Exception: fora do ar" };
        // A page list makes the refresh itself fail with an error toast quoting "[]", though a
        // plain page load treats a list as a quiet failure.
        QTest::newRow("page not an object")
            << "page list" << all << QStringList { "error:Nao foi possivel atualizar: Exception: []" };
        // A page body that is not JSON gives only the page's own toast, with no second refresh
        // toast.
        QTest::newRow("page reports itself")
            << "page html" << all
            << QStringList { "error:Nao foi possivel carregar os produtos monitorados: FormatException" };
        // A dashboard failure does not fail the refresh, which still reports success.
        QTest::newRow("dashboard fails, page loads")
            << "dashboard 500" << all << QStringList { "success:Dados atualizados." };
    }
    void refreshDecision()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, toasts);
        int refreshes = 0;
        // Counts calls so each refresh can be shown to invoke the callback exactly once.
        RefreshMonitorData refresh = [&refreshes, scenario]() -> QCoro::Task<> {
            ++refreshes;
            if (scenario == QLatin1String("controller"))
                throw OperationError(QStringLiteral("Informe o usuario do Vireveve."));
            co_return;
        };
        auto state = startedState(twoBranches(), refresh);
        // Moving to page 1 first shows that refresh reloads from page 0.
        state->goToPage(1);
        settle(*state);
        backend_.clearRequests();
        Toasts shown;
        shown.watch(*state);
        if (scenario == QLatin1String("page 500"))
            backend_.on("GET", pagePath, FakeReply::text("fora do ar", 500));
        else if (scenario == QLatin1String("page list"))
            backend_.on("GET", pagePath, FakeReply::json(Json::array()));
        else if (scenario == QLatin1String("page html"))
            backend_.on("GET", pagePath, FakeReply::text("<html>"));
        else if (scenario == QLatin1String("dashboard 500"))
            backend_.on("GET", dashboardPath, FakeReply::text("x", 500));

        // Records whether refreshing was ever true at a changed emission during the refresh.
        bool sawRefreshing = false;
        connect(state.get(), &ProductsViewState::changed, state.get(),
            [&] { sawRefreshing = sawRefreshing || state->refreshing(); });
        awaitTask(state->refreshData());
        QVERIFY(sawRefreshing);
        QVERIFY(!state->refreshing());
        QCOMPARE(refreshes, 1);
        QStringList sent;
        for (const RecordedRequest &request : backend_.requests())
            if (request.path != activityPath)
                sent.append(request.path);
        QCOMPARE(sent, paths);
        if (!paths.isEmpty())
            QCOMPARE(pageRequests().front().queryValue(QStringLiteral("page")), QStringLiteral("0"));
        QStringList texts;
        // Any kind other than success is written as "error:", so a warning would also compare as
        // an error.
        for (const auto &[kind, message] : shown.shown)
            texts.append(QString::fromLatin1(kind == MonitorToast::success ? "success:" : "error:") + message);
        QCOMPARE(texts.size(), toasts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            QVERIFY2(texts[i].startsWith(toasts[i]), qPrintable(texts[i]));
    }

    // The application-issues shortcut keeps branch and inactive products but resets every other
    // filter, the selection and a pending search, in one page request.
    void applicationIssuesShortcutKeepsBranchAndInactive()
    {
        auto state = startedState();
        Clock::useManualTime();
        state->selectBranch(QStringLiteral("1"));
        state->setIncludeInactiveProducts(true);
        state->setLc224Filter(QStringLiteral("active"));
        state->setTaxChangedFilter(QStringLiteral("icms"));
        state->setActivityPeriodFilter(QStringLiteral("7d"));
        state->setHideDoNotSendProducts(true);
        state->setMercadologicalFilter(QStringLiteral("group"), QStringLiteral("g1"));
        state->setMercadologicalFilter(QStringLiteral("section"), QStringLiteral("x1"));
        settle(*state);
        state->selectAllVisibleProducts(true);
        QVERIFY(!state->selection().isEmpty());
        state->setSearchText(QStringLiteral("cafe"));
        backend_.clearRequests();

        // Tab, selection and search change at once, before any reply.
        state->showApplicationIssues();
        QCOMPARE(state->tab(), ProductsViewState::tabApplicationIssues);
        QVERIFY(state->selection().isEmpty());
        QCOMPARE(state->searchController().text(), QString());
        QCOMPARE(state->searchText(), QString());
        settle(*state);
        // Advancing past the pause shows the "cafe" search typed earlier was cancelled and never
        // sends its own request.
        Clock::advance(1s); // past the cancelled search's pause
        QVERIFY(backend_.settle());
        QCOMPARE(pageRequests().size(), size_t(1));
        // Only branchId, the issues condition and includeInactive remain; group, section, lc224,
        // tax, period and hide-not-to-send are gone.
        QCOMPARE(rawQuery(pageRequests().front()),
            QStringLiteral("page=0&pageSize=50&branchId=1&condition=application_issue&includeInactive=true"));
        // Neither the dashboard nor the filters are reloaded even though hide-not-to-send was
        // turned off.
        QVERIFY(backend_.requestsTo(dashboardPath).empty());
        QVERIFY(backend_.requestsTo(filtersPath).empty());
    }

    void branchThatLeftTheListFallsBackToAll()
    {
        auto state = startedState();
        state->selectBranch(QStringLiteral("2"));
        state->setMercadologicalFilter(QStringLiteral("group"), QStringLiteral("g1"));
        state->selectTab(1);
        settle(*state);
        backend_.clearRequests();

        // Adding a branch while branch 2 is still listed keeps the choice and reloads no page.
        state->setBranches({ branch(QStringLiteral("1")), branch(QStringLiteral("2")), branch(QStringLiteral("3")) });
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty() || backend_.requestsTo(pagePath).empty());
        QCOMPARE(state->branchId(), QStringLiteral("2"));

        // Removing the chosen branch falls back to "all", resets the tab to all and clears the
        // group, then reloads page, filters and dashboard with default queries.
        state->setBranches({ branch(QStringLiteral("1")) });
        QCOMPARE(state->branchId(), QStringLiteral("all"));
        QCOMPARE(state->tab(), ProductsViewState::tabAll);
        QVERIFY(!state->groupId().has_value());
        settle(*state);
        QCOMPARE(rawQuery(pageRequests().back()), QStringLiteral("page=0&pageSize=50"));
        QCOMPARE(rawQuery(backend_.requestsTo(filtersPath).back()), QString());
        QCOMPARE(rawQuery(backend_.requestsTo(dashboardPath).back()), QStringLiteral("hideDoNotSend=false"));
    }

    // Start-up polls 2 products changed for icms and the next poll reports 5, so the panel shows 5
    // - 2 = 3.
    void liveProgressReachesThePanelOnlyForAllBranches()
    {
        backend_.on("GET", activityPath,
            FakeReply::json(Json { { "isBusy", true }, { "startedAt", "t1" },
                { "modules", Json::array({ Json { { "module", "icms" }, { "productsChanged", 2 } } }) } }));
        auto state = startedState();
        backend_.on("GET", activityPath,
            FakeReply::json(Json { { "isBusy", true }, { "startedAt", "t1" },
                { "modules", Json::array({ Json { { "module", "icms" }, { "productsChanged", 5 } } }) } }));
        awaitTask(state->pollLiveTaxProgress());
        QCOMPARE(state->shownLiveProgress().counts.value(QStringLiteral("icms")), 3);
        // With a single branch chosen the panel shows no progress, while liveProgress keeps the
        // count of 3.
        state->selectBranch(QStringLiteral("1"));
        QVERIFY(state->shownLiveProgress().counts.isEmpty());
        QCOMPARE(state->liveProgress().counts.value(QStringLiteral("icms")), 3);
        settle(*state);
    }

    // A product's history sends audit, tax details and return topics, each keyed by branch and
    // product code.
    void historyLoadsThreeRequestsTogether()
    {
        auto state = startedState();
        // The chosen period is later passed to the audit request only.
        state->setActivityPeriodFilter(QStringLiteral("30d"));
        settle(*state);
        backend_.on("GET", auditPath,
            FakeReply::json(Json::array({ Json { { "id", 7 }, { "actionType", "tax_update" } }, "x" })));
        backend_.on("GET", taxDetailsPath,
            FakeReply::json(Json { { "rules", Json::array({ Json { { "taxType", "ICMS" } } }) } }));
        backend_.on("GET", topicsPath, FakeReply::json(Json::array({ Json { { "label", "ICMS" } } })));
        ProductIntegration product;
        product.branchId = QStringLiteral("1");
        // The '+' in the code must be sent as %2B in every query.
        product.productCode = QStringLiteral("A+1");
        const ProductHistoryData history = awaitTask(state->loadProductHistory(product));
        QCOMPARE(history.auditLogs.size(), 1);
        QCOMPARE(history.taxDetails.rules.size(), 1);
        QCOMPARE(history.returnTopics.size(), 1);
        QVERIFY(!history.returnTopicsError.has_value());
        // Audit asks 80 rows and adds the activity period after the product keys.
        QCOMPARE(rawQuery(backend_.requestsTo(auditPath).back()),
            QStringLiteral("branchId=1&productCode=A%2B1&pageSize=80&activityPeriod=30d"));
        QCOMPARE(rawQuery(backend_.requestsTo(taxDetailsPath).back()), QStringLiteral("branchId=1&productCode=A%2B1"));
        QCOMPARE(rawQuery(backend_.requestsTo(topicsPath).back()), QStringLiteral("branchId=1&productCode=A%2B1"));
    }

    // Audit failing with 500, or with a body that is not JSON, makes the whole load throw, while
    // an audit object is accepted. Tax details failing with 500 or a list give empty rules, while
    // a body that is not JSON or a dropped connection throws. Topics failures never throw; they
    // set returnTopicsError.
    void historyFailures_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("thrown"); // empty: the load succeeds
        QTest::addColumn<bool>("topicsError");
        QTest::newRow("audit refused") << "audit 500"
                                       << "Exception: sem auditoria" << false;
        QTest::newRow("audit not JSON") << "audit html"
                                        << "FormatException" << false;
        QTest::newRow("audit object") << "audit object" << QString() << false;
        QTest::newRow("tax details refused") << "tax 500" << QString() << false;
        QTest::newRow("tax details list") << "tax list" << QString() << false;
        QTest::newRow("tax details not JSON") << "tax html"
                                              << "FormatException" << false;
        QTest::newRow("tax details dropped") << "tax drop"
                                             << "ClientException" << false;
        QTest::newRow("topics dropped") << "topics drop" << QString() << true;
        QTest::newRow("topics object") << "topics object" << QString() << true;
        QTest::newRow("topics refused") << "topics 500" << QString() << true;
    }
    void historyFailures()
    {
        QFETCH(QString, failing);
        QFETCH(QString, thrown);
        QFETCH(bool, topicsError);
        auto state = startedState();
        // Working defaults for all three; tax details carry one empty rule, so rules has size 1
        // unless tax is the failing endpoint.
        backend_.on("GET", auditPath, FakeReply::json(Json::array()));
        backend_.on("GET", taxDetailsPath, FakeReply::json(Json { { "rules", Json::array({ Json::object() }) } }));
        backend_.on("GET", topicsPath, FakeReply::json(Json::array()));
        // Splits a row such as "audit 500" into the endpoint and the way it fails.
        const QString which = failing.section(QLatin1Char(' '), 0, 0);
        const QString how = failing.section(QLatin1Char(' '), 1);
        // Any name other than audit or tax selects the topics endpoint.
        const QString path = which == QLatin1String("audit") ? auditPath
            : which == QLatin1String("tax")                  ? taxDetailsPath
                                                             : topicsPath;
        // The same body is used for every 500, so a thrown audit error begins "Exception: sem
        // auditoria".
        if (how == QLatin1String("500"))
            backend_.on("GET", path, FakeReply::text("sem auditoria", 500));
        else if (how == QLatin1String("html"))
            backend_.on("GET", path, FakeReply::text("<html>"));
        else if (how == QLatin1String("object"))
            backend_.on("GET", path, FakeReply::json(Json::object()));
        else if (how == QLatin1String("list"))
            backend_.on("GET", path, FakeReply::json(Json::array()));
        else
            backend_.on("GET", path, FakeReply::dropped());
        ProductIntegration product;
        product.branchId = QStringLiteral("1");
        product.productCode = QStringLiteral("A1");
        // awaitTask rethrows the load's failure, which the catch below compares with the expected
        // prefix.
        try {
            const ProductHistoryData history = awaitTask(state->loadProductHistory(product));
            QVERIFY2(thrown.isEmpty(), "the load should have failed");
            QCOMPARE(history.returnTopicsError.has_value(), topicsError);
            if (topicsError)
                QCOMPARE(*history.returnTopicsError,
                    QStringLiteral("Não foi possível carregar os retornos por assunto. Reabra o detalhe para tentar "
                                   "novamente."));
            // A tolerated tax failure leaves the rules empty; otherwise the default single rule
            // arrives.
            if (which == QLatin1String("tax"))
                QVERIFY(history.taxDetails.rules.isEmpty());
            else
                QCOMPARE(history.taxDetails.rules.size(), 1);
        } catch (const Failure &failure) {
            // Reaching here is wrong for rows that expect success, and for the rest the failure
            // text must start with the expected exception name.
            QVERIFY2(!thrown.isEmpty() && failure.text().startsWith(thrown), qPrintable(failure.text()));
        }
        // Every one of the three was sent, whatever failed (a dropped one may
        // be sent again by the network stack).
        QVERIFY(backend_.countOf("GET", auditPath) >= 1);
        QVERIFY(backend_.countOf("GET", taxDetailsPath) >= 1);
        QVERIFY(backend_.countOf("GET", topicsPath) >= 1);
        QVERIFY(backend_.settle());
    }
};

VARNO_TEST_MAIN(ProductsViewStateTest)
#include "tst_products_view_state.moc"
