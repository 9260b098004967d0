/*
 * Drives the real products screen against a fake HTTP backend. The backend serves a sandbox
 * fixture folder and records every request. The fixture is started once per run, and before every
 * slot init() resets it and re-registers the default routes, so each test starts from the same
 * fixture page. A typical test shows the view, waits with QTRY until page and dashboard loads
 * finish, clicks or types, and then checks widget state and the requests the backend recorded.
 * Most tests finish with settle() so no request runs on into the next test. Tests that depend on
 * debounce or polling switch Clock to manual time and step it forward.
 */
#include "features/products/ProductBlockConsentDialog.h"
#include "features/products/ProductCompanySelector.h"
#include "features/products/ProductDetailDialog.h"
#include "features/products/ProductListBanners.h"
#include "features/products/ProductListControls.h"
#include "features/products/ProductListPanel.h"
#include "features/products/ProductTable.h"
#include "features/products/ProductTaxDashboardPanel.h"
#include "features/products/ProductsHelpDialog.h"
#include "features/products/ProductsView.h"
#include "features/products/ProductsViewState.h"
#include "features/products/VarnoFiscalPanel.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ProductFilterDropdown.h"
#include "widgets/ViewText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// Routes that the tests serve or count requests against. The page path is also the prefix of the
// other three.
const QString pagePath = QStringLiteral("/api/monitor/products");
const QString dashboardPath = QStringLiteral("/api/monitor/products/tax-dashboard");
const QString consultNowPath = QStringLiteral("/api/monitor/products/consult-now");
const QString preferencesPath = QStringLiteral("/api/monitor/products/preferences");

// Logs a warning naming the missing child and returns null, so a failed lookup shows up in the log
// by name.
template <typename T> T *childNamed(const QWidget *root, const QString &name)
{
    T *child = root->findChild<T *>(name);
    if (!child)
        qWarning("no child named %s", qPrintable(name));
    return child;
}

