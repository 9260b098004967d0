/*
 * Tests for the ICMS rule texts: the default CFOP groupings and CST/CSOSN pair lists, parsers that
 * accept several key spellings and shapes and return a normalised Json, and writers that produce a
 * fixed pretty-printed layout. The same file covers the CST code helpers and how a profile is
 * resolved from a word or a set of codes. Parse tables share one shape: parseOutcome gives "ok" or
 * the FormatError message, and on success the payload is serialised and compared with the
 * serialised expected document. Round-trip tests check that parsing written text returns the same
 * payload and that writing it again returns the same text.
 */
#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "models/IcmsRules.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace varno;

namespace {

QString fixtureText(const QString &relativePath)
{
    // The fixture bytes are decoded as UTF-8 so they can be compared with the QString constants.
    return QString::fromUtf8(testing::fixtureBytes(relativePath));
}

// The failure message of a parse, or "ok" with the payload compared.
QString parseOutcome(const std::function<Json()> &parse, Json *payload)
{
    // The payload is assigned only on success. After a failure it keeps its previous value, and
    // the callers then skip comparing it.
    try {
        *payload = parse();
        return QStringLiteral("ok");
    } catch (const FormatError &error) {
        return error.message();
    }
}

} // namespace

class IcmsRulesTest : public QObject {
    Q_OBJECT
private slots:
    void defaultTextsAreExact()
    {
        // The monitor API stores what the console sends, so a stray blank here
        // would show up on every operator's screen.
        QCOMPARE(defaultIcmsCfopRulesJsonText, fixtureText("models/default-icms-cfop-rules.json"));
        QCOMPARE(defaultIcmsCstCsosnMappingsJsonText, fixtureText("models/default-icms-cst-csosn-mappings.json"));
    }

    // The defaults parse into 16 groups, two per tipo. The first of each pair carries the six-code
    // normal list and the second the four-code st list. That normal list is shorter than the
    // 13-code set the parser fills in when a group has neither profile nor CSTs.
    void defaultCfopRulesParse()
    {
        const Json rules = parseIcmsCfopRulesJson(defaultIcmsCfopRulesJsonText);
        QCOMPARE(rules.size(), size_t(16));
        const QStringList types { "C", "C", "E", "E", "V", "V", "S", "S", "T", "T", "A", "A", "D", "D", "L", "L" };
        for (size_t i = 0; i < rules.size(); ++i) {
            const Json &rule = rules[i];
            QStringList keys;
            for (const auto &[key, value] : rule.items())
                keys.append(QString::fromStdString(key));
            // The expected key order is not alphabetical, so this checks that the parser's output
            // keeps its own insertion order.
            QCOMPARE(keys, QStringList({ "tipo", "cfopEstadual", "cfopInterestadual", "grupoCst", "csts" }));
            QCOMPARE(textOf(rule, "tipo"), types[int(i)]);
            const bool first = i % 2 == 0;
            QCOMPARE(textOf(rule, "grupoCst"), first ? QStringLiteral("normal") : QStringLiteral("st"));
            QVERIFY(rule["csts"]
                == (first ? Json { "000", "020", "040", "050", "051", "090" } : Json { "010", "030", "060", "070" }));
        }
        // Index 5 is the second V group, the st one, with CFOPs 5405 and 6405.
        QCOMPARE(textOf(rules[5], "cfopEstadual"), QStringLiteral("5405"));
        QCOMPARE(textOf(rules[5], "cfopInterestadual"), QStringLiteral("6405"));
    }

    void cfopRulesWriteAndReadBack()
    {
        const Json payload = parseIcmsCfopRulesJson(defaultIcmsCfopRulesJsonText);
        const QString written = icmsCfopRulesToJsonText(payload);
        // The writer wraps groups in "agrupamentos" with an upper-case TIPO, nests the CFOPs in a
        // "cfop" object with snake_case keys, and writes each CST as an object {"CST": code}. It
        // indents by two spaces and ends without a newline.
        QVERIFY(written.startsWith(QStringLiteral("{\n  \"agrupamentos\": [\n    {\n      \"TIPO\": \"C\",\n"
                                                  "      \"cfop\": {\n        \"cfop_estadual\": \"1102\",\n")));
        QVERIFY(written.contains(QStringLiteral("      \"grupoCst\": \"normal\",\n      \"CSTs\": [\n"
                                                "        {\n          \"CST\": \"000\"\n        },\n")));
        QVERIFY(!written.endsWith(u'\n'));
        QVERIFY(parseIcmsCfopRulesJson(written) == payload);
        // Writing, parsing and writing again gives identical text, so the written layout is a
        // fixed point of the pair.
        QCOMPARE(icmsCfopRulesToJsonText(parseIcmsCfopRulesJson(written)), written);
    }

