/*
 * Builds the application's widget theme from a colour set. build starts from a base theme and
 * takes a seeded colour scheme for the brightness, overriding its slots with the set's colours. It
 * then sets fonts, text colours and the style of each kind of control, and attaches the colour set
 * itself as a theme extension. light(), dark() and forBrightness are the entry points, and
 * orvella() reads the attached set back from a widget's theme.
 */
#include "theme/AppOrvellaTheme.h"

#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/GeneratedScheme.h"
#include "orvella_gallery/theme/OrvellaTheme.h"

namespace varno {

namespace {

const QColor white = QColor::fromRgba(0xFFFFFFFF);

} // namespace

QStringList interfaceFontFamilies()
{
    // An ordered list ending in a generic family name; build hands it to the text styles together
    // with the text colour.
    return { QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("sans-serif") };
}

Theme AppOrvellaTheme::build(const AppOrvellaColors &colors, Brightness brightness, const Theme &base)
{
    const bool dark = brightness == Brightness::dark;
    const QColor brand = brandColor();
    // Anything not set below keeps the base theme's value.
    Theme theme = base;
    theme.brightness = brightness;

    // Only the slots listed below are replaced; every other slot of the seeded scheme stays as
    // generated.
    ColorScheme scheme = dark ? seededDarkScheme() : seededLightScheme();
    scheme.primary = brand;
    scheme.onPrimary = colors.onBrand;
    // The secondary colours are fixed by brightness rather than taken from the set; onSecondary is
    // white in light and the set's onBrand in dark.
    scheme.secondary = dark ? QColor::fromRgba(0xFF2DD4BF) : QColor::fromRgba(0xFF0F766E);
    scheme.onSecondary = dark ? colors.onBrand : white;
    scheme.tertiary = colors.info;
    scheme.surface = colors.surface;
    scheme.onSurface = colors.text;
    scheme.onSurfaceVariant = colors.textSoft;
    scheme.surfaceContainerHighest = colors.surfaceMuted;
    scheme.outline = colors.border;
    scheme.outlineVariant = colors.borderStrong;
    scheme.error = colors.danger;
    scheme.onError = white;
    theme.scheme = scheme;

    theme.scaffoldBackground = colors.background;
    theme.canvasColor = colors.surface;

    theme.fontFamilies = interfaceFontFamilies();
    // apply gives every text style the set's text colour and the font list; the three small styles
    // are then switched to the softer text colour.
    theme.text = base.text.apply(colors.text, theme.fontFamilies);
    theme.text.bodySmall.color = colors.textSoft;
    theme.text.labelSmall.color = colors.textSoft;
    theme.text.labelMedium.color = colors.textSoft;

    // Extensions from the base are dropped first, so the theme carries only this colour set, which
    // orvella() reads back.
    theme.extensions.clear();
    theme.setExtension(colors);

    theme.iconColor = colors.text;
    theme.appBar = AppBarStyle {
        .background = colors.surface, .foreground = colors.appBarForeground, .elevation = 0, .centerTitle = true
    };
    theme.card = CardStyle { .color = colors.card,
        .shadowColor = colors.shadow,
        .surfaceTint = colors.panel,
        .elevation = dark ? 1.0 : 2.0,
        .radius = 12,
        .side = BorderSide { colors.border, 1 } };

    // A reference: the input style is edited in place inside theme, while the other styles are
    // built apart and assigned.
    InputDecorationStyle &input = theme.input;
    input.labelColor = colors.textSoft;
    input.hintColor = colors.textHint;
    input.floatLabelWhenNeeded = true;
    input.dense = true;
    input.collapsed = false;
    input.filled = true;
    input.fillColor = colors.surfaceMuted;
    input.border = OutlineBorder { .radius = 12, .side = BorderSide { colors.border, 1 } };
    // The enabled border copies the plain one; only the focused border uses the brand colour, at
    // twice the width.
    input.enabledBorder = input.border;
    input.focusedBorder = OutlineBorder { .radius = 12, .side = BorderSide { brand, 2 } };
    input.alignLabelWithHint = false;

    ButtonStyle filled;
    filled.background = brand;
    filled.foreground = colors.onBrand;
    filled.shadowColor = withOpacity(brand, 0.35);
    // Elevation follows brightness: filled buttons get 0 in dark and 1 in light, while cards get 1
    // and 2.
    filled.elevation = dark ? 0.0 : 1.0;
    filled.radius = 12;
    theme.filledButton = filled;

    ButtonStyle elevated;
    elevated.background = brand;
    elevated.foreground = colors.onBrand;
    elevated.labelWeight = 700;
    elevated.elevation = 0;
    elevated.radius = 12;
    theme.elevatedButton = elevated;

    ButtonStyle outlined;
    outlined.foreground = brand;
    outlined.side = BorderSide { brand, 1 };
    outlined.radius = 12;
    theme.outlinedButton = outlined;

    ButtonStyle text;
    text.foreground = brand;
    theme.textButton = text;

    theme.chip = ChipStyle { .background = colors.surface,
        .disabled = colors.disabledFill,
        .selected = brand,
        .label = colors.text,
        .selectedLabel = colors.onBrand,
        .radius = 12,
        .side = BorderSide { colors.border, 1 } };
    theme.divider = DividerStyle { .color = colors.border, .thickness = 1 };
    theme.navigationBar = NavigationBarStyle {
        .background = colors.surface, .indicator = colors.navIndicator, .label = colors.text, .labelSize = 12
    };
    theme.switchStyle = SwitchStyle { .thumbSelected = brand,
        .thumbUnselected = colors.textSoft,
        .trackSelected = withOpacity(brand, 0.32),
        .trackUnselected = colors.border };
    theme.snackBar = SnackBarStyle { .background = colors.panel, .text = colors.text, .radius = 12 };
    return theme;
}

Theme AppOrvellaTheme::light()
{
    return build(AppOrvellaColors::light(), Brightness::light, OrvellaTheme::light());
}

Theme AppOrvellaTheme::dark()
{
    return build(AppOrvellaColors::dark(), Brightness::dark, OrvellaTheme::light());
}

Theme AppOrvellaTheme::forBrightness(Brightness brightness)
{
    // Every brightness other than dark gives the light theme.
    return brightness == Brightness::dark ? dark() : light();
}

const AppOrvellaColors &orvella(const QWidget *widget)
{
    if (const AppOrvellaColors *colors = themeOf(widget).extension<AppOrvellaColors>())
        return *colors;
    // A widget whose theme has no colour set gets the dark set, built on the first such call and
    // kept from then on.
    static const AppOrvellaColors fallback = AppOrvellaColors::dark();
    return fallback;
}

} // namespace varno
