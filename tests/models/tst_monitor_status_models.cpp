/*
 * Checks that the monitor status models decode JSON as expected, driven through Qt Test. Each
 * `_data` slot fills rows that the slot of the same name reads back with QFETCH. `readers()` maps
 * a short key to a model's `fromJson`, so one table-driven test can probe any model for whether a
 * malformed field throws `FormatError` or is quietly defaulted. The rest pin the defaults for
 * absent keys, how scalars become text, integer and flag leniency, conversion of zoned times to
 * the local clock, audit payload parsing, bootstrap branch reading and the fixed order of monitor
 * views. The expected clock times assume a local zone three hours behind UTC.
 */
#include "helpers/Dates.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "models/AuditLogEntry.h"
#include "models/BranchDiagnostic.h"
#include "models/CfopPendingRule.h"
#include "models/CommunicationEvent.h"
#include "models/FiscalDocumentCertificateStatus.h"
#include "models/Lc224ProductPreview.h"
#include "models/MonitorView.h"
#include "models/VarnoFiscalLockStatus.h"
#include "models/VireveveBootstrapResult.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <functional>

using namespace varno;
using varno::testing::fixtureJson;

namespace {

// Every reader by name, so one table can drive them all.
const QHash<QString, std::function<void(const Json &)>> &readers()
{
    // Built once, on the first call. The keys must match the "reader" column of the data rows.
    // `QHash::value` on an unknown key returns an empty `std::function`, and calling that throws
    // `std::bad_function_call` instead of `FormatError`.
    static const QHash<QString, std::function<void(const Json &)>> table {
        { "diagnostic", [](const Json &j) { BranchDiagnostic::fromJson(j); } },
        { "rule", [](const Json &j) { CfopPendingRule::fromJson(j); } },
        { "lock", [](const Json &j) { VarnoFiscalLockStatus::fromJson(j); } },
        { "bootstrap", [](const Json &j) { VireveveBootstrapResult::fromJson(j); } },
        { "communication", [](const Json &j) { CommunicationEvent::fromJson(j); } },
        { "audit", [](const Json &j) { AuditLogEntry::fromJson(j); } },
        { "certificate", [](const Json &j) { FiscalDocumentCertificateStatus::fromJson(j); } },
        { "lc224", [](const Json &j) { Lc224ProductPreview::fromJson(j); } },
    };
    return table;
}

// Expected local time on the same day as the timestamps in the test JSON. It is compared whole
// against decoded values, so the date part must match as well.
QDateTime local(int h, int mi)
{
    return QDateTime(QDate(2026, 3, 5), QTime(h, mi), Qt::LocalTime);
}

} // namespace

