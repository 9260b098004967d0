#pragma once

#include "helpers/TextController.h"
#include "orvella_gallery/inputs/TextInputTypes.h"
#include "orvella_gallery/theme/Theme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QHBoxLayout;

namespace varno {
class TextLengthIndicator;
}

// The kit's own field; the application's labelled wrapper is
// varno::LabeledTextInput (widgets/LabeledTextInput.h).
namespace varno::kit {

// Borders and hint colour of the field. The defaults are the kit's look; a
// focused border left absent is the theme's.
struct OTextInputDecoration {
    QColor hintColor = QColor::fromRgba(0xFF9E9E9E);
    BorderSide enabledBorder { QColor::fromRgba(0xFFBDBDBD), 1 };
    BorderSide disabledBorder { QColor::fromRgba(0xFFE0E0E0), 1 };
    qreal radius = 8;
    std::optional<OutlineBorder> focusedBorder;
};

struct OTextInputOptions {
    QString hint;
    std::function<void(const QString &)> onChanged;
    bool enabled = true;
    bool readOnly = false;
    bool obscureText = false;
    std::optional<int> maxLength;
    int maxLines = 1;
    QColor fillColor = Qt::white;
    std::optional<QColor> textColor;
    // The text colour while disabled; absent: the kit's grey.
    std::optional<QColor> disabledTextColor;
    std::optional<KeyboardType> keyboardType;
    InputFormatters inputFormatters;
    QWidget *suffix = nullptr; // taken over by the field; shown when it is not masked
    // A masked field offers the reveal button unless this is false.
    bool revealButton = true;
    OTextInputDecoration decoration;
};

// A filled, outlined text field bound both ways to a TextController that its
// owner keeps. Masked fields offer a reveal button; multi-line fields with a
// maximum length show a length pill; Enter in a one-line field moves the
// focus on. "Enabled" is the kit's logical flag: a disabled field keeps its
// look, takes no focus and ignores input.
class OTextInput final : public QWidget {
    Q_OBJECT
public:
    OTextInput(TextController *controller, OTextInputOptions options, QWidget *parent = nullptr);
    ~OTextInput() override;
    OTextInput(const OTextInput &) = delete;
    OTextInput &operator=(const OTextInput &) = delete;

    // Moves the listener to another controller and shows its text.
    void setController(TextController *controller);
    TextController *controller() const { return controller_; }

    void setLogicalEnabled(bool enabled);
    bool logicalEnabled() const { return options_.enabled; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return options_.readOnly; }
    void setHint(const QString &hint);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setFillColor(const QColor &color);
    void setTextColors(std::optional<QColor> enabled, std::optional<QColor> disabled);
    void setDecoration(const OTextInputDecoration &decoration);

    // Whether the text is masked now (the reveal button flips it).
    bool isObscured() const { return obscured_; }
    bool showsLengthIndicator() const;
    // The colour the typed text is drawn in now.
    QColor textColorShown() const;
    int lineCount() const;

    // The editing widget (a QLineEdit for one line or a masked field, else a
    // QPlainTextEdit) and the text it shows.
    QWidget *editor() const;
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildEditor();
    void applyLook();
    void applyInteraction();
    void placeLengthIndicator();
    void syncLength();
    void showControllerText(const QString &text);
    void operatorEdited(const QString &before, const QString &after);
    void toggleObscured();
    void focusNextField();
    QString editorText() const;
    void setEditorText(const QString &text);
    bool editorHasFocus() const;
    int editorHeight() const;
    QMargins contentMargins() const;

    QPointer<TextController> controller_;
    QMetaObject::Connection controllerConnection_;
    OTextInputOptions options_;
    bool obscured_ = false;
    int cachedLength_ = 0;
    bool settingText_ = false;
    QString shownText_;

    QHBoxLayout *row_ = nullptr;
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *plain_ = nullptr;
    QToolButton *reveal_ = nullptr;
    QPointer<QWidget> suffix_;
    TextLengthIndicator *lengthIndicator_ = nullptr;
};

} // namespace varno::kit
