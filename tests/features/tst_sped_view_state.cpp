/*
 * Drives SpedViewState against a FakeBackend and checks the requests it sends, the state it
 * exposes and the files it writes. Before each test, init resets the backend fixture, serves a
 * healthy engine for both modules through serveEngine and installs fresh FakeDialogs, so each test
 * only overrides the routes it needs before it builds a state. The constructor starts loading by
 * itself. Tests wait for that with waitLoaded, or await the tasks returned by load,
 * chooseCnpjRoot, consolidateToday, revalidateCritiques and exportTxt. Timeouts are driven by
 * Clock's manual time, and the order of replies by FakeGate holds and delayed replies.
 */
#include "api/LocalControlHttpClient.h"
#include "features/sped/SpedViewState.h"
#include "helpers/Clock.h"
#include "platform/Dialogs.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

// Lets FakeReply be a QTest data column, as the _data functions below add it with
// addColumn<FakeReply>.
Q_DECLARE_METATYPE(FakeReply)

namespace {
const QString rootsPath = QStringLiteral("/api/sped/company-roots");
const QString healthPath = QStringLiteral("/health");

// Joins a module key and a suffix under the module prefix, e.g. modulePath("icms-ipi", "/blocks")
// gives /api/sped/modules/icms-ipi/blocks.
QString modulePath(const char *key, const char *suffix)
{
    return QStringLiteral("/api/sped/modules/") + QLatin1String(key) + QLatin1String(suffix);
}
const QString icmsBlocks = modulePath("icms-ipi", "/blocks");
const QString icmsLatest = modulePath("icms-ipi", "/consolidations/latest");
// Only ICMS/IPI gets a daily consolidation route here, and it is the only route answered to POST.
const QString icmsDaily = modulePath("icms-ipi", "/consolidations/daily");
const QString icmsExport = modulePath("icms-ipi", "/export/txt");
const QString contribBlocks = modulePath("contribuicoes", "/blocks");
const QString contribLatest = modulePath("contribuicoes", "/consolidations/latest");
const QString contribExport = modulePath("contribuicoes", "/export/txt");

// Three entries: a dotted root with a branch count, an eight-digit root without one, and a
// non-object. loadReadsInOrderAndInParallel expects two roots, so the non-object is dropped; the
// first root is selected and sent as cnpjRoot=12345678.
Json rootsJson()
{
    return Json::array({ Json { { "cnpjRoot", "12.345.678" }, { "label", "Loja Centro" }, { "branchCount", 2 } },
        Json { { "cnpjRoot", "87654321" }, { "label", "Loja Norte" } }, "not an object" });
}

// Every critique has the same id and message and only the severity varies; the tests count just
// the error one as blocking, so critiqueBlockCount is 1.
Json critiqueJson(const char *severity)
{
    return Json { { "id", "C-C100-1" }, { "severity", severity }, { "message", "Campo VL_DOC do registro C100" } };
}

// Block 0 valid, C with a blocking critique, E with a warning only.
Json blocksJson()
{
    return Json::array({ Json { { "code", "0" }, { "name", "Abertura" }, { "recordCount", 4 } },
        Json { { "code", "C" }, { "name", "Documentos" }, { "critiques", Json::array({ critiqueJson("error") }) } },
        Json { { "code", "E" }, { "name", "Apuracao" }, { "critiques", Json::array({ critiqueJson("warning") }) } } });
}

// Counts as valid for export: status valid and no critiques. The month of the fiscal date names
// the exported file, so 2025-05-01 gives the suffix 202505.
Json validConsolidation(const char *fiscalDate = "2025-05-01")
{
    return Json { { "status", "valid" }, { "totalBlocks", 3 }, { "validBlocks", 3 }, { "critiqueBlocks", 0 },
        { "totalCritiques", 0 }, { "fiscalDate", fiscalDate }, { "consolidatedAt", "2025-05-02T10:00:00-03:00" } };
}

// Status ok makes the heartbeat online, and service is read back as heartbeat()->service.
Json healthJson()
{
    return Json { { "status", "ok" }, { "service", "motor-sped" }, { "generatedAt", "2025-05-02T10:00:00-03:00" } };
}

// Only id and enabled are set; enabledBranches counts the enabled ones.
BranchConfig branch(const QString &id, bool enabled)
{
    BranchConfig value;
    value.id = id;
    value.enabled = enabled;
    return value;
}

// Renders each request as "METHOD path" without its query, so route and order can be compared in
// one QStringList.
QStringList pathsOf(const std::vector<RecordedRequest> &requests)
{
    QStringList paths;
    for (const RecordedRequest &request : requests)
        paths.append(QString::fromLatin1(request.method) + u' ' + request.path);
    return paths;
}

// A missing or unreadable file gives an empty array, which fails any comparison with the expected
// bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A TXT of our own as the engine sends it: Latin-1 with CRLF line ends.
const QByteArray icmsTxt = QByteArray("|0000|017|0|01052025|31052025|LOJA CENTRO S\xC9|\r\n|9999|2|\r\n");
// Both texts end in CRLF; the export tests compare the written files with these bytes exactly.
const QByteArray contribTxt = QByteArray("|0000|006|0|01052025|31052025|LOJA CENTRO|\r\n|9999|2|\r\n");
} // namespace

