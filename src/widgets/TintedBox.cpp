#include "widgets/TintedBox.h"

#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>

namespace varno {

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
    box->cardRadius_ = true;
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

bool TintedBox::event(QEvent *event)
{
    if (isThemeChange(event))
        update();
    return QWidget::event(event);
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal radius = radius_;
    if (cardRadius_) {
        const Theme &theme = themeOf(this);
        radius = theme.card ? theme.card->radius : 12;
    }
    const QColor border = borderColor();
    painter.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace varno
