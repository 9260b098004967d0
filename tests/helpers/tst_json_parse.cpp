#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "helpers/JsonReaders.h"
#include "support/TestMain.h"

#include <QThread>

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
// A list of 4,000 maps of about 280 bytes, long enough to be decoded in
// parts, with `middle` written as it is right after the 2,500th item (before
// the comma of the next one), in the third of four parts.
QByteArray longList(const QByteArray &middle)
{
    const QByteArray filler(250, 'x');
    QByteArray text = "[";
    for (int i = 0; i < 4000; ++i) {
        if (i == 2500)
            text += middle;
        text += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i) + ",\"text\":\"" + filler + "\"}";
    }
    return text + "]";
}

// Long list replies with a fault, or a form, where the cuts between parts
// could be misled.
std::vector<std::pair<const char *, QByteArray>> longListCases()
{
    return {
        { "plain", longList({}) },
        { "commas, brackets and escapes in texts", longList(R"(,{"id":-1,"text":"a,b],}{[\"q\\"})") },
        { "nested lists and maps", longList(R"(,{"id":-2,"text":"n","more":[1,[2,3],{"a":[4,5]}]})") },
        { "items that are not maps", longList(R"(,7,"x",[1,2],null)") },
        { "an empty item", longList(R"(,{"id":-3,"text":"e"},)") },
        { "a brace too many", longList(R"(,{"id":-4,"text":"f"}})") },
        { "a text never closed", longList(R"(,{"id":-5,"text":"g})") },
        { "bad UTF-8", longList(",{\"id\":-6,\"text\":\"\xff\"}") },
        { "a value of the wrong type", longList(R"(,{"id":"seis","text":"h"})") },
        { "a trailing comma", QByteArray(longList({}).chopped(1) + ",]") },
        { "text after the list", QByteArray(longList({}) + " x") },
        { "closed by a brace", QByteArray(longList({}).chopped(1) + "}") },
        { "blanks around", QByteArray(" \r\n" + longList({}) + "\n ") },
        { "the list inside a map", QByteArray("{\"items\":" + longList({}) + "}") },
    };
}

std::pair<qint64, QString> idAndText(const Json &item)
{
    return { strictInt(item, "id"), strictText(item, "text") };
}

// What a decode gives, in one text: the items, the error or that the reply
// is no list.
template <typename Decode> QString outcomeOf(Decode decode)
{
    try {
        const std::optional<QList<std::pair<qint64, QString>>> items = decode();
        if (!items)
            return QStringLiteral("no list");
        QString text;
        for (const auto &[id, value] : *items)
            text += QString::number(id) + QLatin1Char(':') + value.left(4) + QLatin1Char(' ');
        return text;
    } catch (...) {
        return QStringLiteral("error: ") + failureText(std::current_exception());
    }
}
} // namespace

// parseJson builds its documents itself; they must be what the JSON library's
// own reader gives, key order and number kinds included.
class JsonParseTest : public QObject {
    Q_OBJECT

private slots:
    // A long list reply decoded in parts gives what the whole decode gives:
    // the same items in the same order, and the same error when a part holds
    // a fault.
    void listsDecodedInPartsMatchTheWholeDecode_data()
    {
        QTest::addColumn<QByteArray>("body");
        for (const auto &[name, body] : longListCases())
            QTest::newRow(name) << body;
    }

    void listsDecodedInPartsMatchTheWholeDecode()
    {
        QFETCH(QByteArray, body);
        if (QThread::idealThreadCount() > 1)
            QVERIFY(jsonDecodeParts(body.size()) > 1);
        const QString whole = outcomeOf([&body]() -> std::optional<QList<std::pair<qint64, QString>>> {
            const Json list = parseJson(body);
            if (!list.is_array())
                return std::nullopt;
            return readObjectList(list, &idAndText);
        });
        QCOMPARE(outcomeOf([&body] { return readObjectListOfBody(body, &idAndText); }), whole);
    }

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
