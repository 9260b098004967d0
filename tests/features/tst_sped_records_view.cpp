/*
 * Widget and model tests for the SPED block records preview: the column and pager text rules, the
 * group model that turns parsed records into grid rows, and the live preview served by a fake
 * records engine over a fake backend. The helpers build record JSON the way the engine replies,
 * parse it, and lay it out as grid rows. These rows feed SpedRecordGroupModel and SpedRecordGrid
 * directly. The window tests wrap a SpedRecordsPreview in a frame and wait until no load or save
 * is pending. Then they drive the table by mouse, keys or state calls and check the pager, grids,
 * editors and the requests sent.
 */
#include "features/sped/SpedRecordGrid.h"
#include "features/sped/SpedRecordsPreview.h"
#include "features/sped/SpedRecordsPreviewState.h"
#include "helpers/Clock.h"
#include "helpers/PlainText.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/BackendFixture.h"
#include "support/FakeSpedRecords.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/InlineStates.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>

using namespace varno;
using namespace varno::testing;

namespace {

// Endpoint paths the tests match requests against: field saves are counted as PUTs to the first,
// restores as POSTs to the second, and the third is stubbed to fail a block C page load.
const QString icmsFields = QStringLiteral("/api/sped/modules/icms-ipi/fields");
const QString icmsRollback = QStringLiteral("/api/sped/modules/icms-ipi/fields/rollback");
const QString blockCRecords = QStringLiteral("/api/sped/modules/icms-ipi/blocks/C/records");

// Every preview gets the same module key and CNPJ root, so only the block code and its record
// count vary; the count is what the pager shows before any page arrives.
SpedRecordsPreviewInputs previewInputs(const QString &code, qint64 count)
{
    SpedRecordsPreviewInputs inputs;
    inputs.block.code = code;
    inputs.block.recordCount = count;
    inputs.moduleKey = QStringLiteral("icms-ipi");
    inputs.cnpjRoot = QStringLiteral("12345678");
    // A coroutine that completes at once, so whatever the preview calls after a change has nothing
    // to wait on.
    inputs.onChanged = []() -> QCoro::Task<> { co_return; };
    return inputs;
}

// The label defaults to the name, and value equals originalValue so the field starts unchanged;
// any key in extra replaces the default, which is how tests make an overridden field (a different
// value) or a read-only one.
Json field(const char *name, const char *value, Json extra = Json::object())
{
    Json json { { "name", name }, { "label", name }, { "originalValue", value }, { "value", value } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json[it.key()] = it.value();
    return json;
}

// The name is built as "Registro " plus the code, which is what grid titles such as "C100 -
// Registro C100" are checked against; documentKey is only written when one is given.
Json record(const char *code, Json fields, const char *documentKey = nullptr)
{
    Json json { { "code", code }, { "name", QByteArray("Registro ").append(code).constData() }, { "fields", fields } };
    if (documentKey)
        json["documentKey"] = documentKey;
    return json;
}

SpedRecord parsed(const Json &json)
{
    return SpedRecord::fromJson(json);
}

// Builds one cell per column by looking the column's name up in the record; the cell starts with
// its saving flag false, and a record lacking that field gets whatever fieldByName yields for an
// unknown name.
SpedGridRow gridRow(int position, const SpedRecord &record, const QList<SpedGridColumn> &columns)
{
    SpedGridRow row { position, record, {} };
    for (const SpedGridColumn &column : columns)
        row.cells.append(SpedGridCell { record.fieldByName(column.name), nullptr, false });
    return row;
}

// Each row's position is its index in the list, so rows are numbered from 0 in record order.
QList<SpedGridRow> gridRows(const QList<SpedRecord> &records, const QList<SpedGridColumn> &columns)
{
    QList<SpedGridRow> rows;
    for (int at = 0; at < records.size(); ++at)
        rows.append(gridRow(at, records.at(at), columns));
    return rows;
}

// A page of block C as the sandbox shows it: a document with two items and
// its summary, then the next document's header.
std::vector<Json> documentPage()
{
    const Json overridden { { "isOverridden", true } };
    // Five records in four runs: a C100 whose CHV_NFE is marked read-only with JSON false, two
    // C170 items and a C190 summary under documentKey "3525", then a second C100 that starts a new
    // run.
    return {
        record("C100",
            Json::array({ field("IND_OPER", "1"), field("NUM_DOC", "123"),
                field("CHV_NFE", "35250527586543000199550010000123451000123459", Json { { "editable", false } }),
                field("VL_DOC", "150,00"), field("NOME_PART", "Atacadao Serra Azul") }),
            "35250527586543000199550010000123451000123459"),
        record("C170", Json::array({ field("COD_ITEM", "P1"), field("QTD", "2"), field("CFOP", "5102") }), "3525"),
        record("C170", Json::array({ field("COD_ITEM", "P2"), field("QTD", "1"), field("CFOP", "5102") }), "3525"),
        record("C190", Json::array({ field("CFOP", "5102"), field("VL_OPR", "150,00") }), "3525"),
        record("C100", Json::array({ field("IND_OPER", "0"), field("NUM_DOC", "124") }), "3526"),
    };
}

} // namespace

// Every test runs against one backend fixture started once and reset before each test; window
// tests serve records through FakeSpedRecords and read back the requests the backend received.
class SpedRecordsViewTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // A reference into the fixture, so it stays valid for as long as the test object lives.
    FakeBackend &backend_ = fixture_.backend;

