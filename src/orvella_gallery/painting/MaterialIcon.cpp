/*
 * Loads Material icon SVGs from Qt resources by name, paints them in one colour and hands them out
 * as a pixmap, a direct paint or a QIcon. rendererFor keeps one renderer per name for the life of
 * the process, including a null entry for a name with no file or an unreadable SVG. tintedImage
 * renders the SVG and floods it with the tint, and materialPixmap keeps the result in QPixmapCache
 * under name, colour and pixel size. paintMaterialIcon and the QIcon engine both go through
 * materialPixmap, so every route shares the cache.
 */
#include "orvella_gallery/painting/MaterialIcon.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

// The icons live in a resource of the static core library; registering it
// here keeps the linker from dropping it.
static void registerIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace varno {

namespace {

QString resourcePath(const QString &name)
{
    // A bare name takes the filled style: "warning" becomes ":/icons/filled/warning.svg", while
    // "round/warning" becomes ":/icons/round/warning.svg".
    const QString qualified = name.contains(QLatin1Char('/')) ? name : QStringLiteral("filled/") + name;
    return QStringLiteral(":/icons/") + qualified + QStringLiteral(".svg");
}

QSvgRenderer *rendererFor(const QString &name)
{
    // A function-local static runs registerIconResources once, on the first lookup.
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        std::shared_ptr<QSvgRenderer> renderer;
        const QString path = resourcePath(name);
        if (QFile::exists(path)) {
            renderer = std::make_shared<QSvgRenderer>(path);
            if (!renderer->isValid())
                renderer.reset();
        }
        // A null renderer is stored as well, so a missing or invalid icon is looked up on disk
        // only once.
        found = renderers.insert(name, renderer);
    }
    return found->get();
}

QImage tintedImage(const QString &name, const QColor &color, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer *renderer = rendererFor(name);
    // An unknown name still returns a transparent image of the asked size.
    if (!renderer || pixels <= 0)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the alpha the SVG painted and replaces its colours with the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color)
        : name_(std::move(name))
        , color_(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        paintMaterialIcon(*painter, rect, name_, colorFor(mode));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return materialPixmap(name_, colorFor(mode), std::min(size.width(), size.height()));
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The logical size is the device size over the scale: 48x48 at scale 2 asks for 24, which
        // materialPixmap turns back into 48 pixels.
        return materialPixmap(name_, colorFor(mode), std::min(size.width(), size.height()) / scale, scale);
    }

    QIconEngine *clone() const override { return new TintedIconEngine(name_, color_); }
    QString key() const override { return QStringLiteral("varno-material"); }
    bool isNull() override { return rendererFor(name_) == nullptr; }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode != QIcon::Disabled)
            return color_;
        QColor faded = color_;
        // A disabled icon keeps its tint at 38% of its alpha: an opaque colour drops to 0.38.
        faded.setAlphaF(color_.alphaF() * 0.38);
        return faded;
    }

    QString name_;
    QColor color_;
};

} // namespace

bool hasMaterialIcon(const QString &name)
{
    return rendererFor(name) != nullptr;
}

QPixmap materialPixmap(const QString &name, const QColor &color, qreal size, qreal devicePixelRatio)
{
    // Rounded up to whole device pixels: size 24 at ratio 1.5 gives 36, size 10.2 at ratio 1 gives
    // 11.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    const QString key = QStringLiteral("varno-icon:%1:%2:%3").arg(name).arg(color.rgba(), 0, 16).arg(pixels);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(tintedImage(name, color, pixels));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void paintMaterialIcon(QPainter &painter, const QRectF &target, const QString &name, const QColor &color)
{
    if (!rendererFor(name))
        return;
    const qreal side = std::min(target.width(), target.height());
    // A 40x24 target at the origin gives side 24 and the square (8, 0, 24, 24).
    const QRectF square(target.center().x() - side / 2, target.center().y() - side / 2, side, side);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Saving and restoring keeps the smooth-transform hint from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pixmap = materialPixmap(name, color, side, ratio);
    painter.drawPixmap(square, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    painter.restore();
}

QIcon materialIcon(const QString &name, const QColor &color)
{
    return QIcon(new TintedIconEngine(name, color));
}

} // namespace varno
