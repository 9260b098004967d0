/*
 * Tests the fiscal deduplication feature at two levels. FiscalDeduplicationPanelState is driven
 * directly to check the request body, the guards that send nothing, how replies set the result,
 * message and toasts, result dropping on filter changes, and a reply arriving after deletion. The
 * typed confirmation word and its dialog are tested on their own. The full card built by
 * fiscalMaintenanceCard over a FakeSettingsViewSource covers cancel-then-apply, screenshots, a
 * branch leaving the list, and the responsive layout width. Previews and applies POST to the same
 * path, and only the body's apply flag tells them apart.
 */
#include "FakeSettingsViewSource.h"

#include "features/settings/FiscalDeduplication.h"
#include "features/settings/SettingsCards.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/inputs/ODropdown.h"
#include "support/BackendFixture.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"

#include "orvella_gallery/selection/OSwitchToggle.h"
#include <QDialog>
#include <QLineEdit>
#include <QTableView>

using namespace varno;
using namespace varno::testing;

namespace {

// Previews and applies both POST here.
const QString deduplicationPath = QStringLiteral("/api/monitor/products/tax-deduplication");

struct Toasts {
    QList<QPair<MonitorToast, QString>> shown;
};

// Toasts lives in a shared_ptr owned by the lambda, so it stays valid as long as the connection,
// and the connection ends with the state. Only toasts emitted after this call are recorded.
std::shared_ptr<Toasts> recordToasts(FiscalDeduplicationPanelState &state)
{
    auto toasts = std::make_shared<Toasts>();
    QObject::connect(&state, &FiscalDeduplicationPanelState::toastRequested, &state,
        [toasts](MonitorToast kind, const QString &text) {
            toasts->shown.append({ kind, text });
        });
    return toasts;
}

// Builds a reply whose number fields have mixed JSON types, to check that the reader accepts them.
Json groupsReply(bool applied, int groups)
{
    Json list = Json::array();
    for (int i = 0; i < groups; ++i)
        list.push_back({ { "taxType", i % 2 ? "PIS_COFINS" : "icms_detalhe" }, { "codFilial", 1 },
            { "survivorId", 100 + i }, { "duplicateRules", "2" }, { "productsToMove", 3 } });
    list.push_back(7); // not an object: skipped
    // productsMoved is sent as the text "9" and rulesExcluded as the float 4.0; the replies test
    // expects both to be read as the integers 9 and 4.
    return { { "applied", applied }, { "groupsFound", groups }, { "productsMoved", "9" }, { "rulesExcluded", 4.0 },
        { "groups", list } };
}

} // namespace

class FiscalDeduplicationTest final : public QObject {
    Q_OBJECT

    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;

    // Polls busy() until the running request or step has ended.
    void waitIdle(FiscalDeduplicationPanelState &state) { QTRY_VERIFY(!state.busy()); }

private slots:
    void initTestCase() { QVERIFY(fixture_.start()); }
    // No default routes: each test installs exactly the replies it needs.
    void init() { QVERIFY(fixture_.reset()); }

