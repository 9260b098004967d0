#pragma once

#include "orvella_gallery/theme/ColorScheme.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QStringList>

#include <any>
#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QWidget;

namespace varno {

// One text style of the type scale. Sizes are logical pixels; weight is the
// CSS-like 100..900 scale that QFont uses too.
struct TextStyle {
    qreal size = 14;
    int weight = 400;
    QColor color; // invalid: the caller picks the colour
    qreal height = 0; // line height as a multiple of size; 0 keeps the font's own
    qreal letterSpacing = 0; // pixels
    QStringList families; // empty: the application font

    QFont font() const;
    qreal lineHeight() const;

    TextStyle withSize(qreal value) const;
    TextStyle withWeight(int value) const;
    TextStyle withColor(const QColor &value) const;
    TextStyle withHeight(qreal value) const;
};

// The Material 3 type scale (the styles the console uses).
struct TextTheme {
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;

    static TextTheme materialTypeScale();

    // Every style takes the colour and, when not empty, the families.
    TextTheme apply(const QColor &color, const QStringList &families = {}) const;
    // The ten styles in declaration order, for code that treats them alike.
    std::vector<TextStyle *> all();
};

struct BorderSide {
    QColor color;
    qreal width = 1;
};

struct OutlineBorder {
    qreal radius = 4;
    std::optional<BorderSide> side; // absent: the toolkit's default side (onSurfaceVariant, 1)
};

struct InputDecorationStyle {
    bool filled = false;
    QColor fillColor;
    QMarginsF contentPadding { 12, 14, 12, 14 };
    bool dense = false;
    bool collapsed = false;
    bool floatLabelWhenNeeded = true;
    bool alignLabelWithHint = false;
    std::optional<QColor> labelColor;
    std::optional<QColor> hintColor;
    OutlineBorder border;
    OutlineBorder enabledBorder;
    OutlineBorder focusedBorder;
};

struct ButtonStyle {
    std::optional<QColor> background;
    std::optional<QColor> foreground;
    std::optional<QColor> shadowColor;
    std::optional<BorderSide> side;
    std::optional<qreal> elevation;
    std::optional<qreal> radius;
    std::optional<int> labelWeight;
    std::optional<qreal> minimumHeight;
    bool shrinkTapTarget = false;
};

struct AppBarStyle {
    QColor background;
    QColor foreground;
    qreal elevation = 0;
    bool centerTitle = false;
};

struct CardStyle {
    std::optional<QColor> color;
    std::optional<QColor> shadowColor;
    std::optional<QColor> surfaceTint;
    std::optional<qreal> elevation;
    qreal radius = 12;
    std::optional<BorderSide> side;
};

struct ChipStyle {
    QColor background;
    QColor disabled;
    QColor selected;
    QColor label;
    QColor selectedLabel;
    qreal radius = 8;
    BorderSide side;
};

struct DividerStyle {
    QColor color;
    qreal thickness = 1;
};

struct NavigationBarStyle {
    QColor background;
    QColor indicator;
    QColor label;
    qreal labelSize = 12;
};

struct SwitchStyle {
    QColor thumbSelected;
    QColor thumbUnselected;
    QColor trackSelected;
    QColor trackUnselected;
};

struct SnackBarStyle {
    QColor background;
    QColor text;
    qreal radius = 4;
};

struct IconButtonStyle {
    qreal minimumSize = 40;
    bool shrinkTapTarget = false;
};

enum class VisualDensity { standard, compact };

// Everything a view needs to draw itself: the colour scheme, the type scale,
// the component styles (absent where the toolkit's default for the scheme
// applies) and extensions such as the application's colour set.
struct Theme {
    Brightness brightness = Brightness::light;
    ColorScheme scheme;
    TextTheme text;
    QStringList fontFamilies; // empty: the toolkit's default font
    QColor scaffoldBackground;
    QColor canvasColor;
    std::optional<QColor> iconColor;
    InputDecorationStyle input;
    std::optional<AppBarStyle> appBar;
    std::optional<CardStyle> card;
    std::optional<ButtonStyle> filledButton;
    std::optional<ButtonStyle> elevatedButton;
    std::optional<ButtonStyle> outlinedButton;
    std::optional<ButtonStyle> textButton;
    std::optional<IconButtonStyle> iconButton;
    std::optional<ChipStyle> chip;
    std::optional<DividerStyle> divider;
    std::optional<NavigationBarStyle> navigationBar;
    std::optional<SwitchStyle> switchStyle;
    std::optional<SnackBarStyle> snackBar;
    VisualDensity density = VisualDensity::standard;
    std::vector<std::any> extensions;

    bool isDark() const { return scheme.brightness == Brightness::dark; }

    template <typename T> const T *extension() const
    {
        for (const auto &item : extensions)
            if (const T *value = std::any_cast<T>(&item))
                return value;
        return nullptr;
    }

    template <typename T> void setExtension(T value)
    {
        for (auto &item : extensions)
            if (std::any_cast<T>(&item)) {
                item = std::move(value);
                return;
            }
        extensions.emplace_back(std::move(value));
    }
};

// --- Theme lookup ---------------------------------------------------------
//
// A widget draws with the theme of the nearest ancestor (itself included)
// that carries an override, else with the application theme. The lookup
// walks parentWidget(), so popups and tool windows created with a parent
// follow their owner. Colours are meant to be read at paint time; hold the
// returned reference only while painting.

using ThemeTransform = std::function<Theme(const Theme &inherited)>;

const Theme &themeOf(const QWidget *widget);
const Theme &applicationTheme();
void setApplicationTheme(Theme theme);

// A fixed theme for the subtree, or one derived from whatever the subtree
// would inherit (re-derived when the inherited theme changes).
void setThemeOverride(QWidget *widget, Theme theme);
void setThemeOverride(QWidget *widget, ThemeTransform transform);
void clearThemeOverride(QWidget *widget);
bool hasThemeOverride(const QWidget *widget);

// Widgets that cache sizes or fonts from the theme react to these events
// (the lookup sends one to every widget whose theme may have changed).
bool isThemeChange(const QEvent *event);

} // namespace varno
