/*
 * Tests for kit::OTextInput bound to a TextController. They cover masking and the reveal button,
 * the typing limit and the length pill, how changes flow between controller, field and onChanged,
 * and what Enter, disabling and input formatters do. FieldWindow builds a shown window with the
 * field followed by a button, so focus has somewhere to go. Its helpers look up the reveal button
 * and pill by object name and cast the editor to a QLineEdit or a QPlainTextEdit. A null result is
 * how tests check that a part is absent or that the field took the other editor kind.
 */
#include "orvella_gallery/inputs/OTextInput.h"
#include "orvella_gallery/inputs/TextLengthIndicator.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace varno;
using kit::OTextInput;
using kit::OTextInputOptions;

namespace {

// A shown, active window holding a field (and a button after it, for focus).
struct FieldWindow {
    QWidget window;
    // Declared before the field is built, so the constructor's text is already in the controller
    // when OTextInput is created and shown.
    TextController controller;
    OTextInput *field = nullptr;
    // The focus target that Enter in a one-line field should move to.
    QPushButton *after = nullptr;

    explicit FieldWindow(OTextInputOptions options, const QString &text = {})
        : controller(text)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new OTextInput(&controller, std::move(options));
        after = new QPushButton(QStringLiteral("depois"));
        layout->addWidget(field);
        layout->addWidget(after);
        window.resize(400, 300);
        window.show();
        // Key and focus tests rely on an active window; the tests that need focus also wait with
        // qWaitForWindowActive.
        window.activateWindow();
    }
    QToolButton *reveal() const { return field->findChild<QToolButton *>(QStringLiteral("revealButton")); }
    TextLengthIndicator *pill() const
    {
        return field->findChild<TextLengthIndicator *>(QStringLiteral("lengthIndicator"));
    }
    // Only one of these is non-null: the field uses a QLineEdit for one line and a QPlainTextEdit
    // when maxLines is greater than one.
    QLineEdit *line() const { return qobject_cast<QLineEdit *>(field->editor()); }
    QPlainTextEdit *plain() const { return qobject_cast<QPlainTextEdit *>(field->editor()); }
};

// Masked options. maxLines and enabled let tests check that masking overrides several lines and
// how the reveal button behaves when disabled.
OTextInputOptions masked(int maxLines = 1, bool enabled = true)
{
    OTextInputOptions options;
    options.obscureText = true;
    options.maxLines = maxLines;
    options.enabled = enabled;
    return options;
}

} // namespace

class TextInputTest : public QObject {
    Q_OBJECT
private slots:
    void revealButtonTogglesMasking();
    void disabledRevealButtonDoesNothing();
    void maskedFieldStaysOneLineWithoutPill();
    void lengthPillFollowsTheController();
    void singleLineRefusesCharactersBeyondTheLimit();
    void multiLineRefusesCharactersBeyondTheLimit();
    void ownersLongerTextStaysWhole_data();
    void ownersLongerTextStaysWhole();
    void pillOnlyForMultiLineFieldsWithALimit_data();
    void pillOnlyForMultiLineFieldsWithALimit();
    void editsReachControllerAndHandler();
    void enterMovesFocusInOneLineField();
    void enterBreaksLineInMultiLineField();
    void disabledFieldIgnoresTyping();
    void digitsOnlyFormatterFiltersEdits();
};

void TextInputTest::revealButtonTogglesMasking()
{
    FieldWindow w(masked(), QStringLiteral("segredo"));
    QVERIFY(w.reveal());
    QVERIFY(w.field->isObscured());
    QCOMPARE(w.line()->echoMode(), QLineEdit::Password);
    // Masked, the editor shows one mask character for each of the seven characters of the text.
    QCOMPARE(w.line()->displayText(), QString(7, QChar(0x2022)));

    QTest::mouseClick(w.reveal(), Qt::LeftButton);
    QVERIFY(!w.field->isObscured());
    QCOMPARE(w.line()->displayText(), QStringLiteral("segredo"));

    QTest::mouseClick(w.reveal(), Qt::LeftButton);
    QVERIFY(w.field->isObscured());
    QCOMPARE(w.line()->displayText(), QString(7, QChar(0x2022)));
}

void TextInputTest::disabledRevealButtonDoesNothing()
{
    // Disabled masked field. The reveal button is still visible, but neither a mouse click nor a
    // programmatic click() unmasks.
    FieldWindow w(masked(1, false), QStringLiteral("x"));
    QVERIFY(w.reveal());
    QVERIFY(w.reveal()->isVisible());
    QTest::mouseClick(w.reveal(), Qt::LeftButton);
    QVERIFY(w.field->isObscured());
    w.reveal()->click();
    QVERIFY(w.field->isObscured());
}

