/*
 * Derives the dense theme from a copy of the current one: denseViewportTheme sets density and the
 * type scale, then sizes icon buttons, cards and buttons, and shrinkButton changes only button
 * kinds the theme already styles.
 */
#include "layout/DenseTheme.h"

namespace varno {

namespace {
void shrinkButton(std::optional<ButtonStyle> &style, qreal minimumHeight)
{
    // Only a kind of button the current theme already styles is changed.
    if (!style)
        return;
    style->minimumHeight = minimumHeight;
    style->shrinkTapTarget = true;
}
} // namespace

Theme denseViewportTheme(const Theme &theme)
{
    // Starting from a copy keeps the scheme and every field not set below.
    Theme dense = theme;
    dense.density = VisualDensity::compact;

    dense.text.headlineSmall.size = 20;
    dense.text.titleLarge.size = 18;
    dense.text.titleMedium.size = 15;
    dense.text.titleSmall.size = 13;
    dense.text.bodyLarge.size = 14;
    dense.text.bodyMedium.size = 13;
    dense.text.bodySmall.size = 11;
    dense.text.labelLarge.size = 12;
    dense.text.labelMedium.size = 11;
    dense.text.labelSmall.size = 10;

    // Icon buttons get a dense style even where the theme had none, starting from defaults.
    IconButtonStyle iconButton = theme.iconButton.value_or(IconButtonStyle {});
    iconButton.minimumSize = 32;
    iconButton.shrinkTapTarget = true;
    dense.iconButton = iconButton;

    if (dense.card) {
        dense.card->radius = 8;
    } else {
        // With no card style, one is made with the scheme's outline as a 1-pixel border.
        CardStyle card;
        card.radius = 8;
        card.side = BorderSide { theme.scheme.outline, 1 };
        dense.card = card;
    }

    shrinkButton(dense.filledButton, 34);
    shrinkButton(dense.outlinedButton, 34);
    shrinkButton(dense.textButton, 32);
    return dense;
}

} // namespace varno
