/*
 * Exercises the settings card built by lc224Card against a FakeSettingsViewSource. Each test fills
 * fields on the fake source, builds or refreshes the card, then finds child widgets by object name
 * and checks their enabled state, labels, text and table model. The card is expected to read the
 * source when built and again on each notify call, updating the same widgets rather than
 * rebuilding them. Clicks on its buttons are expected to show up as method names in source.calls.
 * The helpers below build preview rows and branches and collect the card's controls, so every test
 * depends on the same object names.
 */
#include "FakeSettingsViewSource.h"

#include "features/settings/SettingsCards.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"

#include <QScrollBar>
#include <QTableView>

using namespace varno;
using namespace varno::testing;

namespace {

// Builds one preview row whose code also feeds the description, so previewRow("2", …) gives
// "Produto 2". applies picks the status text: true gives "Certo" and false gives "Excecao", which
// the table test reads back in column 0. Both NCM fields are fixed, so only code, description and
// status tell rows apart.
Lc224ProductPreview previewRow(const QString &code, bool applies)
{
    Lc224ProductPreview row;
    row.codProduto = code;
    row.description = QStringLiteral("Produto ") + code;
    row.ncmOriginal = QStringLiteral("0302.51.00");
    row.ncmCanonical = QStringLiteral("03025100");
    row.applies = applies;
    row.status = applies ? QStringLiteral("Certo") : QStringLiteral("Excecao");
    return row;
}

// Derives the branch name from the id, so id "7" gives "Filial 7". The trade name is what the
// dropdown is expected to show for a listed branch.
BranchConfig lc224Branch(const QString &id, const QString &tradeName)
{
    BranchConfig branch;
    branch.id = id;
    branch.name = QStringLiteral("Filial ") + id;
    branch.tradeName = tradeName;
    return branch;
}

// Pointers to the card's controls as found by lc224Parts. A pointer stays null when no child has
// that object name, which the tests check before use.
struct Lc224CardParts {
    LabeledDropdown<QString> *branch = nullptr;
    OButton *preview = nullptr;
    OButton *apply = nullptr;
    // Gets the buttons of the inclusion box first and then those of the exception box. Index 0
    // therefore maps to the inclusion import call and index 1 to the exception import call in
    // actionsReachTheSource.
    QList<OButton *> imports;
    QList<LabeledTextInput *> lists;
    QTableView *table = nullptr;
};

// Looks every control up by object name, so renaming an object name in the card breaks these
// tests. Each list box is found by name, then searched for its OButtons and its first
// LabeledTextInput, in the order inclusion then exception.
Lc224CardParts lc224Parts(QWidget &card)
{
    Lc224CardParts parts;
    parts.branch = card.findChild<LabeledDropdown<QString> *>(QStringLiteral("lc224Branch"));
    parts.preview = card.findChild<OButton *>(QStringLiteral("lc224Preview"));
    parts.apply = card.findChild<OButton *>(QStringLiteral("lc224Apply"));
    for (const QString &name : { QStringLiteral("lc224Inclusion"), QStringLiteral("lc224Exception") }) {
        QWidget *box = card.findChild<QWidget *>(name);
        for (OButton *button : box->findChildren<OButton *>())
            parts.imports << button;
        parts.lists << box->findChild<LabeledTextInput *>();
    }
    parts.table = card.findChild<QTableView *>(QStringLiteral("lc224PreviewTable"));
    return parts;
}

// Returns an empty string when the card has no child named lc224Message, which is how the tests
// tell that no message is shown.
QString lc224MessageShown(QWidget &card)
{
    auto *message = card.findChild<InlineInfoState *>(QStringLiteral("lc224Message"));
    return message ? message->text() : QString();
}

} // namespace

