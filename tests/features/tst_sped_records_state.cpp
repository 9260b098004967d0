/*
 * Drives SpedRecordsPreviewState against a fake HTTP backend that serves SPED record pages, and
 * checks the requests it sends, their order and what it shows. BackendFixture owns the
 * FakeBackend. FakeSpedRecords keeps records per module and block and answers the page, save and
 * restore calls on that backend. Both a requestReceived connection and the onChanged callback
 * built by inputs append to events_, so one list shows how requests and host reloads interleave.
 * FakeGate holds a reply back so a test can act while a request is still open. loaded waits for
 * the first page and then clears the log, events and reload count.
 */
#include "features/sped/SpedRecordsPreviewState.h"
#include "helpers/Clock.h"
#include "helpers/TextController.h"
#include "support/BackendFixture.h"
#include "support/FakeSpedRecords.h"
#include "support/TestMain.h"

using namespace varno;
using namespace varno::testing;

// Data columns carry these types, so they must be metatypes.
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The field endpoints of the icms-ipi module: the tests show saves going out as PUT to /fields and
// restores as POST to /fields/rollback.
const QString icmsRoot = QStringLiteral("/api/sped/modules/icms-ipi");
const QString icmsFields = icmsRoot + QStringLiteral("/fields");
const QString icmsRollback = icmsRoot + QStringLiteral("/fields/rollback");

// Builds the decoded path in the form FakeBackend records it. The percent-encoded form is checked
// through rawPath in the paging test.
QString recordsPath(const QString &module, const QString &code)
{
    return QStringLiteral("/api/sped/modules/") + module + QStringLiteral("/blocks/") + code
        + QStringLiteral("/records");
}

// Only code and recordCount affect paging; the name is for display. count stays optional so a
// block can arrive without a count.
SpedBlock block(const QString &code, std::optional<qint64> count)
{
    SpedBlock value;
    value.code = code;
    value.name = QStringLiteral("Bloco ") + code;
    value.recordCount = count;
    return value;
}

// Numbered one-field records of one code ("A1", "A2", ...).
std::vector<Json> numberedRecords(int count, const QString &code = QStringLiteral("C100"))
{
    // Each record has a single NUM_DOC field whose value is its 1-based number as text, and a
    // document key of "K" plus that number. Tests read page contents by these numbers: with ten
    // per page, the fourth page starts at "31".
    std::vector<Json> records;
    for (int at = 1; at <= count; ++at)
        records.push_back(FakeSpedRecords::record(
            code, { { QStringLiteral("NUM_DOC"), QString::number(at) } }, QStringLiteral("K%1").arg(at)));
    return records;
}

// A field that already carries an override, with its original value different from the current
// one, so a restore has something to undo.
Json overriddenField(const char *name, const char *original, const char *value)
{
    return Json { { "name", name }, { "label", name }, { "originalValue", original }, { "value", value },
        { "isOverridden", true } };
}

// Formats requests as "METHOD path" lines, the same shape as the entries in events_.
QStringList methodsAndPaths(const std::vector<RecordedRequest> &requests)
{
    QStringList lines;
    for (const RecordedRequest &request : requests)
        lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
    return lines;
}

} // namespace

// One fixture and backend serve every test function in this class; init resets them and the
// counters before each one.
class SpedRecordsStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Declared after fixture_ so that it binds to a backend that already exists; members are
    // initialised in declaration order.
    FakeBackend &backend_ = fixture_.backend;
    // What happened, in order: the requests and the host's reloads.
    QStringList events_;
    // Counts how many times the host's onChanged callback has run.
    int reloads_ = 0;

    // Builds the state's inputs, defaulting to an eight-digit root and the icms-ipi module.
    // onChanged stands in for the host reloading the module: it counts the call and logs "reload"
    // between the request entries.
    SpedRecordsPreviewInputs inputs(const QString &code, std::optional<qint64> count,
        std::optional<QString> root = QStringLiteral("12345678"), const QString &module = QStringLiteral("icms-ipi"))
    {
        SpedRecordsPreviewInputs value;
        value.block = block(code, count);
        value.moduleKey = module;
        value.cnpjRoot = std::move(root);
        // The coroutine captures this, so every state must be destroyed before the test object is;
        // unique_ptr and local states make sure of that.
        value.onChanged = [this]() -> QCoro::Task<> {
            ++reloads_;
            events_.append(QStringLiteral("reload"));
            co_return;
        };
        return value;
    }

    // Idle means no page load is running and no cell is still saving. Waiting up to 10 seconds
    // covers chains of saves, reloads and page loads.
    static void waitIdle(const SpedRecordsPreviewState &state)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading() && state.savingCells().isEmpty(), 10000);
    }

    QStringList requestLog() const
    {
        QStringList lines;
        for (const RecordedRequest &request : backend_.requests())
            lines.append(QString::fromLatin1(request.method) + u' ' + request.path);
        return lines;
    }

    // Loaded on page 1 with the records given to block C.
    std::unique_ptr<SpedRecordsPreviewState> loaded(const std::vector<Json> &records, FakeSpedRecords &engine)
    {
        engine.setRecords(QStringLiteral("icms-ipi"), QStringLiteral("C"), records);
        engine.serve(backend_);
        // The block count is the number of records, so paging knows the last page from the start.
        auto state = std::make_unique<SpedRecordsPreviewState>(inputs(QStringLiteral("C"), qint64(records.size())));
        waitIdle(*state);
        backend_.clearRequests();
        events_.clear();
        reloads_ = 0;
        return state;
    }

