/*
 * Drives the whole console window with Qt Test against a fake backend that serves the sandbox's
 * sample replies, and checks the shell's behaviour from the outside. Most tests build a fresh
 * preferences store and a shown window through the helpers, wait until settings are loaded and
 * bootstrapping is over, await closeSettings, and only then select a screen through its navigation
 * button. The fixture is started once in initTestCase and shared by every test. The theme is
 * application-wide, so tests that switch it set it back to light before they end, and screenshots
 * go to a folder next to the test binary.
 */
#include "app/IntegrationMonitor.h"
#include "app/IntegrationMonitorState.h"
#include "app/VarnoFiscalApp.h"
#include "features/events/EventsListModels.h"
#include "features/events/EventsView.h"
#include "features/events/EventsViewState.h"
#include "features/fiscal_entry/FiscalEntryDonutSummary.h"
#include "features/fiscal_entry/FiscalEntryHeader.h"
#include "features/fiscal_entry/FiscalEntryView.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "layout/ApplicationShell.h"
#include "layout/DesktopShell.h"
#include "layout/NavButton.h"
#include "layout/ShellChrome.h"
#include "layout/SidePanel.h"
#include "layout/ThemeModeButton.h"
#include "layout/TopBar.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "services/PreferencesStore.h"
#include "services/StartupPreferences.h"
#include "support/BackendFixture.h"
#include "support/PaintLog.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/ApplicationStyle.h"
#include "widgets/PageListView.h"
#include "widgets/StatusChip.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace varno;
using namespace varno::testing;

namespace {
// Resolves ../screens against the executable's folder and creates it (mkpath also succeeds when it
// already exists), so the grab().save calls have somewhere to write.
QString screensFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screens"));
    QDir().mkpath(folder);
    return folder;
}

// Delivers what is queued, and what that queues in turn, as the event loop
// would before it draws, and paints what the window has been asked to paint,
// now.
void paintPending(QWidget *window)
{
    // Three rounds because delivering posted events can post new ones; each round flushes what the
    // previous one queued, and anything chained deeper stays queued.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
}

} // namespace

