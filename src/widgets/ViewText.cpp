#include "widgets/ViewText.h"

#include <QPainter>

namespace varno {

bool themeMayHaveChanged(const QEvent *event)
{
    return isThemeChange(event) || event->type() == QEvent::ParentChange || event->type() == QEvent::Polish;
}

QColor styleColor(const TextStyle &style, const Theme &theme)
{
    return style.color.isValid() ? style.color : theme.scheme.onSurface;
}

void styleLabel(QLabel *label, const TextStyle &style, const QColor &color)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *makeViewLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

ThemedIcon::ThemedIcon(QString icon, int size, ColorOf color, QWidget *parent)
    : QWidget(parent), icon_(std::move(icon)), color_(std::move(color))
{
    setFixedSize(size, size);
}

void ThemedIcon::setIcon(QString icon)
{
    icon_ = std::move(icon);
    update();
}

void ThemedIcon::setColor(ColorOf color)
{
    color_ = std::move(color);
    update();
}

QColor ThemedIcon::color() const { return color_ ? color_(this) : themeOf(this).scheme.onSurface; }

bool ThemedIcon::event(QEvent *event)
{
    if (isThemeChange(event))
        update();
    return QWidget::event(event);
}

void ThemedIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintMaterialIcon(painter, QRectF(rect()), icon_, color());
}

} // namespace varno
