/*
 * Checks pathSegment, which turns one value into a single percent-encoded URL path segment. Each
 * row gives the expected encoding; the result is then placed under a base URL to prove it adds no
 * slash and decodes back to the value. The empty string, . and .. must throw a StateError.
 */
#include "api/PathSegment.h"
#include "helpers/Failures.h"
#include "support/TestMain.h"

using namespace varno;

class PathSegmentTest : public QObject {
    Q_OBJECT
private slots:
    void encodesOneSegment_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain id") << "01"
                                  << "01";
        QTest::newRow("unreserved kept") << "a-b_c.d~E9"
                                         << "a-b_c.d~E9";
        // A slash would split the id into two segments, so it becomes %2F.
        QTest::newRow("slash") << "01/A"
                               << "01%2FA";
        QTest::newRow("backslash") << "01\\A"
                                   << "01%5CA";
        QTest::newRow("blank") << "filial 1"
                               << "filial%201";
        QTest::newRow("only blanks") << "  "
                                     << "%20%20";
        QTest::newRow("query and fragment") << "a?b=c#d"
                                            << "a%3Fb%3Dc%23d";
        // The percent sign itself is encoded, so decoding gives back the value rather than some
        // other character.
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        QTest::newRow("plus and ampersand") << "a+b&c"
                                            << "a%2Bb%26c";
        // Dots are kept unless the value is exactly . or .., which the refusal test covers.
        QTest::newRow("dots inside a value") << "..a"
                                             << "..a";
        QTest::newRow("traversal in one value") << "../x"
                                                << "..%2Fx";
        QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("São") << "S%C3%A3o";
        QTest::newRow("access key digits") << "35250112345678000190550010000001231000001234"
                                           << "35250112345678000190550010000001231000001234";
    }
    void encodesOneSegment()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(pathSegment(value), expected);
        // The segment reads back as the value, and never as more than one.
        QUrl url(QStringLiteral("http://localhost:5038/api/items/") + pathSegment(value));
        // The base path /api/items/ has three slashes; a fourth would mean the value split.
        QCOMPARE(url.path(QUrl::FullyEncoded).count(QLatin1Char('/')), 3);
        QCOMPARE(QUrl::fromPercentEncoding(pathSegment(value).toLatin1()), value);
    }

    void refusesWhatCannotBeASegment_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }
    void refusesWhatCannotBeASegment()
    {
        QFETCH(QString, value);
        // pathSegment must throw; reaching QFAIL means it returned.
        try {
            pathSegment(value);
            QFAIL("the value was accepted");
        } catch (const StateError &error) {
            // The StateError's text carries the Bad state: prefix.
            QVERIFY(failureText(error).startsWith(QStringLiteral("Bad state: ")));
        }
    }
};

VARNO_TEST_MAIN(PathSegmentTest)
#include "tst_path_segment.moc"
