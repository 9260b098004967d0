/*
 * Checks the user-facing texts built from failures. vireveveSequenceNotice picks a
 * sequence-corruption notice out of a raw error text. formatConnectionError turns a captured
 * failure into a message whose prefix depends on the failure kind. In connectionError, failureOf
 * builds the failure from a kind name and a message; the same failure is then checked through the
 * exception_ptr overload and through the overload taking the std::exception reference a catch
 * block holds. The rows show a sequence marker in the message winning over the kind's own text.
 */
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "support/FailureKinds.h"
#include "support/TestMain.h"

using namespace varno;
using varno::testing::failureOf;

namespace {

// Expected result whenever a marker and an error phrase are both present; the rows show it
// replacing the whole input, so none of the raw text reaches the user.
const QString sequenceNotice = QStringLiteral("sequencia está corrompida, verifique a tabela");
const QString timeoutText = QStringLiteral("Nao foi possivel conectar ao Vireveve dentro do tempo esperado. Confira "
                                           "o arquivo C:\\Brevan\\Vireveve\\conexao.xml e a rede.");
// Prefix for the connection kind; the raw message follows it unchanged.
const QString monitorPrefix = QStringLiteral(
    "Nao foi possivel falar com o monitor local. Confira se a API esta aberta e tente novamente. Detalhe: ");
// Prefix for every other kind. The rows show a label such as "Exception: " or "FormatException: "
// before the message, no label for the std kind, and "Erro desconhecido" when the failure is not
// an exception.
const QString otherPrefix = QStringLiteral("Nao foi possivel validar a conexao com o Vireveve. Detalhe: ");

} // namespace

class FailureTextsTest : public QObject {
    Q_OBJECT
private slots:
    void sequenceNotices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The marker is matched regardless of case and needs an error phrase beside it; the rows
        // below show that either one alone leaves the text unchanged.
        QTest::newRow("seg_tabela with erro") << "Falha: SEG_TABELA Erro ao ler" << sequenceNotice;
        QTest::newRow("mixed case marker") << "seg_Tabela PERMISSION DENIED" << sequenceNotice;
        // An accented upper-case phrase still matches, so case folding is not limited to ASCII
        // letters.
        QTest::newRow("accented marker") << QString::fromUtf8("Seg_tabela: registro NÃO EXISTE") << sequenceNotice;
        QTest::newRow("seg_tabela alone") << "SEG_TABELA ok"
                                          << "SEG_TABELA ok";
        QTest::newRow("marker without seg_tabela") << "erro de rede"
                                                   << "erro de rede";
        // When the notice is already in the text, the result starts where the notice starts and
        // keeps its case and its tail; only what came before it is dropped.
        QTest::newRow("notice kept from its position")
            << QString::fromUtf8("Falha: Sequencia ESTÁ corrompida, verifique a tabela X")
            << QString::fromUtf8("Sequencia ESTÁ corrompida, verifique a tabela X");
        // Empty input comes back empty, not as a notice.
        QTest::newRow("empty") << ""
                               << "";
    }
    void sequenceNotices()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(vireveveSequenceNotice(text), expected);
    }

    void connectionError_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The time-out text ignores the raw message entirely, while the other kinds append it
        // after their prefix.
        QTest::newRow("time-out") << "timeout"
                                  << "Future not completed" << timeoutText;
        QTest::newRow("connection") << "connection"
                                    << "Connection refused" << monitorPrefix + QStringLiteral("Connection refused");
        QTest::newRow("operation") << "operation"
                                   << "HTTP 500" << otherPrefix + QStringLiteral("Exception: HTTP 500");
        QTest::newRow("format") << "format"
                                << "bad" << otherPrefix + QStringLiteral("FormatException: bad");
        QTest::newRow("state") << "state"
                               << "sem filial" << otherPrefix + QStringLiteral("Bad state: sem filial");
        QTest::newRow("standard exception") << "std"
                                            << "boom" << otherPrefix + QStringLiteral("boom");
        QTest::newRow("not an exception") << "int"
                                          << "" << otherPrefix + QStringLiteral("Erro desconhecido");
        // A marker in the message overrides even the time-out text.
        QTest::newRow("sequence error in a time-out") << "timeout"
                                                      << "seg_tabela erro" << sequenceNotice;
        QTest::newRow("sequence error in a connection") << "connection"
                                                        << "SEG_TABELA atrasada" << sequenceNotice;
        QTest::newRow("sequence notice with its tail")
            << "operation"
            << "x sequencia está corrompida, verifique a tabela 12"
            << QStringLiteral("sequencia está corrompida, verifique a tabela 12");
    }
    void connectionError()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        // One captured failure feeds both overloads, so the two must give identical text for every
        // row.
        const std::exception_ptr error = failureOf(kind, message);
        QCOMPARE(formatConnectionError(error), expected);
        // The same text from the reference a catch block holds.
        try {
            // Failures that are not a std::exception fall into catch (...) and are checked only
            // through the pointer overload above.
            std::rethrow_exception(error);
        } catch (const std::exception &caught) {
            QCOMPARE(formatConnectionError(caught), expected);
        } catch (...) {
        }
    }

    // A default-constructed exception_ptr holds nothing; the result is the bare generic prefix
    // with nothing after it, not an empty string.
    void nullFailureStillGivesAText() { QCOMPARE(formatConnectionError(std::exception_ptr()), otherPrefix); }
};

VARNO_TEST_MAIN(FailureTextsTest)
#include "tst_failure_texts.moc"
