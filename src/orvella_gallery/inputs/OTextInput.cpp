/*
 * Wraps one editing widget in a painted, filled and outlined frame: a QLineEdit for one-line or
 * masked fields, otherwise a QPlainTextEdit, chosen once in buildEditor. Operator edits pass
 * through the typing length limit and the input formatters, are written back into the editor if
 * changed, and then go to the controller and onChanged. Controller changes flow back into the
 * editor only when they differ from what it shows. settingText_ marks the field's own writes so
 * the multi-line handler does not take them for typing. applyInteraction applies the enabled and
 * read-only state; applyLook applies fonts and colours, and runs again on theme, parent and polish
 * events.
 */
#include "orvella_gallery/inputs/OTextInput.h"

#include "orvella_gallery/inputs/TextLengthIndicator.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>

namespace varno::kit {

namespace {

const QColor disabledText = QColor::fromRgba(0xFF616161);
const QColor trailingEnabled = QColor::fromRgba(0xFF616161);
const QColor trailingDisabled = QColor::fromRgba(0xFFBDBDBD);
// Left and right inset of the editor inside the frame, used by contentMargins.
constexpr int horizontalPadding = 12;
constexpr int revealIconSize = 18;
constexpr int revealButtonSize = 30;

// Masking adds the sensitive-data hints under every keyboard type. Without a type, only a
// multi-line editor gets ImhMultiLine, and KeyboardType::text adds nothing. For example, masked
// with number gives the three masking hints plus ImhDigitsOnly.
Qt::InputMethodHints hintsFor(std::optional<KeyboardType> type, bool multiLine, bool masked)
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (masked)
        hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    if (!type)
        return multiLine ? hints | Qt::ImhMultiLine : hints;
    switch (*type) {
    case KeyboardType::number:
        return hints | Qt::ImhDigitsOnly;
    case KeyboardType::decimal:
        return hints | Qt::ImhFormattedNumbersOnly;
    case KeyboardType::phone:
        return hints | Qt::ImhDialableCharactersOnly;
    case KeyboardType::email:
        return hints | Qt::ImhEmailCharactersOnly;
    case KeyboardType::url:
        return hints | Qt::ImhUrlCharactersOnly;
    case KeyboardType::datetime:
        return hints | Qt::ImhPreferNumbers;
    case KeyboardType::multiline:
        return hints | Qt::ImhMultiLine;
    case KeyboardType::text:
        break;
    }
    return hints;
}

} // namespace

OTextInput::OTextInput(TextController *controller, OTextInputOptions options, QWidget *parent)
    : QWidget(parent)
    , options_(std::move(options))
    , obscured_(options_.obscureText)
{
    setAttribute(Qt::WA_Hover);
    // The wrapper itself never takes focus; applyInteraction gives the editor StrongFocus while
    // enabled.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    row_ = new QHBoxLayout(this);
    row_->setSpacing(4);
    // Order matters: buildEditor creates line_ or plain_, which setController writes the
    // controller's text into and which applyLook and applyInteraction reach through editor().
    buildEditor();
    setController(controller);
    applyLook();
    applyInteraction();
}

OTextInput::~OTextInput()
{
    // The controller belongs to the owner and outlives or not the field; only
    // the listener goes away.
    QObject::disconnect(controllerConnection_);
}

