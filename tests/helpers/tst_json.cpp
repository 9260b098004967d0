/*
 * Tests the JSON helpers. jsonText renders any value as display text. The strict readers return a
 * key's value or a default, and throw FormatError on a wrong type. parseJson refuses text that is
 * not one whole document, and jsonBytes writes objects compactly in insertion order.
 */
#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "support/TestMain.h"

using namespace varno;

class JsonTest : public QObject {
    Q_OBJECT
private slots:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // Null renders as an empty QString, not as the word null.
        QTest::newRow("null") << QByteArray("null") << QString();
        QTest::newRow("true") << QByteArray("true") << "true";
        QTest::newRow("integer") << QByteArray("12") << "12";
        QTest::newRow("negative") << QByteArray("-7") << "-7";
        // Whole reals keep their ".0", so 12.0 and 12 stay distinct in text.
        QTest::newRow("whole real") << QByteArray("12.0") << "12.0";
        QTest::newRow("cst real") << QByteArray("60.0") << "60.0";
        QTest::newRow("fraction") << QByteArray("0.1") << "0.1";
        QTest::newRow("negative fraction") << QByteArray("-2.5") << "-2.5";
        // Up to 1e20 a real is written out in full digits; from 1e21 up, and below 1e-6 (1e-7
        // against 0.000001), exponent form is used.
        QTest::newRow("large real") << QByteArray("1e20") << "100000000000000000000.0";
        QTest::newRow("huge real") << QByteArray("1e21") << "1e+21";
        QTest::newRow("tiny") << QByteArray("0.0000001") << "1e-7";
        QTest::newRow("small") << QByteArray("0.000001") << "0.000001";
        // Strings come back unquoted with their blanks kept, while lists are written as compact
        // JSON.
        QTest::newRow("text") << QByteArray("\" a \"") << " a ";
        QTest::newRow("list") << QByteArray("[1,\"x\"]") << "[1,\"x\"]";
    }
    void textForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(jsonText(parseJson(json)), expected);
    }

    void strictReadersFailOnWrongType()
    {
        const Json map = parseJson(R"({"name":"a","count":3,"flag":true,"real":1.5,"none":null})");
        QCOMPARE(strictText(map, "name"), QStringLiteral("a"));
        // A null value counts as absent and gives the default.
        QCOMPARE(strictText(map, "none", "x"), QStringLiteral("x"));
        QCOMPARE(strictInt(map, "count"), 3);
        QCOMPARE(strictBool(map, "missing", true), true);
        QVERIFY_THROWS_EXCEPTION(FormatError, strictText(map, "count"));
        // strictInt refuses 1.5 rather than truncating it, and below it refuses an unsigned value
        // past the qint64 range.
        QVERIFY_THROWS_EXCEPTION(FormatError, strictInt(map, "real"));
        QVERIFY_THROWS_EXCEPTION(FormatError, strictBool(map, "name"));
        // isTrue does not throw on a non-boolean value; it only answers false.
        QVERIFY(!isTrue(map, "name"));
        QVERIFY_THROWS_EXCEPTION(FormatError, strictInt(parseJson("{\"big\":18446744073709551615}"), "big"));
        QVERIFY(isTrue(map, "flag"));
    }

    void notJsonIsAFormatError()
    {
        QVERIFY_THROWS_EXCEPTION(FormatError, parseJson("{\"a\":"));
        QVERIFY_THROWS_EXCEPTION(FormatError, parseJson(""));
    }

    void writerKeepsOrderAndEscapes()
    {
        Json doc;
        doc["z"] = 1;
        doc["a"] = "ção\x01";
        QCOMPARE(jsonBytes(doc), QByteArray("{\"z\":1,\"a\":\"ção\\u0001\"}"));
    }
};

VARNO_TEST_MAIN(JsonTest)
#include "tst_json.moc"
