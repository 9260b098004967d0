/*
 * Exercises the fiscal entry supplier-fraction and product-link dialogs against a fake backend,
 * testing both their state objects and their widgets. Each test can override any of the backend's
 * routes. init resets the fixture and installs default replies for the four endpoints of document
 * 4. As a result, every test starts with one fraction list, two pending items and a two-product
 * search result. Tests load through loadItems or loadPending, select or choose entries, edit the
 * fraction controllers and await save or saveLink, then check error text, saved signals and the
 * requests the backend recorded. Gates hold replies open so in-flight states can be observed.
 */
#include "FiscalEntryTestSupport.h"

#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryProductLinkDialog.h"
#include "features/fiscal_entry/FiscalEntrySupplierFractionDialog.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "support/BackendFixture.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ViewText.h"

#include <QLineEdit>

using namespace varno;
using namespace varno::testing;
using namespace varno::testing::fiscal_entry;
namespace errors = varno::fiscal_entry_errors;

namespace {

// Endpoint paths for document id 4, matching the id set by sampleDocument; routes are registered
// and recorded requests are looked up by these exact strings, so the two must change together.
const QString fractionsPath = QStringLiteral("/api/monitor/fiscal-entry/documents/4/supplier-fractions");
const QString pendingPath = QStringLiteral("/api/monitor/fiscal-entry/documents/4/pending-product-links");
// The product search path carries no document id; searches append branchId, query and limit, as
// linkDialogLoadsThenSearchesTheFirstItem checks.
const QString productsPath = QStringLiteral("/api/monitor/fiscal-entry/products");
const QString linksPath = QStringLiteral("/api/monitor/fiscal-entry/documents/4/product-links");

// Builds the document most tests use; the branch id contains a slash so the search tests can check
// that it is percent-encoded as 01%2FA.
FiscalEntryDocument sampleDocument()
{
    FiscalEntryDocument document;
    document.id = 4;
    document.branchId = QStringLiteral("01/A");
    document.number = QStringLiteral("7765");
    document.supplierName = QStringLiteral("Distribuidora Sul Ltda");
    return document;
}

// Default fraction list: a fully filled item, an item with productCode as a string and no
// fraction, and a bare number, which the dialog is expected to skip, leaving two items. The
// lowercase type "d" is expected back as "D", and the second item's missing fraction as the text
// "1" with type "M".
const Json fractionItems = Json::array({
    { { "supplierCode", "CX-12" }, { "description", "Refrigerante lata 350ml" }, { "productCode", 4412 },
        { "productDescription", "REFRIG LATA 350" }, { "fraction", 12.0 }, { "fractionType", "d" } },
    { { "supplierCode", "UN-1" }, { "description", "Agua mineral 500ml" }, { "productCode", "88" } },
    42,
});

// Two pending links; the second description holds & and +, which
// choosingAnotherItemSearchesItsDescription expects percent-encoded as %26 and %2B in the search
// query.
const Json pendingItems = Json::array({
    { { "supplierCode", "88-A" }, { "description", "Cafe torrado 500g" },
        { "issue", "Item sem vinculo fornecedor-produto." } },
    { { "supplierCode", "91-B" }, { "description", "a&b+c" }, { "issue", "Produto nao localizado." } },
});

// Builds product options with ids from 101 and codes from 1; odd ids get a barcode and even ids an
// empty one, and salePrice is sent as a comma string. For two names this gives ids 101 and 102,
// which is why choosing option 1 posts productId 102 and only the first row's subtitle shows an
// EAN.
Json productsNamed(std::initializer_list<const char *> names)
{
    Json list = Json::array();
    int id = 100;
    for (const char *name : names) {
        // Incremented before use, so the first entry gets id 101 and code 1.
        ++id;
        list.push_back({ { "productId", id }, { "productCode", id - 100 }, { "description", name },
            { "barcode", id % 2 ? "7891000" : "" }, { "costPrice", 3.5 }, { "salePrice", "5,25" } });
    }
    return list;
}

// Collects the descriptions of the state's current options in order, so a test can compare the
// shown list with one QStringList.
QStringList optionNames(const FiscalEntryProductLinkDialogState &state)
{
    QStringList names;
    for (const FiscalEntryVireveveProductOption &option : state.productOptions())
        names.append(option.description);
    return names;
}

// Waits until the state has nothing under way.
template <typename State> bool settled(State &state)
{
    // Gives up after ten seconds and then returns false, so a caller can fail on a load that never
    // ends.
    return QTest::qWaitFor([&] { return !state.loading(); }, 10000);
}

} // namespace

