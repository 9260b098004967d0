#pragma once

#include "helpers/TextController.h"
#include "orvella_gallery/inputs/OTextInput.h"
#include "orvella_gallery/inputs/TextInputTypes.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace varno {

class ThemeFieldLabel;

struct LabeledTextInputFields {
    QString label;
    QString hint;
    std::function<void(const QString &)> onChanged;
    bool enabled = true;
    bool readOnly = false;
    bool obscureText = false;
    // A masked field without reveal is a plain masked field.
    bool allowReveal = true;
    std::optional<int> maxLength;
    int maxLines = 1;
    std::optional<KeyboardType> keyboardType;
    InputFormatters inputFormatters;
    QWidget *suffix = nullptr; // taken over by the field
};

// The application's text field: a label above the kit's field, coloured from
// the application's colour set. Screens place text fields only through it.
// The field edits the screen's TextController and reports every edit through
// onChanged; it never changes the screen's data itself.
class LabeledTextInput final : public QWidget {
    Q_OBJECT
public:
    LabeledTextInput(TextController *controller, LabeledTextInputFields fields, QWidget *parent = nullptr);

    void setController(TextController *controller);
    void setLogicalEnabled(bool enabled);
    bool logicalEnabled() const { return fields_.enabled; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return fields_.readOnly; }
    void setLabel(const QString &label);
    void setHint(const QString &hint);

    ThemeFieldLabel *label() const { return label_; }
    kit::OTextInput *field() const { return field_; }
    // Whether the field offers the reveal button (a masked field with reveal).
    bool offersReveal() const;
    // The colours chosen for the current state.
    QColor fillColor() const;
    QColor textColor() const;

protected:
    bool event(QEvent *event) override;

private:
    void applyColors();

    LabeledTextInputFields fields_;
    ThemeFieldLabel *label_ = nullptr;
    kit::OTextInput *field_ = nullptr;
};

} // namespace varno