    // A top-level frame holding one preview. The stretch keeps the preview at its natural height
    // at the top. The constructor waits until the frame is active because the editor tests find
    // the open editor through QApplication::focusWidget.
    struct Window {
        QWidget frame;
        SpedRecordsPreview *preview = nullptr;
        explicit Window(SpedRecordsPreviewInputs inputs, int width = 1000)
        {
            auto *layout = new QVBoxLayout(&frame);
            layout->setContentsMargins(16, 16, 16, 16);
            preview = new SpedRecordsPreview(std::move(inputs), &frame);
            layout->addWidget(preview);
            layout->addStretch(1);
            frame.resize(width, 900);
            frame.show();
            frame.activateWindow();
            QTest::qWaitForWindowActive(&frame);
        }
    };

    // Idle means no page load and no cell still saving; most tests call this after each action
    // before they check anything, allowing up to ten seconds.
    static void waitIdle(SpedRecordsPreview &preview)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!preview.state().loading() && preview.state().savingCells().isEmpty(), 10000);
    }

    // Loads the records into the fake engine under module icms-ipi and the given block code, then
    // installs the engine's handlers on the backend so the preview's requests are answered from
    // them.
    void serve(FakeSpedRecords &engine, const std::vector<Json> &records, const QString &code = QStringLiteral("C"))
    {
        engine.setRecords(QStringLiteral("icms-ipi"), code, records);
        engine.serve(backend_);
    }

    // The view point of a cell, in its table's viewport.
    static QPoint cellCentre(SpedRecordTable *table, int row, int column)
    {
        return table->visualRect(table->model()->index(row, column)).center();
    }

