#include "layout/ShellPicture.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures live in a resource of the static core library; registering it
// here keeps the linker from dropping it.
static void registerImageResources()
{
    Q_INIT_RESOURCE(images);
}

namespace varno {

namespace {
void ensureImageResources()
{
    static const bool registered = [] {
        registerImageResources();
        return true;
    }();
    Q_UNUSED(registered);
}

// One rendering per window size: the picture is redrawn only on a resize.
const QPixmap &coverPixmap(QSize size, qreal dpr)
{
    // Kept for the life of the process: never destroyed after the application.
    static auto *cachedPixmap = new QPixmap;
    static QSize cachedSize;
    static qreal cachedDpr = 0;
    QPixmap &cached = *cachedPixmap;
    if (cachedSize == size && cachedDpr == dpr && !cached.isNull())
        return cached;
    ensureImageResources();
    static auto *renderer = new QSvgRenderer(QStringLiteral(":/images/sidepanel_background.svg"));
    const QSizeF source = renderer->defaultSize();
    const qreal scale = std::max(size.width() / source.width(), size.height() / source.height());
    const QSizeF scaled = source * scale;
    cached = QPixmap((QSizeF(size) * dpr).toSize());
    cached.setDevicePixelRatio(dpr);
    cached.fill(Qt::black);
    QPainter painter(&cached);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(
        &painter, QRectF(QPointF((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled));
    cachedSize = size;
    cachedDpr = dpr;
    return cached;
}
} // namespace

void paintShellPicture(QPainter &painter, const QRect &target, const QRect &frame, qreal devicePixelRatio)
{
    if (frame.isEmpty())
        return;
    const QPixmap &pixmap = coverPixmap(frame.size(), devicePixelRatio);
    const QRect source = target.translated(-frame.topLeft());
    painter.drawPixmap(QRectF(target), pixmap,
        QRectF(QPointF(source.topLeft()) * devicePixelRatio, QSizeF(source.size()) * devicePixelRatio));
}

void paintLogoMark(QPainter &painter, const QRectF &target)
{
    ensureImageResources();
    static auto *renderer = [] {
        auto *logo = new QSvgRenderer(QStringLiteral(":/images/product_logo.svg"));
        logo->setViewBox(QRectF(0, 0, 96, 96));
        return logo;
    }();
    renderer->render(&painter, target);
}

} // namespace varno