private slots:
    // The backend is started once for the whole class. back() is the request that fired the
    // signal, so events_ gets one entry per request, in the order they arrive.
    void initTestCase()
    {
        QVERIFY(fixture_.start());
        connect(&backend_, &FakeBackend::requestReceived, this, [this] {
            const RecordedRequest &request = backend_.requests().back();
            events_.append(QString::fromLatin1(request.method) + u' ' + request.path);
        });
    }
    void init()
    {
        QVERIFY(fixture_.reset());
        events_.clear();
        reloads_ = 0;
    }

    // cnpjRoot is sent only as the first eight digits of a root that has eight; otherwise the key
    // is left out. The block code is percent-encoded as one path segment, so "C 1/2" becomes
    // C%201%2F2.
    void pageRequestCarriesPageSizeAndRoot_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<QString>>("root");
        QTest::addColumn<QByteArray>("rawPath");
        QTest::addColumn<QString>("sentRoot");
        QTest::newRow("punctuated root") << QStringLiteral("C")
                                         << std::optional<QString>(QStringLiteral("12.345.678/0001-90"))
                                         << QByteArray("/api/sped/modules/icms-ipi/blocks/C/records")
                                         << QStringLiteral("12345678");
        QTest::newRow("short root: none sent")
            << QStringLiteral("0") << std::optional<QString>(QStringLiteral("1234567"))
            << QByteArray("/api/sped/modules/icms-ipi/blocks/0/records") << QString();
        QTest::newRow("no root") << QStringLiteral("E") << std::optional<QString>()
                                 << QByteArray("/api/sped/modules/icms-ipi/blocks/E/records") << QString();
        QTest::newRow("code is one encoded segment")
            << QStringLiteral("C 1/2") << std::optional<QString>(QStringLiteral("12345678"))
            << QByteArray("/api/sped/modules/icms-ipi/blocks/C%201%2F2/records") << QStringLiteral("12345678");
    }
    void pageRequestCarriesPageSizeAndRoot()
    {
        QFETCH(QString, code);
        QFETCH(std::optional<QString>, root);
        QFETCH(QByteArray, rawPath);
        QFETCH(QString, sentRoot);
        FakeSpedRecords engine;
        engine.setRecords(QStringLiteral("icms-ipi"), code, numberedRecords(3));
        engine.serve(backend_);
        SpedRecordsPreviewState state(inputs(code, 3, root));
        waitIdle(state);
        // Construction alone sends exactly one GET, for page 1 with a pageSize of 10.
        QCOMPARE(backend_.requests().size(), size_t(1));
        const RecordedRequest &request = backend_.requests().front();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.rawPath(), rawPath);
        QCOMPARE(request.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(request.queryValue(QStringLiteral("pageSize")), QStringLiteral("10"));
        // This checks that the key is left out entirely, not sent with an empty value.
        QCOMPARE(request.query.hasQueryItem(QStringLiteral("cnpjRoot")), !sentRoot.isEmpty());
        QCOMPARE(request.queryValue(QStringLiteral("cnpjRoot")), sentRoot);
        QCOMPARE(state.records().size(), 3);
        QVERIFY(!state.error());
    }

    void pagingWalksTheBlockAndStopsAtItsEnds()
    {
        FakeSpedRecords engine;
        // 37 records make four pages of 10, 10, 10 and 7, so the last page starts at record 31.
        auto state = loaded(numberedRecords(37), engine);
        QCOMPARE(state->page(), 1);
        QCOMPARE(state->totalRecords(), 37);
        QVERIFY(!state->canGoPrevious());
        for (int page = 2; page <= 4; ++page) {
            QVERIFY(state->canGoNext());
            state->goNext();
            // canGoNext turns false as soon as a load starts, which keeps a second load from
            // overlapping it.
            QVERIFY(!state->canGoNext()); // no second load while one runs
            waitIdle(*state);
            QCOMPARE(state->page(), page);
        }
        QCOMPARE(state->records().size(), 7);
        QCOMPARE(state->records().front().fields.front().value, QStringLiteral("31"));
        QVERIFY(!state->canGoNext());
        state->goNext(); // refused: nothing is sent
        state->goPrevious();
        waitIdle(*state);
        QCOMPARE(state->page(), 3);
        // Four GETs: pages 2, 3 and 4, then back to 3. The refused goNext sent nothing.
        QCOMPARE(methodsAndPaths(backend_.requests()).size(), 4);
        QCOMPARE(backend_.requests().back().queryValue(QStringLiteral("page")), QStringLiteral("3"));
    }

    void saveSendsThePutThenReloadsModuleAndPage()
    {
        FakeSpedRecords engine;
        Json c170 = FakeSpedRecords::record(QStringLiteral("C170"),
            { { QStringLiteral("COD_ITEM"), QStringLiteral("P1") },
                { QStringLiteral("VL_ITEM"), QStringLiteral("10,00") } },
            QStringLiteral("3525"), QStringLiteral("7"));
        // Gives the field a label, so the success message uses the label rather than the field
        // name.
        c170["fields"][1]["label"] = "Valor do item";
        auto state = loaded({ c170 }, engine);

        state->saveField(0, QStringLiteral("VL_ITEM"), QStringLiteral("12,50"));
        // The cell is marked as saving, and the old message is cleared, before the request goes
        // out.
        QVERIFY(state->isSaving(0, QStringLiteral("VL_ITEM")));
        QVERIFY(!state->message());
        waitIdle(*state);

        // A successful save runs in a fixed order: the PUT, then the host's reload, then a GET for
        // the current page.
        QCOMPARE(events_,
            QStringList({ QStringLiteral("PUT ") + icmsFields, QStringLiteral("reload"),
                QStringLiteral("GET ") + recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C")) }));
        const RecordedRequest put = backend_.requestsTo(icmsFields).front();
        QVERIFY(put.header("content-type").startsWith("application/json"));
        // The body is compared as text, so both the key order and the values count. originalValue
        // is the server's value, value is the new text, and the last two values are fixed for
        // every edit.
        QCOMPARE(QString::fromUtf8(put.body),
            QStringLiteral("{\"blockCode\":\"C\",\"recordCode\":\"C170\",\"fieldName\":\"VL_ITEM\",\"documentKey\":"
                           "\"3525\",\"itemCode\":\"7\",\"originalValue\":\"10,00\",\"value\":\"12,50\",\"updatedBy\":"
                           "\"VorideradoVarno\",\"reason\":\"Edicao direta na grade SPED\"}"));
        QCOMPARE(state->message(), QStringLiteral("Campo Valor do item salvo."));
        const SpedRecordField saved = *state->records().front().fieldByName(QStringLiteral("VL_ITEM"));
        QVERIFY(saved.isOverridden);
        QCOMPARE(saved.value, QStringLiteral("12,50"));
        // After the reload the cell's controller shows the saved value from the server.
        QCOMPARE(state->controllerFor(0, QStringLiteral("VL_ITEM"))->text(), QStringLiteral("12,50"));
    }

    // Three cases send nothing: the same text as the stored value, a field marked read-only, and a
    // field the record does not have. None of them marks a cell as saving, and none clears the
    // earlier message.
    void submitThatChangesNothingSendsNothing_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::newRow("same text") << QStringLiteral("NUM_DOC") << QStringLiteral("1");
        QTest::newRow("read-only field") << QStringLiteral("CHV_NFE") << QStringLiteral("outra");
        QTest::newRow("field the record lacks") << QStringLiteral("VL_DOC") << QStringLiteral("5");
    }
    void submitThatChangesNothingSendsNothing()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        FakeSpedRecords engine;
        std::vector<Json> records;
        for (const char *key : { "K1", "K2" }) {
            Json record = FakeSpedRecords::record(QStringLiteral("C100"),
                { { QStringLiteral("NUM_DOC"), QStringLiteral("1") },
                    { QStringLiteral("CHV_NFE"), QStringLiteral("3525") } },
                QString::fromLatin1(key));
            // The second field, CHV_NFE, is read-only in both records.
            record["fields"][1]["editable"] = false;
            records.push_back(record);
        }
        auto state = loaded(records, engine);
        // A message from an earlier save stays where it is.
        state->saveField(1, QStringLiteral("NUM_DOC"), QStringLiteral("2"));
        waitIdle(*state);
        const std::optional<QString> before = state->message();
        QVERIFY(before);
        backend_.clearRequests();

        state->saveField(0, fieldName, text);
        // No saving mark is set, not even for a moment, when the save would change nothing.
        QVERIFY(state->savingCells().isEmpty());
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.requests().size(), size_t(0));
        QCOMPARE(state->message(), before);
    }

    void failedSaveShowsTheReplyAndPutsTheServerValueBack()
    {
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(2), engine);
        FakeGate gate;
        // The gated 422 reply lets the test look at the cell while the save is still open.
        backend_.on("PUT", icmsFields, FakeReply::text("Valor fora do layout.", 422).heldBy(gate));
        TextController *cell = state->controllerFor(1, QStringLiteral("NUM_DOC"));
        cell->setText(QStringLiteral("abc"));
        state->saveField(1, QStringLiteral("NUM_DOC"), cell->text());
        QTRY_COMPARE(gate.waiting(), 1);
        // While the save runs, a rebuild keeps what was typed.
        QCOMPARE(state->controllerFor(1, QStringLiteral("NUM_DOC"))->text(), QStringLiteral("abc"));
        gate.release();
        waitIdle(*state);
        QCOMPARE(state->message(), QStringLiteral("Valor fora do layout."));
        // After the failure the reply text becomes the message, and the cell goes back to the
        // server's value: row 1 is record 2, so it shows "2".
        QCOMPARE(state->controllerFor(1, QStringLiteral("NUM_DOC"))->text(), QStringLiteral("2"));
        // A failed save triggers no host reload and no page reload, and it sets message rather
        // than the page error.
        QCOMPARE(reloads_, 0);
        QCOMPARE(backend_.countOf("GET", recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C"))), 0);
        QVERIFY(!state->error());
    }

    void restoreAnsweredWith404CountsAsDone()
    {
        FakeSpedRecords engine;
        Json record = FakeSpedRecords::record(QStringLiteral("0150"), {});
        record["fields"] = Json::array({ overriddenField("NOME", "Ana", "Ana Maria") });
        auto state = loaded({ record }, engine);
        // The restore endpoint answers 404; the state still treats it as done and goes on to
        // reload.
        backend_.on("POST", icmsRollback, FakeReply::json(Json { { "message", "sem alteracao" } }, 404));
        state->rollbackField(0, QStringLiteral("NOME"));
        waitIdle(*state);
        QCOMPARE(events_,
            QStringList({ QStringLiteral("POST ") + icmsRollback, QStringLiteral("reload"),
                QStringLiteral("GET ") + recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C")) }));
        // A record without keys sends documentKey and itemCode as JSON null.
        QCOMPARE(QString::fromUtf8(backend_.requestsTo(icmsRollback).front().body),
            QStringLiteral("{\"blockCode\":\"C\",\"recordCode\":\"0150\",\"fieldName\":\"NOME\",\"documentKey\":null,"
                           "\"itemCode\":null,\"updatedBy\":\"VorideradoVarno\"}"));
        // The restore message uses the field's label, which overriddenField sets equal to its
        // name.
        QCOMPARE(state->message(), QStringLiteral("Campo NOME restaurado."));
    }

    void restoreOfAFieldWithoutOverrideSendsNothing()
    {
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(1), engine);
        // Neither a field without an override nor a missing field sends anything.
        state->rollbackField(0, QStringLiteral("NUM_DOC"));
        state->rollbackField(0, QStringLiteral("ABSENT"));
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.requests().size(), size_t(0));
    }

    void recordRestoreRestoresEachOverriddenFieldInOrder()
    {
        FakeSpedRecords engine;
        Json record = FakeSpedRecords::record(QStringLiteral("C100"), {}, QStringLiteral("3525"));
        // Three of the five fields carry overrides, while SER and UF do not and must be skipped.
        record["fields"] = Json::array({ overriddenField("VL_DOC", "1", "2"),
            Json { { "name", "SER" }, { "value", "1" } }, overriddenField("NUM_DOC", "3", "4"),
            overriddenField("DT_DOC", "01052025", "02052025"), Json { { "name", "UF" }, { "value", "SP" } } });
        auto state = loaded({ record }, engine);
        QCOMPARE(engine.overrideCount(), 3);
        // Each overridden field is restored in field order. Every step waits for the host reload
        // and the page GET of the step before it.
        state->rollbackRecord(0);
        // Three reloads mean all three restores have finished.
        QTRY_COMPARE_WITH_TIMEOUT(reloads_, 3, 10000);
        waitIdle(*state);

        const QString get = QStringLiteral("GET ") + recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C"));
        const QString post = QStringLiteral("POST ") + icmsRollback;
        const QString reload = QStringLiteral("reload");
        QCOMPARE(events_, QStringList({ post, reload, get, post, reload, get, post, reload, get }));
        QStringList order;
        for (const RecordedRequest &request : backend_.requestsTo(icmsRollback))
            order.append(toQString(request.json()["fieldName"].get<std::string>()));
        QCOMPARE(order, QStringList({ QStringLiteral("VL_DOC"), QStringLiteral("NUM_DOC"), QStringLiteral("DT_DOC") }));
        QCOMPARE(engine.overrideCount(), 0);
        QVERIFY(!state->records().front().hasOverrides());
        // The message names the last field that was restored.
        QCOMPARE(state->message(), QStringLiteral("Campo DT_DOC restaurado."));
    }

    // The operator picks another block while a record's restore is under
    // way: the request already sent ends, nothing more goes out, and the
    // other block's editor says nothing of it.
    void recordRestoreStopsWhenTheOperatorLeavesTheBlock()
    {
        FakeSpedRecords engine;
        engine.setRecords(QStringLiteral("icms-ipi"), QStringLiteral("D"), numberedRecords(2, QStringLiteral("D100")));
        Json record = FakeSpedRecords::record(QStringLiteral("C100"), {}, QStringLiteral("3525"));
        record["fields"] = Json::array({ overriddenField("VL_DOC", "1", "2"), overriddenField("NUM_DOC", "3", "4") });
        auto state = loaded({ record }, engine);
        // Holds the first restore so the block can be changed while that request is open.
        FakeGate gate = backend_.hold("POST", icmsRollback);
        state->rollbackRecord(0);
        QTRY_COMPARE(gate.waiting(), 1);
        // The block changes while the first POST is still waiting.
        state->setInputs(inputs(QStringLiteral("D"), 2));
        gate.release();
        // The POST that was already sent still leads to one host reload; the second field's
        // restore is never sent.
        QTRY_COMPARE_WITH_TIMEOUT(reloads_, 1, 10000);
        waitIdle(*state);
        QVERIFY(backend_.settle());

        const auto rollbacks = backend_.requestsTo(icmsRollback);
        QCOMPARE(rollbacks.size(), size_t(1));
        QCOMPARE(toQString(rollbacks.front().json()["blockCode"].get<std::string>()), QStringLiteral("C"));
        QCOMPARE(toQString(rollbacks.front().json()["fieldName"].get<std::string>()), QStringLiteral("VL_DOC"));
        // NUM_DOC keeps its override on the engine because its restore never went out.
        QCOMPARE(engine.overrideCount(), 1);
        QVERIFY(!state->message());
        QCOMPARE(state->records().size(), 2);
        QCOMPARE(state->records().front().code, QStringLiteral("D100"));
    }

    // Groups are runs of neighbouring records with the same code, given as row indices. A code
    // that comes back later starts a new group, and no records give no groups.
    void groupsFollowRunsOfOneCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QList<QList<int>>>("groups");
        QTest::newRow("A A B A") << QStringList({ "A", "A", "B", "A" })
                                 << QList<QList<int>>({ { 0, 1 }, { 2 }, { 3 } });
        QTest::newRow("one code") << QStringList({ "C170", "C170", "C170" }) << QList<QList<int>>({ { 0, 1, 2 } });
        QTest::newRow("none") << QStringList() << QList<QList<int>>();
        QTest::newRow("interleaved document") << QStringList({ "C100", "C170", "C170", "C190", "C100" })
                                              << QList<QList<int>>({ { 0 }, { 1, 2 }, { 3 }, { 4 } });
    }
    void groupsFollowRunsOfOneCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QList<QList<int>>, groups);
        QList<SpedRecord> records;
        for (const QString &code : codes) {
            SpedRecord record;
            record.code = code;
            records.append(record);
        }
        QCOMPARE(SpedRecordsPreviewState::recordGroups(records), groups);
    }

    void twinKeylessRecordsKeepTheirOwnCells()
    {
        FakeSpedRecords engine;
        // Two participants with the same code and no keys: the engine names
        // them alike, the page does not.
        auto state = loaded(
            { FakeSpedRecords::record(QStringLiteral("0150"), { { QStringLiteral("NOME"), QStringLiteral("Ana") } }),
                FakeSpedRecords::record(
                    QStringLiteral("0150"), { { QStringLiteral("NOME"), QStringLiteral("Bia") } }) },
            engine);
        // Both records have the same identity key, so cells must be told apart by their row, not
        // by that key.
        QCOMPARE(state->records().at(0).identityKey(), state->records().at(1).identityKey());
        QCOMPARE(state->controllerFor(0, QStringLiteral("NOME"))->text(), QStringLiteral("Ana"));
        QCOMPARE(state->controllerFor(1, QStringLiteral("NOME"))->text(), QStringLiteral("Bia"));
        QVERIFY(state->controllerFor(0, QStringLiteral("NOME")) != state->controllerFor(1, QStringLiteral("NOME")));

        FakeGate gate = backend_.hold("PUT", icmsFields);
        state->saveField(1, QStringLiteral("NOME"), QStringLiteral("Bia Souza"));
        QTRY_COMPARE(gate.waiting(), 1);
        // The saving mark belongs to row 1 alone, even though row 0 has the same identity key.
        QVERIFY(state->isSaving(1, QStringLiteral("NOME")));
        QVERIFY(!state->isSaving(0, QStringLiteral("NOME")));
        // Enter on the untouched twin sends nothing.
        state->saveField(0, QStringLiteral("NOME"), state->controllerFor(0, QStringLiteral("NOME"))->text());
        gate.release();
        waitIdle(*state);
        QCOMPARE(backend_.countOf("PUT", icmsFields), 1);
        const Json body = backend_.requestsTo(icmsFields).front().json();
        QVERIFY(body["documentKey"].is_null());
        QVERIFY(body["itemCode"].is_null());
        // originalValue comes from row 1's own field, not from its keyless twin.
        QCOMPARE(toQString(body["originalValue"].get<std::string>()), QStringLiteral("Bia"));
    }

    void controllersFollowThePageOnScreen()
    {
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(12), engine);
        // Controllers are created lazily as the grid asks; this builds one NUM_DOC cell for each
        // of the ten rows.
        for (int position = 0; position < 10; ++position)
            state->controllerFor(position, QStringLiteral("NUM_DOC"));
        state->scrollControllerFor(0);
        QCOMPARE(state->controllerCount(), 10);
        state->goNext();
        waitIdle(*state);
        QCOMPARE(state->records().size(), 2);
        // The cells of page 1 went with it; page 2's come as the grid asks.
        QCOMPARE(state->controllerCount(), 0);
        QCOMPARE(state->scrollControllerCount(), 1);
        // Page 2 holds records 11 and 12, so row 1 shows "12".
        QCOMPARE(state->controllerFor(1, QStringLiteral("NUM_DOC"))->text(), QStringLiteral("12"));
        state->controllerFor(0, QStringLiteral("NUM_DOC"));
        QCOMPARE(state->controllerCount(), 2);
    }

    // On page 4 of 37 records, a new count triggers a reload only when page 4 no longer exists. 32
    // records still make ceil(32/10) = 4 pages, so nothing is sent, and 80 records do not move the
    // page. 25 records make 3 pages, so page 3 is loaded.
    void sameBlockWithAnotherCountReloadsOnlyPastTheEnd_data()
    {
        QTest::addColumn<qint64>("newCount");
        QTest::addColumn<int>("requests");
        QTest::addColumn<qint64>("page");
        QTest::newRow("unchanged") << qint64(37) << 0 << qint64(4);
        QTest::newRow("still reaches page 4") << qint64(32) << 0 << qint64(4);
        QTest::newRow("shrunk to 3 pages") << qint64(25) << 1 << qint64(3);
        QTest::newRow("grown") << qint64(80) << 0 << qint64(4);
    }
    void sameBlockWithAnotherCountReloadsOnlyPastTheEnd()
    {
        QFETCH(qint64, newCount);
        QFETCH(int, requests);
        QFETCH(qint64, page);
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(37), engine);
        for (int at = 0; at < 3; ++at) {
            state->goNext();
            waitIdle(*state);
        }
        engine.setRecords(QStringLiteral("icms-ipi"), QStringLiteral("C"), numberedRecords(int(newCount)));
        backend_.clearRequests();
        // Same block, module and root with only a new count: this is not treated as another block.
        state->setInputs(inputs(QStringLiteral("C"), newCount));
        waitIdle(*state);
        QVERIFY(backend_.settle());
        QCOMPARE(int(backend_.requests().size()), requests);
        QCOMPARE(state->page(), page);
        if (requests)
            QCOMPARE(backend_.requests().front().queryValue(QStringLiteral("page")), QString::number(page));
    }

    void saveReloadAfterShrinkAsksForTheLastPage()
    {
        FakeSpedRecords engine;
        // 21 records make three pages (10, 10, 1), and the test moves to page 3.
        auto state = loaded(numberedRecords(21), engine);
        for (int at = 0; at < 2; ++at) {
            state->goNext();
            waitIdle(*state);
        }
        QCOMPARE(state->page(), 3);
        // The module reload brings the block back with fewer records.
        SpedRecordsPreviewInputs shrinking = inputs(QStringLiteral("C"), 21);
        SpedRecordsPreviewState *target = state.get();
        // Stands in for a host whose module reload brings the block back with 15 records, which is
        // two pages, while a save is still running.
        shrinking.onChanged = [this, target, &engine]() -> QCoro::Task<> {
            engine.setRecords(QStringLiteral("icms-ipi"), QStringLiteral("C"), numberedRecords(15));
            target->setInputs(inputs(QStringLiteral("C"), 15));
            co_return;
        };
        // Same block and count, so this setInputs loads nothing and only swaps in the new
        // callback.
        state->setInputs(shrinking);
        backend_.clearRequests();
        state->saveField(0, QStringLiteral("NUM_DOC"), QStringLiteral("x"));
        waitIdle(*state);
        QVERIFY(backend_.settle());
        QStringList pages;
        for (const RecordedRequest &request :
            backend_.requestsTo(recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C"))))
            pages.append(request.queryValue(QStringLiteral("page")));
        // Two GETs, both for page 2. setInputs pulls the page back inside the new count, and the
        // page reload after the save also asks for page 2 instead of the stale page 3.
        QCOMPARE(pages, QStringList({ QStringLiteral("2"), QStringLiteral("2") }));
        QCOMPARE(state->page(), 2);
        QVERIFY(!state->error());
    }

    void anotherBlockModuleOrRootStartsOnPage1_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("module");
        QTest::addColumn<std::optional<QString>>("root");
        QTest::newRow("block") << QStringLiteral("D") << QStringLiteral("icms-ipi")
                               << std::optional<QString>(QStringLiteral("12345678"));
        QTest::newRow("module") << QStringLiteral("C") << QStringLiteral("contribuicoes")
                                << std::optional<QString>(QStringLiteral("12345678"));
        QTest::newRow("root") << QStringLiteral("C") << QStringLiteral("icms-ipi")
                              << std::optional<QString>(QStringLiteral("87654321"));
        QTest::newRow("root gone") << QStringLiteral("C") << QStringLiteral("icms-ipi") << std::optional<QString>();
    }
    void anotherBlockModuleOrRootStartsOnPage1()
    {
        QFETCH(QString, code);
        QFETCH(QString, module);
        QFETCH(std::optional<QString>, root);
        FakeSpedRecords engine;
        engine.setRecords(QStringLiteral("contribuicoes"), QStringLiteral("C"), numberedRecords(30));
        engine.setRecords(QStringLiteral("icms-ipi"), QStringLiteral("D"), numberedRecords(30));
        auto state = loaded(numberedRecords(30), engine);
        state->goNext();
        waitIdle(*state);
        // A failing PUT leaves a message that the change of block, module or root must clear.
        backend_.on("PUT", icmsFields, FakeReply::text("recusado", 500));
        state->saveField(0, QStringLiteral("NUM_DOC"), QStringLiteral("x"));
        waitIdle(*state);
        QVERIFY(state->message());
        backend_.clearRequests();

        state->setInputs(inputs(code, 30, root, module));
        // setInputs clears the message and the records and goes back to page 1 right away, before
        // the new page has loaded.
        QVERIFY(!state->message());
        QVERIFY(state->records().isEmpty());
        QCOMPARE(state->page(), 1);
        waitIdle(*state);
        QCOMPARE(backend_.requests().size(), size_t(1));
        QCOMPARE(backend_.requests().front().path, recordsPath(module, code));
        QCOMPARE(backend_.requests().front().queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(state->records().size(), 10);
    }

    // A text reply becomes the error as it is, and a blank one gives "HTTP" plus the status. JSON
    // that is not an object gives the invalid-reply text. A body that is not JSON, or a dropped
    // connection, only has to give some non-empty error.
    void failedPageKeepsPageAndTotal_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused with text")
            << FakeReply::text("Snapshot indisponivel.", 500) << QStringLiteral("Snapshot indisponivel.");
        QTest::newRow("refused blank") << FakeReply::text("", 503) << QStringLiteral("HTTP 503");
        QTest::newRow("array") << FakeReply::json(Json::array()) << QStringLiteral("Resposta invalida do motor SPED.");
        QTest::newRow("text json") << FakeReply::json(Json("ok")) << QStringLiteral("Resposta invalida do motor SPED.");
        QTest::newRow("not json") << FakeReply::text("<html>") << QString();
        QTest::newRow("dropped") << FakeReply::dropped() << QString();
    }
    void failedPageKeepsPageAndTotal()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(25), engine);
        state->goNext();
        waitIdle(*state);
        // Pages 1 and 2 are already loaded, so it is the load of page 3 that fails.
        backend_.on("GET", recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C")), reply);
        state->goNext();
        waitIdle(*state);
        QVERIFY(state->error());
        if (!error.isEmpty())
            QCOMPARE(*state->error(), error);
        QVERIFY(!state->error()->isEmpty());
        QVERIFY(state->records().isEmpty());
        // The page stays at 2 and the total at 25, and canGoNext stays true so the operator can
        // try again.
        QCOMPARE(state->page(), 2);
        QCOMPARE(state->totalRecords(), 25);
        QVERIFY(state->canGoNext());
    }

    void runningSaveMarksOnlyItsOwnCell_data()
    {
        QTest::addColumn<bool>("anotherBlock");
        QTest::newRow("next page") << false;
        QTest::newRow("another block") << true;
    }
    void runningSaveMarksOnlyItsOwnCell()
    {
        // While a save of page 1 is still running the operator moves on: the
        // cell in the same place of what shows now is neither saving nor
        // stuck with the text typed on the other page.
        QFETCH(bool, anotherBlock);
        FakeSpedRecords engine;
        engine.setRecords(QStringLiteral("icms-ipi"), QStringLiteral("D"), numberedRecords(30));
        auto state = loaded(numberedRecords(30), engine);
        const QString num = QStringLiteral("NUM_DOC");
        // Holds the PUT so the save on row 0 is still open when the view moves on.
        FakeGate gate = backend_.hold("PUT", icmsFields);
        state->controllerFor(0, num)->setText(QStringLiteral("typed"));
        state->saveField(0, num, QStringLiteral("typed"));
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state->isSaving(0, num));

        if (anotherBlock)
            state->setInputs(inputs(QStringLiteral("D"), 30));
        else
            state->goNext();
        QTRY_VERIFY(!state->loading());
        // Row 0 now shows record 11 on page 2, or record 1 on block D.
        const QString expected = anotherBlock ? QStringLiteral("1") : QStringLiteral("11");
        QCOMPARE(state->records().front().fieldByName(num)->value, expected);
        // The saving mark belongs to the record that was saved, not to row 0 of whatever is on
        // screen now.
        QVERIFY(!state->isSaving(0, num));
        QCOMPARE(state->controllerFor(0, num)->text(), expected);

        gate.release();
        waitIdle(*state);
        QVERIFY(state->savingCells().isEmpty());
    }

    void newestPageLoadWins()
    {
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(40), engine);
        const QString path = recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C"));
        // The first GET after this is held, so the load of page 2 cannot finish yet.
        FakeGate gate = backend_.hold("GET", path);
        state->loadPage(2);
        QTRY_COMPARE(gate.waiting(), 1);
        engine.serve(backend_); // later requests answer at once
        // A newer load is asked for while page 2 is still waiting.
        state->loadPage(3);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->page(), 3);
        gate.release();
        QVERIFY(backend_.settle());
        // Gives page 2's late reply time to arrive; it must be ignored, leaving page 3, which
        // starts at record 21.
        QTest::qWait(50);
        QCOMPARE(state->page(), 3);
        QCOMPARE(state->records().front().fields.front().value, QStringLiteral("21"));
    }

    void aPageShowsAtMostTenRecords()
    {
        // The reply claims a total of 50 but lists 25 records on one page, and it sends the page
        // number as text.
        backend_.on("GET", recordsPath(QStringLiteral("icms-ipi"), QStringLiteral("C")),
            FakeReply::json(Json { { "page", "1" }, { "totalRecords", 50 }, { "records", [] {
                                                                                 Json list = Json::array();
                                                                                 for (const Json &record :
                                                                                     numberedRecords(25))
                                                                                     list.push_back(record);
                                                                                 return list;
                                                                             }() } }));
        SpedRecordsPreviewState state(inputs(QStringLiteral("C"), 50));
        waitIdle(state);
        // Only the first ten records are kept, while the reported total stays 50.
        QCOMPARE(state.records().size(), 10);
        QCOMPARE(state.totalRecords(), 50);
    }

    void editorGoneStopsTouchingState()
    {
        FakeSpedRecords engine;
        auto state = loaded(numberedRecords(3), engine);
        FakeGate gate = backend_.hold("PUT", icmsFields);
        state->saveField(0, QStringLiteral("NUM_DOC"), QStringLiteral("9"));
        QTRY_COMPARE(gate.waiting(), 1);
        // The state is destroyed while its save is held at the gate.
        state.reset();
        gate.release();
        QVERIFY(backend_.settle());
        // Gives a stray continuation time to run; the host's onChanged must still never be called.
        QTest::qWait(50);
        QCOMPARE(reloads_, 0);
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included after the
// main macro.
VARNO_TEST_MAIN(SpedRecordsStateTest)
#include "tst_sped_records_state.moc"
