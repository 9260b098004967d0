/*
 * Unit and widget tests for the settings screen. The overview tiles are checked first as pure
 * data: settingsOverviewTiles turns a SettingsOverviewInput into four tiles, and each tile's
 * ok/busy flags map to a tone. Widget tests then drive a FakeSettingsViewSource. They set its
 * flags or branch list and call notify() with a MonitorChange kind, then check how
 * SettingsOverviewBand and SettingsView react: tab list, content cards, save button state, the
 * cross-fade overlay and the help dialog.
 */
#include "features/FakeSettingsViewSource.h"
#include "features/settings/SettingsOverview.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsView.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/PaintLog.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ResponsiveRow.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace varno;
using namespace varno::testing;

namespace {

// Builds a branch whose name is derived from the id, so id "2" gives "Filial 2"; only enabled and
// the token alias vary between test rows.
BranchConfig branch(const QString &id, bool enabled, const QString &token)
{
    BranchConfig b;
    b.id = id;
    b.name = QStringLiteral("Filial ") + id;
    b.enabled = enabled;
    b.tokenAlias = token;
    return b;
}

// Button texts in the order tabs->buttons() returns them, which is the order the tests compare
// against.
QStringList tabTitles(const SettingsTabs *tabs)
{
    QStringList titles;
    for (const SettingsTabButton *button : tabs->buttons())
        titles << button->text();
    return titles;
}

// Keeps only direct widget children of the current content that have a non-empty objectName, in
// child order, so unnamed helpers and non-widget children such as layouts never reach the
// comparison.
QStringList cardNames(const SettingsTabs *tabs)
{
    QStringList names;
    for (QObject *child : tabs->content()->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->objectName().isEmpty())
            names << widget->objectName();
    return names;
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry these types in data rows.
Q_DECLARE_METATYPE(SettingsOverviewInput)
Q_DECLARE_METATYPE(SettingsCheckTone)

class SettingsViewTest : public QObject {
    Q_OBJECT

private slots:
    // The light theme is applied once before any test, so the colour comparisons below read one
    // palette.
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // Each row picks one of the four tiles by index. The rows show 0 as the connection tile, 1 as
    // branch keys, 2 as timers and 3 as backend activity. Each row gives that tile's expected
    // detail text and tone.
    void overviewTiles_data()
    {
        QTest::addColumn<SettingsOverviewInput>("input");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<SettingsCheckTone>("tone");

        SettingsOverviewInput none;
        QTest::newRow("no branches") << none << 1 << "0 filial(is) pronta(s)" << SettingsCheckTone::failing;
        QTest::newRow("pending connection") << none << 0 << "Vireveve pendente" << SettingsCheckTone::failing;
        SettingsOverviewInput validating = none;
        validating.vireveveReady = true;
        validating.validatingVireveve = true;
        // Both flags are true here and the expected tone is busy, so validation takes precedence
        // over readiness.
        QTest::newRow("validating wins over ready")
            << validating << 0 << "Validando Vireveve" << SettingsCheckTone::busy;
        SettingsOverviewInput ready = none;
        ready.vireveveReady = true;
        QTest::newRow("validated") << ready << 0 << "Vireveve validado" << SettingsCheckTone::ok;

        SettingsOverviewInput keys = none;
        // Branch 1 counts as ready, branch 3 is disabled and ignored, and branches 2
        // (whitespace-only key) and 4 (empty key) are enabled without a key, giving the count of
        // 2.
        keys.branches = { branch("1", true, "a"), branch("2", true, " "), branch("3", false, ""),
            branch("4", true, "") };
        QTest::newRow("monitored without key") << keys << 1 << "2 filial(is) sem chave" << SettingsCheckTone::failing;
        // Only the two enabled branches are counted, both have keys, so the tone is ok.
        keys.branches = { branch("1", true, "a"), branch("2", false, ""), branch("3", true, "c") };
        QTest::newRow("keys in place") << keys << 1 << "2 filial(is) pronta(s)" << SettingsCheckTone::ok;

        SettingsOverviewInput timers = none;
        // With every field empty the text shows the fallbacks 01:00, 20min and 30min, and the tone
        // is failing because both switches are off.
        QTest::newRow("timer fallbacks") << timers << 2 << "Retornos 01:00, Docs fiscais 20min, notas 30min"
                                         << SettingsCheckTone::failing;
        // The spaces are trimmed, so the time shows as 02:30.
        timers.returnCheckTime = QStringLiteral(" 02:30 ");
        // A non-numeric pricing interval falls back to 20min.
        timers.pricingInterval = QStringLiteral("abc");
        // After trimming, 45 is accepted; with both switches on, the tone becomes ok.
        timers.fiscalEntryInterval = QStringLiteral(" 45 ");
        timers.pricingEnabled = true;
        timers.fiscalEntryEnabled = true;
        QTest::newRow("typed timers") << timers << 2 << "Retornos 02:30, Docs fiscais 20min, notas 45min"
                                      << SettingsCheckTone::ok;
        timers.fiscalEntryEnabled = false;
        // "4.5" is not taken as a whole number, so notas falls back to 30min, and the switched-off
        // entry makes the tone failing.
        timers.fiscalEntryInterval = QStringLiteral("4.5");
        QTest::newRow("one switch off") << timers << 2 << "Retornos 02:30, Docs fiscais 20min, notas 30min"
                                        << SettingsCheckTone::failing;

        SettingsOverviewInput backend = none;
        QTest::newRow("idle") << backend << 3 << "Ocioso" << SettingsCheckTone::ok;
        // Each following flag is added on top of the previous ones, which shows the priority:
        // sending0200 beats sendingPricing, which beats anyRoutineBusy.
        backend.anyRoutineBusy = true;
        QTest::newRow("working") << backend << 3 << "Trabalhando" << SettingsCheckTone::busy;
        backend.sendingPricing = true;
        QTest::newRow("pricing") << backend << 3 << "Enviando Pricing" << SettingsCheckTone::busy;
        backend.sending0200 = true;
        QTest::newRow("products first") << backend << 3 << "Enviando produtos" << SettingsCheckTone::busy;
    }
    void overviewTiles()
    {
        QFETCH(SettingsOverviewInput, input);
        QFETCH(int, tile);
        QFETCH(QString, detail);
        QFETCH(SettingsCheckTone, tone);
        const auto tiles = settingsOverviewTiles(input);
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles[tile].detail, detail);
        // The tone is recomputed from the tile's own flags rather than stored, so this checks both
        // the flags and the mapping.
        QCOMPARE(settingsCheckTone(tiles[tile].ok, tiles[tile].busy), tone);
    }

    void checkTileColoursFollowTheTone()
    {
        // Both flags set gives the warning colour and the sync mark; ok alone gives success;
        // neither gives danger with the error mark.
        SettingsCheckTile tile(
            { QStringLiteral("outlined/key"), QStringLiteral("T"), QStringLiteral("D"), true, true });
        QCOMPARE(tile.toneColor(), orvella(&tile).warning);
        QCOMPARE(tile.markIcon(), QStringLiteral("round/sync"));
        tile.setData({ QStringLiteral("outlined/key"), QStringLiteral("T"), QStringLiteral("D"), true, false });
        QCOMPARE(tile.toneColor(), orvella(&tile).success);
        tile.setData({ QStringLiteral("outlined/key"), QStringLiteral("T"), QStringLiteral("D"), false, false });
        QCOMPARE(tile.toneColor(), orvella(&tile).danger);
        QCOMPARE(tile.markIcon(), QStringLiteral("round/error"));
    }

    // The boundaries tested are 900 and 620. From 900 up the grid has four columns with spacing 8,
    // from 620 to 899 it has two with spacing 10, and below 620 it has one.
    void overviewRowsFollowTheBandWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("spacing");
        QTest::newRow("wide") << 1000 << 4 << 8;
        QTest::newRow("900") << 900 << 4 << 8;
        QTest::newRow("899") << 899 << 2 << 10;
        QTest::newRow("620") << 620 << 2 << 10;
        QTest::newRow("narrow") << 619 << 1 << 10;
    }
    void overviewRowsFollowTheBandWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, spacing);
        FakeSettingsViewSource source;
        SettingsOverviewBand band(source);
        band.resize(width, 200);
        band.show();
        // QTRY is used because the column count is only settled after the resize and show events
        // are processed.
        QTRY_COMPARE(band.grid()->columns(), columns);
        QCOMPARE(band.grid()->spacing(), spacing);
        // Equal tiles: the row width less the gaps, shared.
        const int expected = (width - spacing * (columns - 1)) / columns;
        // One pixel of tolerance absorbs integer rounding when the layout shares leftover pixels.
        QTRY_VERIFY2(qAbs(band.tiles().front()->width() - expected) <= 1,
            qPrintable(QString::number(band.tiles().front()->width())));
    }

    void timersFollowTheFieldsAndKeysFollowTheBranchList()
    {
        FakeSettingsViewSource source;
        source.setBranches({ branch("1", true, "") });
        SettingsOverviewBand band(source);
        QCOMPARE(band.tiles()[1]->data().detail, QStringLiteral("1 filial(is) sem chave"));
        // No notify() follows this, so the band must pick up the controller's text change by
        // itself.
        source.returnCheckTimeController().setText(QStringLiteral("03:15"));
        QVERIFY(band.tiles()[2]->data().detail.startsWith(QStringLiteral("Retornos 03:15,")));
        // A key typed into a branch field is not the branch list.
        source.tokens["1"]->setText(QStringLiteral("chave"));
        source.notify(MonitorChange::form);
        // A form notification alone leaves the key count unchanged.
        QCOMPARE(band.tiles()[1]->data().detail, QStringLiteral("1 filial(is) sem chave"));
        source.setBranches({ branch("1", true, "chave") });
        // The count changes only once the branch list itself holds the key and a branches
        // notification is sent.
        source.notify(MonitorChange::branches);
        QCOMPARE(band.tiles()[1]->data().detail, QStringLiteral("1 filial(is) pronta(s)"));
    }

    void lockedScreenShowsFiscalAloneWithoutSave()
    {
        FakeSettingsViewSource source;
        SettingsView view(source);
        view.resize(1400, 900);
        view.show();
        QCOMPARE(tabTitles(view.tabs()), QStringList { "Fiscal" });
        // Index 2 is the Fiscal position in the full four-tab list; it keeps that index even when
        // it is the only button shown.
        QCOMPARE(view.tabs()->selectedIndex(), 2);
        QCOMPARE(cardNames(view.tabs()), QStringList { "fiscalRulesCard" });
        QVERIFY(!view.saveButton()->isVisibleTo(&view));
        // Another index is not available while locked.
        view.tabs()->select(0);
        QCOMPARE(view.tabs()->shownIndex(), 2);
        QCOMPARE(cardNames(view.tabs()), QStringList { "fiscalRulesCard" });
    }

    void unlockingKeepsTheRulesCardAndAddsTheOthers()
    {
        FakeSettingsViewSource source;
        SettingsView view(source);
        view.resize(1400, 900);
        view.show();
        // The QPointer becomes null if the card is deleted, so the check after unlocking proves
        // this same card object survived the tab rebuild.
        QPointer<QWidget> rules = view.tabs()->content()->findChild<QWidget *>(QStringLiteral("fiscalRulesCard"));
        QVERIFY(rules);
        source.unlocked = true;
        // A navigation notification makes the view rebuild its tabs from the now unlocked source.
        source.notify(MonitorChange::navigation);
        QCOMPARE(tabTitles(view.tabs()), (QStringList { "Conexoes", "Rotinas", "Fiscal", "Diagnostico" }));
        QCOMPARE(view.tabs()->shownIndex(), 2);
        QVERIFY(rules);
        QCOMPARE(cardNames(view.tabs()), (QStringList { "fiscalRulesCard", "fiscalMaintenanceCard", "lc224Card" }));
        QVERIFY(view.saveButton()->isVisibleTo(&view));
        QCOMPARE(view.tabs()->buttons().at(2)->isSelected(), true);
    }

    void aTabShownAgainIsBuiltAnewAndCrossFades()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        SettingsView view(source);
        view.resize(1400, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // This tracks the whole Fiscal content widget, which is expected to be destroyed after
        // switching away.
        QPointer<QWidget> fiscal = view.tabs()->content();
        // Pending update requests are flushed so the window has a finished frame before the click.
        QCoreApplication::sendPostedEvents(&view, QEvent::UpdateRequest);
        // The picture is the window's last frame: the old tab is not drawn
        // again for it.
        {
            // Paint recording is limited to this block, which covers only the click.
            PaintedWidgets painted;
            QTest::mouseClick(view.tabs()->buttons().at(3), Qt::LeftButton);
            QCOMPARE(painted.within(fiscal), 0);
        }
        QCOMPARE(view.tabs()->shownIndex(), 3);
        // Right after the switch, an overlay picture of the old tab sits over the new one for the
        // fade.
        QVERIFY(view.tabs()->fadeOverlay());
        // Only what the window showed of the old tab is pictured.
        QVERIFY(view.tabs()->fadeOverlay()->height() <= view.height());
        // QTRY is used because the old content is removed after the switch, during later event
        // processing.
        QTRY_VERIFY(!fiscal);
        QTRY_VERIFY(!view.tabs()->fadeOverlay()); // gone after 160 ms
        // Returning to Fiscal builds fresh content holding all three cards, and the selection
        // moves back to button 2.
        QTest::mouseClick(view.tabs()->buttons().at(2), Qt::LeftButton);
        QVERIFY(view.tabs()->content() != nullptr);
        QCOMPARE(cardNames(view.tabs()), (QStringList { "fiscalRulesCard", "fiscalMaintenanceCard", "lc224Card" }));
        QVERIFY(view.tabs()->buttons().at(2)->isSelected());
        QVERIFY(!view.tabs()->buttons().at(3)->isSelected());
    }

    void saveButtonFollowsTheValidation()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        SettingsView view(source);
        view.show();
        OButton *save = view.saveButton();
        QCOMPARE(save->label(), QStringLiteral("Salvar configuracao"));
        QVERIFY(save->canPress());
        QTest::mouseClick(save, Qt::LeftButton);
        // A single click records exactly one saveSettings call.
        QCOMPARE(source.calls, QStringList { "saveSettings" });
        source.validating = true;
        // A connection notification with validating set switches the button to its loading label
        // and blocks presses.
        source.notify(MonitorChange::connection);
        QCOMPARE(save->label(), QStringLiteral("Conferindo Vireveve"));
        QVERIFY(save->isLoading());
        QVERIFY(!save->canPress());
    }

    void headerButtonsCloseAndHelp()
    {
        FakeSettingsViewSource source;
        SettingsView view(source);
        view.show();
        QTest::mouseClick(view.closeButton(), Qt::LeftButton);
        // The close button only forwards closeSettings to the source.
        QCOMPARE(source.calls, QStringList { "closeSettings" });
        QTest::mouseClick(view.helpButton(), Qt::LeftButton);
        // The dialog is looked up under the view's window, where it is expected to appear as a
        // child.
        auto *dialog = view.window()->findChild<SettingsHelpDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->width(), 560);
        QCOMPARE(SettingsHelpDialog::paragraphs().size(), 5);
        auto *text = dialog->findChild<QLabel *>(QStringLiteral("settingsHelpText"));
        // The five paragraphs are joined with blank lines, which this checks at the start of the
        // Rotinas paragraph.
        QVERIFY(text->text().contains(QStringLiteral("\n\nNa aba Rotinas,")));
        // The whole text shows: nothing to scroll while the dialog has room.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // A maximum of 0 means the scroll area has nothing to scroll.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        // The label is at least as tall as its wrapped text needs at its current width, so no line
        // is clipped.
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
        dialog->findChild<QAbstractButton *>(QStringLiteral("settingsHelpClose"))->click();
        // QTRY is used because the dialog may leave the window only during later event processing.
        QTRY_VERIFY(!view.window()->findChild<SettingsHelpDialog *>());
    }
};

VARNO_TEST_MAIN(SettingsViewTest)
#include "tst_settings_view.moc"
