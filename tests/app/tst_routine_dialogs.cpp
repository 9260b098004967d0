/*
 * Drives three routine actions of IntegrationMonitorState against a started controller and the
 * real Qt dialogs. For each dialog it checks the title, texts, buttons and calendar limits, saves
 * a picture in both themes, and then cancels it. PickedFileDialogs is installed through
 * ScopedPlatform and forwards every call to QtDialogs except openFile, which returns a fixed .pfx
 * file so the certificate upload goes straight to the passphrase prompt. Each step starts an
 * action task, finds the visible dialog with waitForDialog, reads child widgets by object name,
 * answers the dialog and then awaits the task. At the end every recorded backend request must be a
 * GET.
 */
#include "app/IntegrationMonitorState.h"
#include "helpers/Clock.h"
#include "platform/Dialogs.h"
#include "support/BackendFixture.h"
#include "support/ControllerFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace varno;
using namespace varno::testing;
using namespace varno::testing::controller;

namespace {

// The real dialogs, but a file already picked: the native file dialog is not
// what is looked at here.
class PickedFileDialogs final : public platform::Dialogs {
public:
    QCoro::Task<bool> confirm(QWidget *parent, QString title, QString text, QString confirmLabel, QString cancelLabel,
        QString confirmIcon = {}) override
    {
        return real_.confirm(parent, title, text, confirmLabel, cancelLabel, confirmIcon);
    }
    QCoro::Task<std::optional<QDate>> pickDate(
        QWidget *parent, QString helpText, QDate first, QDate last, QDate initial) override
    {
        return real_.pickDate(parent, helpText, first, last, initial);
    }
    QCoro::Task<std::optional<platform::DateRange>> pickDateRange(
        QWidget *parent, QString helpText, QDate first, QDate last, platform::DateRange initial) override
    {
        return real_.pickDateRange(parent, helpText, first, last, initial);
    }
    // Never shows a picker: ignores parent, title and filters and returns a display name, a path
    // and a kind, so the upload flow moves on to the passphrase dialog.
    QCoro::Task<std::optional<platform::PickedFile>> openFile(QWidget *, QString, QList<platform::FileFilter>) override
    {
        co_return platform::PickedFile { QStringLiteral("centro.pfx"), QStringLiteral("/picked/centro.pfx"), "pfx" };
    }
    QCoro::Task<std::optional<QString>> saveFile(
        QWidget *parent, QString title, QString suggestedName, QList<platform::FileFilter> filters) override
    {
        return real_.saveFile(parent, title, suggestedName, filters);
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget *parent, QString title) override
    {
        return real_.chooseFolder(parent, title);
    }
    QCoro::Task<std::optional<QString>> promptSecret(
        QWidget *parent, QString title, QString label, QString hint, QString acceptLabel, QString cancelLabel) override
    {
        return real_.promptSecret(parent, title, label, hint, acceptLabel, cancelLabel);
    }

private:
    // Every override except openFile delegates here, so those dialogs look as they do in the
    // application.
    platform::QtDialogs real_;
};

// Returns the first visible top-level QDialog, or nullptr. Hidden dialogs, such as a start picker
// that was just accepted, are skipped, so this works only while one dialog is open at a time.
QDialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

QDialog *waitForDialog()
{
    QDialog *dialog = nullptr;
    // Polls for up to 3000 ms. The lambda stores the match as it goes, so no second scan is
    // needed. On timeout dialog stays nullptr and the caller's QVERIFY fails.
    QTest::qWaitFor([&] { return (dialog = shownDialog()) != nullptr; }, 3000);
    if (dialog)
        QTest::qWaitForWindowExposed(dialog);
    return dialog;
}

QString labelText(QDialog *dialog, const char *name)
{
    // Searches all descendants by object name. A missing label yields an empty string, so QCOMPARE
    // reports a mismatch instead of dereferencing null.
    auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

QString buttonText(QDialog *dialog, const char *name)
{
    // Same lookup as labelText, but for buttons, with an empty string when the button is absent.
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
    return button ? button->text() : QString();
}

} // namespace

// The dialogs of the manual routines and the certificate upload as the
// operator sees them, in both themes (pictures in build/screens).
class RoutineDialogsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Binds to fixture_.backend, which works only because fixture_ is declared, and so
    // constructed, before this member.
    FakeBackend &backend_ = fixture_.backend;
    QWidget window_;
    std::unique_ptr<IntegrationMonitorState> state_;
    // Both are held in unique_ptr so cleanupTestCase can destroy them in a chosen order before the
    // fixture.
    std::unique_ptr<platform::ScopedPlatform> dialogs_;

private slots:
    void initTestCase()
    {
        QVERIFY(fixture_.start());
        serveIdleMonitor(backend_);
        // Fixes now at 2026-03-20 10:00. The date pickers' upper limit and the end picker's
        // initial date are compared against this day.
        Clock::setNowProvider([] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
        // Installs PickedFileDialogs as the dialog service for as long as dialogs_ lives, before
        // the controller is started.
        dialogs_ = std::make_unique<platform::ScopedPlatform>(
            platform::Services { .dialogs = std::make_shared<PickedFileDialogs>() });
        state_ =
            startedController(backend_, storedSettings(twoActiveBranches()), bootstrapReply(true, twoActiveBranches()));
        window_.resize(900, 640);
        window_.show();
        window_.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        // Drops the startup traffic so the final GET-only check sees only requests made during
        // pictures.
        backend_.clearRequests();
    }
    void cleanupTestCase()
    {
        // Tears down in reverse: the state before the platform services it uses, and both before
        // the fixture.
        state_.reset();
        dialogs_.reset();
        fixture_.cleanup();
    }

    void pictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pictures()
    {
        QFETCH(bool, dark);
        // The theme is applied before any dialog opens, so each picture is taken in the row's
        // theme.
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // For example, name full-load in the dark row saves routine-full-load-dark.
        auto picture = [&](QDialog *dialog, const QString &name) {
            QVERIFY(saveScreen(*dialog, QStringLiteral("routine-%1-%2").arg(name, theme)));
        };

        // The full-load confirmation, cancelled.
        auto fullLoad = state_->sendFiscalDocumentsFullLoad();
        // The action task stays pending while its dialog is open and finishes only after the
        // dialog is answered, which is why awaitTask comes after the click.
        QDialog *confirm = waitForDialog();
        QVERIFY(confirm);
        QCOMPARE(confirm->windowTitle(), QStringLiteral("Enviar carga geral"));
        QCOMPARE(labelText(confirm, "dialogText"),
            QStringLiteral("A carga geral reenviara todos os documentos C100/C170 encontrados na base e "
                           "reiniciara o cursor incremental."));
        QCOMPARE(buttonText(confirm, "dialogAccept"), QStringLiteral("Enviar"));
        QCOMPARE(buttonText(confirm, "dialogCancel"), QStringLiteral("Cancelar"));
        picture(confirm, QStringLiteral("full-load"));
        QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("dialogCancel")), Qt::LeftButton);
        // Cancelling ends the action; awaiting it here keeps the next action from starting while
        // this one still runs.
        awaitTask(std::move(fullLoad));