// One backend fixture serves the whole run: backend_ aliases its FakeBackend, and dialog_ is
// replaced in each init.
class SpedViewStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;
    // Records dialog requests and hands out scripted answers. With no scripted folder, the export
    // sees the choice as cancelled (cancelledFolderExportsNothing).
    std::shared_ptr<platform::FakeDialogs> dialog_;

    // The folder dialog's titles, in order.
    QStringList folderTitles() const
    {
        // Only chooseFolder requests count, so other dialog kinds don't change the
        // one-folder-question checks.
        QStringList titles;
        for (const platform::DialogRequest &request : dialog_->asked())
            if (request.kind == platform::DialogRequest::Kind::chooseFolder)
                titles.append(request.title);
        return titles;
    }

    // Clears every route, then serves a healthy engine: roots, health, blocks and latest
    // consolidation for both modules, the daily POST answering with fiscal date 2025-06-01, and
    // one TXT per module. Tests call on() again for the same method and path to replace a reply.
    void serveEngine()
    {
        backend_.clearRoutes();
        backend_.on("GET", rootsPath, FakeReply::json(rootsJson()));
        backend_.on("GET", healthPath, FakeReply::json(healthJson()));
        for (const QString &path : { icmsBlocks, contribBlocks })
            backend_.on("GET", path, FakeReply::json(blocksJson()));
        for (const QString &path : { icmsLatest, contribLatest })
            backend_.on("GET", path, FakeReply::json(validConsolidation()));
        backend_.on("POST", icmsDaily, FakeReply::json(validConsolidation("2025-06-01")));
        backend_.on("GET", icmsExport, FakeReply::text(icmsTxt));
        backend_.on("GET", contribExport, FakeReply::text(contribTxt));
    }

    // Polls for up to 10 s because the constructor starts the load and returns before it ends.
    static void waitLoaded(SpedViewState &state) { QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 10000); }

