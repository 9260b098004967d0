#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace varno {

// A rounded box whose fill and outline are looked up when it is painted, so
// it follows the theme: the boxes and cards of the screens.
class TintedBox final : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget *)>;
    TintedBox(ColorOf fill, ColorOf border, qreal radius = 8, QWidget *parent = nullptr);

    // A box drawn as the theme's card (card colour, border, the card radius).
    static TintedBox *card(QWidget *parent);
    // The plain boxes: the surface or the muted surface, in the border colour.
    static TintedBox *surface(QWidget *parent);
    static TintedBox *muted(QWidget *parent);
    // A box of one tone: the tone at fillOpacity, outlined at borderOpacity.
    static TintedBox *tone(ColorOf tone, double fillOpacity, double borderOpacity, QWidget *parent);

    void setColors(ColorOf fill, ColorOf border);
    QColor fillColor() const { return fill_ ? fill_(this) : QColor(); }
    QColor borderColor() const { return border_ ? border_(this) : QColor(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    ColorOf fill_;
    ColorOf border_;
    qreal radius_;
    bool cardRadius_ = false;
};

} // namespace varno
