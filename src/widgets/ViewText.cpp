#include "widgets/ViewText.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace varno {

bool themeMayHaveChanged(const QEvent *event)
{
    return isThemeChange(event) || event->type() == QEvent::ParentChange || event->type() == QEvent::Polish;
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

namespace {

// The lines of the text at the width, the last one cut with an ellipsis when
// more would follow.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (int(lines.size()) == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

int wrappedTextHeight(const QString &text, const QFont &font, int width, int maxLines)
{
    return int(wrappedLines(text, font, width, maxLines).size()) * QFontMetrics(font).lineSpacing();
}

void drawWrappedText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines)
{
    const QStringList lines = wrappedLines(text, font, int(box.width()), maxLines);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    qreal y = box.top();
    for (const QString &line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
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