private slots:
    // Started once; init only resets it between tests.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // Routes left over from the previous test are dropped before the healthy engine is served
        // again.
        serveEngine();
        dialog_ = std::make_shared<platform::FakeDialogs>();
        // Installs the fresh dialogs. cleanup restores the platform defaults, so a FakeFileSystem
        // installed by one test does not reach the next.
        platform::install({ nullptr, nullptr, dialog_ });
    }
    void cleanup() { platform::restoreDefaults(); }

    void loadReadsInOrderAndInParallel()
    {
        // The blocks answer late: the latest consolidation must already be on
        // its way by then, and the health probe only after both.
        FakeGate gate;
        // Releases the gate on every exit, so a failed check does not leave the blocks request
        // held.
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        // Only the ICMS/IPI blocks are held. The latest consolidation must still reach the backend
        // while they wait, which shows the two reads go out together.
        backend_.on("GET", icmsBlocks, FakeReply::json(blocksJson()).heldBy(gate));
        backend_.on("GET", icmsLatest, FakeReply::json(validConsolidation()));
        // Three branches, two enabled, so enabledBranches has 2 entries; branches add nothing to
        // the requests.
        SpedViewState state(SpedModuleKind::icmsIpi, { branch("1", true), branch("2", false), branch("3", true) });
        QVERIFY(state.loading());
        // Both reads are out while the blocks are still unanswered.
        QTRY_COMPARE(gate.waiting(), 1);
        QTRY_COMPARE(backend_.countOf("GET", icmsLatest), 1);
        gate.release();
        waitLoaded(state);

        const auto requests = backend_.requests();
        // The order is roots, this module's blocks and latest, then health, then the other
        // module's latest consolidation, which feeds exportReady.
        QCOMPARE(pathsOf(requests),
            QStringList({ "GET " + rootsPath, "GET " + icmsBlocks, "GET " + icmsLatest, "GET " + healthPath,
                "GET " + contribLatest }));
        // The dotted root 12.345.678 is sent without its dots, after includeRecords=false.
        QCOMPARE(requests[1].query.query(), QStringLiteral("includeRecords=false&cnpjRoot=12345678"));
        QCOMPARE(requests[2].query.query(), QStringLiteral("cnpjRoot=12345678"));
        QVERIFY(requests[3].query.isEmpty());
        QCOMPARE(requests[4].query.query(), QStringLiteral("cnpjRoot=12345678"));
        for (const RecordedRequest &request : requests)
            QVERIFY(request.body.isEmpty());

        QVERIFY(!state.error());
        QCOMPARE(state.companyRoots().size(), 2);
        // The selection keeps the root as listed, dots included, even though the query strips
        // them.
        QCOMPARE(state.selectedCnpjRoot(), std::optional<QString>(QStringLiteral("12.345.678")));
        QCOMPARE(state.blocks().size(), 3);
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("0")));
        // Only block C counts, because E's critique is a warning.
        QCOMPARE(state.critiqueBlockCount(), 1);
        QVERIFY(state.exportReady());
        QVERIFY(state.heartbeat()->online);
        QCOMPARE(state.heartbeat()->service, QStringLiteral("motor-sped"));
        QCOMPARE(state.consolidation()->totalBlocks, qint64(3));
        QCOMPARE(state.enabledBranches().size(), 2);
        QCOMPARE(state.title(), QStringLiteral("SPED ICMS/IPI"));
    }

    void shortRootSendsNoCnpjRoot()
    {
        // A seven-digit root: all three reads omit cnpjRoot, yet the root is still active as
        // given. The eight digits of 12.345.678 above were sent.
        backend_.on("GET", rootsPath, FakeReply::json(Json::array({ Json { { "cnpjRoot", "1234567" } } })));
        SpedViewState state(SpedModuleKind::contribuicoes, {});
        waitLoaded(state);
        QCOMPARE(backend_.requestsTo(contribBlocks).front().query.query(), QStringLiteral("includeRecords=false"));
        QVERIFY(backend_.requestsTo(contribLatest).front().query.isEmpty());
        // The other module's latest is also asked without cnpjRoot.
        QVERIFY(backend_.requestsTo(icmsLatest).front().query.isEmpty());
        QCOMPARE(state.activeCnpjRoot(), std::optional<QString>(QStringLiteral("1234567")));
    }

    void failedLoadEmptiesTheModuleAndKeepsTheChoices_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // A refused reply uses its body as the message. A blank body, whitespace here, gives "HTTP
        // " and the status instead.
        QTest::newRow("roots refused") << rootsPath << FakeReply::text("motor parado", 500) << "motor parado";
        QTest::newRow("roots refused blank") << rootsPath << FakeReply::text("  ", 503) << "HTTP 503";
        QTest::newRow("roots not json") << rootsPath << FakeReply::text("<html>") << "FormatException:";
        // A blank 200 for blocks is a FormatException, while a blank roots reply means no company
        // root (noCompanyRootShowsTheEligibilityText).
        QTest::newRow("blocks blank") << icmsBlocks << FakeReply::text("") << "FormatException:";
        QTest::newRow("blocks refused") << icmsBlocks << FakeReply::text("sem snapshot", 404) << "sem snapshot";
        QTest::newRow("latest refused") << icmsLatest << FakeReply::text("", 500) << "HTTP 500";
        QTest::newRow("latest not json") << icmsLatest << FakeReply::text("{") << "FormatException:";
        // A dropped connection surfaces as a ClientException message.
        QTest::newRow("no connection") << rootsPath << FakeReply::dropped() << "ClientException: ";
        // Held, never answered: the clock runs out the limit of 12 s.
        QTest::newRow("time-out") << icmsBlocks << FakeReply::json(blocksJson())
                                  << "TimeoutException: Future not completed";
    }
    void failedLoadEmptiesTheModuleAndKeepsTheChoices()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // A non-default root and the filter are chosen before the failure, so the checks below can
        // show they survive it.
        awaitTask(state.chooseCnpjRoot(QStringLiteral("87654321")));
        state.setShowOnlyCritiques(true);
        // The filter moves the selection from block 0 to C, the only block with a blocking
        // critique.
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("C")));

        // Manual time starts only after the first load, which ran on the real clock, so only the
        // failing load sees the frozen clock.
        Clock::useManualTime();
        // Registered after the initial load, so only the reload fails.
        backend_.on("GET", path, reply);
        std::optional<FakeGate> never;
        const auto release = qScopeGuard([&never] {
            if (never)
                never->release();
        });
        // The message column picks the timeout row, and only that row holds the request.
        if (message.startsWith(QLatin1String("TimeoutException")))
            never = backend_.hold("GET", path);
        StartedTask<void> load(state.load());
        if (never) {
            // Waits until the held request has arrived before moving the clock 12 s, the load's
            // limit, so the timeout fires against a request in flight.
            QTRY_COMPARE_WITH_TIMEOUT(never->waiting(), 1, 30000);
            Clock::advance(12s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(load.isDone(), 30000);
        QVERIFY(state.error());
        QVERIFY2(state.error()->startsWith(message), qPrintable(*state.error()));
        QVERIFY(state.blocks().isEmpty());
        QVERIFY(state.companyRoots().isEmpty());
        QVERIFY(!state.consolidation());
        QVERIFY(!state.exportReady());
        // A failed load also marks the heartbeat offline, with the load's error as its message.
        QVERIFY(!state.heartbeat()->online);
        QCOMPARE(state.heartbeat()->message, state.error());
        QVERIFY(!state.loading());
        // Root, block and filter are kept even though blocks and roots were emptied.
        QCOMPARE(state.selectedCnpjRoot(), std::optional<QString>(QStringLiteral("87654321")));
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("C")));
        QVERIFY(state.showOnlyCritiques());
        // Back to the real clock before the retry.
        Clock::reset();

        // A retry returns to the same company, block and filter.
        serveEngine();
        // Clearing the requests makes back() below refer to the retry.
        backend_.clearRequests();
        awaitTask(state.load());
        QVERIFY(!state.error());
        // The retry sends the kept root, and the new blocks still contain C, so the selection
        // stays.
        QCOMPARE(backend_.requestsTo(icmsBlocks).back().queryValue("cnpjRoot"), QStringLiteral("87654321"));
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("C")));
    }

    void noCompanyRootShowsTheEligibilityText()
    {
        // A blank roots reply shows noCompanyRootText rather than a FormatException. Health is
        // still probed (online), and no module read is sent.
        backend_.on("GET", rootsPath, FakeReply::text(""));
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        QCOMPARE(state.error(), std::optional<QString>(SpedViewState::noCompanyRootText));
        QVERIFY(state.heartbeat()->online);
        QVERIFY(state.blocks().isEmpty());
        QVERIFY(!state.activeCnpjRoot());
        QCOMPARE(pathsOf(backend_.requests()), QStringList({ "GET " + rootsPath, "GET " + healthPath }));
    }

    void healthProbeOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("measured");
        // The status is compared without case: OK counts as ok.
        QTest::newRow("ok") << FakeReply::json(Json { { "status", "OK" } }) << true << "" << true;
        // Any other status is offline, with message "Status " followed by the status.
        QTest::newRow("degraded") << FakeReply::json(Json { { "status", "degraded" } }) << false << "Status degraded"
                                  << true;
        // A non-2xx status is offline even with an ok body, and no latency is kept.
        QTest::newRow("503") << FakeReply::json(Json { { "status", "ok" } }, 503) << false << "HTTP 503" << false;
        // A blank body or a JSON array is reported as "Resposta invalida".
        QTest::newRow("blank") << FakeReply::text(" ") << false << "Resposta invalida" << false;
        QTest::newRow("array") << FakeReply::json(Json::array()) << false << "Resposta invalida" << false;
        QTest::newRow("not json") << FakeReply::text("ok") << false << "FormatException:" << false;
        QTest::newRow("dropped") << FakeReply::dropped() << false << "ClientException: " << false;
    }
    void healthProbeOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, online);
        QFETCH(QString, message);
        QFETCH(bool, measured);
        // The 20 ms delay puts a floor under any measured latency: measured rows must report at
        // least that, the others exactly zero.
        backend_.on("GET", healthPath, reply.delayed(20));
        // Static: the probe needs no state and is awaited on its own.
        const SpedHeartbeat heartbeat = awaitTask(SpedViewState::loadHeartbeat());
        QCOMPARE(heartbeat.online, online);
        if (message.isEmpty())
            QVERIFY(!heartbeat.message);
        else
            QVERIFY(heartbeat.message.value_or(QString()).startsWith(message));
        // Only an answer read as a heartbeat carries the measured time.
        QCOMPARE(heartbeat.latency >= std::chrono::milliseconds(20), measured);
        if (!measured)
            QCOMPARE(heartbeat.latency.count(), 0);
    }

    void healthProbeGivesUpAfterFiveSeconds()
    {
        // The probe's own limit is 5 s, shorter than the load's 12 s.
        Clock::useManualTime();
        backend_.on("GET", healthPath, FakeReply::json(healthJson()));
        FakeGate never = backend_.hold("GET", healthPath);
        const auto release = qScopeGuard([&never] { never.release(); });
        StartedTask<SpedHeartbeat> probe(SpedViewState::loadHeartbeat());
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        Clock::advance(5s);
        // The task succeeds rather than fails: a probe that times out resolves to an offline
        // heartbeat carrying the exception text.
        QTRY_VERIFY_WITH_TIMEOUT(probe.succeeded(), 30000);
        const SpedHeartbeat heartbeat = probe.value();
        QVERIFY(!heartbeat.online);
        QCOMPARE(heartbeat.message, std::optional<QString>(QStringLiteral("TimeoutException: Future not completed")));
    }

    void exportReadiness_data()
    {
        // Run from the contribuicoes screen: own is its latest consolidation, other is the
        // ICMS/IPI one. Ready needs both to be valid with no critiques.
        QTest::addColumn<FakeReply>("own");
        QTest::addColumn<FakeReply>("other");
        QTest::addColumn<bool>("ready");
        const FakeReply valid = FakeReply::json(validConsolidation());
        QTest::newRow("both valid") << valid << valid << true;
        // A blank or refused other summary only makes export unready; the load itself reports no
        // error.
        QTest::newRow("other without consolidation") << valid << FakeReply::text("") << false;
        QTest::newRow("other refused") << valid << FakeReply::text("erro", 500) << false;
        // Two critiques block readiness even though the status is valid.
        QTest::newRow("other with critiques")
            << valid << FakeReply::json(Json { { "status", "valid" }, { "totalCritiques", 2 } }) << false;
        // A JSON array reads as no consolidation at all.
        QTest::newRow("own without consolidation") << FakeReply::json(Json::array()) << valid << false;
        QTest::newRow("own pending") << FakeReply::json(Json { { "status", "pending" } }) << valid << false;
    }
    void exportReadiness()
    {
        QFETCH(FakeReply, own);
        QFETCH(FakeReply, other);
        QFETCH(bool, ready);
        backend_.on("GET", contribLatest, own);
        backend_.on("GET", icmsLatest, other);
        SpedViewState state(SpedModuleKind::contribuicoes, {});
        waitLoaded(state);
        QVERIFY(!state.error());
        QCOMPARE(state.exportReady(), ready);
        // The other module is asked even when this one has no consolidation.
        QCOMPARE(backend_.countOf("GET", icmsLatest), 1);
    }

    void filterFollowsTheBlocks()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // E has only a warning.
        state.chooseBlock(QStringLiteral("E"));
        state.setShowOnlyCritiques(true);
        QVERIFY(state.showOnlyCritiques());
        // Turning the filter on moves the selection from E to C, and C is the only visible block.
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("C")));
        QCOMPARE(state.visibleBlocks().size(), 1);
        state.setShowOnlyCritiques(false);
        // Turning the filter off keeps C selected.
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("C")));

        // A reload without blocking critiques switches the filter off; the
        // chosen block is gone, so the first one is chosen.
        state.setShowOnlyCritiques(true);
        // The reloaded blocks carry no critiques, and C is not among them.
        backend_.on(
            "GET", icmsBlocks, FakeReply::json(Json::array({ Json { { "code", "9" } }, Json { { "code", "E" } } })));
        awaitTask(state.load());
        QVERIFY(!state.showOnlyCritiques());
        // C is gone, so the first block, 9, is chosen.
        QCOMPARE(state.selectedBlockCode(), std::optional<QString>(QStringLiteral("9")));
        QCOMPARE(state.selectedBlock()->code, QStringLiteral("9"));
        state.setShowOnlyCritiques(true);
        // With no blocking critiques, the filter cannot be switched on.
        QVERIFY(!state.showOnlyCritiques());

        // A JSON object instead of an array leaves no blocks and no selection.
        backend_.on("GET", icmsBlocks, FakeReply::json(Json::object()));
        awaitTask(state.load());
        QVERIFY(state.blocks().isEmpty());
        QVERIFY(!state.selectedBlockCode());
        QVERIFY(!state.selectedBlock());
    }

    void chosenRootThatDisappearsFallsBackToTheFirst()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        awaitTask(state.chooseCnpjRoot(QStringLiteral("87654321")));
        // The reloaded list no longer holds the chosen root 87654321.
        backend_.on("GET", rootsPath, FakeReply::json(Json::array({ Json { { "cnpjRoot", "11111111" } } })));
        awaitTask(state.load());
        // The missing choice falls back to the first listed root.
        QCOMPARE(state.selectedCnpjRoot(), std::optional<QString>(QStringLiteral("11111111")));
        // Choosing the active root again loads nothing.
        backend_.clearRequests();
        awaitTask(state.chooseCnpjRoot(QStringLiteral("11111111")));
        // Choosing the root already active sends no request at all.
        QVERIFY(backend_.requests().empty());
    }

    void choosingARootDropsTheOldRootsReadinessAtOnce()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        QVERIFY(state.exportReady());
        // The 300 ms delay keeps the new root loading while the checks below run.
        backend_.on("GET", icmsBlocks, FakeReply::json(blocksJson()).delayed(300));
        auto choosing = state.chooseCnpjRoot(QStringLiteral("87654321"));
        // Right after the call returns, the old root's blocks, consolidation, readiness and
        // selection are already cleared.
        QVERIFY(state.loading());
        QVERIFY(state.blocks().isEmpty());
        QVERIFY(!state.consolidation());
        QVERIFY(!state.exportReady());
        QVERIFY(!state.selectedBlockCode());
        // An export asked now finds nothing ready.
        awaitTask(state.exportTxt());
        QCOMPARE(state.error(), std::optional<QString>(SpedViewState::exportNotReadyText));
        QVERIFY(folderTitles().isEmpty());
        awaitTask(std::move(choosing));
        QVERIFY(state.exportReady());
    }

    void newestLoadWins()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // The first root's blocks answer late, the second root's at once.
        backend_.on("GET", icmsBlocks, [](const RecordedRequest &request) {
            // Matches the stripped root: the first root's blocks answer after 600 ms, the second
            // root's at once with a single block 9.
            if (request.queryValue("cnpjRoot") == QLatin1String("12345678"))
                return FakeReply::json(blocksJson()).delayed(600);
            return FakeReply::json(Json::array({ Json { { "code", "9" }, { "name", "Encerramento" } } }));
        });
        // The older load runs for 12345678. 100 ms later the newer one for 87654321 starts and
        // finishes first.
        auto older = state.load();
        QTest::qWait(100);
        auto newer = state.chooseCnpjRoot(QStringLiteral("87654321"));
        awaitTask(std::move(newer));
        QVERIFY(!state.loading());
        // When the older load finally answers, its results are dropped: root and blocks stay the
        // newer load's, and loading does not turn back on.
        awaitTask(std::move(older));
        QCOMPARE(state.selectedCnpjRoot(), std::optional<QString>(QStringLiteral("87654321")));
        QCOMPARE(state.blocks().size(), 1);
        QCOMPARE(state.blocks().front().code, QStringLiteral("9"));
        QVERIFY(!state.loading());
    }

    void consolidationStoresTheReplyAndReloads()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        backend_.clearRequests();
        QSignalSpy messages(&state, &SpedViewState::messageRequested);
        // POSTs the daily consolidation with cnpjRoot and an empty body, then reloads once (one
        // roots GET). No message is emitted.
        awaitTask(state.consolidateToday());
        const auto daily = backend_.requestsTo(icmsDaily);
        QCOMPARE(daily.size(), size_t(1));
        QCOMPARE(daily.front().query.query(), QStringLiteral("cnpjRoot=12345678"));
        QVERIFY(daily.front().body.isEmpty());
        QCOMPARE(backend_.countOf("GET", rootsPath), 1);
        QVERIFY(!state.consolidating());
        QCOMPARE(messages.count(), 0);

        // Revalidation does the same work, and it also emits revalidatedText once.
        awaitTask(state.revalidateCritiques());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.front().front().toString(), SpedViewState::revalidatedText);
        QVERIFY(!state.revalidating());
    }

    void secondConsolidationIsRefusedWhileOneRuns()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // The 300 ms delay keeps the first consolidation running during the calls below.
        backend_.on("POST", icmsDaily, FakeReply::json(validConsolidation()).delayed(300));
        backend_.clearRequests();
        auto first = state.consolidateToday();
        QVERIFY(state.consolidating());
        // Both a revalidation and a second consolidation return at once while the first runs:
        // revalidating never turns on, and only one POST reaches the backend.
        awaitTask(state.revalidateCritiques());
        awaitTask(state.consolidateToday());
        QVERIFY(!state.revalidating());
        awaitTask(std::move(first));
        QCOMPARE(backend_.countOf("POST", icmsDaily), 1);
        QVERIFY(!state.consolidating());
    }

    void failedConsolidationKeepsTheData_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // A blank reply is a FormatException; a refused one uses its body.
        QTest::newRow("blank") << FakeReply::text("") << "FormatException:";
        QTest::newRow("refused") << FakeReply::text("periodo fechado", 409) << "periodo fechado";
    }
    void failedConsolidationKeepsTheData()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        backend_.on("POST", icmsDaily, reply);
        backend_.clearRequests();
        QSignalSpy messages(&state, &SpedViewState::messageRequested);
        // The failed POST sets the error and skips the reload (no roots GET), so blocks and
        // consolidation stay and no message is sent.
        awaitTask(state.revalidateCritiques());
        QVERIFY(state.error()->startsWith(message));
        QCOMPARE(state.blocks().size(), 3);
        QVERIFY(state.consolidation());
        QCOMPARE(backend_.countOf("GET", rootsPath), 0);
        QCOMPARE(messages.count(), 0);
        QVERIFY(!state.revalidating());
    }

    void revalidationReportsEvenWhenTheReloadFails()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // The POST succeeds but the reload's roots read fails with 503. The revalidation message
        // is still emitted, and the error is the reload's body text.
        backend_.on("GET", rootsPath, FakeReply::text("motor reiniciando", 503));
        QSignalSpy messages(&state, &SpedViewState::messageRequested);
        awaitTask(state.revalidateCritiques());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(state.error(), std::optional<QString>(QStringLiteral("motor reiniciando")));
    }

    void exportWritesBothFilesInOrder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        dialog_->script(platform::DialogAnswer::path(folder.path()));
        // A file of the same name is replaced without a question.
        const QString contribFile = QDir(folder.path()).filePath("EFD_CONTRIBUICOES_RAIZ_12345678_202505.txt");
        QFile old(contribFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("velho e mais comprido que o novo arquivo, de proposito\r\n");
        old.close();
        // The ICMS/IPI latest gets a January date, so its file is named 202501 while the
        // contribuicoes file keeps 202505.
        backend_.on("GET", icmsLatest, FakeReply::json(validConsolidation("2025-01-15")));

        SpedViewState state(SpedModuleKind::contribuicoes, {});
        waitLoaded(state);
        QVERIFY(state.exportReady());
        backend_.clearRequests();
        QSignalSpy messages(&state, &SpedViewState::messageRequested);
        awaitTask(state.exportTxt());
        QVERIFY(!state.error());
        QVERIFY(!state.exporting());
        QCOMPARE(folderTitles(), QStringList({ SpedViewState::exportFolderTitle }));
        // First this module's TXT, then the other module's latest consolidation is read again for
        // its fiscal date, then its TXT, all with the active root.
        QCOMPARE(pathsOf(backend_.requests()),
            QStringList({ "GET " + contribExport, "GET " + icmsLatest, "GET " + icmsExport }));
        for (const RecordedRequest &request : backend_.requests())
            QCOMPARE(request.queryValue("cnpjRoot"), QStringLiteral("12345678"));
        // Each name takes its own module's fiscal month; bytes as they came.
        QCOMPARE(readFile(contribFile), contribTxt);
        QCOMPARE(readFile(QDir(folder.path()).filePath("SPED_ICMS_IPI_RAIZ_12345678_202501.txt")), icmsTxt);
        // Exactly two files: the old one was replaced, not joined by a third.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.front().front().toString(), QStringLiteral("Arquivos SPED salvos em ") + folder.path());
    }

    // A TXT file is a file, held to the files' bound: one past the bound of
    // ordinary replies is written whole.
    void exportPastTheOrdinaryBoundIsWrittenWhole()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        dialog_->script(platform::DialogAnswer::path(folder.path()));
        // reply_limit::ordinary plus 4096 bytes is past the ordinary reply bound, so a whole file
        // here shows TXT exports are held to another bound.
        const QByteArray big = QByteArray(reply_limit::ordinary + 4096, 'x');
        backend_.on("GET", icmsExport, FakeReply::text(big));
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        awaitTask(state.exportTxt());
        QVERIFY(!state.error());
        QCOMPARE(readFile(QDir(folder.path()).filePath("SPED_ICMS_IPI_RAIZ_12345678_202505.txt")).size(), big.size());
    }

    void cancelledFolderExportsNothing()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        backend_.clearRequests();
        QSignalSpy messages(&state, &SpedViewState::messageRequested);
        // With no scripted answer the folder question returns no path: nothing is requested, no
        // error is set and no message is sent.
        awaitTask(state.exportTxt());
        QCOMPARE(folderTitles().size(), 1);
        QVERIFY(backend_.requests().empty());
        QVERIFY(!state.error());
        QVERIFY(!state.exporting());
        QCOMPARE(messages.count(), 0);
    }

    void failedExportKeepsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("files");
        // Run from the ICMS/IPI screen, whose order is own TXT, other latest, other TXT. A failure
        // at the first step leaves no file; a later one leaves the ICMS/IPI file.
        QTest::newRow("first refused blank") << icmsExport << FakeReply::text("", 500) << "HTTP 500" << 0;
        QTest::newRow("second refused") << contribExport << FakeReply::text("sem arquivo", 404) << "sem arquivo" << 1;
        QTest::newRow("other summary refused") << contribLatest << FakeReply::text("falhou", 500) << "falhou" << 1;
    }
    void failedExportKeepsWhatWasWritten()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(int, files);
        QTemporaryDir folder;
        dialog_->script(platform::DialogAnswer::path(folder.path()));
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        backend_.on("GET", path, reply);
        QSignalSpy messages(&state, &SpedViewState::messageRequested);
        awaitTask(state.exportTxt());
        // The error equals the message exactly, and no success message follows.
        QCOMPARE(state.error(), std::optional<QString>(message));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), files);
        QCOMPARE(messages.count(), 0);
        QVERIFY(!state.exporting());
    }

    void failedWriteShowsItsText()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        // Every write through this file system fails with the text "write failed".
        files->failWrites();
        platform::install({ nullptr, files });
        dialog_->script(platform::DialogAnswer::path(QStringLiteral("/pasta")));
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        backend_.clearRequests();
        awaitTask(state.exportTxt());
        QCOMPARE(state.error(), std::optional<QString>(QStringLiteral("write failed")));
        // Only the first TXT is fetched: the failed write stops the export before the other module
        // is read.
        QCOMPARE(backend_.requests().size(), size_t(1));
    }

    void exportKeepsTheRootItStartedWith()
    {
        QTemporaryDir folder;
        dialog_->script(platform::DialogAnswer::path(folder.path()));
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // The delayed TXT keeps the export in flight while the root changes.
        backend_.on("GET", icmsExport, FakeReply::text(icmsTxt).delayed(300));
        backend_.clearRequests();
        auto exporting = state.exportTxt();
        QVERIFY(state.exporting());
        // Waits until the export's request is out before switching roots.
        QTRY_COMPARE(backend_.countOf("GET", icmsExport), 1);
        auto choosing = state.chooseCnpjRoot(QStringLiteral("87654321"));
        awaitTask(std::move(exporting));
        awaitTask(std::move(choosing));
        for (const QString &path : { icmsExport, contribExport }) {
            const auto requests = backend_.requestsTo(path);
            QVERIFY(!requests.empty());
            // Both TXT reads keep the root the export started with, even though the choice
            // finished meanwhile.
            QCOMPARE(requests.front().queryValue("cnpjRoot"), QStringLiteral("12345678"));
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
            QStringList({ "EFD_CONTRIBUICOES_RAIZ_12345678_202505.txt", "SPED_ICMS_IPI_RAIZ_12345678_202505.txt" }));
    }

    void secondExportIsRefusedWhileOneRuns()
    {
        QTemporaryDir folder;
        dialog_->script(platform::DialogAnswer::path(folder.path()));
        SpedViewState state(SpedModuleKind::icmsIpi, {});
        waitLoaded(state);
        // The 200 ms delay keeps the first export running while the second is asked.
        backend_.on("GET", icmsExport, FakeReply::text(icmsTxt).delayed(200));
        auto first = state.exportTxt();
        awaitTask(state.exportTxt());
        awaitTask(std::move(first));
        // The second call, made while the first is still running, returns without asking for a
        // folder, so only one question is recorded.
        QCOMPARE(folderTitles().size(), 1);
    }

    // The sample engine of ./run.sh --sandbox: both screens load, change
    // company, consolidate and export.
    void sandboxRepliesServeBothScreens()
    {
        backend_.clearRoutes();
        // serveFolder is expected to return an empty list for the sandbox replies.
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")), QStringList());
        QTemporaryDir folder;
        for (const SpedModuleKind kind : { SpedModuleKind::icmsIpi, SpedModuleKind::contribuicoes }) {
            SpedViewState state(kind, {});
            waitLoaded(state);
            QVERIFY(!state.error());
            QCOMPARE(state.companyRoots().size(), 2);
            QVERIFY(state.blocks().size() >= 9);
            QVERIFY(state.exportReady());
            QVERIFY(state.heartbeat()->online);
            // Switches to the last listed root; both file names below carry it.
            awaitTask(state.chooseCnpjRoot(state.companyRoots().back().cnpjRoot));
            QVERIFY(!state.error());
            awaitTask(state.consolidateToday());
            QVERIFY(!state.error());
            QVERIFY(state.consolidation()->isValidForExport());
            // A folder answer is scripted again for each screen's export.
            dialog_->script(platform::DialogAnswer::path(folder.path()));
            awaitTask(state.exportTxt());
            QVERIFY(!state.error());
        }
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        // One file per module, both named after the root chosen last in the loop, with the May
        // fiscal month.
        QCOMPARE(files,
            QStringList({ "EFD_CONTRIBUICOES_RAIZ_11444777_202505.txt", "SPED_ICMS_IPI_RAIZ_11444777_202505.txt" }));
        for (const QString &file : files) {
            const QByteArray bytes = readFile(QDir(folder.path()).filePath(file));
            // Each file starts with a 0000 record, keeps the non-ASCII byte of the sandbox text
            // unchanged and ends in CRLF.
            QVERIFY(bytes.startsWith("|0000|"));
            QVERIFY(bytes.contains("COM\xC9RCIO"));
            QVERIFY(bytes.endsWith("\r\n"));
        }
    }

    void branchListOnlyChangesTheCount()
    {
        SpedViewState state(SpedModuleKind::icmsIpi, { branch("1", true) });
        waitLoaded(state);
        backend_.clearRequests();
        // Replacing the branches only changes the enabled count.
        state.setBranches({ branch("1", true), branch("2", true) });
        QCOMPARE(state.enabledBranches().size(), 2);
        // A short wait, so any request set off by setBranches would have been recorded.
        QTest::qWait(50);
        QVERIFY(backend_.requests().empty());
    }
};

// Runs the test class; the moc include below supplies its Q_OBJECT code.
VARNO_TEST_MAIN(SpedViewStateTest)
#include "tst_sped_view_state.moc"