void OTextInput::buildEditor()
{
    // A masked field is always a QLineEdit, whatever maxLines says, because only the line edit has
    // a password echo mode.
    const bool singleLine = options_.obscureText || options_.maxLines <= 1;
    if (singleLine) {
        line_ = new QLineEdit(this);
        line_->setFrame(false);
        line_->setObjectName(QStringLiteral("editor"));
        line_->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
        // The limit is applied to typing here, not through the line edit's
        // own maximum, which would cut an owner's longer text.
        line_->setMaxLength(32767);
        line_->installEventFilter(this);
        // textEdited fires only for the operator's edits, never for setText, so this handler needs
        // no settingText_ guard.
        connect(line_, &QLineEdit::textEdited, this, [this](const QString &after) {
            const QString before = shownText_;
            LimitedEdit edit { after, line_->cursorPosition() };
            if (options_.maxLength)
                edit = limitTypedLength(before, after, edit.position, *options_.maxLength);
            const QString formatted = applyInputFormatters(options_.inputFormatters, before, edit.text);
            if (formatted != after) {
                // The caret moves back by as many characters as the formatters removed. Example:
                // "12" with "a" typed at the end gives "12a", caret 3; digits-only leaves "12", so
                // the caret goes to 3 - (3 - 2) = 2.
                const int cursor =
                    std::clamp(edit.position - int(edit.text.size() - formatted.size()), 0, int(formatted.size()));
                line_->setText(formatted);
                line_->setCursorPosition(cursor);
            }
            // Reads the editor again so the text passed on is the formatted one when a rewrite
            // happened.
            operatorEdited(before, line_->text());
        });
        // Repaints so the hint painted behind an empty editor appears or disappears.
        connect(line_, &QLineEdit::textChanged, this, [this] { update(); });
        connect(line_, &QLineEdit::returnPressed, this, &OTextInput::focusNextField);
        row_->addWidget(line_, 1, Qt::AlignVCenter);
    } else {
        plain_ = new QPlainTextEdit(this);
        plain_->setObjectName(QStringLiteral("editor"));
        plain_->setFrameShape(QFrame::NoFrame);
        // Tab moves the focus instead of inserting a tab character.
        plain_->setTabChangesFocus(true);
        plain_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With no document margin the text starts at the editor's top-left, where paintEvent draws
        // the hint.
        plain_->document()->setDocumentMargin(0);
        plain_->viewport()->setAutoFillBackground(false);
        plain_->installEventFilter(this);
        // This signal also fires for programmatic setPlainText, including the rewrite below, hence
        // the settingText_ check.
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] {
            if (settingText_)
                return;
            const QString before = shownText_;
            QString after = plain_->toPlainText();
            int position = plain_->textCursor().position();
            if (options_.maxLength) {
                LimitedEdit edit = limitTypedLength(before, after, position, *options_.maxLength);
                after = std::move(edit.text);
                position = edit.position;
            }
            const QString formatted = applyInputFormatters(options_.inputFormatters, before, after);
            position = std::clamp(position - int(after.size() - formatted.size()), 0, int(formatted.size()));
            // The rewrite resets the caret, so it is placed again from the corrected position
            // afterwards.
            if (formatted != plain_->toPlainText()) {
                settingText_ = true;
                plain_->setPlainText(formatted);
                settingText_ = false;
                QTextCursor moved = plain_->textCursor();
                moved.setPosition(position);
                plain_->setTextCursor(moved);
            }
            // The formatted text is reported even when no rewrite was needed.
            operatorEdited(before, formatted);
        });
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] { update(); });
        row_->addWidget(plain_, 1);
    }
    editor()->setInputMethodHints(hintsFor(options_.keyboardType, !singleLine, options_.obscureText));

    // The reveal button exists only on a masked field, so toggleObscured is reached only there.
    if (options_.obscureText && options_.revealButton) {
        reveal_ = new QToolButton(this);
        reveal_->setObjectName(QStringLiteral("revealButton"));
        reveal_->setAutoRaise(true);
        reveal_->setFocusPolicy(Qt::NoFocus);
        reveal_->setFixedSize(revealButtonSize, revealButtonSize);
        reveal_->setIconSize(QSize(revealIconSize, revealIconSize));
        connect(reveal_, &QToolButton::clicked, this, &OTextInput::toggleObscured);
        row_->addWidget(reveal_, 0, Qt::AlignVCenter);
    }
    if (!options_.obscureText && options_.suffix) {
        suffix_ = options_.suffix;
        suffix_->setParent(this);
        row_->addWidget(suffix_, 0, Qt::AlignVCenter);
    } else if (options_.suffix) {
        // A masked field, with or without the reveal button, has no place for
        // the suffix; it was handed over, so it is not leaked.
        options_.suffix->deleteLater();
    }
    // The field keeps its own guarded pointer in suffix_; clearing the option keeps options_ from
    // holding a second pointer to a widget that may be deleted.
    options_.suffix = nullptr;

    // A multi-line field that is not masked is always plain_, so the pill appears only beside a
    // QPlainTextEdit that has a maximum length.
    if (showsLengthIndicator()) {
        lengthIndicator_ = new TextLengthIndicator(this);
        lengthIndicator_->setObjectName(QStringLiteral("lengthIndicator"));
    }
}

