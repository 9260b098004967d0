#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "support/TestMain.h"

using namespace varno;

namespace {
// Kept out of the test class: its source must stay readable to moc.
QByteArray escapedText()
{
    return QByteArrayLiteral("{\"t\":\"a\\\"b\\\\c\\n\\u00e7\\ud83d\\ude00\",\"\\u00e9\":\"\\/\"}");
}
QByteArray deepList()
{
    return QByteArray(2000, char(0x5b)) + QByteArray(2000, char(0x5d));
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
        QTest::newRow("deep") << deepList();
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
};

VARNO_TEST_MAIN(JsonParseTest)
#include "tst_json_parse.moc"