// The whole console in its shells against the sandbox's sample replies.
class ConsoleShellTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Refers into fixture_, so it is valid only while the fixture lives; it is declared after
    // fixture_ and therefore initialised after it.
    FakeBackend &backend_ = fixture_.backend;

    // The window is resized before show() so that its first layout already uses the requested
    // size; an unexposed window only logs a warning and the test goes on.
    std::unique_ptr<VarnoFiscalApp> shownApp(std::shared_ptr<PreferencesStore> store, QSize size)
    {
        auto app = std::make_unique<VarnoFiscalApp>(std::move(store), std::nullopt);
        app->resize(size);
        app->show();
        if (!QTest::qWaitForWindowExposed(app.get()))
            qWarning("the window was not exposed");
        return app;
    }
    // Deletes the whole store folder first, so no preference written by an earlier test leaks into
    // this one.
    static std::shared_ptr<PreferencesStore> freshStore()
    {
        QDir(StartupPreferences::storeFolder()).removeRecursively();
        return PreferencesStore::open(StartupPreferences::storeFolder());
    }
    // The button is found by the object name "nav_" plus the view's name; a failed QVERIFY here
    // returns from this helper only, so the calling test keeps running with the failure recorded.
    static void select(QWidget &root, MonitorView view)
    {
        auto *entry = root.findChild<QAbstractButton *>(QStringLiteral("nav_") + monitorViewName(view));
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // Every test talks to this backend, so a failed start is reported before any test runs;
        // the sandbox path is built at compile time from VARNO_FIXTURES_DIR.
        QVERIFY(fixture_.start());
        backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
    }

    void themeMenuStoresTheMode()
    {
        auto store = freshStore();
        auto app = shownApp(store, QSize(1400, 900));
        ThemeModeButton *button = app->monitor()->shell()->topBar()->themeModeButton();
        // A fresh store starts in the light mode, shown as "Claro".
        QCOMPARE(button->text(), QStringLiteral("Claro"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->openMenu());
        button->openMenu()->actions().at(0)->trigger(); // Escuro
        // The store is written after the menu action, not during it, so the value is polled.
        QTRY_COMPARE(store->getString(QStringLiteral("theme_mode")), std::optional<QString>(QStringLiteral("dark")));
        QTRY_COMPARE(app->monitor()->shell()->topBar()->themeModeButton()->text(), QStringLiteral("Escuro"));
        // Restores the global theme so later tests and their screenshots start from light.
        applyApplicationTheme(Brightness::light);
    }

    void collapsePreferenceSurvivesARestart()
    {
        auto store = freshStore();
        {
            auto app = shownApp(store, QSize(1920, 1080));
            DesktopShell *desktop = app->monitor()->shell()->desktopShell();
            // At 1920 px the expanded side panel is 236 px wide, and collapsed it is 72 px.
            QCOMPARE(desktop->sidePanelWidth(), 236);
            auto *collapse = desktop->findChild<QAbstractButton *>(QStringLiteral("sidebarCollapseButton"));
            QTest::mouseClick(collapse, Qt::LeftButton);
            // The state flag flips on the click itself, while the width and the stored value
            // follow later, hence the QTRY checks.
            QVERIFY(app->monitor()->state().sidebarCollapsed());
            QTRY_COMPARE(desktop->sidePanelWidth(), 72);
            QTRY_COMPARE(store->getBool(QStringLiteral("sidebar_collapsed")), std::optional<bool>(true));
        }
        // The first window is gone by now; the reopened one gets a newly opened store on the same
        // folder rather than the earlier object, so the collapsed width must come from what was
        // saved.
        auto reopened = shownApp(PreferencesStore::open(StartupPreferences::storeFolder()), QSize(1920, 1080));
        QCOMPARE(reopened->monitor()->shell()->desktopShell()->sidePanelWidth(), 72);
    }

    void eventLogFromTheSandbox()
    {
        auto app = shownApp(freshStore(), QSize(1400, 900));
        IntegrationMonitorState &state = app->monitor()->state();
        QTRY_VERIFY(state.settingsLoaded() && !state.bootstrapping());
        awaitTask(state.closeSettings());
        select(*app, MonitorView::events);
        QCOMPARE(state.view(), MonitorView::events);
        QTRY_VERIFY(qobject_cast<EventsView *>(app->monitor()->currentScreen()));
        auto *events = qobject_cast<EventsView *>(app->monitor()->currentScreen());
        QTRY_VERIFY(!events->state().loading());
        // The timeline and the audit log are lists on models: rows, not widgets.
        // The cards are rebuilt after the load's last change and laid out
        // after that, so both are waited for.
        const auto list = [events](const QString &name) { return events->findChild<PageListView *>(name); };
        QTRY_VERIFY(list(QStringLiteral("communicationTimelineRows")) && list(QStringLiteral("auditLogRows")));
        const QPointer<PageListView> timeline = list(QStringLiteral("communicationTimelineRows"));
        const QPointer<PageListView> audit = list(QStringLiteral("auditLogRows"));
        // Counts come from the sandbox replies: 7 timeline rows, 4 audit rows and 4 communication
        // nodes.
        QCOMPARE(timeline->model()->rowCount(), 7);
        QCOMPARE(audit->model()->rowCount(), 4);
        QCOMPARE(events->findChildren<QWidget *>(QStringLiteral("communicationNode")).size(), 4);
        QStringList headings;
        QStringList statuses;
        for (int row = 0; row < timeline->model()->rowCount(); ++row) {
            const QModelIndex index = timeline->model()->index(row, 0);
            // Rows without a detail heading are skipped, so headings ends with 4 entries while
            // statuses collects all 7.
            if (const QString heading = index.data(CommunicationTimelineModel::detailHeadingRole).toString();
                !heading.isEmpty())
                headings << heading;
            statuses << index.data(CommunicationTimelineModel::statusLabelRole).toString();
        }
        QCOMPARE(headings,
            (QStringList {
                "Detalhes da falha", "Detalhes da atenção", "Detalhes do processamento", "Detalhes da falha" }));
        QCOMPARE(statuses, (QStringList { "OK", "OK", "Enviado", "Atenção", "Processando", "Falha", "OK" }));
        QCOMPARE(labelTexts(events, QStringLiteral("lastCommunicationRoute")),
            QStringList { "Monitor -> VarnoFiscal - VarnoFiscal API - 842 ms" });
        QCOMPARE(audit->model()->index(0, 0).data(AuditLogModel::changeRole).toString(),
            QStringLiteral("NCM: 22021000 → 22029900"));
        QCOMPARE(audit->model()->index(1, 0).data(AuditLogModel::changeRole).toString(),
            QStringLiteral("CEST: Não informado → 0300700"));
        // Each list is as tall as its rows: the page scrolls, not the list.
        QTRY_VERIFY(timeline && timeline->height() >= timeline->heightForWidth(timeline->width()) - 1);
        // Seven rows averaging more than 60 px each: the list is laid out at full height rather
        // than clipped into a short scrolling box.
        QVERIFY(timeline->height() > 7 * 60);

        // The screen keeps its state across the shells: the same widget moves.
        QPointer<QWidget> screen = events;
        const auto *stateBefore = &events->state();
        QTest::qWait(200); // the buttons' captions fade back in
        QVERIFY(events->grab().save(QDir(screensFolder()).filePath("events-light-desktop.png")));
        // 900 px wide switches to the compact shell and 1400 px switches back; the same state
        // object address proves the state survived the move.
        app->resize(900, 800);
        QTRY_VERIFY(app->monitor()->shell()->isCompact());
        QVERIFY(screen);
        QCOMPARE(&qobject_cast<EventsView *>(screen.data())->state(), stateBefore);
        QCOMPARE(app->monitor()->currentScreen(), screen.data());
        QTest::qWait(50);
        QVERIFY(app->grab().save(QDir(screensFolder()).filePath("console-events-light-compact.png")));
        app->resize(1400, 900);
        QTRY_VERIFY(!app->monitor()->shell()->isCompact());
        QVERIFY(screen);
        QTest::qWait(50);
        QVERIFY(app->grab().save(QDir(screensFolder()).filePath("console-events-light-desktop.png")));

        // Another screen discards it; the dashboard reads the controller's data.
        select(*app, MonitorView::dashboard);
        // Leaving the events screen destroys its view, which clears the QPointer; the check is
        // polled because the deletion may happen later.
        QTRY_VERIFY(!screen);
        // The dashboard's data is loaded through the controller state and must be non-empty before
        // the screenshots are taken.
        awaitTask(state.loadBranchDiagnostics());
        QVERIFY(!state.branchDiagnostics().isEmpty());
        QTest::qWait(50);
        QVERIFY(app->grab().save(QDir(screensFolder()).filePath("console-dashboard-light-desktop.png")));
        applyApplicationTheme(Brightness::dark);
        QTest::qWait(50);
        QVERIFY(app->grab().save(QDir(screensFolder()).filePath("console-dashboard-dark-desktop.png")));
        select(*app, MonitorView::events);
        QTRY_VERIFY(qobject_cast<EventsView *>(app->monitor()->currentScreen()));
        QTRY_VERIFY(!qobject_cast<EventsView *>(app->monitor()->currentScreen())->state().loading());
        QTest::qWait(50);
        QVERIFY(app->grab().save(QDir(screensFolder()).filePath("console-events-dark-desktop.png")));
        app->resize(900, 800);
        QTRY_VERIFY(app->monitor()->shell()->isCompact());
        QTest::qWait(50);
        QVERIFY(app->grab().save(QDir(screensFolder()).filePath("console-events-dark-compact.png")));
        // Back to light so the following tests are unaffected by the dark screenshots.
        applyApplicationTheme(Brightness::light);
    }

    void returnCheckFromTheEventLogFinishesTheRoutine()
    {
        auto app = shownApp(freshStore(), QSize(1400, 900));
        IntegrationMonitorState &state = app->monitor()->state();
        QTRY_VERIFY(state.settingsLoaded() && !state.bootstrapping());
        awaitTask(state.closeSettings());
        select(*app, MonitorView::events);
        QTRY_VERIFY(qobject_cast<EventsView *>(app->monitor()->currentScreen()));
        auto *events = qobject_cast<EventsView *>(app->monitor()->currentScreen());
        QTRY_VERIFY(!events->state().loading());
        // Clicks the events screen's return-check button; the routine counts below come from the
        // sandbox replies.
        auto *button = events->findChild<QWidget *>(QStringLiteral("eventsCheckReturns"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(state.activityTitle(), QStringLiteral("Respostas buscadas"));
        // Once the title shows the finished routine, the activity must no longer be running.
        QVERIFY(!state.activityRunning());
        QVERIFY(
            state.activityMessage().endsWith(QStringLiteral("2 filial(is), 4 busca(s), 4 com resposta, 0 falha(s).")));
    }

    // A wheel step over a long page moves the pixels already drawn, under
    // the shell's shadow that lies over the page: it paints the strip that
    // comes into sight and the band the shadow covers, not the page and the
    // rest of the shell again. The fiscal documents' sideways bar,
    // which follows the bottom of the visible rows, moves at every step.
    void wheelStepPaintsWhatComesIntoSight_data()
    {
        // Each row runs the wheel test on a different screen with a long page.
        QTest::addColumn<MonitorView>("view");
        QTest::newRow("fiscal-entry tiles") << MonitorView::fiscalEntry;
        QTest::newRow("fiscal documents") << MonitorView::fiscalDocuments;
    }
    void wheelStepPaintsWhatComesIntoSight()
    {
        QFETCH(MonitorView, view);
        // A 1366x768 window is small enough that each screen's page overflows and can scroll.
        auto app = shownApp(freshStore(), QSize(1366, 768));
        IntegrationMonitorState &state = app->monitor()->state();
        QTRY_VERIFY(state.settingsLoaded() && !state.bootstrapping());
        awaitTask(state.closeSettings());
        select(*app, view);
        QTRY_VERIFY(app->monitor()->currentScreen());
        QWidget *screen = app->monitor()->currentScreen();
        // The page is taken to be the visible scroll area with the largest vertical range, so
        // smaller nested scroll areas are skipped.
        const auto pageScroll = [screen] {
            QScrollArea *page = nullptr;
            for (QScrollArea *scroll : screen->findChildren<QScrollArea *>())
                if (scroll->isVisible()
                    && (!page || scroll->verticalScrollBar()->maximum() > page->verticalScrollBar()->maximum()))
                    page = scroll;
            return page;
        };
        // A range above 300 px leaves room for the two downward 120-unit steps to actually move
        // the page.
        QTRY_VERIFY(pageScroll() && pageScroll()->verticalScrollBar()->maximum() > 300);
        QScrollArea *scroll = pageScroll();
        auto *body = app->findChild<ShellBodyHost *>();
        // Widgets are later classified relative to the body host, so the page must sit inside it.
        QVERIFY(body && body->isAncestorOf(scroll));

        QWidget *viewport = scroll->viewport();
        const qint64 viewportArea = qint64(viewport->width()) * viewport->height();
        // Positive y in angleDelta means the wheel turned away from the user, so -120 scrolls
        // down; the page starts at the top, so it goes down twice and then back up once.
        for (const int delta : { -120, -120, 120 }) {
            // Flushes paints already queued so they are not counted as this step's paints.
            paintPending(app.get());
            PaintedWidgets painted;
            const QPoint at = viewport->rect().center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            paintPending(app.get());
            // The strip that came into sight, and the band under the
            // shadow: a small part of the page (the page's own
            // widget, which covers the viewport where it paints a surface).
            const qint64 area = std::max(painted.areas.value(viewport), painted.areas.value(scroll->widget()));
            QVERIFY(area > 0);
            // Less than a quarter of the viewport: for a 1000x600 viewport (600000 px), the
            // painted area must stay below 150000 px.
            QVERIFY2(area * 4 < viewportArea, qPrintable(QStringLiteral("%1 of %2 px").arg(area).arg(viewportArea)));
            QStringList outside;
            const QSet<QWidget *> widgets = painted.distinct();
            for (QWidget *widget : widgets)
                if (!scroll->isAncestorOf(widget) && !widget->isAncestorOf(scroll) && widget->parentWidget() != body)
                    outside << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
            QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
        }
    }

    // The fiscal-entry screen as a new user meets it: the header and the
    // donut from the sample replies, the sync and the XML import reporting,
    // the import's outcome in the top bar, and the help.
    void fiscalEntryFromTheSandbox()
    {
        // The one queued answer is what the file picker returns when the launch button asks for an
        // XML file.
        auto dialogs = std::make_shared<platform::FakeDialogs>(QList<platform::DialogAnswer> {
            platform::DialogAnswer::file(QStringLiteral("48213.xml"), QByteArrayLiteral("<nfeProc/>")) });
        // Declared before the window, so the fake platform stays installed until after the window
        // is destroyed.
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        auto app = shownApp(freshStore(), QSize(1400, 900));
        IntegrationMonitorState &state = app->monitor()->state();
        QTRY_VERIFY(state.settingsLoaded() && !state.bootstrapping());
        awaitTask(state.closeSettings());
        select(*app, MonitorView::fiscalEntry);
        QTRY_VERIFY(qobject_cast<FiscalEntryView *>(app->monitor()->currentScreen()));
        auto *screen = qobject_cast<FiscalEntryView *>(app->monitor()->currentScreen());
        QTRY_VERIFY(!screen->state().loading());
        // The sandbox replies give 15 notes in total, 3 of them launched today.
        QCOMPARE(screen->summary()->total(), 15);
        QCOMPARE(screen->summary()->launchedToday(), 3);
        QCOMPARE(screen->summary()->lineText(), QStringLiteral("3 lancada(s) hoje pelo monitor."));

        // True as soon as any open toast's message starts with the given prefix.
        const auto toastShown = [](const QString &start) {
            for (const OAlertOverlay *toast : OAlert::openToasts())
                if (toast->message().startsWith(start))
                    return true;
            return false;
        };
        QTest::mouseClick(screen->header()->syncButton(), Qt::LeftButton);
        // The sync reports the 4 notes it found in a toast, and its flag clears afterwards.
        QTRY_VERIFY(toastShown(QStringLiteral("Consulta finalizada. 4 nota(s)")));
        QTRY_VERIFY(!screen->state().syncing());

        QTest::mouseClick(screen->header()->launchButton(), Qt::LeftButton);
        QTRY_COMPARE(state.activityTitle(), QStringLiteral("XML validado"));
        QVERIFY(state.activityMessage().startsWith(QStringLiteral("XML validado: nota 48213")));
        QTRY_VERIFY(toastShown(QStringLiteral("XML validado: nota 48213")));
        QTRY_VERIFY(!screen->state().launchingManualXml());
        // Exactly one POST to the launch endpoint: a repeated or doubled submission would make
        // this count 2.
        QCOMPARE(backend_.countOf("POST", QStringLiteral("/api/monitor/fiscal-entry/xml/launch")), 1);

        QTest::mouseClick(screen->header()->helpButton(), Qt::LeftButton);
        QDialog *help = nullptr;
        // The assignment inside the polled condition keeps the dialog once it is found by object
        // name; rejecting it closes it so no modal dialog outlives the test.
        QTRY_VERIFY((help = app->findChild<QDialog *>(QStringLiteral("fiscalEntryHelpDialog"))));
        help->reject();
    }
};

// The moc include that follows is required because a Q_OBJECT class is declared in this .cpp file.
VARNO_TEST_MAIN(ConsoleShellTest)
#include "tst_console_shell.moc"