        // The two date pickers: the start taken as offered, the end cancelled.
        auto period = state_->resendFiscalDocumentsPeriod();
        QDialog *start = waitForDialog();
        QVERIFY(start);
        QCOMPARE(labelText(start, "dialogHelpText"), QStringLiteral("Data inicial"));
        auto *startCalendar = start->findChild<QCalendarWidget *>();
        // The offered start is the first day of the clock's month. The limits run from 2020-01-01
        // to the clock's day.
        QCOMPARE(startCalendar->selectedDate(), QDate(2026, 3, 1));
        QCOMPARE(startCalendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(startCalendar->maximumDate(), QDate(2026, 3, 20));
        picture(start, QStringLiteral("start-date"));
        QTest::mouseClick(start->findChild<QPushButton *>(QStringLiteral("dialogAccept")), Qt::LeftButton);
        // Waits until the start picker is hidden; otherwise waitForDialog could return it again
        // instead of the end picker.
        QTRY_VERIFY(!start->isVisible());
        QDialog *end = waitForDialog();
        QVERIFY(end);
        QCOMPARE(labelText(end, "dialogHelpText"), QStringLiteral("Data final"));
        auto *endCalendar = end->findChild<QCalendarWidget *>();
        QCOMPARE(endCalendar->selectedDate(), QDate(2026, 3, 20));
        // The end picker starts on the clock's day, and its minimum is the accepted start date
        // 2026-03-01, so the range cannot be inverted.
        QCOMPARE(endCalendar->minimumDate(), QDate(2026, 3, 1));
        picture(end, QStringLiteral("end-date"));
        // Rejects the dialog directly rather than through a button, which also ends the period
        // flow.
        end->reject();
        awaitTask(std::move(period));

        // The passphrase, typed and shown masked, then cancelled.
        auto upload = state_->uploadFiscalDocumentCertificate(state_->branches().front());
        QDialog *secret = waitForDialog();
        QVERIFY(secret);
        QCOMPARE(secret->windowTitle(), QStringLiteral("Senha do certificado A1"));
        // The label shows the name of the first branch passed to the upload.
        QCOMPARE(labelText(secret, "dialogLabel"), QStringLiteral("Loja Centro"));
        auto *field = secret->findChild<QLineEdit *>(QStringLiteral("dialogSecretField"));
        QCOMPARE(field->placeholderText(), QStringLiteral("Senha do .pfx/.p12"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // Uses QTRY because focus reaches the field only after the dialog is shown and activated.
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(buttonText(secret, "dialogAccept"), QStringLiteral("Salvar"));
        picture(secret, QStringLiteral("passphrase-empty"));
        QTest::keyClicks(field, QStringLiteral("segredo"));
        // With Password echo mode this picture shows the seven typed characters masked.
        picture(secret, QStringLiteral("passphrase"));
        QTest::mouseClick(secret->findChild<QPushButton *>(QStringLiteral("dialogCancel")), Qt::LeftButton);
        awaitTask(std::move(upload));
        // After the cancellation no branch is left marked busy.
        QVERIFY(state_->certificateBusyBranchIds().isEmpty());

        // A short pause lets any request started by the cancelled actions be recorded before the
        // check.
        QTest::qWait(50);
        for (const RecordedRequest &request : backend_.requests())
            QCOMPARE(request.method, QByteArray("GET"));
    }
};

VARNO_TEST_MAIN(RoutineDialogsTest)
#include "tst_routine_dialogs.moc"