    // The scope never widens: "all" goes as null, a numeric id as its
    // number, and a branch without a numeric code sends nothing at all.
    void requestBodyNamesTheChosenBranch_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QByteArray>("body");
        // "all" sends codFilialCadastro as null; with only ICMS on, includePisCofins is false and
        // maxGroups is 500.
        QTest::newRow("all") << "all"
                             << QByteArray(R"({"apply":false,"codFilialCadastro":null,"includeIcms":true,)"
                                           R"("includePisCofins":false,"maxGroups":500})");
        QTest::newRow("12") << "12"
                            << QByteArray(R"({"apply":false,"codFilialCadastro":12,"includeIcms":true,)"
                                          R"("includePisCofins":false,"maxGroups":500})");
        // An empty expected body marks the case where nothing may be sent at all.
        QTest::newRow("not numeric") << "LJ-01" << QByteArray();
    }
    void requestBodyNamesTheChosenBranch()
    {
        QFETCH(QString, selection);
        QFETCH(QByteArray, body);
        backend_.on("POST", deduplicationPath, FakeReply::json(groupsReply(false, 0)));
        FiscalDeduplicationPanelState state;
        auto toasts = recordToasts(state);
        state.setCodFilialCadastro(selection);
        // ICMS is turned on so the guard that needs at least one switch lets the preview through.
        state.setIncludeIcms(true);
        (void)state.runPreview();
        waitIdle(state);
        // A short wait lets any stray request arrive before the requests are counted.
        QTest::qWait(50);
        const auto requests = backend_.requestsTo(deduplicationPath);
        // For a branch without a numeric code, the only effect is the warning toast.
        if (body.isEmpty()) {
            QCOMPARE(requests.size(), size_t(0));
            QCOMPARE(toasts->shown.value(0).second,
                QStringLiteral("Filial sem codigo numerico: escolha outra filial ou Todas as filiais."));
            return;
        }
        QTRY_COMPARE(backend_.requestsTo(deduplicationPath).size(), size_t(1));
        QCOMPARE(requests.front().body, body);
        // The header name is looked up in lower case.
        QCOMPARE(requests.front().header("content-type"), QByteArray("application/json"));
    }

    void bothSwitchesOffSendsNothing()
    {
        // A new state has both the ICMS and the PIS/COFINS switches off.
        FiscalDeduplicationPanelState state;
        auto toasts = recordToasts(state);
        (void)state.runPreview();
        // The warning is emitted from inside runPreview, before any wait.
        QCOMPARE(toasts->shown.value(0).second, QStringLiteral("Selecione ICMS ou PIS/COFINS."));
        QTest::qWait(50);
        // Nothing at all reached the backend.
        QCOMPARE(backend_.requests().size(), size_t(0));
    }

    void replies_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("resultKept"); // the earlier preview stays
        QTest::addColumn<int>("toast"); // -1: none

        const QByteArray withGroups = jsonBytes(groupsReply(false, 3));
        QTest::newRow("preview with groups")
            << false << 200 << withGroups << "Previa pronta. Confira os grupos antes de aplicar." << false << -1;
        QTest::newRow("preview without groups")
            << false << 200 << jsonBytes(groupsReply(false, 0)) << "Nenhuma duplicidade encontrada." << false << -1;
        // An apply whose reply says applied gets a success toast; if the reply does not confirm
        // it, the toast is a warning.
        QTest::newRow("apply confirmed") << true << 200 << jsonBytes(groupsReply(true, 3)) << "Saneamento aplicado."
                                         << false << int(MonitorToast::success);
        QTest::newRow("apply not confirmed")
            << true << 200 << jsonBytes(groupsReply(false, 3))
            << "O monitor nao confirmou o saneamento. Gere a previa novamente." << false << int(MonitorToast::warning);
        // Failed or malformed replies keep the earlier five-group preview and raise an error
        // toast.
        QTest::newRow("500 empty") << false << 500 << QByteArray() << "Opa! A comunicação não funcionou." << true
                                   << int(MonitorToast::error);
        QTest::newRow("not an object") << false << 200 << QByteArray("[1]")
                                       << "Resposta inesperada do saneamento fiscal." << true
                                       << int(MonitorToast::error);
        // An "applied" sent as text is rejected, and the message mentions the field.
        QTest::newRow("applied as text") << false << 200 << QByteArray(R"({"applied":"true"})") << "applied" << true
                                         << int(MonitorToast::error);
    }
    void replies()
    {
        QFETCH(bool, apply);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, resultKept);
        QFETCH(int, toast);

        // The first POST answers the opening preview with five groups, and the second answers with
        // the row's reply.
        backend_.onSequence(
            "POST", deduplicationPath, { FakeReply::json(groupsReply(false, 5)), FakeReply::text(reply, status) });
        FiscalDeduplicationPanelState state;
        state.setIncludePisCofins(true);
        (void)state.runPreview();
        waitIdle(state);
        // Applying is possible only after a preview that found groups.
        QVERIFY(state.canApply());
        // Recording starts here, so only the toast of the second call is checked.
        auto toasts = recordToasts(state);
        if (apply)
            (void)state.apply([](const FiscalDeduplicationResult &) -> QCoro::Task<bool> { co_return true; });
        else
            (void)state.runPreview();
        QTRY_COMPARE(backend_.requestsTo(deduplicationPath).size(), size_t(2));
        waitIdle(state);
        QVERIFY2(state.message().contains(message), qPrintable(state.message()));
        QVERIFY(state.result().has_value());
        if (resultKept) {
            QCOMPARE(state.result()->groupsFound, 5);
        } else {
            // The factor is 1 only when the compact reply contains "groupsFound":3; so 3 × 1 = 3
            // for the rows with groups, and 0 for the empty preview.
            QCOMPARE(state.result()->groupsFound, 3 * int(reply.contains("\"groupsFound\":3")));
            // The text "9" and the float 4.0 from groupsReply are read as 9 and 4.
            QCOMPARE(state.result()->productsMoved, 9);
            QCOMPARE(state.result()->rulesExcluded, 4);
        }
        QCOMPARE(toasts->shown.isEmpty(), toast < 0);
        if (toast >= 0)
            QCOMPARE(int(toasts->shown.front().first), toast);
        // The last request's apply flag matches the action the row took.
        QCOMPARE(backend_.requestsTo(deduplicationPath).back().json()["apply"].get<bool>(), apply);
    }

    void filterChangesDropTheResult()
    {
        backend_.on("POST", deduplicationPath, FakeReply::json(groupsReply(false, 2)));
        FiscalDeduplicationPanelState state;
        state.setIncludeIcms(true);
        (void)state.runPreview();
        waitIdle(state);
        QVERIFY(state.canApply());
        // Changing a switch drops the result but keeps the message.
        state.setIncludePisCofins(true);
        QVERIFY(!state.result());
        QCOMPARE(state.message(), QStringLiteral("Previa pronta. Confira os grupos antes de aplicar."));
        (void)state.runPreview();
        waitIdle(state);
        // Changing the branch drops both the result and the message.
        state.setCodFilialCadastro(QStringLiteral("1"));
        QVERIFY(!state.result());
        QVERIFY(state.message().isEmpty());
    }

    void declinedConfirmationSendsNothing()
    {
        backend_.on("POST", deduplicationPath, FakeReply::json(groupsReply(false, 2)));
        FiscalDeduplicationPanelState state;
        state.setIncludeIcms(true);
        (void)state.runPreview();
        waitIdle(state);
        (void)state.apply([](const FiscalDeduplicationResult &) -> QCoro::Task<bool> { co_return false; });
        QTest::qWait(50);
        // Only the preview request was made.
        QCOMPARE(backend_.requestsTo(deduplicationPath).size(), size_t(1));
    }

    void replyAfterThePanelIsGoneTouchesNothing()
    {
        backend_.on("POST", deduplicationPath, FakeReply::json(groupsReply(false, 2)));
        // The gate holds the preview's reply until release().
        FakeGate gate = backend_.hold("POST", deduplicationPath);
        auto *state = new FiscalDeduplicationPanelState;
        state->setIncludeIcms(true);
        (void)state->runPreview();
        // Waits until the preview request is really pending at the gate.
        QTRY_COMPARE(gate.waiting(), 1);
        // The state is deleted before its reply is delivered.
        delete state;
        gate.release();
        // settle() must succeed once the held reply has been delivered to a state that no longer
        // exists.
        QVERIFY(backend_.settle());
    }

    void typedConfirmation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("exact") << "SANEAR" << true;
        // The typed word is trimmed and compared without regard to case; a shorter word or an
        // empty one is refused.
        QTest::newRow("lower case with blanks") << "  sanear " << true;
        QTest::newRow("short") << "SANEA" << false;
        QTest::newRow("empty") << "" << false;
    }
    void typedConfirmation()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QCOMPARE(fiscalDeduplicationConfirmed(typed), confirmed);
    }

    void dialogClosedWithoutApplyingIsNo()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        FiscalDeduplicationResult result;
        result.productsMoved = 9;
        result.rulesExcluded = 4;
        // The answer sits behind a shared_ptr so the coroutine can write it while the test polls
        // it.
        auto answer = std::make_shared<std::optional<bool>>();
        // The coroutine's parameters are copied into its frame, so the result and the pointer stay
        // valid across the co_await.
        auto run = [](QWidget *parent, FiscalDeduplicationResult held,
                       std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await confirmFiscalDeduplication(parent, held);
        };
        (void)run(&window, result, answer);
        QDialog *dialog = nullptr;
        // The dialog is looked up by object name under the window it was opened from.
        QTRY_VERIFY((dialog = window.findChild<QDialog *>(QStringLiteral("deduplicationConfirmDialog"))));
        auto *accept = dialog->findChild<OButton *>(QStringLiteral("deduplicationConfirmAccept"));
        // Accept starts disabled, until the confirmation word is typed.
        QVERIFY(accept && !accept->logicalEnabled());
        // Closing without accepting resolves the answer to false.
        dialog->reject();
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, false);
    }

    // The operator's steps on the real panel: the confirmation cancelled four
    // times, then typed and applied. Each cancel sends nothing and leaves
    // "Aplicar" ready; the apply goes out once. Under the sanitizer build a
    // confirmation handed over twice (freed, then read) fails here.
    void repeatedCancelThenApplySendsOneApply()
    {
        backend_.on("POST", deduplicationPath, FakeReply::json(groupsReply(false, 2)));
        FakeSettingsViewSource source;
        // The card has no parent; the unique_ptr owns it and deletes it at the end of the test.
        std::unique_ptr<QWidget> card(fiscalMaintenanceCard(source, nullptr));
        card->resize(1100, 700);
        card->show();
        auto *apply = card->findChild<OButton *>(QStringLiteral("deduplicationApply"));
        QVERIFY(apply);
        // ICMS is switched on, then a preview is run, so Apply becomes available.
        QTest::mouseClick(card->findChild<OSwitchToggle *>(QStringLiteral("deduplicationIcms")), Qt::LeftButton);
        QTest::mouseClick(card->findChild<OButton *>(QStringLiteral("deduplicationPreview")), Qt::LeftButton);
        QTRY_VERIFY(apply->logicalEnabled());

        // Clicks Apply and waits for the dialog with qWaitFor's default timeout; it returns null
        // on timeout so the round number can be reported.
        const auto openDialog = [&]() -> QDialog * {
            QTest::mouseClick(apply, Qt::LeftButton);
            QDialog *dialog = nullptr;
            const bool opened = QTest::qWaitFor(
                [&] { return (dialog = card->findChild<QDialog *>(QStringLiteral("deduplicationConfirmDialog"))); });
            return opened ? dialog : nullptr;
        };
        for (int round = 0; round < 4; ++round) {
            QDialog *dialog = openDialog();
            QVERIFY2(dialog, qPrintable(QStringLiteral("round %1").arg(round)));
            // The QPointer turns null when the dialog is deleted, which shows that Cancel destroys
            // it.
            QPointer<QDialog> watched(dialog);
            QTest::mouseClick(
                dialog->findChild<OButton *>(QStringLiteral("deduplicationConfirmCancel")), Qt::LeftButton);
            QTRY_VERIFY(!watched);
            QTRY_VERIFY(apply->logicalEnabled());
            // After each cancel there is still one request, the preview.
            QCOMPARE(backend_.requestsTo(deduplicationPath).size(), size_t(1));
        }

        QDialog *dialog = openDialog();
        QVERIFY(dialog);
        auto *field =
            dialog->findChild<LabeledTextInput *>(QStringLiteral("deduplicationConfirmText"))->findChild<QLineEdit *>();
        QVERIFY(field);
        // Lower case is accepted, as typedConfirmation shows.
        QTest::keyClicks(field, QStringLiteral("sanear"));
        auto *accept = dialog->findChild<OButton *>(QStringLiteral("deduplicationConfirmAccept"));
        QTRY_VERIFY(accept->logicalEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(backend_.requestsTo(deduplicationPath).size(), size_t(2));
        // The second request is the apply, with apply set to true.
        QCOMPARE(backend_.requestsTo(deduplicationPath).back().json()["apply"], Json(true));
        // The dialog is gone after the apply.
        QTRY_VERIFY(!card->findChild<QDialog *>(QStringLiteral("deduplicationConfirmDialog")));
    }

    // Pictures of the panel with a preview, for a person to look at.
    void panelShowsAPreviewWithItsGroups_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void panelShowsAPreviewWithItsGroups()
    {
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        // The card's requests are answered from the sandbox fixture folder.
        backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
        FakeSettingsViewSource source;
        std::unique_ptr<QWidget> card(fiscalMaintenanceCard(source, nullptr));
        card->resize(1100, 700);
        card->show();
        auto *preview = card->findChild<OButton *>(QStringLiteral("deduplicationPreview"));
        auto *icms = card->findChild<OSwitchToggle *>(QStringLiteral("deduplicationIcms"));
        QVERIFY(preview && icms);
        QTest::mouseClick(icms, Qt::LeftButton);
        QTest::mouseClick(preview, Qt::LeftButton);
        QTRY_VERIFY(card->findChild<QWidget *>(QStringLiteral("deduplicationSummary")));
        auto *table = card->findChild<QTableView *>(QStringLiteral("deduplicationGroups"));
        QVERIFY(table);
        // The sandbox preview holds 12 groups.
        QCOMPARE(table->model()->rowCount(), 12);
        // Tax types are shown either with a readable label, such as "ICMS detalhe" for row 1, or
        // as their raw value, such as "IPI_ANTIGO" for row 3.
        QCOMPARE(table->model()->index(3, 0).data().toString(), QStringLiteral("IPI_ANTIGO"));
        QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("ICMS detalhe"));
        // Waits 300 ms before the screen is saved.
        QTest::qWait(300);
        saveScreen(*card, QStringLiteral("deduplication-preview-") + (dark ? "dark" : "light"));
        // This class has no cleanup, so the test puts the light theme back itself.
        applyApplicationTheme(Brightness::light);
    }

    // The chosen branch leaves the branch list: the selector keeps showing
    // it (by its code) with the held preview, and the next request sends it.
    void aGoneBranchStaysShownWhileItIsSent()
    {
        backend_.on("POST", deduplicationPath, FakeReply::json(groupsReply(false, 2)));
        FakeSettingsViewSource source;
        BranchConfig twelve;
        twelve.id = QStringLiteral("12");
        twelve.name = QStringLiteral("Loja Doze");
        BranchConfig thirteen;
        thirteen.id = QStringLiteral("13");
        thirteen.name = QStringLiteral("Loja Treze");
        source.setBranches({ twelve, thirteen });
        std::unique_ptr<QWidget> card(fiscalMaintenanceCard(source, nullptr));
        card->resize(1100, 700);
        card->show();
        auto *selector = card->findChild<LabeledDropdown<QString> *>(QStringLiteral("deduplicationBranch"));
        QVERIFY(selector);
        // toggle() opens the dropdown panel, whose items are then clicked.
        selector->dropdown()->toggle();
        QTRY_VERIFY(selector->dropdown()->panel());
        // Item 1 is branch 12, as the trigger text checked next shows.
        QTest::mouseClick(selector->dropdown()->panel()->items().at(1), Qt::LeftButton);
        QTRY_COMPARE(selector->dropdown()->triggerText(), QStringLiteral("Loja Doze"));
        QTest::mouseClick(card->findChild<OSwitchToggle *>(QStringLiteral("deduplicationIcms")), Qt::LeftButton);
        auto *preview = card->findChild<OButton *>(QStringLiteral("deduplicationPreview"));
        QTest::mouseClick(preview, Qt::LeftButton);
        QTRY_VERIFY(card->findChild<QWidget *>(QStringLiteral("deduplicationSummary")));

        source.setBranches({ thirteen });
        // notify tells the card that the branch list changed, so it re-reads it.
        source.notify(MonitorChange::branches);
        // The removed branch stays selected and is shown by its code, since its name is no longer
        // known.
        QCOMPARE(selector->dropdown()->triggerText(), QStringLiteral("12"));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("deduplicationSummary")));
        QTRY_VERIFY(preview->logicalEnabled());
        QTest::mouseClick(preview, Qt::LeftButton);
        QTRY_COMPARE(backend_.requestsTo(deduplicationPath).size(), size_t(2));
        // Both the preview before the change and the one after it send branch 12.
        for (const auto &request : backend_.requestsTo(deduplicationPath))
            QCOMPARE(request.json()["codFilialCadastro"], Json(12));
    }

    void panelLaysOutItsControlsOnOneLineFrom940()
    {
        FakeSettingsViewSource source;
        std::unique_ptr<QWidget> card(fiscalMaintenanceCard(source, nullptr));
        auto *controls = card->findChild<ResponsiveRow *>(QStringLiteral("deduplicationControls"));
        QVERIFY(controls);
        // The card is shown before the resizes so that the row is laid out for each width.
        card->show();
        controls->resize(939, controls->height());
        // At 939 px the controls are stacked; from 940 px they sit on one line.
        QVERIFY(!controls->isRow());
        controls->resize(940, controls->height());
        QVERIFY(controls->isRow());
    }
};

// The macro supplies main() for this test class.
VARNO_TEST_MAIN(FiscalDeduplicationTest)
#include "tst_fiscal_deduplication.moc"
