/*
 * Table-driven Qt tests for how fiscal entry failures become one user-facing reason line.
 * errorDetails feeds each raw body to extractFiscalEntryErrorDetail, and also wraps it in an
 * HttpResponse for formatFiscalEntryHttpError, so both paths must agree apart from reasonPrefix.
 * clientErrors builds a failure of a named kind with failureOf and checks the whole text that
 * formatFiscalEntryClientError returns. Wording owned by the production code is taken from the
 * errors namespace constants instead of being copied here.
 */
#include "api/LocalControlHttpClient.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "helpers/Failures.h"
#include "support/FailureKinds.h"
#include "support/TestMain.h"

using namespace varno;
using varno::testing::failureOf;
namespace errors = varno::fiscal_entry_errors;

class FiscalEntryErrorsTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the order of extraction: JSON message, then detail, then title, then error,
    // each skipped when null or blank. Non-JSON text is searched for a field-size code, then a
    // MessageText value, then the first line that is not a stack line.
    void errorDetails_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // A 300-char line is over the 280-char cap, so it is expected as 277 chars plus "..." (277
        // + 3 = 280). Exactly 280 chars is kept whole, and the 320-char MessageText value is
        // expected unclipped.
        const QString longLine = QString(300, QLatin1Char('x'));
        const QString exactLine = QString(280, QLatin1Char('y'));
        const QString longMessageText = QString(320, QLatin1Char('m'));
        QTest::newRow("empty") << "" << errors::fallbackText;
        QTest::newRow("blank") << " \n\t " << errors::fallbackText;
        QTest::newRow("message") << R"({"message": " CFOP sem regra "})"
                                 << "CFOP sem regra";
        QTest::newRow("blank message, detail") << R"({"message": "  ", "detail": "Operacao inexistente"})"
                                               << "Operacao inexistente";
        // The message is null, so the next field is used, and title is read before error, so
        // "Falhou" wins over "x".
        QTest::newRow("null message, title") << R"({"message": null, "title": "Falhou", "error": "x"})"
                                             << "Falhou";
        // A non-string error value is expected as its JSON text.
        QTest::newRow("error as number") << R"({"error": 42})"
                                         << "42";
        // Each errors value, whether a string or an array, gives its trimmed non-empty strings,
        // joined by single spaces in key order; null and "" entries add nothing.
        QTest::newRow("field errors")
            << R"({"errors": {"cfop": ["CFOP invalido", " obrigatorio "], "id": "id ausente", "x": [null, ""]}})"
            << "CFOP invalido obrigatorio id ausente";
        // When errors is an array, no field yields text and the whole raw body is returned.
        QTest::newRow("errors not an object") << R"({"errors": ["a"]})"
                                              << R"({"errors": ["a"]})";
        QTest::newRow("quoted text") << R"("  Nota ja lancada  ")"
                                     << "Nota ja lancada";
        // A blank JSON string gives no detail, so the raw body is returned with its runs of blanks
        // squeezed to one space.
        QTest::newRow("blank quoted text") << R"("  ")"
                                           << R"(" ")"; // raw, blanks squeezed
        QTest::newRow("number") << "500"
                                << "500";
        // Blank lines and lines starting with "at " are skipped. The first other line has its
        // whitespace runs collapsed, and later lines are dropped.
        QTest::newRow("stack trace") << "\n   \n   at Foo.Bar()\n  Npgsql   error:\t  timeout  here\nmore"
                                     << "Npgsql error: timeout here";
        // When every line is a stack line, the lines are joined with spaces instead.
        QTest::newRow("only stack lines") << "at A()\nat B()"
                                          << "at A() at B()";
        // The 22001 code takes priority even though a MessageText line comes first.
        QTest::newRow("field size") << "MessageText: something\n22001: value too long for type character varying(1)"
                                    << errors::fieldSizeText;
        QTest::newRow("message text") << "Npgsql.PostgresException\n  MessageText:   duplicate key value  \n  at X"
                                      << "duplicate key value";
        // An empty MessageText value makes the next non-blank line the detail.
        QTest::newRow("message text on the next line") << "Erro\nMessageText:\n  coluna ausente\nat Y"
                                                       << "coluna ausente";
        QTest::newRow("long message text") << "MessageText: " + longMessageText << longMessageText;
        QTest::newRow("long line") << longLine << QString(277, QLatin1Char('x')) + QStringLiteral("...");
        QTest::newRow("line of 280") << exactLine << exactLine;
        // The local-key phrase is matched regardless of case, inside plain text and inside a JSON
        // message, and the whole detail becomes localKeyText.
        QTest::newRow("local key") << "A Chave Local de Controle NAO FOI CONFIGURADA neste computador"
                                   << errors::localKeyText;
        QTest::newRow("local key under message")
            << R"({"message": "chave local de controle nao foi configurada"})" << errors::localKeyText;
        // HTML is returned as it is, tags included.
        QTest::newRow("html") << "<html><body>Bad Gateway</body></html>"
                              << "<html><body>Bad Gateway</body></html>";
    }
    // Each body is checked twice: directly, and inside a status-500 response whose formatted text
    // must be reasonPrefix followed by exactly the same detail.
    void errorDetails()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(extractFiscalEntryErrorDetail(body), expected);
        HttpResponse response;
        response.statusCode = 500;
        response.body = body.toUtf8();
        QCOMPARE(formatFiscalEntryHttpError(response), errors::reasonPrefix + expected);
    }

    // Timeout ignores its message and uses timeoutText. A state failure's message is read like an
    // HTTP body, so JSON yields its message field and "" yields fallbackText.
    void clientErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time-out") << "timeout"
                                  << "Future not completed" << errors::reasonPrefix + errors::timeoutText;
        QTest::newRow("load failure with a message")
            << "state"
            << R"({"message": "Banco de apoio indisponivel"})"
            << errors::reasonPrefix + QStringLiteral("Banco de apoio indisponivel");
        QTest::newRow("load failure without a body") << "state"
                                                     << "" << errors::reasonPrefix + errors::fallbackText;
        // A leading "Exception: " is dropped from the state message.
        QTest::newRow("state then exception")
            << "state"
            << "Exception: Informe usuario" << errors::reasonPrefix + QStringLiteral("Informe usuario");
        QTest::newRow("plain failure") << "operation"
                                       << "Informe usuario e senha do Vireveve."
                                       << errors::reasonPrefix + QStringLiteral("Informe usuario e senha do Vireveve.");
        // On an operation failure, a "Bad state: " text is kept whole.
        QTest::newRow("exception then state keeps the second")
            << "operation"
            << "Bad state: x" << errors::reasonPrefix + QStringLiteral("Bad state: x");
        // Text that starts with fixedSentence is expected back without reasonPrefix.
        QTest::newRow("already a sentence") << "operation" << errors::fixedSentence + QStringLiteral(" Tente de novo.")
                                            << errors::fixedSentence + QStringLiteral(" Tente de novo.");
        // "Invalid argument(s): " is stripped.
        QTest::newRow("argument failure")
            << "std"
            << "Invalid argument(s): caminho vazio" << errors::reasonPrefix + QStringLiteral("caminho vazio");
        // Connection and format failures are expected with "ClientException: " or
        // "FormatException: " put before the message. An unknown kind with no message gives "Erro
        // desconhecido".
        QTest::newRow("connection") << "connection"
                                    << "Connection refused"
                                    << errors::reasonPrefix + QStringLiteral("ClientException: Connection refused");
        QTest::newRow("not JSON") << "format"
                                  << "corpo invalido"
                                  << errors::reasonPrefix + QStringLiteral("FormatException: corpo invalido");
        QTest::newRow("unknown") << "other"
                                 << "" << errors::reasonPrefix + QStringLiteral("Erro desconhecido");
    }
    void clientErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(formatFiscalEntryClientError(failureOf(kind, message)), expected);
    }
};

VARNO_TEST_MAIN(FiscalEntryErrorsTest)
#include "tst_fiscal_entry_errors.moc"