    void cfopRulesWriterLayout()
    {
        // Items that are not objects are skipped; a missing CST list is [];
        // CSTs and the direction are written as held, untrimmed.
        const Json rules = parseJson(R"([1, {"tipo":"V","cfopEstadual":5102,"grupoCst":"ST","direcao":" saida "},
            {"tipo":"C","csts":[" 60",10]}, {"tipo":"D","csts":"000, 041","direcao":"  "}])");
        const QString expected = QStringLiteral(R"({
  "agrupamentos": [
    {
      "TIPO": "V",
      "cfop": {
        "cfop_estadual": "5102",
        "cfop_interestadual": ""
      },
      "grupoCst": "st",
      "CSTs": [],
      "direcao": " saida "
    },
    {
      "TIPO": "C",
      "cfop": {
        "cfop_estadual": "",
        "cfop_interestadual": ""
      },
      "grupoCst": "st",
      "CSTs": [
        {
          "CST": " 60"
        },
        {
          "CST": "10"
        }
      ]
    },
    {
      "TIPO": "D",
      "cfop": {
        "cfop_estadual": "",
        "cfop_interestadual": ""
      },
      "grupoCst": "normal",
      "CSTs": []
    }
  ]
})");
        QCOMPARE(icmsCfopRulesToJsonText(rules), expected);
        // An empty array and a value that is not a list both produce the empty wrapper on three
        // lines.
        QCOMPARE(icmsCfopRulesToJsonText(Json::array()), QStringLiteral("{\n  \"agrupamentos\": []\n}"));
        QCOMPARE(icmsCfopRulesToJsonText(Json("not a list")), QStringLiteral("{\n  \"agrupamentos\": []\n}"));
    }

    void writersEscapeOnlyWhatJsonNeeds()
    {
        Json rules = Json::array();
        Json rule = Json::object();
        rule["tipo"] = "V";
        rule["direcao"] = "sa\xc3\xad"
                          "da \"x\" \\ \x01\x1f\t\n";
        rules.push_back(rule);
        const QString text = icmsCfopRulesToJsonText(rules);
        QVERIFY2(text.contains(QStringLiteral("\"direcao\": \"sa\u00edda \\\"x\\\" \\\\ \\u0001\\u001f\\t\\n\"")),
            qPrintable(text));

        Json pairs = Json::array();
        Json pair = Json::object();
        // The mapping writer pads "60" to "060" and writes the number 500 as "500". It keeps the
        // description untrimmed, DEL included, unlike the parser, which trims it.
        pair["cst"] = "60";
        pair["csosn"] = 500;
        pair["descricao"] = " Substitui\xc3\xa7\xc3\xa3o\x7f ";
        pairs.push_back(pair);
        QCOMPARE(icmsCstCsosnMappingsToJsonText(pairs),
            QStringLiteral("[\n  {\n    \"cst\": \"060\",\n    \"csosn\": \"500\",\n"
                           "    \"descricao\": \" Substitui\u00e7\u00e3o\u007f \"\n  }\n]"));
    }

    void cfopRulesParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QByteArray>("expected");

        const auto ok = QStringLiteral("ok");
        // A bare list is read like the agrupamentos contents. Upper-case and snake_case aliases
        // are accepted and values trimmed. The output uses lower camel keys in a fixed order, with
        // grupoCst worked out from the CSTs.
        QTest::newRow("bare list like agrupamentos")
            << R"([{"TIPO":" V ","cfop_estadual":" 5102 ","cfop_interestadual":"6102","CSTs":["000"]}])" << ok
            << QByteArray(
                   R"([{"tipo":"V","cfopEstadual":"5102","cfopInterestadual":"6102","grupoCst":"normal","csts":["000"]}])");
        // A non-list, or an object without agrupamentos, fails with "informe uma lista de
        // agrupamentos". A list with no object groups fails with "nenhum agrupamento valido foi
        // informado".
        QTest::newRow("object without agrupamentos") << R"({"grupos":[]})"
                                                     << "informe uma lista de agrupamentos" << QByteArray();
        QTest::newRow("text value") << R"("x")"
                                    << "informe uma lista de agrupamentos" << QByteArray();
        QTest::newRow("empty agrupamentos") << R"({"agrupamentos":[]})"
                                            << "nenhum agrupamento valido foi informado" << QByteArray();
        QTest::newRow("only numbers") << "[1, 2]"
                                      << "nenhum agrupamento valido foi informado" << QByteArray();
        // A profile word with no CSTs fills in that profile's set: st gets eight codes.
        // "personalizado" has no set, so the group lacks CSTs and fails. With neither word nor
        // CSTs, the group gets the 13 normal codes.
        QTest::newRow("ST word fills the ST set")
            << R"([{"tipo":"V","cfopEstadual":"5405","cfopInterestadual":"6405","grupoCst":" ST "}])" << ok
            << QByteArray(R"([{"tipo":"V","cfopEstadual":"5405","cfopInterestadual":"6405","grupoCst":"st",
                 "csts":["010","030","060","070","201","202","203","500"]}])");
        QTest::newRow("personalizado without CSTs")
            << R"([{"tipo":"V","cfopEstadual":"5405","cfopInterestadual":"6405","grupoCst":"personalizado"}])"
            << "cada agrupamento precisa de tipo, CFOPs e CSTs" << QByteArray();
        QTest::newRow("neither profile nor CSTs")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2"}])" << ok
            << QByteArray(R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","grupoCst":"normal",
                 "csts":["000","020","040","041","050","051","090","101","102","103","300","400","900"]}])");
        // Without a word, the profile comes from the codes: only st codes give st, a mix of normal
        // and st gives custom, and an unrecognised "abc" gives normal. CST entries may be plain
        // texts or objects under cst or CST, and the list may sit under cst, csts or CSTs.
        QTest::newRow("010 and 060 derive st")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","csts":[{"cst":"010"},"060"]}])" << ok
            << QByteArray(
                   R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","grupoCst":"st","csts":["010","060"]}])");
        QTest::newRow("000 and 010 derive custom")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","cst":["000","010"]}])" << ok
            << QByteArray(
                   R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","grupoCst":"custom","csts":["000","010"]}])");
        QTest::newRow("abc derives normal and stays")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","CSTs":[{"CST":"abc"}]}])" << ok
            << QByteArray(
                   R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","grupoCst":"normal","csts":["abc"]}])");
        // A CST list given as one text is not read as a list, so the group has no CSTs and fails
        // even with a profile word.
        QTest::newRow("CSTs as one text count as none")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","CSTs":"010, 060","grupoCst":"custom"}])"
            << "cada agrupamento precisa de tipo, CFOPs e CSTs" << QByteArray();
        // Codes are trimmed but not padded, and numbers become text, so 60.0 is kept as "60.0".
        // Null, blank and {"CST": null} entries are dropped. The profile is still worked out from
        // the codes, which is why "60" alone counts as st below.
        QTest::newRow("60 stays 60, null and blank skipped")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","CSTs":[" 60 ",null,"  ",{"CST":null},60.0,70]}])"
            << ok
            << QByteArray(
                   R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","grupoCst":"custom","csts":["60","60.0","70"]}])");
        QTest::newRow("60 alone derives st")
            << R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","CSTs":["60"]}])" << ok
            << QByteArray(R"([{"tipo":"C","cfopEstadual":"1","cfopInterestadual":"2","grupoCst":"st","csts":["60"]}])");
        // When "cfop" is an object, only its keys supply the CFOPs, so the top-level
        // cfop_interestadual is ignored and the group fails. When "cfop" is not an object, the
        // top-level keys are read.
        QTest::newRow("cfop object hides top-level CFOPs")
            << R"([{"TIPO":"V","cfop":{"cfop_estadual":"5102"},"cfop_interestadual":"6102","CSTs":["000"]}])"
            << "cada agrupamento precisa de tipo, CFOPs e CSTs" << QByteArray();
        QTest::newRow("cfop not an object reads the group")
            << R"([{"TIPO":"V","cfop":"x","cfopEstadual":"5102","cfopInterestadual":"6102","CSTs":["000"]}])" << ok
            << QByteArray(
                   R"([{"tipo":"V","cfopEstadual":"5102","cfopInterestadual":"6102","grupoCst":"normal","csts":["000"]}])");
        // A null alias counts as absent and the next spelling is used. The numeric CFOP 6102 is
        // stored as text.
        QTest::newRow("null alias counts as absent")
            << R"([{"TIPO":null,"tipo":"S","cfop_estadual":null,"cfopEstadual":"5102","cfopInterestadual":6102,"CSTs":null,"csts":["000"]}])"
            << ok
            << QByteArray(
                   R"([{"tipo":"S","cfopEstadual":"5102","cfopInterestadual":"6102","grupoCst":"normal","csts":["000"]}])");
        // The accented key is accepted for the direction. The value is trimmed, and a direction
        // that is blank after trimming is left out of the output.
        QTest::newRow("direction trimmed, accented key")
            << QStringLiteral(
                   R"([{"TIPO":"V","cfopEstadual":"5102","cfopInterestadual":"6102","CSTs":["000"],)"
                   R"("dire\u00e7\u00e3o":"  sa\u00edda  "},)"
                   R"({"TIPO":"E","cfopEstadual":"1102","cfopInterestadual":"2102","CSTs":["000"],"direcao":"  "}])")
            << ok
            << QByteArray(
                   R"([{"tipo":"V","cfopEstadual":"5102","cfopInterestadual":"6102","grupoCst":"normal","csts":["000"],)"
                   R"("direcao":"sa\u00edda"},)"
                   R"({"tipo":"E","cfopEstadual":"1102","cfopInterestadual":"2102","grupoCst":"normal","csts":["000"]}])");
        // The first group is valid and gets the normal defaults, but the blank tipo of the second
        // fails the whole text; no partial result is returned.
        QTest::newRow("first bad group stops the parse")
            << R"([{"TIPO":"V","cfopEstadual":"5102","cfopInterestadual":"6102"},{"TIPO":"","cfopEstadual":"1","cfopInterestadual":"2"}])"
            << "cada agrupamento precisa de tipo, CFOPs e CSTs" << QByteArray();
        QTest::newRow("blank operation")
            << R"([{"TIPO":"  ","cfopEstadual":"5102","cfopInterestadual":"6102","CSTs":["000"]}])"
            << "cada agrupamento precisa de tipo, CFOPs e CSTs" << QByteArray();
    }
    void cfopRulesParse()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, expected);
        Json payload;
        QCOMPARE(parseOutcome([&] { return parseIcmsCfopRulesJson(text); }, &payload), outcome);
        if (outcome == u"ok")
            QCOMPARE(QString::fromUtf8(jsonBytes(payload)), QString::fromUtf8(jsonBytes(parseJson(expected))));
    }

    void mappingsParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QByteArray>("expected");

        const auto ok = QStringLiteral("ok");
        // CST and CSOSN become three-digit texts (60 becomes "060", "9" becomes "009"), and blanks
        // and dashes inside them are dropped ("0-4 1" becomes "041"). Descriptions are trimmed and
        // may come from description or label. Non-object items are skipped.
        QTest::newRow("numbers normalise") << R"([{"cst":60,"csosn":500,"descricao":" ST "}, 7])" << ok
                                           << QByteArray(R"([{"cst":"060","csosn":"500","descricao":"ST"}])");
        QTest::newRow("aliases and blanks")
            << R"([{"CST":"0-4 1","CSOSN":" 400","description":"Nao tributado"},{"cst":"9","csosn":"900","label":"x"}])"
            << ok
            << QByteArray(
                   R"([{"cst":"041","csosn":"400","descricao":"Nao tributado"},{"cst":"009","csosn":"900","descricao":"x"}])");
        // Pairs may also sit under "pares", "mapeamentos" or "mappings"; a null mapeamentos falls
        // through to mappings. A missing description becomes "".
        QTest::newRow("pares like the bare list") << R"({"pares":[{"cst":"000","csosn":"102"}]})" << ok
                                                  << QByteArray(R"([{"cst":"000","csosn":"102","descricao":""}])");
        QTest::newRow("mapeamentos null falls to mappings")
            << R"({"mapeamentos":null,"mappings":[{"cst":"000","csosn":"102"}]})" << ok
            << QByteArray(R"([{"cst":"000","csosn":"102","descricao":""}])");
        // One pair whose code does not normalise to three digits fails the whole list. A list with
        // no object pairs fails with a different message than a value that holds no list.
        QTest::newRow("four-digit CSOSN") << R"([{"cst":"000","csosn":"102"},{"cst":"060","csosn":"5000"}])"
                                          << "cada par precisa de CST e CSOSN com 3 digitos" << QByteArray();
        QTest::newRow("missing CSOSN") << R"([{"cst":"000"}])"
                                       << "cada par precisa de CST e CSOSN com 3 digitos" << QByteArray();
        QTest::newRow("empty list") << "[]"
                                    << "cadastre pelo menos um par CST/CSOSN" << QByteArray();
        QTest::newRow("no objects") << R"(["000"])"
                                    << "cadastre pelo menos um par CST/CSOSN" << QByteArray();
        QTest::newRow("object without list") << R"({"pares":"000=102"})"
                                             << "informe uma lista de pares CST/CSOSN" << QByteArray();
        QTest::newRow("number") << "12"
                                << "informe uma lista de pares CST/CSOSN" << QByteArray();
    }
    void mappingsParse()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, expected);
        Json payload;
        QCOMPARE(parseOutcome([&] { return parseIcmsCstCsosnMappingsJson(text); }, &payload), outcome);
        if (outcome == u"ok")
            QCOMPARE(QString::fromUtf8(jsonBytes(payload)), QString::fromUtf8(jsonBytes(parseJson(expected))));
    }

    void mappingsWriteAndReadBack()
    {
        const Json payload = parseIcmsCstCsosnMappingsJson(defaultIcmsCstCsosnMappingsJsonText);
        // The default list has 11 pairs; pair 4 shows that descriptions survive parsing unchanged.
        QCOMPARE(payload.size(), size_t(11));
        QCOMPARE(textOf(payload[4], "descricao"), QStringLiteral("ICMS ST retido anteriormente"));
        const QString written = icmsCstCsosnMappingsToJsonText(payload);
        QVERIFY(written.startsWith(QStringLiteral("[\n  {\n    \"cst\": \"000\",\n    \"csosn\": \"102\",\n    "
                                                  "\"descricao\": \"Tributado normal\"\n  },\n")));
        QVERIFY(!written.endsWith(u'\n'));
        QVERIFY(parseIcmsCstCsosnMappingsJson(written) == payload);
    }

    void mappingsWriterDropsWhatTheParserRefuses()
    {
        // Unlike the parser, the writer silently drops pairs it cannot use. It reads only the
        // lower-case keys, so the upper-case pair is dropped along with the four-digit CSOSN. "10"
        // is padded to "010".
        const Json items =
            parseJson(R"([{"cst":"060","csosn":"5000"},{"CST":"000","CSOSN":"102"},"x",{"cst":"10","csosn":"202"}])");
        QCOMPARE(icmsCstCsosnMappingsToJsonText(items),
            QStringLiteral("[\n  {\n    \"cst\": \"010\",\n    \"csosn\": \"202\",\n    \"descricao\": \"\"\n  }\n]"));
        // An empty result is written as "[]" on one line, not as an indented block.
        QCOMPARE(icmsCstCsosnMappingsToJsonText(Json::array()), QStringLiteral("[]"));
    }

    void textThatIsNotJsonFails()
    {
        // Text that is not valid JSON, including an empty string, throws the same FormatError type
        // as a structural failure.
        QVERIFY_THROWS_EXCEPTION(FormatError, parseIcmsCfopRulesJson(QStringLiteral("{\"agrupamentos\": [")));
        QVERIFY_THROWS_EXCEPTION(FormatError, parseIcmsCstCsosnMappingsJson(QString()));
        try {
            parseIcmsCfopRulesJson(QStringLiteral("{}"));
            QFAIL("no failure");
        } catch (const FormatError &error) {
            // text() prefixes the message with "FormatException: ", while message() returns the
            // bare message used by parseOutcome.
            QCOMPARE(error.text(), QStringLiteral("FormatException: informe uma lista de agrupamentos"));
        }
    }

    void cstHelpers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normalized");
        // normalizeCstText removes blanks and dashes, then left-pads up to three ASCII digits with
        // zeros. Four digits, no digits, or non-ASCII digits give an empty string.
        QTest::newRow("two digits") << "60"
                                    << "060";
        QTest::newRow("blanks and dashes") << " -6 0- "
                                           << "060";
        QTest::newRow("three digits") << "500"
                                      << "500";
        QTest::newRow("four digits") << "0600"
                                     << "";
        QTest::newRow("none") << "abc"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-ASCII digits") << QStringLiteral("\u0666\u0660") << "";
    }
    void cstHelpers()
    {
        QFETCH(QString, input);
        QFETCH(QString, normalized);
        QCOMPARE(normalizeCstText(input), normalized);
    }

    void profiles_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("csts");
        QTest::addColumn<QString>("profile");
        // A recognised word wins over the codes, ignoring case and surrounding blanks; labels,
        // plurals and snake_case forms all count. An unknown word falls back to the codes, which
        // may be split by commas, semicolons, blanks or a no-break space. Invalid codes are
        // ignored, so having no valid code gives normal, while 061, outside both sets, gives
        // custom.
        QTest::newRow("no codes") << ""
                                  << ""
                                  << "normal";
        QTest::newRow("normal subset") << ""
                                       << "000, 20;;040"
                                       << "normal";
        QTest::newRow("st codes") << ""
                                  << "10 60\u00a0500"
                                  << "st";
        QTest::newRow("both sets") << ""
                                   << "000,010"
                                   << "custom";
        QTest::newRow("outside both") << ""
                                      << "061"
                                      << "custom";
        QTest::newRow("only invalid codes") << ""
                                            << "abc 1234"
                                            << "normal";
        QTest::newRow("word wins") << " Substituicao Tributaria "
                                   << "000"
                                   << "st";
        QTest::newRow("normais") << "NORMAIS"
                                 << "010"
                                 << "normal";
        QTest::newRow("movimentacao_normal") << "movimentacao_normal"
                                             << "010"
                                             << "normal";
        QTest::newRow("substituicao_tributaria") << "substituicao_tributaria"
                                                 << ""
                                                 << "st";
        QTest::newRow("label Personalizado") << "Personalizado"
                                             << "000"
                                             << "custom";
        QTest::newRow("unknown word derives") << "outro"
                                              << "010"
                                              << "st";
    }
    void profiles()
    {
        QFETCH(QString, word);
        QFETCH(QString, csts);
        QFETCH(QString, profile);
        QCOMPARE(resolveIcmsCstProfile(word, csts), profile);
    }

    void splitAndValidProfile()
    {
        QCOMPARE(splitCsts(QStringLiteral("000, 020;;040")), QStringList({ "000", "020", "040" }));
        QCOMPARE(splitCsts(QStringLiteral(" \t\n ")), QStringList());
        QCOMPARE(splitCsts(QString()), QStringList());
        // validIcmsCstProfile keeps only the three ids, trimmed and lower-cased, and maps anything
        // else to normal. That includes "personalizado", which resolveIcmsCstProfile reads as
        // custom.
        QCOMPARE(validIcmsCstProfile(QStringLiteral(" ST ")), QStringLiteral("st"));
        QCOMPARE(validIcmsCstProfile(QStringLiteral("Custom")), QStringLiteral("custom"));
        QCOMPARE(validIcmsCstProfile(QStringLiteral("personalizado")), QStringLiteral("normal"));
        // custom has no code set, st has 8 codes, and an unknown name gets the 13 normal codes.
        QCOMPARE(cstsForProfile(QStringLiteral("custom")), QStringList());
        QCOMPARE(cstsForProfile(QStringLiteral("other")).size(), 13);
        QCOMPARE(cstsForProfile(QStringLiteral("st")).size(), 8);
        QCOMPARE(icmsCstProfileLabel(QStringLiteral("st")), QStringLiteral("Substituicao Tributaria"));
        QCOMPARE(icmsCstProfileLabel(QStringLiteral("custom")), QStringLiteral("Personalizado"));
        QCOMPARE(icmsCstProfileLabel(QStringLiteral("normal")), QStringLiteral("Normal"));
    }
};

VARNO_TEST_MAIN(IcmsRulesTest)
#include "tst_icms_rules.moc"