// Each slot builds its own fake source and card, so nothing carries between tests except the
// application theme, which cardShowsAPreview sets back to light at its end.
class Lc224CardTest final : public QObject {
    Q_OBJECT

private slots:
    // Which controls a state enables, and what the buttons read.
    void controlsFollowTheSource_data()
    {
        // previewing and applying set the source's busy flags, rowsApply gives one preview row per
        // entry with that applies flag, and the remaining columns are the expected results. The
        // rows show that apply needs at least one row that applies, and that either busy flag
        // disables every idle control.
        QTest::addColumn<bool>("previewing");
        QTest::addColumn<bool>("applying");
        QTest::addColumn<QList<bool>>("rowsApply");
        QTest::addColumn<bool>("idleControls");
        QTest::addColumn<bool>("applyEnabled");
        QTest::addColumn<QString>("previewLabel");
        QTest::addColumn<QString>("applyLabel");
        QTest::newRow("no rows") << false << false << QList<bool> {} << true << false << "Conferir"
                                 << "Aplicar";
        QTest::newRow("none applies") << false << false << QList<bool> { false, false } << true << false << "Conferir"
                                      << "Aplicar";
        QTest::newRow("one applies") << false << false << QList<bool> { false, true } << true << true << "Conferir"
                                     << "Aplicar";
        QTest::newRow("previewing") << true << false << QList<bool> {} << false << false << "Conferindo"
                                    << "Aplicar";
        // While applying, apply stays disabled even though its only row applies, and only its
        // label switches to the busy wording.
        QTest::newRow("applying") << false << true << QList<bool> { true } << false << false << "Conferir"
                                  << "Aplicando";
    }
    void controlsFollowTheSource()
    {
        QFETCH(bool, previewing);
        QFETCH(bool, applying);
        QFETCH(QList<bool>, rowsApply);
        QFETCH(bool, idleControls);
        QFETCH(bool, applyEnabled);
        QFETCH(QString, previewLabel);
        QFETCH(QString, applyLabel);
        FakeSettingsViewSource source;
        // lc224Card returns a widget with no parent, so the unique_ptr owns it and deletes it when
        // the test returns.
        std::unique_ptr<QWidget> card(lc224Card(source, nullptr));
        // Showing the card at a fixed size makes the table's isVisible reflect the card's own
        // choice.
        card->resize(1000, 800);
        card->show();
        const Lc224CardParts parts = lc224Parts(*card);
        QVERIFY(parts.branch && parts.preview && parts.apply && parts.table);
        QCOMPARE(parts.imports.size(), 2);
        // Before any row is loaded, the table starts hidden.
        QVERIFY(parts.table->isHidden());

        // Updated in place: the same widgets follow the change.
        source.previewing = previewing;
        source.applying = applying;
        for (int i = 0; i < rowsApply.size(); ++i)
            source.lc224Rows << previewRow(QString::number(i + 1), rowsApply.at(i));
        // Both change flags are raised so a single notify refreshes the busy states and the rows
        // together.
        source.notify(MonitorChange::operations | MonitorChange::data);
        // Comparing a fresh lookup with the pointer taken before notify is what proves the preview
        // button was kept, not replaced. Every later check reads through the old pointers.
        QCOMPARE(card->findChild<OButton *>(QStringLiteral("lc224Preview")), parts.preview);
        QCOMPARE(parts.branch->dropdown()->logicalEnabled(), idleControls);
        QCOMPARE(parts.preview->logicalEnabled(), idleControls);
        QCOMPARE(parts.preview->loading(), previewing);
        QCOMPARE(parts.preview->label(), previewLabel);
        QCOMPARE(parts.apply->logicalEnabled(), applyEnabled);
        QCOMPARE(parts.apply->loading(), applying);
        QCOMPARE(parts.apply->label(), applyLabel);
        // Both import buttons and both list inputs follow the same idle flag as the branch
        // dropdown and the preview button.
        for (OButton *import : parts.imports)
            QCOMPARE(import->logicalEnabled(), idleControls);
        for (LabeledTextInput *list : parts.lists)
            QCOMPARE(list->logicalEnabled(), idleControls);
        // The table appears as soon as any row exists, whether or not a row applies.
        QCOMPARE(parts.table->isVisible(), !rowsApply.isEmpty());
    }

