#include "layout/ShellPicture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <utility>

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

QImage renderCover(QSize size, qreal dpr)
{
    QSvgRenderer renderer(QStringLiteral(":/images/sidepanel_background.svg"));
    const QSizeF source = renderer.defaultSize();
    const qreal scale = std::max(size.width() / source.width(), size.height() / source.height());
    const QSizeF scaled = source * scale;
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(
        &painter, QRectF(QPointF((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled));
    return image;
}

// One rendering per window size, made on a worker thread: it takes longer
// than a whole first frame of the window. Until it is there the last picture
// (of another size) stands in, stretched, or the picture's own gradient.
class CoverCache final : public QObject {
public:
    static CoverCache &instance()
    {
        // Kept for the life of the process: a rendering that finishes while
        // the application goes away still has somewhere to arrive.
        static auto *cache = new CoverCache;
        return *cache;
    }

    void prepare(QSize size, qreal dpr)
    {
        if (size.isEmpty() || (size == readySize_ && dpr == readyDpr_) || (size == wantedSize_ && dpr == wantedDpr_))
            return;
        wantedSize_ = size;
        wantedDpr_ = dpr;
        if (!rendering_)
            startRendering();
    }

    // The picture of that size, or null while it is being rendered.
    const QImage *find(QSize size, qreal dpr) const
    {
        return size == readySize_ && dpr == readyDpr_ && !ready_.isNull() ? &ready_ : nullptr;
    }
    const QImage &last() const { return ready_; }

    void notifyWhenReady(QWidget *widget)
    {
        for (const QPointer<QWidget> &waiting : std::as_const(waiting_))
            if (waiting == widget)
                return;
        waiting_.append(widget);
    }

private:
    void startRendering()
    {
        rendering_ = true;
        ensureImageResources();
        const QSize size = wantedSize_;
        const qreal dpr = wantedDpr_;
        QThreadPool::globalInstance()->start([this, size, dpr] {
            QImage image = renderCover(size, dpr);
            QMetaObject::invokeMethod(
                this, [this, image = std::move(image), size, dpr]() mutable { arrived(std::move(image), size, dpr); },
                Qt::QueuedConnection);
        });
    }

    void arrived(QImage image, QSize size, qreal dpr)
    {
        rendering_ = false;
        ready_ = std::move(image);
        readySize_ = size;
        readyDpr_ = dpr;
        // A resize while it was rendering asks for another size.
        if (wantedSize_ != size || wantedDpr_ != dpr)
            startRendering();
        else
            wantedSize_ = QSize();
        const auto waiting = std::exchange(waiting_, {});
        for (const QPointer<QWidget> &widget : waiting)
            if (widget)
                widget->update();
    }

    QImage ready_;
    QSize readySize_;
    qreal readyDpr_ = 0;
    QSize wantedSize_;
    qreal wantedDpr_ = 0;
    bool rendering_ = false;
    QList<QPointer<QWidget>> waiting_;
};

void paintPictureGradient(QPainter &painter, const QRect &target, const QRect &frame)
{
    QLinearGradient sky(frame.topLeft(), frame.bottomRight());
    sky.setColorAt(0, QColor(0x0b, 0x4f, 0x47));
    sky.setColorAt(0.55, QColor(0x0d, 0x6a, 0x5d));
    sky.setColorAt(1, QColor(0x0a, 0x3f, 0x4d));
    painter.fillRect(target, sky);
}
} // namespace

void prepareShellPicture(QSize size, qreal devicePixelRatio)
{
    CoverCache::instance().prepare(size, devicePixelRatio);
}

void paintShellPicture(
    QPainter &painter, const QRect &target, const QRect &frame, qreal devicePixelRatio, QWidget *repaintWhenReady)
{
    if (frame.isEmpty())
        return;
    CoverCache &cache = CoverCache::instance();
    const QRect source = target.translated(-frame.topLeft());
    if (const QImage *image = cache.find(frame.size(), devicePixelRatio)) {
        painter.drawImage(QRectF(target), *image,
            QRectF(QPointF(source.topLeft()) * devicePixelRatio, QSizeF(source.size()) * devicePixelRatio));
        return;
    }
    cache.prepare(frame.size(), devicePixelRatio);
    if (repaintWhenReady)
        cache.notifyWhenReady(repaintWhenReady);
    const QImage &last = cache.last();
    if (last.isNull()) {
        paintPictureGradient(painter, target, frame);
        return;
    }
    // The picture of the size before, stretched over the new one.
    const qreal sx = last.width() / qreal(frame.width());
    const qreal sy = last.height() / qreal(frame.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(target), last, QRectF(source.left() * sx, source.top() * sy, source.width() * sx, source.height() * sy));
    painter.restore();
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
