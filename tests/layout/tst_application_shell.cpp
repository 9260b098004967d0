/*
 * Drives the application shell at several window sizes and checks which layout it builds, how the
 * top bar and side panel arrange and cut their texts, that the hosted body survives a switch of
 * layout, and that clicks reach the callbacks. Each test gives the shell the logging actions of a
 * Recorder and feeds it ShellValues. It then resizes and shows the shell and reads the widgets
 * back. Animations are shortened before each test and the clock is reset after it. Tests that
 * switch to the dark theme set the light one back at their end.
 */
#include "helpers/Clock.h"
#include "layout/ApplicationShell.h"
#include "layout/CompactShell.h"
#include "layout/DesktopShell.h"
#include "layout/NavButton.h"
#include "layout/ShellChrome.h"
#include "layout/SidePanel.h"
#include "layout/ThemeModeButton.h"
#include "layout/TopBar.h"
#include "layout/VarnoFiscalCountdownPill.h"
#include "layout/VersionPill.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace varno;
using namespace std::chrono_literals;

namespace {
// Logs every callback the shell fires, in order, so a test can compare what a click produced.
struct Recorder {
    std::vector<MonitorView> selected;
    std::vector<bool> collapsed;
    int versionTaps = 0;
    int settingsOpened = 0;
    std::vector<ThemeMode> modes;

    // The lambdas capture this, so the recorder must outlive the shell that holds the actions.
    ShellActions actions()
    {
        ShellActions actions;
        actions.selectView = [this](MonitorView view) { selected.push_back(view); };
        actions.setSidebarCollapsed = [this](bool value) { collapsed.push_back(value); };
        actions.versionTap = [this] { ++versionTaps; };
        actions.openSettings = [this] { ++settingsOpened; };
        actions.setThemeMode = [this](ThemeMode mode) { modes.push_back(mode); };
        return actions;
    }
};

// Baseline values: the events view, three branches, and a 75-second countdown with the status
// available. Tests change single fields from here.
ShellValues sampleValues()
{
    ShellValues values;
    values.view = MonitorView::events;
    values.branchCount = 3;
    values.routine.countdown = 75s;
    values.routine.statusAvailable = true;
    return values;
}

// Screenshots go to ../screens beside the test binary; mkpath creates the folder when it is
// missing.
QString screensFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screens"));
    QDir().mkpath(folder);
    return folder;
}
} // namespace

class ApplicationShellTest : public QObject {
    Q_OBJECT

private slots:
    // The theme applies to the whole process, so it starts light here.
    void initTestCase() { applyApplicationTheme(Brightness::light); }
    void init() { Clock::useShortAnimations(); }
    void cleanup() { Clock::reset(); }

