/*
 * Checks the text helpers that turn a routine's counts and the service's last reply into the
 * Portuguese summaries shown to the user. The file-local builders make JSON inputs. branchItems
 * serializes a list of successful branch items spread over a rotating set of routes. failedItem
 * and returnReply wrap product items in the Application/Items shape that
 * formatProductReturnIssueSummary reads. Each data-driven slot pairs a _data table with a body
 * that fetches the row and compares one helper's output with the exact expected text, so any
 * change of wording in the helpers must be repeated here.
 */
#include "helpers/RoutineResultTexts.h"
#include "support/TestMain.h"

using namespace varno;

namespace {

// Parses a literal through the same parseJson the helpers use, for tests that need a Json value
// rather than raw text.
Json parsed(const char *text)
{
    return parseJson(QByteArray(text));
}

// Joins the parts with single newlines and no trailing one, the way the summary lines are laid
// out; for example {"a", "b"} gives "a\nb".
QString lines(std::initializer_list<const char *> parts)
{
    QStringList all;
    for (const char *part : parts)
        all << QString::fromUtf8(part);
    return all.join(QLatin1Char('\n'));
}

// First and last lines of every summary built from a reply; the expected texts below put the
// counts and branch details between them.
const char *const summaryHead = "Resumo da resposta da VarnoFiscal:";
const char *const summaryTail = "Quando a VarnoFiscal traz dados suficientes, o monitor trata o retorno no Vireveve.";

// n branch items, item i on route "/rota/<i % routes>" (no route when routes is 0).
QString branchItems(int n, int routes)
{
    // The items are kept only for their serialized text. With n 7 and routes 3 the endpoints run
    // /rota/0, 1, 2, 0, 1, 2, 0, so there are three distinct routes and 7 x 2 = 14 products in
    // all.
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        Json item = Json::object();
        item["branchName"] = QStringLiteral("F%1").arg(i + 1).toStdString();
        if (routes > 0)
            item["endpoint"] = QStringLiteral("/rota/%1").arg(i % routes).toStdString();
        item["status"] = "success";
        item["productsReturned"] = 2;
        list.push_back(item);
    }
    return QString::fromUtf8(jsonBytes(list));
}

// Builds one product item with capitalized keys; the status defaults to failed, a value the issue
// summary counts.
Json failedItem(const QString &message, const QString &code, const char *status = "failed")
{
    Json item = Json::object();
    item["Status"] = status;
    item["Message"] = message.toStdString();
    item["ProductCode"] = code.toStdString();
    return item;
}

// Wraps items as {"Application":{"Items":items}}, the shape the issue summary looks into.
Json returnReply(const Json &items)
{
    Json application = Json::object();
    application["Items"] = items;
    Json reply = Json::object();
    reply["Application"] = application;
    return reply;
}

} // namespace

class RoutineResultTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Rows give the branch count, the last reply text, the routine message and the sent count; the
    // body always passes 4 as the ignored count. With no branch and nothing sent, the text ends in
    // a hint to turn a branch on. Otherwise, when there is no summary, it ends in the list of
    // likely causes. A non-blank message is trimmed and leads the text.
    void resultDetail_data()
    {
        QTest::addColumn<qint64>("branches");
        QTest::addColumn<QString>("lastResponse");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<QString>("expected");
        const QString causes = QStringLiteral(
            "Causas provaveis: filial sem token/CNPJ, monitoramento desativado, produtos inativos, produtos marcados "
            "como \"Nao enviar\" ou nenhum produto ativo liberado no Vireveve.");
        QTest::newRow("nothing at all") << qint64(0) << ""
                                        << "" << qint64(0)
                                        << "0 produtos enviados, 4 ignorados, 0 filiais processadas.\n\nLigue pelo "
                                           "menos uma filial nas configuracoes para o envio acontecer.";
        QTest::newRow("branches processed") << qint64(2) << "   "
                                            << "  Sem mudancas.  " << qint64(0)
                                            << "Sem mudancas.\n\n0 produtos enviados, 4 ignorados, 2 filiais "
                                               "processadas.\n\n"
                + causes;
        QTest::newRow("products sent, blank message")
            << qint64(0) << ""
            << " \n " << qint64(3) << "3 produtos enviados, 4 ignorados, 0 filiais processadas.\n\n" + causes;
        // A reply that yields a summary takes the place of the causes paragraph. The skipped
        // status reads nao consultada, and with no route the searches are reported as not
        // informed.
        QTest::newRow("with a summary") << qint64(1) << R"({"branchName":"Loja","status":"skipped"})"
                                        << "" << qint64(0)
                                        << "0 produtos enviados, 4 ignorados, 1 filiais processadas.\n\n"
                + lines({ summaryHead, "- Filiais processadas: 1", "- Buscas de divergencia: nao informado",
                    "- Produtos retornados: 0", "- Falhas: 0",
                    "Detalhes por filial:", "- Loja: nao consultada, 0 produto(s) retornado(s).", summaryTail });
    }
    void resultDetail()
    {
        QFETCH(qint64, branches);
        QFETCH(QString, lastResponse);
        QFETCH(QString, message);
        QFETCH(qint64, sent);
        QFETCH(QString, expected);
        QCOMPARE(format0200ResultDetail(branches, lastResponse, message, sent, 4), expected);
        // The reply's value as a JSON text reads the same.
        QCOMPARE(format0200ResultDetail(branches, jsonString(lastResponse), message, sent, 4), expected);
    }

    // Rows cover replies that cannot be summed up. Blank text gives an empty string, valid JSON
    // with no branch object gives the fixed no-summary sentence, and text that does not parse also
    // gets its length added.
    void lastResponse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString noSummary = QStringLiteral("Resposta recebida, mas nao foi possivel montar um resumo simples.");
        QTest::newRow("blank") << " \n "
                               << "";
        QTest::newRow("empty list") << "[]" << noSummary;
        QTest::newRow("list without objects") << "[1, \"a\", []]" << noSummary;
        QTest::newRow("a text") << "\"ok\"" << noSummary;
        QTest::newRow("a number") << "42" << noSummary;
        // The length is taken before trimming: two spaces, the nine characters of {quebrado and
        // one trailing space make 12.
        QTest::newRow("not JSON, length untrimmed")
            << "  {quebrado "
            << "Resposta recebida, mas nao foi possivel montar um resumo simples. Tamanho aproximado: 12 caracteres.";
        // Counted in characters, not UTF-16 units: n, ã, o, space, é, space and the emoji make 7,
        // though the emoji takes two units.
        QTest::newRow("length in characters")
            << QString::fromUtf8("não é 😀")
            << "Resposta recebida, mas nao foi possivel montar um resumo simples. Tamanho aproximado: 7 caracteres.";
        // A single object is one branch. Its trimmed endpoint is the one route and the one search,
        // statusCode 200 leads the detail as Codigo 200., success reads com resposta, and the
        // trimmed message closes the line.
        QTest::newRow("single object")
            << R"({"branchName":"Loja Centro","endpoint":" /v1/divergencias ","statusCode":200,"status":"success",)"
               R"("productsReturned":3,"message":" ok "})"
            << lines({ summaryHead, "- Filiais processadas: 1", "- Buscas de divergencia: 1",
                   "- Produtos retornados: 3", "- Falhas: 0", "Rotas usadas:", "- /v1/divergencias",
                   "Detalhes por filial:", "- Loja Centro: Codigo 200. com resposta, 3 produto(s) retornado(s). ok",
                   summaryTail });
        // The empty branches list and the results list holding a plain number are passed over in
        // favour of the items list. B1's uppercase FAILED reads falhou, its two errors give 2
        // falha(s), and its error text closes the line. B2 has count 0, so its five items are
        // counted instead. Falhas counts failing branches, so B1 adds 1, not 2.
        QTest::newRow("object with a result list, empty lists skipped")
            << R"({"branches":[],"results":[7],"items":[{"BranchName":"B1","url":"/x","status":"FAILED",)"
               R"("errors":["a","b"],"error":"Token invalido"},{"branch":"B2","url":"/x","status":"sent",)"
               R"("items":[1,2,3,4,5],"count":0}]})"
            << lines({ summaryHead, "- Filiais processadas: 2", "- Buscas de divergencia: 1",
                   "- Produtos retornados: 5", "- Falhas: 1", "Rotas usadas:", "- /x",
                   "Detalhes por filial:", "- B1: falhou, 0 produto(s) retornado(s), 2 falha(s). Token invalido",
                   "- B2: enviado, 5 produto(s) retornado(s).", summaryTail });
        // Elements that are not objects are dropped, so [obj, 3, {}] is two branches; the empty
        // object takes the default name filial and reads sem envio. httpStatus 502 makes Loja a
        // failure and leads its detail, while its status still reads em andamento.
        QTest::newRow("code 502 is a failure")
            << R"([{"branchName":"Loja","status":"processing","httpStatus":502}, 3, {}])"
            << lines({ summaryHead, "- Filiais processadas: 2", "- Buscas de divergencia: nao informado",
                   "- Produtos retornados: 0", "- Falhas: 1",
                   "Detalhes por filial:", "- Loja: Codigo 502. em andamento, 0 produto(s) retornado(s).",
                   "- filial: sem envio, 0 produto(s) retornado(s).", summaryTail });
        // Counts come from several places. Branch 1's productsReturned of zero gives way to its
        // four products. Branch 2's responseBody is a JSON text with data [1,2] and errorsCount 1.
        // Branch 3's body gives total "6" and one failure, and branch 4's body is a list of three.
        // Branch 5's body does not parse, and its unknown status shows as written. 4+2+6+3+0 is
        // 15, and branches 2, 3 and 5 are the three failures.
        QTest::newRow("counts from lists and nested bodies")
            << R"([{"branchId":"1","productsReturned":0,"products":[1,2,3,4]},)"
               "{\"branchId\":\"2\",\"responseBody\":\"{\\\"data\\\":[1,2],\\\"errorsCount\\\":1}\"},"
               R"({"branchId":"3","responseBody":{"total":"6","failures":[1]}},)"
               R"({"branchId":"4","responseBody":[1,2,3]},)"
               R"({"branchId":"5","responseBody":"nao e json","status":"erro interno"}])"
            << lines({ summaryHead, "- Filiais processadas: 5", "- Buscas de divergencia: nao informado",
                   "- Produtos retornados: 15", "- Falhas: 3",
                   "Detalhes por filial:", "- 1: sem envio, 4 produto(s) retornado(s).",
                   "- 2: sem envio, 2 produto(s) retornado(s), 1 falha(s).",
                   "- 3: sem envio, 6 produto(s) retornado(s), 1 falha(s).",
                   "- 4: sem envio, 3 produto(s) retornado(s).", "- 5: erro interno, 0 produto(s) retornado(s).",
                   summaryTail });
        // Seven items repeat three routes, so there are three searches and 14 products, and every
        // route and branch is listed.
        QTest::newRow("three routes over seven branches")
            << branchItems(7, 3)
            << lines({ summaryHead, "- Filiais processadas: 7", "- Buscas de divergencia: 3",
                   "- Produtos retornados: 14", "- Falhas: 0", "Rotas usadas:", "- /rota/0", "- /rota/1", "- /rota/2",
                   "Detalhes por filial:", "- F1: com resposta, 2 produto(s) retornado(s).",
                   "- F2: com resposta, 2 produto(s) retornado(s).", "- F3: com resposta, 2 produto(s) retornado(s).",
                   "- F4: com resposta, 2 produto(s) retornado(s).", "- F5: com resposta, 2 produto(s) retornado(s).",
                   "- F6: com resposta, 2 produto(s) retornado(s).", "- F7: com resposta, 2 produto(s) retornado(s).",
                   summaryTail });
        // With fifteen branches over seven routes, the route list shows five routes and folds the
        // other 2. The branch list shows twelve branches and folds the other 3.
        QTest::newRow("fifteen branches over seven routes")
            << branchItems(15, 7)
            << lines({ summaryHead, "- Filiais processadas: 15", "- Buscas de divergencia: 7",
                   "- Produtos retornados: 30", "- Falhas: 0", "Rotas usadas:", "- /rota/0", "- /rota/1", "- /rota/2",
                   "- /rota/3", "- /rota/4", "- ... mais 2",
                   "Detalhes por filial:", "- F1: com resposta, 2 produto(s) retornado(s).",
                   "- F2: com resposta, 2 produto(s) retornado(s).", "- F3: com resposta, 2 produto(s) retornado(s).",
                   "- F4: com resposta, 2 produto(s) retornado(s).", "- F5: com resposta, 2 produto(s) retornado(s).",
                   "- F6: com resposta, 2 produto(s) retornado(s).", "- F7: com resposta, 2 produto(s) retornado(s).",
                   "- F8: com resposta, 2 produto(s) retornado(s).", "- F9: com resposta, 2 produto(s) retornado(s).",
                   "- F10: com resposta, 2 produto(s) retornado(s).", "- F11: com resposta, 2 produto(s) retornado(s).",
                   "- F12: com resposta, 2 produto(s) retornado(s).", "- ... mais 3 filial(is)", summaryTail });
    }
    void lastResponse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(format0200LastResponse(text), expected);
    }

    // A 201-character route is cut to 160 characters plus "...". With message null, the
    // 190-character error text is used instead and cut to 180 plus "...". The newline after each
    // cut shows that nothing else follows on that line.
    void longRoutesAndMessagesAreCut()
    {
        const QString route = QStringLiteral("/") + QString(200, u'r');
        const QString message = QString(190, u'm');
        Json item = Json::object();
        item["endpoint"] = route.toStdString();
        item["message"] = Json(nullptr);
        item["error"] = message.toStdString();
        const QString summary = format0200LastResponse(QString::fromUtf8(jsonBytes(item)));
        QVERIFY(summary.contains(QStringLiteral("\n- ") + route.left(160) + QStringLiteral("...\n")));
        QVERIFY(summary.contains(QStringLiteral("retornado(s). ") + message.left(180) + QStringLiteral("...\n")));
    }

    // A lastResponse that came as a list or an object instead of a JSON text
    // is not the service's raw response: only its size is told.
    void aLastResponseThatIsNoTextIsNotDecoded_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The object's compact text {"branchName":"Loja"} is 21 characters long; null and an empty
        // JSON text both give an empty result.
        QTest::newRow("object") << R"({"branchName":"Loja"})"
                                << "Resposta recebida, mas nao foi possivel montar um resumo simples. Tamanho "
                                   "aproximado: 21 caracteres.";
        QTest::newRow("list") << "[1,2]"
                              << "Resposta recebida, mas nao foi possivel montar um resumo simples. Tamanho "
                                 "aproximado: 5 caracteres.";
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("empty text") << "\"\""
                                    << "";
    }
    void aLastResponseThatIsNoTextIsNotDecoded()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Passes the parsed value itself, where the lastResponse slot passes plain text.
        QCOMPARE(format0200LastResponse(parseJson(value.toUtf8())), expected);
    }

    // Status words are matched after trimming and without regard to case, as " Success " and
    // ATTENTION show. An unknown word comes back untouched, blanks included, and an empty one
    // reads sem informacao.
    void plainStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("word");
        QTest::newRow("success") << " Success "
                                 << "com resposta";
        QTest::newRow("sent") << "sent"
                              << "enviado";
        QTest::newRow("attention") << "ATTENTION" << QString::fromUtf8("precisa de atenção");
        QTest::newRow("processing") << "processing"
                                    << "em andamento";
        QTest::newRow("pending") << "pending"
                                 << "aguardando";
        QTest::newRow("failed") << "failed"
                                << "falhou";
        QTest::newRow("skipped") << "skipped"
                                 << "nao consultada";
        QTest::newRow("return_received") << "return_received"
                                         << "resposta recebida";
        QTest::newRow("corrected") << "corrected"
                                   << "retorno tratado";
        QTest::newRow("correct") << "correct"
                                 << "sem mudanca";
        QTest::newRow("other unchanged") << " Outro "
                                         << " Outro ";
        QTest::newRow("empty") << ""
                               << "sem informacao";
    }
    void plainStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, word);
        QCOMPARE(plainStatusText(status), word);
    }

    // A 403 with a blank body gets the refusal heading and a stock reason. The 500 row gets the
    // generic heading, with the trimmed body as its reason.
    void httpError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("403 empty")
            << 403 << " \n"
            << QString::fromUtf8("A VarnoFiscal recusou o envio.\n\nMotivo: Opa! A comunicação não funcionou.");
        QTest::newRow("500 with body") << 500 << "  token expirado "
                                       << "Nao foi possivel concluir o envio.\n\nMotivo: token expirado";
    }
    void httpError()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(format0200HttpError(status, body), expected);
    }

    // Line breaks and runs of blanks fold into single spaces, text naming SEG_TABELA is replaced
    // by a fixed sentence, and long text is cut.
    void compactMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lines and blanks") << "  Linha um\r\n  linha   dois \n"
                                          << "Linha um linha dois";
        QTest::newRow("sequence table") << "Falha: SEG_TABELA com erro"
                                        << QString::fromUtf8("sequencia está corrompida, verifique a tabela");
        // 150 a's, one folded space and 150 b's make 301 characters; the result keeps 220 of them
        // (150 + 1 + 69) and adds "...".
        QTest::newRow("cut") << (QString(150, u'a') + QStringLiteral("\n\n   ") + QString(150, u'b'))
                             << (QString(150, u'a') + QLatin1Char(' ') + QString(69, u'b') + QStringLiteral("..."));
        QTest::newRow("blank") << " \r\n "
                               << "";
    }
    void compactMessage()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(compactProductReturnMessage(text), expected);
    }

    // Replies with nothing to summarize give an empty text. Otherwise failing products are grouped
    // by message, and each group shows its count and example codes.
    void issueSummary_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no reply") << QByteArray("null") << "";
        QTest::newRow("no application") << QByteArray(R"({"ProductsFailed":1})") << "";
        QTest::newRow("items not a list") << QByteArray(R"({"application":{"items":{}}})") << "";

        Json five = Json::array();
        // Five items count 5 even though code A repeats, while the examples list A only once.
        for (const char *code : { "A", "A", "B", "C", "D" })
            five.push_back(failedItem(QStringLiteral("NCM invalido"), QString::fromLatin1(code)));
        QTest::newRow("one group, distinct examples")
            << jsonBytes(returnReply(five)) << "5 produto(s): NCM invalido. Ex.: A, B, C, D.";

        Json mixed = Json::array();
        // None of these items count: applied is not a counted status, FAILED in uppercase is not
        // matched here, a blank message forms no group, and 7 is not an object.
        mixed.push_back(failedItem(QStringLiteral("Aplicado"), QStringLiteral("X"), "applied"));
        mixed.push_back(failedItem(QStringLiteral("Maiusculas"), QStringLiteral("Y"), "FAILED"));
        mixed.push_back(failedItem(QStringLiteral("  "), QStringLiteral("Z")));
        mixed.push_back(7);
        QTest::newRow("only failed and skipped count") << jsonBytes(returnReply(mixed)) << "";

        // Groups sort largest first, and ties keep the order in which they first appear, so
        // Primeira (item 1 and the lowercase-keyed item 6) comes before Segunda. The blank-coded
        // Sem codigo group counts 0 products and, as the fifth group, is not among the four shown.
        Json groups = Json::array();
        groups.push_back(failedItem(QStringLiteral("Sem codigo"), QStringLiteral(" ")));
        groups.push_back(failedItem(QStringLiteral("Primeira"), QStringLiteral("1"), "skipped"));
        groups.push_back(failedItem(QStringLiteral("Segunda"), QStringLiteral("2")));
        groups.push_back(failedItem(QStringLiteral("Segunda"), QStringLiteral("3")));
        groups.push_back(failedItem(QStringLiteral("Terceira"), QStringLiteral("4")));
        groups.push_back(failedItem(QStringLiteral("Quarta"), QStringLiteral("5")));
        Json lower = Json::object();
        lower["status"] = "failed";
        lower["message"] = "Primeira";
        lower["productCode"] = "6";
        groups.push_back(lower);
        QTest::newRow("largest first, ties in order, four groups")
            << jsonBytes(returnReply(groups))
            << "2 produto(s): Primeira. Ex.: 1, 6. 2 produto(s): Segunda. Ex.: 2, 3. 1 produto(s): Terceira. Ex.: 4. "
               "1 produto(s): Quarta. Ex.: 5.";

        // Nine codes under one message list only the first six as examples; an item with an empty
        // code still forms a group, counted as 0 products.
        Json many = Json::array();
        for (int i = 1; i <= 9; ++i)
            many.push_back(failedItem(QStringLiteral("Mesma"), QString::number(i)));
        many.push_back(failedItem(QStringLiteral("Sozinha"), QString()));
        QTest::newRow("six examples, a group without codes")
            << jsonBytes(returnReply(many)) << "9 produto(s): Mesma. Ex.: 1, 2, 3, 4, 5, 6. 0 produto(s): Sozinha.";
    }
    void issueSummary()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        QCOMPARE(formatProductReturnIssueSummary(parseJson(reply)), expected);
    }

    // Each row checks one branch item's returned count, failure count and failure flag.
    void itemCounts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("returned");
        QTest::addColumn<qint64>("failures");
        QTest::addColumn<bool>("failed");
        // The numeric text "7" is read as a number and 2.9 is truncated to 2; any failures make
        // the item a failure.
        QTest::newRow("plain keys") << QByteArray(R"({"returnedProducts":"7","failedCount":2.9})") << qint64(7)
                                    << qint64(2) << true;
        // A count of 0 gives way to the length of the retornos list; an empty errors list means no
        // failures.
        QTest::newRow("zero count, list wins")
            << QByteArray(R"({"count":0,"retornos":[1,2],"errors":[]})") << qint64(2) << qint64(0) << false;
        // An empty items list settles the count at 0, so the products inside responseBody are
        // never reached.
        QTest::newRow("empty list stops the search")
            << QByteArray(R"({"items":[],"responseBody":{"products":[1,2,3]}})") << qint64(0) << qint64(0) << false;
        QTest::newRow("body count keys") << QByteArray(R"({"responseBody":{"count":4,"failedCount":1}})") << qint64(4)
                                         << qint64(1) << true;
        QTest::newRow("status word") << QByteArray(R"({"status":"Erro no envio"})") << qint64(0) << qint64(0) << true;
        // The statusCode text "399" is below 400 and decides alone, so the later httpStatus 500
        // does not make the item a failure.
        QTest::newRow("code below 400") << QByteArray(R"({"statusCode":"399","httpStatus":500})") << qint64(0)
                                        << qint64(0) << false;
    }
    void itemCounts()
    {
        QFETCH(QByteArray, text);
        const Json item = parseJson(text);
        QFETCH(qint64, returned);
        QFETCH(qint64, failures);
        QFETCH(bool, failed);
        QCOMPARE(returnedProductsCount(item), returned);
        QCOMPARE(failureCount(item), failures);
        QCOMPARE(is0200Failure(item), failed);
    }

    // The flag chooses what is counted. With true, a list counts its elements; with false, the
    // same list counts nothing, while an errors list inside an object gives 1. A string is parsed
    // as JSON first; text that does not parse, null and a plain number all give 0.
    void responseBodyCounts()
    {
        QCOMPARE(countFromResponseBody(Json(), true), qint64(0));
        QCOMPARE(countFromResponseBody(parsed("[1,2]"), true), qint64(2));
        QCOMPARE(countFromResponseBody(parsed("[1,2]"), false), qint64(0));
        QCOMPARE(countFromResponseBody(Json("[1,2,3]"), true), qint64(3));
        QCOMPARE(countFromResponseBody(Json("{\"errors\":[1]}"), false), qint64(1));
        QCOMPARE(countFromResponseBody(Json("[[[[["), true), qint64(0));
        QCOMPARE(countFromResponseBody(Json(12), true), qint64(0));
    }

    // Blank strings and nulls are skipped, and a number is written out as text, so key c gives
    // 12.0. With no match the fallback is returned, and a value that is not an object gives an
    // empty string.
    void firstNonBlank()
    {
        const Json map = parsed(R"({"a":"  ","b":null,"c":12.0,"d":"x"})");
        QCOMPARE(firstNonBlankText(map, { "a", "b", "c", "d" }), QStringLiteral("12.0"));
        QCOMPARE(firstNonBlankText(map, { "a", "b" }, QStringLiteral("filial")), QStringLiteral("filial"));
        QCOMPARE(firstNonBlankText(Json("texto"), { "a" }), QString());
    }

    // A list yields its object elements, and an object yields the objects of one of its lists,
    // here responses rather than details. An object whose lists hold no objects yields itself, and
    // a plain string yields nothing.
    void branchItemsOfEachShape()
    {
        QCOMPARE(varno0200BranchItems(parsed(R"([{"a":1},2,{"b":2}])")).size(), size_t(2));
        const Json wrapped = parsed(R"({"details":[{"a":1}],"responses":[{"b":1},{"c":1}]})");
        const auto items = varno0200BranchItems(wrapped);
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(*items[0], parsed(R"({"b":1})"));
        const Json single = parsed(R"({"results":[1,2]})");
        QCOMPARE(varno0200BranchItems(single).size(), size_t(1));
        // The returned pointers point into the argument, so the lone item is the very object
        // passed in.
        QCOMPARE(varno0200BranchItems(single)[0], &single);
        QVERIFY(varno0200BranchItems(parsed("\"texto\"")).empty());
    }

    // A large reply is summed up whole: 10,000 branch items and a return
    // check of 50,000 products (how fast: bench/).
    void largeRepliesAreSummedUp()
    {
        const QString response = branchItems(10000, 40);
        Json items = Json::array();
        for (int i = 0; i < 50000; ++i)
            items.push_back(failedItem(QStringLiteral("Mensagem %1").arg(i % 30), QString::number(i % 700)));
        const Json reply = returnReply(items);

        const QString detail = format0200ResultDetail(10000, response, QString(), 0, 0);
        const QString issues = formatProductReturnIssueSummary(reply);
        QVERIFY(detail.contains(QStringLiteral("- Filiais processadas: 10000")));
        // Twelve of the 10,000 branches are listed, which leaves 9988 folded.
        QVERIFY(detail.contains(QStringLiteral("- ... mais 9988 filial(is)")));
        // Messages cycle over 30 values and 50,000 = 30 x 1666 + 20, so Mensagem 0 to 19 each hold
        // 1667 products. Ties keep their order, so Mensagem 0 comes first.
        QVERIFY(issues.startsWith(QStringLiteral("1667 produto(s): Mensagem 0.")));
    }
};

VARNO_TEST_MAIN(RoutineResultTextsTest)
#include "tst_routine_result_texts.moc"
