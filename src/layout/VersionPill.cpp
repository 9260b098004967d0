/*
 * A button that shows "v" plus the application version as a rounded pill in the brand colour,
 * sized from its own font. sizeHint and paintEvent both read pillFont, and dense_ chooses a
 * smaller font and padding. So a density change and a theme change each re-run layout and repaint.
 */
#include "layout/VersionPill.h"

#include "layout/ShellValues.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"

#include <QFontMetrics>
#include <QPainter>

namespace varno {

VersionPill::VersionPill(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("versionPill"));
    setText(QStringLiteral("v") + applicationVersionText());
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VersionPill::setDense(bool dense)
{
    // Skips the relayout when the density is already set.
    if (dense == dense_)
        return;
    dense_ = dense;
    // updateGeometry makes the layout ask for the new sizeHint, and update repaints with the new
    // font.
    updateGeometry();
    update();
}

QFont VersionPill::pillFont() const
{
    return themeOf(this).text.labelMedium.withSize(dense_ ? 11 : 12).withWeight(800).font();
}

QSize VersionPill::sizeHint() const
{
    const QFontMetrics metrics(pillFont());
    const int horizontal = dense_ ? 8 : 10;
    const int vertical = dense_ ? 3 : 5;
    // Text width plus both side paddings plus 2 pixels for the border. At normal density a
    // 40-pixel text gives 40 + 20 + 2 = 62 wide, and the height is the font height plus 10 (plus 6
    // when dense).
    return { metrics.horizontalAdvance(text()) + 2 * horizontal + 2, metrics.height() + 2 * vertical };
}

bool VersionPill::event(QEvent *event)
{
    if (isThemeChange(event)) {
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

void VersionPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel border lands on pixel centres and is not clipped at the
    // widget's edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height gives fully round ends.
    const qreal radius = box.height() / 2;
    // An opaque light base, so that the pill reads the same on the side
    // panel's picture and on the top bar.
    painter.setPen(QPen(withOpacity(brandColor(), 0.35), 1));
    // A stronger tint while pressed (0.22 against 0.12) gives visible press feedback.
    painter.setBrush(alphaBlend(withOpacity(brandColor(), isDown() ? 0.22 : 0.12), Qt::white));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(pillFont());
    painter.setPen(brandColor());
    painter.drawText(box, Qt::AlignCenter, text());
}

} // namespace varno
