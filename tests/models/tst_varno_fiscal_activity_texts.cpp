/*
 * Tests the helpers that turn backend activity into status text. They pick a finished title from a
 * status and the running title, and build progress text from a JSON progress document. They also
 * build the return-application summary, describe a queue lock relative to a fixed now, and resolve
 * the status banner that combines these. Each case fixes the exact output string, including
 * trimming and thousands grouping with points.
 */
#include "models/VarnoFiscalActivityTexts.h"
#include "models/VarnoFiscalLockStatus.h"
#include "support/TestMain.h"

using namespace varno;

namespace {
// Parses a raw literal into Json so the summary cases can be written inline.
Json parsed(const char *text)
{
    return Json::parse(text);
}
} // namespace

class VarnoFiscalActivityTextsTest : public QObject {
    Q_OBJECT

private slots:
    // Status is trimmed and matched case-insensitively. A title starting with the send wording, in
    // any case and with suffixes such as "1/3", selects the send texts; any other title, empty
    // included, selects the returns texts. For returns, "attention" splits on whether the title is
    // "Aplicando retornos". An empty or unknown status gives the "concluido" wording.
    void finishedTitle_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("send success") << " SUCCESS "
                                      << "Enviando produtos"
                                      << "Produtos enviados";
        QTest::newRow("send attention") << "attention"
                                        << "enviando produtos 1/3"
                                        << "Produtos enviados com pendencias";
        QTest::newRow("send failed") << "failed"
                                     << "Enviando produtos"
                                     << "Envio de produtos falhou";
        QTest::newRow("send other") << ""
                                    << "Enviando produtos"
                                    << "Envio de produtos concluido";
        QTest::newRow("returns success") << "success"
                                         << "Buscando respostas"
                                         << "Respostas buscadas";
        QTest::newRow("returns attention applying") << "attention"
                                                    << "Aplicando retornos"
                                                    << "Retornos processados com aplicações não concluídas";
        QTest::newRow("returns attention other") << "attention"
                                                 << "Consulta"
                                                 << "Respostas processadas";
        QTest::newRow("returns failed") << "failed"
                                        << ""
                                        << "Busca de respostas falhou";
        QTest::newRow("returns other") << "applying"
                                       << ""
                                       << "Busca de respostas concluida";
    }
    void finishedTitle()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(varnoFiscalActivityFinishedTitle(status, title), expected);
    }

    // The key is trimmed and case-insensitive. Send progress appends counts after the message
    // without grouping, so 1284 stays plain, and shows a fixed text when there is neither message
    // nor count. A message alone is used trimmed, and returnedItems may be a string. The
    // product-lookup key uses the grouped summary: 1500 total and 1200 analysed, 300 changed, and
    // 1000 applied minus 300 changed gives 700 without change.
    void progressText_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected");
        QTest::newRow("send, applied only")
            << QByteArray(R"({"key":"varnofiscal-sped-0200","productsApplied":12,"productsSkipped":0})")
            << "12 produto(s) aceito(s).";
        QTest::newRow("send, both, plain digits") << QByteArray(
            R"({"key":" VARNOFISCAL-SPED-0200 ","message":"Filial 1.","productsApplied":1284,)"
            R"("productsSkipped":37})") << "Filial 1. 1284 produto(s) aceito(s); 37 ignorado(s).";
        QTest::newRow("send, nothing yet")
            << QByteArray(R"({"key":"varnofiscal-sped-0200"})") << "Enviando dados para a VarnoFiscal.";
        QTest::newRow("send, message only")
            << QByteArray(R"({"key":"varnofiscal-sped-0200","message":" Lote "})") << "Lote";
        QTest::newRow("returns, items only") << QByteArray(R"({"key":"varnofiscal-returns","returnedItems":"7"})")
                                             << "7 item(ns) recebidos. Tratando retornos no Vireveve.";
        QTest::newRow("returns, message")
            << QByteArray(R"({"key":"varnofiscal-returns","message":"Aguarde"})") << "Aguarde";
        QTest::newRow("returns, counted")
            << QByteArray(R"({"key":"varnofiscal-product-lookup","productsTotal":1500,"productsAnalyzed":1200,)"
                          R"("productsChanged":300,"productsApplied":1000})")
            << "1.200 de 1.500 análises de produtos concluídas nesta etapa. 300 atualizações gravadas no Vireveve. "
               "700 análises sem mudança: os dados já coincidiam com o retorno. A integração está analisando os "
               "próximos itens.";
    }
    void progressText()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        QCOMPARE(formatVarnoFiscalActivityProgress(Json::parse(document.toStdString())), expected);
    }

    void returnApplicationSummary()
    {
        const Json document = parsed(R"({
            "productsTotal": 4, "productsAnalyzed": 4, "productsChanged": 5, "productsApplied": 3,
            "productsSkipped": 2, "productsFailed": 1,
            "currentProductIndex": 3, "currentProductDescription": "  Refrigerante de cola 2 litros garrafa pet retornavel 6x  ",
            "currentProductCode": " 789 ",
            "modules": [{"label": "ICMS", "productsTotal": 10, "productsAnalyzed": 4},
                        {"label": " ", "productsTotal": 3}, {"label": "PIS", "productsTotal": 0}, 7]
        })");
        // The received count 2500 is grouped as 2.500. Changed (5) exceeds applied (3), so the
        // no-change sentence is left out, while skipped and failed get their own sentences. The
        // description and code are trimmed and the description is shortened with an ellipsis.
        // Module entries with a blank label, a zero total, or that are not objects are dropped,
        // leaving ICMS 4/10.
        QCOMPARE(formatReturnApplicationSummary(document, 2500),
            QStringLiteral("2.500 registros de retorno recebidos da VarnoFiscal. "
                           "4 de 4 análises de produtos concluídas nesta etapa. "
                           "5 atualizações gravadas no Vireveve. "
                           "2 análises ignoradas ou sem aplicação nesta etapa. "
                           "1 aplicações não concluídas. Para ver o motivo, vá a Produtos → Pendências de "
                           "aplicação → Ver motivo. "
                           "Produto atual: Refrigerante de cola 2 litros garrafa pet retornavel... (cod. 789). "
                           "Módulos da página atual: ICMS: 4/10."));
        // An empty object with zero received records gives an empty summary.
        QCOMPARE(formatReturnApplicationSummary(Json::object(), 0), QString());
        // Counts at the 64-bit limits: applied minus changed never wraps.
        QCOMPARE(formatReturnApplicationSummary(parsed(R"({"productsTotal": 1, "productsAnalyzed": 1,
                                                           "productsApplied": 9223372036854775807,
                                                           "productsChanged": -1})"),
                     0),
            QStringLiteral("1 de 1 análises de produtos concluídas nesta etapa. "
                           "-1 atualizações gravadas no Vireveve. "
                           "9.223.372.036.854.775.807 análises sem mudança: os dados já coincidiam com o retorno."));
        // Applied at the 64-bit minimum makes the difference negative, so no no-change sentence is
        // produced.
        QCOMPARE(formatReturnApplicationSummary(parsed(R"({"productsTotal": 1, "productsAnalyzed": 1,
                                                           "productsApplied": -9223372036854775808,
                                                           "productsChanged": 1})"),
                     0),
            QStringLiteral("1 de 1 análises de produtos concluídas nesta etapa. "
                           "1 atualizações gravadas no Vireveve."));
        // A current-product index of zero gives no product text, even with a description present.
        QCOMPARE(formatCurrentProductProgress(parsed(R"({"currentProductIndex":0,"currentProductDescription":"x"})")),
            QString());
        // An object with no modules array gives no module text.
        QCOMPARE(formatReturnProgressModules(parsed(R"({"label":"ICMS"})")), QString());
    }

    // The owner is trimmed, and a blank owner reads as another routine. A lock with no end gives
    // the waiting text, and zero seconds left reads as expired. 90 seconds is split into 1min 30s.
    void lockActivity_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("secondsLeft"); // -1: no end
        QTest::addColumn<QString>("expected");
        QTest::newRow("no end") << "Envio 0200" << -1
                                << "Fila reservada por Envio 0200. Aguarde liberar automaticamente.";
        QTest::newRow("expired") << "x" << 0 << "Reserva expirada; a proxima rotina ja pode assumir.";
        QTest::newRow("seconds") << "" << 42 << "Fila reservada por outra rotina. Libera automaticamente em 42s.";
        QTest::newRow("minutes") << " Retornos " << 90
                                 << "Fila reservada por Retornos. Libera automaticamente em 1min 30s.";
    }
    void lockActivity()
    {
        QFETCH(QString, owner);
        QFETCH(int, secondsLeft);
        QFETCH(QString, expected);
        // A fixed now makes the remaining seconds exact for each row.
        const QDateTime now(QDate(2026, 3, 10), QTime(10, 0));
        VarnoFiscalLockStatus lock;
        lock.isActive = true;
        lock.ownerName = owner;
        if (secondsLeft >= 0)
            lock.lockedUntil = now.addSecs(secondsLeft);
        QCOMPARE(formatVarnoFiscalLockActivity(lock, now), expected);
    }

    // An active, unexpired lock with an idle status yields the waiting banner. A non-blank message
    // with a finished status overrides the lock, titled by the finished-title rules and detailed
    // by the trimmed message. No lock, or pricing with no status, gives the idle banner. An
    // inactive lock with no status gives the finished title plus the timer detail.
    void statusBanner()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(10, 0));
        VarnoFiscalLockStatus lock;
        lock.isActive = true;
        // Thirty seconds ahead of now, so the waiting banner's detail is "30s".
        lock.lockedUntil = now.addSecs(30);
        const auto banner = [&](const QString &message, const QString &title, bool pricing,
                                const std::optional<VarnoFiscalLockStatus> &held,
                                const std::optional<QString> &status) {
            const VarnoFiscalStatusBanner result =
                resolveVarnoFiscalStatusBanner(message, title, pricing, held, status, now);
            return result.title + QStringLiteral(" | ") + result.detail;
        };
        QCOMPARE(banner(QString(), QStringLiteral("Buscando respostas"), false, lock, QStringLiteral("idle")),
            QStringLiteral("VarnoFiscal aguardando liberar | Fila reservada por outra rotina. Libera "
                           "automaticamente em 30s."));
        QCOMPARE(banner(QStringLiteral(" Feito "), QStringLiteral("Buscando respostas"), false, lock,
                     QStringLiteral("success")),
            QStringLiteral("Respostas buscadas | Feito"));
        QCOMPARE(banner(QString(), QStringLiteral("Buscando respostas"), false, std::nullopt, QStringLiteral("idle")),
            QStringLiteral("Backend ocioso | Aguardando proximo timer."));
        QCOMPARE(banner(QString(), QString(), true, lock, std::nullopt),
            QStringLiteral("Backend ocioso | Aguardando proximo timer."));
        lock.isActive = false;
        QCOMPARE(banner(QString(), QStringLiteral("Enviando produtos"), false, lock, std::nullopt),
            QStringLiteral("Envio de produtos concluido | Aguardando proximo timer."));
    }
};

VARNO_TEST_MAIN(VarnoFiscalActivityTextsTest)
#include "tst_varno_fiscal_activity_texts.moc"
