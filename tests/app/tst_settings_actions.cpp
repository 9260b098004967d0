/*
 * Exercises the settings-page actions of IntegrationMonitorState against a fake backend: service
 * key capture, certificate upload and removal, the LC 224 preview, apply and list import,
 * per-branch field setters and the switches saved into the settings document. Each test builds a
 * started controller through readyState, which clears the recorded requests so that counts only
 * see the test's own traffic. Replies are registered per method and path. A FakeGate holds a reply
 * so the test can check in-flight state (busy sets, flags, progress messages) before releasing it.
 * Dialog answers are scripted through FakeDialogs, installed for a scope by ScopedPlatform, and
 * emitted toasts, snack bars and changes are recorded with QSignalSpy.
 */
#include "app/IntegrationMonitorState.h"
#include "helpers/Clock.h"
#include "support/BackendFixture.h"
#include "support/ControllerFixture.h"
#include "support/PlatformFakes.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace varno::testing::controller;
using namespace std::chrono_literals;
using platform::DialogAnswer;
using platform::DialogRequest;
using platform::FakeDialogs;

// These declarations let QVariant carry these types. The spies read the toast kind through
// value<MonitorToast>(), and the data tables fetch DialogAnswer columns.
Q_DECLARE_METATYPE(varno::MonitorToast)
Q_DECLARE_METATYPE(varno::platform::DialogAnswer)

namespace {

// Requests are registered and looked up by this decoded path. The tests check separately that
// rawPath keeps the branch id percent-encoded.
const QString capturePath = QStringLiteral("/api/monitor/varnofiscal/token/capture/01/A");
// The endpoint that lists the certificate status of every branch. It is loaded at startup when
// registered before readyState, and reloaded when an upload replies with a list.
const QString certificatesPath = QStringLiteral("/api/monitor/fiscal-documents/certificates");
// This one per-branch path serves both the upload (POST) and the removal (DELETE) for "01/A".
const QString certificatePath = QStringLiteral("/api/monitor/fiscal-documents/certificates/01/A");
const QString previewPath = QStringLiteral("/api/monitor/lc224/preview");
const QString applyPath = QStringLiteral("/api/monitor/lc224/apply");
// This is the error toast for any capture whose outcome cannot be confirmed. It covers a non-JSON
// refusal, an empty or dropped reply, and a settings reread that does not yield one non-blank key
// for the branch.
const QString captureUnconfirmed = QString::fromUtf8(
    "Não foi possível confirmar a captura. Confira a conexão e recarregue as configurações antes de tentar novamente.");
// Only a prefix, because the shown message ends with a detail of the failure. Checks therefore use
// startsWith.
const QString noMonitor = QStringLiteral(
    "Nao foi possivel falar com o monitor local. Confira se a API esta aberta e tente novamente. Detalhe: ");

// A branch whose id needs encoding in a path, and a plain one.
Json actionBranches()
{
    // The fourth value is the branch's current key. "antiga" is what a failed capture must leave
    // in place, and "01/A" is placed first so it is the default branch for LC 224.
    return Json::array(
        { branchJson(QStringLiteral("01/A"), QStringLiteral("Loja Centro"), true, QStringLiteral("antiga")),
            branchJson(QStringLiteral("2"), QStringLiteral("Loja Norte"), true, QStringLiteral("norte")) });
}

// Builds one entry of the certificate list. hasCertificate is true only for the status "valid",
// and the message is always empty.
Json certificate(const QString &branchId, const char *status)
{
    Json entry = Json::object();
    entry["branchId"] = branchId.toStdString();
    entry["hasCertificate"] = QByteArray(status) == "valid";
    entry["status"] = status;
    entry["message"] = "";
    return entry;
}

// Stored settings as the capture's confirmation reads them.
QByteArray storedBranches(std::initializer_list<std::pair<const char *, const char *>> branches)
{
    // A null alias leaves tokenAlias out of the entry. This lets the "no key" row differ from the
    // "blank key" row, whose alias is only spaces.
    Json list = Json::array();
    for (const auto &[id, alias] : branches) {
        Json branch = Json::object();
        branch["branchId"] = id;
        if (alias)
            branch["tokenAlias"] = alias;
        list.push_back(branch);
    }
    return jsonBytes(storedSettings(list));
}

// Flattens the certificate list into "branchId:status" strings in list order. One QStringList
// comparison can then check order, duplicates and removals together.
QStringList certificateIds(const IntegrationMonitorState &state)
{
    QStringList ids;
    for (const FiscalDocumentCertificateStatus &entry : state.certificates())
        ids << entry.branchId + QLatin1Char(':') + entry.status;
    return ids;
}

// The status follows applies: "correct" when it applies, "exception" when not. The counts in
// previewOutcomes rest on this.
Json previewRow(const char *code, bool applies)
{
    Json row = Json::object();
    row["codProduto"] = code;
    row["description"] = "Produto";
    row["ncmOriginal"] = "22021000";
    row["ncmCanonical"] = "2202.10.00";
    row["applies"] = applies;
    row["status"] = applies ? "correct" : "exception";
    return row;
}

} // namespace

class SettingsActionsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Declared after fixture_ so that fixture_ is already constructed when this reference binds to
    // its member.
    FakeBackend &backend_ = fixture_.backend;

    // ready=false gives a bootstrap reply in which the preview must refuse to run. The request log
    // is cleared after startup, so the bootstrap and any certificate list load are not counted by
    // the test's checks.
    std::unique_ptr<IntegrationMonitorState> readyState(const Json &branches = actionBranches(), bool ready = true)
    {
        auto state = startedController(backend_, storedSettings(branches), bootstrapReply(ready, branches));
        backend_.clearRequests();
        return state;
    }

    // Returns a copy looked up by id. A missing id logs a warning and returns a default
    // BranchConfig, so the test fails on its next comparison instead of crashing.
    BranchConfig branch(const IntegrationMonitorState &state, const QString &id)
    {
        for (const BranchConfig &candidate : state.branches())
            if (candidate.id == id)
                return candidate;
        qWarning("no branch %s", qPrintable(id));
        return {};
    }