void TextInputTest::maskedFieldStaysOneLineWithoutPill()
{
    // Three lines with a limit would normally give a multi-line editor and a pill. Masking forces
    // one QLineEdit with no pill, and revealing does not bring them back.
    OTextInputOptions options = masked(3);
    options.maxLength = 200;
    FieldWindow w(std::move(options));
    QVERIFY(w.line());
    QCOMPARE(w.field->lineCount(), 1);
    QVERIFY(!w.pill());
    QTest::mouseClick(w.reveal(), Qt::LeftButton);
    QCOMPARE(w.field->lineCount(), 1);
    QVERIFY(w.line());
    QVERIFY(!w.pill());
}

void TextInputTest::lengthPillFollowsTheController()
{
    OTextInputOptions options;
    options.maxLines = 3;
    options.maxLength = 200;
    FieldWindow w(std::move(options));
    QVERIFY(w.pill());
    QCOMPARE(w.pill()->text(), QStringLiteral("0/200"));
    QVERIFY(!w.pill()->atLimit());

    // The owner loads a value: the pill follows without any key press.
    w.controller.setText(QString(37, QLatin1Char('a')));
    QCOMPARE(w.pill()->text(), QStringLiteral("37/200"));

    w.plain()->setFocus();
    w.plain()->moveCursor(QTextCursor::End);
    // 37 loaded plus 163 typed reaches exactly 200. At the limit the pill switches from the
    // "count/limit" form to the "count/máx." form.
    QTest::keyClicks(w.plain(), QString(163, QLatin1Char('b')));
    QCOMPARE(w.controller.text().size(), 200);
    QVERIFY(w.pill()->atLimit());
    QCOMPARE(w.pill()->text(), QStringLiteral("200/máx."));
}

void TextInputTest::singleLineRefusesCharactersBeyondTheLimit()
{
    OTextInputOptions options;
    options.maxLength = 150;
    FieldWindow w(std::move(options));
    // One character more than the limit is typed; the last is refused, leaving 150.
    QTest::keyClicks(w.line(), QString(151, QLatin1Char('x')));
    QCOMPARE(w.controller.text(), QString(150, QLatin1Char('x')));
    QVERIFY(!w.pill());
}

void TextInputTest::multiLineRefusesCharactersBeyondTheLimit()
{
    OTextInputOptions options;
    options.maxLines = 4;
    options.maxLength = 5;
    FieldWindow w(std::move(options), QStringLiteral("abcd"));
    // "abcd" is 4 characters against a limit of 5. Typed at the start, X fills the fifth place and
    // Y and Z are refused, leaving the cursor after X.
    w.plain()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w.plain(), QStringLiteral("XYZ"));
    QCOMPARE(w.controller.text(), QStringLiteral("Xabcd"));
    QCOMPARE(w.plain()->textCursor().position(), 1);
}

void TextInputTest::ownersLongerTextStaysWhole_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::newRow("one line") << 1;
    QTest::newRow("several lines") << 3;
}

// The limit binds typing: a longer text the owner sets shows and stays whole,
// typing cannot make it longer, and deleting still works.
void TextInputTest::ownersLongerTextStaysWhole()
{
    QFETCH(int, maxLines);
    OTextInputOptions options;
    options.maxLines = maxLines;
    options.maxLength = 5;
    // The owner's 8 characters exceed the limit of 5 but are kept whole. The pill, when present,
    // shows the over-limit form.
    FieldWindow w(std::move(options), QStringLiteral("abcdefgh"));
    QCOMPARE(w.field->text(), QStringLiteral("abcdefgh"));
    if (w.pill())
        QCOMPARE(w.pill()->text(), QStringLiteral("8/máx."));

    w.field->editor()->setFocus();
    QTest::keyClick(w.field->editor(), Qt::Key_End);
    QTest::keyClick(w.field->editor(), Qt::Key_X);
    QCOMPARE(w.controller.text(), QStringLiteral("abcdefgh"));
    QCOMPARE(w.field->text(), QStringLiteral("abcdefgh"));

    // Backspace still deletes. Seven characters are still above 5, so the Y that follows is
    // refused.
    QTest::keyClick(w.field->editor(), Qt::Key_Backspace);
    QCOMPARE(w.controller.text(), QStringLiteral("abcdefg"));
    QTest::keyClick(w.field->editor(), Qt::Key_Y);
    QCOMPARE(w.controller.text(), QStringLiteral("abcdefg"));
}

