/*
 * Drives the events screen against a fake backend and checks four things: the page size limits it
 * keeps, that its row models pass Qt's model tester and copy their texts, that relative-time
 * labels refresh without any request, and that light and dark screenshots get saved. initTestCase
 * starts the fixture once. init resets it, pins the clock to a fixed moment and routes both list
 * paths to fixture replies. cleanup puts the light theme back so a dark screenshot row cannot leak
 * into the next test. Each test builds its own EventsView and waits until state().loading() turns
 * false before checking anything.
 */
#include "features/events/EventsListModels.h"
#include "features/events/EventsView.h"
#include "features/events/EventsViewState.h"
#include "helpers/Clock.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/PageListView.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QScrollArea>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// Both list paths are routed in init, and a test that needs other data routes the same path again
// to override it.
const QString communicationsPath = QStringLiteral("/api/monitor/communications");
const QString auditPath = QStringLiteral("/api/monitor/products/audit-logs");
// Every relative time and formatted date below is computed against this moment, which carries a
// -03:00 offset so the fixture times line up with it.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-05T10:00:00-03:00"), Qt::ISODate);

// A list far past the page asked for, made here rather than kept as a file.
Json manyAuditEntries(int count)
{
    // Each entry carries two 200-character descriptions, so 5000 of them make the reply heavy to
    // parse, not just long.
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json entry = Json::object();
        entry["id"] = i;
        entry["occurredAt"] = "2026-03-05T09:00:00-03:00";
        entry["actionType"] = "product_return_applied";
        entry["fieldName"] = "ncm";
        entry["oldValue"] = "22021000";
        // The new value counts up from 22029900, so entry 99, the last one of a 100-entry page,
        // reads 22029999.
        entry["newValue"] = std::to_string(22029900 + i);
        entry["oldData"] = Json::object({ { "ncm", "22021000" }, { "descricao", std::string(200, 'x') } });
        entry["newData"] = Json::object({ { "ncm", "22029900" }, { "descricao", std::string(200, 'y') } });
        list.push_back(entry);
    }
    return list;
}

// All events share one timestamp, so their relative time texts always agree.
Json manyEvents(int count, const QDateTime &at)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        Json event = Json::object();
        event["id"] = i;
        event["occurredAt"] = at.toString(Qt::ISODate).toStdString();
        // Odd ids get "VarnoFiscal API" and even ids get "Vireveve DB", so event 0 is a Vireveve
        // DB event.
        event["system"] = i % 2 ? "VarnoFiscal API" : "Vireveve DB";
        event["direction"] = "Monitor -> VarnoFiscal";
        // Ids divisible by 3 fail, so events 0, 3, 6 and so on are failures and the rest succeed.
        event["status"] = i % 3 ? "success" : "failed";
        event["title"] = "Evento " + std::to_string(i);
        event["detail"] = "Detalhe " + std::to_string(i);
        list.push_back(event);
    }
    return list;
}

} // namespace

class EventsViewTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // This reference is initialised from fixture_, which works only because fixture_ is declared
    // first.
    FakeBackend &backend_ = fixture_.backend;

