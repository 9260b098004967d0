/*
 * Exercises the test doubles for the platform services and how they are swapped in. `FakeDialogs`
 * plays a list of scripted answers in order and records each request; the coroutine
 * `askEverything` drives it through all seven dialog kinds. `FakeBrowser` and `FakeClipboard`
 * record what they receive. `ScopedPlatform` installs only the services named in its argument, and
 * the real ones return when it leaves scope, so each test builds its fakes, installs them, and
 * then calls the global accessors as screen code does.
 */
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QWidget>

using namespace varno;
using namespace varno::platform;
using namespace varno::testing;

namespace {

// What a screen would do: ask a series of questions and stop at the first
// one the operator cancels.
struct Asked {
    // When a dialog is cancelled or has no scripted answer, its optional stays empty and
    // `confirmed` stays false.
    bool confirmed = false;
    std::optional<QDate> start;
    std::optional<DateRange> range;
    std::optional<PickedFile> file;
    std::optional<QString> savePath;
    std::optional<QString> folder;
    std::optional<QString> secret;
};

QList<FileFilter> certificateFilters()
{
    return { { QStringLiteral("Certificados A1"), { QStringLiteral("pfx"), QStringLiteral("p12") } } };
}
QList<FileFilter> csvFilters()
{
    return { { QStringLiteral("CSV"), { QStringLiteral("csv") } } };
}

QCoro::Task<Asked> askEverything(QWidget *parent)
{
    Asked asked;
    // Passed to `pickDateRange` below; the test compares it with what the fake recorded as
    // `initialRange` of the third request.
    const DateRange initialRange { QDate(2025, 3, 1), QDate(2025, 3, 20) };
    asked.confirmed = co_await dialogs().confirm(parent, QStringLiteral("Enviar carga geral"), QStringLiteral("Texto"),
        QStringLiteral("Enviar"), QStringLiteral("Cancelar"));
    // First day, last day and initial day, in that order; they come back as `first`, `last` and
    // `initial` of the second recorded request.
    asked.start = co_await dialogs().pickDate(
        parent, QStringLiteral("Data inicial"), QDate(2020, 1, 1), QDate(2025, 3, 20), QDate(2025, 3, 1));
    // The only request made with no parent, which the tests tell apart through `hadParent`.
    asked.range = co_await dialogs().pickDateRange(
        nullptr, QStringLiteral("Periodo"), QDate(2020, 1, 1), QDate(2026, 12, 31), initialRange);
    asked.file = co_await dialogs().openFile(parent, QStringLiteral("Certificado"), certificateFilters());
    asked.savePath =
        co_await dialogs().saveFile(parent, QStringLiteral("Salvar"), QStringLiteral("vendas.csv"), csvFilters());
    asked.folder = co_await dialogs().chooseFolder(parent, QStringLiteral("Escolha a pasta"));
    // Given a title, a text and a hint but no button texts; the recorded labels show which ones
    // the prompt uses.
    asked.secret = co_await dialogs().promptSecret(parent, QStringLiteral("Senha do certificado A1"),
        QStringLiteral("Filial Centro"), QStringLiteral("Senha do .pfx/.p12"));
    co_return asked;
}

} // namespace

