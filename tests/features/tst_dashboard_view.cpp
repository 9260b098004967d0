/*
 * Widget tests for DashboardView and TileGrid. Each test builds a view from branches, diagnostics
 * and a lock status, then reads its labels by object name through labelTexts. They cover the empty
 * and fixture dashboards, then relative times that refresh in place under a manual clock. They
 * also check tile reflow as the grid's width changes and the cap on built tiles. The light theme
 * is applied once per class, and Clock is pinned in init and reset in cleanup.
 */
#include "features/dashboard/DashboardSummary.h"
#include "features/dashboard/DashboardView.h"
#include "helpers/Clock.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/InlineStates.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/TintedBox.h"

#include <QDir>
#include <QLabel>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-05T10:00:00-03:00"), Qt::ISODate);

QList<BranchDiagnostic> fixtureDiagnostics()
{
    QList<BranchDiagnostic> diagnostics;
    for (const Json &item : objectItems(fixtureJson("dashboard/diagnostics.json")))
        diagnostics.append(BranchDiagnostic::fromJson(item));
    return diagnostics;
}
} // namespace

class DashboardViewTest : public QObject {
    Q_OBJECT

private slots:
    // Applied once for the class so that tint colours can be compared with the light palette.
    void initTestCase() { applyApplicationTheme(Brightness::light); }
    void init()
    {
        Clock::setNowProvider([] { return now; });
    }
    void cleanup() { Clock::reset(); }

    void emptyDashboard()
    {
        DashboardView view({}, {}, VarnoFiscalLockStatus {});
        view.resize(1000, 800);
        view.show();
        QCOMPARE(labelTexts(&view, "ownerSummaryTitle"), QStringList { "Cadastro de filiais carregado" });
        QCOMPARE(
            labelTexts(&view, "metricValue"), (QStringList { "0/0", "Não verificado", "Não verificado", "Sem dados" }));
        QCOMPARE(labelTexts(&view, "lockTitle"), QStringList { "Comunicacao VarnoFiscal livre" });
        QCOMPARE(labelTexts(&view, "lockFirstLine"), QStringList { "Livre para novas rotinas VarnoFiscal." });
        const auto empty = view.findChildren<InlineEmptyState *>();
        QCOMPARE(empty.size(), 1);
        QVERIFY(empty.front()->text().startsWith(QStringLiteral("Nenhuma filial real carregada.")));
        // The summary's box is tinted with the success colour.
        auto *summary = view.findChild<TintedBox *>(QStringLiteral("ownerSummary"));
        // Only rgb() is compared, so alpha differences do not count.
        QCOMPARE(summary->borderColor().rgb(), orvella(summary).success.rgb());
    }

    void fixtureDashboard()
    {
        const auto branches = branchesFromJson(fixtureJson("dashboard/branches.json"));
        auto diagnostics = fixtureDiagnostics();
        VarnoFiscalLockStatus lock;
        lock.isActive = true;
        lock.ownerName = QStringLiteral("CAIXA-01");
        DashboardView view(branches, diagnostics, lock);
        view.resize(1200, 900);
        view.show();
        // Waits until the window is exposed so that layout and label texts are settled before they
        // are read.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(labelTexts(&view, "ownerSummaryTitle"), QStringList { "Há avisos nos resultados operacionais" });
        QCOMPARE(labelTexts(&view, "ownerSummarySubtitle"), QStringList { "1 filial(is) com atenção." });
        QCOMPARE(labelTexts(&view, "metricValue"),
            (QStringList { "2/3", "Não verificado", "Não verificado", "30 min atras" }));
        QCOMPARE(labelTexts(&view, "lockTitle"), QStringList { "Rotina VarnoFiscal em execucao" });
        // This lock has no reservation or heartbeat, so the line holds only the machine.
        QCOMPARE(labelTexts(&view, "lockFirstLine"), QStringList { "Maquina: CAIXA-01" });
        QCOMPARE(view.findChildren<QWidget *>(QStringLiteral("branchTile")).size(), 3);
        // Only the healthy first tile carries a summary line. The attention tile's summary is
        // empty.
        QCOMPARE(labelTexts(&view, "branchTileSummary"), QStringList { "Tudo certo na ultima verificacao." });

        // Every branch checked: the sums show, the failures with the count format.
        diagnostics[2].lastReturnCheckAt = now;
        // Marking the third diagnostic checked makes every branch verified, so the sums replace
        // "Não verificado".
        view.setDashboardData(branches, diagnostics, lock);
        QCOMPARE(labelTexts(&view, "metricValue"), (QStringList { "2/3", "1300", "1.234", "30 min atras" }));

        QDir().mkpath(QCoreApplication::applicationDirPath() + "/../screens");
        // The short wait lets the view repaint before grab() captures it for the saved screenshot.
        QTest::qWait(20);
        view.grab().save(QCoreApplication::applicationDirPath() + "/../screens/dashboard-light.png");
    }

