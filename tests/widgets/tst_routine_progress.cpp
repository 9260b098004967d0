/*
 * Data-driven tests for the text helpers behind the routine progress display: reading counts from
 * a JSON status document, the elapsed-time title line, the lines under the progress bar, and the
 * operation phase picked from activity. Each *_data function lists rows of input and expected
 * output, and its partner fetches one row and compares a single call's result, so no widget is
 * built. Rows are read as rules: only whole JSON integers and digit strings count, anything else
 * reads as 0, and the bar has a fraction only when the rows say so.
 */
#include "support/TestMain.h"
#include "widgets/RoutineProgressTexts.h"
#include "widgets/VarnoFiscalOperationPhase.h"

using namespace varno;
using namespace std::chrono_literals;

// Registers std::chrono::milliseconds so it can be a QTest data column type.
Q_DECLARE_METATYPE(std::chrono::milliseconds)

class RoutineProgressTest : public QObject {
    Q_OBJECT
private slots:
    void countsReadTextFormsAndClamp_data();
    void countsReadTextFormsAndClamp();
    void elapsedTitleLine_data();
    void elapsedTitleLine();
    void linesFollowTheDocument_data();
    void linesFollowTheDocument();
    void operationPhaseFromActivity_data();
    void operationPhaseFromActivity();
};

void RoutineProgressTest::countsReadTextFormsAndClamp_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("integer") << R"({"productsTotal": 42})" << qint64(42);
    QTest::newRow("text") << R"({"productsTotal": "1500"})" << qint64(1500);
    QTest::newRow("absent") << R"({})" << qint64(0);
    QTest::newRow("null") << R"({"productsTotal": null})" << qint64(0);
    // Negative counts clamp to 0.
    QTest::newRow("negative") << R"({"productsTotal": -5})" << qint64(0);
    // 3000000000 is above the int32 maximum, so it clamps to 2147483647.
    QTest::newRow("above int32") << R"({"productsTotal": 3000000000})" << qint64(2147483647);
    QTest::newRow("letters") << R"({"productsTotal": "abc"})" << qint64(0);
    // Non-integer numbers read as 0, and so does 12.0: a whole value stored as a real does not
    // count.
    QTest::newRow("fraction") << R"({"productsTotal": 12.5})" << qint64(0);
    QTest::newRow("whole real") << R"({"productsTotal": 12.0})" << qint64(0);
    // A boolean is not taken as a count.
    QTest::newRow("flag") << R"({"productsTotal": true})" << qint64(0);
}

void RoutineProgressTest::countsReadTextFormsAndClamp()
{
    QFETCH(QString, document);
    QFETCH(qint64, expected);
    // The key is passed as a string, so the same reader serves every counter in the document.
    QCOMPARE(routineProgressCount(parseJson(document.toUtf8()), "productsTotal"), expected);
}

void RoutineProgressTest::elapsedTitleLine_data()
{
    QTest::addColumn<std::chrono::milliseconds>("elapsed");
    QTest::addColumn<QString>("line");
    QTest::newRow("zero") << std::chrono::milliseconds(0ms) << "Buscando respostas · 0min 00s";
    QTest::newRow("65 s") << std::chrono::milliseconds(65s) << "Buscando respostas · 1min 05s";
    // Minutes are not folded into hours: 3725 s is 62 min 5 s.
    QTest::newRow("3725 s") << std::chrono::milliseconds(3725s) << "Buscando respostas · 62min 05s";
    // Seconds are truncated, not rounded: 59999 ms gives 59 s.
    QTest::newRow("part second") << std::chrono::milliseconds(59999ms) << "Buscando respostas · 0min 59s";
    // A negative elapsed time shows as zero.
    QTest::newRow("negative") << std::chrono::milliseconds(-4s) << "Buscando respostas · 0min 00s";
}

void RoutineProgressTest::elapsedTitleLine()
{
    QFETCH(std::chrono::milliseconds, elapsed);
    QFETCH(QString, line);
    // Empty message and empty document, so only the title line is checked.
    QCOMPARE(routineProgressTexts(QStringLiteral("Buscando respostas"), {}, Json::object(), elapsed).titleLine, line);
}