class PlatformFakesTest : public QObject {
    Q_OBJECT
private slots:
    void dialogsPlayTheScriptAndRecordWhatWasAsked()
    {
        // Seven answers, one per call of `askEverything` in its order: yes, a date, a range, a
        // file with two bytes, a save path, a folder path and an empty text for the secret.
        auto fake = std::make_shared<FakeDialogs>(QList<DialogAnswer> { DialogAnswer::yes(),
            DialogAnswer::date(QDate(2025, 3, 5)), DialogAnswer::range(QDate(2025, 3, 5), QDate(2025, 3, 20)),
            DialogAnswer::file(QStringLiteral("a.pfx"), QByteArray("\x30\x82", 2)),
            DialogAnswer::path(QStringLiteral("/saida/vendas.csv")), DialogAnswer::path(QStringLiteral("/saida")),
            DialogAnswer::text(QString()) });
        // Only `dialogs` is replaced; the designated initializer leaves every other service as
        // installed.
        ScopedPlatform installed({ .dialogs = fake });
        QWidget window;
        const Asked asked = awaitTask(askEverything(&window));

        QVERIFY(asked.confirmed);
        QCOMPARE(asked.start, std::optional<QDate>(QDate(2025, 3, 5)));
        QCOMPARE(asked.range, std::optional<DateRange>(DateRange { QDate(2025, 3, 5), QDate(2025, 3, 20) }));
        QVERIFY(asked.file);
        QCOMPARE(asked.file->name, QStringLiteral("a.pfx"));
        QCOMPARE(asked.file->bytes, QByteArray("\x30\x82", 2));
        QCOMPARE(asked.savePath, std::optional<QString>(QStringLiteral("/saida/vendas.csv")));
        QCOMPARE(asked.folder, std::optional<QString>(QStringLiteral("/saida")));
        // An empty secret is an answer, not a cancel.
        QCOMPARE(asked.secret, std::optional<QString>(QString()));
        // Every scripted answer was consumed, none left over.
        QCOMPARE(fake->remaining(), 0);

        const QList<DialogRequest> &requests = fake->asked();
        QCOMPARE(requests.size(), 7);
        QCOMPARE(requests[0].kind, DialogRequest::Kind::confirm);
        QCOMPARE(requests[0].title, QStringLiteral("Enviar carga geral"));
        QCOMPARE(requests[0].text, QStringLiteral("Texto"));
        // `labels` hold the confirm and cancel button texts in the order they were passed.
        QCOMPARE(requests[0].labels, (QStringList { QStringLiteral("Enviar"), QStringLiteral("Cancelar") }));
        QVERIFY(requests[0].hadParent);
        QCOMPARE(requests[1].title, QStringLiteral("Data inicial"));
        QCOMPARE(requests[1].first, QDate(2020, 1, 1));
        QCOMPARE(requests[1].last, QDate(2025, 3, 20));
        QCOMPARE(requests[1].initial, QDate(2025, 3, 1));
        QCOMPARE(requests[2].initialRange, (DateRange { QDate(2025, 3, 1), QDate(2025, 3, 20) }));
        // The range request was made with `nullptr`, so it is the one request without a parent.
        QVERIFY(!requests[2].hadParent);
        QCOMPARE(requests[3].filters.size(), 1);
        QCOMPARE(requests[3].filters[0].extensions, (QStringList { QStringLiteral("pfx"), QStringLiteral("p12") }));
        QCOMPARE(requests[4].suggestedName, QStringLiteral("vendas.csv"));
        QCOMPARE(requests[5].kind, DialogRequest::Kind::chooseFolder);
        QCOMPARE(requests[5].title, QStringLiteral("Escolha a pasta"));
        QCOMPARE(requests[6].text, QStringLiteral("Filial Centro"));
        QCOMPARE(requests[6].hint, QStringLiteral("Senha do .pfx/.p12"));
        // The secret prompt is recorded with Salvar and Cancelar as its labels, although
        // `askEverything` passed no button texts.
        QCOMPARE(requests[6].labels, (QStringList { QStringLiteral("Salvar"), QStringLiteral("Cancelar") }));
    }

    void aCancelledOrUnscriptedDialogGivesNothing()
    {
        auto fake = std::make_shared<FakeDialogs>(
            QList<DialogAnswer> { DialogAnswer::cancel(), DialogAnswer::cancel(), DialogAnswer::cancel() });
        ScopedPlatform installed({ .dialogs = fake });
        const Asked asked = awaitTask(askEverything(nullptr));
        QVERIFY(!asked.confirmed);
        QVERIFY(!asked.start && !asked.range && !asked.file && !asked.savePath && !asked.folder && !asked.secret);
        // `askEverything` keeps asking after a cancel, so all seven requests are still recorded.
        QCOMPARE(fake->asked().size(), 7);
    }

