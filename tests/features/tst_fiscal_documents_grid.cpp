/*
 * Tests the fiscal documents screen: the functions that turn filters, selections, pagination
 * values, documents and overviews into labels, counts, texts, badges, arcs and legends, and the
 * widgets built on them (grid, table model, pagination bar, summary panel and engine pulse). Most
 * checks are data driven, with a `_data` slot whose rows reach the test slot through QFETCH.
 * Widget tests build a fresh grid through shownGrid, which also clears the recorded handler calls.
 * They aim clicks at the rectangles reported by `table->hitsAt`, then compare the recorded
 * `GridCalls` lists with what the handlers should have received. `init` restores the light theme
 * before each test, and `cleanup` destroys the grid after it.
 */
#include "features/fiscal_documents/FiscalDocumentsFilters.h"
#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/fiscal_documents/FiscalDocumentsListCard.h"
#include "features/fiscal_documents/FiscalDocumentsListTexts.h"
#include "features/fiscal_documents/FiscalDocumentsSummary.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Clock.h"
#include "helpers/Json.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/PaintLog.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/StatusChip.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>

using namespace varno;
using namespace varno::testing;
using namespace varno::fiscal_grid;

using FilterChange = std::function<void(FiscalDocumentFilterValues &)>;
using DocumentChange = std::function<void(FiscalDocumentItem &)>;
// Registers the std::function aliases as metatypes so QTest::addColumn and QFETCH can carry
// lambdas; each data row then edits a default filter set or document instead of spelling out every
// field.
Q_DECLARE_METATYPE(FilterChange)
Q_DECLARE_METATYPE(DocumentChange)

namespace {

// Baseline document with every field filled, so each data row changes only the field it tests. The
// cell tests derive their expected texts from these values; for example, number "120" and series
// "1" become "NF 120 serie 1". With branch "1" and key "s", selectionKey() reads "1|s", as
// controlsOfARow expects.
FiscalDocumentItem document(const QString &key, const QString &model = QStringLiteral("55"), bool hasXml = true)
{
    FiscalDocumentItem item;
    item.branchId = QStringLiteral("1");
    item.branchName = QStringLiteral("Loja Centro");
    item.accessKey = key;
    item.documentType = QStringLiteral("nfe");
    item.documentModel = model;
    item.issuerName = QStringLiteral("Distribuidora Horizonte Ltda");
    item.issuerCnpj = QStringLiteral("11222333000181");
    item.recipientCnpj = QStringLiteral("27586543000199");
    item.series = QStringLiteral("1");
    item.number = QStringLiteral("120");
    item.issuedAt = QDateTime(QDate(2025, 2, 5), QTime(9, 30));
    item.totalValue = 150.0;
    item.nsu = QStringLiteral("000000000004300");
    item.hasXml = hasXml;
    return item;
}

// Same document with only its type changed. The badge and cell tests expect it shown as an event
// even though its model stays "55".
FiscalDocumentItem eventFile(const QString &key)
{
    FiscalDocumentItem item = document(key);
    item.documentType = QStringLiteral("Resumo de Evento");
    return item;
}

// Same document marked as already written. In selectionCounts it counts under alreadyWritten and
// not as launchable.
FiscalDocumentItem written(const QString &key)
{
    FiscalDocumentItem item = document(key);
    item.fiscalEntryStatus = QStringLiteral("written");
    return item;
}

// Maps access keys to the selection keys of the matching page items. Keys that match no item are
// dropped, so a caller that needs a key from another page must insert it itself, as
// selectionCounts does with "1|zz". Being a set, repeated keys collapse.
QSet<QString> keysOf(const QList<FiscalDocumentItem> &documents, const QStringList &keys)
{
    QSet<QString> selected;
    for (const FiscalDocumentItem &item : documents)
        if (keys.contains(item.accessKey))
            selected.insert(item.selectionKey());
    return selected;
}

// The console's own look: the application style and palette with the theme.
void useTheme(bool dark)
{
    applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
}

// The handlers of a grid, recording what they were called with.
struct GridCalls {
    // One entry per onSelectPage call, holding the optional value the grid passed: true or false
    // from the header checkbox.
    QList<std::optional<bool>> pages;
    // Each row checkbox press as (selection key, new checked value).
    QList<std::pair<QString, bool>> selections;
    QStringList copies;
    QStringList details;
    // Recorded as "accessKey:kind", e.g. "a:xml" or "a:danfe", so one list keeps both the row and
    // the file type in call order.
    QStringList downloads;
    // Recorded as "accessKey:code" with the event code the grid passed, in the order the buttons
    // were pressed.
    QStringList manifests;

    // The lambdas capture `this`, so the GridCalls must outlive the grid that holds them.
    // shownGrid assigns `calls_ = {}` in place instead of creating a new object, which keeps the
    // captured address valid across grids.
    FiscalDocumentsGridHandlers handlers()
    {
        return {
            .onSelectPage = [this](std::optional<bool> value) { pages.append(value); },
            .onSelectDocument =
                [this](const QString &key, bool value) {
                    selections.append({ key, value });
                },
            .onViewDetails = [this](const FiscalDocumentItem &d) { details.append(d.accessKey); },
            .onDownload = [this](const FiscalDocumentItem &d,
                              const QString &kind) { downloads.append(d.accessKey + ":" + kind); },
            .onManifest = [this](const FiscalDocumentItem &d,
                              const QString &code) { manifests.append(d.accessKey + ":" + code); },
            .onCopy = [this](const QString &text) { copies.append(text); },
        };
    }
};

// Returns the nth (zero-based) hit of the given kind, counting only hits of that kind. The `&&`
// evaluates `nth--` only after the kind matches, so hits of other kinds never use up the count.
// With nth 1 and two tip hits, the first tip brings nth to 0 and the second is returned.
std::optional<FiscalGridHit> findHit(const QList<FiscalGridHit> &hits, FiscalGridHit::Kind kind, int nth = 0)
{
    for (const FiscalGridHit &hit : hits)
        if (hit.kind == kind && nth-- == 0)
            return hit;
    return std::nullopt;
}

} // namespace

