#pragma once

#include "orvella_gallery/theme/Theme.h"

#include <QFont>
#include <QPalette>
#include <QProxyStyle>
#include <QString>

namespace varno {

// Qt's own controls in the application theme: Fusion underneath, with the
// fields (line edits, combo boxes, spin boxes, date edits), push buttons,
// check boxes and radio buttons, tab bars, item-view headers, cells and
// selection, and scroll bars drawn from the same theme slots the kit's
// controls read. Colours are looked up at paint time through the widget's
// theme, so a subtree with an override (a routine topic card, the dense
// shell) reaches Qt's controls inside it too.
//
// Menus, tooltips and the combo boxes' lists are drawn here too.
//
// A QPushButton's look follows its "variant" property ("filled", "elevated",
// "outlined", "text" or "chip"); without one, a flat button is a text button,
// a checkable one a chip, the accepting button of a dialog's button box and a
// default button are filled, and every other button is outlined.
class ApplicationStyle final : public QProxyStyle {
    Q_OBJECT
public:
    ApplicationStyle();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    int pixelMetric(
        PixelMetric metric, const QStyleOption *option = nullptr, const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
        const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};

// Tooltips of a widget and of everything inside it wake after `ms` instead
// of the platform's delay (the product table's cells wake after 350 ms).
void setToolTipWakeUp(QWidget *widget, int ms);

// The looks a QPushButton can take; see ApplicationStyle.
enum class PushButtonLook { filled, elevated, outlined, text, chip };
PushButtonLook pushButtonLook(const QWidget *button, bool isDefault = false);

// Installs the application style once: Fusion with the theme on top.
void installApplicationStyle();

// Puts the application in the light or the dark theme: the application
// style, the interface font, the palette (also the tooltips') and the
// application Theme that the kit and the style read. No application-wide
// style sheet: it would wrap the style and take over some controls' sizes.
void applyApplicationTheme(Brightness brightness);

// The brightness the "system" theme mode stands for: dark when the system
// says it prefers dark colours, light otherwise or when it cannot tell.
Brightness systemBrightness();

// The palette applyApplicationTheme installs, for a theme that carries the
// application's colour set; a subtree themed apart (the kit gallery's dark
// half) takes the palette of its own theme.
QPalette applicationPalette(const Theme &theme);

// The font made larger or smaller by a factor, whether it is sized in points
// or, as the application font is, in pixels.
QFont scaledFont(QFont font, qreal factor);

} // namespace varno
