/*
 * Tests for the labelled text input and labelled dropdown wrappers, run in real shown windows so
 * that caret, selection and layout behave as they do on screen. WrapperWindow builds one window
 * holding a LabeledTextInput bound to its own TextController. Each test drives one side, either
 * the line edit or the controller, and checks the other: caret and selection after echoes, masking
 * rules, space taken by the label, and theme colours. The light theme is applied once before all
 * tests, and the test that switches to dark puts light back so later tests see the same colours.
 */
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ThemeFieldLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace varno;

namespace {

// Window plus controller kept by value, so the controller exists before the input that points at
// it is built in the constructor body.
struct WrapperWindow {
    QWidget window;
    TextController controller;
    // Parented to window through the layout once added; null only before the constructor body
    // runs.
    LabeledTextInput *input = nullptr;

    // With no text given the controller starts empty; otherwise the field shows the given text
    // from its first display.
    WrapperWindow(LabeledTextInputFields fields, const QString &text = {})
        : controller(text)
    {
        auto *layout = new QVBoxLayout(&window);
        // Created without a parent; adding it to the layout on the next line hands it to the
        // window.
        input = new LabeledTextInput(&controller, std::move(fields));
        layout->addWidget(input);
        layout->addStretch();
        window.resize(360, 200);
        // Shown and activated so typed keys and caret moves behave as in a focused window.
        window.show();
        window.activateWindow();
    }
    // qobject_cast yields null when the field's editor is not a QLineEdit, which the masked-field
    // test checks with QVERIFY.
    QLineEdit *line() const { return qobject_cast<QLineEdit *>(input->field()->editor()); }
};

} // namespace

class InputWrappersTest : public QObject {
    Q_OBJECT
private slots:
    // Applied once for the whole class; colour checks compare against the light colour set.
    void initTestCase() { applyApplicationTheme(Brightness::light); }
    void operatorEditsKeepTheCaret();
    void unchangedControllerWriteKeepsCaretAndSelection();
    void controllerChangesShowInTheField();
    void maskedFieldRevealFollowsAllowReveal_data();
    void maskedFieldRevealFollowsAllowReveal();
    void labelTakesNoSpaceWhenAbsent();
    void coloursFollowTheStateAndTheSet();
    void dropdownWrapperPassesPicksThrough();
};

void InputWrappersTest::operatorEditsKeepTheCaret()
{
    QStringList reported;
    LabeledTextInputFields fields;
    fields.label = QStringLiteral("Nome");
    fields.onChanged = [&reported](const QString &text) { reported << text; };
    WrapperWindow w(std::move(fields), QStringLiteral("abcd"));
    QCOMPARE(w.line()->text(), QStringLiteral("abcd"));

    // Typing in the middle: the edit goes to the controller, whose echo must
    // not put the caret at the end.
    w.line()->setCursorPosition(2);
    // keyClicks types one character at a time, so onChanged fires once per key: first "abXcd",
    // then "abXYcd".
    QTest::keyClicks(w.line(), QStringLiteral("XY"));
    QCOMPARE(w.controller.text(), QStringLiteral("abXYcd"));
    // Two characters inserted at position 2 leave the caret at 2 + 2 = 4, not at the end (6).
    QCOMPARE(w.line()->cursorPosition(), 4);
    QCOMPARE(reported, (QStringList { QStringLiteral("abXcd"), QStringLiteral("abXYcd") }));
}

void InputWrappersTest::unchangedControllerWriteKeepsCaretAndSelection()
{
    WrapperWindow w(LabeledTextInputFields {}, QStringLiteral("0123456789"));
    // Start 3, length 4 selects "3456".
    w.line()->setSelection(3, 4);
    // Writing text equal to the current text must not reset the caret or selection.
    w.controller.setText(QStringLiteral("0123456789"));
    // Another writer with the same text (a rebuild of the screen).
    TextController same(QStringLiteral("0123456789"));
    // Swapping in a different controller holding equal text must keep the selection too.
    w.input->setController(&same);
    QCOMPARE(w.line()->selectionStart(), 3);
    QCOMPARE(w.line()->selectedText(), QStringLiteral("3456"));
}

void InputWrappersTest::controllerChangesShowInTheField()
{
    int edits = 0;
    LabeledTextInputFields fields;
    fields.onChanged = [&edits](const QString &) { ++edits; };
    WrapperWindow w(std::move(fields));
    // A programmatic write shows in the field but must not count as an operator edit.
    w.controller.setText(QStringLiteral("carregado do servidor"));
    QCOMPARE(w.line()->text(), QStringLiteral("carregado do servidor"));
    // onChanged reports only typed edits, so it stays at zero here.
    QCOMPARE(edits, 0);
}

void InputWrappersTest::maskedFieldRevealFollowsAllowReveal_data()
{
    QTest::addColumn<bool>("allowReveal");
    QTest::addColumn<int>("maxLines");
    QTest::newRow("with reveal") << true << 1;
    QTest::newRow("plain masked") << false << 1;
    // maxLines 4 must not turn a masked field into a multi-line editor; line() must still find a
    // QLineEdit.
    QTest::newRow("plain masked ignores lines") << false << 4;
}