// Each private slot is one Qt Test function, run in declaration order between init and cleanup.
// Slots ending in `_data` supply the rows for the slot of the same name.
class FiscalDocumentsGridTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FiscalDocumentsGrid> grid_;
    // Handler record for grid_. Its lambdas point into this member, which is why shownGrid resets
    // it in place.
    GridCalls calls_;

    // Replaces grid_, destroying the previous grid, so a reference returned earlier dangles after
    // the next call; widthScrollsAndKeepsItsPosition stops using `narrow` once it takes `wide`.
    // The height comes from heightForWidth so every row fits without a vertical scroll. The short
    // wait lets show and layout events run before hit rectangles are read.
    FiscalDocumentsGrid &shownGrid(
        const QList<FiscalDocumentItem> &documents, int width = 1600, FiscalDocumentsGridMarks marks = {})
    {
        // Cleared before the old grid is destroyed; the old grid's handlers still point at this
        // same object, so no handler can write through a stale pointer.
        calls_ = {};
        grid_ = std::make_unique<FiscalDocumentsGrid>();
        grid_->setHandlers(calls_.handlers());
        grid_->setDocuments(documents);
        grid_->setMarks(std::move(marks));
        grid_->resize(width, grid_->heightForWidth(width));
        grid_->show();
        QTest::qWait(20);
        return *grid_;
    }

    void click(FiscalDocumentsTable *table, const QRect &rect)
    {
        // Hit rectangles are used as viewport coordinates, so the press goes to the viewport at
        // the rectangle's centre rather than to the table widget.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    }

private slots:
    // legendPopupPictures switches to the dark theme, so each test starts again from the light
    // one.
    void init() { useTheme(false); }
    // Destroying the grid here keeps a shown window from one test out of the next.
    void cleanup() { grid_.reset(); }

    // --- active filter labels ----------------------------------------------

    void filterLabels_data()
    {
        QTest::addColumn<FilterChange>("change");
        QTest::addColumn<QStringList>("labels");
        // With no change, the default filter values already yield these four labels, in this
        // order.
        QTest::newRow("defaults give four") << FilterChange([](auto &) {})
                                            << QStringList { "Nao escrituradas", "Oculta entrada do participante",
                                                   "Oculta eventos", "Oculta resumo SEFAZ" };
        // Setting the entry status to "all" and clearing every hide flag leaves no active label,
        // the base the following rows start from.
        QTest::newRow("all cleared give none") << FilterChange([](auto &f) {
            f.fiscalEntryStatus = "all";
            f.hideParticipantEntryDocuments = f.hideEventFiles = f.hideSefazSummaries = false;
        }) << QStringList {};
        // Reused by the later rows so each one adds only the filter it tests to an otherwise
        // label-free set.
        const auto bare = [](FiscalDocumentFilterValues &f) {
            f.fiscalEntryStatus = "all";
            f.hideParticipantEntryDocuments = f.hideEventFiles = f.hideSefazSummaries = false;
        };
        // Branch "2" is in the list filterLabels passes, so its name is shown; "9" in the next row
        // is not found and falls back to "Filial 9".
        QTest::newRow("known branch by name") << FilterChange([bare](auto &f) {
            bare(f);
            f.branchId = "2";
        }) << QStringList { "Loja Bairro Alto" };
        QTest::newRow("unknown branch by id") << FilterChange([bare](auto &f) {
            bare(f);
            f.branchId = "9";
        }) << QStringList { "Filial 9" };
        // An end date alone gives "Ate <date>", and the "written" basis changes the prefix from
        // issue to writing.
        QTest::newRow("end date alone, written basis") << FilterChange([bare](auto &f) {
            bare(f);
            f.periodBasis = "written";
            f.periodEnd = QDate(2025, 1, 31);
        }) << QStringList { "Escrituracao: Ate 31/01/2025" };
        QTest::newRow("start date alone") << FilterChange([bare](auto &f) {
            bare(f);
            f.periodStart = QDate(2025, 3, 10);
        }) << QStringList { "Emissao: A partir de 10/03/2025" };
        // Both dates give "<start> a <end>" under the default issue basis.
        QTest::newRow("both dates, basis without dates ignored") << FilterChange([bare](auto &f) {
            bare(f);
            f.periodStart = QDate(2025, 3, 1);
            f.periodEnd = QDate(2025, 3, 10);
        }) << QStringList { "Emissao: 01/03/2025 a 10/03/2025" };
        // A basis without any date adds no label.
        QTest::newRow("basis alone is no filter") << FilterChange([bare](auto &f) {
            bare(f);
            f.periodBasis = "written";
        }) << QStringList {};
        // Fixes the label order: branch, manifestation, file status, model, entry status, hide
        // flags, key, issuer, series, number. Text fields are trimmed, and the whitespace-only
        // series gives no label at all.
        QTest::newRow("every kind, in order")
            << FilterChange([](auto &f) {
                   f.branchId = "1";
                   f.manifestationStatus = "not_performed";
                   f.fileStatus = "summary";
                   f.documentModel = "57";
                   f.fiscalEntryStatus = "written";
                   f.hideEventFiles = false;
                   f.accessKey = "  3526 ";
                   f.issuer = "Horizonte";
                   f.series = "   ";
                   f.number = " 123 ";
               })
            << QStringList { "Loja Centro", "Nao realizada", "Resumo SEFAZ", "CT-e modelo 57", "Escrituradas",
                   "Oculta entrada do participante", "Oculta resumo SEFAZ", "Chave: 3526", "Emitente: Horizonte",
                   "Numero: 123" };
        // Per the expected list, an unrecognised manifestation status reads "Pendente", an unknown
        // file or entry status is shown raw, and an unknown model reads "Modelo <code>".
        QTest::newRow("unknown codes shown as they are") << FilterChange([bare](auto &f) {
            bare(f);
            f.manifestationStatus = "strange";
            f.fileStatus = "pdf";
            f.documentModel = "99";
            f.fiscalEntryStatus = "pending";
        }) << QStringList { "Pendente", "pdf", "Modelo 99", "pending" };
    }
    // The same two branches are passed to every row, so "1" and "2" resolve to names and any other
    // id does not.
    void filterLabels()
    {
        QFETCH(FilterChange, change);
        QFETCH(QStringList, labels);
        FiscalDocumentFilterValues filters;
        change(filters);
        FiscalDocumentsBranch centro;
        centro.branchId = "1";
        centro.branchName = "Loja Centro";
        FiscalDocumentsBranch alto;
        alto.branchId = "2";
        alto.branchName = "Loja Bairro Alto";
        QCOMPARE(activeFiscalDocumentFilterLabels(filters, { centro, alto }), labels);
    }

    // --- counters ----------------------------------------------------------

    void selectionCounts_data()
    {
        QTest::addColumn<QList<FiscalDocumentItem>>("page");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QList<int>>("counts"); // selected, with XML, model 55, launchable, written
        QTest::addColumn<int>("selectAll");
        // a and b are plain model-55 documents with XML, c is an event file, d has no XML, e is
        // already written and f is model 65. Each counter excludes a different subset.
        const QList<FiscalDocumentItem> mixed = { document("a"), document("b"), eventFile("c"),
            document("d", "55", false), written("e"), document("f", "65") };
        QTest::newRow("none") << mixed << QStringList {} << QList<int> { 0, 0, 0, 0, 0 } << int(Qt::Unchecked);
        QTest::newRow("two of 55 and an event file")
            << mixed << QStringList { "a", "b", "c" } << QList<int> { 3, 3, 2, 3, 0 } << int(Qt::PartiallyChecked);
        // a and d: d lacks XML, so it adds only to selected. That gives 2, 1, 1, 1, 0: model55
        // also requires XML.
        QTest::newRow("one without XML") << mixed << QStringList { "a", "d" } << QList<int> { 2, 1, 1, 1, 0 }
                                         << int(Qt::PartiallyChecked);
        // e alone has XML and model 55 but is written, so it is not launchable and counts once
        // under alreadyWritten.
        QTest::newRow("only written NF-e")
            << mixed << QStringList { "e" } << QList<int> { 1, 1, 1, 0, 1 } << int(Qt::PartiallyChecked);
        QTest::newRow("key of another page counts nowhere")
            << mixed << QStringList { "zz" } << QList<int> { 0, 0, 0, 0, 0 } << int(Qt::Unchecked);
        // Whole page: withXml 5 (all but d); model55 3 (a, b, e; c is an event, d lacks XML, f is
        // 65); launchable 4 (a, b, c, f; d lacks XML, e is written). All six selected gives
        // Checked.
        QTest::newRow("whole page") << mixed << QStringList { "a", "b", "c", "d", "e", "f" }
                                    << QList<int> { 6, 5, 3, 4, 1 } << int(Qt::Checked);
        QTest::newRow("empty page") << QList<FiscalDocumentItem> {} << QStringList { "a" }
                                    << QList<int> { 0, 0, 0, 0, 0 } << int(Qt::Unchecked);
    }
    void selectionCounts()
    {
        QFETCH(QList<FiscalDocumentItem>, page);
        QFETCH(QStringList, selected);
        QFETCH(QList<int>, counts);
        QFETCH(int, selectAll);
        QSet<QString> keys = keysOf(page, selected);
        // "1|zz" matches no row, so these rows check that a selected key from elsewhere adds to no
        // counter and leaves the header Unchecked, including on an empty page.
        if (selected.contains("zz") || page.isEmpty())
            keys.insert(QStringLiteral("1|zz"));
        const FiscalDocumentsSelectionCounts result = fiscalDocumentsSelectionCounts(page, keys);
        QCOMPARE(
            QList<int>({ result.selected, result.withXml, result.model55, result.launchable, result.alreadyWritten }),
            counts);
        // Unchecked when nothing on the page is selected, PartiallyChecked for some, Checked only
        // when every row is.
        QCOMPARE(int(result.selectAllState()), selectAll);
        // The batch actions act on exactly what the counters count.
        QCOMPARE(
            int(eligibleFiscalDocuments(page, keys, fiscal_documents::launchInVireveve).size()), result.launchable);
        QCOMPARE(int(eligibleFiscalDocuments(page, keys, std::nullopt).size()), result.withXml);
    }

    // --- pagination texts --------------------------------------------------

    void rangeText_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("onPage");
        QTest::addColumn<QString>("text");
        // Page 3 of 50 starts after (3 - 1) * 50 = 100 documents, so the range is 101 to 100 + 20
        // = 120.
        QTest::newRow("third page, last documents")
            << qint64(3) << qint64(50) << qint64(120) << qint64(20) << "Mostrando 101-120 de 120 documento(s).";
        QTest::newRow("first page") << qint64(1) << qint64(200) << qint64(437) << qint64(200)
                                    << "Mostrando 1-200 de 437 documento(s).";
        QTest::newRow("nothing in the filter")
            << qint64(1) << qint64(50) << qint64(0) << qint64(0) << "Nenhum documento neste filtro.";
        // Page 3 of 50 would begin at 101, past a total of 100, so the text says the page is empty
        // while giving the filter's total. The next row shows the on-page count does not change
        // that.
        QTest::newRow("page emptied under the filter") << qint64(3) << qint64(50) << qint64(100) << qint64(0)
                                                       << "Nenhum documento nesta pagina; 100 documento(s) no filtro.";
        QTest::newRow("page past the total") << qint64(3) << qint64(50) << qint64(100) << qint64(20)
                                             << "Nenhum documento nesta pagina; 100 documento(s) no filtro.";
        // (max - 1) * 200 does not fit in qint64; the row expects the empty-page text rather than
        // a wrapped range.
        QTest::newRow("positions beyond any count")
            << qint64(std::numeric_limits<qint64>::max()) << qint64(200) << qint64(500) << qint64(3)
            << "Nenhum documento nesta pagina; 500 documento(s) no filtro.";
        // Page zero has no valid first position and also gets the empty-page text.
        QTest::newRow("page zero") << qint64(0) << qint64(50) << qint64(10) << qint64(5)
                                   << "Nenhum documento nesta pagina; 10 documento(s) no filtro.";
    }
    void rangeText()
    {
        QFETCH(qint64, page);
        QFETCH(qint64, pageSize);
        QFETCH(qint64, total);
        QFETCH(qint64, onPage);
        QFETCH(QString, text);
        QCOMPARE(fiscalDocumentsRangeText(page, pageSize, total, onPage), text);
    }

    void paginationButtonsFollowTheValues_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<QString>("sizeShown");
        QTest::newRow("first page, no next") << qint64(1) << false << qint64(50) << "50";
        QTest::newRow("third page with next") << qint64(3) << true << qint64(200) << "200";
        // 75 is not among the selectable sizes; the field still shows it, and the final count
        // check expects a fifth entry for it.
        QTest::newRow("size none of the choices") << qint64(2) << false << qint64(75) << "75";
    }
    void paginationButtonsFollowTheValues()
    {
        QFETCH(qint64, page);
        QFETCH(bool, hasNext);
        QFETCH(qint64, pageSize);
        QFETCH(QString, sizeShown);
        QList<qint64> pages;
        QList<qint64> sizes;
        // The first callback receives the requested page and the second the chosen page size; each
        // is recorded to compare with the expected calls.
        FiscalDocumentsPagination pagination([&](qint64 p) { pages.append(p); }, [&](qint64 s) { sizes.append(s); });
        pagination.setValues({ page, pageSize, 120, hasNext, 20 });
        pagination.resize(900, 60);
        pagination.show();
        // Previous is pressable only past page 1, and next only when the values say another page
        // exists.
        QCOMPARE(pagination.previousButton()->canPress(), page > 1);
        QCOMPARE(pagination.nextButton()->canPress(), hasNext);
        QCOMPARE(pagination.pageChip()->label(), QStringLiteral("Pagina %1").arg(page));
        QCOMPARE(pagination.pageSizeField()->currentText(), sizeShown);
        // Both buttons are clicked in every row; a disabled one must emit nothing, so the expected
        // list is built from the same two conditions.
        QTest::mouseClick(pagination.previousButton(), Qt::LeftButton);
        QTest::mouseClick(pagination.nextButton(), Qt::LeftButton);
        QList<qint64> expected;
        if (page > 1)
            expected.append(page - 1);
        if (hasNext)
            expected.append(page + 1);
        QCOMPARE(pages, expected);
        // The four choices, and the size on screen when it is none of them,
        // which cannot be picked.
        pagination.pageSizeField()->choose(1);
        // Index 1 emits 50 even when 50 is already the current size, so choosing is not filtered
        // against the current value.
        QCOMPARE(sizes, QList<qint64> { 50 });
        // Index 4 is either past the four choices or the extra unpickable entry for 75; either way
        // no size is emitted.
        pagination.pageSizeField()->choose(4);
        QCOMPARE(sizes, QList<qint64> { 50 });
        QCOMPARE(pagination.pageSizeField()->comboBox()->count(), sizeShown == "75" ? 5 : 4);
    }

    // --- cells and tooltips ------------------------------------------------

    void cellsAndTooltips_data()
    {
        QTest::addColumn<DocumentChange>("change");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("tooltip");
        // Number with series, branch and issue time are joined with " - "; the tooltip gives the
        // model and its kind.
        QTest::newRow("note") << DocumentChange([](auto &) {}) << int(noteColumn)
                              << "NF 120 serie 1 - Loja Centro - 05/02/2025 09:30"
                              << "Modelo fiscal 55 - NF-e";
        QTest::newRow("event file of model 55") << DocumentChange([](auto &d) { d.documentType = "Resumo de Evento"; })
                                                << int(noteColumn) << "NF 120 serie 1 - Loja Centro - 05/02/2025 09:30"
                                                << "Evento de documento fiscal";
        // Without number, series and date, only the document type and branch remain, and the
        // tooltip shows "--" for the missing model.
        QTest::newRow("empty model") << DocumentChange([](auto &d) {
            d.documentModel.clear();
            d.issuedAt.reset();
            d.number.clear();
            d.series.clear();
        }) << int(noteColumn) << "NFe - Loja Centro"
                                     << "Modelo fiscal -- - XML";
        QTest::newRow("issuer and CNPJ") << DocumentChange([](auto &) {}) << int(issuerColumn)
                                         << "Distribuidora Horizonte Ltda - 11222333000181"
                                         << "Distribuidora Horizonte Ltda";
        // With no issuer CNPJ the recipient's is shown instead; with neither, the issuer name
        // stands alone.
        QTest::newRow("recipient CNPJ when the issuer has none")
            << DocumentChange([](auto &d) { d.issuerCnpj.clear(); }) << int(issuerColumn)
            << "Distribuidora Horizonte Ltda - 27586543000199"
            << "Distribuidora Horizonte Ltda";
        QTest::newRow("neither CNPJ") << DocumentChange([](auto &d) {
            d.issuerCnpj.clear();
            d.recipientCnpj.clear();
        }) << int(issuerColumn) << "Distribuidora Horizonte Ltda"
                                      << "Distribuidora Horizonte Ltda";
        QTest::newRow("value") << DocumentChange([](auto &d) { d.totalValue = 1234.5; }) << int(valueColumn)
                               << "R$ 1.234,50"
                               << "R$ 1.234,50";
        // A missing total shows "-" rather than a zero amount.
        QTest::newRow("no value") << DocumentChange([](auto &d) { d.totalValue.reset(); }) << int(valueColumn) << "-"
                                  << "-";
        // Display joins the availability, NSU and bonus sentences with spaces; the tooltip puts
        // each on its own line. The bonus sentence appears for the mainCfop set in this row.
        QTest::newRow("complete XML, NSU, bonus")
            << DocumentChange([](auto &d) { d.mainCfop = "6910"; }) << int(sefazColumn)
            << "SEFAZ: XML completo disponivel. NSU 000000000004300 Documento identificado como bonificacao."
            << "SEFAZ: XML completo disponivel.\nNSU 000000000004300\nDocumento identificado como bonificacao.";
        // No XML gives the summary-only sentence, and an empty NSU adds no NSU part.
        QTest::newRow("summary only, empty NSU") << DocumentChange([](auto &d) {
            d.hasXml = false;
            d.nsu = QString();
        }) << int(sefazColumn) << "SEFAZ: apenas resumo; XML completo ainda indisponivel."
                                                 << "SEFAZ: apenas resumo; XML completo ainda indisponivel.";
        QTest::newRow("manifestation") << DocumentChange([](auto &d) { d.manifestationStatus = "acknowledged"; })
                                       << int(manifestationColumn) << "Ciencia"
                                       << "Manifestacao: Ciencia.";
        // Stored and imported flags together give the imported sentence; the next row shows the
        // imported flag alone gives the not-found sentence instead.
        QTest::newRow("MD-e imported")
            << DocumentChange([](auto &d) {
                   d.mdeStoredInVireveve = true;
                   d.mdeImportedToFiscalEntry = true;
               })
            << int(mdeColumn) << "MD-e: documento gravado no Vireveve e marcado como importado para a nota fiscal."
            << "MD-e: documento gravado no Vireveve e marcado como importado para a nota fiscal.";
        QTest::newRow("MD-e not found") << DocumentChange([](auto &d) { d.mdeImportedToFiscalEntry = true; })
                                        << int(mdeColumn)
                                        << "MD-e: documento ainda nao foi localizado nas tabelas MD-e do Vireveve."
                                        << "MD-e: documento ainda nao foi localizado nas tabelas MD-e do Vireveve.";
        // Status, import confirmation, entry id and update time are joined with " - " after the
        // status sentence; the next row shows the sentence alone when none of the parts is set.
        QTest::newRow("written with its three parts") << DocumentChange([](auto &d) {
            d.fiscalEntryStatus = "written";
            d.mdeImportedToFiscalEntry = true;
            d.vireveveEntryId = 4521;
            d.fiscalEntryUpdatedAt = QDateTime(QDate(2025, 2, 5), QTime(14, 30));
        }) << int(entryColumn)
                                                      << "Escrituracao: Ja escriturada. MD-e confirmou a importacao "
                                                         "para nota fiscal - Entrada Vireveve 4521 - 05/02/2025 14:30"
                                                      << "Escrituracao: Ja escriturada. MD-e confirmou a importacao "
                                                         "para nota fiscal - Entrada Vireveve 4521 - 05/02/2025 14:30";
        QTest::newRow("written without parts") << DocumentChange([](auto &d) { d.fiscalEntryStatus = "written"; })
                                               << int(entryColumn) << "Escrituracao: Ja escriturada."
                                               << "Escrituracao: Ja escriturada.";
        QTest::newRow("not written") << DocumentChange([](auto &) {}) << int(entryColumn)
                                     << "Escrituracao: Nao lancada. Ainda nao foi confirmada no Vireveve."
                                     << "Escrituracao: Nao lancada. Ainda nao foi confirmada no Vireveve.";
        // The files column has no display text, only the tooltip explaining why the downloads are
        // unavailable.
        QTest::newRow("files without XML") << DocumentChange([](auto &d) { d.hasXml = false; }) << int(filesColumn)
                                           << QString() << "XML completo indisponivel";
    }
    void cellsAndTooltips()
    {
        QFETCH(DocumentChange, change);
        QFETCH(int, column);
        QFETCH(QString, display);
        QFETCH(QString, tooltip);
        FiscalDocumentItem item = document(QStringLiteral("k1"));
        change(item);
        FiscalDocumentsTableModel model;
        // Checks the model's consistency rules (row counts, indexes, reset signals) during
        // setDocuments and the reads that follow.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The edited item goes in row 1, after an untouched row, so row 0 can show unchecked while
        // only the item's key is marked.
        model.setDocuments({ document(QStringLiteral("k0")), item });
        // Only the first part of the marks, the selected keys, is set; the other two stay empty so
        // no row is busy.
        model.setMarks({ { item.selectionKey() }, std::nullopt, std::nullopt });
        const QModelIndex index = model.index(1, column);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), display);
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), tooltip);
        QCOMPARE(model.index(1, selectColumn).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(0, selectColumn).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // One of two rows selected, so the header's check state is partial.
        QCOMPARE(model.headerData(selectColumn, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    }

    void badges_data()
    {
        QTest::addColumn<DocumentChange>("change");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("tone");
        QTest::newRow("55") << DocumentChange([](auto &) {}) << "55"
                            << "NF-e" << int(FiscalTone::success);
        QTest::newRow("65") << DocumentChange([](auto &d) { d.documentModel = "65"; }) << "65"
                            << "NFC-e" << int(FiscalTone::info);
        QTest::newRow("57") << DocumentChange([](auto &d) { d.documentModel = "57"; }) << "57"
                            << "CT-e" << int(FiscalTone::warning);
        // An event of model 55 gets the "EV" code and the danger tone instead of the model 55
        // badge.
        QTest::newRow("event of 55") << DocumentChange([](auto &d) { d.documentType = "Resumo de Evento"; }) << "EV"
                                     << "EVT" << int(FiscalTone::danger);
        QTest::newRow("other") << DocumentChange([](auto &d) { d.documentModel = "99"; }) << "99"
                               << "XML" << int(FiscalTone::textSoft);
        // An empty model shows "--" with the same fallback tag and tone as an unknown model.
        QTest::newRow("empty") << DocumentChange([](auto &d) { d.documentModel.clear(); }) << "--"
                               << "XML" << int(FiscalTone::textSoft);
    }
    void badges()
    {
        QFETCH(DocumentChange, change);
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QFETCH(int, tone);
        FiscalDocumentItem item = document(QStringLiteral("k"));
        change(item);
        const FiscalModelBadge badge = fiscalDocumentModelBadge(item);
        QCOMPARE(badge.code, code);
        QCOMPARE(badge.tag, tag);
        QCOMPARE(int(badge.tone), tone);
    }

    // --- the grid's controls -----------------------------------------------

    void controlsOfARow()
    {
        // Row without XML, CNPJs or number, to check which controls are kept disabled and which
        // are not drawn.
        FiscalDocumentItem summary = document(QStringLiteral("s"), QStringLiteral("55"), false);
        summary.issuerCnpj.clear();
        summary.recipientCnpj.clear();
        summary.number.clear();
        FiscalDocumentsGrid &grid = shownGrid({ document(QStringLiteral("a")), summary });
        FiscalDocumentsTable *table = grid.table();

        // Without XML both file buttons stay, disabled, with their tooltips.
        const auto files = table->hitsAt(1, filesColumn);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0].tooltip, QStringLiteral("XML completo indisponivel"));
        QCOMPARE(files[1].tooltip, QStringLiteral("DANFE depende do XML completo"));
        QVERIFY(!files[0].enabled && !files[1].enabled);
        // Clicks on the disabled file buttons must reach no handler.
        click(table, files[0].rect);
        click(table, files[1].rect);
        QVERIFY(calls_.downloads.isEmpty());
        const auto withXml = table->hitsAt(0, filesColumn);
        QCOMPARE(withXml[0].tooltip, QStringLiteral("Baixar XML"));
        QCOMPARE(withXml[1].tooltip, QStringLiteral("Gerar DANFE PDF"));
        click(table, withXml[0].rect);
        click(table, withXml[1].rect);
        // Each enabled file button passes its own kind, in the order clicked.
        QCOMPARE(calls_.downloads, QStringList({ "a:xml", "a:danfe" }));

        // Neither CNPJ: no copy of it; no number: no copy of the number.
        QVERIFY(!findHit(table->hitsAt(1, issuerColumn), FiscalGridHit::copyCnpj));
        QVERIFY(findHit(table->hitsAt(1, issuerColumn), FiscalGridHit::copyIssuer));
        QVERIFY(!findHit(table->hitsAt(1, noteColumn), FiscalGridHit::copyNumber));

        // The copies pass the whole value.
        click(table, findHit(table->hitsAt(0, keyColumn), FiscalGridHit::copyKey)->rect);
        click(table, findHit(table->hitsAt(0, issuerColumn), FiscalGridHit::copyCnpj)->rect);
        click(table, findHit(table->hitsAt(0, noteColumn), FiscalGridHit::copyNumber)->rect);
        QCOMPARE(calls_.copies, QStringList({ "a", "11222333000181", "120" }));
        QCOMPARE(findHit(table->hitsAt(0, keyColumn), FiscalGridHit::copyKey)->tooltip, QStringLiteral("Copiar chave"));

        // Four manifestation buttons, in order, each with its event.
        const auto manifest = table->hitsAt(0, manifestColumn);
        QCOMPARE(manifest.size(), 4);
        QStringList tooltips;
        for (const FiscalGridHit &hit : manifest) {
            tooltips.append(hit.tooltip);
            // Each manifestation button is at least 32 by 32 pixels.
            QVERIFY(hit.rect.width() >= 32 && hit.rect.height() >= 32);
            click(table, hit.rect);
        }
        QCOMPARE(tooltips,
            QStringList(
                { "Ciencia da operacao", "Confirmar operacao", "Desconhecer operacao", "Operacao nao realizada" }));
        // Each button passes its own event code, in the same order as the tooltips above.
        QCOMPARE(calls_.manifests, QStringList({ "a:210210", "a:210200", "a:210220", "a:210240" }));
        // A press on a control never selects cells.
        QVERIFY(!table->selectionModel()->hasSelection());

        click(table, findHit(table->hitsAt(0, viewColumn), FiscalGridHit::details)->rect);
        QCOMPARE(calls_.details, QStringList({ "a" }));
        // The row checkbox is a hit like the others; pressing it on the unchecked row 1 asks to
        // check "1|s".
        click(table, findHit(table->hitsAt(1, selectColumn), FiscalGridHit::select)->rect);
        QCOMPARE(calls_.selections, (QList<std::pair<QString, bool>> { { "1|s", true } }));
    }

    void busyMarksOfRows()
    {
        const FiscalDocumentItem a = document(QStringLiteral("a"));
        const FiscalDocumentItem b = document(QStringLiteral("b"));
        // The marks are the selected keys, the key of the row being manifested (a) and the key
        // whose details are loading (b).
        FiscalDocumentsGrid &grid =
            shownGrid({ a, b }, 1600, { { a.selectionKey() }, a.selectionKey(), b.selectionKey() });
        FiscalDocumentsTable *table = grid.table();
        // The row being manifested shows the spinner; the other keeps its buttons.
        QVERIFY(table->hitsAt(0, manifestColumn).isEmpty());
        const auto others = table->hitsAt(1, manifestColumn);
        QCOMPARE(others.size(), 4);
        QVERIFY(std::all_of(others.begin(), others.end(), [](const FiscalGridHit &hit) { return hit.enabled; }));
        // The details of b load: its button gives way to a spinner, and the
        // other rows' buttons are disabled meanwhile.
        QVERIFY(table->hitsAt(1, viewColumn).isEmpty());
        const auto details = findHit(table->hitsAt(0, viewColumn), FiscalGridHit::details);
        QVERIFY(details && !details->enabled);
        QCOMPARE(details->tooltip, QStringLiteral("Visualizar nota fiscal"));
        // Clicking the disabled details button while another row loads must not call
        // onViewDetails.
        click(table, details->rect);
        QVERIFY(calls_.details.isEmpty());
        // A mark that changes repaints without replacing the rows.
        QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
        grid.setMarks({});
        QCOMPARE(resets.size(), 0);
        // With the marks cleared, row a gets its four manifestation buttons back.
        QCOMPARE(table->hitsAt(0, manifestColumn).size(), 4);
    }

    void selectAllFromEachState_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("asks");
        // From Unchecked the header asks to select the page (true); from partial or full it asks
        // to clear (false).
        QTest::newRow("none selects the page") << QStringList {} << int(Qt::Unchecked) << true;
        QTest::newRow("partial empties") << QStringList { "a", "b" } << int(Qt::PartiallyChecked) << false;
        QTest::newRow("all empties") << QStringList { "a", "b", "c" } << int(Qt::Checked) << false;
    }
    void selectAllFromEachState()
    {
        QFETCH(QStringList, selected);
        QFETCH(int, state);
        QFETCH(bool, asks);
        const QList<FiscalDocumentItem> page = { document("a"), document("b"), document("c") };
        FiscalDocumentsGrid &grid = shownGrid(page, 1600, { keysOf(page, selected), {}, {} });
        QCOMPARE(int(grid.model()->selectAllState()), state);
        FiscalDocumentsGridHeader *header = grid.table()->gridHeader();
        // The press goes to the header's viewport at its select-all box, the same route a user's
        // click takes.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->selectAllRect().center());
        QCOMPARE(calls_.pages, QList<std::optional<bool>>({ asks }));
    }

    void cellsSelectAndCopy()
    {
        FiscalDocumentsGrid &grid = shownGrid({ document("a"), document("b") });
        FiscalDocumentsTable *table = grid.table();
        const QRect key0 = table->visualRect(grid.model()->index(0, keyColumn));
        const QRect value1 = table->visualRect(grid.model()->index(1, valueColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(key0.left() + 20, key0.top() + 4));
        // Ctrl adds a cell from another row and column to the selection instead of replacing it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, value1.center());
        // Selected cells are joined with newlines, taking the display text of each, so the value
        // reads as its formatted amount.
        QCOMPARE(table->selectedText(), QStringLiteral("a\nR$ 150,00"));
        // Ctrl+C on the table goes through onCopy, which is why the text shows up in
        // calls_.copies.
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(calls_.copies, QStringList({ "a\nR$ 150,00" }));
    }

    // The note's lines (number and series, branch, issue date) read whole
    // in place, or in the tooltip over them when one is cut.
    void noteLinesReadWhole_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("inToolTip");
        QTest::newRow("short") << QStringLiteral("7") << QStringLiteral("Loja") << QStringList {};
        QTest::newRow("number and series")
            << QStringLiteral("1200") << QStringLiteral("Loja") << QStringList { QStringLiteral("NF 1200 serie 1") };
        // The branch holds markup, and the tooltip is expected to give it back as the same text.
        QTest::newRow("long branch, as markup")
            << QStringLiteral("7") << QStringLiteral("<b>Loja</b> Shopping Norte Expansao")
            << QStringList { QStringLiteral("<b>Loja</b> Shopping Norte Expansao") };
    }
    void noteLinesReadWhole()
    {
        QFETCH(QString, number);
        QFETCH(QString, branch);
        QFETCH(QStringList, inToolTip);
        FiscalDocumentItem item = document(QStringLiteral("k0"));
        item.number = number;
        item.branchName = branch;
        FiscalDocumentsGrid &grid = shownGrid({ item });
        // Grabbing forces a paint, which is what fills rowTexts with the drawn lines and their cut
        // flags.
        grid.grab();
        FiscalDocumentsTable *table = grid.table();
        bool cut = false;
        // The note counts as cut if any of its drawn lines was cut.
        for (const FiscalGridDrawnText &drawn : grid.model()->rowTexts(0).drawn[noteColumn])
            cut = cut || drawn.cut;
        QCOMPARE(cut, !inToolTip.isEmpty());
        // The badge's tooltip comes first; the lines' follows when one is cut.
        const auto tip = findHit(table->hitsAt(0, noteColumn), FiscalGridHit::tip, 1);
        QCOMPARE(bool(tip), !inToolTip.isEmpty());
        if (tip) {
            QCOMPARE(tip->tooltip, inToolTip.join(QLatin1Char('\n')));
            const auto copy = findHit(table->hitsAt(0, noteColumn), FiscalGridHit::copyNumber);
            // The lines' tip must not cover the number's copy button, or the button could not be
            // clicked.
            QVERIFY(copy && !tip->rect.intersects(copy->rect));
        }
    }

    // However large, an amount shows whole in its cell (smaller, or in a
    // wider column) and is the cell's tooltip.
    void amountsShowWhole_data()
    {
        QTest::addColumn<double>("value");
        // Whether the column widens: -1 when the fonts decide.
        QTest::addColumn<int>("widens");
        QTest::newRow("fits") << 150.0 << 0;
        QTest::newRow("ten thousand") << 10176.0 << -1;
        QTest::newRow("a million") << 1234567.89 << 1;
        QTest::newRow("a hundred million") << 987654321.12 << 1;
    }
    void amountsShowWhole()
    {
        QFETCH(double, value);
        QFETCH(int, widens);
        FiscalDocumentItem item = document(QStringLiteral("k0"));
        item.totalValue = value;
        FiscalDocumentsGrid &grid = shownGrid({ document(QStringLiteral("k1")), item });
        grid.grab();
        FiscalDocumentsTable *table = grid.table();
        const QString label = item.valueLabel();
        const QRect cell = table->visualRect(grid.model()->index(1, valueColumn));
        const auto &drawn = grid.model()->rowTexts(1).drawn[valueColumn];
        QCOMPARE(drawn.size(), 1);
        QCOMPARE(drawn[0].shown, label);
        // The amount keeps at least 8 pixels from each side of its cell.
        QVERIFY(drawn[0].at.x() >= 8);
        QVERIFY(drawn[0].at.x() + drawn[0].width <= cell.width() - 8);
        const auto tip = findHit(table->hitsAt(1, valueColumn), FiscalGridHit::tip);
        QVERIFY(tip);
        QCOMPARE(tip->tooltip, label);
        if (widens >= 0) {
            // The column is widened past its default width only for large amounts, and the grid's
            // content width grows with it.
            QCOMPARE(table->columnWidth(valueColumn) > columnWidths[valueColumn], bool(widens));
            QCOMPARE(grid.contentWidth() > fiscal_grid::contentWidth, bool(widens));
        }
    }

    void widthScrollsAndKeepsItsPosition()
    {
        QList<FiscalDocumentItem> page;
        for (int i = 0; i < 3; ++i)
            page.append(document(QStringLiteral("k%1").arg(i)));
        FiscalDocumentsGrid &narrow = shownGrid(page, 1200);
        QScrollBar *bar = narrow.table()->horizontalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        // The scroll range is the content width less the 1198 pixels of viewport that the grid's 2
        // extra pixels leave at width 1200.
        QCOMPARE(bar->maximum(), contentWidth - (1200 - 2));
        QCOMPARE(narrow.height(), narrow.heightForWidth(1200));
        // At 1200, where the horizontal bar shows, the grid needs more height than at 1600, where
        // it does not.
        QVERIFY(narrow.heightForWidth(1200) > narrow.heightForWidth(1600));
        // At 1600 the height is the same 2 pixels plus the header and three rows.
        QCOMPARE(narrow.heightForWidth(1600), 2 + headerHeight + 3 * rowHeight);
        int reported = -1;
        // The callback gets the horizontal offset each time the bar moves.
        narrow.setOnScrolled([&](int offset) { reported = offset; });
        bar->setValue(120);
        QCOMPARE(reported, 120);
        // A new page keeps the position the operator left.
        narrow.setDocuments(page.mid(0, 2));
        QCOMPARE(bar->value(), 120);
        QCOMPARE(reported, 120);
        QCOMPARE(narrow.table()->columnWidth(keyColumn), 246);

        FiscalDocumentsGrid &wide = shownGrid(page, 1600);
        QVERIFY(!wide.table()->horizontalScrollBar()->isVisible());
        int sum = 0;
        for (int column = 0; column < fiscal_grid::columnCount; ++column)
            sum += wide.table()->columnWidth(column);
        // At 1600 the columns add up to 1424 pixels, less than the viewport, so no horizontal bar
        // is needed.
        QCOMPARE(sum, 1424);
        // 176 empty at the right of the rows.
        QCOMPARE(wide.table()->viewport()->width() - sum, 1600 - 2 - 1424);
    }

    // --- summary -----------------------------------------------------------

    void donutArcs_data()
    {
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<QList<qreal>>("arcs"); // start, sweep, ...
        // 3 of 4 sweeps 270 degrees from 0; the next arc starts where the previous ended, at 270,
        // and sweeps 90.
        QTest::newRow("three pending, one manifested") << QList<qint64> { 3, 1 } << QList<qreal> { 0, 270, 270, 90 };
        // With nothing to show, no arcs are produced and only the track is drawn.
        QTest::newRow("nothing: the track only") << QList<qint64> { 0, 0 } << QList<qreal> {};
        // The negative count is skipped, and the only positive one takes the whole circle from 0.
        QTest::newRow("a negative count is left out") << QList<qint64> { -5, 2 } << QList<qreal> { 0, 360 };
        QTest::newRow("halves") << QList<qint64> { 7, 7 } << QList<qreal> { 0, 180, 180, 180 };
    }
    void donutArcs()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(QList<qreal>, arcs);
        QList<FiscalDocumentsDonutSegment> segments;
        // The colour plays no part in the angles.
        for (const qint64 value : values)
            segments.append({ value, Qt::red });
        QList<qreal> flat;
        for (const FiscalDonutArc &arc : fiscalDocumentsDonutArcs(segments))
            flat << arc.start << arc.sweep;
        QCOMPARE(flat, arcs);
    }

    void legendFromTheOverview()
    {
        // Without an overview the legend still has four entries, all zero.
        QCOMPARE(fiscalDocumentsMapLegend(std::nullopt).size(), 4);
        for (const auto &entry : fiscalDocumentsMapLegend(std::nullopt))
            QCOMPARE(entry.value, 0);
        FiscalDocumentsOverview overview;
        overview.branchesMissingCertificate = 1;
        overview.documentsTotal = 12;
        const auto legend = fiscalDocumentsMapLegend(overview);
        QCOMPARE(legend[0].label, QStringLiteral("Sem A1"));
        QCOMPARE(legend[0].value, 1);
        QCOMPARE(legend[1].label, QStringLiteral("Documentos"));
        QCOMPARE(legend[1].value, 12);
        // Two ring segments come from the legend; this overview sets no pending or manifested
        // counts, and the arcs come out empty.
        const auto ring = fiscalDocumentsRingSegments(legend);
        QCOMPARE(ring.size(), 2);
        QCOMPARE(ring[0].color, QColor::fromRgba(0xFFDC2626));
        QCOMPARE(ring[1].color, QColor::fromRgba(0xFF4F46E5));
        QVERIFY(fiscalDocumentsDonutArcs(ring).isEmpty());
    }

    void pulsePath_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<int>("x");
        QTest::addColumn<qreal>("offset");
        // Width 58: the phase of x is x / 58 + progress.
        QTest::newRow("small rise") << qreal(0.45 - 30.0 / 58) + 1 << 30 << qreal(-8);
        QTest::newRow("deep drop") << qreal(0.50 - 30.0 / 58) + 1 << 30 << qreal(13);
        QTest::newRow("smaller rise") << qreal(0.55 - 30.0 / 58) + 1 << 30 << qreal(-5);
        QTest::newRow("rounded bump top") << qreal(0.76 - 30.0 / 58) + 1 << 30 << qreal(-3);
        QTest::newRow("flat between") << qreal(0.64 - 30.0 / 58) + 1 << 30 << qreal(0);
    }
    void pulsePath()
    {
        QFETCH(qreal, progress);
        QFETCH(int, x);
        QFETCH(qreal, offset);
        const QPainterPath path = fiscalPulsePath(QSizeF(58, 42), progress, true);
        // From (4, mid), a point every 2 while x is below the width less 4.
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(4, 21));
        // The last point is 52, the last step of 2 below 58 - 4; x 30 is also a step (4 + 13 * 2).
        QCOMPARE(path.elementAt(path.elementCount() - 1).x, qreal(52));
        std::optional<QPointF> point;
        for (int i = 1; i < path.elementCount(); ++i)
            if (path.elementAt(i).x == x)
                point = path.elementAt(i);
        QVERIFY(point);
        QVERIFY2(std::abs(point->y() - (21 + offset)) < 1e-6, qPrintable(QString::number(point->y())));
    }

    void pulseOfflineIsFlatAndStill()
    {
        // Offline the path is a single straight segment at mid height, starting at 6 rather than
        // 4, whatever the progress.
        const QPainterPath flat = fiscalPulsePath(QSizeF(58, 42), 0.3, false);
        QCOMPARE(flat.elementCount(), 2);
        QCOMPARE(QPointF(flat.elementAt(0)), QPointF(6, 21));
        QCOMPARE(QPointF(flat.elementAt(1)), QPointF(52, 21));

        FiscalEnginePulse pulse;
        pulse.show();
        QVERIFY(!pulse.running());
        QCOMPARE(pulse.traceColor(), QColor::fromRgba(0xFF9E9E9E));
        pulse.setOnline(true);
        QVERIFY(pulse.running());
        QCOMPARE(pulse.traceColor(), QColor::fromRgba(0xFF28E69E));
        // Once online, the timer advances progress; QTRY waits for that rather than a fixed time.
        QTRY_VERIFY(pulse.progress() > 0);
        pulse.setOnline(false);
        QVERIFY(!pulse.running());
        // Going offline freezes progress, so a later read gives the same value.
        const qreal stopped = pulse.progress();
        QTest::qWait(60);
        QCOMPARE(pulse.progress(), stopped);
        // An unknown state (nullopt) also leaves the pulse stopped.
        pulse.setOnline(std::nullopt);
        QVERIFY(!pulse.running());
    }

    // A second of the beat paints the pulse at most at its frame rate and
    // nothing around it; nothing moves once the engine is offline.
    void pulsePaintsOnlyItselfAtItsRate()
    {
        QWidget window;
        window.resize(300, 120);
        auto *pulse = new FiscalEnginePulse(&window);
        pulse->move(20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        PaintLog pulsePaints(pulse);
        PaintLog windowPaints(&window);
        pulse->setOnline(true);
        QTest::qWait(1000);
        // In one second there is at least one paint and at most one per frame interval, with 2
        // spare for timer jitter.
        QVERIFY(pulsePaints.rects.size() >= 1);
        QVERIFY2(pulsePaints.rects.size() <= 1000 / FiscalEnginePulse::frameMs + 2,
            qPrintable(QString::number(pulsePaints.rects.size())));
        // The pulse repaints only itself; the window around it is never asked to paint.
        QCOMPARE(windowPaints.rects.size(), qsizetype(0));
        pulse->setOnline(false);
        const qreal still = pulse->progress();
        const qsizetype paintsWhenStopped = pulsePaints.rects.size();
        QTest::qWait(300);
        QCOMPARE(pulse->progress(), still);
        // After stopping, at most one more paint, the one that draws the still trace.
        QVERIFY(pulsePaints.rects.size() <= paintsWhenStopped + 1);
    }

    void engineStates()
    {
        // With no overview the engine reads as unavailable, with the warning tone.
        QCOMPARE(fiscalEngineState(std::nullopt).title, QStringLiteral("Monitor indisponivel"));
        QCOMPARE(int(fiscalEngineState(std::nullopt).tone), int(FiscalTone::warning));
        FiscalDocumentsOverview overview;
        // A default overview is offline (danger), and only the online flag turns it to connected
        // (success).
        QCOMPARE(fiscalEngineState(overview).title, QStringLiteral("Motor offline"));
        QCOMPARE(int(fiscalEngineState(overview).tone), int(FiscalTone::danger));
        overview.engineOnline = true;
        QCOMPARE(fiscalEngineState(overview).title, QStringLiteral("Motor conectado"));
        QCOMPARE(int(fiscalEngineState(overview).tone), int(FiscalTone::success));
    }

    void legendPopupPictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void legendPopupPictures()
    {
        QFETCH(bool, dark);
        useTheme(dark);
        FiscalDocumentsSummary summary;
        FiscalDocumentsOverview overview;
        overview.engineOnline = true;
        overview.branchesMissingCertificate = 1;
        overview.documentsTotal = 612;
        overview.documentsPendingManifestation = 148;
        overview.documentsManifested = 391;
        summary.setData(overview, QStringLiteral("Motor fiscal ativo."), 1);
        summary.resize(900, 120);
        summary.show();
        // The map count is the overview's documentsTotal followed by "doc.".
        QCOMPARE(summary.mapCount(), QStringLiteral("612 doc."));
        summary.legendButton()->openLegend();
        FiscalDocumentsLegendPopup *popup = summary.legendButton()->popup();
        QVERIFY(popup && popup->isVisible());
        // One row per legend entry, in the legend's order, as "label: value".
        QCOMPARE(
            popup->rowTexts(), QStringList({ "Sem A1: 1", "Documentos: 612", "Pendentes: 148", "Manifestadas: 391" }));
        // Saves a picture of the popup under a name for the current theme.
        QVERIFY(saveScreen(*popup, dark ? "fiscal-legend-dark" : "fiscal-legend-light"));
        popup->close();
    }

    // Another overview whose branches read the same keeps the certificate
    // cards; a changed branch, or a day more on the clock, builds them again.
    void certificateCardsFollowWhatTheyShow()
    {
        QDateTime now(QDate(2026, 12, 15), QTime(10, 0));
        // Fixes the clock so the certificate cards depend only on the time set here.
        Clock::setNowProvider([&now] { return now; });
        // Qt Test's compare macros return from the slot on failure, so the guard restores the
        // clock on every exit.
        const auto cleanup = qScopeGuard([] { Clock::reset(); });
        FiscalDocumentsBranch branch;
        branch.branchId = QStringLiteral("1");
        branch.branchName = QStringLiteral("Loja Centro");
        branch.hasCertificate = true;
        branch.certificateStatus = QStringLiteral("valid");
        branch.certificateValidTo = QDateTime(QDate(2027, 1, 5), QTime(12, 0));
        FiscalDocumentsOverview overview;
        overview.branches = { branch };
        FiscalDocumentsSummary summary;
        summary.setData(overview, {}, 1);
        QPointer<QWidget> first = summary.certificates();
        QVERIFY(first);
        summary.setData(overview, {}, 2);
        // Same overview and same day: the same cards widget is kept, not rebuilt.
        QCOMPARE(summary.certificates(), first.data());

        now = now.addDays(1);
        // One day later the cards are rebuilt, and the old widget is deleted, which the QPointer
        // shows by going null.
        summary.setData(overview, {}, 3);
        QPointer<QWidget> nextDay = summary.certificates();
        QVERIFY(nextDay && nextDay != first);
        QVERIFY(!first);

        // A changed certificate status also rebuilds the cards.
        overview.branches.front().certificateStatus = QStringLiteral("expired");
        summary.setData(overview, {}, 4);
        QVERIFY(summary.certificates() && summary.certificates() != nextDay.data());
        // With no branches there is no cards widget at all.
        overview.branches.clear();
        summary.setData(overview, {}, 5);
        QVERIFY(!summary.certificates());
    }

    // A page of 200 is modelled whole and painted; how fast is measured in
    // bench/ (a loaded machine must not fail the suite).
    void twoHundredDocumentsModelledAndPainted()
    {
        Json documents = Json::array();
        // Each key ends with i padded to 14 digits, so all 200 keys, and with them the selection
        // keys, are distinct.
        for (int i = 0; i < 200; ++i)
            documents.push_back(Json { { "branchId", "1" }, { "branchName", "Loja Centro" },
                { "accessKey",
                    QStringLiteral("352612112223330001815500200000%1").arg(i, 14, 10, QLatin1Char('0')).toStdString() },
                { "documentModel", "55" }, { "issuerName", "Distribuidora Horizonte Ltda" },
                { "issuerCnpj", "11222333000181" }, { "number", i }, { "series", "1" },
                { "issuedAt", "2026-03-01T10:00:00-03:00" }, { "totalValue", 1234.56 }, { "hasXml", true },
                { "nsu", "000000000004300" }, { "manifestationStatus", "confirmed" } });
        // The filtered total is 900, more than the 200 on this page.
        const QByteArray body = jsonBytes(Json { { "documents", documents }, { "documentsTotalFiltered", 900 } });
        FiscalDocumentsGrid grid;
        grid.resize(1280, 800);
        grid.show();
        // A two-row page is set and painted first, so the 200-row page replaces rows already
        // painted rather than filling an empty grid.
        grid.setDocuments({ document("warm"), document("up", "57", false) });
        grid.grab();
        // The page goes through the same JSON parsing as a server reply before reaching the grid.
        const auto overview = FiscalDocumentsOverview::fromJson(parseJson(body));
        grid.setDocuments(overview.documents);
        grid.resize(1280, 800);
        QVERIFY(!grid.grab().isNull());
        // All 200 rows are in the model, none dropped by parsing or by the grid.
        QCOMPARE(grid.model()->rowCount(), 200);
    }
};

VARNO_TEST_MAIN(FiscalDocumentsGridTest)
#include "tst_fiscal_documents_grid.moc"
