#include "orvella_gallery/painting/Painting.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/PageRowDrawing.h"
#include "widgets/ViewText.h"

#include <QFontMetricsF>

using namespace varno;

// A text from a reply can be of any length; wherever a shared view lays it
// out, the work is bounded (a part of it, a number of lines), and the whole
// text is still there to copy.
class BoundedTextTest : public QObject {
    Q_OBJECT

private slots:
    void longTextsLayOutABoundedPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("one word of 100,000 characters") << QString(100000, u'x') << 0;
        QTest::newRow("100,000 characters of words") << QStringLiteral("abc ").repeated(25000) << 0;
        QTest::newRow("20,000 short lines") << QStringLiteral("linha\n").repeated(20000) << 0;
        QTest::newRow("a limit of its own above the bound") << QString(100000, u'x') << 10000;
    }
    void longTextsLayOutABoundedPart()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        ThemedText view(text, {}, {}, maxLines);
        const qreal line = QFontMetricsF(view.textFont()).height();
        // Narrow: every character a line of its own if nothing bounded it.
        QVERIFY(view.heightForWidth(8) <= std::ceil(boundedTextLines * line));
        QVERIFY(view.heightForWidth(8) > std::ceil((boundedTextLines - 1) * line));
        QVERIFY(view.sizeHint().height() <= std::ceil(boundedTextLines * line));
        QCOMPARE(view.text(), text);

        const QStringList lines = boundedElidedLines(text, view.textFont(), 8, maxLines);
        QCOMPARE(lines.size(), boundedTextLines);
        qsizetype laidOut = 0;
        for (const QString &shown : lines)
            laidOut += shown.size();
        QVERIFY(laidOut <= boundedTextLength + boundedTextLines);
    }

    void shortTextsKeepTheirOwnLimit()
    {
        ThemedText view(QStringLiteral("um dois tres quatro cinco seis sete oito"), {}, {}, 2);
        const qreal line = QFontMetricsF(view.textFont()).height();
        QCOMPARE(view.heightForWidth(20), int(std::ceil(2 * line)));
        ThemedText free(QStringLiteral("um\ndois\ntres"), {}, {}, 0);
        QCOMPARE(free.heightForWidth(400), int(std::ceil(3 * line)));
    }

    // The event log's rows and the shared text views share the one bound.
    void rowsUseTheSameBound()
    {
        const TextStyle style = AppOrvellaTheme::light().text.bodyMedium;
        QCOMPARE(rowTextLines(QString(100000, u'x'), style, 8).size(), boundedTextLines);
    }
};

VARNO_TEST_MAIN(BoundedTextTest)
#include "tst_bounded_text.moc"
