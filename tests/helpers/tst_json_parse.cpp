#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "helpers/JsonReaders.h"
#include "support/TestMain.h"

using namespace varno;

namespace {
// Kept out of the test class: its source must stay readable to moc.
QByteArray escapedText()
{
    return QByteArrayLiteral("{\"t\":\"a\\\"b\\\\c\\n\\u00e7\\ud83d\\ude00\",\"\\u00e9\":\"\\/\"}");
}
QByteArray deepList(int depth)
{
    return QByteArray(depth, char(0x5b)) + QByteArray(depth, char(0x5d));
}
QByteArray deepObject(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    return text + "1" + QByteArray(depth, char(0x7d));
}
QByteArray cutSecret()
{
    return QByteArrayLiteral("{\"password\":\"s3nh@-secr");
}
// An object of many distinct keys, and the same with every key repeated.
QByteArray wideObject(int keys, bool repeated)
{
    QByteArray text = "{";
    for (int pass = 0; pass < (repeated ? 2 : 1); ++pass)
        for (int i = 0; i < keys; ++i) {
            if (text.size() > 1)
                text += ',';
            text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i + pass);
        }
    return text + "}";
}
} // namespace

// parseJson builds its documents itself; they must be what the JSON library's
// own reader gives, key order and number kinds included.
class JsonParseTest : public QObject {
    Q_OBJECT

private slots:
    void documentsMatchTheLibraryReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalars") << QByteArray(R"([null,true,false,0,-7,18446744073709551615,12.0,1.5e-7,"x"])");
        QTest::newRow("key order") << QByteArray(R"({"z":1,"a":{"m":[],"b":{}},"k":[{"y":2,"x":3}]})");
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":2,"a":{"c":3}})");
        QTest::newRow("escapes") << escapedText();
        QTest::newRow("deepest accepted list") << deepList(maxJsonDepth);
        QTest::newRow("deepest accepted object") << deepObject(maxJsonDepth);
        QTest::newRow("repeated keys of a wide object") << wideObject(40, true);
        QTest::newRow("blanks") << QByteArray(" \n\t{ \"a\" : [ 1 , 2 ] }\r\n");
        QTest::newRow("bare text") << QByteArray(R"("only")");
    }
    void documentsMatchTheLibraryReader()
    {
        QFETCH(QByteArray, text);
        const Json expected = Json::parse(text.constData(), text.constData() + text.size());
        const Json parsed = parseJson(text);
        QVERIFY(parsed == expected);
        QCOMPARE(QByteArray::fromStdString(parsed.dump()), QByteArray::fromStdString(expected.dump()));
    }

    void badTextIsAFormatError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)");
        QTest::newRow("trailing") << QByteArray(R"({"a":1} x)");
        QTest::newRow("two documents") << QByteArray("{} {}");
        QTest::newRow("bad utf-8") << QByteArray("\"\xff\"");
        QTest::newRow("overflow") << QByteArray("[1e400]");
        QTest::newRow("html") << QByteArray("<html>erro</html>");
        QTest::newRow("one level too deep") << deepList(maxJsonDepth + 1);
        QTest::newRow("objects too deep") << deepObject(maxJsonDepth + 1);
        QTest::newRow("100000 lists deep") << deepList(100000);
    }
    void badTextIsAFormatError()
    {
        QFETCH(QByteArray, text);
        try {
            parseJson(text);
            QFAIL("expected a format error");
        } catch (const FormatError &error) {
            QVERIFY(!error.message().isEmpty());
        }
    }

    // The text of a format error reaches log lines: it names the kind of
    // fault and where it is, never the bytes around it (a settings reply
    // carries the ERP password).
    void formatErrorsNeverQuoteTheReply_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bad literal") << QByteArray(R"({"password":"s3nh@-secreta", x})")
                                     << QStringLiteral("JSON invalido (erro de sintaxe) na posicao 30");
        QTest::newRow("cut in a text") << cutSecret()
                                       << QStringLiteral("JSON invalido (erro de sintaxe) na posicao 24");
        QTest::newRow("number overflow") << QByteArray(R"({"s3nh@":1e999})")
                                         << QStringLiteral("JSON invalido (numero fora do alcance) na posicao 14");
        QTest::newRow("too deep") << deepList(maxJsonDepth + 1)
                                  << QStringLiteral("JSON aninhado demais (mais de 512 niveis)");
    }
    void formatErrorsNeverQuoteTheReply()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        try {
            parseJson(text);
            QFAIL("expected a format error");
        } catch (const FormatError &error) {
            QCOMPARE(error.message(), expected);
            QVERIFY(!error.text().contains(QStringLiteral("s3nh@")));
        }
    }

    // A refused document is refused before anything is built from it, so
    // writing or copying whatever was accepted never recurses past the bound.
    void acceptedDocumentsCanBeCopiedAndWritten()
    {
        const Json deep = parseJson(deepList(maxJsonDepth));
        const Json copy = deep;
        QCOMPARE(jsonBytes(copy), deepList(maxJsonDepth));
    }

    // 60,000 keys used to take seconds, because each key was looked for
    // among all the ones before it; the time is measured in bench/.
    void wideObjectsDecode()
    {
        const QByteArray text = wideObject(60000, false);
        const Json parsed = parseJson(text);
        QCOMPARE(parsed.size(), std::size_t(60000));
        QVERIFY(parsed.begin().key() == "k0");
        QCOMPARE(jsonInt(parsed, { "k59999" }), qint64(59999));

        const Json repeated = parseJson(wideObject(60000, true));
        QCOMPARE(repeated.size(), std::size_t(60000));
        QCOMPARE(jsonInt(repeated, { "k7" }), qint64(8));
    }
};

VARNO_TEST_MAIN(JsonParseTest)
#include "tst_json_parse.moc"
