/*
 * Tests the dashboard's text and arithmetic helpers without widgets: relative-time wording, the
 * owner summary's counts, totals and warning threshold, branch tile texts, lock panel texts and
 * tile column breakpoints. init pins Clock to one fixed instant and cleanup resets it, so every
 * "ago" text is measured from the same moment. Fixture branches and diagnostics come from JSON
 * files, and diagnostic() builds hand-made ones for boundary cases.
 */
#include "features/dashboard/DashboardSummary.h"
#include "helpers/Clock.h"
#include "helpers/RelativeTime.h"
#include "helpers/Texts.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

#include <limits>

using namespace varno;
using namespace varno::testing;

namespace {
// The -03:00 offset matters: the UTC rows in relativeTimes must give the same text as this local
// time.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-05T10:00:00-03:00"), Qt::ISODate);

QList<BranchConfig> fixtureBranches()
{
    return branchesFromJson(fixtureJson("dashboard/branches.json"));
}
QList<BranchDiagnostic> fixtureDiagnostics()
{
    QList<BranchDiagnostic> diagnostics;
    for (const Json &item : objectItems(fixtureJson("dashboard/diagnostics.json")))
        diagnostics.append(BranchDiagnostic::fromJson(item));
    return diagnostics;
}
// The checked flag decides whether lastReturnCheckAt is set, one hour before now. Unchecked
// diagnostics leave it empty, which is what keeps allChecked false.
BranchDiagnostic diagnostic(const QString &id, HealthState status, qint64 failed, bool checked = true)
{
    BranchDiagnostic value;
    value.branchId = id;
    value.status = status;
    value.failedReturnApplications = failed;
    if (checked)
        value.lastReturnCheckAt = now.addSecs(-3600);
    return value;
}
} // namespace

class DashboardSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setNowProvider([] { return now; });
    }
    void cleanup() { Clock::reset(); }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // The rows walk the boundaries. A future time and anything under 60 s read "agora",
        // minutes and hours are truncated (23 h 59 min gives "23 h"), and 24 h becomes "1 d".
        QTest::newRow("future") << qint64(-600) << "agora";
        QTest::newRow("59 s") << qint64(59) << "agora";
        QTest::newRow("1 min") << qint64(60) << "1 min atras";
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << "59 min atras";
        QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << "23 h atras";
        QTest::newRow("24 h") << qint64(24 * 3600) << "1 d atras";
        QTest::newRow("10 days") << qint64(10 * 86400 + 5) << "10 d atras";
    }
    void relativeTimes()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        QCOMPARE(relativeTime(now.addSecs(-secondsAgo)), expected);
        // A time held in UTC counts by its instant, not its fields.
        QCOMPARE(relativeTime(now.addSecs(-secondsAgo).toUTC()), expected);
    }

    void emptyDashboard()
    {
        // With no branches and no diagnostics, allChecked stays false rather than being vacuously
        // true.
        const OwnerSummary summary = ownerSummary({}, {});
        QVERIFY(!summary.warning());
        QVERIFY(!summary.allChecked);
        QCOMPARE(summary.enabledBranchCount, 0);
        QCOMPARE(summary.branchCount, 0);
        QCOMPARE(summary.lastSyncValue, QStringLiteral("Sem dados"));
        QCOMPARE(summary.lastSyncDetail, QStringLiteral("aguardando Vireveve"));
    }

    void fixtureSummary()
    {
        const auto branches = fixtureBranches();
        const auto diagnostics = fixtureDiagnostics();
        const OwnerSummary summary = ownerSummary(branches, diagnostics);
        QCOMPARE(summary.attentionCount, 1);
        QVERIFY(summary.warning());
        QCOMPARE(summary.enabledBranchCount, 2);
        QCOMPARE(summary.branchCount, 3);
        QCOMPARE(summary.pendingDocumentTotal, 1300);
        QCOMPARE(summary.failedApplicationTotal, 1234);
        // formatOperationalCount groups thousands with a dot, so 1234 reads "1.234".
        QCOMPARE(formatOperationalCount(summary.failedApplicationTotal), QStringLiteral("1.234"));
        // The third diagnostic has no return check: nothing counts as verified.
        QVERIFY(!summary.allChecked);
        // Two branches were read at the same time: the later in the list wins.
        QCOMPARE(summary.lastSyncValue, QStringLiteral("30 min atras"));
        QCOMPARE(summary.lastSyncDetail, QStringLiteral("Deposito"));
    }

    void warningThreshold_data()
    {
        QTest::addColumn<qint64>("failures");
        QTest::addColumn<bool>("warning");
        // The two diagnostics sum to the row's count, (failures - 1) + 1. A total of 5 gives no
        // warning and 6 does, even though no branch needs attention.
        QTest::newRow("five failures are normal") << qint64(5) << false;
        QTest::newRow("six failures warn") << qint64(6) << true;
    }
    void warningThreshold()
    {
        QFETCH(qint64, failures);
        QFETCH(bool, warning);
        // Only the first two branches are kept, so the diagnostics with ids "1" and "2" cover
        // every branch and allChecked holds.
        const auto branches = fixtureBranches().mid(0, 2);
        const OwnerSummary summary = ownerSummary(branches,
            { diagnostic("1", HealthState::healthy, failures - 1), diagnostic("2", HealthState::healthy, 1) });
        QCOMPARE(summary.attentionCount, 0);
        QVERIFY(summary.allChecked);
        QCOMPARE(summary.warning(), warning);
    }

    // Totals of backend counts are held at the 64-bit limits, never wrapped.
    void totalsPastTheRangeStayAtTheirLimit()
    {
        const auto branches = fixtureBranches().mid(0, 2);
        // Both sums overflow: max + 3 stays at max, and min + (-1) stays at min. The failure total
        // is then far past the threshold, so warning() is true.
        BranchDiagnostic first = diagnostic("1", HealthState::healthy, std::numeric_limits<qint64>::max());
        BranchDiagnostic second = diagnostic("2", HealthState::healthy, 3);
        first.pendingFiscalDocuments = std::numeric_limits<qint64>::min();
        second.pendingFiscalDocuments = -1;
        const OwnerSummary summary = ownerSummary(branches, { first, second });
        QCOMPARE(summary.failedApplicationTotal, std::numeric_limits<qint64>::max());
        QCOMPARE(summary.pendingDocumentTotal, std::numeric_limits<qint64>::min());
        QVERIFY(summary.warning());
    }

    void checkedNeedsOneDiagnosticPerBranch()
    {
        const auto branches = fixtureBranches();
        // Three branches but only two diagnostics, so one branch is unverified even though both
        // diagnostics are checked and healthy.
        const OwnerSummary summary = ownerSummary(
            branches, { diagnostic("1", HealthState::healthy, 0), diagnostic("2", HealthState::healthy, 0) });
        QVERIFY(!summary.allChecked);
    }

    void branchTiles()
    {
        const auto branches = fixtureBranches();
        const auto diagnostics = fixtureDiagnostics();

        const BranchTileTexts centre = branchTileTexts(branches[0], &diagnostics[0]);
        QCOMPARE(centre.state, HealthState::healthy);
        QCOMPARE(centre.badge, QStringLiteral("Sem falha registrada"));
        QCOMPARE(centre.keyChip, QStringLiteral("Chave cadastrada"));
        QCOMPARE(centre.syncChip, QStringLiteral("Cadastro lido 2 h atras"));
        QCOMPARE(centre.documentsChip, QStringLiteral("700 documentos pendentes"));
        QCOMPARE(centre.applicationsChip, QStringLiteral("600 falhas de aplicação (30 dias)"));
        QCOMPARE(centre.summary, QStringLiteral("Tudo certo na ultima verificacao."));

        const BranchTileTexts north = branchTileTexts(branches[1], &diagnostics[1]);
        QCOMPARE(north.state, HealthState::attention);
        QCOMPARE(north.badge, QStringLiteral("Aplicações com falha"));
        QCOMPARE(north.keyChip, QStringLiteral("Chave pendente"));
        QCOMPARE(north.applicationsChip, QStringLiteral("634 falhas de aplicação (30 dias)")); // plain digits
        QVERIFY(north.summary.isEmpty());

        const BranchDiagnostic warned = diagnostic("2", HealthState::stopped, 0);
        // A stopped state with zero failures gets the warnings badge, not the failures badge.
        QCOMPARE(branchTileTexts(branches[1], &warned).badge, QStringLiteral("Há avisos registrados"));

        const BranchTileTexts unchecked = branchTileTexts(branches[2], &diagnostics[2]);
        QCOMPARE(unchecked.documentsChip, QStringLiteral("Documentos não verificados"));
        QCOMPARE(unchecked.applicationsChip, QStringLiteral("Aplicações não verificadas"));

        // With no diagnostic at all, the tile falls back to attention and shows the unverified
        // texts.
        const BranchTileTexts missing = branchTileTexts(branches[2], nullptr);
        QCOMPARE(missing.state, HealthState::attention);
        QCOMPARE(missing.badge, QStringLiteral("Sem verificação"));
        QCOMPARE(missing.documentsChip, QStringLiteral("Documentos não verificados"));
    }

    void lockPanel()
    {
        VarnoFiscalLockStatus lock;
        lock.isActive = true;
        // A message of only spaces counts as empty, so neither line shows it.
        lock.message = QStringLiteral("   ");
        LockPanelTexts texts = lockPanelTexts(lock);
        QCOMPARE(texts.title, QStringLiteral("Rotina VarnoFiscal em execucao"));
        QVERIFY(texts.firstLine.isEmpty());
        QVERIFY(texts.secondLine.isEmpty());

        // The owner name is trimmed. The reservation prints as dd/MM/yyyy hh:mm, and a heartbeat
        // 120 s old reads "2 min atras". The parts are joined with " - ".
        lock.ownerName = QStringLiteral(" CAIXA-01 ");
        lock.lockedUntil = QDateTime(QDate(2026, 3, 5), QTime(10, 30));
        lock.heartbeatAt = now.addSecs(-120);
        texts = lockPanelTexts(lock);
        QCOMPARE(texts.firstLine,
            QStringLiteral("Maquina: CAIXA-01 - Reservado ate 05/03/2026 10:30 - Ultimo sinal 2 min atras"));

        // A default lock is inactive. Its message becomes the first line and a fixed sentence
        // becomes the second.
        VarnoFiscalLockStatus free;
        free.message = QStringLiteral("Lock liberado pelo monitor.");
        texts = lockPanelTexts(free);
        QCOMPARE(texts.title, QStringLiteral("Comunicacao VarnoFiscal livre"));
        QCOMPARE(texts.firstLine, QStringLiteral("Lock liberado pelo monitor."));
        QCOMPARE(texts.secondLine, QStringLiteral("Livre para novas rotinas VarnoFiscal."));
    }

    void tileColumns()
    {
        // The breakpoints are 640 px for two columns and 980 px for three.
        QCOMPARE(branchTileColumns(639), 1);
        QCOMPARE(branchTileColumns(640), 2);
        QCOMPARE(branchTileColumns(979), 2);
        QCOMPARE(branchTileColumns(980), 3);
    }
};

VARNO_TEST_MAIN(DashboardSummaryTest)
#include "tst_dashboard_summary.moc"