QWidget *OTextInput::editor() const
{
    // After buildEditor exactly one of line_ and plain_ is set.
    return line_ ? static_cast<QWidget *>(line_) : plain_;
}

QString OTextInput::text() const
{
    return editorText();
}

QString OTextInput::editorText() const
{
    return line_ ? line_->text() : plain_->toPlainText();
}

void OTextInput::setEditorText(const QString &text)
{
    // Raised around the write so plain_'s textChanged handler ignores it; shownText_ then records
    // what the editor now holds.
    settingText_ = true;
    if (line_)
        line_->setText(text);
    else
        plain_->setPlainText(text);
    settingText_ = false;
    shownText_ = editorText();
}

bool OTextInput::showsLengthIndicator() const
{
    return !options_.obscureText && options_.maxLines >= 2 && options_.maxLength.has_value();
}

int OTextInput::lineCount() const
{
    // A multi-line field reports its configured maxLines, not the number of lines its text
    // currently fills.
    return line_ ? 1 : options_.maxLines;
}

void OTextInput::setController(TextController *controller)
{
    // The old listener is dropped first so a previous controller's changes no longer reach this
    // field. A null controller clears the editor.
    QObject::disconnect(controllerConnection_);
    controller_ = controller;
    if (controller_) {
        controllerConnection_ = connect(controller_, &TextController::textChanged, this, [this](const QString &text) {
            showControllerText(text);
            syncLength();
        });
        showControllerText(controller_->text());
    } else {
        showControllerText({});
    }
    // Set directly rather than through syncLength, so the pill is placed even when the length is
    // unchanged.
    cachedLength_ = controller_ ? int(controller_->text().size()) : 0;
    placeLengthIndicator();
}

void OTextInput::showControllerText(const QString &text)
{
    // An unchanged text is left alone, so the caret and the selection stay
    // where the operator put them.
    if (text == editorText()) {
        shownText_ = text;
        return;
    }
    setEditorText(text);
}

void OTextInput::syncLength()
{
    // The count comes from the controller's text, not the editor's. The pill is only re-placed
    // when that count changes.
    const int length = controller_ ? int(controller_->text().size()) : 0;
    if (length == cachedLength_)
        return;
    cachedLength_ = length;
    placeLengthIndicator();
}

// Setting the controller emits textChanged back into showControllerText; the text already equals
// the editor's, so nothing is rewritten and the caret stays. syncLength then updates the pill.
void OTextInput::operatorEdited(const QString &, const QString &after)
{
    shownText_ = after;
    if (controller_)
        controller_->setText(after);
    if (options_.onChanged)
        options_.onChanged(after);
}

void OTextInput::toggleObscured()
{
    // Ignored while disabled and on multi-line fields, which have no echo mode to flip.
    if (!options_.enabled || !line_)
        return;
    obscured_ = !obscured_;
    line_->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
    // applyLook swaps the reveal icon to match the new state.
    applyLook();
}

void OTextInput::focusNextField()
{
    // The same traversal as Tab, so "next" means what it means everywhere.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(editor(), &tab);
}

void OTextInput::setLogicalEnabled(bool enabled)
{
    // Both the interaction and the look change with the flag, because the text colour and the
    // reveal icon depend on it.
    if (options_.enabled == enabled)
        return;
    options_.enabled = enabled;
    applyInteraction();
    applyLook();
}