class MonitorStatusModelsTest : public QObject {
    Q_OBJECT
private slots:
    // A `true` in "fails" means the decode must throw `FormatError`. A strict field rejects the
    // wrong JSON type, even `5.0` for an integer id, yet takes null as absent. A bad field in a
    // nested branch fails the whole bootstrap decode.
    void strictFieldsFailTheWholeDecode_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::newRow("event id as text") << "communication" << QByteArray(R"({"id":"5"})") << true;
        QTest::newRow("event id as real") << "communication" << QByteArray(R"({"id":5.0})") << true;
        QTest::newRow("event id null") << "communication" << QByteArray(R"({"id":null})") << false;
        QTest::newRow("duration as text") << "communication" << QByteArray(R"({"durationMs":"850"})") << true;
        QTest::newRow("audit id as text") << "audit" << QByteArray(R"({"id":"1"})") << true;
        QTest::newRow("connected as text") << "bootstrap" << QByteArray(R"({"vireveveConnected":"true"})") << true;
        QTest::newRow("ready as number") << "bootstrap" << QByteArray(R"({"supportDatabaseReady":1})") << true;
        QTest::newRow("message as number") << "bootstrap" << QByteArray(R"({"message":5})") << true;
        QTest::newRow("bad branch inside") << "bootstrap" << QByteArray(R"({"branches":[{"cnpj":1}]})") << true;
        // Lenient readers never fail, whatever arrives.
        QTest::newRow("lock flag as text")
            << "lock" << QByteArray(R"({"isActive":"true","ownerProcessId":[]})") << false;
        // Lenient readers take any type and fall back to their defaults, as the rows below show.
        QTest::newRow("diagnostic counts as lists")
            << "diagnostic" << QByteArray(R"({"pendingFiscalDocuments":[1],"status":7})") << false;
        QTest::newRow("rule items of any type") << "rule" << QByteArray(R"({"csts":{"a":1},"products":true})") << false;
        QTest::newRow("certificate date as number") << "certificate" << QByteArray(R"({"validTo":12})") << false;
        QTest::newRow("lc224 flag as number") << "lc224" << QByteArray(R"({"applies":1})") << false;
    }
    void strictFieldsFailTheWholeDecode()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const Json object = parseJson(json);
        // The else branch has no assertion. Any exception escaping the call fails the test, so
        // returning normally is the check.
        if (fails)
            QVERIFY_THROWS_EXCEPTION(FormatError, readers().value(reader)(object));
        else
            readers().value(reader)(object);
    }

    // Each model is given `{}` and must yield its documented defaults. Optional fields stay empty,
    // counts are 0, and text and objects take fixed fallbacks.
    void absentKeysTakeTheirDefaults()
    {
        const Json empty = Json::object();
        const auto diagnostic = BranchDiagnostic::fromJson(empty);
        QCOMPARE(diagnostic.status, HealthState::stopped);
        QVERIFY(!diagnostic.lastReturnCheckAt);
        QCOMPARE(diagnostic.pendingFiscalDocuments, 0);

        const auto rule = CfopPendingRule::fromJson(empty);
        QCOMPARE(rule.operation, QStringLiteral("V"));
        QVERIFY(rule.csts.isEmpty());
        // An explicit null is treated like an absent key, so operation still falls back to "V".
        QCOMPARE(CfopPendingRule::fromJson(parseJson(R"({"operation":null})")).operation, QStringLiteral("V"));

        const auto lock = VarnoFiscalLockStatus::fromJson(empty);
        QVERIFY(!lock.isActive);
        QVERIFY(!lock.ownerProcessId);
        QVERIFY(!lock.lockedUntil);

        const auto bootstrap = VireveveBootstrapResult::fromJson(empty);
        QCOMPARE(bootstrap.message, QStringLiteral("Nao foi possivel validar a conexao com o Vireveve."));
        QVERIFY(!bootstrap.ready());
        QVERIFY(bootstrap.branches.isEmpty());

        const auto event = CommunicationEvent::fromJson(empty);
        // A missing time becomes the epoch on the local clock rather than an invalid `QDateTime`,
        // so such events still compare and sort.
        QCOMPARE(event.occurredAt, epochLocal());
        QCOMPARE(event.occurredAt.timeSpec(), Qt::LocalTime);
        QVERIFY(!event.durationMs);

        const auto entry = AuditLogEntry::fromJson(empty);
        QCOMPARE(entry.id, 0);
        QCOMPARE(entry.occurredAt, epochLocal());
        // Both payloads default to an empty object, never to JSON null, so callers can index them
        // without a type check.
        QVERIFY(entry.oldData.is_object() && entry.oldData.empty());
        QVERIFY(entry.newData.is_object() && entry.newData.empty());

        const auto certificate = FiscalDocumentCertificateStatus::fromJson(empty);
        QCOMPARE(certificate.status, QStringLiteral("missing"));
        QVERIFY(!certificate.hasCertificate);
        QVERIFY(!certificate.validTo);

        // Relies on `Lc224ProductPreview` having `operator==` over all its fields.
        QVERIFY(Lc224ProductPreview::fromJson(empty) == Lc224ProductPreview {});
    }

    void textFormsOfOtherTypes()
    {
        // Text fields take the JSON text of other scalars: 3 becomes "3", `60.0` keeps ".0", false
        // becomes "false", and a null list item becomes "". Strings are not trimmed, so " 060"
        // survives. A non-list `sampleProducts` gives an empty list.
        const auto rule = CfopPendingRule::fromJson(
            parseJson(R"({"branchId":3,"csts":[60.0," 060",10,null],"sampleProducts":"x","reason":false})"));
        QCOMPARE(rule.branchId, QStringLiteral("3"));
        QCOMPARE(rule.csts, (QStringList { "60.0", " 060", "10", "" }));
        QVERIFY(rule.sampleProducts.isEmpty());
        QCOMPARE(rule.reason, QStringLiteral("false"));

        const auto row = Lc224ProductPreview::fromJson(
            parseJson(R"({"codProduto":1234,"ncmOriginal":22021000.0,"applies":true,"status":"ok"})"));
        QCOMPARE(row.codProduto, QStringLiteral("1234"));
        // The real keeps its ".0" form, so the NCM reads "22021000.0", not "22021000".
        QCOMPARE(row.ncmOriginal, QStringLiteral("22021000.0"));
        QVERIFY(row.applies);
    }

    // One value goes into four integer fields. The count fields fall back to 0 while the optional
    // `ownerProcessId` stays empty. Text of digits with blanks around it, " 12 ", parses to 12,
    // but "12a" and even a whole real like 3.0 are rejected.
    void lenientIntegers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("hasProcessId");
        QTest::newRow("integer") << QByteArray("12") << qint64(12) << true;
        QTest::newRow("text of digits") << QByteArray(R"(" 12 ")") << qint64(12) << true;
        QTest::newRow("other text") << QByteArray(R"("12a")") << qint64(0) << false;
        QTest::newRow("whole real") << QByteArray("3.0") << qint64(0) << false;
        QTest::newRow("null") << QByteArray("null") << qint64(0) << false;
    }
    void lenientIntegers()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, count);
        QFETCH(bool, hasProcessId);
        // `parseJson` accepts bare scalars such as "12" or "null" as well as objects.
        const Json json = parseJson(value);
        Json object = Json::object();
        object["products"] = json;
        object["returns"] = json;
        object["pendingFiscalDocuments"] = json;
        object["ownerProcessId"] = json;
        const auto rule = CfopPendingRule::fromJson(object);
        QCOMPARE(rule.products, count);
        QCOMPARE(rule.returns, count);
        QCOMPARE(BranchDiagnostic::fromJson(object).pendingFiscalDocuments, count);
        const auto processId = VarnoFiscalLockStatus::fromJson(object).ownerProcessId;
        QCOMPARE(processId.has_value(), hasProcessId);
        if (hasProcessId)
            QCOMPARE(*processId, count);
    }

    // Only a JSON `true` sets a flag. Text "true" and the number 1 both read as false.
    void flagsAreTrueOnlyWhenTrue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("text true") << QByteArray(R"("true")") << false;
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void flagsAreTrueOnlyWhenTrue()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        Json object = Json::object();
        // Chained assignment gives all three keys the same parsed value.
        object["isActive"] = object["hasCertificate"] = object["applies"] = parseJson(value);
        QCOMPARE(VarnoFiscalLockStatus::fromJson(object).isActive, expected);
        QCOMPARE(FiscalDocumentCertificateStatus::fromJson(object).hasCertificate, expected);
        QCOMPARE(Lc224ProductPreview::fromJson(object).applies, expected);
    }

    // The expected state is kept as int so the data column needs no metatype registration for
    // `HealthState`. Matching ignores case but not blanks, so "healthy " falls back to stopped, as
    // an absent status does.
    void healthOfDiagnostics_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QByteArray("{}") << int(HealthState::stopped);
        QTest::newRow("healthy") << QByteArray(R"({"status":"Healthy"})") << int(HealthState::healthy);
        QTest::newRow("attention") << QByteArray(R"({"status":"ATTENTION"})") << int(HealthState::attention);
        QTest::newRow("blank around") << QByteArray(R"({"status":"healthy "})") << int(HealthState::stopped);
    }
    void healthOfDiagnostics()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, expected);
        QCOMPARE(int(BranchDiagnostic::fromJson(parseJson(json)).status), expected);
    }

    void localDatesAreConverted()
    {
        // The timestamps mix "Z", no zone, "+00:00" and unreadable text, so one object covers
        // every date path of the three models.
        const Json object = parseJson(R"({"lastReturnCheckAt":"2026-03-05T12:00:00Z",
            "acquiredAt":"2026-03-05T09:10:00","lockedUntil":"2026-03-05T13:15:00+00:00",
            "heartbeatAt":"agora","validTo":"2026-03-05T12:00:00Z"})");
        const auto diagnostic = BranchDiagnostic::fromJson(object);
        // 12:00Z is converted to the local clock and reads 9:00.
        QCOMPARE(*diagnostic.lastReturnCheckAt, local(9, 0));
        QCOMPARE(diagnostic.lastReturnCheckAt->time(), QTime(9, 0));

        const auto lock = VarnoFiscalLockStatus::fromJson(object);
        // Text without a zone is already taken as local time and stays at 9:10.
        QCOMPARE(*lock.acquiredAt, local(9, 10));
        // An offset of +00:00 is handled like Z: 13:15 becomes 10:15.
        QCOMPARE(lock.lockedUntil->time(), QTime(10, 15));
        // An unreadable optional date is left empty, while the required event dates below fall
        // back to the epoch.
        QVERIFY(!lock.heartbeatAt);

        const auto certificate = FiscalDocumentCertificateStatus::fromJson(object);
        QCOMPARE(certificate.validTo->time(), QTime(9, 0));
    }

    void eventDatesAreOnTheLocalClock()
    {
        const auto withZone = CommunicationEvent::fromJson(parseJson(R"({"occurredAt":"2026-03-05T12:00:00Z"})"));
        QCOMPARE(withZone.occurredAt.time(), QTime(9, 0));
        const auto local = AuditLogEntry::fromJson(parseJson(R"({"occurredAt":"2026-03-05T12:00:00"})"));
        QCOMPARE(local.occurredAt.time(), QTime(12, 0));
        const auto unreadable = AuditLogEntry::fromJson(parseJson(R"({"occurredAt":"ontem"})"));
        // "ontem" cannot be read, so the time is the epoch, 0 ms.
        QCOMPARE(unreadable.occurredAt.toMSecsSinceEpoch(), 0);
    }

    void communicationListThroughItsReader()
    {
        // `readObjectList` applies the given reader to each element of the fixture list. The
        // second fixture event has no readable time and no duration.
        const auto events = readObjectList(fixtureJson("models/communications.json"), &CommunicationEvent::fromJson);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].branchId, QStringLiteral("1"));
        QCOMPARE(events[0].durationMs, std::optional<qint64>(850));
        QVERIFY(events[0].isSuccess());
        QVERIFY(!events[1].isSuccess());
        QVERIFY(!events[1].durationMs);
        QCOMPARE(events[1].occurredAt, epochLocal());
        // An unreadable time sorts before every real one.
        QVERIFY(events[1].occurredAt < events[0].occurredAt);
    }

    // `isSuccess` ignores case only: " success" with a leading blank is not a success.
    void successIgnoresCaseOnly_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("lower") << "success" << true;
        QTest::newRow("upper") << "SUCCESS" << true;
        QTest::newRow("blank around") << " success" << false;
        QTest::newRow("other") << "ok" << false;
    }
    void successIgnoresCaseOnly()
    {
        QFETCH(QString, status);
        QFETCH(bool, expected);
        CommunicationEvent event;
        event.status = status;
        QCOMPARE(event.isSuccess(), expected);
    }

    void auditDataDecoding_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("object") << QByteArray(R"({"ncm":"22021000"})") << QByteArray(R"({"ncm":"22021000"})");
        // Text that holds an object, even with blanks around it, is parsed into that object. Text
        // of a list, blank or broken text, numbers, lists and null all collapse to `{}`.
        QTest::newRow("text of an object") << QByteArray("\" {\\\"ncm\\\":1} \"") << QByteArray(R"({"ncm":1})");
        QTest::newRow("text of a list") << QByteArray(R"("[1,2]")") << QByteArray("{}");
        QTest::newRow("blank text") << QByteArray(R"("  ")") << QByteArray("{}");
        QTest::newRow("broken text") << QByteArray("\"{\\\"ncm\\\":\"") << QByteArray("{}");
        QTest::newRow("number") << QByteArray("5") << QByteArray("{}");
        QTest::newRow("list") << QByteArray("[{}]") << QByteArray("{}");
        QTest::newRow("null") << QByteArray("null") << QByteArray("{}");
    }
    void auditDataDecoding()
    {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        Json object = Json::object();
        object["newData"] = parseJson(value);
        object["oldData"] = parseJson(value);
        const auto entry = AuditLogEntry::fromJson(object);
        // `dump()` writes compact JSON, so the expected bytes have no spaces.
        QCOMPARE(QByteArray::fromStdString(entry.newData.dump()), expected);
        QCOMPARE(QByteArray::fromStdString(entry.oldData.dump()), expected);
    }

    void bootstrapResults()
    {
        // The non-object entry "x" is dropped, and the object without an id gets the generated id
        // "branch_1".
        const auto read = VireveveBootstrapResult::fromJson(parseJson(
            R"({"vireveveConnected":true,"supportDatabaseReady":true,"message":"ok",
                "branches":["x",{"name":"A"},{"id":"b"}]})"));
        QVERIFY(read.ready());
        QCOMPARE(read.branches.size(), 2);
        QCOMPARE(read.branches[0].id, QStringLiteral("branch_1"));
        QCOMPARE(read.branches[1].id, QStringLiteral("b"));
        // Branches given as an object rather than a list yield no branches.
        QVERIFY(VireveveBootstrapResult::fromJson(parseJson(R"({"branches":{"id":"a"}})")).branches.isEmpty());
        // `ready()` needs both flags, so a connection alone is not enough.
        QVERIFY(!VireveveBootstrapResult::fromJson(parseJson(R"({"vireveveConnected":true})")).ready());

        // `success()` sets both flags and `failure()` clears both. Each keeps the message it is
        // given.
        const auto success = VireveveBootstrapResult::success("pronto");
        QVERIFY(success.ready());
        QCOMPARE(success.message, QStringLiteral("pronto"));
        const auto failure = VireveveBootstrapResult::failure("falhou");
        QVERIFY(!failure.vireveveConnected && !failure.supportDatabaseReady);
        QCOMPARE(failure.message, QStringLiteral("falhou"));
    }

    // Null and blank text give no value. Other text is trimmed, and a number keeps its JSON text
    // "12.0".
    void nullableText_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("present");
        QTest::newRow("null") << QByteArray("null") << QString() << false;
        QTest::newRow("blank") << QByteArray(R"("  ")") << QString() << false;
        QTest::newRow("trimmed") << QByteArray(R"(" a ")") << "a" << true;
        QTest::newRow("number") << QByteArray("12.0") << "12.0" << true;
    }
    void nullableText()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QFETCH(bool, present);
        const auto text = FiscalDocumentCertificateStatus::nullableText(parseJson(value));
        QCOMPARE(text.has_value(), present);
        if (present)
            QCOMPARE(*text, expected);
    }

    // Names and order of `allMonitorViews` are fixed. `settings` must stay 8, the last of nine, so
    // adding or moving a view breaks this test.
    void viewsKeepTheirOrder()
    {
        QStringList names;
        for (MonitorView view : allMonitorViews)
            names << monitorViewName(view);
        QCOMPARE(names,
            (QStringList { "dashboard", "products", "pricing", "fiscalEntry", "fiscalDocuments", "spedIcmsIpi",
                "spedContribuicoes", "events", "settings" }));
        QCOMPARE(int(MonitorView::settings), 8);
    }
};

// The moc output is included because the `Q_OBJECT` test class is declared in this .cpp file.
VARNO_TEST_MAIN(MonitorStatusModelsTest)
#include "tst_monitor_status_models.moc"