void RoutineProgressTest::linesFollowTheDocument_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("fraction"); // -1: indeterminate
    QTest::addColumn<QStringList>("lines"); // every line below the bar, in order

    const QString hint = QStringLiteral("Para ver o motivo: Produtos → Pendências de aplicação → Ver motivo.");

    // A total of 0 gives no fraction (indeterminate bar), and the message line is shown.
    QTest::newRow("applying without total: indeterminate, message shown")
        << R"({"status": "applying", "productsTotal": 0})"
        << "Consultando" << -1.0
        << QStringList { "Consultando",
               "0 registros recebidos · 0 atualizações gravadas · 0 aplicações não concluídas" };
    // The fraction stays 2/3, but the percent is truncated, 66.67 to 66; with a total the message
    // is hidden while applying.
    QTest::newRow("2 of 3 rounds down to 66")
        << R"({"status": "applying", "productsTotal": 3, "productsAnalyzed": 2})"
        << "hidden while applying" << 2.0 / 3.0
        << QStringList { "2 de 3 análises concluídas nesta etapa (66%)",
               "0 registros recebidos · 0 atualizações gravadas · 0 aplicações não concluídas" };
    QTest::newRow("29 of 100 is 29 per cent")
        << R"({"status": "applying", "productsTotal": 100, "productsAnalyzed": 29})"
        << "" << 0.29
        << QStringList { "29 de 100 análises concluídas nesta etapa (29%)",
               "0 registros recebidos · 0 atualizações gravadas · 0 aplicações não concluídas" };
    // 9 analysed of 4 clamps the bar to 1.0 and the percent to 100, while the counts stay as
    // given.
    QTest::newRow("analysed above total: full bar")
        << R"({"status": "applying", "productsTotal": 4, "productsAnalyzed": 9})"
        << "" << 1.0
        << QStringList { "9 de 4 análises concluídas nesta etapa (100%)",
               "0 registros recebidos · 0 atualizações gravadas · 0 aplicações não concluídas" };
    // Counts use dot thousands separators; the unchanged line shows applied minus changed, 4000 -
    // 2500 = 1500; failures while applying add the hint line; the branch name is trimmed.
    QTest::newRow("thousands separators")
        << R"({"status": "applying", "productsAnalyzed": "1500", "productsTotal": 3000, "returnedItems": 1234567,
              "productsChanged": 2500, "productsApplied": 4000, "productsSkipped": 1200, "productsFailed": 1001,
              "currentBranchName": "  Loja Centro "})"
        << "" << 0.5
        << QStringList { "1.500 de 3.000 análises concluídas nesta etapa (50%)",
               "1.500 análises sem mudança: os dados já coincidiam com o retorno.",
               "1.200 análises ignoradas ou sem aplicação nesta etapa.",
               "1.234.567 registros recebidos · 2.500 atualizações gravadas · 1.001 aplicações não concluídas", hint,
               "Filial: Loja Centro" };
    // Changed 5 exceeds applied 3, so applied minus changed would be negative and no unchanged
    // line appears.
    QTest::newRow("more changed than applied: no unchanged line")
        << R"({"status": "applying", "productsTotal": 10, "productsAnalyzed": 10, "productsApplied": 3,
              "productsChanged": 5})"
        << "" << 1.0
        << QStringList { "10 de 10 análises concluídas nesta etapa (100%)",
               "0 registros recebidos · 5 atualizações gravadas · 0 aplicações não concluídas" };
    // The product-send key switches to a plain-digit summary without separators; the bar stays
    // indeterminate despite a total, and the message shows instead of the analysis line.
    QTest::newRow("product send: plain digits, never applying")
        << R"({"key": "varnofiscal-sped-0200", "status": "applying", "productsTotal": 20000,
              "productsAnalyzed": 100, "productsApplied": 12000, "productsSkipped": 7, "productsFailed": 3})"
        << "Enviando lote" << -1.0
        << QStringList { "Enviando lote", "12000 produtos aceitos pela VarnoFiscal · 7 não enviados" };
    // Status unavailable drops the summary line, and a branch name of only spaces is not shown.
    QTest::newRow("unavailable: no summary, blank branch hidden")
        << R"({"key": "varnofiscal-returns", "status": "unavailable", "currentBranchName": "  "})"
        << "Não foi possível atualizar o status agora." << -1.0
        << QStringList { "Não foi possível atualizar o status agora." };
    // With a status other than applying there is no bar and no hint, even with failures and a
    // total.
    QTest::newRow("failures outside applying: no hint")
        << R"({"status": "success", "productsTotal": 5, "productsFailed": 2})"
        << "" << -1.0
        << QStringList { "0 registros recebidos · 0 atualizações gravadas · 2 aplicações não concluídas" };
}

void RoutineProgressTest::linesFollowTheDocument()
{
    QFETCH(QString, document);
    QFETCH(QString, message);
    QFETCH(double, fraction);
    QFETCH(QStringList, lines);

    const auto texts = routineProgressTexts(QStringLiteral("Rotina"), message, parseJson(document.toUtf8()), 0ms);
    if (fraction < 0) {
        QVERIFY(!texts.fraction.has_value());
    } else {
        QVERIFY(texts.fraction.has_value());
        // Compared within 1e-9 because values such as 2/3 are not exact in floating point.
        QVERIFY(qAbs(*texts.fraction - fraction) < 1e-9);
    }
    QStringList shown;
    // Fixed display order; empty lines are skipped, so each row's list gives exactly the visible
    // lines in order.
    for (const QString &line : { texts.analysisLine, texts.messageLine, texts.unchangedLine, texts.skippedLine,
             texts.summaryLine, texts.failureHintLine, texts.branchLine })
        if (!line.isEmpty())
            shown << line;
    QCOMPARE(shown, lines);
}

void RoutineProgressTest::operationPhaseFromActivity_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("key");
    QTest::addColumn<VarnoFiscalOperationPhase>("phase");
    // Inactive gives stopped whatever the key; active gives sending only for the product-send key
    // and receiving otherwise, including an empty key.
    QTest::newRow("idle send") << false << "varnofiscal-sped-0200" << VarnoFiscalOperationPhase::stopped;
    QTest::newRow("busy send") << true << "varnofiscal-sped-0200" << VarnoFiscalOperationPhase::sending;
    QTest::newRow("busy returns") << true << "varnofiscal-returns" << VarnoFiscalOperationPhase::receiving;
    QTest::newRow("busy, no key") << true << "" << VarnoFiscalOperationPhase::receiving;
}

void RoutineProgressTest::operationPhaseFromActivity()
{
    QFETCH(bool, active);
    QFETCH(QString, key);
    QFETCH(VarnoFiscalOperationPhase, phase);
    QCOMPARE(varno::operationPhaseFromActivity(active, key), phase);
}

VARNO_TEST_MAIN(RoutineProgressTest)
#include "tst_routine_progress.moc"
