/*
 * Tests the settings cards against FakeSettingsViewSource. Each test sets the fake's public
 * fields, builds one or more cards on it, then calls notify with a MonitorChange set so the cards
 * refresh. It checks buttons, switches, banners, forms and tiles against what the fields describe.
 * Clicks in the UI are read back from the fake's calls list as "name:args" strings. Per-branch
 * text controllers are reached through maps keyed by branch id, such as names, tokens, ufs and
 * cnpjs. After a plain field changes, the tests call notify; text set on those controllers reaches
 * the forms without one. Data-driven tests encode the states of a whole row of buttons or tiles as
 * short letter strings, so one QCOMPARE covers them all.
 */
#include "features/FakeSettingsViewSource.h"
#include "features/settings/BranchesCard.h"
#include "features/settings/CertificatePanel.h"
#include "features/settings/ConnectionCards.h"
#include "features/settings/RoutineCards.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsView.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/inputs/ODropdown.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/StatusChip.h"
#include "widgets/VarnoFiscalRoutineProgress.h"
#include "widgets/ViewText.h"

#include <QLineEdit>

using namespace varno;
using namespace varno::testing;

namespace {

// Sets only the fields these tests read. cnpj, city and uf default to empty, and the subtitle and
// pending-key cases rely on those empty parts.
BranchConfig sampleBranch(const QString &id, const QString &name, bool enabled, const QString &token,
    const QString &cnpj = {}, const QString &city = {}, const QString &uf = {})
{
    BranchConfig branch;
    branch.id = id;
    branch.name = name;
    branch.enabled = enabled;
    branch.tokenAlias = token;
    branch.cnpj = cnpj;
    branch.city = city;
    branch.uf = uf;
    return branch;
}

// The flags the routine cards read, as a table row sets them.
struct RoutineFlags {
    // The defaults describe a ready, idle source with document sending on: the table's "idle" row.
    bool ready = true;
    bool sending0200 = false;
    bool sendingPricing = false;
    bool checkingReturns = false;
    bool fullLoad = false;
    bool periodResend = false;
    // Copied to form.pricingEnabled. Turning it off is the "document sending off" row, which
    // disables all three document buttons.
    bool pricingEnabled = true;
};

// Copies the flags onto the fake. busy is derived rather than set: it is true when a product send,
// a pricing send or a return check runs. sendingPricing alone gives busy true, while fullLoad or
// periodResend alone leave it false.
void applyFlags(FakeSettingsViewSource &source, const RoutineFlags &flags)
{
    // ready false is the "ERP not ready" row, where all five buttons are disabled.
    source.ready = flags.ready;
    source.send0200 = flags.sending0200;
    source.sendPricing = flags.sendingPricing;
    source.checkingReturns = flags.checkingReturns;
    source.fullLoad = flags.fullLoad;
    source.periodResend = flags.periodResend;
    source.busy = flags.sending0200 || flags.sendingPricing || flags.checkingReturns;
    source.form.pricingEnabled = flags.pricingEnabled;
}

// "e" for enabled, "s" when it spins, "-" for neither: one letter pair per button.
QString buttonState(const OButton *button)
{
    // An enabled, spinning button gives "es"; a spinning, disabled one gives "-s"; an idle enabled
    // one gives "e-".
    return QString(button->logicalEnabled() ? u'e' : u'-') + QString(button->isLoading() ? u's' : u'-');
}

} // namespace

// Registered so RoutineFlags can be a QTest data column.
Q_DECLARE_METATYPE(RoutineFlags)

class SettingsCardsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // Buttons, in order: Buscar retornos, Enviar produtos, Enviar documentos,
    // Enviar carga geral, Reenviar periodo.
    void routineButtonsFollowTheFlags_data()
    {
        // Each row gives flags, then the expected letter pair and label of all five buttons in the
        // order above.
        QTest::addColumn<RoutineFlags>("flags");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("labels");
        const QStringList idle { "Buscar retornos", "Enviar produtos", "Enviar documentos", "Enviar carga geral",
            "Reenviar periodo" };
        // Idle: all five enabled, none spinning, labels in their resting form.
        QTest::newRow("idle") << RoutineFlags {} << QStringList { "e-", "e-", "e-", "e-", "e-" } << idle;
        RoutineFlags notReady;
        notReady.ready = false;
        // Not ready disables every button but spins none, and the labels stay the same.
        QTest::newRow("ERP not ready") << notReady << QStringList { "--", "--", "--", "--", "--" } << idle;
        RoutineFlags documents;
        // sendingPricing drives the document send. The documents button spins as "Enviando
        // documentos", products stays enabled, and the other buttons lock; busy also locks the
        // return check.
        documents.sendingPricing = true;
        QTest::newRow("document send") << documents << QStringList { "--", "e-", "-s", "--", "--" }
                                       << QStringList { "Buscar retornos", "Enviar produtos", "Enviando documentos",
                                              "Enviar carga geral", "Reenviar periodo" };
        RoutineFlags fullLoad;
        fullLoad.fullLoad = true;
        // Full load spins its own button and locks send documents and period resend. busy stays
        // false, so both routine buttons remain enabled.
        QTest::newRow("full load") << fullLoad << QStringList { "e-", "e-", "--", "-s", "--" }
                                   << QStringList { "Buscar retornos", "Enviar produtos", "Enviar documentos",
                                          "Enviando carga", "Reenviar periodo" };
        RoutineFlags products;
        products.sending0200 = true;
        // A product send spins the products button; busy locks the return check, while all three
        // document buttons stay enabled.
        QTest::newRow("product send") << products << QStringList { "--", "-s", "e-", "e-", "e-" }
                                      << QStringList { "Buscar retornos", "Enviando produtos", "Enviar documentos",
                                             "Enviar carga geral", "Reenviar periodo" };
        RoutineFlags returns;
        returns.checkingReturns = true;
        // A return check spins its own button only; the four send buttons stay enabled.
        QTest::newRow("return check") << returns << QStringList { "-s", "e-", "e-", "e-", "e-" }
                                      << QStringList { "Buscando retornos", "Enviar produtos", "Enviar documentos",
                                             "Enviar carga geral", "Reenviar periodo" };
        RoutineFlags period;
        period.periodResend = true;
        // A period resend spins the period button and locks the other two document buttons; the
        // routine buttons stay enabled.
        QTest::newRow("period resend") << period << QStringList { "e-", "e-", "--", "--", "-s" }
                                       << QStringList { "Buscar retornos", "Enviar produtos", "Enviar documentos",
                                              "Enviar carga geral", "Reenviando periodo" };
        RoutineFlags off;
        off.pricingEnabled = false;
        // With document sending off, the three document buttons are disabled without spinning, and
        // the labels stay idle.
        QTest::newRow("document sending off") << off << QStringList { "e-", "e-", "--", "--", "--" } << idle;
    }
    void routineButtonsFollowTheFlags()
    {
        QFETCH(RoutineFlags, flags);
        QFETCH(QStringList, states);
        QFETCH(QStringList, labels);
        FakeSettingsViewSource source;
        // The source is unlocked so that only the flags decide which buttons are enabled.
        source.unlocked = true;
        // Both cards read the same source, so one set of flags drives all five buttons.
        RoutineCard routine(source);
        DocumentsCard documents(source);
        // Set after the build: the cards follow the source's change signal.
        applyFlags(source, flags);
        source.notify(MonitorChange::operations);
        // The order matches the table columns: the two routine buttons first, then the three
        // document buttons.
        const QList<OButton *> buttons { routine.checkReturnsButton(), routine.sendProductsButton(),
            documents.sendButton(), documents.fullLoadButton(), documents.periodButton() };
        QStringList shown;
        QStringList shownLabels;
        for (const OButton *button : buttons) {
            shown << buttonState(button);
            shownLabels << button->label();
        }
        // States and labels are compared as whole lists in button order, so each row checks all
        // five buttons at once.
        QCOMPARE(shown, states);
        QCOMPARE(shownLabels, labels);
    }

    // Switches that depend on another setting keep their stored value while disabled, and their
    // titles follow the form values. Taps reach the source only through enabled switches.
    void switchesKeepTheirValueWhenDisabled()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        // Each of these form flags is off while the matching dependent flag is on, so a disabled
        // switch that still reads on shows the value was kept.
        source.form.fiscalEntryEnabled = false;
        source.form.fiscalEntryAutomaticMode = true;
        source.form.applyReleasedProductPrices = false;
        source.form.requireProductPriceApproval = true;
        source.form.pricingEnabled = false;
        source.form.skipFiscalDocumentsWithoutAccessKey = true;
        RoutineCard routine(source);
        PricingCard pricing(source);
        DocumentsCard documents(source);
        FiscalDocumentMonitoringCard monitoring(source);
        for (OSwitchToggle *dependent :
            { routine.automaticSwitch(), pricing.approvalSwitch(), documents.skipWithoutKeySwitch() }) {
            QVERIFY(!dependent->logicalEnabled());
            QVERIFY(dependent->value());
        }
        // Titles read the form values: the suffix says ligado or desligado to match the flags set
        // above.
        QCOMPARE(routine.automaticSwitch()->title(), QStringLiteral("Automatico ligado"));
        QCOMPARE(routine.fiscalEntrySwitch()->title(), QStringLiteral("Escrituracao desligada"));
        QCOMPARE(pricing.applySwitch()->title(), QStringLiteral("Aplicacao de precos desligada"));
        QVERIFY(pricing.applySwitch()->subtitle().startsWith(QStringLiteral("Desligado: ")));
        QCOMPARE(documents.sendingSwitch()->title(), QStringLiteral("Documentos fiscais desligado"));
        QCOMPARE(monitoring.monitoringSwitch()->title(), QStringLiteral("Monitoramento automatico ligado"));

        // A tap on a disabled switch does nothing; on an enabled one it calls its setter.
        QTest::mouseClick(routine.automaticSwitch(), Qt::LeftButton);
        QTest::mouseClick(routine.fiscalEntrySwitch(), Qt::LeftButton);
        QTest::mouseClick(monitoring.storeSwitch(), Qt::LeftButton);
        // The enabled switches record their new value; fiscal entry goes from off to true. The tap
        // on the disabled automatic switch adds no call.
        QCOMPARE(source.calls,
            (QStringList { "onFiscalEntryEnabledChanged:true", "onStoreInVireveveManifestTablesChanged:true" }));
        source.form.fiscalEntryEnabled = true;
        // A form notify refreshes the switches: with fiscal entry on, the automatic switch becomes
        // enabled and the entry title changes to "ligada".
        source.notify(MonitorChange::form);
        QVERIFY(routine.automaticSwitch()->logicalEnabled());
        QCOMPARE(routine.fiscalEntrySwitch()->title(), QStringLiteral("Escrituracao ligada"));

        // Locked: every switch shows its value and ignores taps; the times stay editable.
        source.unlocked = false;
        // The lock reaches the cards through a navigation notify.
        source.notify(MonitorChange::navigation);
        QVERIFY(!routine.taxCorrectionsSwitch()->logicalEnabled());
        QVERIFY(routine.fiscalEntryIntervalField()->isReadOnly());
        // The return-check time field is found by object name and stays editable while everything
        // around it is locked.
        QVERIFY(!routine.findChild<LabeledTextInput *>(QStringLiteral("returnCheckTime"))->isReadOnly());
    }

    // The progress box exists only while routineRunning is set. Activity notifies create and
    // remove it, and the per-second tick updates it in place.
    void progressShowsWhileTheRoutineIsFollowed()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        RoutineCard routine(source);
        // Before the routine starts, progress() returns null.
        QVERIFY(!routine.progress());
        source.routineRunning = true;
        source.title = QStringLiteral("Buscando retornos");
        source.message = QStringLiteral("Consultando retornos da VarnoFiscal e aplicando no Vireveve.");
        source.notify(MonitorChange::activity);
        // QPointer turns null if the box is deleted, so the identity check after the tick also
        // catches a box that was rebuilt.
        QPointer<VarnoFiscalRoutineProgress> progress = routine.progress();
        QVERIFY(progress);
        // The box's first line starts with the source's title.
        QVERIFY(progress->shownLines().front().startsWith(QStringLiteral("Buscando retornos")));
        // The 1 s tick updates the same box.
        source.elapsed = std::chrono::seconds(65);
        // tickChanges is the change set the per-second tick sends. With 65 s elapsed, the box must
        // still be the same object afterwards.
        source.notify(tickChanges);
        QCOMPARE(routine.progress(), progress.data());
        source.routineRunning = false;
        source.notify(MonitorChange::activity);
        // Stopping the routine and sending an activity notify removes the box.
        QVERIFY(!routine.progress());
    }

    void rowsFollowTheirBreakpoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("timesRow");
        QTest::addColumn<bool>("entryRow");
        QTest::addColumn<bool>("documentsRow");
        // Each row gives a width and whether each responsive row stays on one line. The times row
        // wraps at 1000 or less, the entry row at 880 or less, and the documents row at 800.
        QTest::newRow("wide") << 1200 << true << true << true;
        QTest::newRow("1000") << 1000 << false << true << true;
        QTest::newRow("880") << 880 << false << false << true;
        QTest::newRow("800") << 800 << false << false << false;
    }
    void rowsFollowTheirBreakpoints()
    {
        QFETCH(int, width);
        QFETCH(bool, timesRow);
        QFETCH(bool, entryRow);
        QFETCH(bool, documentsRow);
        FakeSettingsViewSource source;
        source.unlocked = true;
        RoutineCard routine(source);
        DocumentsCard documents(source);
        for (QWidget *card : { static_cast<QWidget *>(&routine), static_cast<QWidget *>(&documents) }) {
            // Each card is made 36 pixels wider than the row's width, e.g. 1036 for the "1000"
            // row.
            card->resize(width + 36, 900);
            card->show();
        }
        // QTRY retries because the rows switch only as the resize events reach them after show.
        QTRY_COMPARE(routine.timesRow()->isRow(), timesRow);
        QTRY_COMPARE(routine.fiscalEntryRow()->isRow(), entryRow);
        QTRY_COMPARE(documents.sendingRow()->isRow(), documentsRow);
        // When the entry row is on one line, its switch gets a fixed width of 190 pixels.
        if (entryRow)
            QCOMPARE(routine.fiscalEntrySwitch()->width(), 190);
    }

    void vireveveBannerTones_data()
    {
        QTest::addColumn<bool>("validated");
        QTest::addColumn<bool>("validating");
        // The tone is held as an int, so the enum needs no metatype registration to sit in a data
        // column.
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("spinner");
        // validating decides the spinner. With validated false it is the first validation; with
        // validated true it is a revalidation.
        QTest::newRow("first validation") << false << true << int(VireveveBannerTone::validatingFirst) << true;
        QTest::newRow("again") << true << true << int(VireveveBannerTone::revalidating) << true;
        QTest::newRow("validated") << true << false << int(VireveveBannerTone::validated) << false;
        QTest::newRow("pending") << false << false << int(VireveveBannerTone::pending) << false;
    }
    void vireveveBannerTones()
    {
        QFETCH(bool, validated);
        QFETCH(bool, validating);
        QFETCH(int, tone);
        QFETCH(bool, spinner);
        // The padded message checks that the banner keeps its text untrimmed.
        VireveveValidationBanner banner(validated, validating, QStringLiteral("  texto  "));
        QCOMPARE(int(banner.tone()), tone);
        QCOMPARE(banner.showsSpinner(), spinner);
        QCOMPARE(banner.message(), QStringLiteral("  texto  "));
        const AppOrvellaColors &colors = orvella(&banner);
        // A first validation is info and pending is warning; validated and revalidating both use
        // success.
        const QColor expected = tone == int(VireveveBannerTone::validatingFirst) ? colors.info
            : tone == int(VireveveBannerTone::pending)                           ? colors.warning
                                                                                 : colors.success;
        QCOMPARE(banner.toneColor(), expected);
    }

    // The user and password fields are both obscured and offer no reveal, and the user field still
    // shows its controller's text. A connection notify makes the banner spin and show the status
    // message.
    void loginFieldsAreMaskedWithoutReveal()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        // The text is set before the card is built, so the field already holds it when the card is
        // constructed.
        source.form.vireveveUserController.setText(QStringLiteral("integracao"));
        VireveveCard card(source);
        for (LabeledTextInput *field : { card.userField(), card.passwordField() }) {
            QVERIFY(field->field()->isObscured());
            QVERIFY(!field->offersReveal());
        }
        QCOMPARE(card.userField()->field()->text(), QStringLiteral("integracao"));
        source.validating = true;
        source.statusMessage = QStringLiteral("Conferindo Vireveve e preparando o banco de apoio do monitor...");
        // Validation state reaches the banner through a connection notify, and the banner shows
        // statusMessage as it is.
        source.notify(MonitorChange::connection);
        QVERIFY(card.banner()->showsSpinner());
        QCOMPARE(card.banner()->message(), source.statusMessage);
    }

    void diagnostics_data()
    {
        QTest::addColumn<QList<BranchConfig>>("branches");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("pricing");
        // details lists each tile's detail text in order; tones gives one letter per tile; buttons
        // gives one letter per button, e for enabled and - for disabled.
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("tones");
        QTest::addColumn<QString>("buttons");
        // With no branches the second tile fails even though ready is true, and the last two
        // buttons are disabled.
        QTest::newRow("no branches") << QList<BranchConfig> {} << true << true
                                     << QStringList { "status", "Nenhuma filial carregada.",
                                            "Filiais monitoradas com chave preenchida.",
                                            "Backend ocioso para novas solicitacoes." }
                                     << "offo"
                                     << "ee--";
        // One enabled branch with a key and one paused branch without: the count reads "1 de 2".
        // The paused branch's missing key does not fail the key tile, and all four buttons are
        // enabled.
        const QList<BranchConfig> keyed { sampleBranch("1", "A", true, "a"), sampleBranch("2", "B", false, "") };
        QTest::newRow("with keys") << keyed << true << true
                                   << QStringList { "status", "1 de 2 filial(is) monitorada(s).",
                                          "Filiais monitoradas com chave preenchida.",
                                          "Backend ocioso para novas solicitacoes." }
                                   << "oooo"
                                   << "eeee";
        // Document sending off disables only the fourth button; the tiles are unchanged.
        QTest::newRow("documents off") << keyed << true << false
                                       << QStringList { "status", "1 de 2 filial(is) monitorada(s).",
                                              "Filiais monitoradas com chave preenchida.",
                                              "Backend ocioso para novas solicitacoes." }
                                       << "oooo"
                                       << "eee-";
        // A key of one space counts as missing, like an empty key: both enabled branches are
        // reported as without key. With ready false the first tile fails too, giving "fofo".
        const QList<BranchConfig> missing { sampleBranch("1", "A", true, " "), sampleBranch("2", "B", true, "") };
        QTest::newRow("keys missing") << missing << false << true
                                      << QStringList { "status", "2 de 2 filial(is) monitorada(s).",
                                             "2 filial(is) monitorada(s) sem chave.",
                                             "Backend ocioso para novas solicitacoes." }
                                      << "fofo"
                                      << "ee--";
    }
    void diagnostics()
    {
        QFETCH(QList<BranchConfig>, branches);
        QFETCH(bool, ready);
        QFETCH(bool, pricing);
        QFETCH(QStringList, details);
        QFETCH(QString, tones);
        QFETCH(QString, buttons);
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.setBranches(branches);
        source.ready = ready;
        source.form.pricingEnabled = pricing;
        // The first tile's detail is statusMessage itself, which is why every row expects "status"
        // first.
        source.statusMessage = QStringLiteral("status");
        DiagnosticsCard card(source);
        QStringList shownDetails;
        QString shownTones;
        for (const SettingsCheckTile *tile : card.tiles()) {
            shownDetails << tile->data().detail;
            // ok gives o, busy gives b, and any other tone gives f.
            shownTones += tile->tone() == SettingsCheckTone::ok ? u'o'
                : tile->tone() == SettingsCheckTone::busy       ? u'b'
                                                                : u'f';
        }
        QCOMPARE(shownDetails, details);
        QCOMPARE(shownTones, tones);
        QString shownButtons;
        for (const OButton *button : card.buttons())
            shownButtons += button->logicalEnabled() ? u'e' : u'-';
        QCOMPARE(shownButtons, buttons);
    }

    void diagnosticsButtonsWhileBusy()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        DiagnosticsCard card(source);
        source.refreshing = true;
        source.notify(MonitorChange::operations);
        // The second button is the branch refresh; it spins and is disabled while refreshing.
        OButton *refresh = card.buttons().at(1);
        QCOMPARE(refresh->label(), QStringLiteral("Atualizando filiais"));
        QVERIFY(refresh->isLoading() && !refresh->logicalEnabled());
        source.refreshing = false;
        source.validating = true;
        // Both changes go in one notify, since the MonitorChange values combine with |.
        source.notify(MonitorChange::operations | MonitorChange::connection);
        QCOMPARE(refresh->label(), QStringLiteral("Atualizar filiais"));
        // After the refresh ends, the refresh button stays disabled during validation but no
        // longer spins.
        QVERIFY(!refresh->isLoading() && !refresh->logicalEnabled());
        QCOMPARE(card.buttons().at(0)->label(), QStringLiteral("Validando conexao"));
        QVERIFY(card.buttons().at(0)->isLoading());
        // Validation also spins the first button and turns the first tile busy.
        QCOMPARE(card.tiles().at(0)->tone(), SettingsCheckTone::busy);
    }

    void cnpjShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Only exactly 14 digits get punctuated, as 2.3.3/4-2: 27586543000199 becomes
        // 27.586.543/0001-99.
        QTest::newRow("digits") << "27586543000199"
                                << "27.586.543/0001-99";
        // Text that is already punctuated, a 13-digit string and letters all pass unchanged, and
        // empty text shows "-".
        QTest::newRow("punctuated") << "27.586.543/0001-99"
                                    << "27.586.543/0001-99";
        QTest::newRow("13 digits") << "2758654300051"
                                   << "2758654300051";
        QTest::newRow("letters kept") << "abc"
                                      << "abc";
        QTest::newRow("empty") << ""
                               << "-";
    }
    void cnpjShapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(formatCnpj(text), shown);
    }

    void subtitles_data()
    {
        QTest::addColumn<BranchConfig>("branch");
        QTest::addColumn<QString>("subtitle");
        // The parts are the formatted CNPJ, "city/UF" and the monitoring state, joined with " - ".
        // City and UF are trimmed first, so " Campinas " and " SP " give "Campinas/SP".
        QTest::newRow("full") << sampleBranch("1", "A", true, "k", "27586543000199", " Campinas ", " SP ")
                              << "27.586.543/0001-99 - Campinas/SP - Monitorando";
        // A city without a UF shows alone, and a paused branch reads "Pausada".
        QTest::newRow("city without UF") << sampleBranch("1", "A", false, "", "", "Santos", "") << "Santos - Pausada";
        // A blank CNPJ is skipped and a UF without a city is dropped, leaving only the state.
        QTest::newRow("UF without city") << sampleBranch("1", "A", false, "", " ", "", "SP") << "Pausada";
    }
    void subtitles()
    {
        QFETCH(BranchConfig, branch);
        QFETCH(QString, subtitle);
        QCOMPARE(branchFormSubtitle(branch), subtitle);
    }

    void pendingKeyBanner_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << 0 << "";
        // Up to three missing branches are named. The rest are counted as "e mais N", so four
        // gives "F0, F1, F2 e mais 1"; none gives empty text.
        QTest::newRow("three") << 3
                               << "3 filial(is) monitorada(s) sem chave VarnoFiscal configurada: F0, F1, F2. Envios e "
                                  "consultas dessa filial vao falhar ate a chave ser preenchida e salva.";
        QTest::newRow("four") << 4
                              << "4 filial(is) monitorada(s) sem chave VarnoFiscal configurada: F0, F1, F2 e mais 1. "
                                 "Envios e consultas dessa filial vao falhar ate a chave ser preenchida e salva.";
    }
    void pendingKeyBanner()
    {
        QFETCH(int, missing);
        QFETCH(QString, message);
        // A branch with a key and a paused branch without one are never counted, so the count in
        // the message equals missing.
        QList<BranchConfig> branches { sampleBranch("k", "Com chave", true, "x"),
            sampleBranch("p", "Pausada", false, "") };
        for (int i = 0; i < missing; ++i)
            branches.append(sampleBranch(QString::number(i), QStringLiteral("F%1").arg(i), true, ""));
        // The free function and the card's banner must give the same text.
        QCOMPARE(pendingKeyMessage(branches), message);
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.setBranches(branches);
        BranchesCard card(source);
        // isVisibleTo answers relative to the card, so visibility is checked without showing any
        // window.
        QCOMPARE(card.pendingBanner()->isVisibleTo(&card), missing > 0);
        QCOMPARE(card.pendingBanner()->message(), message);
        QVERIFY(!card.emptyState()->isVisibleTo(&card));
        // One form per branch, paused and keyed ones included.
        QCOMPARE(card.forms().size(), branches.size());
    }

    void noBranchesShowTheEmptyState()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        BranchesCard card(source);
        // With no branches, the empty state shows and neither the banner nor any form is built.
        QVERIFY(card.emptyState()->isVisibleTo(&card));
        QVERIFY(card.emptyState()->text().startsWith(QStringLiteral("Nenhuma filial carregada.")));
        QVERIFY(!card.pendingBanner()->isVisibleTo(&card));
        QVERIFY(card.forms().isEmpty());
    }

    // Forms are kept by branch id across list changes, and a form's body is built only on its
    // first expand. A refresh must not take focus or move the caret in an open field.
    void formsAreKeptByIdAndBuiltOnFirstOpen()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.setBranches({ sampleBranch("1", "Um", true, "a"), sampleBranch("2", "Dois", true, "b") });
        BranchesCard card(source);
        card.resize(1000, 800);
        card.show();
        card.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        BranchConfigForm *two = card.form("2");
        // A collapsed form that was never opened has no body yet.
        QVERIFY(!two->isExpanded() && !two->body());
        QTest::mouseClick(two->header(), Qt::LeftButton);
        QVERIFY(two->isExpanded() && two->body());
        LabeledTextInput *name = two->field("branchName");
        QVERIFY(name);
        auto *editor = qobject_cast<QLineEdit *>(name->field()->editor());
        editor->setFocus();
        // Typed text goes to branch 2's name controller, turning "Dois" into "Doisxx" there; the
        // next list carries the same name.
        QTest::keyClicks(editor, QStringLiteral("xx"));
        // The caret is set to 2 so a refresh that moved it would show.
        editor->setCursorPosition(2);

        // A new order, a new branch and a gone one: the open form and its field stay.
        source.setBranches({ sampleBranch("3", "Tres", true, "c"), sampleBranch("2", "Doisxx", false, "b") });
        // Branch 1 is dropped, branch 3 is new and comes first, and branch 2 is now paused.
        source.notify(MonitorChange::branches);
        // Form 2 is the same pointer and so is its field: reconciliation updates forms in place
        // rather than rebuilding them.
        QCOMPARE(card.form("2"), two);
        QVERIFY(!card.form("1"));
        QCOMPARE(card.forms().front()->branchId(), QStringLiteral("3"));
        QCOMPARE(two->field("branchName"), name);
        QVERIFY(two->isExpanded());
        // The paused branch shows "Pausada" in both the header subtitle and the monitoring switch.
        QCOMPARE(two->header()->subtitle(), QStringLiteral("Pausada"));
        QCOMPARE(two->header()->text(), QStringLiteral("Doisxx"));
        QCOMPARE(two->monitoringSwitch()->title(), QStringLiteral("Pausada"));
        source.notify(tickChanges);
        // Neither the tick nor data and operations refreshes may disturb the focused editor.
        source.notify(MonitorChange::data | MonitorChange::operations);
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->cursorPosition(), 2);
        QCOMPARE(source.names["2"]->text(), QStringLiteral("Doisxx"));
    }

    // A form's key banner follows the key as it is typed into the branch's token controller. The
    // card's pending banner follows only the branch list.
    void keyBannerFollowsTheTypedKey()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.setBranches({ sampleBranch("1", "Um", true, "") });
        BranchesCard card(source);
        BranchConfigForm *form = card.form("1");
        // The form is expanded so its key banner exists before visibility is checked.
        form->setExpanded(true);
        QVERIFY(form->keyBanner()->isVisibleTo(form));
        source.tokens["1"]->setText(QStringLiteral("chave"));
        QVERIFY(!form->keyBanner()->isVisibleTo(form));
        // The card's banner reads the branch list, not the field.
        QVERIFY(card.pendingBanner()->isVisibleTo(&card));
        // A key of only spaces counts as empty and shows the banner again.
        source.tokens["1"]->setText(QStringLiteral("  "));
        QVERIFY(form->keyBanner()->isVisibleTo(form));
        // A paused branch shows no key banner.
        source.setBranches({ sampleBranch("1", "Um", false, "") });
        // With the branch paused, neither banner shows; the key field still offers reveal, unlike
        // the login fields.
        source.notify(MonitorChange::branches);
        QVERIFY(!form->keyBanner()->isVisibleTo(form));
        QVERIFY(!card.pendingBanner()->isVisibleTo(&card));
        QVERIFY(form->field("branchToken")->offersReveal());
    }

    // Dropdowns turn stored codes into labels, with fallbacks for unknown codes. Picks reach the
    // source, except the environment. Text fields uppercase or keep input as typed, and the store
    // size is validated.
    void branchFieldsAndChoices()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        BranchConfig branch = sampleBranch("7", "Sete", true, "k");
        // These are unknown or padded codes, used to check how the dropdowns fall back or match.
        branch.defaultEntryOrigin = QStringLiteral("xx");
        branch.defaultOutputScenario = QStringLiteral(" sac ");
        branch.taxRegime = QStringLiteral("regime");
        branch.squareMeters = QStringLiteral("120,5");
        source.setBranches({ branch });
        BranchesCard card(source);
        card.resize(1000, 900);
        card.show();
        BranchConfigForm *form = card.form("7");
        form->setExpanded(true);
        // The unknown code "xx" shows "Distribuidor"; " sac " is trimmed and matched to the SAC
        // option; the unknown "regime" shows "Nao informado".
        QCOMPARE(form->dropdown("branchEntryOrigin")->dropdown()->triggerText(), QStringLiteral("Distribuidor"));
        QCOMPARE(form->dropdown("branchOutputScenario")->dropdown()->triggerText(),
            QStringLiteral("SAC - Saida atacado contribuinte"));
        QCOMPARE(form->dropdown("branchTaxRegime")->dropdown()->triggerText(), QStringLiteral("Nao informado"));
        QCOMPARE(form->dropdown("branchEnvironment")->dropdown()->triggerText(), QStringLiteral("Producao"));
        // At 1000 pixels the field grid settles on three columns.
        QTRY_COMPARE(form->fieldGrid()->columns(), 3);

        // A choice goes to the controller; "Ambiente" stays on production.
        auto pick = [](LabeledDropdown<QString> *dropdown, int index) {
            // Opens the dropdown, waits for its panel, then clicks the item at index.
            dropdown->dropdown()->toggle();
            QTRY_VERIFY(dropdown->dropdown()->panel());
            QTest::mouseClick(dropdown->dropdown()->panel()->items().at(index), Qt::LeftButton);
        };
        pick(form->dropdown("branchEntryOrigin"), 4);
        pick(form->dropdown("branchEnvironment"), 1);
        // Picking an environment closes the panel but leaves the trigger on Producao.
        QTRY_VERIFY(!form->dropdown("branchEnvironment")->dropdown()->isOpen());
        QCOMPARE(form->dropdown("branchEnvironment")->dropdown()->triggerText(), QStringLiteral("Producao"));
        // Only the entry-origin pick is recorded: item 4 sends code TR for branch 7, and the
        // environment pick records no call.
        QCOMPARE(source.calls, QStringList { "setBranchDefaultEntryOrigin:7,TR" });

        // UF and SPED profile are upper-cased as typed, caret in place.
        for (const char *name : { "branchUf", "branchSpedProfile" }) {
            auto *editor = qobject_cast<QLineEdit *>(form->field(QLatin1String(name))->field()->editor());
            editor->setFocus();
            QTest::keyClicks(editor, QStringLiteral("sp"));
            editor->setCursorPosition(1);
            QTest::keyClicks(editor, QStringLiteral("x"));
            // Typing "sp", moving the caret to 1 and typing "x" gives "SXP" with the caret at 2,
            // so uppercasing keeps the caret where the user typed.
            QCOMPARE(editor->text(), QStringLiteral("SXP"));
            QCOMPARE(editor->cursorPosition(), 2);
        }
        // The UF controller holds the uppercased text.
        QCOMPARE(source.ufs["7"]->text(), QStringLiteral("SXP"));

        // A CNPJ with punctuation is typed as it is.
        auto *cnpj = qobject_cast<QLineEdit *>(form->field("branchCnpj")->field()->editor());
        cnpj->setFocus();
        QTest::keyClicks(cnpj, QStringLiteral("27.586/0001-99"));
        // The CNPJ controller receives the punctuated text unchanged, with no formatting or
        // stripping while typing.
        QCOMPARE(source.cnpjs["7"]->text(), QStringLiteral("27.586/0001-99"));

        // A store size that is not a number is marked at its field.
        QVERIFY(!form->squareMetersError()->isVisibleTo(form));
        source.squareMeters["7"]->setText(QStringLiteral("12 m"));
        // "12 m" shows the error without a notify; clearing the text hides it, so an empty store
        // size counts as valid.
        QVERIFY(form->squareMetersError()->isVisibleTo(form));
        source.squareMeters["7"]->setText(QString());
        QVERIFY(!form->squareMetersError()->isVisibleTo(form));
    }

    // While locked, fields, dropdowns and the capture button are read-only or disabled, but the
    // monitoring switch still works. Unlocking enables editing, except the city field.
    void lockedFormsReadOnly()
    {
        FakeSettingsViewSource source;
        source.setBranches({ sampleBranch("1", "Um", true, "k") });
        BranchesCard card(source);
        card.resize(1000, 900);
        card.show();
        BranchConfigForm *form = card.form("1");
        form->setExpanded(true);
        QVERIFY(form->field("branchName")->isReadOnly());
        QVERIFY(!form->dropdown("branchTaxRegime")->dropdown()->logicalEnabled());
        QVERIFY(!form->captureButton()->logicalEnabled());
        // The monitoring switch stays enabled even while the source is locked.
        QVERIFY(form->monitoringSwitch()->logicalEnabled());
        source.unlocked = true;
        // The unlock reaches the form through a navigation notify.
        source.notify(MonitorChange::navigation);
        QVERIFY(!form->field("branchName")->isReadOnly());
        // The city is never stored: it shows what the ERP reports, unlocked too.
        QVERIFY(form->field("branchCity")->isReadOnly());
        QVERIFY(form->captureButton()->logicalEnabled());
        QTest::mouseClick(form->captureButton(), Qt::LeftButton);
        QTest::mouseClick(form->monitoringSwitch(), Qt::LeftButton);
        // Both calls carry the branch id. The switch sends false because the branch started
        // enabled.
        QCOMPARE(source.calls, (QStringList { "captureVarnoToken:1", "setBranchMonitoring:1,false" }));
        // A branch id in captures makes that form's capture button spin and disable after an
        // operations notify.
        source.captures.insert("1");
        source.notify(MonitorChange::operations);
        QVERIFY(form->captureButton()->isLoading());
        QVERIFY(!form->captureButton()->logicalEnabled());
    }

    void certificateStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("shownMessage");
        QTest::addColumn<QString>("buttons"); // upload label; remove shown/enabled
        const QString defaultMessage =
            QStringLiteral("Configure o certificado digital A1 para monitorar documentos fiscais desta filial.");
        // A null status means no certificate entry at all; like the "unknown" row, it shows
        // Pendente with the default message and no remove button.
        QTest::newRow("no entry") << QString() << false << QString() << false << false << "Pendente" << defaultMessage
                                  << "Enviar A1";
        QTest::newRow("ready") << "ready" << true << "ok" << true << false << "Pronto"
                               << "ok"
                               << "Trocar A1 +e";
        QTest::newRow("expired") << "expired" << true << "vencido" << true << false << "Vencido"
                                 << "vencido"
                                 << "Trocar A1 +e";
        // A blank message falls back to the default text, and a mismatch shows "Atencao".
        QTest::newRow("mismatch") << "cnpj_mismatch" << true << " " << false << false << "Atencao" << defaultMessage
                                  << "Trocar A1 +e";
        QTest::newRow("unknown") << "whatever" << false << "" << false << false << "Pendente" << defaultMessage
                                 << "Enviar A1";
        // Busy disables the remove button and the upload button and makes upload spin.
        QTest::newRow("busy") << "ready" << true << "ok" << false << true << "Pronto"
                              << "ok"
                              << "Trocar A1 +-";
    }
    void certificateStates()
    {
        QFETCH(QString, status);
        QFETCH(bool, held);
        QFETCH(QString, message);
        QFETCH(bool, dated);
        QFETCH(bool, busy);
        QFETCH(QString, chip);
        QFETCH(QString, shownMessage);
        QFETCH(QString, buttons);
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.setBranches({ sampleBranch("1", "Um", true, "k") });
        // QString() is null, unlike "", so only the "no entry" row adds no certificate to the
        // list.
        if (!status.isNull()) {
            FiscalDocumentCertificateStatus certificate;
            certificate.branchId = QStringLiteral("1");
            certificate.status = status;
            certificate.hasCertificate = held;
            certificate.message = message;
            if (dated)
                certificate.validTo = QDateTime(QDate(2026, 5, 31), QTime(23, 59));
            source.certificateList = { certificate };
        }
        // Putting a branch id into certificateBusy is what marks that branch's certificate as
        // busy.
        if (busy)
            source.certificateBusy.insert(QStringLiteral("1"));
        BranchesCard card(source);
        BranchConfigForm *form = card.form("1");
        form->setExpanded(true);
        CertificateConfigPanel *panel = form->certificatePanel();
        QCOMPARE(panel->chip()->label(), chip);
        QCOMPARE(panel->messageView()->text(), shownMessage);
        QCOMPARE(panel->validityView()->isVisibleTo(panel), dated);
        if (dated)
            QCOMPARE(panel->validityView()->text(), QStringLiteral("Valido ate 31/05/2026"));
        QString shownButtons = panel->uploadButton()->label();
        if (panel->removeButton()->isVisibleTo(panel))
            shownButtons += QStringLiteral(" +") + (panel->removeButton()->logicalEnabled() ? u'e' : u'-');
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(panel->uploadButton()->isLoading(), busy);
        QCOMPARE(panel->uploadButton()->logicalEnabled(), !busy);
        const ColorScheme &scheme = themeOf(panel).scheme;
        // Ready and mismatch use fixed colours, expired uses the scheme's error colour, and any
        // other status uses outline; the panel and chip must share the same colour.
        const QColor expected = status == QLatin1String("ready") ? QColor::fromRgba(0xFF00856F)
            : status == QLatin1String("expired")                 ? scheme.error
            : status == QLatin1String("cnpj_mismatch")           ? QColor::fromRgba(0xFFB98212)
                                                                 : scheme.outline;
        QCOMPARE(panel->color(), expected);
        QCOMPARE(panel->chip()->color(), expected);
    }

    void certificateButtonsCallTheActions()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.setBranches({ sampleBranch("1", "Um", true, "k") });
        FiscalDocumentCertificateStatus certificate;
        certificate.branchId = QStringLiteral("1");
        certificate.status = QStringLiteral("ready");
        certificate.hasCertificate = true;
        source.certificateList = { certificate };
        BranchesCard card(source);
        BranchConfigForm *form = card.form("1");
        form->setExpanded(true);
        // Remove, then upload: calls are recorded in click order, each with the branch id.
        QTest::mouseClick(form->certificatePanel()->removeButton(), Qt::LeftButton);
        QTest::mouseClick(form->certificatePanel()->uploadButton(), Qt::LeftButton);
        QCOMPARE(
            source.calls, (QStringList { "deleteFiscalDocumentCertificate:1", "uploadFiscalDocumentCertificate:1" }));
        // The removal took the entry away: back to "Pendente".
        source.certificateList.clear();
        source.notify(MonitorChange::data);
        QCOMPARE(form->certificatePanel()->chip()->label(), QStringLiteral("Pendente"));
        // Without an entry the remove button hides and upload reads "Enviar A1" again.
        QVERIFY(!form->certificatePanel()->removeButton()->isVisibleTo(form));
        QCOMPARE(form->certificatePanel()->uploadButton()->label(), QStringLiteral("Enviar A1"));
    }

    // With 100 branches "Conexoes" shows every form, and a refresh of the
    // controller builds no form or field (how fast: bench/).
    void hundredBranchesRefreshBuildsNothing()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        QList<BranchConfig> branches;
        // Every third branch is paused (i % 3 == 0) and every fifth has no key (i % 5 == 0), so
        // branch 15 is both.
        for (int i = 0; i < 100; ++i)
            branches.append(sampleBranch(QString::number(i), QStringLiteral("Filial %1").arg(i), i % 3 != 0,
                i % 5 ? QStringLiteral("k") : QString(), QStringLiteral("27586543000199"), QStringLiteral("Cidade"),
                QStringLiteral("SP")));
        source.setBranches(branches);
        SettingsView view(source);
        view.resize(1400, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Selecting tab 0 and processing events lets the branches card build before its forms are
        // counted.
        view.tabs()->select(0);
        QCoreApplication::processEvents();
        auto *card = view.findChild<BranchesCard *>();
        QVERIFY(card);
        QCOMPARE(card->forms().size(), 100);
        // One form is expanded so that the fields in its body are part of the widget count too.
        card->forms().front()->setExpanded(true);
        // The widget count before the refreshes. Five notifies of every change must leave it
        // equal, so no form or field is built or dropped.
        const int widgets = int(view.findChildren<QWidget *>().size());
        for (int round = 0; round < 5; ++round)
            source.notify(MonitorChange::branches | MonitorChange::data | MonitorChange::operations
                | MonitorChange::connection | MonitorChange::form);
        QCOMPARE(int(view.findChildren<QWidget *>().size()), widgets);
    }
};

VARNO_TEST_MAIN(SettingsCardsTest)
#include "tst_settings_cards.moc"
