/*
 * Gives each routine topic an accent colour and a card that carries it. routineTopicTheme copies
 * the inherited theme with the accent as primary, title colour and focused border, and the card
 * installs it as an override for its own subtree. The card paints its shadow and an accent-tinted
 * rounded box from the theme in effect, keeping its contents margins equal to the elevation's
 * shadow margin.
 */
#include "widgets/RoutineTopicCard.h"

#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "widgets/TintedBox.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace varno {

QColor routineTopicAccent(RoutineTopic topic, bool dark)
{
    switch (topic) {
    case RoutineTopic::pricing:
        return QColor::fromRgba(dark ? 0xFF90CAF9 : 0xFF1565C0);
    case RoutineTopic::documentSending:
        return QColor::fromRgba(dark ? 0xFFC4B5FD : 0xFF6D28D9);
    case RoutineTopic::monitoring:
        // Monitoring breaks out to the shared return below, which is also what any value outside
        // the enum gets.
        break;
    }
    return QColor::fromRgba(dark ? 0xFFF6C76A : 0xFF8A5400);
}

Theme routineTopicTheme(const Theme &inherited, RoutineTopic topic)
{
    Theme theme = inherited;
    const bool dark = inherited.isDark();
    const QColor accent = routineTopicAccent(topic, dark);
    theme.scheme.primary = accent;
    theme.scheme.onPrimary = dark ? QColor::fromRgba(0xFF0B0E14) : QColor(Qt::white);
    theme.text.titleMedium = theme.text.titleMedium.withColor(accent);
    theme.input.focusedBorder = OutlineBorder { 4, BorderSide { accent, 1.5 } };
    return theme;
}

RoutineTopicCard::RoutineTopicCard(RoutineTopic topic, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , topic_(topic)
    , child_(child)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setThemeOverride(this, [topic](const Theme &inherited) { return routineTopicTheme(inherited, topic); });
    // The contents margins leave room for the shadow outside the painted box. The 1-pixel layout
    // margin keeps the child inside the outline.
    setContentsMargins(cardElevation(themeOf(this)).margins);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    if (child_)
        layout->addWidget(child_);
}

QColor RoutineTopicCard::accent() const
{
    return themeOf(this).scheme.primary;
}

QColor RoutineTopicCard::fillColor() const
{
    const Theme &theme = themeOf(this);
    // This uses the theme's card colour when it defines one, else the scheme surface. The accent
    // is blended in faintly, more strongly in dark themes.
    const QColor card = theme.card && theme.card->color ? *theme.card->color : theme.scheme.surface;
    return alphaBlend(withOpacity(accent(), theme.isDark() ? 0.08 : 0.035), card);
}

QColor RoutineTopicCard::outlineColor() const
{
    return withOpacity(accent(), themeOf(this).isDark() ? 0.40 : 0.28);
}

bool RoutineTopicCard::event(QEvent *event)
{
    // The elevation, and so the shadow's margin, differs between the themes.
    if (isThemeChange(event) || event->type() == QEvent::ParentChange) {
        // A reparent can change which theme governs this widget, so the margins are rechecked then
        // as well.
        const QMargins margins = cardElevation(themeOf(this)).margins;
        if (contentsMargins() != margins)
            setContentsMargins(margins);
    }
    return QWidget::event(event);
}

void RoutineTopicCard::paintEvent(QPaintEvent *event)
{
    const Theme &theme = themeOf(this);
    const qreal radius = theme.card ? theme.card->radius : 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CardElevation elevation = cardElevation(theme);
    // The shadow and the box are drawn inside the elevation margins. The shadow painter is also
    // given the area being repainted.
    const QRectF outer = QRectF(rect().marginsRemoved(elevation.margins));
    paintCardShadow(painter, outer, radius, elevation, QRectF(event->rect()));
    paintFramedRoundedBox(painter, outer, radius, fillColor(), outlineColor());
}

} // namespace varno