    // "all" and a branch that left the list show the first branch's wording;
    // a listed branch shows its name; a pick goes to the source.
    void branchSelectionShowsAndReports_data()
    {
        // selection is stored on the source before the card is built, and shown is the expected
        // trigger text. Only branch 7 is listed, so "99" stands for a selection the list no longer
        // offers.
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all") << "all"
                             << "Primeira filial carregada";
        QTest::newRow("listed") << "7"
                                << "Loja Centro";
        QTest::newRow("gone") << "99"
                              << "Primeira filial carregada";
    }
    void branchSelectionShowsAndReports()
    {
        QFETCH(QString, selection);
        QFETCH(QString, shown);
        FakeSettingsViewSource source;
        // Branches are set before the card is built, so the dropdown items come from its first
        // read of the source.
        source.setBranches({ lc224Branch(QStringLiteral("7"), QStringLiteral("Loja Centro")) });
        source.lc224Branch = selection;
        std::unique_ptr<QWidget> card(lc224Card(source, nullptr));
        auto *branch = card->findChild<LabeledDropdown<QString> *>(QStringLiteral("lc224Branch"));
        QVERIFY(branch);
        QCOMPARE(branch->dropdown()->triggerText(), shown);
        // The items are "all" followed by each listed branch id, whatever the current selection
        // is.
        QCOMPARE(branch->dropdown()->items(), (std::vector<QString> { QStringLiteral("all"), QStringLiteral("7") }));
    }

    // Clicks preview, apply and both import buttons in that order and expects the source to record
    // the same four calls in the same order. One applying row is loaded so that apply starts
    // enabled and its click is not ignored.
    void actionsReachTheSource()
    {
        FakeSettingsViewSource source;
        source.lc224Rows << previewRow(QStringLiteral("1"), true);
        std::unique_ptr<QWidget> card(lc224Card(source, nullptr));
        card->resize(1000, 800);
        card->show();
        const Lc224CardParts parts = lc224Parts(*card);
        QTest::mouseClick(parts.preview, Qt::LeftButton);
        QTest::mouseClick(parts.apply, Qt::LeftButton);
        QTest::mouseClick(parts.imports.at(0), Qt::LeftButton);
        QTest::mouseClick(parts.imports.at(1), Qt::LeftButton);
        // QTRY_COMPARE retries until the list matches or the timeout ends, so calls that reach the
        // source after the event loop turns are still counted.
        QTRY_COMPARE(source.calls,
            (QStringList { "previewLc224", "applyLc224", "onImportLc224Inclusion", "onImportLc224Exception" }));
    }

