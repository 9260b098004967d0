#include "orvella_gallery/painting/Painting.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace varno;

namespace {

QImage shadowOf(QSize canvas, QRectF box, qreal radius, qreal blur)
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSoftShadow(painter, box, radius, QColor(0, 0, 0, 90), QPointF(0, 2), blur);
    return image;
}

// The largest difference of alpha between two pictures.
int largestAlphaGap(const QImage &a, const QImage &b)
{
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            gap = std::max(gap, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return gap;
}

// The largest difference of any channel between two pictures.
int largestChannelGap(const QImage &a, const QImage &b)
{
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            gap = std::max({ gap, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
        }
    return gap;
}

} // namespace

// The soft shadow of a large box is drawn from a small one's, stretched
// along its straight edges; it must look the same as one blurred whole.
class SoftShadowTest : public QObject {
    Q_OBJECT

private slots:
    void stretchedShadowMatchesTheWholeOne_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("blur");
        QTest::newRow("tall card") << QSizeF(300, 900) << qreal(12) << qreal(4);
        QTest::newRow("wide list") << QSizeF(700, 60) << qreal(8) << qreal(10);
        QTest::newRow("both") << QSizeF(500, 400) << qreal(16) << qreal(6);
    }
    void stretchedShadowMatchesTheWholeOne()
    {
        QFETCH(QSizeF, box);
        QFETCH(qreal, radius);
        QFETCH(qreal, blur);
        const QSize canvas(int(box.width()) + 60, int(box.height()) + 60);
        const QRectF where(QPointF(30, 30), box);
        const QImage stretched = shadowOf(canvas, where, radius, blur);
        // Inside, the full shadow colour; beyond the blur's reach, nothing.
        const int reach = int(std::ceil(blur)) + 2;
        QCOMPARE(qAlpha(stretched.pixel(where.center().toPoint())), 90);
        QCOMPARE(qAlpha(stretched.pixel(int(where.center().x()), int(where.top()) - reach - 2)), 0);
        QCOMPARE(qAlpha(stretched.pixel(int(where.right()) + reach + 2, int(where.center().y()))), 0);
        // Along a straight edge the fade is the same everywhere.
        const int edgeY = int(where.bottom()) + 2 + 1;
        const int a = qAlpha(stretched.pixel(int(where.left() + box.width() / 3), edgeY));
        const int b = qAlpha(stretched.pixel(int(where.left() + 2 * box.width() / 3), edgeY));
        QVERIFY(a > 0);
        QCOMPARE(a, b);
        // The corner matches the shadow of a box small enough to be blurred
        // whole, with the same corner.
        const QSizeF smallBox(std::min(box.width(), 120.0), std::min(box.height(), 120.0));
        const QImage small = shadowOf(canvas, QRectF(QPointF(30, 30), smallBox), radius, blur);
        const int corner = reach + int(std::ceil(radius)) + 4;
        QImage stretchedCorner = stretched.copy(0, 0, 30 + corner, 30 + corner);
        QImage smallCorner = small.copy(0, 0, 30 + corner, 30 + corner);
        QVERIFY2(largestAlphaGap(stretchedCorner, smallCorner) <= 2,
            qPrintable(QString::number(largestAlphaGap(stretchedCorner, smallCorner))));
    }

    // A shadow of any colour is that colour at the blurred coverage: along
    // the fade every pixel is the colour, premultiplied by its alpha.
    void colouredShadowKeepsItsColourThroughTheFade()
    {
        const QColor colour(20, 140, 110, 120);
        QImage image(QSize(200, 120), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paintSoftShadow(painter, QRectF(40, 30, 120, 60), 10, colour, QPointF(0, 0), 12);
        }
        int faded = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, 60);
            const int alpha = qAlpha(pixel);
            // Fainter pixels keep too few bits of colour to compare.
            if (alpha < 60)
                continue;
            if (alpha < 120)
                ++faded;
            const QRgb straight = qUnpremultiply(pixel);
            QVERIFY2(std::abs(qRed(straight) - 20) <= 3 && std::abs(qGreen(straight) - 140) <= 3
                    && std::abs(qBlue(straight) - 110) <= 3,
                qPrintable(QStringLiteral("x %1: %2").arg(x).arg(pixel, 8, 16)));
        }
        QVERIFY(faded > 10);
        QCOMPARE(qAlpha(image.pixel(100, 60)), 120);
    }

    // A framed rounded box is pieced from a small picture on whole pixels;
    // it must look as the antialiased path it stands for, and off whole
    // pixels it is that path.
    void framedBoxMatchesItsPath_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("stroke");
        QTest::newRow("tall critique box")
            << QRectF(4, 6, 700, 380) << qreal(12) << QColor(200, 40, 40, 20) << QColor(200, 40, 40, 87);
        QTest::newRow("pill") << QRectF(10, 10, 90, 22) << qreal(10.5) << QColor(20, 120, 90, 26)
                              << QColor(20, 120, 90, 89);
        QTest::newRow("outline only") << QRectF(3, 3, 160, 46) << qreal(7.5) << QColor(Qt::transparent)
                                      << QColor(15, 124, 102, 107);
        QTest::newRow("narrow") << QRectF(2, 2, 18, 60) << qreal(8) << QColor(0, 0, 200, 40) << QColor(0, 0, 200);
        QTest::newRow("off whole pixels")
            << QRectF(2.5, 3.25, 300, 80) << qreal(12) << QColor(200, 40, 40, 20) << QColor(200, 40, 40, 87);
    }
    void framedBoxMatchesItsPath()
    {
        QFETCH(QRectF, box);
        QFETCH(qreal, radius);
        QFETCH(QColor, fill);
        QFETCH(QColor, stroke);
        const QSize canvas(int(box.right()) + 8, int(box.bottom()) + 8);
        QImage pieced(canvas, QImage::Format_ARGB32_Premultiplied);
        pieced.fill(Qt::white);
        {
            QPainter painter(&pieced);
            paintFramedRoundedBox(painter, box, radius, fill, stroke);
        }
        QImage path(canvas, QImage::Format_ARGB32_Premultiplied);
        path.fill(Qt::white);
        {
            QPainter painter(&path);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            painter.fillPath(shape, fill);
            painter.setPen(QPen(stroke, 1));
            painter.drawPath(shape);
        }
        QVERIFY2(largestChannelGap(pieced, path) <= 2, qPrintable(QString::number(largestChannelGap(pieced, path))));
    }
};

VARNO_TEST_MAIN(SoftShadowTest)
#include "tst_soft_shadow.moc"
