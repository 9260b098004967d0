/*
 * Table-driven checks for the shell's layout helpers: which window sizes count as dense or
 * compact, how a count of seconds becomes a countdown clock and an elapsed phrase, and what text
 * the routine pill shows. Each slot pairs a _data function that builds named rows with a body that
 * fetches the columns and makes one comparison per expected column. New cases therefore go into
 * the tables without touching the bodies.
 */
#include "layout/ShellFormats.h"
#include "support/TestMain.h"

using namespace varno;
using namespace std::chrono_literals;

class ShellFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void viewportRules_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dense");
        QTest::addColumn<bool>("compact");
        // The rows sit on both sides of each threshold. Width 979 is compact and 980 is not. At
        // width 1400, height 720 is still dense and 721 is not. 1920x1080 is the only row that is
        // neither dense nor compact.
        QTest::newRow("1000x900") << QSize(1000, 900) << true << false;
        QTest::newRow("979 wide") << QSize(979, 900) << true << true;
        QTest::newRow("980 wide") << QSize(980, 900) << true << false;
        QTest::newRow("1400x700") << QSize(1400, 700) << true << false;
        QTest::newRow("1400x720") << QSize(1400, 720) << true << false;
        QTest::newRow("1400x721") << QSize(1400, 721) << false << false;
        QTest::newRow("1280x1080") << QSize(1280, 1080) << true << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false << false;
    }
    void viewportRules()
    {
        QFETCH(QSize, window);
        QFETCH(bool, dense);
        QFETCH(bool, compact);
        QCOMPARE(isDenseViewport(window), dense);
        QCOMPARE(usesCompactShell(window), compact);
    }

    void durations_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("elapsed");
        // Negative counts clamp to zero in both formats. Below an hour the countdown is MM:SS.
        // From 3600 up it gains an hours field with no two-digit cap: 360061 s is 100 h, 1 min and
        // 1 s, giving 100:01:01. Once hours appear, the elapsed phrase drops the seconds.
        QTest::newRow("negative") << -5 << "00:00"
                                  << "ha 0s";
        QTest::newRow("zero") << 0 << "00:00"
                              << "ha 0s";
        QTest::newRow("42 s") << 42 << "00:42"
                              << "ha 42s";
        QTest::newRow("75 s") << 75 << "01:15"
                              << "ha 1min 15s";
        QTest::newRow("187 s") << 187 << "03:07"
                               << "ha 3min 07s";
        QTest::newRow("3599 s") << 3599 << "59:59"
                                << "ha 59min 59s";
        QTest::newRow("3900 s") << 3900 << "01:05:00"
                                << "ha 1h 05min";
        QTest::newRow("over 99 h") << 360000 + 61 << "100:01:01"
                                   << "ha 100h 01min";
    }
    void durations()
    {
        QFETCH(int, seconds);
        QFETCH(QString, countdown);
        QFETCH(QString, elapsed);
        QCOMPARE(formatCountdown(std::chrono::seconds(seconds)), countdown);
        QCOMPARE(formatElapsed(std::chrono::seconds(seconds)), elapsed);
    }

    void pillText_data()
    {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("expected");
        // Idle with a non-blank title shows the trimmed title and message. Idle with a blank title
        // shows the countdown sentence and ignores message and elapsed time. Running with a title
        // appends the elapsed phrase, then the message, or a fixed status word when the message is
        // blank. Running without a title shows only the countdown and a fixed label.
        QTest::newRow("idle countdown") << 75 << ""
                                        << "" << 0 << false << "Próxima consulta em 01:15";
        QTest::newRow("blank title idle") << 3900 << "   "
                                          << "ignored" << 9 << false << "Próxima consulta em 01:05:00";
        QTest::newRow("running with title") << 0 << "Enviando produtos"
                                            << "  " << 5 << true << "Enviando produtos - ha 5s · Em andamento";
        QTest::newRow("running without title") << 75 << ""
                                               << "msg" << 12 << true << "01:15 · VarnoFiscal";
        QTest::newRow("finished title below a second") << 0 << "  Respostas buscadas "
                                                       << " 3 itens " << 0 << false << "Respostas buscadas · 3 itens";
        QTest::newRow("banner while idle")
            << 120 << "Backend ocioso"
            << "Aguardando proximo timer." << 0 << false << "Backend ocioso · Aguardando proximo timer.";
        QTest::newRow("long run") << 0 << "Buscando retornos"
                                  << "Consultando" << 3900 << true << "Buscando retornos - ha 1h 05min · Consultando";
    }
    void pillText()
    {
        QFETCH(int, countdown);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, elapsed);
        QFETCH(bool, running);
        QFETCH(QString, expected);
        // routinePillText reads only this struct, so each column maps onto exactly one field.
        RoutinePillInput input;
        input.countdown = std::chrono::seconds(countdown);
        input.title = title;
        input.message = message;
        input.elapsed = std::chrono::seconds(elapsed);
        input.running = running;
        QCOMPARE(routinePillText(input), expected);
    }
};

VARNO_TEST_MAIN(ShellFormatsTest)
#include "tst_shell_formats.moc"