// The visible product detail, once it has opened.
ProductDetailDialog *openDetail()
{
    // Searches every top-level widget and returns the first visible detail dialog, or null while
    // none is shown, so QTRY can poll for the dialog opening and closing.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<ProductDetailDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The consent dialog the screen opened, once it shows.
ProductBlockConsentDialog *openConsent(const QWidget *screen)
{
    // The consent dialog is searched for among the screen's children, and a hidden one is reported
    // as not open.
    auto *dialog = screen->findChild<ProductBlockConsentDialog *>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Keeps only the PUT requests recorded for the path, in the order the backend recorded them.
std::vector<RecordedRequest> putsTo(const FakeBackend &backend, const QString &path)
{
    std::vector<RecordedRequest> found;
    for (const RecordedRequest &request : backend.requestsTo(path))
        if (request.method == "PUT")
            found.push_back(request);
    return found;
}

// Clicks the centre of the row's cell in column 1. The click is sent to the viewport, because that
// is the widget that receives mouse events for cells.
void clickRow(QTableView *table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}
} // namespace

class ProductsViewTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Declared after fixture_, so the member it refers to is already built when this reference is
    // bound.
    FakeBackend &backend_ = fixture_.backend;

    // Clearing first drops any route a previous test added, such as the consult POST or the
    // activity poll. Paths with no explicit route fall back to the sandbox folder.
    void serveDefaults()
    {
        backend_.clearRoutes();
        backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
        backend_.on("GET", pagePath, FakeReply::fixture("products/page.json"));
    }

private slots:
    // The light theme is applied once here, so screenshots and colours start from the same theme
    // in every slot.
    void initTestCase()
    {
        applyApplicationTheme(Brightness::light);
        QVERIFY(fixture_.start());
    }
    void init()
    {
        QVERIFY(fixture_.reset());
        serveDefaults();
    }

    // buildProductsView hands back a plain QWidget, which must be both a ProductsView and a
    // BranchListConsumer. The expected header labels are listed in on-screen order. The fixture
    // page has three rows, and the third row is in another branch and offers the reason action.
    void headerAndInterimList()
    {
        std::unique_ptr<QWidget> screen(buildProductsView({}, {}, nullptr));
        auto *view = qobject_cast<ProductsView *>(screen.get());
        QVERIFY(view);
        QVERIFY(dynamic_cast<BranchListConsumer *>(screen.get()));
        view->resize(1200, 800);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(!view->state().pageLoading());

        QStringList labels;
        for (const OButton *button : childNamed<QWidget>(view, "productsHeader")->findChildren<OButton *>())
            labels.append(button->label());
        QCOMPARE(labels,
            QStringList({ "Relatorio LC 224", "Exportar pendências", "Ver pendências de aplicação", "Atualizar",
                "Painel VarnoFiscal" }));
        QCOMPARE(childNamed<OActionButton>(view, "productsHelp")->toolTip(), QStringLiteral("Como usar"));
        // Both reports can start: the page's summary counts an application
        // issue.
        QVERIFY(childNamed<OButton>(view, "productsLc224Report")->canPress());
        QVERIFY(childNamed<OButton>(view, "productsApplicationIssuesReport")->canPress());

        ProductTableModel *model = view->listPanel()->table()->model();
        QCOMPARE(model->rowCount(), 3);
        // For the rest of this slot, the tester checks every change to the model against Qt's
        // model rules and reports any breach as a test failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int branch = model->columnOf(ProductTableColumn::branch);
        QCOMPARE(model->index(2, branch).data().toString(), QStringLiteral("Loja Norte"));
        QCOMPARE(model->index(2, model->columnOf(ProductTableColumn::action)).data().toString(),
            QStringLiteral("Ver motivo"));
        // Saves an image of the finished screen, and the test fails if it cannot be written.
        QVERIFY(saveScreen(*view, QStringLiteral("products-view")));
    }

    // The refresh callback is a coroutine that ends at once, so the page request held by the gate
    // is what keeps the button busy. While the request is held, the button shows the busy label
    // and cannot be pressed. After release, both return to normal.
    void refreshButtonIsBusyWhileTheRefreshRuns()
    {
        ProductsView view({}, []() -> QCoro::Task<> { co_return; });
        view.resize(1200, 800);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading());
        // Settling before the gate is installed means the gate can only catch the request sent by
        // the click, so waiting() reaching 1 proves that this click sent it.
        QVERIFY(backend_.settle());
        FakeGate gate = backend_.hold("GET", pagePath);
        OButton *refresh = view.refreshButton();
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_COMPARE(gate.waiting(), 1);
        QCOMPARE(refresh->label(), QStringLiteral("Atualizando"));
        QVERIFY(refresh->isLoading());
        QVERIFY(!refresh->logicalEnabled());
        gate.release();
        QTRY_VERIFY(!view.state().refreshing());
        QCOMPARE(refresh->label(), QStringLiteral("Atualizar"));
        QVERIFY(refresh->logicalEnabled());
        QVERIFY(backend_.settle());
    }

    // An empty or blank base counts as not configured. A configured base gets the same two paths
    // whether or not it ends in a slash.
    void webPanelFollowsTheBuildSetting_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("not configured") << QString() << QList<QUrl>();
        QTest::newRow("blank") << QStringLiteral("  ") << QList<QUrl>();
        QTest::newRow("with its slash")
            << QStringLiteral("https://painel.example/")
            << QList<QUrl>({ QUrl(QStringLiteral("https://painel.example/cockpit/login.php")),
                   QUrl(QStringLiteral("https://painel.example/cockpit/cliente/itens_para_rever_descricao.php")) });
        QTest::newRow("under a path, no slash")
            << QStringLiteral("https://painel.example/varno")
            << QList<QUrl>({ QUrl(QStringLiteral("https://painel.example/varno/cockpit/login.php")),
                   QUrl(QStringLiteral(
                       "https://painel.example/varno/cockpit/cliente/itens_para_rever_descricao.php")) });
    }
    void webPanelFollowsTheBuildSetting()
    {
        QFETCH(QString, base);
        QFETCH(QList<QUrl>, opened);
        setVarnoFiscalPanelBaseUrl(base);
        // Resets the base URL however the slot exits, so later tests run with no configured panel.
        auto restore = qScopeGuard([] { setVarnoFiscalPanelBaseUrl(std::nullopt); });
        auto browser = std::make_shared<platform::FakeBrowser>();
        // Replaces the platform browser with a fake for this scope, so opened URLs are recorded
        // instead of opened.
        platform::ScopedPlatform installed({ .browser = browser });
        ProductsView view({}, {});
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading());
        // Toasts are counted relative to the number already open, since earlier actions in the run
        // may have left some showing.
        const int toastsBefore = int(OAlert::openToasts().size());
        QTest::mouseClick(childNamed<OButton>(&view, "productsCockpit"), Qt::LeftButton);
        // Two openings are attempted, one by the button and one by the review call, so the test
        // expects either two URLs or two new toasts.
        openVarnoFiscalProductReview(&view);
        QCOMPARE(browser->opened(), opened);
        const QList<OAlertOverlay *> toasts = OAlert::openToasts();
        if (opened.isEmpty()) {
            QCOMPARE(int(toasts.size()), toastsBefore + 2);
            QCOMPARE(
                toasts.constLast()->message(), QStringLiteral("Painel VarnoFiscal nao configurado nesta instalacao."));
        } else {
            QCOMPARE(int(toasts.size()), toastsBefore);
        }
        // Closes every toast so that none carries over into the next test.
        OAlert::releaseAll();
        QVERIFY(backend_.settle());
    }

    // Tab 2 is the application-issue tab. The first click sends one page request. A second click
    // on the already selected tab sends another request, for page 0 with the same condition, and
    // resets the page index.
    void pressingTheSelectedTabLoadsItsFirstPage()
    {
        ProductsView view({}, {});
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
        backend_.clearRequests();
        QTabBar *bar = view.listPanel()->tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.requestsTo(pagePath).size(), size_t(1));
        QCOMPARE(view.state().tab(), int(ProductsViewState::tabApplicationIssues));
        backend_.clearRequests();

        // Again on the tab already selected: its first page once more.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
        const auto sent = backend_.requestsTo(pagePath);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().queryValue(QStringLiteral("page")), QStringLiteral("0"));
        QCOMPARE(sent.front().queryValue(QStringLiteral("condition")), QStringLiteral("application_issue"));
        QCOMPARE(view.state().pageIndex(), 0);
    }

    // At a 1280 × 800 window, the detail card is 1216 × 744. Clicking at (5, 5) lands outside the
    // card, which closes the dialog. Closing without a consultation, by click or by Esc, must not
    // reload the page.
    void detailReloadsAfterAConsultationOnly()
    {
        ProductsView view({}, {});
        view.resize(1280, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(!view.state().pageLoading() && !view.state().taxDashboardLoading());
        QVERIFY(backend_.settle());
        backend_.clearRequests();

        // Opened and closed without a consultation: nothing is reloaded.
        clickRow(view.listPanel()->table()->view(), 0);
        QTRY_VERIFY(openDetail());
        ProductDetailDialog *dialog = openDetail();
        QCOMPARE(dialog->cardGeometry().size(), QSize(1216, 744));
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5)); // on the barrier
        QTRY_VERIFY(!openDetail());
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requestsTo(pagePath).empty());

        // Esc closes it too; the body shows the product it was opened for.
        view.showProductHistory(view.state().products().at(1));
        QTRY_VERIFY(openDetail());
        dialog = openDetail();
        QTRY_VERIFY(dialog->findChild<ThemedText *>(QStringLiteral("productDetailTitle")));
        QCOMPARE(childNamed<ThemedText>(dialog, "productDetailTitle")->text(), QStringLiteral("Feijao preto"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!openDetail());
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requestsTo(pagePath).empty());
    }

    // The POST route is added after the first load so it is active when the consultation runs. The
    // consultation goes through the context the dialog was given. Page and dashboard reloads wait
    // until the dialog closes, and the dashboard reload asks for a refresh.
    void consultationFromTheDetailMarksTheOpening()
    {
        ProductsView view({}, {});
        view.resize(1280, 800);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading() && !view.state().taxDashboardLoading());
        QVERIFY(backend_.settle());
        backend_.on("POST", consultNowPath, FakeReply::json(Json { { "message", "ok" } }));
        backend_.clearRequests();

        view.showProductHistory(view.state().products().at(0));
        QTRY_VERIFY(openDetail());
        ProductDetailDialog *dialog = openDetail();
        // The body consults through the context it was given.
        const Json reply = awaitTask(dialog->context().consult(view.state().products().at(0)));
        QCOMPARE(jsonText(jsonAt(reply, "message")), QStringLiteral("ok"));
        QVERIFY(backend_.requestsTo(pagePath).empty()); // not before the dialog closes
        dialog->reject();
        QTRY_COMPARE(backend_.requestsTo(pagePath).size(), size_t(1));
        QTRY_COMPARE(backend_.requestsTo(dashboardPath).size(), size_t(1));
        QCOMPARE(
            backend_.requestsTo(dashboardPath).front().queryValue(QStringLiteral("refresh")), QStringLiteral("true"));
        QVERIFY(backend_.settle());
    }

    // Worked sizes: 1280 × 800 is not compact and loses 64 × 56. The compact 1179 × 900 loses 36
    // in width and is capped at 760 in height. The compact 1400 × 779 is capped at 1240 in width
    // and loses 28 in height. 1920 × 1080 hits both caps, 1240 × 760. In every case the card is
    // centred in the window.
    void detailCardSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSize>("card");
        QTest::newRow("1280 x 800") << QSize(1280, 800) << false << QSize(1216, 744);
        QTest::newRow("narrow") << QSize(1179, 900) << true << QSize(1143, 760);
        QTest::newRow("low") << QSize(1400, 779) << true << QSize(1240, 751);
        QTest::newRow("large") << QSize(1920, 1080) << false << QSize(1240, 760);
    }
    void detailCardSize()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QFETCH(QSize, card);
        QCOMPARE(ProductDetailDialog::isCompactFor(window), compact);
        const QRect rect = ProductDetailDialog::cardRect(window);
        QCOMPARE(rect.size(), card);
        QCOMPARE(rect.center(), QRect(QPoint(0, 0), window).center());
    }

    // An available height of 600 gives 420 and one of 1000 gives 755. 0 is the unbounded case and
    // gives 475.
    void listPanelHeight_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("height");
        QTest::newRow("short screen") << 600 << 420;
        QTest::newRow("tall screen") << 1000 << 755;
        QTest::newRow("unbounded") << 0 << 475;
    }
    void listPanelHeight()
    {
        QFETCH(int, available);
        QFETCH(int, height);
        QCOMPARE(ProductsView::listPanelHeight(available), height);
    }

    // Only the sandbox folder is served here, and the branch carries a tax id so the consent
    // request can name it. The test waits for the blocked keys to load before clicking the block
    // cell of row 0. The sign button stays disabled after the name is typed until the box is
    // checked. The PUT body carries the product code, the branch tax id, the signer and the
    // acknowledgement version, and the row then shows as blocked.
    void blockingFromTheRowAsksForTheSignature()
    {
        backend_.clearRoutes();
        backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
        BranchConfig centre;
        centre.id = QStringLiteral("1");
        centre.name = QStringLiteral("Loja Centro");
        centre.cnpj = QStringLiteral("27586543000199");
        ProductsView view({ centre }, {});
        view.resize(1280, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(!view.state().pageLoading() && !view.state().blockedKeys().isEmpty());
        QVERIFY(backend_.settle());
        backend_.clearRequests();

        ProductTableView *table = view.listPanel()->table()->view();
        const QPoint block =
            table->visualRect(table->model()->index(0, table->productModel()->columnOf(ProductTableColumn::block)))
                .center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, block);
        QTRY_VERIFY(openConsent(&view));
        ProductBlockConsentDialog *dialog = openConsent(&view);
        QVERIFY(dialog->findChild<QLabel *>("productBlockConsentStatement")->text().startsWith("Declaro que revisei"));
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Maria da Silva"));
        QVERIFY(!dialog->signButton()->isEnabled());
        dialog->acceptBox()->setChecked(true);
        QTest::mouseClick(dialog->signButton(), Qt::LeftButton);
        QTRY_COMPARE(putsTo(backend_, preferencesPath).size(), size_t(1));
        const Json body = putsTo(backend_, preferencesPath).front().json();
        QCOMPARE(body.at("productCode"), Json("10001"));
        QCOMPARE(body.at("branchCnpj"), Json("27586543000199"));
        QCOMPARE(body.at("signedBy"), Json("Maria da Silva"));
        QCOMPARE(body.at("acknowledgementVersion"), Json("bloqueio-envio-2026.03"));
        QTRY_VERIFY(table->productModel()->isBlocked(0));
        QVERIFY(backend_.settle());
    }

    // Clicking the selection cell selects the row by its "branch|code" key. Selecting the whole
    // page picks rows 0 and 2 and skips the inactive one. The button then offers to unselect, and
    // a second press clears the selection.
    void theSelectionAndTheBulkButtonsFromTheScreen()
    {
        ProductsView view({}, {});
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
        ProductListPanel *panel = view.listPanel();
        ProductTableView *table = panel->table()->view();
        const int selection = table->productModel()->columnOf(ProductTableColumn::selection);
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, selection)).center());
        QCOMPARE(view.state().selection(), QSet<QString>({ QStringLiteral("1|A1") }));
        QCOMPARE(panel->bulkActions()->countText(), QStringLiteral("1 selecionados"));
        QVERIFY(panel->bulkActions()->blockButton()->logicalEnabled());
        // The inactive product of the page never becomes selected.
        QTest::mouseClick(panel->bulkActions()->selectPageButton(), Qt::LeftButton);
        QCOMPARE(view.state().selection(), QSet<QString>({ QStringLiteral("1|A1"), QStringLiteral("2|C3") }));
        QCOMPARE(panel->bulkActions()->selectPageButton()->toolTip(), QStringLiteral("Desmarcar pagina"));
        QVERIFY(table->productModel()->isSelected(2));
        QVERIFY(panel->table()->header()->checkboxTicked());
        QTest::mouseClick(panel->bulkActions()->selectPageButton(), Qt::LeftButton);
        QVERIFY(view.state().selection().isEmpty());
        QVERIFY(backend_.settle());
    }

    // Under manual time, typing and then advancing past the 350 ms pause sends exactly one page
    // request carrying the search, and the field widens to filledWidth. The issues shortcut clears
    // the search and switches to tab 2. After a further second there is still only one request, so
    // clearing the text does not start a second load.
    void searchEditsLoadOnceAndTheShortcutClearsThem()
    {
        Clock::useManualTime();
        ProductsView view({}, {});
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
        backend_.clearRequests();
        QLineEdit *field = view.listPanel()->searchField()->lineEdit();
        QTest::keyClicks(field, QStringLiteral("789"));
        Clock::advance(350ms); // the search's pause
        // The long timeout allows for the debounce firing and the request being made on a slower
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(backend_.requestsTo(pagePath).size(), size_t(1), 30000);
        QCOMPARE(backend_.requestsTo(pagePath).front().queryValue(QStringLiteral("search")), QStringLiteral("789"));
        QCOMPARE(view.listPanel()->searchField()->width(), ProductSearchField::filledWidth);
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
        backend_.clearRequests();

        QTest::mouseClick(childNamed<OButton>(&view, "productsShowApplicationIssues"), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QCOMPARE(view.listPanel()->tabs()->tabBar()->currentIndex(), 2);
        Clock::advance(1s); // past any pause of the search
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.requestsTo(pagePath).size(), size_t(1));
        QCOMPARE(backend_.requestsTo(pagePath).front().queryValue(QStringLiteral("condition")),
            QStringLiteral("application_issue"));
        QCOMPARE(view.listPanel()->subtitle(),
            QStringLiteral("Veja se a VarnoFiscal pediu complemento tributário ou se o retorno não foi aplicado no "
                           "Vireveve."));
        QCOMPARE(view.listPanel()->table()->header()->labels().at(4), QStringLiteral("Motivo"));
    }

    // The test waits for filter options as well as the page, since the group filter checks values
    // against those options. The filter row starts hidden and the toggle label follows its state.
    // A group id missing from the options shows as "all". Including inactive products changes both
    // the tooltip and the subtitle.
    void filtersShowWhatTheScreenHolds()
    {
        ProductsView view({}, {});
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading() && !view.state().filterOptions().groups.isEmpty());
        QVERIFY(backend_.settle());
        ProductListPanel *panel = view.listPanel();
        QVERIFY(panel->filtersRow()->isHidden());
        QCOMPARE(panel->filtersToggle()->label(), QStringLiteral("Mostrar Filtros"));
        QTest::mouseClick(panel->filtersToggle(), Qt::LeftButton);
        QTRY_VERIFY(!panel->filtersRow()->isHidden());
        QCOMPARE(panel->filtersToggle()->label(), QStringLiteral("Ocultar Filtros"));
        // A group that is not among the options shows as "all".
        view.state().setMercadologicalFilter(QStringLiteral("group"), QStringLiteral("99"));
        QCOMPARE(panel->groupFilter()->value(), QStringLiteral("all"));
        QCOMPARE(panel->groupFilter()->field()->comboBox()->currentText(), QStringLiteral("Todos"));
        view.state().setActivityPeriodFilter(QStringLiteral("7d"));
        QCOMPARE(panel->periodFilter()->comboBox()->currentText(), QStringLiteral("Ultimos 7 dias"));
        QTest::mouseClick(panel->inactiveToggle(), Qt::LeftButton);
        QVERIFY(view.state().includeInactiveProducts());
        QCOMPARE(panel->inactiveToggle()->toolTip(), QStringLiteral("Produtos inativos incluídos"));
        QCOMPARE(
            panel->subtitle(), QStringLiteral("Situacao atual de cada item, incluindo produtos inativos no Vireveve."));
        // The inactive toggle starts a reload, which must finish before settle() is called.
        QTRY_VERIFY(!view.state().pageLoading());
        QVERIFY(backend_.settle());
    }

    // All expected values come from the fixture page and dashboard: one product awaiting review,
    // no lookup in progress, three products and no dashboard notice.
    void bannersFollowTheState()
    {
        ProductsView view({}, {});
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().pageLoading() && !view.state().taxDashboardLoading());
        QVERIFY(backend_.settle());
        QVERIFY(!view.reviewAlert()->isHidden());
        QCOMPARE(view.reviewAlert()->title(), QStringLiteral("1 produto aguarda revisão de descrição"));
        QVERIFY(view.lookupProgress()->isHidden());
        QCOMPARE(view.companySelector()->productCountText(), QStringLiteral("3 produtos"));
        QVERIFY(!view.companySelector()->dashboardPanel()->showsNotice());
    }

    // The first activity reply, with ICMS at 10, is the baseline. After the reply changes to 14
    // and the clock moves 2 s, the next poll makes the ICMS badge show +4 (14 − 10). Selecting one
    // branch hides the badge. Destroying the view stops the poll before settle().
    void liveCorrectionsReachTheIndicators()
    {
        Clock::useManualTime();
        const QString activity = QStringLiteral("/api/monitor/activity/varnofiscal-returns");
        // Builds a busy activity reply holding one ICMS module with the given changed count.
        const auto busy = [](int icms) {
            Json modules = Json::array();
            modules.push_back(Json { { "module", "icms" }, { "productsChanged", icms } });
            Json document = Json::object();
            document["isBusy"] = true;
            document["startedAt"] = "2026-03-10T09:00:00-03:00";
            document["modules"] = modules;
            return FakeReply::json(document);
        };
        backend_.on("GET", activity, busy(10));
        auto view = std::make_unique<ProductsView>(QList<BranchConfig> {}, RefreshMonitorData {});
        view->resize(1280, 900);
        view->show();
        // The first reply read is the baseline; the next poll, 2 s later on
        // the clock, brings the new counts.
        QTRY_VERIFY_WITH_TIMEOUT(
            !view->state().liveProgress().counts.isEmpty() && !view->state().livePollInFlight(), 30000);
        backend_.on("GET", activity, busy(14));
        Clock::advance(2s);
        const TaxDonutCard *icms = view->companySelector()->dashboardPanel()->cards().at(0);
        QTRY_COMPARE_WITH_TIMEOUT(icms->badge()->text(), QStringLiteral("+4"), 30000);
        QVERIFY(!icms->badge()->isHidden());
        QCOMPARE(view->companySelector()->dashboardPanel()->cumulativeCard()->rows().at(0)->status(),
            QStringLiteral("Atualizando agora"));
        // A single branch shows no live counts.
        view->state().selectBranch(QStringLiteral("1"));
        QVERIFY(icms->badge()->isHidden());
        QTRY_VERIFY(!view->state().pageLoading() && !view->state().taxDashboardLoading());
        // The poll stops with the screen.
        view.reset();
        QVERIFY(backend_.settle());
    }

    // Runs in both themes, saving one image per theme. The close button accepts the dialog. The
    // light theme is restored afterwards, so later tests and screenshots keep the theme set in
    // initTestCase.
    void helpDialog()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            ProductsHelpDialog dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Como usar Produtos monitorados"));
            QCOMPARE(childNamed<QLabel>(&dialog, "productsHelpTitle")->text(), dialog.windowTitle());
            QVERIFY(childNamed<QLabel>(&dialog, "productsHelpText")
                        ->text()
                        .startsWith(QStringLiteral("Consulte o que foi enviado e tratado pela VarnoFiscal.")));
            QVERIFY(childNamed<QLabel>(&dialog, "productsHelpText")
                        ->text()
                        .endsWith(QStringLiteral("Produtos inativos permanecem fora do envio automaticamente.")));
            QVERIFY(saveScreen(
                dialog, QStringLiteral("products-help-") + (brightness == Brightness::dark ? "dark" : "light")));
            QTest::mouseClick(childNamed<QPushButton>(&dialog, "productsHelpClose"), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        applyApplicationTheme(Brightness::light);
    }
};

VARNO_TEST_MAIN(ProductsViewTest)
#include "tst_products_view.moc"