void InputWrappersTest::maskedFieldRevealFollowsAllowReveal()
{
    QFETCH(bool, allowReveal);
    QFETCH(int, maxLines);
    LabeledTextInputFields fields;
    fields.label = QStringLiteral("Senha");
    fields.obscureText = true;
    fields.allowReveal = allowReveal;
    fields.maxLines = maxLines;
    fields.maxLength = 150;
    // A suffix is supplied so the test can check that masking drops it.
    fields.suffix = new QLabel(QStringLiteral("sufixo"));
    WrapperWindow w(std::move(fields), QStringLiteral("abc"));
    auto *reveal = w.input->findChild<QToolButton *>(QStringLiteral("revealButton"));
    QCOMPARE(reveal != nullptr, allowReveal);
    QCOMPARE(w.input->offersReveal(), allowReveal);
    QVERIFY(w.line());
    QCOMPARE(w.line()->echoMode(), QLineEdit::Password);
    // Three masking characters, one for each character of "abc".
    QCOMPARE(w.line()->displayText(), QString(3, QChar(0x2022)));
    // maxLength is set, yet a masked field shows no length indicator.
    QVERIFY(!w.input->field()->showsLengthIndicator());
    QVERIFY(!w.input->findChild<QLabel *>()); // a masked field has no suffix
    // 200 characters typed against a limit of 150 leave exactly 150 in the controller.
    QTest::keyClicks(w.line(), QString(200, QLatin1Char('x')));
    QCOMPARE(w.controller.text().size(), 150);
}

void InputWrappersTest::labelTakesNoSpaceWhenAbsent()
{
    WrapperWindow without(LabeledTextInputFields {});
    LabeledTextInputFields labelled;
    labelled.label = QStringLiteral("Usuario");
    WrapperWindow with(std::move(labelled));
    QVERIFY(!without.input->label()->isVisible());
    QVERIFY(with.input->label()->isVisible());
    // Without a label the field sits at the top of the input; with one it is pushed down.
    QCOMPARE(without.input->field()->y(), 0);
    QVERIFY(with.input->field()->y() > 0);
    QVERIFY(without.input->sizeHint().height() < with.input->sizeHint().height());
}

void InputWrappersTest::coloursFollowTheStateAndTheSet()
{
    LabeledTextInputFields fields;
    fields.label = QStringLiteral("Campo");
    WrapperWindow w(std::move(fields));
    const AppOrvellaColors light = AppOrvellaColors::light();
    QCOMPARE(w.input->fillColor(), light.panel);
    QCOMPARE(w.input->label()->color(), light.textSoft);

    // Read-only changes the fill but keeps the normal text colour.
    w.input->setReadOnly(true);
    QCOMPARE(w.input->fillColor(), light.surfaceMuted);
    QCOMPARE(w.input->textColor(), light.text);

    // Disabled wins over read-only: fill, text, label and the colour the field paints all turn
    // muted.
    w.input->setLogicalEnabled(false);
    QCOMPARE(w.input->fillColor(), light.disabledFill);
    QCOMPARE(w.input->textColor(), light.textMuted);
    QCOMPARE(w.input->label()->color(), light.textMuted);
    QCOMPARE(w.input->field()->textColorShown(), light.textMuted);

    // A switch to the dark theme reaches the field without a rebuild.
    applyApplicationTheme(Brightness::dark);
    QCOMPARE(w.input->fillColor(), AppOrvellaColors::dark().disabledFill);
    QCOMPARE(w.input->field()->textColorShown(), AppOrvellaColors::dark().textMuted);
    // Restores light so later tests start from the light colours.
    applyApplicationTheme(Brightness::light);
}

void InputWrappersTest::dropdownWrapperPassesPicksThrough()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QStringList picks;
    LabeledDropdown<QString>::Fields fields;
    fields.label = QStringLiteral("Filial de cadastro");
    fields.items = { QStringLiteral("all"), QStringLiteral("1") };
    fields.value = QStringLiteral("all");
    // Maps each id to its shown text: "all" gets its own label, any other id is prefixed, so "1"
    // shows as "Filial 1".
    fields.labelBuilder = [](const QString &id) {
        return id == QLatin1String("all") ? QStringLiteral("Todas as filiais") : QStringLiteral("Filial ") + id;
    };
    fields.iconBuilder = [](const QString &id) {
        return id == QLatin1String("all") ? QStringLiteral("round/business") : QStringLiteral("round/store");
    };
    fields.onChanged = [&picks](const QString &id) { picks << id; };
    auto *dropdown = new LabeledDropdown<QString>(std::move(fields));
    layout->addWidget(dropdown);
    layout->addStretch();
    window.resize(360, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(dropdown->label()->text(), QStringLiteral("Filial de cadastro"));
    // The trigger shows the label built for the current value "all", not the raw id.
    QCOMPARE(dropdown->dropdown()->triggerText(), QStringLiteral("Todas as filiais"));
    QCOMPARE(dropdown->dropdown()->maxHeight(), 320);
    QTest::mouseClick(dropdown->dropdown(), Qt::LeftButton);
    QVERIFY(dropdown->dropdown()->isOpen());
    const auto rows = dropdown->dropdown()->panel()->items();
    QCOMPARE(rows.size(), 2);
    // Clicking the second row reports its id "1" through onChanged.
    QTest::mouseClick(rows.at(1), Qt::LeftButton);
    QCOMPARE(picks, QStringList { QStringLiteral("1") });

    dropdown->setLogicalEnabled(false);
    QCOMPARE(dropdown->label()->color(), orvella(dropdown).textMuted);
    // QTRY waits, since the list need not close at once; whether the pick already closed it or
    // not, it must be closed once disabled.
    QTRY_VERIFY(!dropdown->dropdown()->isOpen());
    // A click on the disabled dropdown must not open it.
    QTest::mouseClick(dropdown->dropdown(), Qt::LeftButton);
    QVERIFY(!dropdown->dropdown()->isOpen());
}

VARNO_TEST_MAIN(InputWrappersTest)
#include "tst_input_wrappers.moc"
