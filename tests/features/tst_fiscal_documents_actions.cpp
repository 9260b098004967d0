/*
 * Drives the fiscal documents view state against a fake HTTP backend and fake dialog, browser and
 * clipboard services, checking which requests it sends, which toasts it shows and which busy
 * markers it sets. The overview reply built here is the shared fixture: four branches, one not
 * ready, and five documents that differ in model, XML, entry status and branch. Each test loads a
 * fresh state, clears the requests made while loading, scripts backend replies and dialog answers,
 * awaits the state's coroutine and compares the recorded requests. Busy markers such as
 * consultingBranchId or manifestingKey are checked while a task runs and again once it has
 * finished.
 */
#include "features/FiscalDocumentsTestSupport.h"
#include "features/fiscal_documents/FiscalCertificates.h"
#include "features/fiscal_documents/FiscalDocumentDetailsDialog.h"
#include "features/fiscal_documents/FiscalDocumentsDialogs.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

#include <QTableView>

using namespace varno;
using namespace varno::testing;

Q_DECLARE_METATYPE(varno::testing::FakeReply)

namespace {
// Base path of every fiscal route; the tests strip it with mid(root.size()) when listing consulted
// paths.
const QString root = QStringLiteral("/api/monitor/fiscal-documents");
const QString overviewPath = root + QStringLiteral("/overview");
const QString handOverPath = root + QStringLiteral("/documents/actions/fiscal-entry");

// Only "ready" counts as a branch ready to consult; "valid" still has a certificate but is
// skipped, which is how branch 3 is made unready.
Json branchJson(const QString &id, bool ready)
{
    return Json { { "branchId", id.toStdString() }, { "branchName", ("Filial " + id).toStdString() },
        { "enabled", true }, { "hasCertificate", true }, { "certificateStatus", ready ? "ready" : "valid" } };
}

// Number 123 and series 1 are fixed so the manifestation confirmation text can be matched exactly;
// the default entry "pending" and branch "1" make a document eligible unless a test overrides
// them.
Json documentJson(const QString &key, const QString &model, bool hasXml,
    const QString &entry = QStringLiteral("pending"), const QString &branch = QStringLiteral("1"))
{
    return Json { { "branchId", branch.toStdString() }, { "accessKey", key.toStdString() },
        { "documentModel", model.toStdString() }, { "hasXml", hasXml }, { "number", "123" }, { "series", "1" },
        { "fiscalEntryStatus", entry.toStdString() }, { "documentType", "nfe" } };
}

// k1 is the only fully eligible document (model 55, XML, pending); k2 is model 65, k3 is already
// written, k4 has no XML, and "a/b c" on branch "x y" holds a slash and spaces to check the
// percent-encoding of each path segment.
Json overviewJson()
{
    return Json { { "engineOnline", true }, { "engineMessage", "ok" },
        { "branches",
            Json::array(
                { branchJson("1", true), branchJson("2", true), branchJson("3", false), branchJson("4", true) }) },
        { "documents",
            Json::array({ documentJson("k1", "55", true), documentJson("k2", "65", true),
                documentJson("k3", "55", true, "written"), documentJson("k4", "55", false),
                documentJson("a/b c", "55", true, "pending", "x y") }) } };
}

// Aborts the whole run through qFatal when the key is missing, so a mistyped key stops every test
// rather than failing one.
FiscalDocumentItem documentOf(const FiscalDocumentsViewState &state, const QString &key)
{
    for (const auto &document : state.overview()->documents)
        if (document.accessKey == key)
            return document;
    qFatal("no document %s", qPrintable(key));
}

// Hidden dialogs are skipped, so a null result means no dialog of type T is showing, even if a
// closed one has not been deleted yet.
template <typename T> T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}
} // namespace

// Each slot starts from a reset backend, a freshly registered overview reply and new fake platform
// services, so scripted answers never leak between tests.
class FiscalDocumentsActionsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Refers into fixture_, which must stay declared above this member so it is built first.
    FakeBackend &backend_ = fixture_.backend;
    // Kept as shared pointers so the tests can script and inspect the same fakes the
    // ScopedPlatform hands to the code under test.
    std::shared_ptr<platform::FakeDialogs> dialogs_;
    std::shared_ptr<platform::FakeBrowser> browser_;
    std::shared_ptr<platform::FakeClipboard> clipboard_;
    std::unique_ptr<platform::ScopedPlatform> platform_;

    // Clearing after the load keeps the initial overview GET out of requests() and countOf(), so a
    // reload count of 1 means exactly one reload caused by the action under test.
    std::unique_ptr<FiscalDocumentsViewState> loadedState()
    {
        auto state = loadedFiscalState();
        backend_.clearRequests();
        return state;
    }

