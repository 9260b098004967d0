#pragma once

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QWidget>

#include <functional>

class QPainter;

namespace varno {

struct Theme;

// The shadow a card casts at its theme's elevation (the card style's
// elevation and shadow colour), and the room below the card's box it needs.
struct CardElevation {
    qreal elevation = 0;
    QColor color;
    QPointF offset;
    qreal blur = 0;
    QMargins margins;
};
CardElevation cardElevation(const Theme &theme);
void paintCardShadow(QPainter &painter, const QRectF &box, qreal radius, const CardElevation &elevation,
    const QRectF &exposed = QRectF());

// A rounded box whose fill and outline are looked up when it is painted, so
// it follows the theme: the boxes and cards of the screens.
class TintedBox final : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget *)>;
    TintedBox(ColorOf fill, ColorOf border, qreal radius = 8, QWidget *parent = nullptr);

    // A box drawn as the theme's card (card colour, border, the card radius
    // and its elevation, in a margin the box keeps around itself).
    static TintedBox *card(QWidget *parent);
    // The plain boxes: the surface or the muted surface, in the border colour.
    static TintedBox *surface(QWidget *parent);
    static TintedBox *muted(QWidget *parent);
    // A box of one tone: the tone at fillOpacity, outlined at borderOpacity.
    static TintedBox *tone(ColorOf tone, double fillOpacity, double borderOpacity, QWidget *parent);

    void setColors(ColorOf fill, ColorOf border);
    // The rounded box inside the widget (inside the shadow's margin for a card).
    QRectF boxRect() const;
    QColor fillColor() const { return fill_ ? fill_(this) : QColor(); }
    QColor borderColor() const { return border_ ? border_(this) : QColor(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    ColorOf fill_;
    ColorOf border_;
    qreal radius_;
    bool card_ = false;
    void applyCardMargins();
};

} // namespace varno
