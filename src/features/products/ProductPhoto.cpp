/*
 * Shows one product's photo in a fixed-size box. The constructor starts an asynchronous fetch from
 * the monitor's image endpoint, and the reply is checked and decoded, then handed to settle, which
 * moves the widget from loading to loaded or placeholder, repaints and emits phaseChanged. While
 * loading nothing is painted; a loaded image fills the rounded box, cropped, and the placeholder
 * is a muted framed box with an icon and placeholderText.
 */
#include "features/products/ProductPhoto.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Clock.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace varno {

namespace {
constexpr std::chrono::seconds productPhotoTimeout(20);
// The same radius shapes the clip of a loaded image and the frame of the placeholder.
constexpr qreal productPhotoRadius = 10;
} // namespace

ProductPhoto::ProductPhoto(const ProductIntegration &product, QWidget *parent)
    : QWidget(parent)
    , key_(productBlockKeyFromParts(product.branchId, product.productCode))
{
    setObjectName(QStringLiteral("productPhoto"));
    setFixedSize(photoWidth, photoHeight);
    (void)load(photoUrl(product));
}

QUrl ProductPhoto::photoUrl(const ProductIntegration &product)
{
    // Both values go out even when empty: the backend answers for the pair.
    return apiUrl(QStringLiteral("/api/monitor/products/image"),
        { { QStringLiteral("branchId"), product.branchId }, { QStringLiteral("productCode"), product.productCode } });
}

std::optional<QImage> ProductPhoto::decodePhoto(int status, const QByteArray &body)
{
    // Non-2xx statuses, redirects included, empty bodies and bodies over maxPhotoBytes are refused
    // before any decoding is tried.
    if (status < 200 || status >= 300 || body.isEmpty() || body.size() > maxPhotoBytes)
        return std::nullopt;
    QImage image = QImage::fromData(body);
    if (image.isNull())
        return std::nullopt;
    return image;
}

QCoro::Task<> ProductPhoto::load(QUrl url)
{
    // If the widget is destroyed while the request is in flight, the QPointer becomes null and the
    // checks below keep settle from touching a deleted object.
    QPointer<ProductPhoto> self(this);
    try {
        // The shared client adds the control key of headersFor and never
        // follows a redirect: a 3xx is an answer here, and not an image.
        const HttpResponse response =
            co_await localMonitorHttp().get(url, productPhotoTimeout, HttpHeaders(), reply_limit::file);
        if (!self)
            co_return;
        std::optional<QImage> image = decodePhoto(response.statusCode, response.body);
        if (image)
            settle(Phase::loaded, std::move(*image));
        else
            settle(Phase::placeholder);
    } catch (...) {
        if (self)
            settle(Phase::placeholder);
    }
}

void ProductPhoto::settle(Phase phase, QImage image)
{
    // Phase and image are stored before update and the signal, so any slot connected to
    // phaseChanged already sees the new state.
    phase_ = phase;
    image_ = std::move(image);
    update();
    Q_EMIT phaseChanged(phase_);
}

void ProductPhoto::paintEvent(QPaintEvent *)
{
    if (phase_ == Phase::loading)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset keeps the one-pixel border inside the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, productPhotoRadius, productPhotoRadius);
    const AppOrvellaColors &colors = orvella(this);
    if (phase_ == Phase::loaded) {
        // Covers the box, cut to its rounded corners.
        painter.setClipPath(path);
        // Expanding fills the box and lets the clip trim the overflow: a 400 by 200 image in a 100
        // by 100 box scales to 200 by 100 and, centred, loses 50 on each side.
        const QSizeF scaled = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, image_);
        return;
    }
    painter.fillPath(path, colors.surfaceMuted);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(path);
    const qreal iconSize = 26;
    QFont font = painter.font();
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const qreal textHeight = metrics.height() * 2;
    // Two text lines are reserved so that the icon, a 6-pixel gap and the text form one block
    // centred vertically.
    const qreal top = (height() - iconSize - 6 - textHeight) / 2;
    paintMaterialIcon(painter, QRectF((width() - iconSize) / 2, top, iconSize, iconSize),
        QStringLiteral("outlined/image_not_supported"), colors.textHint);
    painter.setFont(font);
    painter.setPen(colors.textHint);
    painter.drawText(
        QRectF(8, top + iconSize + 6, width() - 16, textHeight), Qt::AlignHCenter | Qt::AlignTop, placeholderText());
}

} // namespace varno
