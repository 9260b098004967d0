/*
 * Qt Test suite that drives PricingView against a fake backend and checks its returns grid, its
 * batch and row actions, how it fits small windows, its empty state and its delete confirmation.
 * Before each test, init resets the fixture, registers canned replies for settings, product
 * filters and the price-returns list, and installs fake dialogs through a ScopedPlatform that
 * cleanup destroys. shownView builds and shows a view, then waits until its state reports a next
 * reload time before the test inspects it. Several tests save screen captures in both the light
 * and dark themes.
 */
#include "features/pricing/PricingReturnsGrid.h"
#include "features/pricing/PricingView.h"
#include "features/pricing/PricingViewState.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ProductFilterDropdown.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>

using namespace varno;
using namespace varno::testing;

namespace {
// Action endpoints are built on this path, as root + "/approve" for a batch or root + "/1/approve"
// for the row with id 1.
const QString root = QStringLiteral("/api/monitor/pricing/price-returns");

// Builds one returned-price record. Id 2 gets an empty description, and the grid test expects
// "Produto 2" for it. Id 3 gets a 13-digit barcode, while the other ids get none. Group "10"
// matches the filter group registered in init, so the group column can show "Mercearia".
Json viewPriceJson(qint64 id, const char *status, double previous, double released)
{
    return Json { { "id", id }, { "productCode", std::to_string(id) }, { "productDescription", id == 2 ? "" : "Cafe" },
        { "status", status }, { "previousPrice", previous }, { "releasedPrice", released }, { "groupId", "10" },
        { "groupDescription", "10" }, { "barcode", id == 3 ? "7891234567895" : "" } };
}

// Swaps the whole application theme. init switches back to light, so a dark switch never carries
// over into the next test.
void useTheme(bool dark)
{
    setApplicationTheme(dark ? AppOrvellaTheme::dark() : AppOrvellaTheme::light());
}
} // namespace

class PricingViewTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Declared after fixture_, so the fixture is already constructed when this reference binds to
    // its backend.
    FakeBackend &backend_ = fixture_.backend;
    std::shared_ptr<platform::FakeDialogs> dialogs_;
    // Set in init and destroyed in cleanup, so each test gets its own FakeDialogs service.
    std::unique_ptr<platform::ScopedPlatform> platform_;

    // The height is fixed at 800 and only the width varies. The wait allows up to 10 seconds for
    // the state to schedule a next reload.
    std::unique_ptr<PricingView> shownView(int width)
    {
        auto view = std::make_unique<PricingView>();
        view->resize(width, 800);
        view->show();
        QTest::qWaitFor([&] { return view->state().nextReloadAt().has_value(); }, 10000);
        return view;
    }

