/*
 * Drives the Qt implementation of the dialog service through real widgets over a shown window.
 * Each test starts a dialog task; `answerOf` waits for the visible top-level QDialog, lets a
 * lambda inspect and answer it by child object names such as `dialogAccept`, `dialogCalendar` and
 * `dialogSecretField`, then awaits the task's result. Tests that depend on today's date fix it
 * with `Clock::setNowProvider`, and `cleanup` resets the clock after every test. One data-driven
 * slot also saves pictures of four dialogs in the light and dark themes.
 */
#include "helpers/Clock.h"
#include "platform/Dialogs.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::platform;
using namespace varno::testing;

namespace {

// The dialog the operator sees now.
template <typename T = QDialog> T *shownDialog()
{
    // Scans the top-level widgets, so a dialog shown with or without a parent is found; the first
    // visible one of type T is returned.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    // Nothing visible of that type yet; the caller's polling tries again.
    return nullptr;
}

// Starts a dialog's task and lets the test act on it while it is open.
template <typename T, typename Act> T answerOf(QCoro::Task<T> task, Act act)
{
    QDialog *dialog = nullptr;
    // Polls up to 3 s, spinning the event loop, and keeps the last dialog found; no dialog within
    // that time throws instead of waiting for the task.
    if (!QTest::qWaitFor([&] { return (dialog = shownDialog()) != nullptr; }, 3000))
        throw std::runtime_error("no dialog was shown");
    // The QPointer turns null if `act` deletes the dialog, for example by deleting its owner, so
    // the reject below never touches a destroyed dialog.
    QPointer<QDialog> guard(dialog);
    act(dialog);
    // A check that failed inside leaves the dialog open: close it so the
    // task ends and the failure is the one reported.
    if (QTest::currentTestFailed() && guard)
        guard->reject();
    // Awaits the task with a 5 s limit, after the dialog has been answered or rejected.
    return awaitTask(std::move(task), 5000);
}

void click(QDialog *dialog, const char *name)
{
    // Buttons are found by object name, converted from the Latin-1 name given here.
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
    // `QVERIFY` returns from this void helper on failure and marks the test failed, which
    // `answerOf` then sees through `currentTestFailed`.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
    QtDialogs dialogs_;
    // Shown once for the whole test case and used as the parent of most dialogs.
    QWidget window_;

private slots:
    void initTestCase()
    {
        window_.resize(800, 600);
        window_.show();
        // Waits until the window is exposed, so dialogs parented to it can show and be found.
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
    }
    // Drops any fixed time provider a test set, so the next test runs on the real clock.
    void cleanup() { Clock::reset(); }

    void confirmationIsYesOnlyOnItsButton_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("expected");
        // Only the confirm button gives true; the cancel button, Escape and closing the window all
        // give false.
        QTest::newRow("confirm button") << "accept" << true;
        QTest::newRow("cancel button") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("close button") << "close" << false;
    }
    void confirmationIsYesOnlyOnItsButton()
    {
        QFETCH(QString, action);
        QFETCH(bool, expected);
        auto task = dialogs_.confirm(&window_, QStringLiteral("Enviar carga geral"), QStringLiteral("Reenviar tudo?"),
            QStringLiteral("Enviar"), QStringLiteral("Cancelar"));
        const bool answer = answerOf(std::move(task), [&](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Enviar carga geral"));
            // A modal dialog blocks the window until it is answered.
            QVERIFY(dialog->isModal());
            QCOMPARE(
                dialog->findChild<QLabel *>(QStringLiteral("dialogText"))->text(), QStringLiteral("Reenviar tudo?"));
            QCOMPARE(
                dialog->findChild<QPushButton *>(QStringLiteral("dialogAccept"))->text(), QStringLiteral("Enviar"));
            QCOMPARE(
                dialog->findChild<QPushButton *>(QStringLiteral("dialogCancel"))->text(), QStringLiteral("Cancelar"));
            if (action == QLatin1String("accept"))
                click(dialog, "dialogAccept");
            else if (action == QLatin1String("cancel"))
                click(dialog, "dialogCancel");
            else if (action == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        });
        QCOMPARE(answer, expected);
        // Once answered, the dialog must be hidden; `QTRY_VERIFY` waits for that.
        QTRY_VERIFY(!shownDialog());
    }

    // The period picker, opened again and again as the LC 224 report does,
    // answers from the dialog itself each time, and each dialog goes once it
    // has answered.
    void periodPickerAnswersAgainAndAgain()
    {
        // Start days 2, 3 and 4: each round expects its own start, so a dialog answering with an
        // earlier round's dates would fail.
        for (int day = 2; day <= 4; ++day) {
            auto task = dialogs_.pickDateRange(&window_, QStringLiteral("Relatorio LC 224"), QDate(2020, 1, 1),
                QDate(2026, 12, 31), { QDate(2025, 3, 1), QDate(2025, 3, 10) });
            const auto answer = answerOf(std::move(task), [&](QDialog *dialog) {
                auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("dialogCalendar"));
                // Two clicks pick the start and then the end: 2025-03-day, then 2025-03-20.
                Q_EMIT calendar->clicked(QDate(2025, 3, day));
                Q_EMIT calendar->clicked(QDate(2025, 3, 20));
                click(dialog, "dialogAccept");
            });
            QCOMPARE(answer, std::optional<DateRange>(DateRange { QDate(2025, 3, day), QDate(2025, 3, 20) }));
            // Runs pending deferred deletes now, so a dialog released with `deleteLater` is
            // destroyed before the check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The dialog was a child of the window named `platformDialog`; none may remain before
            // the next round.
            QTRY_VERIFY(!window_.findChild<QDialog *>(QStringLiteral("platformDialog")));
        }
    }