private slots:
    // The backend is started once for the whole class; a failed start fails every test.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        // Each test starts from a reset backend and the light theme, since pictures switches to
        // dark for some rows.
        QVERIFY(fixture_.reset());
        applyApplicationTheme(Brightness::light);
    }

    // Column widths come from the field name alone; these rows pin the width for a two-letter
    // name, END_NUM, a DT_ prefix and NUM_DOC.
    void fieldWidthsFollowTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("UF") << QStringLiteral("UF") << 82;
        QTest::newRow("end only whole") << QStringLiteral("END_NUM") << 136;
        QTest::newRow("dt_ prefix") << QStringLiteral("DT_E_S") << 132;
        QTest::newRow("num whole") << QStringLiteral("NUM_DOC") << 136;
    }
    void fieldWidthsFollowTheirNames()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QCOMPARE(fieldColumnWidth(name), width);
    }

    // Columns follow the order in which field names first appear across the group: the first
    // record gives COD_ITEM and QTD, and the second adds CFOP and VL_ITEM, while its QTD is not
    // repeated.
    void groupColumnsAreFirstSeenFieldsAndMissingCellsReadOnly()
    {
        const QList<SpedRecord> records {
            parsed(record("C170", Json::array({ field("COD_ITEM", "P1"), field("QTD", "2") }))),
            parsed(record("C170",
                Json::array({ field("QTD", "3"), field("CFOP", "5102", Json { { "editable", "false" } }),
                    field("VL_ITEM", "9", Json { { "editable", false } }) }))),
        };
        const QList<SpedGridColumn> columns = spedGroupColumns(records);
        QStringList names;
        for (const SpedGridColumn &column : columns)
            names.append(column.name);
        QCOMPARE(names, QStringList({ "COD_ITEM", "QTD", "CFOP", "VL_ITEM" }));

        SpedRecordGroupModel model;
        // The tester checks the model's rows, columns and signals for consistency while setGroup
        // runs, and reports any breach as a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setGroup(columns, gridRows(records, columns));
        // Six columns: the "Registro" column, one per field (four here), and the "Acoes" column
        // last.
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Registro"));
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Acoes"));
        QCOMPARE(model.headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Acoes"));
        QCOMPARE(model.totalWidth(), 194 + 190 + 132 + 136 + 132);
        // The second record has no COD_ITEM: an empty cell nobody can edit.
        QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
        // Row 1, column 1 is COD_ITEM of the second record, which has no such field.
        QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));
        // Column 2 is QTD, which the second record has and which carries no editable key, so it
        // can be edited.
        QVERIFY(model.flags(model.index(1, 2)) & Qt::ItemIsEditable);
        // The text "false" is not the JSON false.
        QVERIFY(model.flags(model.index(1, 3)) & Qt::ItemIsEditable);
        // Column 4 is VL_ITEM, marked editable with JSON false.
        QVERIFY(!(model.flags(model.index(1, 4)) & Qt::ItemIsEditable));
        // The first column, which names the record, is never editable.
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        // Row 0, column 2 is the first record's QTD.
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("2"));
    }

    // A field label from the reply that looks like markup (and names a local
    // image) shows as the characters it holds in the header's tooltip, as in
    // the cells' tooltips.
    void headerTooltipShowsAMarkupLabelAsText()
    {
        // The label holds an image tag and a bold tag, passed through the extra JSON so it
        // replaces the default label.
        const char *label = "<img src=\"/etc/passwd\"><b>QTD</b>";
        const QList<SpedRecord> records {
            parsed(record("C170", Json::array({ field("QTD", "2", Json { { "label", label } }) }))),
        };
        const QList<SpedGridColumn> columns = spedGroupColumns(records);
        SpedRecordGroupModel model;
        model.setGroup(columns, gridRows(records, columns));
        // The display role returns the label unchanged; only the tooltip role is escaped.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(label));
        const QString tip = model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString();
        // The tooltip must match what plainToolTip makes of the label, so the opening angle
        // bracket appears escaped and no img tag is left to render.
        QCOMPARE(tip, plainToolTip(QString::fromUtf8(label)));
        QVERIFY(!tip.contains(QStringLiteral("<img")));
        QVERIFY(tip.contains(QStringLiteral("&lt;img")));
    }

    // Giving the model a group of the same shape (same columns, same row count) updates cells in
    // place; a change in row count resets the model.
    void modelChangesInPlaceForTheSameShape()
    {
        const QList<SpedRecord> first { parsed(record("C190", Json::array({ field("CFOP", "5102") }))),
            parsed(record("C190", Json::array({ field("CFOP", "6102") }))) };
        const QList<SpedGridColumn> columns = spedGroupColumns(first);
        SpedRecordGroupModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setGroup(columns, gridRows(first, columns));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        QList<SpedRecord> second = first;
        // Only the second row's CFOP changes, and it is marked overridden as a save would leave
        // it.
        second[1].fields[0].value = QStringLiteral("6108");
        second[1].fields[0].isOverridden = true;
        model.setGroup(columns, gridRows(second, columns));
        QCOMPARE(resets.size(), 0);
        // A single dataChanged for the in-place update, and no reset that would close editors or
        // lose the view's position.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("6108"));

        // Adding a third row changes the shape, so exactly one reset follows.
        second.append(first.front());
        model.setGroup(columns, gridRows(second, columns));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        // An empty group still keeps the two fixed columns, the record column and the actions
        // column.
        model.setGroup({}, {});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 2);
    }

    // Block G is served with no records, and the inputs also say zero.
    void emptyBlockShowsNoRecordAndNoPaging()
    {
        FakeSpedRecords engine;
        serve(engine, {}, QStringLiteral("G"));
        Window window(previewInputs(QStringLiteral("G"), 0));
        SpedRecordPager *pager = window.preview->pager();
        // Before the reply arrives the pager already shows zero records on page 1 of 1 with its
        // spinner, and the placeholder is the loading state.
        QCOMPARE(pager->range(), QStringLiteral("0 registro"));
        QCOMPARE(pager->pageLabel(), QStringLiteral("Pagina 1/1"));
        QVERIFY(pager->spinnerShown());
        QCOMPARE(qobject_cast<InlineLoadingState *>(window.preview->placeholder())->text(),
            QStringLiteral("Carregando registros do bloco..."));
        // After the empty reply both paging buttons are off, the placeholder becomes the empty
        // state, and no grid is built.
        waitIdle(*window.preview);
        QVERIFY(!pager->spinnerShown());
        QVERIFY(!pager->previousButton()->logicalEnabled());
        QVERIFY(!pager->nextButton()->logicalEnabled());
        auto *empty = qobject_cast<InlineEmptyState *>(window.preview->placeholder());
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("Nenhum registro retornado para este bloco."));
        QVERIFY(window.preview->grids().isEmpty());
    }

    // The pager shows ten records a page: page 2 of 37 covers 11-20, and 37 records give 4 pages
    // because 37/10 rounds up.
    void pagerTexts_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("pageText");
        // No records still reads as page 1 of 1, with no range.
        QTest::newRow("nothing") << qint64(1) << qint64(0) << QStringLiteral("0 registro")
                                 << QStringLiteral("Pagina 1/1");
        QTest::newRow("one") << qint64(1) << qint64(1) << QStringLiteral("1-1 de 1 registro(s)")
                             << QStringLiteral("Pagina 1/1");
        QTest::newRow("page 2 of 37") << qint64(2) << qint64(37) << QStringLiteral("11-20 de 37 registro(s)")
                                      << QStringLiteral("Pagina 2/4");
        QTest::newRow("last of 37") << qint64(4) << qint64(37) << QStringLiteral("31-37 de 37 registro(s)")
                                    << QStringLiteral("Pagina 4/4");
        // Exactly 30 records fill three pages with no empty fourth.
        QTest::newRow("exactly full") << qint64(3) << qint64(30) << QStringLiteral("21-30 de 30 registro(s)")
                                      << QStringLiteral("Pagina 3/3");
        // A page the engine reports past the last, or before the first, is
        // held to the pages there are before the range is written.
        constexpr qint64 limit = std::numeric_limits<qint64>::max();
        // With 5 records there is one page, so the page of qint64 max is held to 1 and reads 1-5.
        QTest::newRow("page at the limit of 5")
            << limit << qint64(5) << QStringLiteral("1-5 de 5 registro(s)") << QStringLiteral("Pagina 1/1");
        // A negative page is held to the first, giving 1-10 of 37.
        QTest::newRow("page below the first")
            << qint64(-3) << qint64(37) << QStringLiteral("1-10 de 37 registro(s)") << QStringLiteral("Pagina 1/4");
        // With qint64 max records, max/10 is 922337203685477580.7, so there are 922337203685477581
        // pages and the last starts at (922337203685477581-1)*10+1 = 9223372036854775801; both
        // must come out without qint64 overflow.
        QTest::newRow("total at the limit")
            << limit << limit
            << QStringLiteral("9223372036854775801-9223372036854775807 de 9223372036854775807 registro(s)")
            << QStringLiteral("Pagina 922337203685477581/922337203685477581");
    }
    void pagerTexts()
    {
        QFETCH(qint64, page);
        QFETCH(qint64, total);
        QFETCH(QString, range);
        QFETCH(QString, pageText);
        QCOMPARE(SpedRecordPager::rangeText(page, total), range);
        QCOMPARE(SpedRecordPager::pageText(page, total), pageText);
    }

    // Thirty-seven C100 records numbered 1 to 37, paged ten at a time.
    void lastPageOf37DisablesNext()
    {
        FakeSpedRecords engine;
        std::vector<Json> records;
        for (int at = 1; at <= 37; ++at)
            records.push_back(FakeSpedRecords::record(
                QStringLiteral("C100"), { { QStringLiteral("NUM_DOC"), QString::number(at) } }));
        serve(engine, records);
        Window window(previewInputs(QStringLiteral("C"), 37));
        waitIdle(*window.preview);
        SpedRecordPager *pager = window.preview->pager();
        // Three clicks from page 1 reach page 4. Each click waits for its load so no click lands
        // while a page is loading.
        for (int at = 0; at < 3; ++at) {
            QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
            waitIdle(*window.preview);
        }
        QCOMPARE(pager->range(), QStringLiteral("31-37 de 37 registro(s)"));
        QCOMPARE(pager->pageLabel(), QStringLiteral("Pagina 4/4"));
        // The last page holds 31-37, so next is off and previous on; the single C100 run there has
        // 7 records.
        QVERIFY(!pager->nextButton()->logicalEnabled());
        QVERIFY(pager->previousButton()->logicalEnabled());
        QCOMPARE(window.preview->grids().size(), 1);
        QCOMPARE(window.preview->grids().front()->chipLabel(), QStringLiteral("7 registro(s)"));
    }

    // Consecutive records with the same code share one table, so documentPage gives four tables:
    // the second C100 is its own run and is not merged with the first.
    void pageShowsOneTablePerRunOfRecords()
    {
        FakeSpedRecords engine;
        std::vector<Json> records = documentPage();
        // Only the first record carries a purpose, and it shows as that grid's purpose text.
        records.front()["purpose"] = "Documento fiscal de entrada ou saida.";
        serve(engine, records);
        Window window(previewInputs(QStringLiteral("C"), 5));
        waitIdle(*window.preview);
        QVERIFY(!window.preview->placeholder());
        const QList<SpedRecordGrid *> grids = window.preview->grids();
        QStringList titles;
        QStringList chips;
        for (SpedRecordGrid *grid : grids) {
            titles.append(grid->titleText());
            chips.append(grid->chipLabel());
        }
        QCOMPARE(titles,
            QStringList(
                { "C100 - Registro C100", "C170 - Registro C170", "C190 - Registro C190", "C100 - Registro C100" }));
        QCOMPARE(chips, QStringList({ "1 registro(s)", "2 registro(s)", "1 registro(s)", "1 registro(s)" }));
        QCOMPARE(grids.front()->purposeText(), QStringLiteral("Documento fiscal de entrada ou saida."));
        SpedRecordTable *table = grids.front()->table();
        // The horizontal scroll bar is always shown rather than appearing only when the columns
        // overflow.
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The record column is 150 wide, column 3 is 190 and column 6, the actions column after
        // five fields, is 44.
        QCOMPARE(table->columnWidth(0), 150);
        QCOMPARE(table->columnWidth(3), 190);
        QCOMPARE(table->columnWidth(6), 44);
        // The record column reads the code, "Doc" and the record's documentKey.
        QCOMPARE(table->model()->data(table->model()->index(0, 0)).toString(),
            QStringLiteral("C100 Doc 35250527586543000199550010000123451000123459"));
    }

    // Typing into a cell and moving to another keeps the typed text in the state's controller but
    // sends nothing; Return on the cell sends one PUT and marks the field overridden.
    void enterSavesAndLeavingDoesNot()
    {
        FakeSpedRecords engine;
        serve(engine, documentPage());
        Window window(previewInputs(QStringLiteral("C"), 5));
        waitIdle(*window.preview);
        // Grid 1 is the C170 run; column 2 is QTD, since column 0 names the record and column 1 is
        // COD_ITEM.
        SpedRecordTable *table = window.preview->grids().at(1)->table();
        const QModelIndex quantity = table->model()->index(0, 2);
        // Making the cell current opens its editor, which the test then finds as the focus widget.
        table->setCurrentIndex(quantity);
        QPointer<QLineEdit> editor;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
        QCOMPARE(editor->objectName(), QStringLiteral("spedFieldEditor"));
        // Selecting all first makes the typed "5" replace the "2".
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("5"));
        // Leaving the cell keeps the text and sends nothing.
        table->setCurrentIndex(table->model()->index(1, 2));
        QTRY_VERIFY(editor.isNull());
        // settle lets pending requests complete, so a zero PUT count means none was sent and not
        // merely none yet.
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("PUT", icmsFields), 0);
        // Controllers are keyed by the record's position on the page: the first C170 is page
        // record 1, though it is row 0 of its grid.
        QCOMPARE(window.preview->state().existingController(1, QStringLiteral("QTD"))->text(), QStringLiteral("5"));

        table->setCurrentIndex(quantity);
        QPointer<QLineEdit> again;
        // The editor must sit over the QTD cell so an editor left at another cell is not taken by
        // mistake.
        QTRY_VERIFY((again = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            && again->geometry().intersects(table->visualRect(quantity)));
        QCOMPARE(again->text(), QStringLiteral("5"));
        QTest::keyClick(again, Qt::Key_Return);
        waitIdle(*window.preview);
        QCOMPARE(backend_.countOf("PUT", icmsFields), 1);
        // The saved value is the text kept from before, not the field's original "2".
        QCOMPARE(backend_.requestsTo(icmsFields).front().json()["value"], Json("5"));
        QCOMPARE(window.preview->messageText(), QStringLiteral("Campo QTD salvo."));
        const SpedRecordGroupModel *model = window.preview->grids().at(1)->model();
        QVERIFY(model->cell(model->index(0, 2))->field->isOverridden);
    }

    // A save elsewhere on the page rebuilds the grids without a page load, and the editor open in
    // another grid must keep its widget, focus and cursor.
    void rebuildWithoutLoadKeepsTheOpenEditor()
    {
        FakeSpedRecords engine;
        serve(engine, documentPage());
        Window window(previewInputs(QStringLiteral("C"), 5));
        waitIdle(*window.preview);
        SpedRecordTable *table = window.preview->grids().at(1)->table();
        // Grid 1, row 1, column 1 is the second C170's COD_ITEM.
        table->setCurrentIndex(table->model()->index(1, 1));
        QPointer<QLineEdit> editor;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
        // Cursor position 1 is set so a recreated editor, whose cursor would not be there, shows
        // up in the check below.
        editor->setCursorPosition(1);
        // Another cell's save starts: the grid redraws around the editor.
        FakeGate gate = backend_.hold("PUT", icmsFields);
        // Page record 0 is the first C100, shown in grid 0.
        window.preview->state().saveField(0, QStringLiteral("NUM_DOC"), QStringLiteral("999"));
        // Waits until the PUT is held, so the grids have already redrawn for the save in progress.
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor.data());
        QCOMPARE(editor->cursorPosition(), 1);
        const SpedRecordGroupModel *header = window.preview->grids().at(0)->model();
        // Column 2 of the C100 grid is NUM_DOC, whose cell is flagged as saving.
        QVERIFY(header->cell(header->index(0, 2))->saving);
        // The gate is released so the save completes and the test ends idle.
        gate.release();
        waitIdle(*window.preview);
    }

    // NUM_DOC and VL_DOC of the first C100 are served overridden, with values that differ from
    // their originals. A cell's control restores one field, and the record's control in the
    // actions column restores what is still overridden.
    void restoreControlsSendTheRollback()
    {
        FakeSpedRecords engine;
        std::vector<Json> records = documentPage();
        records[0]["fields"][1] = field("NUM_DOC", "123", Json { { "value", "321" }, { "isOverridden", true } });
        records[0]["fields"][3] = field("VL_DOC", "150,00", Json { { "value", "155,00" }, { "isOverridden", true } });
        serve(engine, records);
        Window window(previewInputs(QStringLiteral("C"), 5));
        waitIdle(*window.preview);
        SpedRecordTable *table = window.preview->grids().front()->table();
        const QModelIndex number = table->model()->index(0, 2);
        // controlRect gives where the delegate draws the restore control inside the cell; it is
        // empty when there is nothing to restore.
        const QRect control = SpedFieldCellDelegate::controlRect(number, table->visualRect(number));
        QVERIFY(!control.isEmpty());
        // Clicking the control's centre sends the rollback POST for NUM_DOC.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, control.center());
        QTRY_COMPARE(backend_.countOf("POST", icmsRollback), 1);
        waitIdle(*window.preview);
        QCOMPARE(backend_.requestsTo(icmsRollback).front().json()["fieldName"], Json("NUM_DOC"));
        QCOMPARE(window.preview->messageText(), QStringLiteral("Campo NUM_DOC restaurado."));
        // No editor opened under the control.
        QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));

        table = window.preview->grids().front()->table();
        // The actions column is the model's last column.
        const QModelIndex actions = table->model()->index(0, table->model()->columnCount() - 1);
        const QRect recordControl = SpedFieldCellDelegate::controlRect(actions, table->visualRect(actions));
        QVERIFY(!recordControl.isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, recordControl.center());
        // Only VL_DOC is still overridden, so the record control sends one more rollback, for
        // VL_DOC; the longer timeout allows for the reload that follows.
        QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("POST", icmsRollback), 2, 10000);
        waitIdle(*window.preview);
        QCOMPARE(backend_.requestsTo(icmsRollback).back().json()["fieldName"], Json("VL_DOC"));
        QCOMPARE(engine.overrideCount(), 0);
        // With no overrides left, the record's control is no longer drawn.
        QVERIFY(SpedFieldCellDelegate::controlRect(actions, table->visualRect(actions)).isEmpty());
    }

    void cellOfTheNextPageTakesItsOwnText()
    {
        // Text typed on page 1 and not submitted stays with page 1; the same
        // place on page 2 shows and keeps page 2's own text.
        FakeSpedRecords engine;
        std::vector<Json> records;
        // Fifteen C100 records, each with its own documentKey; page 1 holds NUM_DOC 1-10 and page
        // 2 holds 11-15.
        for (int at = 1; at <= 15; ++at)
            records.push_back(record("C100",
                Json::array({ field("IND_OPER", "1"), field("NUM_DOC", QByteArray::number(at).constData()) }),
                QByteArray("K").append(QByteArray::number(at)).constData()));
        serve(engine, records);
        Window window(previewInputs(QStringLiteral("C"), 15));
        waitIdle(*window.preview);
        SpedRecordTable *table = window.preview->grids().front()->table();
        const QModelIndex number = table->model()->index(0, 2);
        // Moving the current index to row 1 and back forces a new editor for row 0's NUM_DOC. It
        // waits until a focused editor lies over that cell, and yields null if none appears.
        const auto openEditor = [table, number]() -> QLineEdit * {
            table->setCurrentIndex(table->model()->index(1, 2));
            table->setCurrentIndex(number);
            QLineEdit *editor = nullptr;
            const bool opened = QTest::qWaitFor([&] {
                editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                return editor && editor->geometry().intersects(table->visualRect(number));
            });
            return opened ? editor : nullptr;
        };
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        editor->selectAll();
        // "77" is typed over page 1's "1" and never submitted.
        QTest::keyClicks(editor, QStringLiteral("77"));

        window.preview->state().goNext();
        waitIdle(*window.preview);
        // Page 2 reuses the same table widget, so only the state can keep the two pages' texts
        // apart.
        QCOMPARE(window.preview->grids().front()->table(), table);
        editor = openEditor();
        QVERIFY(editor);
        // Page 2's first record is NUM_DOC 11, so its own text shows and not the "77" left on page
        // 1.
        QCOMPARE(editor->text(), QStringLiteral("11"));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("99"));
        // The controller for page row 0 now holds page 2's typed text.
        QCOMPARE(
            window.preview->state().existingController(0, QStringLiteral("NUM_DOC"))->text(), QStringLiteral("99"));
        editor = openEditor();
        QVERIFY(editor);
        // Reopening the cell brings back the unsubmitted "99"; no PUT is sent for either page.
        QCOMPARE(editor->text(), QStringLiteral("99"));
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("PUT", icmsFields), 0);
    }

    void failedPageShowsTheErrorRowAndKeepsThePager()
    {
        // Every block C page request fails with status 500 and a text body.
        backend_.on("GET", blockCRecords, FakeReply::text("Snapshot indisponivel.", 500));
        Window window(previewInputs(QStringLiteral("C"), 37));
        waitIdle(*window.preview);
        auto *row = qobject_cast<InlineInfoState *>(window.preview->placeholder());
        QVERIFY(row);
        // The placeholder shows the reply's body text.
        QCOMPARE(row->text(), QStringLiteral("Snapshot indisponivel."));
        // The pager still shows the block's count from the inputs, so the user can page on after
        // the error.
        QCOMPARE(window.preview->pager()->range(), QStringLiteral("1-10 de 37 registro(s)"));
        QVERIFY(window.preview->pager()->nextButton()->logicalEnabled());
    }

    void scrollOffsetSurvivesAReload()
    {
        FakeSpedRecords engine;
        serve(engine, documentPage());
        // A 500-wide window is narrower than the C100 columns, so the table scrolls sideways.
        Window window(previewInputs(QStringLiteral("C"), 5), 500);
        waitIdle(*window.preview);
        SpedRecordTable *table = window.preview->grids().front()->table();
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 100);
        table->horizontalScrollBar()->setValue(100);
        // Reloads page 1, the page already shown.
        window.preview->state().loadPage(1);
        waitIdle(*window.preview);
        // The reload keeps the same table, and its horizontal offset comes back to 100.
        QCOMPARE(window.preview->grids().front()->table(), table);
        QTRY_COMPARE(table->horizontalScrollBar()->value(), 100);
    }

    void wideRecordPageBuildsAndRepaintsInPlace()
    {
        // Ten records of forty fields: built, laid out and painted, then
        // again in place (how fast: bench/).
        QList<SpedRecord> records;
        // Ten records of forty fields named F0 to F39; every seventh field is overridden.
        for (int at = 0; at < 10; ++at) {
            Json fields = Json::array();
            for (int column = 0; column < 40; ++column)
                fields.push_back(field(QByteArray("F").append(QByteArray::number(column)).constData(),
                    QByteArray::number(at * 100 + column).constData(), Json { { "isOverridden", column % 7 == 0 } }));
            records.append(parsed(record("C170", fields, "3525")));
        }
        const QList<SpedGridColumn> columns = spedGroupColumns(records);
        // A grid built directly, with empty cell actions and a null third argument to setGroup, so
        // no preview or backend is involved.
        SpedRecordGrid grid(SpedFieldCellActions {});
        grid.resize(1100, 600);
        grid.show();
        grid.setGroup(columns, gridRows(records, columns), nullptr);
        // grab forces a paint, so the build, layout and paint all run.
        grid.grab();
        // A single changed value keeps the shape, so the second setGroup updates in place.
        records[3].fields[5].value = QStringLiteral("novo");
        grid.setGroup(columns, gridRows(records, columns), nullptr);
        grid.grab();
        // Forty field columns plus the record and actions columns.
        QCOMPARE(grid.model()->columnCount(), 42);
    }

    void wideRecordPageShowsFromItsReply()
    {
        // From the engine taking the request to the page painted: the reply,
        // its decoding, the models and the paint of ten records of forty
        // fields, new and then again in place (how fast: bench/).
        std::vector<Json> wide;
        // Twenty records in which positions 3, 7, 11, 15 and 19 are C190 and the rest C170, so
        // page 2 (records 11-20) splits into several runs.
        for (int at = 0; at < 20; ++at) {
            Json fields = Json::array();
            for (int column = 0; column < 40; ++column)
                fields.push_back(field(QByteArray("VL_F").append(QByteArray::number(column)).constData(),
                    QByteArray::number(at * 100 + column).constData(), Json { { "isOverridden", column % 9 == 0 } }));
            wide.push_back(record(at % 4 == 3 ? "C190" : "C170", fields, "3525"));
        }
        FakeSpedRecords engine;
        serve(engine, wide);
        Window window(previewInputs(QStringLiteral("C"), 20), 1200);
        waitIdle(*window.preview);
        bool taken = false;
        bool shownAfterReply = false;
        // taken is set once the backend receives the page request, so later changes can be told
        // apart from earlier ones.
        const QMetaObject::Connection asked =
            connect(&backend_, &FakeBackend::requestReceived, this, [&taken] { taken = true; });
        const QMetaObject::Connection shown =
            connect(&window.preview->state(), &SpedRecordsPreviewState::changed, this, [&] {
                if (window.preview->state().loading() || !taken)
                    return;
                window.frame.repaint();
                shownAfterReply = true;
            });
        // Page 2 is loaded twice: the first load builds the grids from page 1's layout, the second
        // loads the same shape again, in place.
        for (const qint64 page : { 2, 2 }) {
            taken = false;
            shownAfterReply = false;
            window.preview->state().loadPage(page);
            QTRY_VERIFY(shownAfterReply);
            // Page 2 holds the last ten of the twenty records.
            QCOMPARE(window.preview->state().records().size(), 10);
        }
        // The connections capture locals by reference, so they are cut before the function
        // returns.
        disconnect(asked);
        disconnect(shown);
        // The first grid on page 2 has 40 field columns plus the two fixed ones.
        QCOMPARE(window.preview->grids().front()->model()->columnCount(), 42);
    }

    // Each row saves a screen in one theme and width; 620 is narrow enough that columns scroll
    // sideways.
    void pictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("light wide") << false << 1200;
        QTest::newRow("dark wide") << true << 1200;
        QTest::newRow("light narrow") << false << 620;
        QTest::newRow("dark narrow") << true << 620;
    }
    void pictures()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        // init sets the light theme, so only the dark rows change it here.
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        FakeSpedRecords engine;
        std::vector<Json> records = documentPage();
        // A long purpose and an overridden VL_DOC put the purpose text and the restore control in
        // the picture.
        records[0]["purpose"] = "Documento fiscal de entrada ou saida de mercadorias, com os totais da nota.";
        records[0]["fields"][3] = field("VL_DOC", "150,00", Json { { "value", "155,00" }, { "isOverridden", true } });
        serve(engine, records);
        Window window(previewInputs(QStringLiteral("C"), 5), width);
        // Fills the frame with the theme's card colour before saving the screen.
        fillBackground(window.frame, orvella(&window.frame).card);
        waitIdle(*window.preview);
        // The held PUT keeps page record 1's QTD cell in its saving state while the screen is
        // saved.
        FakeGate gate = backend_.hold("PUT", icmsFields);
        window.preview->state().saveField(1, QStringLiteral("QTD"), QStringLiteral("4"));
        QTRY_COMPARE(gate.waiting(), 1);
        QTest::qWait(80);
        // The file name carries the theme and the width, such as sped-records-dark-620.
        QVERIFY(saveScreen(window.frame,
            QStringLiteral("sped-records-%1-%2")
                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                .arg(width)));
        // Releasing the gate lets the save finish so the next row starts idle.
        gate.release();
        waitIdle(*window.preview);
    }
};

VARNO_TEST_MAIN(SpedRecordsViewTest)
#include "tst_sped_records_view.moc"
