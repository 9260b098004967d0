/*
 * Builds a labelled text field: a themed label above the kit's text input, in a zero-margin
 * column, configured from the OTextInputFields kept in fields_. fields_ remains the record of
 * enabled, readOnly and the masking flags. The setters update it before forwarding to the kit
 * field, and applyColors reads it to choose the fill and, for a masked field without reveal, a
 * border decoration of its own. applyColors runs at construction, after each state change and on
 * any event that themeMayHaveChanged reports.
 */
#include "widgets/OTextInput.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/ThemeFieldLabel.h"
#include "widgets/ViewText.h"

#include <QVBoxLayout>

namespace varno {

OTextInput::OTextInput(TextController *controller, OTextInputFields fields, QWidget *parent)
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
        options.keyboardType = fields_.keyboardType.value_or(KeyboardType::text);
        // The suffix given in the fields is not used by this kind of field and is deleted here; in
        // the other branch it goes into the options.
        delete fields_.suffix;
    } else {
        options.maxLines = fields_.maxLines;
        options.suffix = fields_.suffix;
    }
    // In both branches fields_ then keeps no pointer to the suffix widget.
    fields_.suffix = nullptr;
    field_ = new kit::OTextInput(controller, std::move(options), this);
    column->addWidget(field_);
    // Focusing the wrapper puts the caret in the kit field's editor.
    setFocusProxy(field_->editor());
    applyColors();
}

bool OTextInput::offersReveal() const
{
    return fields_.obscureText && fields_.allowReveal;
}

QColor OTextInput::fillColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    // Disabled wins over read-only: a disabled read-only field takes disabledFill.
    if (!fields_.enabled)
        return colors.disabledFill;
    return fields_.readOnly ? colors.surfaceMuted : colors.panel;
}

QColor OTextInput::textColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    return fields_.enabled ? colors.text : colors.textMuted;
}

void OTextInput::applyColors()
{
    const AppOrvellaColors &colors = orvella(this);
    field_->setFillColor(fillColor());
    field_->setTextColors(colors.text, colors.textMuted);
    // Only the masked field without reveal gets this decoration; other fields keep the kit's
    // borders.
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

void OTextInput::setController(TextController *controller)
{
    field_->setController(controller);
}

void OTextInput::setLogicalEnabled(bool enabled)
{
    // fields_ is updated first because applyColors reads the state from it.
    fields_.enabled = enabled;
    label_->setLogicalEnabled(enabled);
    field_->setLogicalEnabled(enabled);
    applyColors();
}

void OTextInput::setReadOnly(bool readOnly)
{
    fields_.readOnly = readOnly;
    field_->setReadOnly(readOnly);
    applyColors();
}

void OTextInput::setLabel(const QString &label)
{
    fields_.label = label;
    label_->setText(label);
}

void OTextInput::setHint(const QString &hint)
{
    fields_.hint = hint;
    field_->setHint(hint);
}

bool OTextInput::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        applyColors();
    return QWidget::event(event);
}

} // namespace varno
