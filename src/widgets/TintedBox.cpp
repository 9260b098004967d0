/*
 * Draws themed rounded boxes. Each box holds two colour callbacks that are called at paint time,
 * so a theme switch only needs a repaint. Factory functions set up the common kinds. A card also
 * casts a shadow from the theme's card elevation. The room that shadow needs is set as contents
 * margins, so child layouts stay inside it, and boxRect removes it again before painting. Theme
 * and parent changes re-apply those margins and repaint.
 */
#include "widgets/TintedBox.h"

#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace varno {

CardElevation cardElevation(const Theme &theme)
{
    CardElevation result;
    // Without a card style, without an elevation, or with an elevation at or below zero, the
    // result keeps all its defaults. Then no shadow is painted and no margin is reserved.
    if (!theme.card || !theme.card->elevation || *theme.card->elevation <= 0)
        return result;
    result.elevation = *theme.card->elevation;
    result.color = theme.card->shadowColor.value_or(theme.scheme.shadow);
    // A key light from above: the shadow falls a little below the card and
    // spreads with the height the card lies at.
    result.offset = QPointF(0, 0.5 + result.elevation / 2);
    // Example: elevation 4 gives offset 2.5 and blur 7, so the bottom margin is ceil(9.5) = 10.
    result.blur = 1 + 1.5 * result.elevation;
    // Room below the box only: the card keeps its place beside the boxes of
    // its row and column, and the shadow shows where it falls.
    result.margins = QMargins(0, 0, 0, int(std::ceil(result.blur + result.offset.y())));
    return result;
}

void paintCardShadow(
    QPainter &painter, const QRectF &box, qreal radius, const CardElevation &elevation, const QRectF &exposed)
{
    // A default CardElevation, as returned for a theme without elevation, stops here and draws
    // nothing.
    if (elevation.elevation <= 0 || !elevation.color.isValid())
        return;
    paintSoftShadow(painter, box, radius, elevation.color, elevation.offset, elevation.blur, exposed);
}

TintedBox::TintedBox(ColorOf fill, ColorOf border, qreal radius, QWidget *parent)
    : QWidget(parent)
    , fill_(std::move(fill))
    , border_(std::move(border))
    , radius_(radius)
{
}

TintedBox *TintedBox::card(QWidget *parent)
{
    auto *box = new TintedBox([](const QWidget *w) { return orvella(w).card; },
        [](const QWidget *w) { return orvella(w).border; }, 12, parent);
    // Marking the box as a card makes boxRect, paintEvent and event use the shadow margin. The
    // margin is then applied at once, so the layout reserves it from the start.
    box->card_ = true;
    box->applyCardMargins();
    return box;
}

TintedBox *TintedBox::surface(QWidget *parent)
{
    return new TintedBox([](const QWidget *w) { return orvella(w).surface; },
        [](const QWidget *w) { return orvella(w).border; }, 8, parent);
}

TintedBox *TintedBox::muted(QWidget *parent)
{
    return new TintedBox([](const QWidget *w) { return orvella(w).surfaceMuted; },
        [](const QWidget *w) { return orvella(w).border; }, 8, parent);
}

TintedBox *TintedBox::tone(ColorOf tone, double fillOpacity, double borderOpacity, QWidget *parent)
{
    return new TintedBox([tone, fillOpacity](const QWidget *w) { return withOpacity(tone(w), fillOpacity); },
        [tone, borderOpacity](const QWidget *w) { return withOpacity(tone(w), borderOpacity); }, 8, parent);
}

void TintedBox::setColors(ColorOf fill, ColorOf border)
{
    fill_ = std::move(fill);
    border_ = std::move(border);
    update();
}

void TintedBox::applyCardMargins()
{
    const QMargins margins = cardElevation(themeOf(this)).margins;
    // Margins are set only when they differ from the current ones.
    if (contentsMargins() != margins)
        setContentsMargins(margins);
}

QRectF TintedBox::boxRect() const
{
    const QMargins margins = card_ ? cardElevation(themeOf(this)).margins : QMargins();
    return QRectF(rect().marginsRemoved(margins));
}

bool TintedBox::event(QEvent *event)
{
    if (isThemeChange(event) || event->type() == QEvent::ParentChange) {
        if (card_)
            applyCardMargins();
        update();
    }
    return QWidget::event(event);
}

void TintedBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal radius = radius_;
    const QRectF box = boxRect();
    if (card_) {
        const Theme &theme = themeOf(this);
        // A card ignores the radius given at construction. It uses the theme's card radius, or 12
        // when there is no card style.
        radius = theme.card ? theme.card->radius : 12;
        paintCardShadow(painter, box, radius, cardElevation(theme), QRectF(event->rect()));
    }
    const QColor border = borderColor();
    // An invalid border colour, such as a box without a border callback gives, is drawn
    // transparent.
    paintFramedRoundedBox(painter, box, radius, fillColor(), border.isValid() ? border : QColor(Qt::transparent));
}

} // namespace varno
