/*
 * Drives PricingViewState against a fake HTTP backend and fake dialogs. Each test scripts replies
 * for the settings, filters and price-returns endpoints, runs a state task to completion with
 * awaitTask, then checks the requests sent, the toasts emitted and the state's lists, selections
 * and busy flags. init installs the default replies and a scoped platform whose dialogs answer
 * from a script, and cleanup removes both, so every slot starts from the same backend. loadedState
 * loads settings and items once and then clears the request log, so later counts see only what the
 * test triggers. Several tests swap the clock for a lambda over a local time so the countdown can
 * move without waiting.
 */
#include "features/pricing/PricingViewState.h"
#include "helpers/Clock.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

#include <limits>

using namespace varno;
using namespace varno::testing;

// Lets FakeReply be used as a QTest data column.
Q_DECLARE_METATYPE(varno::testing::FakeReply)

namespace {
// The price-returns collection; single actions and batches append an id or an action segment to
// this path.
const QString root = QStringLiteral("/api/monitor/pricing/price-returns");
const QString settingsPath = QStringLiteral("/api/monitor/settings/current");
const QString filtersPath = QStringLiteral("/api/monitor/products/filters");

// Builds one return whose product code is 100 + id as text, with an integer previous price and a
// comma-text released price, so mixed-type parsing happens on every load.
Json priceJson(qint64 id, const char *status, const char *description = "Arroz")
{
    return Json { { "id", id }, { "productCode", std::to_string(100 + id) }, { "productDescription", description },
        { "status", status }, { "previousPrice", 10 }, { "releasedPrice", "11,5" }, { "groupId", "10" } };
}

// Holds five objects with statuses awaiting review twice, applied automatic, rejected and an
// unknown one, plus a plain string. The state keeps five items, so the non-object entry is
// dropped. Item 2 has an empty description, which is why its confirmation text names "produto
// 102".
Json listJson()
{
    return Json::array({ priceJson(1, "awaiting_review"), priceJson(2, "awaiting_review", ""),
        priceJson(3, "applied_automatic"), priceJson(4, "rejected"), priceJson(5, "strange"), Json("not an object") });
}

// Offers one group, 10, and one subgroup, 101. Filter values outside these are cleared by the
// state.
Json filtersJson()
{
    return Json { { "groups", Json::array({ Json { { "id", "10" }, { "description", "Mercearia" } } }) },
        { "subgroups", Json::array({ Json { { "id", "101" }, { "description", "Graos" } } }) } };
}

// Records every toastRequested signal in order. messages prefixes success with "ok: " and any
// other kind with "erro: ", so expectations can be plain strings.
struct Toasts {
    std::vector<std::pair<MonitorToast, QString>> shown;
    void watch(PricingViewState &state)
    {
        // The state is also the connection's context object, so the connection ends when the state
        // is destroyed.
        QObject::connect(&state, &PricingViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message) { shown.emplace_back(kind, message); });
    }
    QStringList messages() const
    {
        QStringList list;
        for (const auto &[kind, message] : shown)
            list << QString(kind == MonitorToast::success ? "ok: " : "erro: ") + message;
        return list;
    }
};

