#include "orvella_gallery/painting/Painting.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>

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
};

VARNO_TEST_MAIN(SoftShadowTest)
#include "tst_soft_shadow.moc"