void OTextInput::setReadOnly(bool readOnly)
{
    if (options_.readOnly == readOnly)
        return;
    options_.readOnly = readOnly;
    applyInteraction();
}

void OTextInput::setHint(const QString &hint)
{
    options_.hint = hint;
    update();
}

void OTextInput::setOnChanged(std::function<void(const QString &)> onChanged)
{
    options_.onChanged = std::move(onChanged);
}

void OTextInput::setFillColor(const QColor &color)
{
    options_.fillColor = color;
    update();
}

void OTextInput::setTextColors(std::optional<QColor> enabled, std::optional<QColor> disabled)
{
    options_.textColor = std::move(enabled);
    options_.disabledTextColor = std::move(disabled);
    applyLook();
}

void OTextInput::setDecoration(const OTextInputDecoration &decoration)
{
    options_.decoration = decoration;
    applyLook();
}

void OTextInput::applyInteraction()
{
    const bool enabled = options_.enabled;
    QWidget *field = editor();
    if (line_)
        line_->setReadOnly(options_.readOnly || !enabled);
    else
        plain_->setReadOnly(options_.readOnly || !enabled);
    field->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    field->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (!enabled && field->hasFocus())
        field->clearFocus();
    setCursor(enabled ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    if (reveal_) {
        reveal_->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
        reveal_->setCursor(enabled ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    }
    // The pill's state includes the enabled flag, so it is refreshed here.
    if (lengthIndicator_)
        placeLengthIndicator();
}

void OTextInput::applyLook()
{
    const Theme &theme = themeOf(this);
    const QFont font = theme.text.bodyMedium.withSize(14).withWeight(500).font();
    const QColor textColor = textColorShown();

    QWidget *field = editor();
    field->setFont(font);
    // The field paints its fill, border and hint itself; the editor draws only
    // the text. Its colours go in a style sheet: under the application's style
    // sheet an editor's own palette is not reliably kept (a line edit even
    // fills itself from the application palette).
    const QString sheet = QStringLiteral("%1 { background: transparent; border: none; color: %2;"
                                         " selection-background-color: %3; selection-color: %2;%4 }")
                              .arg(line_ ? QStringLiteral("QLineEdit") : QStringLiteral("QPlainTextEdit"),
                                  cssColor(textColor), cssColor(withOpacity(theme.scheme.primary, 0.4)),
                                  // The mask character of the kit's fields is the bullet.
                                  line_ ? QStringLiteral(" lineedit-password-character: 8226;") : QString());
    // Applied only when changed, because setting a style sheet restyles the editor and applyLook
    // runs on every polish and theme event.
    if (field->styleSheet() != sheet)
        field->setStyleSheet(sheet);

    if (reveal_) {
        const QColor iconColor = options_.enabled ? trailingEnabled : trailingDisabled;
        reveal_->setIcon(
            materialIcon(obscured_ ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), iconColor));
    }
    // Margins depend on the reveal button, the suffix and the pill, so the hinted size changes
    // with them.
    row_->setContentsMargins(contentMargins());
    updateGeometry();
    update();
}

QColor OTextInput::textColorShown() const
{
    return options_.enabled ? options_.textColor.value_or(themeOf(this).scheme.onSurface)
                            : options_.disabledTextColor.value_or(disabledText);
}

QMargins OTextInput::contentMargins() const
{
    const QMarginsF padding = themeOf(this).input.contentPadding;
    // The 28-pixel bottom leaves room for the length pill below the text.
    if (showsLengthIndicator())
        return { horizontalPadding, 14, horizontalPadding, 28 };
    // A one-line field centres its line; the trailing button may be taller
    // than the padding leaves, so the vertical padding is applied as height.
    if (line_)
        return { horizontalPadding, 0, reveal_ || suffix_ ? 6 : horizontalPadding, 0 };
    // Only the multi-line field takes the theme's vertical padding as margins.
    return { horizontalPadding, int(padding.top()), horizontalPadding, int(padding.bottom()) };
}

int OTextInput::editorHeight() const
{
    const QFontMetrics metrics(editor()->font());
    if (line_)
        return metrics.height() + 4;
    // A multi-line editor is always maxLines tall. For example, lineSpacing 20 and maxLines 3 give
    // 64.
    return options_.maxLines * metrics.lineSpacing() + 4;
}

QSize OTextInput::sizeHint() const
{
    const QMarginsF padding = themeOf(this).input.contentPadding;
    const QMargins margins = contentMargins();
    int height = editorHeight() + margins.top() + margins.bottom();
    // One-line fields add the theme padding to the height instead of the margins, then never go
    // below 40. The width hint is always 220.
    if (line_)
        height += int(padding.top() + padding.bottom());
    return { 220, std::max(height, line_ ? 40 : 0) };
}

QSize OTextInput::minimumSizeHint() const
{
    return { 80, sizeHint().height() };
}

void OTextInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLengthIndicator();
}