// QSet has no order, so ids are sorted before comparing them with a list.
QList<qint64> sortedIds(const QSet<qint64> &ids)
{
    QList<qint64> list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

class PricingStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // A reference into the fixture, valid for as long as the test object lives.
    FakeBackend &backend_ = fixture_.backend;
    // Kept as a shared pointer so the test can script answers and read what was asked after the
    // same object has been handed to the platform.
    std::shared_ptr<platform::FakeDialogs> dialogs_;
    std::unique_ptr<platform::ScopedPlatform> platform_;

    std::unique_ptr<PricingViewState> loadedState()
    {
        auto state = std::make_unique<PricingViewState>();
        awaitTask(state->loadSettingsAndItems());
        backend_.clearRequests();
        return state;
    }

private slots:
    // The fixture starts once for the whole class; init only resets it.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // The default settings give a 7 minute interval, which the countdown tests expect instead
        // of the 5 minute fallback.
        backend_.on("GET", settingsPath,
            FakeReply::json(Json { { "pricing", { { "priceCheckIntervalMinutes", 7 } } },
                { "vireveve", { { "password", "segredo" } } } }));
        backend_.on("GET", filtersPath, FakeReply::json(filtersJson()));
        backend_.on("GET", root, FakeReply::json(listJson()));
        dialogs_ = std::make_shared<platform::FakeDialogs>();
        platform::Services fakes;
        fakes.dialogs = dialogs_;
        platform_ = std::make_unique<platform::ScopedPlatform>(std::move(fakes));
    }
    void cleanup()
    {
        // The platform scope is released before the fixture is cleaned up, reversing the order of
        // init.
        platform_.reset();
        fixture_.cleanup();
    }

    void startLoadsInOrderAndStartsTheCountdown()
    {
        // now is captured by reference, so later assignments to it move the state's clock.
        QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        Clock::setNowProvider([&] { return now; });
        PricingViewState state;
        QVERIFY(state.loading());
        // Before start, the state is loading and shows a 300 second default countdown.
        QCOMPARE(state.remainingSeconds(), 300);
        state.start();
        // Waiting for nextReloadAt to have a value waits for the load that start began.
        QTRY_VERIFY(state.nextReloadAt().has_value());
        QStringList paths;
        for (const auto &request : backend_.requests())
            paths << QString::fromLatin1(request.method) + u' ' + request.path;
        // Settings, filters and the list are requested in that order, and the list request carries
        // no filter query.
        QCOMPARE(paths, QStringList({ "GET " + settingsPath, "GET " + filtersPath, "GET " + root }));
        QVERIFY(backend_.requests()[2].query.isEmpty());
        QCOMPARE(state.intervalMinutes(), 7);
        QCOMPARE(state.remainingSeconds(), 7 * 60);
        // Five items come from six entries because the string is dropped. The unknown status is
        // kept but falls in none of the four counts, which add up to 4.
        QCOMPARE(state.items().size(), 5);
        QVERIFY(!state.loading());
        const PricingStatusCounts counts = state.statusCounts();
        QCOMPARE(counts.awaitingReview, 2);
        QCOMPARE(counts.appliedAutomatic, 1);
        QCOMPARE(counts.approvedManual, 0);
        QCOMPARE(counts.rejected, 1);
        QCOMPARE(state.filterOptions().groups.size(), 1);
    }

    void intervalIsReadAndClamped_data()
    {
        QTest::addColumn<QByteArray>("pricing");
        QTest::addColumn<int>("minutes");
        // The value is clamped to 1–1440 minutes. A fraction, non-numeric text, a missing key or a
        // non-object pricing value falls back to 5, while numeric text such as "15" is accepted.
        QTest::newRow("zero") << QByteArray(R"({"priceCheckIntervalMinutes":0})") << 1;
        QTest::newRow("negative") << QByteArray(R"({"priceCheckIntervalMinutes":-4})") << 1;
        QTest::newRow("above a day") << QByteArray(R"({"priceCheckIntervalMinutes":1441})") << 1440;
        QTest::newRow("fraction") << QByteArray(R"({"priceCheckIntervalMinutes":10.5})") << 5;
        QTest::newRow("text number") << QByteArray(R"({"priceCheckIntervalMinutes":"15"})") << 15;
        QTest::newRow("words") << QByteArray(R"({"priceCheckIntervalMinutes":"abc"})") << 5;
        QTest::newRow("missing") << QByteArray(R"({})") << 5;
        QTest::newRow("pricing not an object") << QByteArray(R"([30])") << 5;
    }
    void intervalIsReadAndClamped()
    {
        QFETCH(QByteArray, pricing);
        QFETCH(int, minutes);
        // The reply is raw text so that pricing bodies which are not objects can be sent.
        backend_.on("GET", settingsPath, FakeReply::text("{\"pricing\":" + pricing + "}"));
        PricingViewState state;
        awaitTask(state.loadPricingSettings());
        QCOMPARE(state.intervalMinutes(), minutes);
    }

    void failedIntervalLoadKeepsFiveSilently_data()
    {
        // Covers an error status, a body that is not JSON, a JSON array and a dropped connection.
        // In each case the interval stays 5 and no toast is raised.
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("refused") << FakeReply::text("falha", 500);
        QTest::newRow("not json") << FakeReply::text("<html>");
        QTest::newRow("array") << FakeReply::json(Json::array());
        QTest::newRow("dropped") << FakeReply::dropped();
    }
    void failedIntervalLoadKeepsFiveSilently()
    {
        QFETCH(FakeReply, reply);
        backend_.on("GET", settingsPath, reply);
        PricingViewState state;
        Toasts toasts;
        toasts.watch(state);
        awaitTask(state.loadPricingSettings());
        QCOMPARE(state.intervalMinutes(), 5);
        QVERIFY(toasts.shown.empty());
    }

    // With a 7 minute interval, 418 s in leaves 2 s and nothing is requested. 1.5 s later only 0.5
    // s remains, which counts as zero, so the countdown restarts at 420 s and exactly one list
    // reload is sent, with no check-now POST.
    void countdownReloadsAtZeroWithoutCheckNow()
    {
        QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        Clock::setNowProvider([&] { return now; });
        auto state = loadedState();
        state->updateCountdown();
        QCOMPARE(state->remainingSeconds(), 7 * 60);
        now = now.addSecs(7 * 60 - 2);
        state->updateCountdown();
        QCOMPARE(state->remainingSeconds(), 2);
        QCOMPARE(backend_.requests().size(), size_t(0));
        now = now.addMSecs(1500); // half a second left counts as run out
        state->updateCountdown();
        QCOMPARE(state->remainingSeconds(), 7 * 60);
        QTRY_COMPARE(backend_.countOf("GET", root), 1);
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("POST", root + "/check-now"), 0);
        QCOMPARE(backend_.requests().size(), size_t(1));
    }

    // Before any load has set a reset time, updateCountdown keeps the 300 s default and sends
    // nothing.
    void countdownWaitsForTheFirstReset()
    {
        PricingViewState state;
        state.updateCountdown();
        QCOMPARE(state.remainingSeconds(), 300);
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty());
    }

    // An object in place of an array fails the load. The items and the selection stay as they
    // were, loading ends, and one toast carries the error text.
    void listThatIsNotAnArrayKeepsTheRows()
    {
        auto state = loadedState();
        state->toggleSelected(1, true);
        backend_.on("GET", root, FakeReply::json(Json { { "items", Json::array() } }));
        Toasts toasts;
        toasts.watch(*state);
        QVERIFY(!awaitTask(state->loadItems()));
        QCOMPARE(state->items().size(), 5);
        QCOMPARE(toasts.messages(),
            QStringList("erro: Nao foi possivel carregar o Pricing: Exception: Resposta inesperada do monitor."));
        QVERIFY(!state->loading());
        QCOMPARE(state->selectedIds().size(), 1);
    }

    // After all five are selected, a reload that lists only id 2 leaves only 2 selected.
    void reloadDropsSelectedIdsNoLongerListed()
    {
        auto state = loadedState();
        state->toggleAllVisible(true);
        QVERIFY(state->allListedSelected());
        backend_.on("GET", root, FakeReply::json(Json::array({ priceJson(2, "awaiting_review") })));
        QVERIFY(awaitTask(state->loadItems()));
        QCOMPARE(sortedIds(state->selectedIds()), QList<qint64>({ 2 }));
    }

    // The first load is held at the gate until a second load has finished. When the held reply
    // then arrives, its item 9 is discarded and item 8 remains, and loading still ends.
    void newestLoadWins()
    {
        auto state = loadedState();
        FakeGate gate = backend_.hold("GET", root);
        backend_.on("GET", root, FakeReply::json(Json::array({ priceJson(9, "rejected") })).heldBy(gate));
        auto older = state->loadItems();
        QTRY_COMPARE(gate.waiting(), 1);
        backend_.on("GET", root, FakeReply::json(Json::array({ priceJson(8, "rejected") })));
        QVERIFY(awaitTask(state->loadItems()));
        QCOMPARE(state->items().front().id, 8);
        gate.release();
        QVERIFY(awaitTask(std::move(older)));
        QCOMPARE(state->items().front().id, 8);
        QVERIFY(!state->loading());
    }

    // The check-now POST succeeds but the reload it triggers fails. The single toast nests the
    // reload error inside the search error, checkingNow is cleared, and the POST goes out with an
    // empty body.
    void searchNowWithAFailingReload()
    {
        auto state = loadedState();
        backend_.on("POST", root + "/check-now", FakeReply::json(Json::object()));
        backend_.on("GET", root, FakeReply::text("banco fora", 500));
        Toasts toasts;
        toasts.watch(*state);
        awaitTask(state->searchNow());
        QCOMPARE(toasts.messages(),
            QStringList("erro: Nao foi possivel buscar os precos: Exception: Nao foi possivel carregar o Pricing: "
                        "Exception: banco fora"));
        QVERIFY(!state->checkingNow());
        QCOMPARE(backend_.requests().front().body, QByteArray());
    }

    // 100 s after the load, a successful search restarts the countdown at the full 420 s.
    void searchNowSucceeds()
    {
        QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        Clock::setNowProvider([&] { return now; });
        auto state = loadedState();
        now = now.addSecs(100);
        backend_.on("POST", root + "/check-now", FakeReply::json(Json::object()));
        Toasts toasts;
        toasts.watch(*state);
        awaitTask(state->searchNow());
        QCOMPARE(toasts.messages(), QStringList("ok: Busca de precos concluida."));
        QCOMPARE(state->remainingSeconds(), 7 * 60);
    }

    // Every row acts on the item at index 1, whose id is 2. Approve asks nothing. Reject and
    // delete ask first, and a declined answer sends no request and shows no toast.
    void singleActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("confirmation"); // -1 none asked, 0 declined, 1 confirmed
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QString>("dialogText");
        QTest::newRow("approve") << "approve" << -1 << FakeReply::json(Json::object()) << "POST"
                                 << "/2/approve" << QStringList("ok: Preco aprovado e aplicado na filial.") << "";
        QTest::newRow("approve refused") << "approve" << -1 << FakeReply::text("ja aplicado", 409) << "POST"
                                         << "/2/approve"
                                         << QStringList(
                                                "erro: Nao foi possivel aprovar o preco: Exception: ja aplicado")
                                         << "";
        QTest::newRow("reject")
            << "reject" << 1 << FakeReply::json(Json::object()) << "POST"
            << "/2/reject" << QStringList("ok: Preco rejeitado sem alterar o Vireveve.")
            << "O preco de produto 102 sera marcado como rejeitado e nao sera aplicado no Vireveve.";
        QTest::newRow("reject declined") << "reject" << 0 << FakeReply::json(Json::object()) << ""
                                         << "" << QStringList() << "";
        QTest::newRow("delete") << "delete" << 1 << FakeReply::text("") << "DELETE"
                                << "/2" << QStringList("ok: Registro excluido da tela Pricing.")
                                << "O registro sera removido da tela Pricing. Isso nao desfaz um preco que ja tenha "
                                   "sido aplicado no Vireveve.";
        QTest::newRow("delete declined") << "delete" << 0 << FakeReply::json(Json::object()) << ""
                                         << "" << QStringList() << "";
    }
    void singleActions()
    {
        QFETCH(QString, action);
        QFETCH(int, confirmation);
        QFETCH(FakeReply, reply);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QStringList, toasts);
        QFETCH(QString, dialogText);
        auto state = loadedState();
        if (confirmation >= 0)
            dialogs_->script(platform::DialogAnswer::of(confirmation == 1));
        // All three endpoints share the row's reply; only the endpoint for the chosen action is
        // expected to be hit.
        backend_.on("POST", root + "/2/approve", reply);
        backend_.on("POST", root + "/2/reject", reply);
        backend_.on("DELETE", root + "/2", reply);
        Toasts shown;
        shown.watch(*state);
        const PricingPriceReturn item = state->items().at(1);
        QSet<qint64> busyMarks;
        // Collects every id marked busy during the action, so the mark is seen even though it is
        // cleared by the end.
        connect(state.get(), &PricingViewState::changed, this, [&] {
            busyMarks += state->approvingIds();
            busyMarks += state->rejectingIds();
            busyMarks += state->deletingIds();
        });
        if (action == "approve")
            awaitTask(state->approve(item));
        else if (action == "reject")
            awaitTask(state->reject(item));
        else
            awaitTask(state->deleteReturn(item));
        QCOMPARE(shown.messages(), toasts);
        QCOMPARE(dialogs_->asked().size(), confirmation >= 0 ? 1 : 0);
        if (confirmation == 1) {
            QCOMPARE(dialogs_->lastAsked().text, dialogText);
            // The dialog's second label is the cancel wording.
            QCOMPARE(dialogs_->lastAsked().labels.value(1), QStringLiteral("Cancelar"));
        }
        QVERIFY(backend_.settle());
        if (method.isEmpty()) {
            QVERIFY(backend_.requests().empty());
            QVERIFY(busyMarks.isEmpty());
        } else {
            QCOMPARE(QString::fromLatin1(backend_.requests().front().method), method);
            QCOMPARE(backend_.requests().front().path, root + path);
            QVERIFY(backend_.requests().front().body.isEmpty());
            QCOMPARE(busyMarks, QSet<qint64>({ 2 }));
            // A successful action reloads the list once; a refused one does not reload.
            QCOMPARE(backend_.countOf("GET", root), toasts.first().startsWith("ok") ? 1 : 0);
        }
        // Whatever the outcome, id 2 is no longer busy afterwards.
        QVERIFY(!state->isBusy(2));
    }

    // sent is the ids expected in the body, and selectedAfter is the listed ids still selected.
    // Approve and reject send only the awaiting ids 1 and 2, while delete sends all five.
    // Afterwards, approve and delete empty the selection, reject leaves 3, 4 and 5, and a refused
    // request keeps everything.
    void batches_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QList<qint64>>("sent");
        QTest::addColumn<QList<qint64>>("selectedAfter");
        QTest::addColumn<QStringList>("toasts");
        const QList<qint64> pending { 1, 2 };
        const QList<qint64> all { 1, 2, 3, 4, 5 };
        QTest::newRow("approve") << "approve" << FakeReply::json(Json { { "approved", 2 }, { "failed", 0 } }) << pending
                                 << QList<qint64>() << QStringList("ok: 2 preco(s) aprovado(s).");
        QTest::newRow("approve with failures")
            << "approve" << FakeReply::json(Json { { "approved", "1" }, { "failed", 1 } }) << pending << QList<qint64>()
            << QStringList("erro: 1 aprovado(s), 1 com pendencia.");
        // A failure count that cannot be read as a whole number never reads
        // as "nothing failed".
        QTest::newRow("approve failed past the integers")
            << "approve"
            << FakeReply::json(Json { { "approved", 2 }, { "failed", std::numeric_limits<quint64>::max() } }) << pending
            << QList<qint64>() << QStringList("erro: 2 aprovado(s), 1 com pendencia.");
        // A count beyond 64 bits, sent as raw text, still produces an error toast.
        QTest::newRow("approve failed past 64 bits")
            << "approve" << FakeReply::text(R"({"approved": 1, "failed": 18446744073709551616})") << pending
            << QList<qint64>() << QStringList("erro: 1 aprovado(s), 1 com pendencia.");
        // A fractional failure count is not read as zero failures.
        QTest::newRow("approve failed as a fraction")
            << "approve" << FakeReply::json(Json { { "approved", 0 }, { "failed", 0.5 } }) << pending << QList<qint64>()
            << QStringList("erro: 0 aprovado(s), 2 com pendencia.");
        // A real 0.0 is a whole number, so it reads as no failures.
        QTest::newRow("approve failed as a whole real")
            << "approve" << FakeReply::json(Json { { "approved", 2 }, { "failed", 0.0 } }) << pending << QList<qint64>()
            << QStringList("ok: 2 preco(s) aprovado(s).");
        QTest::newRow("reject failed as a word")
            << "reject" << FakeReply::json(Json { { "updated", 2 }, { "failed", "varios" } }) << pending
            << QList<qint64>({ 3, 4, 5 }) << QStringList("erro: 2 rejeitado(s), 1 com pendencia.");
        // A reply that is not an object counts as full success for the number of ids sent.
        QTest::newRow("approve not an object") << "approve" << FakeReply::json(Json::array()) << pending
                                               << QList<qint64>() << QStringList("ok: 2 preco(s) aprovado(s).");
        QTest::newRow("approve refused") << "approve" << FakeReply::text("nao", 500) << pending << all
                                         << QStringList(
                                                "erro: Nao foi possivel aprovar os selecionados: Exception: nao");
        // A missing updated count reads as zero.
        QTest::newRow("reject without updated")
            << "reject" << FakeReply::json(Json { { "failed", 0 } }) << pending << QList<qint64>({ 3, 4, 5 })
            << QStringList("ok: 0 registro(s) rejeitado(s).");
        QTest::newRow("reject with failures")
            << "reject" << FakeReply::json(Json { { "updated", 1 }, { "failed", 1 } }) << pending
            << QList<qint64>({ 3, 4, 5 }) << QStringList("erro: 1 rejeitado(s), 1 com pendencia.");
        // Delete accepts an empty 204 body, or text that is not JSON, as success and counts the
        // ids sent.
        QTest::newRow("delete empty body") << "delete" << FakeReply::text("", 204) << all << QList<qint64>()
                                           << QStringList("ok: 5 registro(s) excluido(s).");
        QTest::newRow("delete not json") << "delete" << FakeReply::text("ok") << all << QList<qint64>()
                                         << QStringList("ok: 5 registro(s) excluido(s).");
        QTest::newRow("delete refused") << "delete" << FakeReply::text("bloqueado", 423) << all << all
                                        << QStringList("erro: Nao foi possivel concluir a acao: Exception: bloqueado");
    }
    void batches()
    {
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        QFETCH(QList<qint64>, sent);
        QFETCH(QList<qint64>, selectedAfter);
        QFETCH(QStringList, toasts);
        auto state = loadedState();
        state->toggleAllVisible(true);
        state->toggleSelected(77, true); // not listed: never sent
        // Id 77 is not listed, so neither count includes it; two of the five listed items are
        // awaiting review.
        QCOMPARE(state->selectedListedCount(), 5);
        QCOMPARE(state->selectedAwaitingCount(), 2);
        backend_.on("POST", root + "/approve", reply);
        backend_.on("POST", root + "/reject", reply);
        backend_.on("DELETE", root, reply);
        // Reject and delete ask for confirmation first, so a yes is scripted for them.
        if (action != "approve")
            dialogs_->script(platform::DialogAnswer::of(true));
        Toasts shown;
        shown.watch(*state);
        bool sawFlag = false;
        // anyBatchRunning must be seen true at some change during the run and false at the end.
        connect(state.get(), &PricingViewState::changed, this, [&] { sawFlag = sawFlag || state->anyBatchRunning(); });
        if (action == "approve")
            awaitTask(state->approveSelected());
        else if (action == "reject")
            awaitTask(state->rejectSelected());
        else
            awaitTask(state->deleteSelected());
        QVERIFY(sawFlag);
        QVERIFY(!state->anyBatchRunning());
        QVERIFY(!state->isBusy(1) && !state->isBusy(5));
        const RecordedRequest &request = backend_.requests().front();
        // The body is JSON holding only the priceReturnIds key.
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QList<qint64> ids;
        const Json body = request.json();
        for (const auto &id : body.at("priceReturnIds"))
            ids << id.get<qint64>();
        QCOMPARE(ids, sent);
        QCOMPARE(request.json().size(), size_t(1));
        QCOMPARE(shown.messages(), toasts);
        // 77 is removed before comparing, so that only listed ids are checked.
        QSet<qint64> listedSelected = state->selectedIds();
        listedSelected.remove(77);
        QCOMPARE(sortedIds(listedSelected), selectedAfter);
        // The confirmation texts count all five ids for delete and only the two awaiting ones for
        // reject.
        if (action == "delete")
            QCOMPARE(dialogs_->lastAsked().text,
                QStringLiteral(
                    "5 registro(s) serao removidos da tela. Precos ja aplicados no Vireveve nao serao desfeitos."));
        if (action == "reject")
            QCOMPARE(dialogs_->lastAsked().text,
                QStringLiteral("2 preco(s) serao rejeitados e nao serao aplicados no Vireveve."));
    }

    // With only the applied item 3 selected, approve and reject have no awaiting ids, so they
    // neither ask nor send. Delete still asks, and a no sends nothing.
    void batchesNeedTheirIds()
    {
        auto state = loadedState();
        state->toggleSelected(3, true);
        awaitTask(state->approveSelected());
        awaitTask(state->rejectSelected());
        QVERIFY(dialogs_->asked().isEmpty());
        dialogs_->script(platform::DialogAnswer::of(false));
        awaitTask(state->deleteSelected());
        QCOMPARE(dialogs_->asked().size(), 1);
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty());
    }

    // A filter change clears the selection and reloads both the list and the filter options. The
    // list query carries groupId, then also subgroupId, and choosing "all" for the group clears
    // both filters and drops the query.
    void filterChanges()
    {
        auto state = loadedState();
        state->toggleSelected(1, true);
        state->setPricingFilter("group", "10");
        QVERIFY(state->selectedIds().isEmpty());
        QTRY_COMPARE(backend_.countOf("GET", root), 1);
        QTRY_COMPARE(backend_.countOf("GET", filtersPath), 1);
        QCOMPARE(backend_.requestsTo(root).front().queryValue("groupId"), QStringLiteral("10"));
        QVERIFY(!backend_.requestsTo(root).front().query.hasQueryItem("subgroupId"));
        state->setPricingFilter("subgroup", "101");
        QTRY_COMPARE(backend_.countOf("GET", root), 2);
        QCOMPARE(backend_.requestsTo(root).back().queryValue("subgroupId"), QStringLiteral("101"));
        QCOMPARE(backend_.requestsTo(filtersPath).size(), size_t(2));
        state->setPricingFilter("group", "all");
        QVERIFY(!state->groupFilter() && !state->subgroupFilter());
        QTRY_COMPARE(backend_.countOf("GET", root), 3);
        QVERIFY(backend_.requestsTo(root).back().query.isEmpty());
    }

    // Values not among the loaded options, group 99 and subgroup 555, are cleared after the
    // reload, while the valid group set earlier stays.
    void filtersNoLongerOfferedAreCleared()
    {
        auto state = loadedState();
        state->setPricingFilter("group", "99");
        QTRY_VERIFY(!state->groupFilter());
        state->setPricingFilter("group", "10");
        state->setPricingFilter("subgroup", "555");
        QTRY_VERIFY(!state->subgroupFilter());
        QCOMPARE(state->groupFilter().value_or(QString()), QStringLiteral("10"));
    }
};

// Test entry point for this class.
VARNO_TEST_MAIN(PricingStateTest)
#include "tst_pricing_state.moc"