    // The message row comes and goes with the message; the table lists the
    // rows in the order received.
    void messageAndTableFollowTheSource()
    {
        FakeSettingsViewSource source;
        std::unique_ptr<QWidget> card(lc224Card(source, nullptr));
        // A new card over a source with no text has no message widget at all.
        QCOMPARE(lc224MessageShown(*card), QString());
        source.lc224Text = QStringLiteral("Conferindo produtos no Vireveve...");
        source.notify(MonitorChange::data);
        QCOMPARE(lc224MessageShown(*card), source.lc224Text);
        // Text made only of spaces counts as no message, so the widget is removed rather than left
        // showing blanks.
        source.lc224Text = QStringLiteral("   ");
        source.notify(MonitorChange::data);
        QVERIFY(!card->findChild<InlineInfoState *>(QStringLiteral("lc224Message")));

        // 20000 rows are loaded, with every third one (i = 0, 3, 6 …) not applying, to check that
        // the table keeps every row in the order received.
        for (int i = 0; i < 20000; ++i)
            source.lc224Rows << previewRow(QString::number(i + 1), i % 3 != 0);
        source.notify(MonitorChange::data);
        auto *table = card->findChild<QTableView *>(QStringLiteral("lc224PreviewTable"));
        QCOMPARE(table->model()->rowCount(), 20000);
        // The columns are status, code, canonical NCM and description. Row 0 has code "1". Row 1
        // comes from i = 1, and 1 % 3 != 0, so it applies and its status is "Certo".
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("1"));
        QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("Certo"));
        QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("03025100"));
        QCOMPARE(table->model()->index(1, 3).data().toString(), QStringLiteral("Produto 2"));
        // However many rows there are, the height stays within a 360 px body plus the header and a
        // 40 px margin, so the table scrolls instead of growing.
        QVERIFY(table->height() <= 360 + table->horizontalHeader()->height() + 40);
        QCOMPARE(table->maximumWidth(), 760);
    }

    // A list that scrolls keeps its columns within the 760 px: at full width
    // there is no sideways bar, narrower there is one.
    void aLongPreviewScrollsOnlyDownAtFullWidth()
    {
        // 40 rows are more than the limited table height can hold, so a vertical bar must appear.
        FakeSettingsViewSource source;
        for (int i = 0; i < 40; ++i)
            source.lc224Rows << previewRow(QString::number(i + 1), i % 2 == 0);
        std::unique_ptr<QWidget> card(lc224Card(source, nullptr));
        card->resize(1100, 1200);
        card->show();
        // Waits until the window is actually on screen, so that scroll bar visibility and geometry
        // are real.
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        auto *table = card->findChild<QTableView *>(QStringLiteral("lc224PreviewTable"));
        // At 1100 px the table grows to its 760 px maximum width.
        QTRY_COMPARE(table->width(), 760);
        QTRY_VERIFY(table->verticalScrollBar()->isVisible());
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        // At 600 px the card is narrower than 760 px, so the table shrinks and its columns need a
        // sideways bar.
        card->resize(600, 1200);
        QTRY_VERIFY(table->horizontalScrollBar()->isVisible());
    }

    // Pictures of the card with a preview, for a person to look at.
    void cardShowsAPreview_data()
    {
        // Runs once per theme so that both a light and a dark picture are saved.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void cardShowsAPreview()
    {
        QFETCH(bool, dark);
        // The theme is global. It is set before the card is built and set back to light at the
        // end, so later tests start from light.
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        FakeSettingsViewSource source;
        source.setBranches({ lc224Branch(QStringLiteral("7"), QStringLiteral("Loja Centro")) });
        // The inclusion list is given two lines of text so that the picture shows a filled list.
        source.form.lc224InclusionController.setText(QStringLiteral("03.02\n0713.33"));
        source.lc224Text =
            QStringLiteral("3 produto(s) encontrados: 2 certo(s), 1 excecao(oes). Nada foi gravado ainda.");
        source.lc224Rows << previewRow(QStringLiteral("101"), true) << previewRow(QStringLiteral("102"), false)
                         << previewRow(QStringLiteral("103"), true);
        std::unique_ptr<QWidget> card(lc224Card(source, nullptr));
        card->resize(1100, 900);
        card->show();
        // The waits are fixed pauses for layout and painting before each screenshot; they assert
        // nothing.
        QTest::qWait(300);
        saveScreen(*card, QStringLiteral("lc224-preview-") + (dark ? "dark" : "light"));
        // A narrower, taller size captures how the card lays out when width is short.
        card->resize(700, 1100);
        QTest::qWait(200);
        saveScreen(*card, QStringLiteral("lc224-preview-narrow-") + (dark ? "dark" : "light"));
        applyApplicationTheme(Brightness::light);
    }
};

// Expands to the test entry point for this class. The moc include that follows supplies the
// Q_OBJECT code for a class declared in a .cpp file.
VARNO_TEST_MAIN(Lc224CardTest)
#include "tst_lc224_card.moc"