    // "agora", "2 min atras" stay true while the data stays the same: the
    // texts are set again as time passes, and nothing else is rebuilt.
    void relativeTimesStayTrueWithoutARebuild()
    {
        // The fixed provider from init is cleared first, so the manual time is what Clock reports
        // and advance() can move it.
        Clock::setNowProvider({}); // the manual clock moves "now"
        Clock::useManualTime(now);
        auto branches = branchesFromJson(fixtureJson("dashboard/branches.json"));
        for (BranchConfig &branch : branches)
            branch.lastSync = now.addSecs(-50);
        VarnoFiscalLockStatus lock;
        lock.isActive = true;
        lock.ownerName = QStringLiteral("SERVIDOR");
        lock.heartbeatAt = now.addSecs(-30);
        DashboardView view(branches, {}, lock);
        view.resize(1000, 800);
        view.show();
        QLabel *lastSync = view.findChildren<QLabel *>(QStringLiteral("metricValue")).value(3);
        QLabel *tileSync = view.findChild<QLabel *>(QStringLiteral("branchTileSync"));
        QLabel *lockLine = view.findChild<QLabel *>(QStringLiteral("lockFirstLine"));
        QVERIFY(lastSync && tileSync && lockLine);
        QCOMPARE(lastSync->text(), QStringLiteral("agora"));
        QCOMPARE(tileSync->text(), QStringLiteral("Cadastro lido agora"));
        QCOMPARE(lockLine->text(), QStringLiteral("Maquina: SERVIDOR - Ultimo sinal agora"));

        // Sync is now 61 s old and reads "1 min atras". The heartbeat is 41 s old and still reads
        // "agora". QTRY waits for the timed refresh to run.
        Clock::advance(11s);
        QTRY_COMPARE(lastSync->text(), QStringLiteral("1 min atras"));
        QCOMPARE(tileSync->text(), QStringLiteral("Cadastro lido 1 min atras"));
        QCOMPARE(lockLine->text(), QStringLiteral("Maquina: SERVIDOR - Ultimo sinal agora"));
        // After 2 h in total, the sync (2 h 50 s) and the heartbeat (2 h 30 s) both read "2 h
        // atras".
        Clock::advance(2h - 11s);
        QTRY_COMPARE(lockLine->text(), QStringLiteral("Maquina: SERVIDOR - Ultimo sinal 2 h atras"));
        QCOMPARE(lastSync->text(), QStringLiteral("2 h atras"));
        // The same labels: only their texts changed.
        QCOMPARE(view.findChildren<QLabel *>(QStringLiteral("metricValue")).value(3), lastSync);
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("branchTileSync")), tileSync);
    }

    void tileColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("639") << 639 << 1;
        QTest::newRow("979") << 979 << 2;
        QTest::newRow("980") << 980 << 3;
    }
    void tileColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        // The grid asks branchTileColumns for its column count on each width, so the same
        // breakpoints as the summary test apply.
        TileGrid grid(branchTileColumns);
        QList<QWidget *> tiles;
        for (int i = 0; i < 4; ++i) {
            tiles << new QLabel(QStringLiteral("filial"));
            grid.addTile(tiles.back());
        }
        grid.resize(width, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.columns(), columns);
        // Equal widths, 8 apart.
        if (columns > 1) {
            // geometry().right() is inclusive, hence the -1 when measuring the 8 px gap.
            QCOMPARE(tiles[1]->x() - tiles[0]->geometry().right() - 1, 8);
            QVERIFY(qAbs(tiles[0]->width() - tiles[1]->width()) <= 1);
        }
        // With fewer than four columns, the tile at index columns starts the second row and sits
        // lower. For example, 2 columns put tiles[2] below tiles[0].
        QCOMPARE(tiles[columns % 4]->y() > tiles[0]->y(), columns < 4);

        // Narrower again: the tiles move to the new columns, each once.
        grid.resize(500, 400);
        QTRY_COMPARE(grid.columns(), 1);
        QTRY_VERIFY(tiles[1]->y() > tiles[0]->y());
        QCOMPARE(grid.layout()->count(), 4);
    }

    // A document with thousands of branches shows the first tiles and says
    // how many there are.
    void manyBranchesShowTheFirstTiles()
    {
        const auto sample = branchesFromJson(fixtureJson("dashboard/branches.json"));
        QList<BranchConfig> branches;
        // Cycles the fixture branches but gives each one a unique id from 1 to 2500.
        for (int i = 0; i < 2500; ++i) {
            BranchConfig branch = sample.at(i % sample.size());
            branch.id = QString::number(i + 1);
            branches << branch;
        }
        DashboardView view(branches, {}, {});
        view.resize(1200, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Only 200 tiles are built, and a separate label reports the full count.
        QCOMPARE(view.findChildren<QWidget *>(QStringLiteral("branchTile")).size(), 200);
        QCOMPARE(labelTexts(&view, "branchTilesMore"), QStringList { "Mostrando 200 de 2500 filiais." });
        // All of them still count in the summary.
        QCOMPARE(labelTexts(&view, "metricValue").value(0).section(u'/', 1), QStringLiteral("2500"));
    }
};

VARNO_TEST_MAIN(DashboardViewTest)
#include "tst_dashboard_view.moc"