    void answersArriveLaterAsAnOperatorsDo()
    {
        auto fake = std::make_shared<FakeDialogs>();
        // This answer is held back 120 ms; the check below asks for at least 100 ms of it.
        fake->script(DialogAnswer::yes().after(120));
        fake->script(DialogAnswer::no());
        ScopedPlatform installed({ .dialogs = fake });
        QElapsedTimer elapsed;
        elapsed.start();
        // The first scripted answer, yes, is the one this confirm receives.
        QVERIFY(awaitTask(dialogs().confirm(nullptr, {}, {}, {}, {})));
        QVERIFY(elapsed.elapsed() >= 100);

        // Even an immediate answer is not given before the caller waits.
        bool answered = false;
        // The lambda coroutine runs up to its `co_await` at once; `pending` keeps the task alive
        // while the loop runs.
        auto pending = [](bool &flag) -> QCoro::Task<> {
            co_await dialogs().confirm(nullptr, {}, {}, {}, {});
            flag = true;
        }(answered);
        // Checked right after the task starts: the answer, though scripted as immediate, has not
        // been delivered yet.
        QVERIFY(!answered);
        // `QTRY_VERIFY` spins the event loop, and only then does the `no` answer arrive and the
        // flag get set.
        QTRY_VERIFY(answered);
    }

    void anUnreadablePickedFileFailsWithAFileSystemError()
    {
        // The fake picks a file that cannot be read; `openFile` must raise this as a
        // `FileSystemError` carrying the given message.
        auto fake = std::make_shared<FakeDialogs>(
            QList<DialogAnswer> { DialogAnswer::unreadableFile(QStringLiteral("Acesso negado")) });
        ScopedPlatform installed({ .dialogs = fake });
        try {
            awaitTask(dialogs().openFile(
                nullptr, QStringLiteral("XML"), { { QStringLiteral("XML"), { QStringLiteral("xml") } } }));
            QFAIL("the read did not fail");
        } catch (const FileSystemError &error) {
            // `what()` is read back as UTF-8, so the accented text of a real message survives.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Acesso negado"));
        }
    }

    void browserRecordsEveryAddressWithItsScriptedResult()
    {
        auto fake = std::make_shared<FakeBrowser>();
        // Only the first `openUrl` has a scripted result, false; the second call gets true without
        // one, and `setOpens(false)` turns later unscripted calls to false.
        fake->scriptResults({ false });
        ScopedPlatform installed({ .browser = fake });
        const QUrl xml(
            QStringLiteral("http://localhost:5038/api/monitor/fiscal-documents/branches/01/documents/35/xml"));
        QVERIFY(!browser().openUrl(xml));
        QVERIFY(browser().openUrl(QUrl(QStringLiteral("https://painel.example/cockpit/login.php"))));
        fake->setOpens(false);
        QVERIFY(!browser().openUrl(xml));
        // Refused addresses are recorded as well: three calls give three entries, the first
        // address first.
        QCOMPARE(fake->opened().size(), 3);
        QCOMPARE(fake->opened().constFirst(), xml);
    }

    void clipboardKeepsEveryText()
    {
        auto fake = std::make_shared<FakeClipboard>();
        ScopedPlatform installed({ .clipboard = fake });
        clipboard().setText(QStringLiteral("35250112345678000190"));
        clipboard().setText(QString());
        // An empty text is kept as its own entry after the number.
        QCOMPARE(fake->texts(), (QStringList { QStringLiteral("35250112345678000190"), QString() }));
        // `text()` gives the last text set, here the empty one.
        QCOMPARE(clipboard().text(), QString());
    }

    void installReplacesOnlyWhatItIsGivenAndDefaultsComeBack()
    {
        Dialogs *realDialogs = &dialogs();
        // With nothing installed, the dialog service is the Qt implementation.
        QVERIFY(dynamic_cast<QtDialogs *>(realDialogs));
        FileSystem *realFiles = &files();
        {
            ScopedPlatform installed({ .clipboard = std::make_shared<FakeClipboard>() });
            // Installing only a clipboard leaves the file service the very same object.
            QCOMPARE(&files(), realFiles);
            QVERIFY(dynamic_cast<FakeClipboard *>(&clipboard()));
        }
        // Once the scope ends, the fake clipboard is no longer the one served.
        QVERIFY(!dynamic_cast<FakeClipboard *>(&clipboard()));
        // The real clipboard of the (offscreen) system.
        clipboard().setText(QStringLiteral("copiado"));
        QCOMPARE(clipboard().text(), QStringLiteral("copiado"));
    }
};

VARNO_TEST_MAIN(PlatformFakesTest)
#include "tst_platform_fakes.moc"