private slots:
    void initTestCase()
    {
        applyApplicationTheme(Brightness::light);
        QVERIFY(fixture_.start());
    }
    void init()
    {
        QVERIFY(fixture_.reset());
        // A fixed provider keeps "now" still, so texts such as "agora" and formatted dates do not
        // depend on when the test runs.
        Clock::setNowProvider([] { return now; });
        backend_.on("GET", communicationsPath, FakeReply::fixture("events/communications.json"));
        backend_.on("GET", auditPath, FakeReply::fixture("events/audit-logs.json"));
    }
    void cleanup()
    {
        fixture_.cleanup();
        // Resets the theme after every test, because the screenshot rows switch to dark.
        applyApplicationTheme(Brightness::light);
    }

    // A backend that sends far more than the page asked for: the screen
    // keeps the page (80 events, 100 entries), shows the first 12 events,
    // and draws rows through a delegate instead of building widgets for them.
    void showsAtMostThePageAskedFor()
    {
        // These routes replace the ones init installed, for this test only.
        backend_.on("GET", communicationsPath, FakeReply::json(manyEvents(500, now)));
        backend_.on("GET", auditPath, FakeReply::json(manyAuditEntries(5000)));
        EventsView view({}, {}, {});
        view.resize(1200, 900);
        view.show();
        // The long timeout allows for parsing 5000 heavy audit entries.
        QTRY_VERIFY_WITH_TIMEOUT(!view.state().loading(), 15000);
        // Lets queued events run so the models have picked up the final state before they are
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(view.state().communications().size(), EventsViewState::communicationsLimit);
        QCOMPARE(view.state().auditLogs().size(), EventsViewState::auditLogPageSize);
        // The state holds communicationsLimit events, but the timeline model exposes only
        // timelineRows of them.
        QCOMPARE(view.timelineModel().rowCount(), EventsView::timelineRows);
        QCOMPARE(view.auditModel().rowCount(), EventsViewState::auditLogPageSize);
        // Row 99 is the last kept entry, so its change line joins the old value 22021000 with
        // 22029900 + 99.
        QCOMPARE(view.auditModel().index(99, 0).data(AuditLogModel::changeRole).toString(),
            QStringLiteral("NCM: 22021000 → 22029999"));
        // Rows are not widgets: the whole screen holds a few dozen labels.
        QVERIFY2(view.findChildren<QLabel *>().size() < 60,
            qPrintable(QString::number(view.findChildren<QLabel *>().size())));
        auto *audit = view.findChild<PageListView *>(QStringLiteral("auditLogRows"));
        QVERIFY(audit);
        // As tall as its hundred rows: the page scrolls, not the list.
        QTRY_VERIFY(audit->height() > 100 * 60);
        // The list's height equals its own heightForWidth answer, so it is sized to its content
        // and not clipped.
        QCOMPARE(audit->height(), audit->heightForWidth(audit->width()));
    }

    void rowModelsAreSoundAndCopyTheirTexts()
    {
        EventsView view({}, {}, {});
        view.resize(1200, 900);
        view.show();
        QTRY_VERIFY(!view.state().loading());
        // The testers attach after loading and report through QtTest, so a broken model fails this
        // test.
        QAbstractItemModelTester timelineTester(
            &view.timelineModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester auditTester(
            &view.auditModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        const CommunicationTimelineModel &timeline = view.timelineModel();
        // The communications fixture yields three timeline rows.
        QCOMPARE(timeline.rowCount(), 3);
        // Row 1 is the failed event, which is the row that has a branch and a detail heading.
        const QModelIndex failed = timeline.index(1, 0);
        QCOMPARE(failed.data().toString(), QStringLiteral("Leitura de produtos"));
        QCOMPARE(failed.data(CommunicationTimelineModel::statusLabelRole).toString(), QStringLiteral("Falha"));
        QCOMPARE(failed.data(CommunicationTimelineModel::branchRole).toString(), QStringLiteral("Filial 2"));
        QCOMPARE(
            failed.data(CommunicationTimelineModel::detailHeadingRole).toString(), QStringLiteral("Detalhes da falha"));
        // The meta line joins the direction, the system and the dd/MM/yyyy HH:mm time with " - ".
        QCOMPARE(failed.data(CommunicationTimelineModel::metaRole).toString(),
            QStringLiteral("Monitor -> Vireveve - Vireveve DB - 05/03/2026 09:05"));
        // A success shows its detail as plain text, without a box.
        QVERIFY(timeline.index(0, 0).data(CommunicationTimelineModel::detailHeadingRole).toString().isEmpty());

        // The detail can be copied: select the row, then Ctrl+C.
        auto clipboard = std::make_shared<platform::FakeClipboard>();
        // Only the fifth slot, the clipboard, is filled with a fake; the other platform slots are
        // null.
        platform::ScopedPlatform fakes({ nullptr, nullptr, nullptr, nullptr, clipboard });
        auto *list = view.findChild<PageListView *>(QStringLiteral("communicationTimelineRows"));
        QVERIFY(list);
        list->setFocus();
        // ClearAndSelect leaves exactly this one row selected before the copy shortcut.
        list->selectionModel()->select(failed, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // The copied text is the title with its status label in parentheses, then the meta line,
        // the branch and the detail, one per line.
        QCOMPARE(clipboard->text(),
            QStringLiteral("Leitura de produtos (Falha)\nMonitor -> Vireveve - Vireveve DB - 05/03/2026 09:05\n"
                           "Filial 2\ntimeout ao consultar"));
    }

    // The "agora" and "min atras" texts are set again as time passes, with
    // no rebuild of the screen and no request.
    void relativeTimesStayTrueWithoutARequest()
    {
        // Clears the fixed provider so that the manual clock set next controls "now".
        Clock::setNowProvider({}); // the manual clock moves "now"
        Clock::useManualTime(now);
        // Both events are 30 s old, so every time text starts as "agora".
        backend_.on("GET", communicationsPath, FakeReply::json(manyEvents(2, now.addSecs(-30))));
        EventsView view({}, {}, {});
        view.resize(1200, 900);
        view.show();
        QTRY_VERIFY(!view.state().loading());
        QTRY_VERIFY(view.findChild<QLabel *>(QStringLiteral("lastCommunication")));
        QLabel *last = view.findChild<QLabel *>(QStringLiteral("lastCommunication"));
        QCOMPARE(last->text(), QStringLiteral("Ultima comunicacao: Evento 0 - agora"));
        // Node details in on-screen order; the node with no event reads "sem comunicacao".
        QCOMPARE(labelTexts(&view, QStringLiteral("communicationNodeDetail")),
            (QStringList { "Tela e servico local", "agora - Falha", "sem comunicacao", "agora - OK" }));
        // Only requests made after this point are counted at the end.
        backend_.clearRequests();

        // Moves the clock forward 100 s, so the events are 130 s old, which truncates to "2 min
        // atras".
        Clock::advance(100s);
        QTRY_COMPARE(last->text(), QStringLiteral("Ultima comunicacao: Evento 0 - 2 min atras"));
        QCOMPARE(labelTexts(&view, QStringLiteral("communicationNodeDetail")),
            (QStringList { "Tela e servico local", "2 min atras - Falha", "sem comunicacao", "2 min atras - OK" }));
        // The same QLabel pointer shows the label was updated in place and not rebuilt.
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("lastCommunication")), last);
        // The refresh of the relative times made no request at all.
        QCOMPARE(backend_.requests().size(), size_t(0));
    }

    void screenshots_data()
    {
        // One row per theme, so the same page is grabbed in light and in dark.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        EventsView view({}, {}, {});
        view.resize(1100, 900);
        view.show();
        QTRY_VERIFY(!view.state().loading());
        QTest::qWait(250);
        // The content widget of the scroll area is grabbed, not the viewport, so the whole page is
        // in the picture, including parts scrolled out of view.
        auto *scroll = view.findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->widget());
        QWidget *content = scroll->widget();
        QVERIFY(content->grab().save(
            QDir(screensFolder())
                .filePath(dark ? QStringLiteral("events-page-dark.png") : QStringLiteral("events-page-light.png"))));
    }
};

// The macro supplies main() for this test class.
VARNO_TEST_MAIN(EventsViewTest)
#include "tst_events_view.moc"
