/*
 * Tests paged decoding. parseJson takes options naming a list key (none for the top-level list)
 * and a row limit. It keeps only the first rows of that list, yet still checks the syntax and
 * depth of the rest. rows builds list text of a given length, so the expected document is the same
 * text cut short. Both sides go through parseJson and jsonBytes before being compared.
 */
#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "support/TestMain.h"

using namespace varno;

namespace {
// A list of `count` rows, each an object with a nested list and object.
QByteArray rows(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += "{\"id\":" + QByteArray::number(i) + ",\"tags\":[1,{\"a\":[]}],\"d\":{\"k\":\"v\"}}";
    }
    return text + "]";
}
QByteArray deepItem(int depth)
{
    // Gives depth nesting levels. As the second item of a list it adds one more, so depth
    // maxJsonDepth - 1 stays within the bound and maxJsonDepth goes past it.
    return QByteArray(depth, char(0x5b)) + QByteArray(depth, char(0x5d));
}
} // namespace

// A page reply keeps the page it asked for while it is decoded: the rows past
// it are read for their syntax and never built.
class JsonPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pageListsKeepTheirFirstItems_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QByteArray>("expected");
        // An empty key means the limit applies to the top-level list; the test turns it into
        // nullptr in the options.
        QTest::newRow("top-level list") << rows(5000) << QByteArray() << qsizetype(2) << rows(2);
        QTest::newRow("list under its key")
            << "{\"total\":5000,\"products\":" + rows(5000) + ",\"page\":1}" << QByteArray("products") << qsizetype(3)
            << "{\"total\":5000,\"products\":" + rows(3) + ",\"page\":1}";
        // Only the list under the named key is cut; a sibling list stays whole.
        QTest::newRow("other lists whole")
            << "{\"branches\":" + rows(4) + ",\"documents\":" + rows(9) + "}" << QByteArray("documents") << qsizetype(1)
            << "{\"branches\":" + rows(4) + ",\"documents\":" + rows(1) + "}";
        // The key is matched only directly in the top-level object, so a list under the same key
        // one level deeper is left whole.
        QTest::newRow("the key deeper down is another list")
            << "{\"a\":{\"products\":" + rows(4) + "}}" << QByteArray("products") << qsizetype(1)
            << "{\"a\":{\"products\":" + rows(4) + "}}";
        QTest::newRow("scalars past the page")
            << QByteArray("[1,\"x\",null,true,2.5]") << QByteArray() << qsizetype(2) << QByteArray("[1,\"x\"]");
        // A limit of 0 keeps an empty list, while -1 turns the limit off.
        QTest::newRow("a page of none") << rows(3) << QByteArray() << qsizetype(0) << QByteArray("[]");
        QTest::newRow("no limit") << rows(3) << QByteArray() << qsizetype(-1) << rows(3);
        QTest::newRow("shorter than the page") << rows(3) << QByteArray() << qsizetype(50) << rows(3);
        // With no key and an object at the top there is no list to cut, so the limit leaves even
        // the nested list whole.
        QTest::newRow("top-level object, list limit")
            << QByteArray("{\"a\":[1,2]}") << QByteArray() << qsizetype(1) << QByteArray("{\"a\":[1,2]}");
        QTest::newRow("a row past the page nests deep, within the bound")
            << "[1," + deepItem(maxJsonDepth - 1) + "]" << QByteArray() << qsizetype(1) << QByteArray("[1]");
    }
    void pageListsKeepTheirFirstItems()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(qsizetype, limit);
        QFETCH(QByteArray, expected);
        // key.constData() stays valid because key lives to the end of the function, past the
        // parseJson call.
        const Json page = parseJson(text, { key.isEmpty() ? nullptr : key.constData(), limit });
        // Both sides are written by jsonBytes, so the comparison covers written text and key
        // order, not only values.
        QCOMPARE(jsonBytes(page), jsonBytes(parseJson(expected)));
    }

    // Rows past the page are still read: broken or too deep, the reply is
    // refused as a whole.
    void rowsPastThePageAreStillChecked_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("broken row past the page") << QByteArray("[1,2,{\"a\":}]");
        // A row one level deeper than the accepted one fails even though it lies beyond the kept
        // row.
        QTest::newRow("row past the page too deep") << "[1," + deepItem(maxJsonDepth) + "]";
        QTest::newRow("unclosed") << QByteArray("[1,2,[3");
    }
    void rowsPastThePageAreStillChecked()
    {
        QFETCH(QByteArray, text);
        // A limit of 1 keeps only the first item, so each fault sits in a row that is never built.
        QVERIFY_THROWS_EXCEPTION(FormatError, parseJson(text, { nullptr, 1 }));
    }
};

VARNO_TEST_MAIN(JsonPagesTest)
#include "tst_json_pages.moc"
