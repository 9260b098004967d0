#include "widgets/ElidedLabel.h"

#include "theme/AppOrvellaTheme.h"

#include <QPainter>

namespace varno {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    setToolTip(QString());
    updateGeometry();
    update();
}

void ElidedLabel::setTextFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text_), metrics.height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { 0, QFontMetrics(font()).height() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_ ? color_(this) : orvella(this).text);
    const QString shown = painter.fontMetrics().elidedText(text_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace varno