// Registers these types with the meta-type system so they can be held in QTest data columns and
// read back with QFETCH.
Q_DECLARE_METATYPE(varno::testing::FakeReply)
Q_DECLARE_METATYPE(std::optional<double>)

class FiscalEntryDialogsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Reference into the fixture's backend; members are constructed in declaration order, so
    // fixture_ exists before this is bound.
    FakeBackend &backend_ = fixture_.backend;
    // Owns the top-level widget used as parent for dialogs; it is replaced on each window() call
    // and released in cleanup.
    std::unique_ptr<QWidget> window_;

    // Creates a fresh, shown 1280x800 top-level widget, destroying any earlier one, and returns it
    // as a dialog parent. Dialogs here are stack objects with this parent, so they go out of scope
    // before cleanup resets the widget.
    QWidget *window()
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(1280, 800);
        window_->show();
        return window_.get();
    }

private slots:
    // Starts the fixture once for the run; if this check fails, QtTest runs none of the test
    // functions.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        // Runs before each test: reset returns the backend to a clean state, then the light theme
        // and the default routes are reinstalled. A test overrides one reply by registering its
        // route again.
        QVERIFY(fixture_.reset());
        applyApplicationTheme(Brightness::light);
        backend_.on("GET", fractionsPath, FakeReply::json(fractionItems));
        backend_.on("POST", fractionsPath, FakeReply::json(Json::object()));
        backend_.on("GET", pendingPath, FakeReply::json(pendingItems));
        backend_.on("GET", productsPath, FakeReply::json(productsNamed({ "CAFE TORRADO 500G", "CAFE MOIDO 250G" })));
        backend_.on("POST", linksPath, FakeReply::json(Json::object()));
    }
    void cleanup() { window_.reset(); }

    // Rows for parsePositiveDecimal: surrounding spaces and a comma decimal are accepted. Zero,
    // negatives, letters, empty text, infinities, NaN, a value that overflows double, and text
    // mixing both separators all give no value.
    void fractionTextsReadOnlyFiniteNumbersAboveZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("comma") << " 1,5 " << std::optional<double>(1.5);
        QTest::newRow("point") << "0.125" << std::optional<double>(0.125);
        QTest::newRow("zero") << "0" << std::optional<double>();
        QTest::newRow("negative") << "-1" << std::optional<double>();
        QTest::newRow("letters") << "abc" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
        QTest::newRow("infinity") << "Infinity" << std::optional<double>();
        QTest::newRow("inf") << "inf" << std::optional<double>();
        QTest::newRow("nan") << "NaN" << std::optional<double>();
        QTest::newRow("overflow") << "1e400" << std::optional<double>();
        QTest::newRow("two separators") << "1,000.5" << std::optional<double>();
    }
    void fractionTextsReadOnlyFiniteNumbersAboveZero()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(parsePositiveDecimal(text), expected);
    }

    // Rows for formatFractionInput: whole numbers lose the point and trailing zeros, and 0.33333
    // is cut to four decimals as 0.3333; output uses a point even though input may use a comma.
    void fractionsAreWrittenWithFourDecimalsAtMost_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1.0 << "1";
        QTest::newRow("twelve") << 12.0 << "12";
        QTest::newRow("hundred") << 100.0 << "100";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("eighth") << 0.125 << "0.125";
        QTest::newRow("third") << 0.33333 << "0.3333";
    }
    void fractionsAreWrittenWithFourDecimalsAtMost()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatFractionInput(value), text);
    }

    // Checks the fromJson readers on loose input. An empty object gives fraction 1.0 and type "M",
    // and a null type also falls back to "M". Numbers may arrive as strings ("2,5" reads as 2.5,
    // "12" and "77" as ints) and strings as numbers (9 becomes "9"). A boolean price reads as 0.
    void dialogRecordsReadTheirDefaults()
    {
        const auto bare = FiscalEntrySupplierFractionItem::fromJson(Json::object());
        QCOMPARE(bare.fraction, 1.0);
        QCOMPARE(bare.fractionType, QStringLiteral("M"));
        const auto typed = FiscalEntrySupplierFractionItem::fromJson(Json {
            { "fraction", "2,5" }, { "fractionType", nullptr }, { "productCode", "12" }, { "supplierCode", 9 } });
        QCOMPARE(typed.fraction, 2.5);
        QCOMPARE(typed.fractionType, QStringLiteral("M"));
        QCOMPARE(typed.productCode, 12);
        QCOMPARE(typed.supplierCode, QStringLiteral("9"));
        const auto option = FiscalEntryVireveveProductOption::fromJson(
            Json { { "productId", "77" }, { "costPrice", "3,5" }, { "salePrice", true } });
        QCOMPARE(option.productId, 77);
        QCOMPARE(option.costPrice, 3.5);
        QCOMPARE(option.salePrice, 0.0);
        // The subtitle prints prices with two decimals joined by " | ", and puts the EAN part
        // first only when a barcode is set.
        QCOMPARE(fiscalEntryProductOptionSubtitle(option), QStringLiteral("Compra 3.50 | Venda 0.00"));
        FiscalEntryVireveveProductOption withBarcode = option;
        withBarcode.barcode = QStringLiteral("7891000");
        QCOMPARE(
            fiscalEntryProductOptionSubtitle(withBarcode), QStringLiteral("EAN 7891000 | Compra 3.50 | Venda 0.00"));
        // A numeric issue is read as its text, and a missing supplier code stays empty.
        const auto pending = FiscalEntryPendingProductLink::fromJson(Json { { "issue", 3 } });
        QCOMPARE(pending.issue, QStringLiteral("3"));
        QVERIFY(pending.supplierCode.isEmpty());
    }

    // A new state reports loading before loadItems is awaited; afterwards the first item is
    // selected and its fraction and type fill the controls.
    void fractionDialogOpensOnTheFirstItem()
    {
        FiscalEntrySupplierFractionDialogState state(sampleDocument());
        QVERIFY(state.loading());
        awaitTask(state.loadItems());
        QVERIFY(!state.loading());
        QCOMPARE(state.items().size(), 2); // the number in the list is skipped
        QCOMPARE(state.selectedIndex(), std::optional<int>(0));
        QCOMPARE(state.fractionController().text(), QStringLiteral("12"));
        QCOMPARE(state.fractionType(), QStringLiteral("D"));
        QVERIFY(!state.errorText());
        // The second item has no fraction or type, so the defaults "1" and "M" are loaded into the
        // controls.
        state.selectItem(1);
        QCOMPARE(state.fractionController().text(), QStringLiteral("1"));
        QCOMPARE(state.fractionType(), QStringLiteral("M"));
        // An empty type is not taken; the previous type stays.
        state.setFractionType(QString());
        QCOMPARE(state.fractionType(), QStringLiteral("M"));
    }

    // Four failure kinds, each run for both dialogs: an error status with a message, a JSON object
    // where a list is expected, a body that is not JSON, and a dropped connection. The shown text
    // must begin with the shared reason prefix followed by the message or an exception name.
    void dialogLoadFailuresShowTheirText_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        for (const bool link : { false, true }) {
            const char *name = link ? "link" : "fraction";
            QTest::newRow(qPrintable(QStringLiteral("%1, refused").arg(name)))
                << link << FakeReply::json(Json { { "message", "Nota nao encontrada" } }, 404)
                << errors::reasonPrefix + "Nota nao encontrada";
            QTest::newRow(qPrintable(QStringLiteral("%1, not a list").arg(name)))
                << link << FakeReply::json(Json { { "items", Json::array() } })
                << errors::reasonPrefix + "Resposta invalida do backend.";
            QTest::newRow(qPrintable(QStringLiteral("%1, not JSON").arg(name)))
                << link << FakeReply::text("<html>") << errors::reasonPrefix + "FormatException";
            QTest::newRow(qPrintable(QStringLiteral("%1, dropped").arg(name)))
                << link << FakeReply::dropped() << errors::reasonPrefix + "ClientException";
        }
    }
    void dialogLoadFailuresShowTheirText()
    {
        QFETCH(bool, link);
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        // Only the list endpoint of the dialog under test is replaced; the other defaults from
        // init stay.
        backend_.on("GET", link ? pendingPath : fractionsPath, reply);
        std::optional<QString> shown;
        if (link) {
            FiscalEntryProductLinkDialogState state(sampleDocument());
            awaitTask(state.loadPending());
            QVERIFY(state.pendingItems().isEmpty());
            QVERIFY(!state.loading());
            shown = state.errorText();
        } else {
            FiscalEntrySupplierFractionDialogState state(sampleDocument());
            awaitTask(state.loadItems());
            QVERIFY(state.items().isEmpty());
            QVERIFY(!state.loading());
            shown = state.errorText();
        }
        QVERIFY(shown);
        // Only the start of the text is compared, so detail after the reason is allowed; the
        // actual text is printed on failure.
        QVERIFY2(shown->startsWith(error), qPrintable(*shown));
        // A failed pending load must not go on to search products.
        QCOMPARE(backend_.countOf("GET", productsPath), 0);
    }

    // Rows where save must stop before sending: no item loaded, or a fraction that
    // parsePositiveDecimal rejects, each with its own message.
    void fractionChecksSendNothing_data()
    {
        QTest::addColumn<bool>("items");
        QTest::addColumn<QString>("fraction");
        QTest::addColumn<QString>("error");
        QTest::newRow("no item") << false << "2"
                                 << "Selecione o produto do fornecedor.";
        for (const char *text : { "0", "-1", "abc", "", "Infinity", "NaN" })
            QTest::newRow(qPrintable(QStringLiteral("fraction '%1'").arg(text)))
                << true << text << "Informe uma fracao maior que zero.";
    }
    void fractionChecksSendNothing()
    {
        QFETCH(bool, items);
        QFETCH(QString, fraction);
        QFETCH(QString, error);
        // An empty list leaves nothing selected, which gives the "no item" message.
        if (!items)
            backend_.on("GET", fractionsPath, FakeReply::json(Json::array()));
        FiscalEntrySupplierFractionDialogState state(sampleDocument());
        awaitTask(state.loadItems());
        state.fractionController().setText(fraction);
        awaitTask(state.save());
        QCOMPARE(state.errorText(), std::optional<QString>(error));
        QVERIFY(!state.saving());
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("POST", fractionsPath), 0);
    }

    // Successful replies confirm with the message when one is given, otherwise with "Fracao
    // atualizada.", even for a list body. An error status or a non-JSON body emits no saved signal
    // and shows a prefixed reason.
    void fractionSaveSendsTheChoiceAndTellsTheReply_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("saved"); // empty: not saved
        QTest::addColumn<QString>("error");
        QTest::newRow("message") << FakeReply::json(Json { { "message", "Fracao 1,5 gravada." } })
                                 << "Fracao 1,5 gravada." << QString();
        QTest::newRow("empty object") << FakeReply::json(Json::object()) << "Fracao atualizada." << QString();
        QTest::newRow("a list") << FakeReply::json(Json::array()) << "Fracao atualizada." << QString();
        QTest::newRow("refused") << FakeReply::json(Json { { "message", "Fracao fora do limite" } }, 422) << QString()
                                 << errors::reasonPrefix + "Fracao fora do limite";
        QTest::newRow("not JSON") << FakeReply::text("ok") << QString() << errors::reasonPrefix + "FormatException";
    }
    void fractionSaveSendsTheChoiceAndTellsTheReply()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, saved);
        QFETCH(QString, error);
        backend_.on("POST", fractionsPath, reply);
        FiscalEntrySupplierFractionDialogState state(sampleDocument());
        std::optional<QString> confirmation;
        connect(&state, &FiscalEntrySupplierFractionDialogState::saved, this,
            [&](const QString &text) { confirmation = text; });
        awaitTask(state.loadItems());
        // Item 1 is UN-1, so the posted supplierCode is UN-1; the comma input 1,5 is sent as the
        // number 1.5 with type D.
        state.selectItem(1);
        state.fractionController().setText(QStringLiteral("1,5"));
        state.setFractionType(QStringLiteral("D"));
        awaitTask(state.save());
        const auto posts = backend_.requestsTo(fractionsPath);
        // requestsTo returns requests of every method on the path, so the list holds the GET from
        // loadItems followed by the POST.
        QCOMPARE(posts.size(), size_t(2)); // the load and the save
        const RecordedRequest &post = posts.back();
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.header("content-type"), QByteArray("application/json"));
        // The body is compared byte for byte, so key order and number formatting are part of what
        // is checked.
        QCOMPARE(post.body, QByteArray(R"({"supplierCode":"UN-1","fraction":1.5,"fractionType":"D"})"));
        QVERIFY(!state.saving());
        if (saved.isEmpty()) {
            QVERIFY(!confirmation);
            QVERIFY(state.errorText() && state.errorText()->startsWith(error));
            QCOMPARE(state.fractionController().text(), QStringLiteral("1,5")); // the input stays
        } else {
            QCOMPARE(confirmation, std::optional<QString>(saved));
        }
    }

    // Holds the fraction POST at a gate to keep the dialog mid-save. The test expects every
    // control disabled and the save button relabelled, and Escape, close and reject are all
    // ignored. After release, the dialog accepts itself with the default confirmation.
    void whileSavingTheFractionDialogCannotBeLeft()
    {
        FakeGate gate = backend_.hold("POST", fractionsPath);
        FiscalEntrySupplierFractionDialog dialog(sampleDocument(), window());
        dialog.open();
        QTRY_VERIFY(!dialog.state().loading());
        // The loading bar is hidden once the load has ended.
        QVERIFY(dialog.loadingBar()->isHidden());
        QCOMPARE(dialog.itemDropdown()->dropdown()->triggerText(), QStringLiteral("CX-12 - Refrigerante lata 350ml"));
        QCOMPARE(static_cast<ThemedText *>(dialog.linkedProductLine())->text(),
            QStringLiteral("Produto Vireveve: 4412 - REFRIG LATA 350"));
        QCOMPARE(dialog.fractionRow()->typeDropdown()->dropdown()->triggerText(), QStringLiteral("D - divide"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        // Waits until the POST is parked at the gate before checking the saving state.
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(dialog.state().saving());
        QCOMPARE(dialog.saveButton()->label(), QStringLiteral("Salvando"));
        QVERIFY(!dialog.cancelButton()->logicalEnabled());
        QVERIFY(!dialog.itemDropdown()->dropdown()->logicalEnabled());
        QVERIFY(!dialog.fractionRow()->typeDropdown()->dropdown()->logicalEnabled());
        QVERIFY(!dialog.fractionRow()->field()->logicalEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        dialog.reject();
        QVERIFY(dialog.isVisible());
        gate.release();
        // Releasing the gate delivers init's empty-object reply, after which the dialog closes as
        // accepted.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.savedText(), std::optional<QString>(QStringLiteral("Fracao atualizada.")));
    }

    // With no items, the empty notice replaces the dropdown and fraction row, save cannot be
    // pressed, and Escape closes without any saved text.
    void anEmptyFractionListOffersNoSave()
    {
        backend_.on("GET", fractionsPath, FakeReply::json(Json::array()));
        FiscalEntrySupplierFractionDialog dialog(sampleDocument(), window());
        dialog.open();
        QTRY_VERIFY(!dialog.state().loading());
        QVERIFY(dialog.emptyLine()->isVisible());
        QVERIFY(dialog.itemDropdown()->isHidden());
        QVERIFY(dialog.fractionRow()->isHidden());
        QVERIFY(!dialog.saveButton()->canPress());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog.isVisible());
        QVERIFY(!dialog.savedText());
    }

    // Holding the product search shows that loadPending keeps loading true until its follow-up
    // search ends. Before that, the first pending item is already selected and its description is
    // in the search box.
    void linkDialogLoadsThenSearchesTheFirstItem()
    {
        FakeGate gate = backend_.hold("GET", productsPath);
        FiscalEntryProductLinkDialogState state(sampleDocument());
        bool done = false;
        // done is set once the task ends, so the test can wait for it with QTRY while the gated
        // reply is still held.
        auto task = markEnd(state.loadPending(), &done);
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state.loading()); // until the first search has ended
        QCOMPARE(state.selectedPending(), std::optional<int>(0));
        QCOMPARE(state.searchController().text(), QStringLiteral("Cafe torrado 500g"));
        gate.release();
        QTRY_VERIFY(done);
        QVERIFY(!state.loading());
        QVERIFY(!state.searching());
        QCOMPARE(optionNames(state), (QStringList { "CAFE TORRADO 500G", "CAFE MOIDO 250G" }));
        // A finished search leaves no product chosen.
        QVERIFY(!state.selectedProduct());
        const auto searches = backend_.requestsTo(productsPath);
        QCOMPARE(searches.size(), size_t(1));
        // The branch 01/A is encoded as 01%2FA, spaces as %20, and the limit is 20.
        QCOMPARE(searches.front().target,
            QByteArray("/api/monitor/fiscal-entry/products?branchId=01%2FA&query=Cafe%20torrado%20500g&limit=20"));
    }

    // Switching pending item clears the chosen product and searches the new description, while the
    // fraction text and type already entered are kept.
    void choosingAnotherItemSearchesItsDescription()
    {
        FiscalEntryProductLinkDialogState state(sampleDocument());
        awaitTask(state.loadPending());
        state.chooseProduct(1);
        state.fractionController().setText(QStringLiteral("6"));
        state.setFractionType(QStringLiteral("D"));
        // Forgets the load's requests, so only the search started by choosePending is counted.
        backend_.clearRequests();
        state.choosePending(1);
        QVERIFY(!state.selectedProduct());
        QCOMPARE(state.searchController().text(), QStringLiteral("a&b+c"));
        QTRY_VERIFY(!state.searching());
        QCOMPARE(state.fractionController().text(), QStringLiteral("6"));
        QCOMPARE(state.fractionType(), QStringLiteral("D"));
        const auto searches = backend_.requestsTo(productsPath);
        QCOMPARE(searches.size(), size_t(1));
        QVERIFY2(searches.front().target.contains("&query=a%26b%2Bc&"), searches.front().target.constData());
        QCOMPARE(searches.front().queryValue(QStringLiteral("query")), QStringLiteral("a&b+c"));
    }

    // Whitespace-only text becomes an empty query, yet the request is still sent with query=
    // present.
    void anEmptySearchStillSendsItsQuery()
    {
        FiscalEntryProductLinkDialogState state(sampleDocument());
        awaitTask(state.loadPending());
        state.searchController().setText(QStringLiteral("   "));
        backend_.clearRequests();
        awaitTask(state.searchProducts());
        const auto searches = backend_.requestsTo(productsPath);
        QCOMPARE(searches.size(), size_t(1));
        QVERIFY(searches.front().target.endsWith("?branchId=01%2FA&query=&limit=20"));
    }

    // Two overlapping searches with crossed delays, so that each order of arrival is covered.
    void theNewestSearchWins_data()
    {
        QTest::addColumn<int>("olderDelay");
        QTest::addColumn<int>("newerDelay");
        QTest::newRow("older ends last") << 600 << 50;
        QTest::newRow("older ends first") << 50 << 600;
    }
    void theNewestSearchWins()
    {
        QFETCH(int, olderDelay);
        QFETCH(int, newerDelay);
        // Replies are chosen by query value: "antigo" and "novo" get one product each after their
        // delays. Any other query, such as the one made by loadPending, gets an empty list.
        backend_.on("GET", productsPath, [&](const RecordedRequest &request) {
            const QString query = request.queryValue(QStringLiteral("query"));
            if (query == QLatin1String("antigo"))
                return FakeReply::json(productsNamed({ "ANTIGO" })).delayed(olderDelay);
            if (query == QLatin1String("novo"))
                return FakeReply::json(productsNamed({ "NOVO" })).delayed(newerDelay);
            return FakeReply::json(Json::array());
        });
        FiscalEntryProductLinkDialogState state(sampleDocument());
        awaitTask(state.loadPending());
        state.searchController().setText(QStringLiteral("antigo"));
        auto older = state.searchProducts();
        // Two requests means the one from loadPending plus the older search; three means the newer
        // one has also gone out.
        QTRY_COMPARE(backend_.requestsTo(productsPath).size(), size_t(2));
        state.searchController().setText(QStringLiteral("novo"));
        auto newer = state.searchProducts();
        QTRY_COMPARE(backend_.requestsTo(productsPath).size(), size_t(3));
        // Whichever arrives first, "Buscando" lasts until the newest ends.
        QTest::qWait(std::min(olderDelay, newerDelay) + 150);
        // This check runs 150 ms after the quicker reply. If the older one was quicker, the newer
        // is still pending and searching must be true. If the newer was quicker, searching must
        // already be false while the older is still out.
        QCOMPARE(state.searching(), newerDelay > olderDelay);
        QVERIFY(backend_.settle());
        QTRY_VERIFY(!state.searching());
        // Only the newer search's result is kept, whichever order the replies came in.
        QCOMPARE(optionNames(state), QStringList { "NOVO" });
        QVERIFY(!state.errorText());
    }

    // A 500 reply on a later search shows its message, but keeps the options from the earlier
    // successful search.
    void aFailedSearchKeepsTheListShown()
    {
        FiscalEntryProductLinkDialogState state(sampleDocument());
        awaitTask(state.loadPending());
        backend_.on("GET", productsPath, FakeReply::json(Json { { "message", "filial sem produtos" } }, 500));
        awaitTask(state.searchProducts());
        QCOMPARE(optionNames(state), (QStringList { "CAFE TORRADO 500G", "CAFE MOIDO 250G" }));
        QCOMPARE(state.errorText(), std::optional<QString>(errors::reasonPrefix + "filial sem produtos"));
        QVERIFY(!state.searching());
    }

    // An object instead of a list from the first search leaves no options and shows an error,
    // while the pending items loaded before it remain.
    void aLoadWhoseSearchFailsStillShowsTheItems()
    {
        backend_.on("GET", productsPath, FakeReply::json(Json::object()));
        FiscalEntryProductLinkDialogState state(sampleDocument());
        awaitTask(state.loadPending());
        QCOMPARE(state.pendingItems().size(), 2);
        QVERIFY(state.productOptions().isEmpty());
        QCOMPARE(state.errorText(), std::optional<QString>(errors::reasonPrefix + "Resposta invalida do backend."));
    }

    // Save needs a chosen product and a fraction above zero; each missing part has its own
    // message, and nothing is posted.
    void linkChecksSendNothing_data()
    {
        QTest::addColumn<bool>("product");
        QTest::addColumn<QString>("fraction");
        QTest::addColumn<QString>("error");
        QTest::newRow("no product") << false << "1"
                                    << "Selecione o item da nota e o produto do Vireveve.";
        QTest::newRow("zero") << true << "0"
                              << "Informe uma fracao maior que zero.";
        QTest::newRow("nan") << true << "nan"
                             << "Informe uma fracao maior que zero.";
    }
    void linkChecksSendNothing()
    {
        QFETCH(bool, product);
        QFETCH(QString, fraction);
        QFETCH(QString, error);
        FiscalEntryProductLinkDialogState state(sampleDocument());
        awaitTask(state.loadPending());
        if (product)
            state.chooseProduct(0);
        state.fractionController().setText(fraction);
        awaitTask(state.saveLink());
        QCOMPARE(state.errorText(), std::optional<QString>(error));
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("POST", linksPath), 0);
    }

    // The error text can come from a "detail" field; a null message falls back to "Produto
    // vinculado.", and a numeric message is shown as its text.
    void linkSaveSendsItemProductAndFraction_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("error");
        QTest::newRow("no message") << FakeReply::json(Json { { "message", nullptr } }) << "Produto vinculado."
                                    << QString();
        QTest::newRow("message") << FakeReply::json(Json { { "message", 12 } }) << "12" << QString();
        QTest::newRow("refused") << FakeReply::json(Json { { "detail", "Produto inativo" } }, 409) << QString()
                                 << errors::reasonPrefix + "Produto inativo";
    }
    void linkSaveSendsItemProductAndFraction()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, saved);
        QFETCH(QString, error);
        backend_.on("POST", linksPath, reply);
        FiscalEntryProductLinkDialogState state(sampleDocument());
        std::optional<QString> confirmation;
        connect(
            &state, &FiscalEntryProductLinkDialogState::saved, this, [&](const QString &text) { confirmation = text; });
        awaitTask(state.loadPending());
        state.chooseProduct(1);
        awaitTask(state.saveLink());
        const auto posts = backend_.requestsTo(linksPath);
        QCOMPARE(posts.size(), size_t(1));
        QCOMPARE(posts.front().header("content-type"), QByteArray("application/json"));
        // With the fraction untouched, the post carries the defaults 1.0 and M; pending item 0 is
        // 88-A, and option 1 has productId 102 from productsNamed.
        QCOMPARE(posts.front().body,
            QByteArray(R"({"supplierCode":"88-A","productId":102,"fraction":1.0,"fractionType":"M"})"));
        if (saved.isEmpty()) {
            QVERIFY(!confirmation);
            QCOMPARE(state.errorText(), std::optional<QString>(error));
            QCOMPARE(state.selectedProduct(), std::optional<int>(1)); // the choices stay
        } else {
            QCOMPARE(confirmation, std::optional<QString>(saved));
        }
    }

    // Clicking an option row selects it and enables save; pressing Return in the search field runs
    // one new search, after which the choice is cleared and save is disabled again.
    void linkDialogChoosesByClickAndSearchesOnEnter()
    {
        FiscalEntryProductLinkDialog dialog(sampleDocument(), window());
        dialog.open();
        QTRY_VERIFY(!dialog.state().loading());
        QCOMPARE(dialog.optionRows().size(), 2);
        QVERIFY(!dialog.saveButton()->canPress());
        auto *subtitle = dialog.optionRows().at(0)->findChild<ThemedText *>(QStringLiteral("linkOptionSubtitle"));
        // The first option has the odd id 101, so it has a barcode; its sale price "5,25" shows as
        // 5.25.
        QCOMPARE(subtitle->text(), QStringLiteral("EAN 7891000 | Compra 3.50 | Venda 5.25"));
        QTest::mouseClick(dialog.optionRows().at(1), Qt::LeftButton);
        QCOMPARE(dialog.state().selectedProduct(), std::optional<int>(1));
        QVERIFY(dialog.saveButton()->canPress());

        backend_.clearRequests();
        // The key press is sent to the underlying line edit, so the cast must succeed before
        // Return can be tested.
        auto *edit = qobject_cast<QLineEdit *>(dialog.searchField()->field()->editor());
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(backend_.countOf("GET", productsPath), 1);
        QTRY_VERIFY(!dialog.state().searching());
        QVERIFY(!dialog.saveButton()->canPress()); // a new search clears the choice
    }

    // With no pending items, the empty notice is shown, the search field is not visible, and no
    // product search is made.
    void anItemlessLinkDialogSearchesNothing()
    {
        backend_.on("GET", pendingPath, FakeReply::json(Json::array()));
        FiscalEntryProductLinkDialog dialog(sampleDocument(), window());
        dialog.open();
        QTRY_VERIFY(!dialog.state().loading());
        QVERIFY(dialog.findChild<ThemedText *>(QStringLiteral("linkEmpty"))->isVisible());
        QVERIFY(dialog.searchField()->isHidden() || !dialog.searchField()->isVisible());
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("GET", productsPath), 0);
    }

    // The sample replies open and save both dialogs, as the console run
    // against the sandbox shows them.
    void theSandboxOpensAndSavesBothDialogs()
    {
        // Drops every route, including init's, and serves replies from the sandbox fixture folder;
        // the test expects serveFolder to return an empty list before going on.
        backend_.clearRoutes();
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")), QStringList());
        FiscalEntryDocument costly = sampleDocument();
        // The document id and branch go into the request paths and search query, so they pick
        // which sandbox replies are served.
        costly.id = 117;
        costly.branchId = QStringLiteral("2");
        FiscalEntrySupplierFractionDialogState fraction(costly);
        std::optional<QString> fractionSaved;
        connect(&fraction, &FiscalEntrySupplierFractionDialogState::saved, this,
            [&](const QString &text) { fractionSaved = text; });
        awaitTask(fraction.loadItems());
        QCOMPARE(fraction.items().size(), 2);
        fraction.selectItem(1);
        // The second sandbox item loads as fraction 6 with type D; saving it unchanged must
        // produce a nonempty confirmation.
        QCOMPARE(fraction.fractionController().text(), QStringLiteral("6"));
        QCOMPARE(fraction.fractionType(), QStringLiteral("D"));
        awaitTask(fraction.save());
        QVERIFY(fractionSaved && !fractionSaved->isEmpty());

        FiscalEntryDocument unlinked = sampleDocument();
        unlinked.id = 104;
        unlinked.branchId = QStringLiteral("1");
        FiscalEntryProductLinkDialogState link(unlinked);
        std::optional<QString> linkSaved;
        connect(&link, &FiscalEntryProductLinkDialogState::saved, this, [&](const QString &text) { linkSaved = text; });
        awaitTask(link.loadPending());
        QCOMPARE(link.pendingItems().size(), 2);
        QVERIFY(!link.productOptions().isEmpty());
        link.chooseProduct(0);
        awaitTask(link.saveLink());
        QVERIFY(linkSaved && !linkSaved->isEmpty());
        QVERIFY(!link.errorText());
    }

    void dialogPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Renders both dialogs in the chosen theme and saves pictures of their panels. The short wait
    // gives painting time after loading ends. chooseProduct(0) makes the link picture show a
    // selected option.
    void dialogPictures()
    {
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        QWidget *owner = window();
        {
            FiscalEntrySupplierFractionDialog dialog(sampleDocument(), owner);
            dialog.open();
            QTRY_VERIFY(!dialog.state().loading());
            QTest::qWait(50);
            QVERIFY(saveScreen(*dialog.panel(), dark ? "fiscal-entry-fraction-dark" : "fiscal-entry-fraction-light"));
        }
        {
            FiscalEntryProductLinkDialog dialog(sampleDocument(), owner);
            dialog.open();
            QTRY_VERIFY(!dialog.state().loading());
            dialog.state().chooseProduct(0);
            QTest::qWait(50);
            QVERIFY(saveScreen(*dialog.panel(), dark ? "fiscal-entry-link-dark" : "fiscal-entry-link-light"));
        }
    }
};

// Generates main for this test class; the moc include after it supplies the Q_OBJECT code for a
// class defined in a .cpp file.
VARNO_TEST_MAIN(FiscalEntryDialogsTest)
#include "tst_fiscal_entry_dialogs.moc"
