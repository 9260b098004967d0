#pragma once

#include "features/products/ProductModels.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace varno {

// The product's photo from the monitor API, 148 x 154 with rounded corners:
// nothing while it loads, the "Sem foto cadastrada" placeholder when it
// cannot be loaded or decoded. The request carries the control key and
// follows no redirect, so the key never leaves the protected address.
class ProductPhoto final : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, loaded, placeholder };
    static constexpr int photoWidth = 148;
    static constexpr int photoHeight = 154;
    // A photo larger than this is not decoded.
    static constexpr qsizetype maxPhotoBytes = 16 * 1024 * 1024;

    explicit ProductPhoto(const ProductIntegration &product, QWidget *parent = nullptr);

    Phase phase() const { return phase_; }
    const QImage &image() const { return image_; }
    const QString &productKey() const { return key_; }

    static QString placeholderText() { return QStringLiteral("Sem foto\ncadastrada"); }
    static QUrl photoUrl(const ProductIntegration &product);
    // The decoded image of a reply body, or nothing.
    static std::optional<QImage> decodePhoto(int status, const QByteArray &body);

Q_SIGNALS:
    void phaseChanged(ProductPhoto::Phase phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> load(QUrl url);
    void settle(Phase phase, QImage image = {});

    QString key_;
    Phase phase_ = Phase::loading;
    QImage image_;
};

} // namespace varno