private slots:
    // The fixture starts once for the whole suite, and init resets it before every test.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // With 1440 minutes, the countdown reads "Nova busca em 1440:00" in gridShowsTheReturns.
        backend_.on("GET", "/api/monitor/settings/current",
            FakeReply::json(Json { { "pricing", { { "priceCheckIntervalMinutes", 1440 } } } }));
        backend_.on("GET", "/api/monitor/products/filters",
            FakeReply::json(
                Json { { "groups", Json::array({ Json { { "id", "10" }, { "description", "Mercearia" } } }) } }));
        // Three rows give differences of 12-10 = 2.00, 10-10 = 0 and 8.5-10 = -1.50. Only id 1 is
        // awaiting_review, so the status strip counts "1".
        backend_.on("GET", root,
            FakeReply::json(Json::array({ viewPriceJson(1, "awaiting_review", 10, 12),
                viewPriceJson(2, "applied_automatic", 10, 10), viewPriceJson(3, "rejected", 10, 8.5) })));
        dialogs_ = std::make_shared<platform::FakeDialogs>();
        platform::Services fakes;
        fakes.dialogs = dialogs_;
        platform_ = std::make_unique<platform::ScopedPlatform>(std::move(fakes));
        useTheme(false);
    }
    void cleanup() { platform_.reset(); }

    void gridShowsTheReturns()
    {
        auto view = shownView(1280);
        PricingReturnsModel *model = view->grid()->model();
        // Checks the model's structural consistency for as long as the tester lives, and reports
        // any breach as a QtTest failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(model->rowCount(), 3);
        const auto text = [&](int row, int column) { return model->index(row, column).data().toString(); };
        QCOMPARE(text(1, PricingReturnsModel::productColumn), QStringLiteral("Produto 2"));
        QCOMPARE(text(0, PricingReturnsModel::barcodeColumn), QStringLiteral("-"));
        // Uses QTRY because the group name comes from the filters reply, which may arrive after
        // the rows do.
        QTRY_COMPARE(text(0, PricingReturnsModel::groupColumn), QStringLiteral("Mercearia"));
        QCOMPARE(text(0, PricingReturnsModel::differenceColumn), QStringLiteral("R$ 2,00"));
        QCOMPARE(text(1, PricingReturnsModel::differenceColumn), QStringLiteral("-"));
        QCOMPARE(text(2, PricingReturnsModel::differenceColumn), QStringLiteral("R$ -1,50"));
        QCOMPARE(text(2, PricingReturnsModel::statusColumn), QStringLiteral("Processado"));
        QCOMPARE(model->index(2, PricingReturnsModel::statusColumn).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Processado"));
        QCOMPARE(view->countdown()->text(), QStringLiteral("Nova busca em 1440:00"));
        QCOMPARE(view->statusStrip()->countText(0), QStringLiteral("1"));

        // Narrower than the content: it scrolls sideways.
        QTableView *table = view->grid()->table();
        // At width 1280 the header is exactly the model's minimum content width, so the table has
        // to scroll sideways.
        QCOMPARE(table->horizontalHeader()->length(), PricingReturnsModel::minimumContentWidth);
        QVERIFY(table->horizontalScrollBar()->isVisible());
        QVERIFY(saveScreen(*view, "pricing-view-light"));
        useTheme(true);
        // Gives the view time to repaint in the new theme before the second capture.
        QTest::qWait(50);
        QVERIFY(saveScreen(*view, "pricing-view-dark"));

        // A mark changes the rows without resetting the model.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        // Selecting id 1 must mark row 0 through selectedRole and emit no modelReset, so the rows
        // are updated in place.
        view->state().toggleSelected(1, true);
        QCOMPARE(resets.count(), 0);
        QVERIFY(model->index(0, 0).data(PricingReturnsModel::selectedRole).toBool());
    }

    void headerCheckboxAndBatchButtons()
    {
        auto view = shownView(1800);
        QTableView *table = view->grid()->table();
        QVERIFY(!view->approveSelectedButton()->logicalEnabled());
        QVERIFY(!view->deleteSelectedButton()->logicalEnabled());
        QHeaderView *header = table->horizontalHeader();
        // Clicks 20 px into the first header section, where the select-all checkbox sits. This
        // selects all three listed rows.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
        QVERIFY(view->state().allListedSelected());
        QCOMPARE(view->selectedCountText(), QStringLiteral("3 selecionado(s)"));
        QVERIFY(view->approveSelectedButton()->logicalEnabled());
        QVERIFY(view->deleteSelectedButton()->logicalEnabled());

        // Only done returns selected: approve and reject stay off.
        view->state().toggleSelected(1, false);
        QVERIFY(!view->approveSelectedButton()->logicalEnabled());
        QVERIFY(!view->rejectSelectedButton()->logicalEnabled());
        QVERIFY(view->deleteSelectedButton()->logicalEnabled());

        // While a batch runs, all three are off and the running one says so.
        view->state().toggleSelected(1, true);
        // The gate holds the approve reply, so the batch stays in flight until the test releases
        // it.
        FakeGate gate = backend_.hold("POST", root + "/approve");
        backend_.on("POST", root + "/approve", FakeReply::json(Json { { "approved", 1 } }).heldBy(gate));
        QTest::mouseClick(view->approveSelectedButton(), Qt::LeftButton);
        QTRY_COMPARE(gate.waiting(), 1);
        QCOMPARE(view->approveSelectedButton()->label(), QStringLiteral("Aprovando"));
        QVERIFY(!view->rejectSelectedButton()->logicalEnabled());
        QVERIFY(!view->deleteSelectedButton()->logicalEnabled());
        // Once the reply completes, the batch ends and the approve button returns to its idle
        // label.
        gate.release();
        QTRY_VERIFY(!view->state().anyBatchRunning());
        QCOMPARE(view->approveSelectedButton()->label(), QStringLiteral("Aprovar selecionados"));

        // A click on a row's checkbox selects that row.
        const QRect cell = table->visualRect(table->model()->index(2, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(view->state().selectedIds().contains(3));
    }

    void rowButtonRunsItsAction()
    {
        auto view = shownView(1800);
        backend_.on("POST", root + "/1/approve", FakeReply::json(Json::object()));
        backend_.clearRequests();
        QTableView *table = view->grid()->table();
        const QRect cell = table->visualRect(table->model()->index(0, PricingReturnsModel::actionColumn));
        // The click lands 24 px right of the action cell's left edge, on its first button, which
        // approves id 1.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8 + 16, cell.center().y()));
        QTRY_COMPARE(backend_.countOf("POST", root + "/1/approve"), 1);
        // The id leaves approvingIds once its request has finished.
        QTRY_VERIFY(view->state().approvingIds().isEmpty());
    }

    // At the window sizes the console runs at, the page scrolls down to the
    // grid: its sideways bar, its last column with each row's buttons and a
    // 13-digit EAN are all within reach.
    void gridStaysWithinTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        // Each tag names a screen resolution, and the size is the area given to the view at that
        // resolution.
        QTest::newRow("1366x768") << QSize(1106, 660);
        QTest::newRow("1366x720") << QSize(1106, 612);
        QTest::newRow("1024x768") << QSize(952, 660);
        QTest::newRow("900x700") << QSize(828, 592);
    }
    void gridStaysWithinTheWindow()
    {
        QFETCH(QSize, size);
        // Built directly rather than through shownView, because both dimensions vary here and the
        // test waits for the window to be exposed.
        auto view = std::make_unique<PricingView>();
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        PricingReturnsModel *model = view->grid()->model();
        QTRY_COMPARE(model->rowCount(), 3);
        QTableView *table = view->grid()->table();
        // Maps the box's top-left corner from the widget into view coordinates, then requires the
        // whole box to lie inside the view.
        const auto inWindow = [&](const QWidget *widget, const QRect &box) {
            return view->rect().contains(QRect(widget->mapTo(view.get(), box.topLeft()), box.size()));
        };
        QScrollBar *page = view->page()->verticalScrollBar();
        // Scrolls the page to its end so that the grid's horizontal bar comes into view.
        page->setValue(page->maximum());
        QScrollBar *sideways = table->horizontalScrollBar();
        QTRY_VERIFY(sideways->isVisible());
        QVERIFY(inWindow(sideways, sideways->rect()));
        // Scrolls the table fully right so that the action column is showing, and processEvents
        // applies the new scroll position.
        sideways->setValue(sideways->maximum());
        QCoreApplication::processEvents();

        const QRect cell = table->visualRect(model->index(0, PricingReturnsModel::actionColumn));
        // Asks pricingActionButtons for row 0's button layout, with all three flags false. Each of
        // the three buttons must lie fully in the window, and a failure names the button's
        // tooltip.
        const auto buttons = pricingActionButtons(cell, model->itemAt(0), false, false, false, orvella(table));
        QCOMPARE(buttons.size(), 3);
        for (const PricingCompactActionButton &button : buttons)
            QVERIFY2(inWindow(table->viewport(), button.rect), qPrintable(button.tooltip));
        const QString picture = QStringLiteral("pricing-grid-end-") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(saveScreen(*view, picture + QStringLiteral("-light")));
        useTheme(true);
        QTest::qWait(50);
        QVERIFY(saveScreen(*view, picture + QStringLiteral("-dark")));
        useTheme(false);
        backend_.on("POST", root + "/1/approve", FakeReply::json(Json::object()));
        backend_.clearRequests();
        // Clicking the first button must post the approve for id 1, showing that the visible
        // button really works.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, buttons.first().rect.center());
        QTRY_COMPARE(backend_.countOf("POST", root + "/1/approve"), 1);
        QTRY_VERIFY(view->state().approvingIds().isEmpty());

        // The barcode column must fit the 13-digit code in bold bodySmall text, plus 16 px.
        const QFont cellFont = themeOf(table).text.bodySmall.withWeight(700).font();
        QVERIFY(table->columnWidth(PricingReturnsModel::barcodeColumn)
            >= QFontMetrics(cellFont).horizontalAdvance(QStringLiteral("7891234567895")) + 16);
        QVERIFY(backend_.settle());
    }

    void emptyStates()
    {
        // Overrides the list reply before the view is built, so the first load returns no rows.
        backend_.on("GET", root, FakeReply::json(Json::array()));
        auto view = shownView(1280);
        QCOMPARE(view->emptyState()->title(), QStringLiteral("Nenhum preco retornado"));
        QVERIFY(view->emptyState()->isVisible());
    }

    void confirmationPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void confirmationPictures()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        // Copies the current services but swaps in real Qt dialogs, so an actual dialog appears to
        // capture. The swap lasts only for this test's scope.
        auto fakes = platform::services();
        fakes.dialogs = std::make_shared<platform::QtDialogs>();
        platform::ScopedPlatform real(fakes);
        auto view = shownView(1280);
        bool answered = false;
        // Takes its inputs as parameters rather than captures, because a coroutine lambda's
        // captures live in the lambda object and not in the coroutine frame.
        auto asking = [](PricingViewState *state, bool *flag) -> QCoro::Task<> {
            co_await state->deleteSelected();
            *flag = true;
        };
        view->state().toggleAllVisible(true);
        // The returned task is kept in a local, so it lives while the dialog is open.
        auto running = asking(&view->state(), &answered);
        QDialog *dialog = nullptr;
        // Waits for the dialog named "platformDialog" to exist under the view and become visible.
        QTRY_VERIFY((dialog = view->findChild<QDialog *>(QStringLiteral("platformDialog"))) && dialog->isVisible());
        QTest::qWait(50);
        QVERIFY(saveScreen(*dialog, dark ? "pricing-confirm-delete-dark" : "pricing-confirm-delete-light"));
        // Rejecting the dialog lets deleteSelected finish, which sets answered. No batch may be
        // left running after a cancel.
        dialog->reject();
        QTRY_VERIFY(answered);
        QVERIFY(!view->state().anyBatchRunning());
    }
};

// The moc include that follows is needed because a Q_OBJECT class is declared in this .cpp file.
VARNO_TEST_MAIN(PricingViewTest)
#include "tst_pricing_view.moc"