private slots:
    void initTestCase()
    {
        // Registration is needed so QSignalSpy can store the MonitorToast argument of
        // toastRequested.
        qRegisterMetaType<varno::MonitorToast>();
        // The fixture is started once for the whole class; init only resets it between tests.
        QVERIFY(fixture_.start());
    }
    void init()
    {
        // Each test starts from a reset backend, then gets the idle-monitor replies installed
        // before it builds its own state.
        QVERIFY(fixture_.reset());
        serveIdleMonitor(backend_);
    }
    void cleanup() { fixture_.cleanup(); }

    // ----- Service key capture ---------------------------------------------------------

    void aCaptureIsConfirmedByTheStoredSettings()
    {
        auto state = readyState();
        FakeGate gate;
        // Releases the gate when the test function returns, including an early return from a
        // failed check, so a held reply does not outlast the test.
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on(
            "POST", capturePath, FakeReply::json(Json::object({ { "message", "Token capturado." } })).heldBy(gate));
        // The reread holds the key padded with blanks, plus a branch "01" whose id is a prefix of
        // "01/A". The capture must take the exact entry for "01/A".
        backend_.on("GET", settingsPath,
            FakeReply::text(storedBranches({ { "01/A", " chave-nova " }, { "2", "norte" }, { "01", "x" } })));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);

        // The branch joins tokenCaptureBranchIds as soon as the call starts, before any reply has
        // come.
        auto running = state->captureVarnoToken(branch(*state, QStringLiteral("01/A")));
        QCOMPARE(state->tokenCaptureBranchIds(), QSet<QString> { QStringLiteral("01/A") });
        // Waits until the POST has reached the backend and is being held.
        QTRY_COMPARE(gate.waiting(), 1);
        gate.release();
        awaitTask(std::move(running));

        const RecordedRequest capture = backend_.requestsTo(capturePath).front();
        // The slash in "01/A" is sent as %2F. The POST has no body and no content-type header.
        QVERIFY(capture.rawPath().endsWith("/token/capture/01%2FA"));
        QVERIFY(capture.body.isEmpty());
        QVERIFY(capture.header("content-type").isEmpty());
        // One GET of the settings follows a successful capture. The new key is read from there,
        // not from the capture reply.
        QCOMPARE(backend_.countOf("GET", settingsPath), 1);
        // The key as the settings hold it, blanks included.
        QCOMPARE(branchController(state->branchTokenAliasControllers(), QStringLiteral("01/A"))->text(),
            QStringLiteral(" chave-nova "));
        QCOMPARE(branch(*state, QStringLiteral("01/A")).tokenAlias, QStringLiteral(" chave-nova "));
        QCOMPARE(branch(*state, QStringLiteral("2")).tokenAlias, QStringLiteral("norte"));
        QVERIFY(state->tokenCaptureBranchIds().isEmpty());
        // Index 0 of the signal's arguments is the toast kind and index 2 its text. The text is
        // the reply's message.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Token capturado."));
        // The capture only rereads settings and never saves them.
        QCOMPARE(backend_.countOf("PUT", savePath), 0);
    }

    // A capture that succeeds says so, with or without the reply's message.
    void aCaptureWithoutMessageSaysTheKeyWasCaptured_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        // A missing message and a message of only blanks both fall back to "Chave capturada.". A
        // real message is shown as given.
        QTest::newRow("no message") << QByteArray("{}") << QStringLiteral("Chave capturada.");
        QTest::newRow("blank message") << QByteArray(R"({"message":"  "})") << QStringLiteral("Chave capturada.");
        QTest::newRow("message") << QByteArray(R"({"message":"Token salvo."})") << QStringLiteral("Token salvo.");
    }
    void aCaptureWithoutMessageSaysTheKeyWasCaptured()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        auto state = readyState();
        backend_.on("POST", capturePath, FakeReply::text(reply));
        backend_.on("GET", settingsPath, FakeReply::text(storedBranches({ { "01/A", "nova" } })));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state->captureVarnoToken(branch(*state, QStringLiteral("01/A"))));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
        QCOMPARE(toasts[0][2].toString(), toast);
        // The alias comes from the settings reread even when the reply carries no message.
        QCOMPARE(branch(*state, QStringLiteral("01/A")).tokenAlias, QStringLiteral("nova"));
    }

    void captureFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("settingsStatus");
        QTest::addColumn<QString>("toast");
        // confirmed tells whether the capture went on to reread the settings. This happens only
        // after a 200 reply carrying a JSON object.
        QTest::addColumn<bool>("confirmed");
        const QByteArray good = storedBranches({ { "01/A", "nova" } });
        // A 4xx with a message shows it. Without one (409 with only a code) a generic failure is
        // shown. A non-JSON refusal counts as unconfirmed.
        QTest::newRow("refused with a message") << 400 << QByteArray(R"({"message":"Servico sem acesso."})") << good
                                                << 200 << "Servico sem acesso." << false;
        QTest::newRow("refused without a message") << 409 << QByteArray(R"({"code":"x"})") << good << 200
                                                   << QString::fromUtf8("Não foi possível capturar o token.") << false;
        QTest::newRow("refused, not JSON")
            << 400 << QByteArray("Bad Request") << good << 200 << captureUnconfirmed << false;
        // A 200 with an empty body is not taken as success, so no reread is made.
        QTest::newRow("empty body") << 200 << QByteArray() << good << 200 << captureUnconfirmed << false;
        // From here the POST succeeded with "{}". Each row breaks the reread differently: the
        // branch appears twice, is absent, has a blank or missing key, the GET fails with 500, the
        // document is not an object, or branches is not a list. Every such row ends unconfirmed.
        QTest::newRow("branch twice") << 200 << QByteArray("{}") << storedBranches({ { "01/A", "a" }, { "01/A", "b" } })
                                      << 200 << captureUnconfirmed << true;
        QTest::newRow("branch missing") << 200 << QByteArray("{}") << storedBranches({ { "2", "a" } }) << 200
                                        << captureUnconfirmed << true;
        QTest::newRow("blank key") << 200 << QByteArray("{}") << storedBranches({ { "01/A", "  " } }) << 200
                                   << captureUnconfirmed << true;
        QTest::newRow("no key") << 200 << QByteArray("{}") << storedBranches({ { "01/A", nullptr } }) << 200
                                << captureUnconfirmed << true;
        QTest::newRow("settings refused") << 200 << QByteArray("{}") << good << 500 << captureUnconfirmed << true;
        QTest::newRow("settings not an object")
            << 200 << QByteArray("{}") << QByteArray("[]") << 200 << captureUnconfirmed << true;
        QTest::newRow("branches not a list")
            << 200 << QByteArray("{}") << QByteArray(R"({"branches":{}})") << 200 << captureUnconfirmed << true;
        // Status 0 stands for a dropped connection (see captureFailures). Nothing was confirmed,
        // so no reread is made.
        QTest::newRow("dropped") << 0 << QByteArray() << good << 200 << captureUnconfirmed << false;
    }
    void captureFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, settings);
        QFETCH(int, settingsStatus);
        QFETCH(QString, toast);
        QFETCH(bool, confirmed);
        auto state = readyState();
        // Status 0 picks a dropped connection instead of an HTTP reply.
        backend_.on("POST", capturePath, status == 0 ? FakeReply::dropped() : FakeReply::text(body, status));
        backend_.on("GET", settingsPath, FakeReply::text(settings, settingsStatus));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);

        awaitTask(state->captureVarnoToken(branch(*state, QStringLiteral("01/A"))));

        QCOMPARE(backend_.countOf("GET", settingsPath), confirmed ? 1 : 0);
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::error);
        QCOMPARE(toasts[0][2].toString(), toast);
        // On every failure both the key field and the stored branch keep "antiga", and the capture
        // set is emptied again.
        QCOMPARE(branchController(state->branchTokenAliasControllers(), QStringLiteral("01/A"))->text(),
            QStringLiteral("antiga"));
        QCOMPARE(branch(*state, QStringLiteral("01/A")).tokenAlias, QStringLiteral("antiga"));
        QVERIFY(state->tokenCaptureBranchIds().isEmpty());
    }

    // One capture at a time in the whole console: a second one, for any
    // branch, is ignored and not queued.
    void aSecondCaptureIsIgnored()
    {
        auto state = readyState();
        FakeGate gate;
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("POST", capturePath, FakeReply::json(Json::object()).heldBy(gate));
        backend_.on("GET", settingsPath, FakeReply::text(storedBranches({ { "01/A", "nova" } })));
        auto running = state->captureVarnoToken(branch(*state, QStringLiteral("01/A")));
        QTRY_COMPARE(gate.waiting(), 1);
        // While the first capture is held, a capture for another branch completes at once without
        // sending anything.
        awaitTask(state->captureVarnoToken(branch(*state, QStringLiteral("2"))));
        // A repeated capture for the same branch is ignored the same way.
        awaitTask(state->captureVarnoToken(branch(*state, QStringLiteral("01/A"))));
        gate.release();
        awaitTask(std::move(running));
        // Gives any deferred request time to reach the backend before counting, so a queued second
        // capture would show up.
        QTest::qWait(50);
        QCOMPARE(backend_.countOf("POST", capturePath), 1);
        // No capture request was ever made for branch "2".
        QCOMPARE(backend_.countOf("POST", "/api/monitor/varnofiscal/token/capture/2"), 0);
        QVERIFY(state->tokenCaptureBranchIds().isEmpty());
    }

    // ----- Certificates ---------------------------------------------------------------

    void anUploadSendsTheFormInOrderAndReplacesTheEntry()
    {
        backend_.on("GET", certificatesPath,
            FakeReply::json(Json::array(
                { certificate(QStringLiteral("01/A"), "missing"), certificate(QStringLiteral("2"), "valid") })));
        auto state = readyState();
        QCOMPARE(certificateIds(*state), (QStringList { "01/A:missing", "2:valid" }));
        // 1200 bytes (4 × 300) of binary content, so the upload can be checked byte for byte.
        const QByteArray bytes = QByteArray("\x30\x82\x00\xff", 4).repeated(300);
        // FakeDialogs answers in order: the file for the open dialog first, then the passphrase,
        // which has blanks around it.
        auto dialogs = std::make_shared<FakeDialogs>(
            QList<DialogAnswer> { DialogAnswer::file(QStringLiteral("loja centro.pfx"), bytes),
                DialogAnswer::text(QStringLiteral(" s3nha ")) });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        FakeGate gate;
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on(
            "POST", certificatePath, FakeReply::json(certificate(QStringLiteral("01/A"), "valid")).heldBy(gate));
        QSignalSpy snacks(state.get(), &IntegrationMonitorState::snackBarRequested);

        auto running = state->uploadFiscalDocumentCertificate(branch(*state, QStringLiteral("01/A")));
        QTRY_COMPARE(gate.waiting(), 1);
        // The branch is busy while its upload is in flight.
        QCOMPARE(state->certificateBusyBranchIds(), QSet<QString> { QStringLiteral("01/A") });
        gate.release();
        awaitTask(std::move(running));

        // Exactly two dialogs are opened. The file picker offers one filter with pfx and p12. The
        // secret prompt shows the branch name as its text.
        QCOMPARE(dialogs->asked().size(), 2);
        const DialogRequest &open = dialogs->asked()[0];
        QCOMPARE(open.kind, DialogRequest::Kind::openFile);
        QCOMPARE(open.filters.size(), 1);
        QCOMPARE(open.filters[0].extensions, (QStringList { "pfx", "p12" }));
        const DialogRequest &secret = dialogs->asked()[1];
        QCOMPARE(secret.kind, DialogRequest::Kind::promptSecret);
        QCOMPARE(secret.title, QStringLiteral("Senha do certificado A1"));
        QCOMPARE(secret.text, QStringLiteral("Loja Centro"));
        QCOMPARE(secret.hint, QStringLiteral("Senha do .pfx/.p12"));
        QCOMPARE(secret.labels, (QStringList { "Salvar", "Cancelar" }));

        const RecordedRequest upload = backend_.requestsTo(certificatePath).front();
        QVERIFY(upload.rawPath().endsWith("/certificates/01%2FA"));
        // The multipart form keeps this order: passphrase, environment, enabled, then the file.
        const std::vector<RecordedPart> parts = upload.parts();
        QCOMPARE(parts.size(), size_t(4));
        QCOMPARE(parts[0].name, QStringLiteral("passphrase"));
        // The passphrase is sent raw, with its blanks kept.
        QCOMPARE(parts[0].body, QByteArray(" s3nha "));
        QCOMPARE(parts[1].name, QStringLiteral("environment"));
        QCOMPARE(parts[1].text(), QStringLiteral("producao"));
        QCOMPARE(parts[2].name, QStringLiteral("enabled"));
        QCOMPARE(parts[2].text(), QStringLiteral("true"));
        QCOMPARE(parts[3].name, QStringLiteral("certificate"));
        QVERIFY(parts[3].isFile());
        QCOMPARE(parts[3].fileName, QStringLiteral("loja centro.pfx"));
        // The file part keeps the chosen file name, spaces included, and is sent as a generic
        // binary type.
        QCOMPARE(parts[3].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts[3].body, bytes);

        // The new status goes to the end of the list.
        QCOMPARE(certificateIds(*state), (QStringList { "2:valid", "01/A:valid" }));
        // When the reply is a single certificate entry, the list is patched in place: no reload
        // GET and no snack bar follow.
        QVERIFY(state->certificateBusyBranchIds().isEmpty());
        QVERIFY(snacks.isEmpty());
        QCOMPARE(backend_.countOf("GET", certificatesPath), 0);
    }

    void anUploadAnsweredWithAListReloadsTheList()
    {
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(
            QList<DialogAnswer> { DialogAnswer::file(QStringLiteral("a.p12"), "pfx"), DialogAnswer::text(QString()) });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        // An upload answered with an array triggers a reload of the whole list. Here the reload
        // replaces the list with just branch "2".
        backend_.on("POST", certificatePath, FakeReply::json(Json::array()));
        backend_.on(
            "GET", certificatesPath, FakeReply::json(Json::array({ certificate(QStringLiteral("2"), "valid") })));
        awaitTask(state->uploadFiscalDocumentCertificate(branch(*state, QStringLiteral("01/A"))));
        // An empty passphrase is an answer.
        QCOMPARE(backend_.requestsTo(certificatePath).front().parts()[0].body, QByteArray());
        QCOMPARE(backend_.countOf("GET", certificatesPath), 1);
        QCOMPARE(certificateIds(*state), (QStringList { "2:valid" }));
    }

    void anUploadStopsQuietlyWithoutAnAnswer_data()
    {
        QTest::addColumn<QList<DialogAnswer>>("script");
        QTest::addColumn<int>("asked");
        // An upload stops after the first dialog when no file is chosen, the file is empty or it
        // cannot be read. It stops after the second when the passphrase is cancelled.
        QTest::newRow("no file") << QList<DialogAnswer> { DialogAnswer::cancel() } << 1;
        QTest::newRow("zero bytes") << QList<DialogAnswer> { DialogAnswer::file(QStringLiteral("a.pfx"), QByteArray()) }
                                    << 1;
        QTest::newRow("unreadable file") << QList<DialogAnswer> { DialogAnswer::unreadableFile() } << 1;
        QTest::newRow("passphrase cancelled")
            << QList<DialogAnswer> { DialogAnswer::file(QStringLiteral("a.pfx"), "x"), DialogAnswer::cancel() } << 2;
    }
    void anUploadStopsQuietlyWithoutAnAnswer()
    {
        QFETCH(QList<DialogAnswer>, script);
        QFETCH(int, asked);
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(script);
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        QSignalSpy changes(state.get(), &IntegrationMonitorState::changed);
        QSignalSpy snacks(state.get(), &IntegrationMonitorState::snackBarRequested);
        awaitTask(state->uploadFiscalDocumentCertificate(branch(*state, QStringLiteral("01/A"))));
        QCOMPARE(dialogs->asked().size(), asked);
        // No action changes are counted, so a stopped upload leaves the state as it was.
        QCOMPARE(actionChanges(changes), 0);
        QVERIFY(snacks.isEmpty());
        // Waits before counting so a late POST would still be caught.
        QTest::qWait(50);
        QCOMPARE(backend_.countOf("POST", certificatePath), 0);
    }

    void certificateFailuresGoToTheMessageBar_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The body of a refusal is shown trimmed. Without a body the HTTP code is shown. A 200
        // that is not JSON reports a format error.
        QTest::newRow("upload refused with a body")
            << "upload" << 422 << QByteArray("  Senha incorreta.\n") << "Senha incorreta.";
        QTest::newRow("upload refused without a body")
            << "upload" << 400 << QByteArray() << "O monitor recusou a operacao. Codigo 400.";
        QTest::newRow("upload answered with no JSON")
            << "upload" << 200 << QByteArray("ok")
            << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: FormatException: ";
        QTest::newRow("upload dropped") << "upload" << 0 << QByteArray() << noMonitor;
        // A body containing SEG_TABELA is shown as this fixed message instead of the body text.
        QTest::newRow("upload refused with a sequence error")
            << "upload" << 500 << QByteArray("Falha: SEG_TABELA com erro")
            << QString::fromUtf8("sequencia está corrompida, verifique a tabela");
        QTest::newRow("removal refused") << "delete" << 404 << QByteArray()
                                         << "O monitor recusou a operacao. Codigo 404.";
        QTest::newRow("removal dropped") << "delete" << 0 << QByteArray() << noMonitor;
    }
    void certificateFailuresGoToTheMessageBar()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        backend_.on(
            "GET", certificatesPath, FakeReply::json(Json::array({ certificate(QStringLiteral("01/A"), "valid") })));
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(QList<DialogAnswer> {
            DialogAnswer::file(QStringLiteral("a.pfx"), "x"), DialogAnswer::text(QStringLiteral("s")) });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        // upload rows exercise the POST and delete rows the DELETE, both on the same per-branch
        // path.
        const QByteArray method = action == QLatin1String("upload") ? "POST" : "DELETE";
        backend_.on(method, certificatePath, status == 0 ? FakeReply::dropped() : FakeReply::text(body, status));
        QSignalSpy snacks(state.get(), &IntegrationMonitorState::snackBarRequested);
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);

        const BranchConfig target = branch(*state, QStringLiteral("01/A"));
        // Only the upload opens dialogs; the removal ignores the scripted answers.
        awaitTask(action == QLatin1String("upload") ? state->uploadFiscalDocumentCertificate(target)
                                                    : state->deleteFiscalDocumentCertificate(target));

        // Every certificate failure surfaces as one snack bar and never as a toast. The list is
        // left unchanged and the busy set is emptied.
        QCOMPARE(snacks.size(), 1);
        QVERIFY2(snacks[0][0].toString().startsWith(message), qPrintable(snacks[0][0].toString()));
        QVERIFY(toasts.isEmpty());
        QCOMPARE(certificateIds(*state), (QStringList { "01/A:valid" }));
        QVERIFY(state->certificateBusyBranchIds().isEmpty());
    }

    // A body that never ends runs out the 20 s, so the branch never stays busy.
    void aStalledUploadEndsAsATimeOut()
    {
        // With manual time, the upload's 20 s limit only passes when Clock::advance is called,
        // independent of how slowly the body arrives.
        Clock::useManualTime();
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(QList<DialogAnswer> {
            DialogAnswer::file(QStringLiteral("a.pfx"), "x"), DialogAnswer::text(QStringLiteral("s")) });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        // A byte every 200 ms of real time: the reply would take 40 s.
        backend_.on("POST", certificatePath, FakeReply::text(QByteArray(200, 'x')).trickled(200));
        QSignalSpy snacks(state.get(), &IntegrationMonitorState::snackBarRequested);
        StartedTask<void> upload(state->uploadFiscalDocumentCertificate(branch(*state, QStringLiteral("01/A"))));
        // Waits in real time for the POST to arrive before moving the clock.
        QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("POST", certificatePath), 1, 30000);
        // Advancing by exactly 20 s is enough to end the upload as a timeout.
        Clock::advance(20s);
        QTRY_VERIFY_WITH_TIMEOUT(upload.isDone(), 30000);
        QCOMPARE(snacks.size(), 1);
        // A timeout has its own message, distinct from the dropped-connection one.
        QVERIFY(snacks[0][0].toString().startsWith(QStringLiteral("Nao foi possivel conectar ao Vireveve dentro do "
                                                                  "tempo esperado.")));
        QVERIFY(state->certificateBusyBranchIds().isEmpty());
    }

    void aRemovalDropsTheBranchEntries()
    {
        // "01/A" appears twice in the list, once valid and once expired, so the test shows a
        // removal drops every entry of the branch.
        backend_.on("GET", certificatesPath,
            FakeReply::json(Json::array({ certificate(QStringLiteral("01/A"), "valid"),
                certificate(QStringLiteral("2"), "valid"), certificate(QStringLiteral("01/A"), "expired") })));
        auto state = readyState();
        FakeGate gate;
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("DELETE", certificatePath, FakeReply::text("", 204).heldBy(gate));
        // The removal for branch "2" is answered at once with 204 and no body.
        backend_.on("DELETE", certificatesPath + QStringLiteral("/2"), FakeReply::text("", 204));
        QSignalSpy snacks(state.get(), &IntegrationMonitorState::snackBarRequested);

        auto running = state->deleteFiscalDocumentCertificate(branch(*state, QStringLiteral("01/A")));
        QTRY_COMPARE(gate.waiting(), 1);
        // The same branch waits its turn; another branch goes at once.
        awaitTask(state->deleteFiscalDocumentCertificate(branch(*state, QStringLiteral("01/A"))));
        awaitTask(state->deleteFiscalDocumentCertificate(branch(*state, QStringLiteral("2"))));
        // Only branch "2" has been removed at this point. Its entry is gone while "01/A" is still
        // pending.
        QCOMPARE(certificateIds(*state), (QStringList { "01/A:valid", "01/A:expired" }));
        gate.release();
        awaitTask(std::move(running));

        // The branch id is percent-encoded in the DELETE path as well.
        QVERIFY(backend_.requestsTo(certificatePath).front().rawPath().endsWith("/certificates/01%2FA"));
        // Only one DELETE reached "01/A": the repeated removal started while the first was held
        // sent none.
        QCOMPARE(backend_.countOf("DELETE", certificatePath), 1);
        // Both "01/A" entries are removed once the held DELETE succeeds, which leaves the list
        // empty.
        QVERIFY(certificateIds(*state).isEmpty());
        QVERIFY(state->certificateBusyBranchIds().isEmpty());
        QVERIFY(snacks.isEmpty());
    }

    // ----- LC 224 -----------------------------------------------------------------------

    void thePreviewNeedsTheErp()
    {
        // A bootstrap that is not ready makes the preview stop with a warning toast before any
        // request.
        auto state = readyState(actionBranches(), false);
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state->previewLc224());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::warning);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Conferir o Vireveve antes de consultar a LC 224."));
        QVERIFY(!state->previewingLc224());
        QTest::qWait(50);
        // Waits, then confirms no preview request was sent late.
        QCOMPARE(backend_.countOf("POST", previewPath), 0);
    }

    void theRequestNamesTheBranchTheCardShows_data()
    {
        QTest::addColumn<bool>("withBranches");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QByteArray>("expected");
        // The body keeps the key order branchId, inclusionText, exceptionText. The inclusion text
        // is sent untrimmed and the exception text empty.
        const QByteArray tail = R"(,"inclusionText":" 2202\n","exceptionText":""})";
        // A branch still in the list is sent as chosen. "all", or an id no longer listed ("9"),
        // falls back to the first branch, "01/A". With no branches at all the id is null.
        QTest::newRow("a chosen branch") << true << "2" << QByteArray(R"({"branchId":"2")") + tail;
        QTest::newRow("all: the first branch") << true << "all" << QByteArray(R"({"branchId":"01/A")") + tail;
        QTest::newRow("a branch that left the list") << true << "9" << QByteArray(R"({"branchId":"01/A")") + tail;
        QTest::newRow("all without branches") << false << "all" << QByteArray(R"({"branchId":null)") + tail;
    }
    void theRequestNamesTheBranchTheCardShows()
    {
        QFETCH(bool, withBranches);
        QFETCH(QString, choice);
        QFETCH(QByteArray, expected);
        auto state = readyState(withBranches ? actionBranches() : Json::array());
        state->onLc224BranchChanged(choice);
        state->lc224InclusionController().setText(QStringLiteral(" 2202\n"));
        backend_.on("POST", previewPath, FakeReply::json(Json::object()));
        awaitTask(state->previewLc224());
        const RecordedRequest request = backend_.requestsTo(previewPath).front();
        // The serialized bytes are compared, so key order, spacing and escapes all matter.
        QCOMPARE(jsonBytes(request.json()), expected);
        QVERIFY(request.header("content-type").startsWith("application/json"));
    }

    void previewOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("message");
        // The entry 7 is not an object and is skipped, leaving 3 rows out of 4 entries.
        const Json rows = Json::array({ previewRow("1", true), previewRow("2", false), 7, previewRow("3", true) });
        Json counted = Json::object({ { "products", rows }, { "fingerprint", 42 } });
        // Without counts in the reply, they come from the rows: 3 rows, 2 correct, 1 exception.
        // The numeric fingerprint 42 is kept as the string "42".
        QTest::newRow("counts from the rows")
            << 200 << jsonBytes(counted) << 3 << "42"
            << "3 produto(s) encontrados: 2 certo(s), 1 excecao(oes). Nada foi gravado ainda.";
        // Counts in the reply win over the rows: total 10 and correct 4 give 10 − 4 = 6
        // exceptions, while 3 rows are still kept.
        Json given = Json::object({ { "products", rows }, { "total", 10 }, { "correct", 4 }, { "fingerprint", "f1" } });
        QTest::newRow("counts given") << 200 << jsonBytes(given) << 3 << "f1"
                                      << "10 produto(s) encontrados: 4 certo(s), 6 excecao(oes). Nada foi gravado "
                                         "ainda.";
        // A total of 0 gives the "nothing found" message but still keeps the fingerprint "f".
        QTest::newRow("nothing found") << 200 << QByteArray(R"({"total":0,"fingerprint":"f"})") << 0 << "f"
                                       << "Nenhum produto encontrado com os NCMs informados.";
        // A reply that is not an object, a products field that is not a list, or a total of the
        // wrong type all leave no rows and no fingerprint.
        QTest::newRow("not an object") << 200 << QByteArray("[]") << 0 << QString()
                                       << "Resposta inesperada do monitor.";
        QTest::newRow("products not a list")
            << 200 << QByteArray(R"({"products":{}})") << 0 << QString()
            << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: FormatException: ";
        QTest::newRow("a count of another type")
            << 200 << QByteArray(R"({"products":[],"total":"3"})") << 0 << QString()
            << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: FormatException: ";
        // A refusal shows its trimmed body, or the HTTP code when there is no body.
        QTest::newRow("refused") << 400 << QByteArray(" NCM invalido ") << 0 << QString() << "NCM invalido";
        QTest::newRow("refused without a body")
            << 503 << QByteArray() << 0 << QString() << "O monitor recusou a operacao. Codigo 503.";
        QTest::newRow("dropped") << 0 << QByteArray() << 0 << QString() << noMonitor;
    }
    void previewOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(QString, fingerprint);
        QFETCH(QString, message);
        auto state = readyState();
        FakeGate gate;
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on(
            "POST", previewPath, (status == 0 ? FakeReply::dropped() : FakeReply::text(body, status)).heldBy(gate));

        auto running = state->previewLc224();
        // The flag and the progress message are set before the request is answered.
        QVERIFY(state->previewingLc224());
        QCOMPARE(state->lc224Message(), QStringLiteral("Conferindo produtos no Vireveve..."));
        QTRY_COMPARE(gate.waiting(), 1);
        gate.release();
        awaitTask(std::move(running));

        QVERIFY(!state->previewingLc224());
        QCOMPARE(state->lc224Preview().size(), rows);
        QCOMPARE(state->lc224PreviewFingerprint().value_or(QString()), fingerprint);
        // An empty fingerprint in the table means the state must hold none at all, not an empty
        // string.
        QCOMPARE(state->lc224PreviewFingerprint().has_value(), !fingerprint.isEmpty());
        QVERIFY2(state->lc224Message().startsWith(message), qPrintable(state->lc224Message()));
    }

    void applyingSendsTheFingerprintOfThePreview()
    {
        auto state = readyState();
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        // Nothing to apply yet.
        awaitTask(state->applyLc224());
        QCOMPARE(toasts.size(), 1);
        // Apply without a prior preview only shows this toast and sends nothing.
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Confira os produtos antes de aplicar a LC 224."));

        backend_.on("POST", previewPath,
            FakeReply::json(
                Json::object({ { "products", Json::array({ previewRow("1", true) }) }, { "fingerprint", "abc" } })));
        awaitTask(state->previewLc224());
        // Typing after the preview keeps the fingerprint; the texts go as they are now.
        state->lc224ExceptionController().setText(QStringLiteral("2203"));

        // A 409 shows its body as the message and keeps the preview and the fingerprint, so apply
        // can be tried again.
        backend_.on("POST", applyPath, FakeReply::text("recusado", 409));
        awaitTask(state->applyLc224());
        QCOMPARE(state->lc224Message(), QStringLiteral("recusado"));
        QCOMPARE(state->lc224Preview().size(), 1);
        QCOMPARE(state->lc224PreviewFingerprint(), std::optional<QString>(QStringLiteral("abc")));

        backend_.on("POST", applyPath, FakeReply::dropped());
        awaitTask(state->applyLc224());
        // A dropped apply also keeps the preview.
        QVERIFY(state->lc224Message().startsWith(noMonitor));
        QCOMPARE(state->lc224Preview().size(), 1);

        FakeGate gate;
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on(
            "POST", applyPath, FakeReply::json(Json::object({ { "message", "12 produtos marcados." } })).heldBy(gate));
        // Clears earlier toasts so only the toast from the successful apply is counted.
        toasts.clear();
        auto running = state->applyLc224();
        QVERIFY(state->applyingLc224());
        // The applying flag and the progress message are set before the reply arrives.
        QCOMPARE(state->lc224Message(), QStringLiteral("Aplicando LC 224 no cadastro do Vireveve..."));
        QTRY_COMPARE(gate.waiting(), 1);
        gate.release();
        awaitTask(std::move(running));

        const Json body = backend_.requestsTo(applyPath).back().json();
        // The body carries the first branch as default, the texts as they are now, with the
        // inclusion list empty and the exception list as typed after the preview, and the
        // preview's fingerprint.
        QCOMPARE(QString::fromUtf8(jsonBytes(body)),
            QStringLiteral(R"({"branchId":"01/A","inclusionText":"","exceptionText":"2203",)"
                           R"("previewFingerprint":"abc"})"));
        QVERIFY(!state->applyingLc224());
        // A successful apply clears the preview and the fingerprint. Its message is shown both in
        // the card and as a success toast.
        QVERIFY(state->lc224Preview().isEmpty());
        QVERIFY(!state->lc224PreviewFingerprint());
        QCOMPARE(state->lc224Message(), QStringLiteral("12 produtos marcados."));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("12 produtos marcados."));
    }

    void anApplyWithoutMessageSaysItWasApplied()
    {
        auto state = readyState();
        backend_.on("POST", previewPath,
            FakeReply::json(
                Json::object({ { "products", Json::array({ previewRow("1", true) }) }, { "fingerprint", "f" } })));
        awaitTask(state->previewLc224());
        // An array reply has no message, so the fixed "applied" text is used.
        backend_.on("POST", applyPath, FakeReply::json(Json::array()));
        awaitTask(state->applyLc224());
        QCOMPARE(state->lc224Message(), QStringLiteral("LC 224 aplicada no Vireveve."));

        // A preview that found nothing leaves nothing to apply.
        backend_.on("POST", previewPath, FakeReply::json(Json::object({ { "total", 0 }, { "fingerprint", "g" } })));
        awaitTask(state->previewLc224());
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state->applyLc224());
        QCOMPARE(toasts.size(), 1);
        // The warning comes from apply refusing a preview with no products, though that preview
        // did return a fingerprint.
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::warning);
    }

    void choosingABranchClearsThePreview()
    {
        auto state = readyState();
        backend_.on("POST", previewPath,
            FakeReply::json(
                Json::object({ { "products", Json::array({ previewRow("1", true) }) }, { "fingerprint", "f" } })));
        awaitTask(state->previewLc224());
        // Changing the branch drops the preview, its fingerprint and the message, since they
        // belong to the previous branch.
        state->onLc224BranchChanged(QStringLiteral("2"));
        QCOMPARE(state->lc224BranchId(), QStringLiteral("2"));
        QVERIFY(state->lc224Preview().isEmpty());
        QVERIFY(!state->lc224PreviewFingerprint());
        QVERIFY(state->lc224Message().isEmpty());
    }

    void importingAListAppendsTheFile_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("after");
        // A field of only blanks is replaced by the trimmed file text. Otherwise the trimmed field
        // and the trimmed file text are joined with a newline, as in "2201\n2202".
        QTest::newRow("into blanks") << "inclusion"
                                     << "  \n " << QByteArray("\n2202;2203\n") << "2202;2203";
        QTest::newRow("after text") << "exception"
                                    << "  2201 \n"
                                    << QByteArray("2202") << "2201\n2202";
        // An invalid UTF-8 byte is replaced in the decoded text instead of making the import fail.
        QTest::newRow("malformed UTF-8") << "inclusion"
                                         << ""
                                         << QByteArray("22\xff"
                                                       "02")
                                         << QString::fromUtf8("22\xef\xbf\xbd"
                                                              "02");
    }
    void importingAListAppendsTheFile()
    {
        QFETCH(QString, list);
        QFETCH(QString, before);
        QFETCH(QByteArray, file);
        QFETCH(QString, after);
        auto state = readyState();
        TextController &field =
            list == QLatin1String("inclusion") ? state->lc224InclusionController() : state->lc224ExceptionController();
        field.setText(before);
        // A preview is made first so the test can show that importing discards it.
        backend_.on("POST", previewPath,
            FakeReply::json(
                Json::object({ { "products", Json::array({ previewRow("1", true) }) }, { "fingerprint", "f" } })));
        awaitTask(state->previewLc224());
        auto dialogs =
            std::make_shared<FakeDialogs>(QList<DialogAnswer> { DialogAnswer::file(QStringLiteral("ncms.csv"), file) });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });

        awaitTask(
            list == QLatin1String("inclusion") ? state->onImportLc224Inclusion() : state->onImportLc224Exception());

        // The picker offers csv and txt files.
        QCOMPARE(dialogs->asked().front().filters.front().extensions, (QStringList { "csv", "txt" }));
        QCOMPARE(field.text(), after);
        // Importing changes a list, so the old preview and fingerprint are dropped and the message
        // names the imported file.
        QVERIFY(state->lc224Preview().isEmpty());
        QVERIFY(!state->lc224PreviewFingerprint());
        QCOMPARE(state->lc224Message(), QStringLiteral("Arquivo ncms.csv importado para a lista."));
    }

    void anEmptyListFileChangesNothing_data()
    {
        QTest::addColumn<DialogAnswer>("answer");
        // Cancelling, a zero-byte file, a file of only blanks and an unreadable file all leave the
        // field and the state untouched.
        QTest::newRow("no file") << DialogAnswer::cancel();
        QTest::newRow("zero bytes") << DialogAnswer::file(QStringLiteral("a.csv"), QByteArray());
        QTest::newRow("only blanks") << DialogAnswer::file(QStringLiteral("a.csv"), QByteArray(" \r\n "));
        QTest::newRow("unreadable") << DialogAnswer::unreadableFile();
    }
    void anEmptyListFileChangesNothing()
    {
        QFETCH(DialogAnswer, answer);
        auto state = readyState();
        state->lc224InclusionController().setText(QStringLiteral("2202"));
        auto dialogs = std::make_shared<FakeDialogs>(QList<DialogAnswer> { answer });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        QSignalSpy changes(state.get(), &IntegrationMonitorState::changed);
        awaitTask(state->onImportLc224Inclusion());
        QCOMPARE(state->lc224InclusionController().text(), QStringLiteral("2202"));
        QCOMPARE(actionChanges(changes), 0);
    }

    // The controller goes away while an action waits: the answer touches nothing.
    void aControllerGoneMidActionTouchesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("capture") << "capture";
        QTest::newRow("upload") << "upload";
        QTest::newRow("removal") << "delete";
        QTest::newRow("preview") << "preview";
    }
    void aControllerGoneMidActionTouchesNothing()
    {
        QFETCH(QString, action);
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(QList<DialogAnswer> {
            DialogAnswer::file(QStringLiteral("a.pfx"), "x"), DialogAnswer::text(QStringLiteral("s")) });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        FakeGate gate;
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        // Every action's endpoint gets a held reply, so whichever action the row starts waits on
        // the gate.
        for (const auto &[method, path] : { std::pair<QByteArray, QString> { "POST", capturePath },
                 { "POST", certificatePath }, { "DELETE", certificatePath }, { "POST", previewPath } })
            backend_.on(method, path, FakeReply::json(Json::object({ { "message", "ok" } })).heldBy(gate));
        const BranchConfig target = branch(*state, QStringLiteral("01/A"));
        QCoro::Task<> running = action == QLatin1String("capture") ? state->captureVarnoToken(target)
            : action == QLatin1String("upload")                    ? state->uploadFiscalDocumentCertificate(target)
            : action == QLatin1String("delete")                    ? state->deleteFiscalDocumentCertificate(target)
                                                                   : state->previewLc224();
        QTRY_COMPARE(gate.waiting(), 1);
        // The state is destroyed while its request is held, then the reply is let through.
        state.reset();
        gate.release();
        awaitTask(std::move(running));
        // The backend must finish its pending work cleanly after the state is gone.
        QVERIFY(backend_.settle());
        // No settings reread follows a capture whose state no longer exists.
        QCOMPARE(backend_.countOf("GET", settingsPath), 0);
    }

    // ----- Setters ------------------------------------------------------------------------

    void branchFieldSettersChangeOneField()
    {
        auto state = readyState();
        const BranchConfig before = branch(*state, QStringLiteral("2"));
        // Blanks and case are ignored: "  lucro REAL " is stored as "LR" in both the branch and
        // its field controller.
        state->setBranchTaxRegime(QStringLiteral("2"), QStringLiteral("  lucro REAL "));
        QCOMPARE(branch(*state, QStringLiteral("2")).taxRegime, QStringLiteral("LR"));
        QCOMPARE(
            branchController(state->branchTaxRegimeControllers(), QStringLiteral("2"))->text(), QStringLiteral("LR"));
        // An unknown regime is stored as an empty string.
        state->setBranchTaxRegime(QStringLiteral("2"), QStringLiteral("outro"));
        QCOMPARE(branch(*state, QStringLiteral("2")).taxRegime, QString());
        state->setBranchMonitoring(QStringLiteral("2"), false);
        QVERIFY(!branch(*state, QStringLiteral("2")).enabled);
        QCOMPARE(state->branchEnabled().at(QStringLiteral("2")), false);
        // Entry origin and output scenario are trimmed and uppercased: " tr " becomes "TR" and
        // "sac" becomes "SAC".
        state->setBranchDefaultEntryOrigin(QStringLiteral("2"), QStringLiteral(" tr "));
        QCOMPARE(branch(*state, QStringLiteral("2")).defaultEntryOrigin, QStringLiteral("TR"));
        state->setBranchDefaultOutputScenario(QStringLiteral("2"), QStringLiteral("sac"));
        QCOMPARE(branch(*state, QStringLiteral("2")).defaultOutputScenario, QStringLiteral("SAC"));
        const BranchConfig after = branch(*state, QStringLiteral("2"));
        // The setters leave health, last sync and key as they were.
        QCOMPARE(after.health, before.health);
        QCOMPARE(after.lastSync, before.lastSync);
        QCOMPARE(after.tokenAlias, before.tokenAlias);
        QTest::qWait(50);
        // None of the setters saves by itself.
        QCOMPARE(backend_.countOf("PUT", savePath), 0);
    }

    void switchesReachTheSettingsDocument_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // Each row pairs one switch with the section and key it must write in the saved document.
        QTest::newRow("1") << 1 << "pricing"
                           << "enabled";
        QTest::newRow("2") << 2 << "pricing"
                           << "skipFiscalDocumentsWithoutAccessKey";
        QTest::newRow("3") << 3 << "pricing"
                           << "applyReleasedProductPrices";
        QTest::newRow("4") << 4 << "pricing"
                           << "requireProductPriceApproval";
        QTest::newRow("5") << 5 << "fiscalDocuments"
                           << "storeInVireveveManifestTables";
        QTest::newRow("6") << 6 << "fiscalDocuments"
                           << "monitoringEnabled";
        QTest::newRow("7") << 7 << "productReturns"
                           << "applyTaxCorrectionsToItems";
        QTest::newRow("8") << 8 << "fiscalEntry"
                           << "enabled";
        QTest::newRow("9") << 9 << "fiscalEntry"
                           << "automaticMode";
    }
    void switchesReachTheSettingsDocument()
    {
        QFETCH(int, which);
        QFETCH(QString, section);
        QFETCH(QString, key);
        auto state = readyState();
        // Each switch is set true and then false, so both values are seen in the saved JSON.
        for (const bool value : { true, false }) {
            switch (which) {
            case 1:
                state->onPricingEnabledChanged(value);
                break;
            case 2:
                state->onSkipFiscalDocumentsWithoutAccessKeyChanged(value);
                break;
            case 3:
                state->onApplyReleasedProductPricesChanged(value);
                break;
            case 4:
                state->onRequireProductPriceApprovalChanged(value);
                break;
            case 5:
                state->onStoreInVireveveManifestTablesChanged(value);
                break;
            case 6:
                state->onFiscalDocumentsMonitoringChanged(value);
                break;
            case 7:
                state->onApplyTaxCorrectionsToItemsChanged(value);
                break;
            case 8:
                state->onFiscalEntryEnabledChanged(value);
                break;
            default:
                state->onFiscalEntryAutomaticModeChanged(value);
                break;
            }
            // Lets queued events run, so a save started by the switch itself would already be
            // recorded.
            QTest::qWait(0);
            // The switch never saves on its own. In the true pass there are 0 PUTs, and in the
            // false pass the 1 PUT is the explicit save from the true pass.
            QCOMPARE(backend_.countOf("PUT", savePath), value ? 0 : 1);
            awaitTask(state->saveSettings());
            const Json saved = backend_.requestsTo(savePath).back().json();
            // The last saved document holds the value the switch was just set to.
            QCOMPARE(saved[section.toStdString()][key.toStdString()], Json(value));
        }
    }
};

VARNO_TEST_MAIN(SettingsActionsTest)
#include "tst_settings_actions.moc"