void TextInputTest::pillOnlyForMultiLineFieldsWithALimit_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("maxLength"); // 0: none
    QTest::addColumn<bool>("pill");
    QTest::newRow("one line with limit") << 1 << 150 << false;
    QTest::newRow("eight lines, no limit") << 8 << 0 << false;
    QTest::newRow("three lines with limit") << 3 << 200 << true;
}

void TextInputTest::pillOnlyForMultiLineFieldsWithALimit()
{
    QFETCH(int, maxLines);
    QFETCH(int, maxLength);
    QFETCH(bool, pill);
    OTextInputOptions options;
    options.maxLines = maxLines;
    // Setting maxLength only when it is positive leaves the default for the "no limit" row.
    if (maxLength > 0)
        options.maxLength = maxLength;
    FieldWindow w(std::move(options));
    QCOMPARE(w.field->showsLengthIndicator(), pill);
    QCOMPARE(w.pill() != nullptr, pill);
    // Each case also checks that the field reports the requested number of lines.
    QCOMPARE(w.field->lineCount(), maxLines);
}

void TextInputTest::editsReachControllerAndHandler()
{
    QStringList reported;
    OTextInputOptions options;
    options.onChanged = [&reported](const QString &text) { reported << text; };
    FieldWindow w(std::move(options));
    QTest::keyClicks(w.line(), QStringLiteral("ab"));
    QCOMPARE(w.controller.text(), QStringLiteral("ab"));
    // The handler runs for each keystroke and receives the whole text so far.
    QCOMPARE(reported, (QStringList { QStringLiteral("a"), QStringLiteral("ab") }));

    // A change made by the owner shows in the field but is no edit.
    w.controller.setText(QStringLiteral("carregado"));
    QCOMPARE(w.field->text(), QStringLiteral("carregado"));
    // The owner's setText updates the field without calling onChanged, so the count stays at 2.
    QCOMPARE(reported.size(), 2);

    // A new controller takes over, the old one no longer drives the field.
    TextController other(QStringLiteral("outro"));
    // After the swap the field shows the new controller's text and ignores the old one.
    w.field->setController(&other);
    QCOMPARE(w.field->text(), QStringLiteral("outro"));
    w.controller.setText(QStringLiteral("ignorado"));
    QCOMPARE(w.field->text(), QStringLiteral("outro"));
}

void TextInputTest::enterMovesFocusInOneLineField()
{
    FieldWindow w(OTextInputOptions {});
    // Focus moves need an active window; QTRY waits because focus changes may not happen at once.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.line()->setFocus();
    QTRY_VERIFY(w.line()->hasFocus());
    QTest::keyClick(w.line(), Qt::Key_Return);
    QTRY_VERIFY(w.after->hasFocus());
}

void TextInputTest::enterBreaksLineInMultiLineField()
{
    OTextInputOptions options;
    options.maxLines = 3;
    FieldWindow w(std::move(options));
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.plain()->setFocus();
    QTest::keyClicks(w.plain(), QStringLiteral("a"));
    QTest::keyClick(w.plain(), Qt::Key_Return);
    QTest::keyClicks(w.plain(), QStringLiteral("b"));
    QCOMPARE(w.controller.text(), QStringLiteral("a\nb"));
    QVERIFY(w.plain()->hasFocus());
}

void TextInputTest::disabledFieldIgnoresTyping()
{
    OTextInputOptions options;
    options.enabled = false;
    FieldWindow w(std::move(options), QStringLiteral("fixo"));
    // A disabled field takes no focus. Keys sent straight to its editor still leave the controller
    // unchanged.
    QCOMPARE(w.line()->focusPolicy(), Qt::NoFocus);
    QTest::keyClicks(w.line(), QStringLiteral("zz"));
    QCOMPARE(w.controller.text(), QStringLiteral("fixo"));

    w.field->setLogicalEnabled(true);
    // end(false) moves the cursor to the end without selecting, so "!" is appended rather than
    // replacing "fixo".
    w.line()->end(false);
    QTest::keyClicks(w.line(), QStringLiteral("!"));
    QCOMPARE(w.controller.text(), QStringLiteral("fixo!"));
}

void TextInputTest::digitsOnlyFormatterFiltersEdits()
{
    OTextInputOptions options;
    options.inputFormatters = { digitsOnlyFormatter() };
    options.maxLength = 4;
    FieldWindow w(std::move(options));
    // The formatter drops a, b and x. Of the digits 5, 1, 0, 2 and 9, the limit of 4 keeps "5102"
    // and refuses the final 9.
    QTest::keyClicks(w.line(), QStringLiteral("5a1b02x9"));
    QCOMPARE(w.controller.text(), QStringLiteral("5102"));
}

VARNO_TEST_MAIN(TextInputTest)
#include "tst_text_input.moc"
