/*
 * Tests the lenient readers. jsonInt tries its keys in order and returns the first that yields an
 * integer, or 0 when none does. parseIntegerText accepts only a plain signed decimal. On any value
 * that is not an integer, readNullableInt gives nullopt and readPricingInt gives 0. firstText,
 * jsonTextList and readObjectList cover texts and lists. Most rows pass through parseJson first,
 * so the readers see the same number kinds a reply carries.
 */
#include "helpers/JsonReaders.h"
#include "support/TestMain.h"

using namespace varno;

// Lets std::optional<qint64> serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(std::optional<qint64>)

class JsonReadersTest : public QObject {
    Q_OBJECT
private slots:
    void jsonIntTriesKeysInOrder_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<qint64>("expected");
        // The same map with the keys listed both ways shows that the first key listed wins,
        // whether its value is a number or a text of digits.
        const QByteArray both(R"({"total":"7","count":3})");
        QTest::newRow("count first") << both << QStringList { "count", "total" } << qint64(3);
        QTest::newRow("total first") << both << QStringList { "total", "count" } << qint64(7);
        // A non-integer text or a flag yields nothing, and with no further key the result is 0.
        QTest::newRow("text x") << QByteArray(R"({"count":"x"})") << QStringList { "count" } << qint64(0);
        QTest::newRow("flag") << QByteArray(R"({"count":true})") << QStringList { "count" } << qint64(0);
        // Reals are truncated toward zero (12.9 gives 12, -2.5 gives -2), but the text "12.9" is
        // not read as a real; the next rows show such a key skipped.
        QTest::newRow("real truncates") << QByteArray(R"({"n":12.9})") << QStringList { "n" } << qint64(12);
        QTest::newRow("negative real toward zero") << QByteArray(R"({"n":-2.5})") << QStringList { "n" } << qint64(-2);
        QTest::newRow("text of a real") << QByteArray(R"({"n":"12.9"})") << QStringList { "n" } << qint64(0);
        QTest::newRow("text of a real then a key")
            << QByteArray(R"({"n":"12.9","m":4})") << QStringList { "n", "m" } << qint64(4);
        // A null, an absent key or an unreadable value moves on to the next key; only when no key
        // yields a value is the result 0.
        QTest::newRow("null tries the next")
            << QByteArray(R"({"n":null,"m":"5"})") << QStringList { "n", "m" } << qint64(5);
        QTest::newRow("absent keys") << QByteArray("{}") << QStringList { "n", "m" } << qint64(0);
        // Texts are trimmed before parsing, so " -42 " gives -42.
        QTest::newRow("blanks around a text") << QByteArray(R"({"n":" -42 "})") << QStringList { "n" } << qint64(-42);
        // A real outside the qint64 range is skipped rather than clamped, as is an unsigned value
        // past the largest qint64; 9223372036854775807 itself is kept.
        QTest::newRow("real too large tries the next")
            << QByteArray(R"({"n":1e300,"m":6})") << QStringList { "n", "m" } << qint64(6);
        QTest::newRow("real too large alone") << QByteArray(R"({"n":-1e19})") << QStringList { "n" } << qint64(0);
        QTest::newRow("unsigned too large")
            << QByteArray(R"({"n":18446744073709551615})") << QStringList { "n" } << qint64(0);
        QTest::newRow("largest integer") << QByteArray(R"({"n":9223372036854775807})") << QStringList { "n" }
                                         << qint64(9223372036854775807LL);
        // A document that is not an object gives 0 rather than throwing.
        QTest::newRow("not a map") << QByteArray("[1]") << QStringList { "n" } << qint64(0);
    }
    void jsonIntTriesKeysInOrder()
    {
        QFETCH(QByteArray, map);
        QFETCH(QStringList, keys);
        QFETCH(qint64, expected);
        const Json json = parseJson(map);
        // QStringList::value gives an empty string past the end, so a one-key row still gets a
        // second, which the branch below never passes.
        const QByteArray first = keys.value(0).toUtf8();
        const QByteArray second = keys.value(1).toUtf8();
        // first and second are held in locals so their constData pointers stay valid through the
        // jsonInt call.
        const qint64 result = keys.size() == 1 ? jsonInt(json, { first.constData() })
                                               : jsonInt(json, { first.constData(), second.constData() });
        QCOMPARE(result, expected);
    }

    void integerTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("plain") << "42" << std::optional<qint64>(42);
        // Blanks, tabs and line breaks are allowed at both ends, and a sign only in front.
        QTest::newRow("blanks and line break") << " \t42\n" << std::optional<qint64>(42);
        QTest::newRow("plus sign") << "+7" << std::optional<qint64>(7);
        QTest::newRow("minus sign") << "-7" << std::optional<qint64>(-7);
        QTest::newRow("empty") << "" << std::optional<qint64>();
        QTest::newRow("sign alone") << "-" << std::optional<qint64>();
        // Anything beyond the blanks, one sign and ASCII digits gives nullopt: decimals,
        // exponents, units, inner blanks, hex and digits of other scripts alike.
        QTest::newRow("decimal") << "12.5" << std::optional<qint64>();
        QTest::newRow("exponent") << "1e3" << std::optional<qint64>();
        QTest::newRow("unit") << "12 kg" << std::optional<qint64>();
        QTest::newRow("inner blank") << "1 2" << std::optional<qint64>();
        QTest::newRow("hex") << "0x1F" << std::optional<qint64>();
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662") << std::optional<qint64>();
        // Twenty nines exceed the qint64 range, so overflow gives nullopt instead of a wrapped
        // value.
        QTest::newRow("too long") << "99999999999999999999" << std::optional<qint64>();
    }
    void integerTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(parseIntegerText(text), expected);
    }

    void nullableAndPricingReaders_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<qint64>>("nullable");
        QTest::addColumn<qint64>("pricing");
        QTest::newRow("integer") << QByteArray("5") << std::optional<qint64>(5) << qint64(5);
        // Both readers accept a JSON integer or a trimmed text of digits; they differ only in what
        // they return otherwise.
        QTest::newRow("text with blanks") << QByteArray(R"(" 42 ")") << std::optional<qint64>(42) << qint64(42);
        QTest::newRow("null") << QByteArray("null") << std::optional<qint64>() << qint64(0);
        // Even a whole real like 3.0 is refused here, unlike jsonInt, which truncates reals.
        QTest::newRow("whole real") << QByteArray("3.0") << std::optional<qint64>() << qint64(0);
        QTest::newRow("flag") << QByteArray("true") << std::optional<qint64>() << qint64(0);
        QTest::newRow("text") << QByteArray(R"("abc")") << std::optional<qint64>() << qint64(0);
        QTest::newRow("list") << QByteArray("[1]") << std::optional<qint64>() << qint64(0);
        QTest::newRow("unsigned too large")
            << QByteArray("18446744073709551615") << std::optional<qint64>() << qint64(0);
    }
    void nullableAndPricingReaders()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<qint64>, nullable);
        QFETCH(qint64, pricing);
        const Json json = parseJson(value);
        QCOMPARE(readNullableInt(json), nullable);
        QCOMPARE(readPricingInt(json), pricing);
    }

    void firstPresentSkipsNull()
    {
        // An empty text counts as present and only null is skipped, so the first call gets an
        // empty QString from "b", not nullopt.
        const Json map = parseJson(R"({"a":null,"b":"","c":"x"})");
        QCOMPARE(firstText(map, { "a", "b", "c" }), std::optional<QString>(QString()));
        // When every key is null or absent, the result is nullopt.
        QCOMPARE(firstText(map, { "a", "z" }), std::optional<QString>());
        // A real comes back in jsonText's form, its ".0" kept.
        QCOMPARE(firstText(parseJson(R"({"a":60.0})"), { "a" }), std::optional<QString>(QStringLiteral("60.0")));
    }

    void textListsAndObjectLists()
    {
        // Each item goes through jsonText: null becomes an empty entry, and a text keeps its blank
        // and leading zero.
        QCOMPARE(
            jsonTextList(parseJson(R"([" 060",60.0,7,null,true])")), (QStringList { " 060", "60.0", "7", "", "true" }));
        // A document that is not a list gives an empty list.
        QVERIFY(jsonTextList(parseJson(R"("060")")).isEmpty());
        // The list's number and text items produce no names; only the two maps do.
        const auto names = readObjectList(
            parseJson(R"([{"n":"a"},1,"x",{"n":"b"}])"), [](const Json &item) { return jsonText(jsonAt(item, "n")); });
        QCOMPARE(names, (QList<QString> { "a", "b" }));
    }
};

VARNO_TEST_MAIN(JsonReadersTest)
#include "tst_json_readers.moc"