private slots:
    // The backend is started once per run; init only resets it.
    void initTestCase() { QVERIFY(fixture_.start()); }
    // The overview reply is registered here so every test loads the same fixture; a test may
    // replace it with its own on() call before loading.
    void init()
    {
        QVERIFY(fixture_.reset());
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson()));
        dialogs_ = std::make_shared<platform::FakeDialogs>();
        browser_ = std::make_shared<platform::FakeBrowser>();
        clipboard_ = std::make_shared<platform::FakeClipboard>();
        platform::Services fakes;
        fakes.dialogs = dialogs_;
        fakes.browser = browser_;
        fakes.clipboard = clipboard_;
        // The fakes stay installed until cleanup resets this pointer.
        platform_ = std::make_unique<platform::ScopedPlatform>(std::move(fakes));
    }
    void cleanup()
    {
        // Any dialog left open by a test is deleted, so openDialog in the next test cannot find a
        // stale one.
        platform_.reset();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(widget))
                delete widget;
    }

    // The overview fails with 500 before the load, so the state has no ready branch; the consult
    // must then show one info toast without sending any request or leaving consultingAll set.
    void consultAllNeedsAReadyBranch()
    {
        backend_.on("GET", overviewPath, FakeReply::text("fora", 500));
        auto state = loadedState();
        FiscalToasts toasts;
        toasts.watch(*state);
        awaitTask(state->consultReadyBranches());
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.last().kind, MonitorToast::info);
        QCOMPARE(toasts.last().message, QStringLiteral("Nenhuma filial pronta para consultar a SEFAZ."));
        QCOMPARE(toasts.last().title, QStringLiteral("Nada para consultar"));
        QVERIFY(backend_.requests().empty());
        QVERIFY(!state->consultingAll());
    }

    // Branches 1, 2 and 4 are ready and branch 3 is skipped; branch 2 fails, yet the loop goes on
    // to 4, counts only the two successes and reloads the overview once at the end.
    void consultAllGoesOnPastAFailure()
    {
        auto state = loadedState();
        backend_.on("POST", root + "/branches/1/consult", FakeReply::json(Json::object()));
        backend_.on("POST", root + "/branches/2/consult", FakeReply::text("falhou", 500));
        backend_.on("POST", root + "/branches/4/consult", FakeReply::json(Json::object()));
        FiscalToasts toasts;
        toasts.watch(*state);
        std::vector<std::optional<QString>> marks;
        // Each change signal records the branch being consulted, so the test can prove branch 2
        // was marked even though its consult failed.
        connect(state.get(), &FiscalDocumentsViewState::changed, this,
            [&] { marks.push_back(state->consultingBranchId()); });
        awaitTask(state->consultReadyBranches());

        QStringList consulted;
        for (const auto &request : backend_.requests())
            consulted << QString::fromLatin1(request.method) + u' ' + request.path.mid(root.size());
        QCOMPARE(consulted,
            QStringList({ "POST /branches/1/consult", "POST /branches/2/consult", "POST /branches/4/consult",
                "GET /overview" }));
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.last().kind, MonitorToast::success);
        QCOMPARE(toasts.last().message, QStringLiteral("2 filial(is) consultada(s)."));
        QVERIFY(!state->consultingAll());
        QVERIFY(!state->consultingBranchId());
        QVERIFY(std::find(marks.begin(), marks.end(), std::optional<QString>("2")) != marks.end());
    }

    // Branch 1's consult is held at the gate, the state is destroyed mid-loop, then the gate
    // opens; neither branch 2 nor a reload may be requested afterwards.
    void consultAllStopsWhenTheScreenIsGone()
    {
        auto state = loadedState();
        FakeGate gate = backend_.hold("POST", root + "/branches/1/consult");
        backend_.on("POST", root + "/branches/1/consult", FakeReply::json(Json::object()).heldBy(gate));
        (void)state->consultReadyBranches();
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state->consultingAll());
        state.reset();
        gate.release();
        // Gives any continuation still queued time to run before asserting that nothing more was
        // requested.
        QTest::qWait(300);
        QCOMPARE(backend_.requestsTo(root + "/branches/2/consult").size(), size_t(0));
        QCOMPARE(backend_.countOf("GET", overviewPath), 0);
    }

    // Each row pairs a consult reply with the toast kind, the start of its message and how many
    // overview reloads should follow; only successful replies reload.
    void consultOneBranch_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reloads");
        QTest::newRow("message") << FakeReply::json(Json { { "message", "3 documentos novos" } })
                                 << int(MonitorToast::success) << "3 documentos novos" << 1;
        QTest::newRow("no message") << FakeReply::json(Json { { "message", nullptr } }) << int(MonitorToast::success)
                                    << "Consulta concluida." << 1;
        // A JSON array is still treated as success, falling back to the default message just as a
        // null message does.
        QTest::newRow("array") << FakeReply::json(Json::array({ 1 })) << int(MonitorToast::success)
                               << "Consulta concluida." << 1;
        QTest::newRow("refused")
            << FakeReply::text("certificado vencido", 422) << int(MonitorToast::error)
            << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: certificado "
               "vencido"
            << 0;
        QTest::newRow("not json") << FakeReply::text("ok") << int(MonitorToast::error)
                                  << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: FormatException" << 0;
    }
    // The branch id holds a slash and a space; consultingBranchId is set before the task is first
    // awaited and cleared once it ends, whatever the reply.
    void consultOneBranch()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, reloads);
        auto state = loadedState();
        // Routes are matched on the decoded path, while rawPath below checks that the slash became
        // %2F and the space %20 in the single segment.
        backend_.on("POST", root + "/branches/a/b c/consult", reply);
        FiscalToasts toasts;
        toasts.watch(*state);
        FiscalDocumentsBranch branch;
        branch.branchId = QStringLiteral("a/b c");
        auto running = state->consultBranch(branch);
        QCOMPARE(state->consultingBranchId(), std::optional<QString>("a/b c"));
        awaitTask(std::move(running));
        const auto requests = backend_.requestsTo(root + "/branches/a/b c/consult");
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].rawPath(), QByteArray("/api/monitor/fiscal-documents/branches/a%2Fb%20c/consult"));
        QVERIFY(requests[0].body.isEmpty());
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(int(toasts.last().kind), kind);
        // Error messages carry extra detail after the expected prefix, so only the start is
        // compared.
        QVERIFY2(toasts.last().message.startsWith(message), qPrintable(toasts.last().message));
        QCOMPARE(backend_.countOf("GET", overviewPath), reloads);
        QVERIFY(!state->consultingBranchId());
    }

    // Pressing a tile's consult button hides the dialog at once, before the held consult request
    // is answered; the QPointer then shows the dialog is destroyed, and the marker clears after
    // the gate opens.
    void monitoredBranchesTileClosesThenConsults()
    {
        auto state = loadedState();
        FakeGate gate = backend_.hold("POST", root + "/branches/1/consult");
        backend_.on("POST", root + "/branches/1/consult", FakeReply::json(Json::object()).heldBy(gate));
        state->showMonitoredBranches();
        auto *dialog = openDialog<FiscalMonitoredBranchesDialog>();
        QVERIFY(dialog);
        QPointer<FiscalMonitoredBranchesDialog> guard(dialog);
        const auto tiles = dialog->card()->tiles();
        // One tile per branch in the overview, in its order, so index 2 is branch 3.
        QCOMPARE(tiles.size(), 4);
        QVERIFY(tiles[0]->consultButton()->canPress());
        QVERIFY(!tiles[2]->consultButton()->canPress()); // "valid" is not ready
        QTest::mouseClick(tiles[0]->consultButton(), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QTRY_COMPARE(gate.waiting(), 1);
        QCOMPARE(state->consultingBranchId(), std::optional<QString>("1"));
        QTRY_VERIFY(!guard);
        gate.release();
        QTRY_VERIFY(!state->consultingBranchId());
    }

    // Codes 210210 and 210200 are sent without a justification dialog; 210240 and 210220 open it,
    // and their typed text is trimmed, dropped when blank, or the whole request is abandoned on
    // cancel.
    void manifestationBodies_data()
    {
        QTest::addColumn<QString>("eventCode");
        QTest::addColumn<std::optional<QString>>("typed"); // none: the justification is cancelled
        QTest::addColumn<QByteArray>("body"); // empty: nothing is sent
        QTest::newRow("acknowledge") << "210210" << std::optional<QString>()
                                     << QByteArray(R"({"eventCode":"210210","sequence":1})");
        QTest::newRow("confirm") << "210200" << std::optional<QString>()
                                 << QByteArray(R"({"eventCode":"210200","sequence":1})");
        QTest::newRow("not performed, trimmed")
            << "210240" << std::optional<QString>("  mercadoria nao recebida ")
            << QByteArray(R"({"eventCode":"210240","sequence":1,"justification":"mercadoria nao recebida"})");
        QTest::newRow("unknown, empty") << "210220" << std::optional<QString>("  ")
                                        << QByteArray(R"({"eventCode":"210220","sequence":1})");
        QTest::newRow("unknown, cancelled") << "210220" << std::optional<QString>() << QByteArray();
    }
    // The confirmation is scripted to yes so that only the justification dialog decides whether a
    // request goes out.
    void manifestationBodies()
    {
        QFETCH(QString, eventCode);
        QFETCH(std::optional<QString>, typed);
        QFETCH(QByteArray, body);
        auto state = loadedState();
        const QString path = root + "/branches/1/documents/k1/manifest";
        backend_.on("POST", path, FakeReply::json(Json { { "message", "Evento registrado." } }));
        FiscalToasts toasts;
        toasts.watch(*state);
        dialogs_->script(platform::DialogAnswer::yes());
        auto running = state->manifestDocument(documentOf(*state, "k1"), eventCode);
        if (manifestationNeedsJustification(eventCode)) {
            FiscalJustificationDialog *dialog = nullptr;
            // The justification dialog opens asynchronously, so the test polls for it; while it is
            // open the document is not yet marked as being manifested.
            QTRY_VERIFY((dialog = openDialog<FiscalJustificationDialog>()));
            QVERIFY(!state->manifestingKey());
            if (typed) {
                dialog->text().setText(*typed);
                QTest::mouseClick(dialog->continueButton(), Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            }
        }
        awaitTask(std::move(running));
        const auto requests = backend_.requestsTo(path);
        // An empty expected body marks the cancelled row: no request and no toast at all.
        if (body.isEmpty()) {
            QCOMPARE(requests.size(), size_t(0));
            QVERIFY(toasts.shown.empty());
            return;
        }
        QCOMPARE(requests.size(), size_t(1));
        // Compared as serialized bytes, so both key order and the omitted justification field are
        // checked.
        QCOMPARE(jsonBytes(requests[0].json()), body);
        QVERIFY(requests[0].header("content-type").startsWith("application/json"));
        QCOMPARE(toasts.last().message, QStringLiteral("Evento registrado."));
        QCOMPARE(backend_.countOf("GET", overviewPath), 1);
        QVERIFY(!state->manifestingKey());
    }

    // A "no" or a cancel on the confirmation stops the manifestation before any request, and
    // before the justification dialog for 210240 could open.
    void manifestationConfirmation()
    {
        auto state = loadedState();
        dialogs_->script(platform::DialogAnswer::no());
        FiscalDocumentItem document = documentOf(*state, "k1");
        awaitTask(state->manifestDocument(document, QStringLiteral("210210")));
        QCOMPARE(dialogs_->lastAsked().title, QStringLiteral("Confirmar manifestacao"));
        QCOMPARE(dialogs_->lastAsked().text,
            QStringLiteral("Enviar \"Ciencia da operacao\" para a SEFAZ na nota NF 123 serie 1?"));
        QCOMPARE(dialogs_->lastAsked().labels, QStringList({ "Enviar", "Cancelar" }));
        // With number and series cleared, the confirmation text drops "NF 123 serie 1" and names
        // the document as "NFe".
        document.number.clear();
        document.series.clear();
        dialogs_->script(platform::DialogAnswer::cancel());
        awaitTask(state->manifestDocument(document, QStringLiteral("210240")));
        QCOMPARE(
            dialogs_->lastAsked().text, QStringLiteral("Enviar \"Operacao nao realizada\" para a SEFAZ na nota NFe?"));
        QVERIFY(!openDialog<FiscalJustificationDialog>());
        QVERIFY(backend_.requests().empty());
    }

    // A 422 body becomes the error detail, while a dropped connection yields its own message;
    // neither reloads the overview.
    void manifestationReplies_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reloads");
        QTest::newRow("array") << FakeReply::json(Json::array()) << int(MonitorToast::success)
                               << "Manifestacao concluida." << 1;
        QTest::newRow("422")
            << FakeReply::text("evento duplicado", 422) << int(MonitorToast::error)
            << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: evento duplicado" << 0;
        QTest::newRow("refused connection")
            << FakeReply::dropped() << int(MonitorToast::error) << "Nao foi possivel falar com o monitor local." << 0;
    }
    void manifestationReplies()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(int, reloads);
        auto state = loadedState();
        // Both the branch id and the access key contain characters that must be encoded, each as
        // its own path segment.
        backend_.on("POST", root + "/branches/x y/documents/a/b c/manifest", reply);
        FiscalToasts toasts;
        toasts.watch(*state);
        dialogs_->script(platform::DialogAnswer::yes());
        awaitTask(state->manifestDocument(documentOf(*state, "a/b c"), QStringLiteral("210200")));
        const auto requests = backend_.requestsTo(root + "/branches/x y/documents/a/b c/manifest");
        QVERIFY(!requests.empty());
        QCOMPARE(requests[0].rawPath(),
            QByteArray("/api/monitor/fiscal-documents/branches/x%20y/documents/a%2Fb%20c/manifest"));
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(int(toasts.last().kind), kind);
        QVERIFY2(toasts.last().message.startsWith(message), qPrintable(toasts.last().message));
        QCOMPARE(backend_.countOf("GET", overviewPath), reloads);
    }

    // Selection keys are "branchId|accessKey"; they are selected out of order, yet the request
    // lists k1, k2, k3 as they appear on the page, leaving out k4 (no XML) and k2's model 65 does
    // not exclude it here, while k3's written status is no bar to this action.
    void handOverSendsTheEligibleDocumentsInPageOrder()
    {
        auto state = loadedState();
        backend_.on(
            "POST", handOverPath, FakeReply::json(Json { { "status", "success" }, { "message", "3 enviadas" } }));
        for (const QString key : { "k3", "k1", "k2", "k4" })
            state->setDocumentSelected(QStringLiteral("1|") + key, true);
        FiscalToasts toasts;
        toasts.watch(*state);
        auto running = state->runFiscalEntryAction(fiscal_documents::sendToFiscalEntry);
        // runningAction names the action from the moment the task is created until it finishes.
        QCOMPARE(state->runningAction(), std::optional<QString>(fiscal_documents::sendToFiscalEntry));
        awaitTask(std::move(running));
        const auto requests = backend_.requestsTo(handOverPath);
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(jsonBytes(requests[0].json()),
            QByteArray(R"({"action":"send_to_fiscal_entry","documents":[{"branchId":"1","accessKey":"k1"},)"
                       R"({"branchId":"1","accessKey":"k2"},{"branchId":"1","accessKey":"k3"}]})"));
        QCOMPARE(toasts.last().kind, MonitorToast::success);
        QCOMPARE(toasts.last().message, QStringLiteral("3 enviadas"));
        QCOMPARE(backend_.countOf("GET", overviewPath), 1);
        QVERIFY(!state->runningAction());
        // All four keys are still on the reloaded page, so none is dropped from the selection.
        QCOMPARE(state->selectedKeys().size(), 4); // the reload keeps what is still on the page
    }

    // With k3 (already written) and k4 (no XML) selected, the launch action finds nothing; after
    // deselecting k3 only k4 remains, and sending finds nothing either, with its own message.
    void handOverWithNothingEligible()
    {
        auto state = loadedState();
        state->setDocumentSelected(QStringLiteral("1|k3"), true);
        state->setDocumentSelected(QStringLiteral("1|k4"), true);
        FiscalToasts toasts;
        toasts.watch(*state);
        awaitTask(state->runFiscalEntryAction(fiscal_documents::launchInVireveve));
        QCOMPARE(toasts.last().kind, MonitorToast::info);
        QCOMPARE(toasts.last().title, QStringLiteral("Nada para processar"));
        QCOMPARE(toasts.last().message,
            QStringLiteral(
                "Selecione NF-e modelo 55 com XML completo que ainda nao estejam escrituradas no Vireveve."));
        state->setDocumentSelected(QStringLiteral("1|k3"), false);
        awaitTask(state->runFiscalEntryAction(fiscal_documents::sendToFiscalEntry));
        QCOMPARE(toasts.last().message,
            QStringLiteral("Selecione NF-e modelo 55 com XML completo para enviar para escrituracao."));
        QVERIFY(backend_.requests().empty());
    }

    // Only "attention" gets an info toast with a title; any other status is an error, an array
    // counts as success, and an empty 500 body is reported as "HTTP 500" without a reload.
    void handOverReplies_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("reloads");
        QTest::newRow("attention") << FakeReply::json(
            Json { { "status", "attention" }, { "message", "1 ja escriturada" } })
                                   << int(MonitorToast::info) << "1 ja escriturada"
                                   << "Processamento com atencao" << 1;
        QTest::newRow("other status, no message") << FakeReply::json(Json { { "status", "failed" } })
                                                  << int(MonitorToast::error) << "lancamento no Vireveve concluido."
                                                  << "" << 1;
        QTest::newRow("array") << FakeReply::json(Json::array()) << int(MonitorToast::success)
                               << "lancamento no Vireveve concluido."
                               << "" << 1;
        QTest::newRow("500") << FakeReply::text("", 500) << int(MonitorToast::error)
                             << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: HTTP 500"
                             << "" << 0;
    }
    // Only k1 is selected, so exactly one eligible document is posted for each row.
    void handOverReplies()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, reloads);
        auto state = loadedState();
        backend_.on("POST", handOverPath, reply);
        state->setDocumentSelected(QStringLiteral("1|k1"), true);
        FiscalToasts toasts;
        toasts.watch(*state);
        awaitTask(state->runFiscalEntryAction(fiscal_documents::launchInVireveve));
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(int(toasts.last().kind), kind);
        QCOMPARE(toasts.last().message, message);
        QCOMPARE(toasts.last().title, title);
        QCOMPARE(backend_.countOf("GET", overviewPath), reloads);
        QVERIFY(!state->runningAction());
    }

    // Downloads are opened as URLs in the browser, with each segment percent-encoded, and never
    // fetched through the backend; a browser that returns false or throws yields an error toast.
    void openingFilesInTheBrowser()
    {
        auto state = loadedState();
        FiscalToasts toasts;
        toasts.watch(*state);
        awaitTask(state->downloadDocument(documentOf(*state, "a/b c"), fiscal_documents::xmlFile));
        QCOMPARE(browser_->opened().size(), 1);
        const QUrl url = browser_->opened().front();
        QCOMPARE(url.toString(QUrl::FullyEncoded),
            QStringLiteral(
                "http://localhost:5038/api/monitor/fiscal-documents/branches/x%20y/documents/a%2Fb%20c/xml"));
        QVERIFY(toasts.shown.empty());
        QVERIFY(backend_.requests().empty()); // the browser fetches it, without the control key

        // From here on the fake browser reports that it could not open the URL.
        browser_->setOpens(false);
        awaitTask(state->downloadDocument(documentOf(*state, "k1"), fiscal_documents::danfeFile));
        QCOMPARE(toasts.last().message, QStringLiteral("Nao foi possivel abrir o download."));
        browser_->failNextWith(QStringLiteral("sem navegador"));
        awaitTask(state->downloadDocument(documentOf(*state, "k1"), fiscal_documents::danfeFile));
        QCOMPARE(toasts.last().message,
            QStringLiteral("Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: sem navegador"));
        QCOMPARE(toasts.last().kind, MonitorToast::error);
    }

    // With nothing selected an info toast is shown; with k1, k3 and k4 selected, k4 is skipped for
    // lacking XML, and of the two opened URLs only the first succeeds, so one download is counted.
    void openingTheSelection()
    {
        auto state = loadedState();
        FiscalToasts toasts;
        toasts.watch(*state);
        awaitTask(state->downloadSelectedDocuments(fiscal_documents::danfeFile));
        QCOMPARE(toasts.last().title, QStringLiteral("Nada para baixar"));
        QCOMPARE(toasts.last().message, QStringLiteral("Selecione notas com XML completo para esta acao."));

        for (const QString key : { "k1", "k3", "k4" })
            state->setDocumentSelected(QStringLiteral("1|") + key, true);
        // Results are consumed in order, one per opened URL: k1 opens, k3 does not.
        browser_->scriptResults({ true, false });
        awaitTask(state->downloadSelectedDocuments(fiscal_documents::danfeFile));
        QCOMPARE(browser_->opened().size(), 2);
        QVERIFY(browser_->opened()[0].path().endsWith(QStringLiteral("/k1/danfe")));
        QVERIFY(browser_->opened()[1].path().endsWith(QStringLiteral("/k3/danfe")));
        QCOMPARE(toasts.last().kind, MonitorToast::success);
        QCOMPARE(toasts.last().message, QStringLiteral("1 download(s) iniciado(s)."));
    }

    // A details reply that is a JSON array is rejected as an invalid response; no dialog opens and
    // the details marker is cleared.
    void detailsThatAreNotAnObject()
    {
        auto state = loadedState();
        backend_.on("GET", root + "/branches/1/documents/k1/details", FakeReply::json(Json::array()));
        FiscalToasts toasts;
        toasts.watch(*state);
        awaitTask(state->viewDocumentDetails(documentOf(*state, "k1")));
        QCOMPARE(toasts.last().kind, MonitorToast::error);
        QCOMPARE(toasts.last().message,
            QStringLiteral(
                "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: Resposta invalida do "
                "backend."));
        QVERIFY(!openDialog<FiscalDocumentDetailsDialog>());
        QVERIFY(!state->detailsKey());
    }

    // detailsKey holds "branchId|accessKey" from the start of the request until the details dialog
    // is closed, because the task only completes once the dialog is dismissed.
    void detailsStayMarkedWhileTheDialogIsOpen()
    {
        auto state = loadedState();
        backend_.on("GET", root + "/branches/x y/documents/a/b c/details",
            FakeReply::json(Json { { "accessKey", "a/b c" }, { "number", "9" }, { "hasXml", true },
                { "items", Json::array({ Json { { "itemNumber", 1 }, { "description", "Leite" } } }) } }));
        FiscalToasts toasts;
        toasts.watch(*state);
        bool done = false;
        // Wraps the call in a coroutine that sets a flag after it returns, so the test can tell
        // when viewDocumentDetails has finished.
        auto running = [](FiscalDocumentsViewState *s, FiscalDocumentItem d, bool *flag) -> QCoro::Task<> {
            co_await s->viewDocumentDetails(std::move(d));
            *flag = true;
        }(state.get(), documentOf(*state, "a/b c"), &done);
        QCOMPARE(state->detailsKey(), std::optional<QString>("x y|a/b c"));
        FiscalDocumentDetailsDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<FiscalDocumentDetailsDialog>()));
        QCOMPARE(backend_.requestsTo(root + "/branches/x y/documents/a/b c/details").front().rawPath(),
            QByteArray("/api/monitor/fiscal-documents/branches/x%20y/documents/a%2Fb%20c/details"));
        QVERIFY(state->detailsKey());
        QCOMPARE(dialog->itemsTable()->model()->rowCount(), 1);

        // The key's copy button copies through the screen's handler.
        for (FiscalDocumentDetailField *field : dialog->fields())
            if (field->label() == QLatin1String("Chave"))
                QTest::mouseClick(field->copyButton(), Qt::LeftButton);
        // The copy goes through the state's copy handler, so it both fills the clipboard and shows
        // the "Copiado" toast.
        QCOMPARE(clipboard_->texts(), QStringList { "a/b c" });
        QCOMPARE(toasts.last().title, QStringLiteral("Copiado"));
        QCOMPARE(toasts.last().message, QStringLiteral("Texto enviado para a area de transferencia."));

        // Escape closes the dialog, which lets the task finish and clear the details marker.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(done);
        QVERIFY(!state->detailsKey());
    }

    // A null string is still written to the clipboard rather than ignored.
    void copyPutsEvenEmptyTexts()
    {
        auto state = loadedState();
        state->copy(QString());
        QCOMPARE(clipboard_->texts(), QStringList { QString() });
    }
};

// Provides main for this test class; the .moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
VARNO_TEST_MAIN(FiscalDocumentsActionsTest)
#include "tst_fiscal_documents_actions.moc"