    void aDialogWhoseWindowGoesGivesNothing()
    {
        // A separate owner on the heap, since the test deletes it while its dialog is open.
        auto *owner = new QWidget;
        owner->show();
        auto task = dialogs_.promptSecret(owner, QStringLiteral("Senha"), QStringLiteral("Filial"));
        // Deleting the owner takes its child dialog with it; the task must still end, with no
        // secret.
        const auto answer = answerOf(std::move(task), [&](QDialog *) { delete owner; });
        QVERIFY(!answer);
    }

    void datePickerKeepsItsBoundsAndMarksTheClocksToday()
    {
        // Today is fixed at 2025-03-20, the last allowed day, so the underline can be checked on
        // that day and its absence on the day before.
        Clock::setNowProvider([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); });
        auto task = dialogs_.pickDate(
            &window_, QStringLiteral("Data final"), QDate(2025, 3, 5), QDate(2025, 3, 20), QDate(2024, 1, 1));
        const auto answer = answerOf(std::move(task), [&](QDialog *dialog) {
            QCOMPARE(
                dialog->findChild<QLabel *>(QStringLiteral("dialogHelpText"))->text(), QStringLiteral("Data final"));
            auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("dialogCalendar"));
            QCOMPARE(calendar->minimumDate(), QDate(2025, 3, 5));
            QCOMPARE(calendar->maximumDate(), QDate(2025, 3, 20));
            QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 5)); // an initial day before the first is the first
            QVERIFY(calendar->dateTextFormat(QDate(2025, 3, 20)).fontUnderline());
            QVERIFY(!calendar->dateTextFormat(QDate(2025, 3, 19)).fontUnderline());
            calendar->setSelectedDate(QDate(2025, 3, 30)); // refused by the calendar
            // Only this in-range choice is taken, so the answer is 2025-03-12.
            calendar->setSelectedDate(QDate(2025, 3, 12));
            click(dialog, "dialogAccept");
        });
        QCOMPARE(answer, std::optional<QDate>(QDate(2025, 3, 12)));
    }

    void dateRangeIsPickedStartThenEnd()
    {
        auto task = dialogs_.pickDateRange(&window_, QStringLiteral("Periodo"), QDate(2020, 1, 1), QDate(2026, 12, 31),
            { QDate(2025, 3, 1), QDate(2025, 3, 10) });
        const auto answer = answerOf(std::move(task), [&](QDialog *dialog) {
            auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("dialogCalendar"));
            auto *accept = dialog->findChild<QPushButton *>(QStringLiteral("dialogAccept"));
            // With an initial range given, accept is enabled before any click.
            QVERIFY(accept->isEnabled());
            Q_EMIT calendar->clicked(QDate(2025, 3, 5));
            QVERIFY(!accept->isEnabled()); // a start without an end
            Q_EMIT calendar->clicked(QDate(2025, 3, 2)); // before the start: starts again
            Q_EMIT calendar->clicked(QDate(2025, 3, 20));
            // The chosen period is shown as dd/MM/yyyy – dd/MM/yyyy: the restarted start 02/03 and
            // the end 20/03.
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogChosenDate"))->text(),
                QStringLiteral("02/03/2025 – 20/03/2025"));
            click(dialog, "dialogAccept");
        });
        QCOMPARE(answer, std::optional<DateRange>(DateRange { QDate(2025, 3, 2), QDate(2025, 3, 20) }));
    }

    void secretIsMaskedAndEnterAccepts_data()
    {
        QTest::addColumn<QString>("typed");
        // A typed secret with a blank and a symbol; the empty row shows that Return with nothing
        // typed still answers an empty string.
        QTest::newRow("text") << "s3nh@ segura";
        QTest::newRow("empty is an answer") << "";
    }
    void secretIsMaskedAndEnterAccepts()
    {
        QFETCH(QString, typed);
        auto task = dialogs_.promptSecret(&window_, QStringLiteral("Senha do certificado A1"),
            QStringLiteral("Filial Centro"), QStringLiteral("Senha do .pfx/.p12"));
        const auto answer = answerOf(std::move(task), [&](QDialog *dialog) {
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("dialogSecretField"));
            // The field masks what is typed.
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QCOMPARE(field->placeholderText(), QStringLiteral("Senha do .pfx/.p12"));
            QCOMPARE(
                dialog->findChild<QPushButton *>(QStringLiteral("dialogAccept"))->text(), QStringLiteral("Salvar"));
            QTest::keyClicks(field, typed);
            // Return in the field accepts the dialog without clicking the button.
            QTest::keyClick(field, Qt::Key_Return);
        });
        QCOMPARE(answer, std::optional<QString>(typed));
    }

    void openFileGivesTheNameAndBytesOrTheReadFailure()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nota.xml"));
        QVERIFY(writeTestFile(path, "<nfe/>"));
        const QList<FileFilter> filters { { QStringLiteral("Arquivos XML"), { QStringLiteral("xml") } } };
        // Shared by both opens: checks the filter text, selects the real file and accepts.
        auto pick = [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            // One filter of description and extensions becomes `Arquivos XML (*.xml)`.
            QCOMPARE(files->nameFilters(), QStringList { QStringLiteral("Arquivos XML (*.xml)") });
            files->selectFile(path);
            // `accept` is virtual, so calling it through the QDialog base still runs QFileDialog's
            // handling of the selected file.
            static_cast<QDialog *>(files)->accept();
        };
        const auto picked = answerOf(dialogs_.openFile(&window_, QStringLiteral("XML"), filters), pick);
        QVERIFY(picked);
        QCOMPARE(picked->name, QStringLiteral("nota.xml"));
        QCOMPARE(picked->bytes, QByteArray("<nfe/>"));

        auto unreadable = std::make_shared<FakeFileSystem>();
        // The real file stays pickable in the dialog, but reading its bytes through the installed
        // fake fails, so `openFile` throws `FileSystemError`.
        unreadable->failReadsOf(path);
        ScopedPlatform installed({ .files = unreadable });
        QVERIFY_THROWS_EXCEPTION(
            FileSystemError, answerOf(dialogs_.openFile(&window_, QStringLiteral("XML"), filters), pick));
    }

    // Pictures in build/screens for a person to look at, in both themes.
    void dialogsInTheApplicationTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void dialogsInTheApplicationTheme()
    {
        QFETCH(bool, dark);
        // Applied before the dialogs are built, so each one is drawn in that theme.
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        // A fixed today, so the pictured calendars always mark the same day.
        Clock::setNowProvider([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); });
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Makes an act that saves a picture named `dialog-<name>-<theme>` and then rejects, which
        // is why each call below expects no answer.
        auto picture = [&](const QString &name) {
            return [name, theme](QDialog *dialog) {
                QVERIFY(saveScreen(*dialog, QStringLiteral("dialog-%1-%2").arg(name, theme)));
                dialog->reject();
            };
        };
        QVERIFY(!answerOf(dialogs_.confirm(&window_, QStringLiteral("Enviar carga geral"),
                              QStringLiteral("A carga geral reenviara todos os documentos C100/C170 encontrados na "
                                             "base e reiniciara o cursor incremental."),
                              QStringLiteral("Enviar"), QStringLiteral("Cancelar")),
            picture(QStringLiteral("confirm"))));
        QVERIFY(!answerOf(dialogs_.pickDate(&window_, QStringLiteral("Data inicial"), QDate(2020, 1, 1),
                              QDate(2025, 3, 20), QDate(2025, 3, 1)),
            picture(QStringLiteral("date"))));
        QVERIFY(!answerOf(dialogs_.pickDateRange(&window_, QStringLiteral("Periodo do relatorio"), QDate(2020, 1, 1),
                              QDate(2026, 12, 31), { QDate(2025, 3, 1), QDate(2025, 3, 20) }),
            picture(QStringLiteral("range"))));
        QVERIFY(!answerOf(dialogs_.promptSecret(&window_, QStringLiteral("Senha do certificado A1"),
                              QStringLiteral("Filial Centro"), QStringLiteral("Senha do .pfx/.p12")),
            picture(QStringLiteral("secret"))));
    }

    void aCancelledFileDialogGivesNothing()
    {
        // Escape on the folder dialog cancels it, and the result is empty rather than a path.
        const auto path = answerOf(dialogs_.chooseFolder(&window_, QStringLiteral("Escolha a pasta")),
            [](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QVERIFY(!path);
    }
};

VARNO_TEST_MAIN(QtDialogsTest)
#include "tst_qt_dialogs.moc"