    // 979 wide is compact, with no side panel and so widths of 0, while 1000 is not. 1000x900 and
    // 1400x700 are dense, with a 216/64 panel; 1920x1080 is not dense and has a 236/72 panel.
    void shellForTheWindowSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dense");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("expandedWidth");
        QTest::addColumn<int>("collapsedWidth");
        QTest::newRow("1000x900") << QSize(1000, 900) << true << false << 216 << 64;
        QTest::newRow("979 wide") << QSize(979, 900) << true << true << 0 << 0;
        QTest::newRow("1400x700") << QSize(1400, 700) << true << false << 216 << 64;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false << false << 236 << 72;
    }
    void shellForTheWindowSize()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dense);
        QFETCH(bool, compact);
        QFETCH(int, expandedWidth);
        QFETCH(int, collapsedWidth);
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        shell.setValues(sampleValues());
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCOMPARE(shell.isDense(), dense);
        QCOMPARE(shell.isCompact(), compact);
        // The dense theme shrinks the type scale of everything in the shell.
        QCOMPARE(themeOf(shell.topBar()).text.titleLarge.size, dense ? 18.0 : 22.0);
        if (compact) {
            QVERIFY(!shell.desktopShell());
            QCOMPARE(shell.compactShell()->navEntries().size(), size_t(8));
            return;
        }
        DesktopShell *desktop = shell.desktopShell();
        QCOMPARE(desktop->sidePanelWidth(), expandedWidth);
        // The content pane starts 18 pixels down in the dense layout and 50 pixels otherwise.
        QCOMPARE(desktop->contentPane()->geometry().top(), dense ? 18 : 50);
        ShellValues collapsed = sampleValues();
        collapsed.sidebarCollapsed = true;
        shell.setValues(collapsed);
        // QTRY is needed because the panel's width is animated; once it settles, the pane sits
        // right beside the narrowed panel.
        QTRY_COMPARE(desktop->sidePanelWidth(), collapsedWidth);
        QCOMPARE(desktop->contentPane()->geometry().left(), collapsedWidth);
    }

    // Made inside a window that has its size already (the console's start),
    // the shell builds the shell of that size only: the one of a fresh
    // widget's default size would be thrown away by the first resize.
    void shellBuiltOnceForTheWindowItOpensIn_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("compact");
        QTest::newRow("1280x800, desktop") << QSize(1280, 800) << false;
        QTest::newRow("900x700, compact") << QSize(900, 700) << true;
    }
    void shellBuiltOnceForTheWindowItOpensIn()
    {
        QFETCH(QSize, window);
        QFETCH(bool, compact);
        QWidget top;
        top.resize(window);
        auto *layout = new QVBoxLayout(&top);
        layout->setContentsMargins(0, 0, 0, 0);
        Recorder recorder;
        auto *shell = new ApplicationShell(recorder.actions(), &top);
        layout->addWidget(shell);
        // Read before show: the shell has already chosen its layout from the size of the window it
        // was placed in.
        QCOMPARE(shell->isCompact(), compact);
        // The QPointer turns null if that shell is deleted, so the check after show proves it was
        // kept rather than rebuilt.
        const QPointer<QWidget> built =
            compact ? static_cast<QWidget *>(shell->compactShell()) : static_cast<QWidget *>(shell->desktopShell());
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QCOMPARE(shell->size(), window);
        QVERIFY(built);
        // Exactly one layout shell exists under the window, so none was built for a default size
        // and then thrown away.
        QCOMPARE(top.findChildren<CompactShell *>().size() + top.findChildren<DesktopShell *>().size(), qsizetype(1));
        QCOMPARE(built->geometry(), QRect(QPoint(), window));
    }

    void topBarArrangement_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<bool>("singleRow");
        // Inner width: window - panel - 2 x margin.
        QTest::newRow("1920 wide, 1636 inside") << QSize(1920, 1080) << false << true;
        QTest::newRow("1340 wide, 1056 inside") << QSize(1340, 1080) << false << false;
        // Dense margins are 16: 1400 - 64 - 32 = 1304 with the panel collapsed, and 1000 - 216 -
        // 32 = 752 with it expanded.
        QTest::newRow("1400x700 collapsed, dense 1304 inside") << QSize(1400, 700) << true << true;
        QTest::newRow("1000x900 dense, 752 inside") << QSize(1000, 900) << false << false;
        // 947 would take one row, but the title block would not fit beside the actions.
        QTest::newRow("compact 979, dense 947 inside") << QSize(979, 900) << false << false;
        // The compact shell has no panel, so 900 - 32 = 868.
        QTest::newRow("compact 900, dense 868 inside") << QSize(900, 900) << false << false;
    }
    void topBarArrangement()
    {
        QFETCH(QSize, window);
        QFETCH(bool, collapsed);
        QFETCH(bool, singleRow);
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.sidebarCollapsed = collapsed;
        shell.setValues(values);
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        // QTRY waits for the bar to settle after the panel's animation and the relayout.
        QTRY_COMPARE(shell.topBar()->isSingleRow(), singleRow);
    }

    void titlesShowWholeWhereTheBarHasRoom_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<MonitorView>("view");
        QTest::newRow("compact 979, dashboard") << QSize(979, 800) << false << MonitorView::dashboard;
        QTest::newRow("compact 979, products") << QSize(979, 800) << false << MonitorView::products;
        QTest::newRow("1440, products") << QSize(1440, 900) << false << MonitorView::products;
        QTest::newRow("1440 collapsed, products") << QSize(1440, 900) << true << MonitorView::products;
        QTest::newRow("1440, fiscal entry") << QSize(1440, 900) << false << MonitorView::fiscalEntry;
    }

    // The title block keeps its room: where the actions beside it would cut
    // the title or the subtitle, the bar takes two rows instead.
    void titlesShowWholeWhereTheBarHasRoom()
    {
        QFETCH(QSize, window);
        QFETCH(bool, collapsed);
        QFETCH(MonitorView, view);
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.view = view;
        values.sidebarCollapsed = collapsed;
        values.routine.title = QStringLiteral("Recebendo/processando retornos");
        values.routine.message = QStringLiteral("Consultando produtos na VarnoFiscal e aplicando os retornos.");
        values.routine.running = true;
        shell.setValues(values);
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTest::qWait(250); // the panel's width animation
        // A bar that would cut either text must have switched to two rows; an uncut subtitle
        // carries no tooltip.
        QTRY_VERIFY(!shell.topBar()->titleLabel()->isElided());
        QVERIFY(!shell.topBar()->subtitleLabel()->isElided());
        QVERIFY(shell.topBar()->subtitleLabel()->toolTip().isEmpty());
    }

    // At 520 wide the subtitle is cut and its tooltip holds the whole text; widening to 979 keeps
    // the compact shell.
    void aCutTitleShowsWholeInItsTooltip()
    {
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.view = MonitorView::products;
        shell.setValues(values);
        shell.resize(520, 700);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        ElidedLabel *subtitle = shell.topBar()->subtitleLabel();
        QTRY_VERIFY(subtitle->isElided());
        QCOMPARE(subtitle->toolTip(), subtitle->text());
        // Wider, within the same shell: the text shows whole, without tooltip.
        shell.resize(979, 700);
        QVERIFY(shell.isCompact());
        // The label is fetched again after the resize rather than reusing the earlier pointer.
        subtitle = shell.topBar()->subtitleLabel();
        QTRY_VERIFY(!subtitle->isElided());
        QVERIFY(subtitle->toolTip().isEmpty());
    }

    void shellTextsAndCreditStandClear_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        for (const bool dark : { false, true }) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("1024x768 %s", theme) << QSize(1024, 768) << dark;
            QTest::addRow("1366x768 %s", theme) << QSize(1366, 768) << dark;
            QTest::addRow("1920x1080 %s", theme) << QSize(1920, 1080) << dark;
            QTest::addRow("compact 900x700 %s", theme) << QSize(900, 700) << dark;
        }
    }

    // At each size: a side-panel entry the panel cuts, selected or not, reads
    // whole in its tooltip; and the credit line has its own row, so a control
    // in the body's lower right corner is never under it.
    void shellTextsAndCreditStandClear()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.view = MonitorView::fiscalDocuments;
        shell.setValues(values);
        // The stretch pushes the button into the body's lower right corner, the spot the credit
        // line must not cover.
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        auto *corner = new QPushButton(QStringLiteral("Proxima pagina"), body);
        column->addWidget(corner, 0, Qt::AlignRight);
        shell.setBody(body);
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTest::qWait(250); // the panel's width animation
        if (!shell.isCompact()) {
            // A cut label must show its whole text as its tooltip; an uncut label may have any
            // tooltip.
            for (NavButton *button : shell.desktopShell()->sidePanel()->navButtons())
                QVERIFY2(!button->isLabelCut() || button->toolTip() == button->label(), qPrintable(button->label()));
        }
        ShellBodyHost *host = shell.isCompact() ? shell.compactShell()->bodyHost() : shell.desktopShell()->bodyHost();
        QCOMPARE(body->parentWidget(), host);
        // The credit line is the host's child named developerSignature. It must lie inside the
        // host and apart from the body.
        QWidget *signature = host->findChild<QWidget *>(QStringLiteral("developerSignature"));
        QVERIFY(signature && signature->isVisible());
        QTRY_VERIFY(!signature->geometry().intersects(body->geometry()));
        QVERIFY(host->rect().contains(signature->geometry()));
        // corner's geometry is in body coordinates, so it is shifted by the body's position before
        // it is compared with the body's geometry.
        QVERIFY(body->geometry().contains(corner->geometry().translated(body->pos())));
        applyApplicationTheme(Brightness::light);
    }

    // The same body widget moves between the desktop and compact hosts as the width changes; the
    // guard shows that it is never deleted on the way.
    void bodyKeepsItsIdentityAcrossShells()
    {
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        shell.setValues(sampleValues());
        shell.resize(1400, 900);
        auto *body = new QLabel(QStringLiteral("corpo"));
        QPointer<QLabel> guard(body);
        shell.setBody(body);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QCOMPARE(body->parentWidget(), shell.desktopShell()->bodyHost());

        shell.resize(900, 900);
        QTRY_VERIFY(shell.isCompact());
        QVERIFY(guard);
        QCOMPARE(body->parentWidget(), shell.compactShell()->bodyHost());
        QVERIFY(body->isVisible());
        QCOMPARE(shell.topBar()->titleLabel()->text(), QStringLiteral("Eventos da voriderado"));

        shell.resize(1400, 900);
        QTRY_VERIFY(!shell.isCompact());
        QVERIFY(guard);
        QCOMPARE(body->parentWidget(), shell.desktopShell()->bodyHost());
        QCOMPARE(shell.body(), body);
    }

    // The settings view has no side-panel entry, so no entry is highlighted in either layout.
    void navigationHighlightsTheSelectedScreen()
    {
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.view = MonitorView::settings;
        shell.setValues(values);
        shell.resize(1400, 900);
        shell.show();
        for (NavButton *button : shell.desktopShell()->sidePanel()->navButtons())
            QVERIFY2(!button->isSelected(), qPrintable(button->label()));
        QCOMPARE(shell.topBar()->titleLabel()->text(), QStringLiteral("Configuracao da voriderado"));

        shell.resize(900, 900);
        QTRY_VERIFY(shell.isCompact());
        const auto &entries = shell.compactShell()->navEntries();
        QCOMPARE(std::count_if(entries.begin(), entries.end(), [](auto *entry) { return entry->isSelected(); }), 0);

        // Entry 6 of the compact list is the dashboard. The click only reports the choice; the
        // highlight moves once the new view comes back through setValues.
        QTest::mouseClick(entries[6], Qt::LeftButton);
        QCOMPARE(recorder.selected, std::vector<MonitorView> { MonitorView::dashboard });
        values.view = MonitorView::dashboard;
        shell.setValues(values);
        QVERIFY(entries[6]->isSelected());
        QVERIFY(!entries.front()->isSelected());
    }

    void selectedEntryStandsOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("collapsed");
        QTest::newRow("light, expanded") << false << false;
        QTest::newRow("light, collapsed") << false << true;
        QTest::newRow("dark, expanded") << true << false;
        QTest::newRow("dark, collapsed") << true << true;
    }

    // The selected entry's icon reads at 3:1 or more on its box, as drawn
    // over the side panel.
    void selectedEntryStandsOut()
    {
        QFETCH(bool, dark);
        QFETCH(bool, collapsed);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.view = MonitorView::products;
        values.sidebarCollapsed = collapsed;
        shell.setValues(values);
        shell.resize(1440, 900);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        NavButton *selected = shell.desktopShell()->sidePanel()->navButtons().front();
        QVERIFY(selected->isSelected());
        QTRY_COMPARE(selected->isCollapsed(), collapsed);
        QTest::qWait(250); // the panel's width animation
        const QImage image = shell.grab().toImage();
        // iconRect is in the button's coordinates; mapping the button's origin to the shell places
        // the rectangle in the grabbed image.
        const QRectF icon = selected->iconRect().translated(selected->mapTo(&shell, QPoint(0, 0)));
        // The box colour is sampled 3 pixels inside the icon's left edge, at its vertical middle.
        const QColor box = image.pixelColor(QPoint(int(icon.left()) + 3, int(icon.center().y())));
        // best starts at 1, the ratio of a colour with itself. The scan stays 6 pixels inside each
        // edge and keeps the highest contrast of any pixel against the box.
        double best = 1;
        for (int y = int(icon.top()) + 6; y < int(icon.bottom()) - 6; ++y)
            for (int x = int(icon.left()) + 6; x < int(icon.right()) - 6; ++x)
                best = std::max(best, contrastRatio(image.pixelColor(x, y), box));
        QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("icon on its box: %1:1").arg(best, 0, 'f', 2)));
        applyApplicationTheme(Brightness::light);
    }

    // Collapse and expand come through two buttons with their own object names. A click only
    // records the request, so the collapsed state is fed back through setValues before the expand
    // button is used.
    void sidePanelActions()
    {
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        shell.setValues(sampleValues());
        shell.resize(1920, 1080);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        SidePanel *panel = shell.desktopShell()->sidePanel();
        QCOMPARE(panel->branchCountLabel()->text(), QStringLiteral("3 filiais cadastradas"));
        auto *collapse = panel->findChild<SidebarCollapseButton *>(QStringLiteral("sidebarCollapseButton"));
        QCOMPARE(collapse->toolTip(), QStringLiteral("Recolher menu"));
        QTest::mouseClick(collapse, Qt::LeftButton);
        QCOMPARE(recorder.collapsed, std::vector<bool> { true });

        ShellValues collapsed = sampleValues();
        collapsed.sidebarCollapsed = true;
        shell.setValues(collapsed);
        auto *expand = panel->findChild<SidebarCollapseButton *>(QStringLiteral("sidebarExpandButton"));
        QVERIFY(expand->isVisible());
        QCOMPARE(expand->toolTip(), QStringLiteral("Expandir menu"));
        auto *status = panel->findChild<SidebarStatusButton *>();
        QCOMPARE(status->toolTip(), QStringLiteral("3 filiais cadastradas. Versão 1.0.9+70"));
        QTest::mouseClick(status, Qt::LeftButton);
        QCOMPARE(recorder.versionTaps, 1);
        // The last side-panel entry is Eventos, selected because the sample view is events; while
        // collapsed it carries its name as its tooltip.
        NavButton *events = panel->navButtons().back();
        QCOMPARE(events->toolTip(), QStringLiteral("Eventos"));
        QVERIFY(events->isSelected());
        QTest::mouseClick(expand, Qt::LeftButton);
        QCOMPARE(recorder.collapsed, (std::vector<bool> { true, false }));
    }

    void topBarActions()
    {
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        shell.setValues(sampleValues());
        shell.resize(1920, 1080);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        TopBar *bar = shell.topBar();
        // The version pill and the settings button each fire their callback once per click.
        QCOMPARE(bar->versionPill()->text(), QStringLiteral("v1.0.9+70"));
        QTest::mouseClick(bar->versionPill(), Qt::LeftButton);
        QCOMPARE(recorder.versionTaps, 1);
        QCOMPARE(bar->settingsButton()->toolTip(), QStringLiteral("Configurar voriderado"));
        QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
        QCOMPARE(recorder.settingsOpened, 1);
    }

    // The open menu is deleted with the button's children, after the
    // button's own destructor has run: it must not write into the button then.
    void themeMenuOpenWhenTheButtonGoes()
    {
        auto *button = new ThemeModeButton;
        button->show();
        QVERIFY(QTest::qWaitForWindowExposed(button));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->openMenu());
        QPointer<QMenu> menu = button->openMenu();
        // Deleting the button deletes the open menu with it, and the QPointer then reads null.
        delete button;
        QVERIFY(!menu);
    }

    // The menu lists three modes with the current one checked. Picking one only reports it; the
    // button's text and tooltip change after the new mode comes back through setValues.
    void themeMenuHandsTheChosenMode()
    {
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.themeMode = ThemeMode::system;
        shell.setValues(values);
        shell.resize(1920, 1080);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        ThemeModeButton *button = shell.topBar()->themeModeButton();
        QCOMPARE(button->toolTip(), QStringLiteral("Tema: Sistema"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->openMenu());
        QMenu *menu = button->openMenu();
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("Escuro"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Claro"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Sistema"));
        QVERIFY(actions[2]->isChecked());
        QVERIFY(!actions[0]->isChecked());
        actions[0]->trigger();
        // Hiding the menu lets the button drop it, which the later QTRY waits for.
        menu->hide();
        QCOMPARE(recorder.modes, std::vector<ThemeMode> { ThemeMode::dark });
        QTRY_VERIFY(!button->openMenu());

        values.themeMode = ThemeMode::dark;
        shell.setValues(values);
        QCOMPARE(button->text(), QStringLiteral("Escuro"));
        QCOMPARE(button->toolTip(), QStringLiteral("Tema: Escuro"));
    }

    // Rows give the countdown in seconds, the title, the message, the elapsed milliseconds, the
    // running flag, the activity key and the status availability, then the expected text and
    // phase.
    void routinePill_data()
    {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("phase");
        // Idle, 75 seconds read 01:15, and with nothing running the phase is stopped.
        QTest::newRow("idle countdown") << 75 << ""
                                        << "" << 0 << false << "" << true << "Próxima consulta em 01:15"
                                        << int(VarnoFiscalOperationPhase::stopped);
        // 5400 ms show as 5s, in whole seconds only; the product-send key gives the sending phase.
        QTest::newRow("product send") << 0 << "Enviando produtos"
                                      << "" << 5400 << true << "varnofiscal-sped-0200" << true
                                      << "Enviando produtos - ha 5s · Em andamento"
                                      << int(VarnoFiscalOperationPhase::sending);
        // Running with a blank title and no key, 3900 seconds read 01:05:00, with the hours shown;
        // the phase is receiving and the message x is not shown.
        QTest::newRow("running without title")
            << 3900 << " "
            << "x" << 0 << true << "" << false << "01:05:00 · VarnoFiscal" << int(VarnoFiscalOperationPhase::receiving);
        // 187000 ms are 3 minutes and 7 seconds, written 3min 07s.
        QTest::newRow("return check") << 0 << "Buscando respostas"
                                      << "Consultando a VarnoFiscal." << 187000 << true << "varnofiscal-returns" << true
                                      << "Buscando respostas - ha 3min 07s · Consultando a VarnoFiscal."
                                      << int(VarnoFiscalOperationPhase::receiving);
        // When not running, the title and message show without the elapsed time, and the phase is
        // stopped even with the returns key.
        QTest::newRow("finished routine")
            << 0 << "Respostas buscadas"
            << "2 filial(is)." << 800 << false << "varnofiscal-returns" << true << "Respostas buscadas · 2 filial(is)."
            << int(VarnoFiscalOperationPhase::stopped);
        QTest::newRow("status unavailable")
            << 30 << "Status da VarnoFiscal indisponível"
            << "Tente novamente." << 0 << false << "" << false
            << "Status da VarnoFiscal indisponível · Tente novamente." << int(VarnoFiscalOperationPhase::stopped);
    }
    void routinePill()
    {
        QFETCH(int, countdown);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, elapsedMs);
        QFETCH(bool, running);
        QFETCH(QString, key);
        QFETCH(bool, available);
        QFETCH(QString, text);
        QFETCH(int, phase);
        VarnoFiscalCountdownPill pill;
        ShellRoutine routine;
        routine.countdown = std::chrono::seconds(countdown);
        routine.title = title;
        routine.message = message;
        routine.elapsed = std::chrono::milliseconds(elapsedMs);
        routine.running = running;
        if (!key.isEmpty())
            routine.activityKey = key;
        routine.statusAvailable = available;
        pill.setRoutine(routine);
        QCOMPARE(pill.text(), text);
        QCOMPARE(int(pill.phase()), phase);
        // confirmed follows statusAvailable directly in every row.
        QCOMPARE(pill.confirmed(), available);
    }

    // Each row saves one grab under the given file name in the screens folder; nothing is
    // compared.
    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QString>("file");
        QTest::newRow("light desktop") << false << QSize(1440, 900) << false << "shell-light-desktop.png";
        QTest::newRow("dark desktop") << true << QSize(1440, 900) << false << "shell-dark-desktop.png";
        QTest::newRow("light dense collapsed")
            << false << QSize(1100, 700) << true << "shell-light-dense-collapsed.png";
        QTest::newRow("light compact") << false << QSize(900, 700) << false << "shell-light-compact.png";
        QTest::newRow("dark compact") << true << QSize(900, 700) << false << "shell-dark-compact.png";
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, window);
        QFETCH(bool, collapsed);
        QFETCH(QString, file);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        Recorder recorder;
        ApplicationShell shell(recorder.actions());
        ShellValues values = sampleValues();
        values.sidebarCollapsed = collapsed;
        values.themeMode = dark ? ThemeMode::dark : ThemeMode::light;
        values.routine.title = QStringLiteral("Buscando respostas");
        values.routine.message = QStringLiteral("Consultando a VarnoFiscal e aplicando retornos no Vireveve.");
        values.routine.elapsed = 187s;
        values.routine.running = true;
        values.routine.activityKey = QStringLiteral("varnofiscal-returns");
        shell.setValues(values);
        shell.setBody(new QLabel(QStringLiteral("  Corpo da tela selecionada")));
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        // A short wait before the grab lets the shell finish painting.
        QTest::qWait(50);
        QVERIFY(shell.grab().save(QDir(screensFolder()).filePath(file)));
        applyApplicationTheme(Brightness::light);
    }
};

VARNO_TEST_MAIN(ApplicationShellTest)
#include "tst_application_shell.moc"
