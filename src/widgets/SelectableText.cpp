/*
 * Keeps a selectable, word-wrapped plain-text label in step with the theme. The constructor, and
 * every event that may signal a theme change, calls applyTheme. It takes the font and colour from
 * the given lookups, or from the theme's bodyMedium style and onSurface colour when a lookup is
 * empty.
 */
#include "widgets/SelectableText.h"

#include "widgets/ViewText.h"

#include <QEvent>

namespace varno {

SelectableText::SelectableText(const QString &text, StyleOf style, ColorOf color, QWidget *parent)
    : QLabel(text, parent)
    , style_(std::move(style))
    , color_(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    applyTheme();
}

bool SelectableText::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (themeMayHaveChanged(event))
        applyTheme();
    return handled;
}

void SelectableText::applyTheme()
{
    const QFont font = style_ ? style_(this).font() : themeOf(this).text.bodyMedium.font();
    if (font != this->font())
        setFont(font);
    const QColor color = color_ ? color_(this) : themeOf(this).scheme.onSurface;
    QPalette palette = this->palette();
    // An unchanged palette is not set again. Otherwise both text roles are set in every colour
    // group, so the colour holds while the window is inactive or the label is disabled.
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color)
        return;
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    setPalette(palette);
}

} // namespace varno
