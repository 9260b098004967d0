/*
 * Draws the credit line at its parent's lower right and keeps it there. The constructor watches
 * the parent's events, and resizes, new children and theme changes each call placeInCorner, which
 * sizes the widget from signatureFont and raises it over its siblings.
 */
#include "layout/DeveloperSignature.h"

#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#ifndef VARNO_DEVELOPER_NAME
// A name given at build time takes the place of this default.
#define VARNO_DEVELOPER_NAME "Voriderado Sistemas"
#endif

namespace varno {

DeveloperSignature::DeveloperSignature(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("developerSignature"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    parent->installEventFilter(this);
    placeInCorner();
}

QString DeveloperSignature::text()
{
    return QStringLiteral("Desenvolvido por ") + QStringLiteral(VARNO_DEVELOPER_NAME);
}

QFont DeveloperSignature::signatureFont() const
{
    const qreal small = themeOf(this).text.bodySmall.size;
    // Half the theme's small body size, in bold; a size of zero or less falls back to 12, giving
    // 6.
    return themeOf(this).text.bodySmall.withSize((small > 0 ? small : 12) / 2).withWeight(700).font();
}

QSize DeveloperSignature::sizeHint() const
{
    const QFontMetrics metrics(signatureFont());
    return { metrics.horizontalAdvance(text()) + 4, metrics.height() + 2 };
}

void DeveloperSignature::placeInCorner()
{
    const QSize size = sizeHint();
    const QWidget *host = parentWidget();
    setGeometry(
        host->width() - size.width() - 10, host->height() - size.height() - bottomGap, size.width(), size.height());
    // Raising again keeps a child added later, such as a new body, from painting over the line; a
    // ChildAdded event triggers this.
    raise();
}

bool DeveloperSignature::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        placeInCorner();
    return QWidget::eventFilter(watched, event);
}

bool DeveloperSignature::event(QEvent *event)
{
    // A theme change can change the font size, so the box is measured and placed again.
    if (isThemeChange(event))
        placeInCorner();
    return QWidget::event(event);
}

void DeveloperSignature::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(signatureFont());
    painter.setPen(withOpacity(orvella(this).textSoft, 0.42));
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text());
}

} // namespace varno