void OTextInput::placeLengthIndicator()
{
    if (!lengthIndicator_)
        return;
    // The dereference relies on the pill existing only when maxLength is set (see
    // showsLengthIndicator).
    lengthIndicator_->setState(cachedLength_, *options_.maxLength, options_.enabled);
    const QSize size = lengthIndicator_->sizeHint();
    // Pinned 8 pixels from the right edge and 7 from the bottom; raise keeps it above the editor.
    lengthIndicator_->setGeometry(
        width() - 8 - size.width(), height() - 7 - size.height(), size.width(), size.height());
    lengthIndicator_->raise();
}

bool OTextInput::editorHasFocus() const
{
    return editor()->hasFocus();
}

bool OTextInput::event(QEvent *event)
{
    // Fonts and colours are copied onto the editor, so they are taken again
    // whenever the governing theme may differ (also after a move to another
    // subtree).
    if (isThemeChange(event) || event->type() == QEvent::ParentChange || event->type() == QEvent::Polish)
        applyLook();
    return QWidget::event(event);
}

bool OTextInput::eventFilter(QObject *watched, QEvent *event)
{
    // Focus changes repaint the frame, since paintEvent picks the border from the editor's focus;
    // the event itself is not consumed.
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void OTextInput::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    const OTextInputDecoration &decoration = options_.decoration;
    qreal radius = decoration.radius;
    BorderSide side = options_.enabled ? decoration.enabledBorder : decoration.disabledBorder;
    if (options_.enabled && editorHasFocus()) {
        // A focused border falls back to the theme's, and a side left empty to onSurfaceVariant at
        // width 1.
        const OutlineBorder focused = decoration.focusedBorder.value_or(theme.input.focusedBorder);
        radius = focused.radius;
        side = focused.side.value_or(BorderSide { theme.scheme.onSurfaceVariant, 1 });
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the pen width keeps the stroke inside the widget. For example, width 2
    // gives inset 1.
    const qreal inset = side.width / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, options_.fillColor);
    painter.setPen(QPen(side.color, side.width));
    painter.drawPath(shape);

    // The hint shows through the empty editor, where its text would start.
    if (!options_.hint.isEmpty() && editorText().isEmpty()) {
        QWidget *field = editor();
        QRect area = field->geometry();
        int flags = Qt::AlignLeft;
        if (line_) {
            area.adjust(2, 0, -2, 0); // the line edit's own text margin
            flags |= Qt::AlignVCenter;
        } else {
            flags |= Qt::AlignTop | Qt::TextWordWrap;
        }
        painter.setFont(field->font());
        painter.setPen(options_.decoration.hintColor);
        const QString hint =
            line_ ? QFontMetrics(field->font()).elidedText(options_.hint, Qt::ElideRight, area.width()) : options_.hint;
        painter.drawText(area, flags, hint);
    }
}

} // namespace varno::kit
