/*
 * Assembles a labelled text field: a label above a kit text input whose options are copied from
 * the fields struct and whose colours are chosen from the application colour set by state. The
 * fields are kept after construction and updated by the setters, so enabled and read-only changes,
 * and theme changes seen in event, re-run applyColors against the current state. A masked field
 * without reveal becomes a one-line field with no suffix and a border decoration of its own; any
 * other field takes the suffix and line count as given.
 */
#include "widgets/LabeledTextInput.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/ThemeFieldLabel.h"
#include "widgets/ViewText.h"

#include <QVBoxLayout>

namespace varno {

LabeledTextInput::LabeledTextInput(TextController *controller, LabeledTextInputFields fields, QWidget *parent)
    : QWidget(parent)
    , fields_(std::move(fields))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    label_ = new ThemeFieldLabel(fields_.label, fields_.enabled, this);
    column->addWidget(label_);

    kit::OTextInputOptions options;
    options.hint = fields_.hint;
    options.onChanged = fields_.onChanged;
    options.enabled = fields_.enabled;
    options.readOnly = fields_.readOnly;
    options.obscureText = fields_.obscureText;
    options.maxLength = fields_.maxLength;
    options.keyboardType = fields_.keyboardType;
    options.inputFormatters = fields_.inputFormatters;
    if (fields_.obscureText && !fields_.allowReveal) {
        // The plain masked field: one line, no reveal button, no suffix, no
        // counter, and borders of the colour set instead of the kit's.
        options.maxLines = 1;
        options.revealButton = false;
        // Falls back to a text keyboard when none was given.
        options.keyboardType = fields_.keyboardType.value_or(KeyboardType::text);
        // The suffix belongs to this widget and the plain masked field does not show it, so
        // nothing else takes it over and it is deleted here.
        delete fields_.suffix;
    } else {
        options.maxLines = fields_.maxLines;
        options.suffix = fields_.suffix;
    }
    // Cleared in both branches so fields_ never keeps a pointer to a widget now owned by the field
    // or already deleted.
    fields_.suffix = nullptr;
    field_ = new kit::OTextInput(controller, std::move(options), this);
    column->addWidget(field_);
    // Focus given to this widget goes straight to the editor.
    setFocusProxy(field_->editor());
    // Applied once the field exists; later state and theme changes call it again.
    applyColors();
}

bool LabeledTextInput::offersReveal() const
{
    return fields_.obscureText && fields_.allowReveal;
}

QColor LabeledTextInput::fillColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    // Disabled takes precedence over read-only: a disabled read-only field gets the disabled fill.
    if (!fields_.enabled)
        return colors.disabledFill;
    return fields_.readOnly ? colors.surfaceMuted : colors.panel;
}

QColor LabeledTextInput::textColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    return fields_.enabled ? colors.text : colors.textMuted;
}

void LabeledTextInput::applyColors()
{
    const AppOrvellaColors &colors = orvella(this);
    field_->setFillColor(fillColor());
    field_->setTextColors(colors.text, colors.textMuted);
    // Only the plain masked field gets this decoration; every other field keeps the kit's borders.
    if (fields_.obscureText && !fields_.allowReveal) {
        kit::OTextInputDecoration decoration;
        decoration.hintColor = colors.textHint;
        decoration.enabledBorder = BorderSide { colors.border, 1 };
        decoration.disabledBorder = BorderSide { colors.border, 1 };
        decoration.radius = 8;
        decoration.focusedBorder = OutlineBorder { 8, BorderSide { brandColor(), 1 } };
        field_->setDecoration(decoration);
    }
}

void LabeledTextInput::setController(TextController *controller)
{
    field_->setController(controller);
}

void LabeledTextInput::setLogicalEnabled(bool enabled)
{
    // Stored before applyColors, which reads fields_.enabled to choose the fill.
    fields_.enabled = enabled;
    label_->setLogicalEnabled(enabled);
    field_->setLogicalEnabled(enabled);
    applyColors();
}

void LabeledTextInput::setReadOnly(bool readOnly)
{
    // Stored first for the same reason: the fill depends on fields_.readOnly.
    fields_.readOnly = readOnly;
    field_->setReadOnly(readOnly);
    applyColors();
}

void LabeledTextInput::setLabel(const QString &label)
{
    fields_.label = label;
    label_->setText(label);
}

void LabeledTextInput::setHint(const QString &hint)
{
    fields_.hint = hint;
    field_->setHint(hint);
}

bool LabeledTextInput::event(QEvent *event)
{
    // Colours are re-read from the colour set on any event that may carry a theme change.
    if (themeMayHaveChanged(event))
        applyColors();
    return QWidget::event(event);
}

} // namespace varno
