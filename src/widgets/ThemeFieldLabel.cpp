/*
 * Paints a one-line field caption in a theme font. Its colour follows a logical enabled flag that
 * is separate from the widget's own enabled state. An empty text hides the widget. The size hints
 * use the same font as the paint, plus a left inset and a gap below. A theme change asks for a new
 * layout and a repaint, because both the font and the colour come from the theme.
 */
#include "widgets/ThemeFieldLabel.h"

#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>

namespace varno {

namespace {
constexpr int leftInset = 4;
constexpr int spaceBelow = 4;
} // namespace

ThemeFieldLabel::ThemeFieldLabel(const QString &text, bool enabled, QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , enabled_(enabled)
{
    setObjectName(QStringLiteral("fieldLabel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setVisible(!text_.isEmpty());
}

void ThemeFieldLabel::setText(const QString &text)
{
    text_ = text;
    setVisible(!text_.isEmpty());
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void ThemeFieldLabel::setLogicalEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
}

QColor ThemeFieldLabel::color() const
{
    const AppOrvellaColors &colors = orvella(this);
    return enabled_ ? colors.textSoft : colors.textMuted;
}

QFont ThemeFieldLabel::labelFont() const
{
    return themeOf(this).text.bodyMedium.withSize(13).withWeight(700).font();
}

QSize ThemeFieldLabel::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // Example: a 90 px advance with a 17 px line height hints 94 by 21.
    return { leftInset + metrics.horizontalAdvance(text_), metrics.height() + spaceBelow };
}

QSize ThemeFieldLabel::minimumSizeHint() const
{
    // The minimum width is only the inset, so a layout may squeeze the label. The paint then cuts
    // the text with an ellipsis to fit.
    return { leftInset, sizeHint().height() };
}

bool ThemeFieldLabel::event(QEvent *event)
{
    if (isThemeChange(event)) {
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void ThemeFieldLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(color());
    // The text sits right of the inset and above the bottom gap, and is centred vertically in what
    // remains.
    const QRect area = rect().adjusted(leftInset, 0, 0, -spaceBelow);
    painter.drawText(
        area, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text_, Qt::ElideRight, area.width()));
}

} // namespace varno
