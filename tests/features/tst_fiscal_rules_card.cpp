/*
 * Checks the ICMS rule editors that keep their rows in step with JSON text held by a
 * TextController. The CFOP rules editor state turns text into editable rows, writes edits back,
 * reloads only on outside changes and decides which pending CFOP rules are covered. The CST/CSOSN
 * mapping editor adds, pads and restores pairs. The widget tests cover the settings card when
 * locked and unlocked, the pending panel following typing, a press outliving a data batch, caps on
 * large lists, table cells opening editors only near view, cut texts with tooltips, and the width
 * where each table shows its header. Helpers write rule text in the stored layout with "TIPO" and
 * "CSTs" keys, while the parsed rules are read with "tipo", "csts" and "direcao".
 */
#include "features/FakeSettingsViewSource.h"
#include "features/settings/IcmsRulesEditors.h"
#include "features/settings/SettingsCards.h"
#include "models/IcmsRules.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace varno;
using namespace varno::testing;

namespace {

// One rule text in the stored layout.
QString rulesText(const QString &groups)
{
    // Wraps already comma-joined groups in the agrupamentos array.
    return QStringLiteral("{\"agrupamentos\":[") + groups + QStringLiteral("]}");
}

// Builds one group; for example group("V", "5102", "6102", "000") gives
// {"TIPO":"V","cfop":{"cfop_estadual":"5102","cfop_interestadual":"6102"},"CSTs":[{"CST":"000"}]}.
QString group(
    const QString &tipo, const QString &uf, const QString &fora, const QString &csts, const QString &extra = {})
{
    QStringList items;
    // Empty parts are skipped, so an empty csts string yields an empty CSTs array.
    for (const QString &cst : csts.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items << QStringLiteral("{\"CST\":\"%1\"}").arg(cst);
    // extra is pasted raw after the CSTs array, so it must begin with a comma, as in
    // ",\"grupoCst\":\"st\"".
    return QStringLiteral("{\"TIPO\":\"%1\",\"cfop\":{\"cfop_estadual\":\"%2\",\"cfop_interestadual\":\"%3\"},"
                          "\"CSTs\":[%4]%5}")
        .arg(tipo, uf, fora, items.join(QLatin1Char(',')), extra);
}

// Every pending rule uses branch 7; only operation and CSTs vary between tests.
CfopPendingRule pending(const QString &operation, const QStringList &csts)
{
    CfopPendingRule rule;
    rule.branchId = QStringLiteral("7");
    rule.operation = operation;
    rule.csts = csts;
    return rule;
}

// Parses the text the editor last wrote to the controller, so each check sees the stored result of
// an edit.
Json storedRules(const TextController &controller)
{
    return parseIcmsCfopRulesJson(controller.text());
}

QStringList texts(const Json &list)
{
    QStringList out;
    for (const Json &item : list)
        out << jsonText(item);
    return out;
}

} // namespace

class FiscalRulesCardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // Cases: an unknown operation X loads as V with the normal profile, and the word
    // "personalizado" loads as custom. An st group with no CSTs is filled with the eight ST CSTs.
    // A subset of the normal CSTs with no grupoCst stays normal. The CSTs are shown joined by ",
    // ".
    void rowsFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("csts");
        QTest::newRow("unknown operation") << rulesText(group("X", "5102", "6102", "000")) << "V"
                                           << "normal"
                                           << "000";
        QTest::newRow("custom word") << rulesText(group("C", "1", "2", "010,020", ",\"grupoCst\":\"personalizado\""))
                                     << "C"
                                     << "custom"
                                     << "010, 020";
        QTest::newRow("st without csts") << rulesText(group("S", "1", "2", "", ",\"grupoCst\":\"st\"")) << "S"
                                         << "st"
                                         << "010, 030, 060, 070, 201, 202, 203, 500";
        QTest::newRow("part of normal") << rulesText(group("V", "1", "2", "000,020,040,050,051,090")) << "V"
                                        << "normal"
                                        << "000, 020, 040, 050, 051, 090";
    }

    // Each text holds one group, so exactly one row is expected.
    void rowsFromText()
    {
        QFETCH(QString, text);
        TextController controller(text);
        IcmsCfopRulesEditorState state(&controller);
        QCOMPARE(state.rows().size(), size_t(1));
        const EditableIcmsCfopRule &row = *state.rows().front();
        QFETCH(QString, operation);
        QFETCH(QString, profile);
        QFETCH(QString, csts);
        QCOMPARE(row.operation, operation);
        QCOMPARE(row.cstProfile, profile);
        QCOMPARE(row.cstsController.text(), csts);
        QCOMPARE(controller.text(), text); // loading never writes
    }

    void editsWriteBack()
    {
        // Three groups make three rows; the first has an unknown operation and an extra direcao
        // field that must be kept on write.
        TextController controller(
            rulesText(group("X", "5102", "6102", "000,020,040,050,051,090", ",\"direcao\":\"saida\"") + ","
                + group("C", "1102", "2102", "010") + "," + group("E", "1", "2", "000")));
        IcmsCfopRulesEditorState state(&controller);
        EditableIcmsCfopRule &first = *state.rows().front();

        // "Normal" chosen again puts back the thirteen CSTs; the unknown
        // operation is written as V and the direction survives.
        first.setCstProfile(QStringLiteral("normal"));
        Json rules = storedRules(controller);
        QCOMPARE(QString::fromStdString(rules[0]["tipo"].get<std::string>()), QStringLiteral("V"));
        QCOMPARE(texts(rules[0]["csts"]), cstsForProfile(QStringLiteral("normal")));
        QCOMPARE(QString::fromStdString(rules[0]["direcao"].get<std::string>()), QStringLiteral("saida"));

        // Custom keeps what is there; typed CSTs are written as typed.
        first.setCstProfile(QStringLiteral("custom"));
        // Switching to custom keeps the thirteen normal CSTs, which is twelve commas in the text.
        QCOMPARE(first.cstsController.text().count(QLatin1Char(',')), 12);
        // Semicolons are accepted as separators, and the CSTs are written without padding: "10;
        // 60" stores 10 and 60.
        first.cstsController.setText(QStringLiteral("10; 60"));
        rules = storedRules(controller);
        QCOMPARE(texts(rules[0]["csts"]), QStringList({ "10", "60" }));

        // A duplicate goes to the end, direction included.
        state.duplicateRule(&first);
        // Three rows plus the duplicate make four, and the copy's map equals the original's.
        QCOMPARE(state.rows().size(), size_t(4));
        QCOMPARE(state.rows().back()->toMap(), state.rows().front()->toMap());
        rules = storedRules(controller);
        QCOMPARE(rules.size(), size_t(4));
        QCOMPARE(QString::fromStdString(rules[3]["direcao"].get<std::string>()), QStringLiteral("saida"));
    }

    // The editor tells its own writes apart from outside ones: after a row edit, follow returns
    // false and the first row object is the same pointer.
    void reloadsOnlyOnOutsideChanges()
    {
        TextController controller(defaultIcmsCfopRulesJsonText);
        IcmsCfopRulesEditorState state(&controller);
        const size_t loaded = state.rows().size();
        const EditableIcmsCfopRule *kept = state.rows().front().get();
        state.rows().front()->cfopEstadualController.setText(QStringLiteral("5999"));
        QVERIFY(!state.follow(&controller)); // its own write
        QCOMPARE(state.rows().front().get(), kept);

        // An outside write to the same controller is reloaded: follow returns true and the rows
        // drop to the single group.
        controller.setText(rulesText(group("V", "5102", "6102", "000")));
        QVERIFY(state.follow(&controller));
        QCOMPARE(state.rows().size(), size_t(1));
        // The default text must have held more than one rule, or the drop to one row would not
        // show a reload.
        QVERIFY(loaded > 1);

        TextController other(controller.text());
        // A different controller holding the same text still counts as a change and reloads.
        QVERIFY(state.follow(&other)); // another controller object
    }

    // Text that is not JSON gives no rows and a parse error, and is left untouched until an edit
    // writes.
    void unreadableTextUntilEdited()
    {
        TextController controller(QStringLiteral("{nao json"));
        IcmsCfopRulesEditorState state(&controller);
        QVERIFY(state.rows().empty());
        QVERIFY(state.parseError().has_value());
        QCOMPARE(controller.text(), QStringLiteral("{nao json"));
        // Adding from a pending rule clears the error and writes. Operation T gets the st profile
        // and keeps its CSTs as given, "010, 60".
        state.addRuleFromPending(pending(QStringLiteral("T"), { "010", "60" }));
        QVERIFY(!state.parseError().has_value());
        const EditableIcmsCfopRule &row = *state.rows().front();
        QCOMPARE(row.operation, QStringLiteral("T"));
        QCOMPARE(row.cstProfile, QStringLiteral("st"));
        QCOMPARE(row.cstsController.text(), QStringLiteral("010, 60"));
        const Json written = Json::parse(controller.text().toStdString());
        QCOMPARE(written["agrupamentos"][0]["TIPO"], Json("T"));

        // Removing every rule leaves a list that a new editor cannot read.
        state.removeRule(state.rows().front().get());
        // After the last rule is removed, a fresh editor reading the same controller reports a
        // parse error.
        IcmsCfopRulesEditorState again(&controller);
        QVERIFY(again.parseError().has_value());
    }

    // The row is always V, 5102/6102, with either the given CSTs or, when none are given, the
    // normal profile. Its state CFOP is then replaced by uf. A blank CFOP covers nothing. 60 and
    // 060 match each other both ways. An unknown operation Z counts as V, and C does not match V.
    // One missing CST, or a pending rule with no CSTs, leaves the rule uncovered.
    void coverage_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("pendingCsts");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("rowCsts");
        QTest::addColumn<bool>("covered");
        QTest::newRow("normal summary") << "V" << QStringList { "000", "020" } << "5102"
                                        << "" << true;
        QTest::newRow("cleared cfop") << "V" << QStringList { "000", "020" } << " "
                                      << "" << false;
        QTest::newRow("60 by 060") << "V" << QStringList { "60" } << "5405"
                                   << "010,060" << true;
        QTest::newRow("060 by 60") << "V" << QStringList { "060" } << "5405"
                                   << "60" << true;
        QTest::newRow("unknown is V") << "Z" << QStringList { "000" } << "5102"
                                      << "" << true;
        QTest::newRow("other operation") << "C" << QStringList { "000" } << "5102"
                                         << "" << false;
        QTest::newRow("missing cst") << "V" << QStringList { "000", "041" } << "5102"
                                     << "000,020" << false;
        QTest::newRow("no csts") << "V" << QStringList {} << "5102"
                                 << "" << false;
    }

    void coverage()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, pendingCsts);
        QFETCH(QString, uf);
        QFETCH(QString, rowCsts);
        QFETCH(bool, covered);
        const QString extra = rowCsts.isEmpty() ? QStringLiteral(",\"grupoCst\":\"normal\"") : QString();
        TextController controller(rulesText(group("V", "5102", "6102", rowCsts, extra)));
        IcmsCfopRulesEditorState state(&controller);
        state.rows().front()->cfopEstadualController.setText(uf);
        const CfopPendingRule rule = pending(operation, pendingCsts);
        QCOMPARE(state.isPendingCoveredByVisibleRules(rule), covered);
        // A covered rule is hidden from the pending list, and so is a rule with no CSTs even
        // though it is not covered.
        QCOMPARE(state.visiblePendingRules({ rule }).size(), (covered || pendingCsts.isEmpty()) ? 0 : 1);
    }

    // The default mapping text holds eleven pairs.
    void mappings()
    {
        TextController controller(defaultIcmsCstCsosnMappingsJsonText);
        IcmsCstCsosnMappingsEditorState state(&controller);
        QCOMPARE(state.rows().size(), size_t(11));
        // A new blank pair is not written until both sides are filled.
        state.addMapping();
        const Json unchanged = parseIcmsCstCsosnMappingsJson(controller.text());
        QCOMPARE(unchanged.size(), size_t(11)); // incomplete pair not written
        state.rows().back()->cstController.setText(QStringLiteral("10"));
        state.rows().back()->csosnController.setText(QStringLiteral("9"));
        const Json pairs = parseIcmsCstCsosnMappingsJson(controller.text());
        QCOMPARE(pairs.size(), size_t(12));
        // Typed values are padded to three digits: 10 becomes 010 and 9 becomes 009.
        QCOMPARE(jsonText(pairs[11]["cst"]), QStringLiteral("010"));
        QCOMPARE(jsonText(pairs[11]["csosn"]), QStringLiteral("009"));

        // Removing every pair leaves text that a new editor reports as unreadable, with no rows.
        while (!state.rows().empty())
            state.removeMapping(state.rows().front().get());
        IcmsCstCsosnMappingsEditorState again(&controller);
        QVERIFY(again.parseError().has_value());
        QVERIFY(again.rows().empty());
        controller.setText(QStringLiteral("nao e json"));
        // Non-JSON text written from outside is still an outside change, so follow returns true.
        QVERIFY(again.follow(&controller));
        // Restoring defaults clears the error and writes text that parses the same as the default
        // mappings.
        again.restoreDefaults();
        QVERIFY(!again.parseError().has_value());
        QCOMPARE(again.rows().size(), size_t(11));
        QCOMPARE(again.rows().front()->descricaoController.text(), QStringLiteral("Tributado normal"));
        QCOMPARE(parseIcmsCstCsosnMappingsJson(controller.text()),
            parseIcmsCstCsosnMappingsJson(defaultIcmsCstCsosnMappingsJsonText));
    }

    // While the source is locked, every line edit, combo box and tool button is disabled, and so
    // are the create, add-rule and restore buttons. The pending tile is still shown and the
    // pending refresh button stays enabled.
    void lockedCard()
    {
        FakeSettingsViewSource source;
        source.unlocked = false;
        source.pendingRules = { pending(QStringLiteral("V"), { "041" }) };
        QWidget host;
        host.resize(1100, 900);
        QWidget *card = fiscalRulesCard(source, &host);
        card->resize(1100, 2400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *rules = card->findChild<IcmsCfopRulesEditor *>();
        QVERIFY(rules);
        QCOMPARE(rules->model()->rowCount(), 16);
        for (QLineEdit *edit : card->findChildren<QLineEdit *>())
            QVERIFY(!edit->isEnabled());
        for (QComboBox *combo : card->findChildren<QComboBox *>())
            QVERIFY(!combo->isEnabled());
        for (QToolButton *button : card->findChildren<QToolButton *>())
            QVERIFY(!button->isEnabled());
        auto *create = card->findChild<OButton *>();
        QVERIFY(create);
        QVERIFY(!create->logicalEnabled());
        QCOMPARE(rules->pendingPanel()->tileCount(), 1);
        auto *refresh = card->findChild<OActionButton *>(QStringLiteral("pendingCfopRefresh"));
        QVERIFY(refresh->logicalEnabled());
        QVERIFY(!card->findChild<OActionButton *>(QStringLiteral("icmsCfopAddRule"))->logicalEnabled());
        QVERIFY(!card->findChild<OActionButton *>(QStringLiteral("icmsCstCsosnRestore"))->logicalEnabled());

        // Unlocking enables the fields in place.
        source.unlocked = true;
        // Unlocking and notifying a navigation change enables the fields in the same card without
        // building a new one.
        source.notify(MonitorChange::navigation);
        QTRY_VERIFY(card->findChildren<QLineEdit *>().first()->isEnabled());
    }

    // The stored rule covers the first pending rule, and the second pending rule has no CSTs, so
    // at first no tile is shown and the panel shows its empty title.
    void pendingFollowsTyping()
    {
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.pendingRules = { pending(QStringLiteral("V"), { "000", "020" }), pending(QStringLiteral("V"), {}) };
        source.form.icmsCfopRulesController.setText(rulesText(group("V", "5102", "6102", "000,020")));
        QWidget host;
        IcmsCfopRulesEditor editor(source, &host);
        PendingCfopRulesPanel *panel = editor.pendingPanel();
        QCOMPARE(panel->tileCount(), 0);
        QCOMPARE(panel->title(), QStringLiteral("Sem pendencia de CFOP carregada"));
        const QModelIndex uf = editor.model()->index(0, IcmsCfopRulesModel::cfopEstadual);
        // Clearing the state CFOP uncovers the first pending rule, and its tile appears with the
        // pending title.
        QVERIFY(editor.model()->setData(uf, "", Qt::EditRole));
        QCOMPARE(panel->tileCount(), 1);
        QCOMPARE(panel->title(), QStringLiteral("CFOP pendente para aplicar retornos VarnoFiscal"));
        QVERIFY(editor.model()->setData(uf, "5102", Qt::EditRole));
        QCOMPARE(panel->tileCount(), 0);
        // Changing the operation to C also uncovers it, because the pending rule is for V.
        QVERIFY(editor.model()->setData(editor.model()->index(0, IcmsCfopRulesModel::operation), "C", Qt::EditRole));
        QCOMPARE(panel->tileCount(), 1);
        // Own writes never reload the rows.
        editor.refresh();
        QCOMPARE(editor.state().rows().front()->operation, QStringLiteral("C"));
    }

    // A press on "Criar regra sugerida" before a controller batch and its
    // release after it add the rule: the tile and its button stay while the
    // list shown stays, typing in the rules included.
    void pendingPressSurvivesABatch()
    {
        // Two pending rules give two tiles; the first tile's create button is pressed.
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.pendingRules = { pending(QStringLiteral("V"), { "041" }), pending(QStringLiteral("C"), { "041" }) };
        QWidget host;
        host.resize(1200, 2400);
        QWidget *card = fiscalRulesCard(source, &host);
        card->resize(1200, 2400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *editor = card->findChild<IcmsCfopRulesEditor *>();
        PendingCfopRulesPanel *panel = editor->pendingPanel();
        QCOMPARE(panel->tileCount(), 2);
        const int rows = int(editor->state().rows().size());
        QPointer<OButton> button = panel->createButtons().front();
        const QPoint centre = button->rect().center();
        const QPoint atHost = button->mapTo(&host, centre);

        // The press lands before a data and operations notification and a typed CFOP edit in row
        // 1, and both happen while the button is held.
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        source.notify(MonitorChange::data | MonitorChange::operations);
        QVERIFY(editor->model()->setData(
            editor->model()->index(1, IcmsCfopRulesModel::cfopEstadual), QStringLiteral("1410"), Qt::EditRole));
        QTest::qWait(1); // deferred deletions run, as the event loop would
        // The release goes to whatever widget now sits at the press point in host coordinates, as
        // a real mouse release would.
        QWidget *under = host.childAt(atHost);
        QVERIFY(under);
        QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(&host, atHost));

        // The QPointer stays set only if the button was not deleted during the batch, and one V
        // rule must have been added.
        QVERIFY(button);
        QCOMPARE(int(editor->state().rows().size()), rows + 1);
        QCOMPARE(editor->state().rows().back()->operation, QStringLiteral("V"));
    }

    // A pending list longer than a screen shows its first tiles and says how
    // many there are; the tiles cost no more than that.
    void longPendingListShowsItsFirstTiles()
    {
        // Twenty thousand pending rules with CSTs cycling from 100 to 899.
        FakeSettingsViewSource source;
        source.unlocked = true;
        for (int i = 0; i < 20000; ++i)
            source.pendingRules.append(pending(QStringLiteral("V"), { QString::number(100 + i % 800) }));
        QWidget host;
        IcmsCfopRulesEditor editor(source, &host);
        PendingCfopRulesPanel *panel = editor.pendingPanel();
        // At most 60 tiles are built, and the more label gives the full count of 20000.
        QVERIFY(panel->tileCount() > 0);
        QVERIFY(panel->tileCount() <= 60);
        auto *more = panel->findChild<ThemedText *>(QStringLiteral("pendingCfopMore"));
        QVERIFY(more && more->isVisibleTo(panel));
        QVERIFY(more->text().contains(QStringLiteral(" de 20000 pendencias")));
        // The whole panel must hold fewer than a thousand widgets, so the widget count does not
        // grow with the number of pending rules.
        QVERIFY(panel->findChildren<QWidget *>().size() < 1000);
    }

    // Thousands of stored rules and pairs keep the fields of the rows in view
    // (and a margin) open, not five editors per rule.
    void manyRulesOpenTheFieldsInView()
    {
        // Five thousand stored V rules with state CFOPs cycling from 5000 to 5998.
        FakeSettingsViewSource source;
        source.unlocked = true;
        QStringList groups;
        for (int i = 0; i < 5000; ++i)
            groups << group(QStringLiteral("V"), QString::number(5000 + i % 999), QStringLiteral("6102"), "000");
        source.form.icmsCfopRulesController.setText(rulesText(groups.join(QLatin1Char(','))));
        QScrollArea page;
        page.setWidgetResizable(true);
        page.resize(1200, 800);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *editor = new IcmsCfopRulesEditor(source, content);
        column->addWidget(editor);
        page.setWidget(content);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The model holds all 5000 rows, but fewer than 100 rows and fewer than 400 line edits
        // have open editors.
        QTRY_VERIFY(editor->table()->openEditorRows() > 0);
        QCOMPARE(editor->model()->rowCount(), 5000);
        QVERIFY2(
            editor->table()->openEditorRows() < 100, qPrintable(QString::number(editor->table()->openEditorRows())));
        QVERIFY(page.findChildren<QLineEdit *>().size() < 400);

        // Scrolled to the end, the last rows get their fields and the first
        // give theirs back.
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        // Once scrolled to the end, the last row gets a field and the first row's field is closed.
        const QModelIndex last = editor->model()->index(4999, IcmsCfopRulesModel::cfopEstadual);
        QTRY_VERIFY(editor->table()->indexWidget(last));
        QVERIFY(!editor->table()->indexWidget(editor->model()->index(0, IcmsCfopRulesModel::cfopEstadual)));
        QVERIFY(editor->table()->openEditorRows() < 100);
        auto *edit = qobject_cast<QLineEdit *>(editor->table()->indexWidget(last));
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        // After selectAll, typing "9" replaces the text, and the edit reaches the last row's
        // controller.
        QTest::keyClicks(edit, QStringLiteral("9"));
        QCOMPARE(editor->state().rows().back()->cfopEstadualController.text(), QStringLiteral("9"));
    }

    // The operation, profile and summary cells cut a long text with an
    // ellipsis and carry the whole text as tooltip.
    void longCellTextsAreCutWithTheirTooltip()
    {
        // An st rule for operation T whose CST summary is longer than the narrow column.
        FakeSettingsViewSource source;
        source.unlocked = true;
        source.form.icmsCfopRulesController.setText(
            rulesText(group(QStringLiteral("T"), "1152", "2152", "", ",\"grupoCst\":\"st\"")));
        // A compact table: the summary column is narrower than its text.
        QWidget host;
        host.resize(760, 600);
        auto *editor = new IcmsCfopRulesEditor(source, &host);
        editor->resize(760, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        IcmsRulesTableView *table = editor->table();
        // The summary cell is a line edit whose text is the whole summary cut with an ellipsis,
        // with the whole text as tooltip.
        auto *summary =
            qobject_cast<QLineEdit *>(table->indexWidget(editor->model()->index(0, IcmsCfopRulesModel::csts)));
        QTRY_VERIFY(summary);
        const QString whole = editor->model()->index(0, IcmsCfopRulesModel::csts).data().toString();
        QVERIFY(whole.startsWith(QStringLiteral("Substituicao Tributaria: 010")));
        QCOMPARE(summary->toolTip(), whole);
        QVERIFY(summary->text().endsWith(QChar(0x2026)));
        QVERIFY(whole.startsWith(summary->text().chopped(1)));
        // The cursor is kept at 0 so the start of the summary is what shows.
        QCOMPARE(summary->cursorPosition(), 0);
        for (const int column : { int(IcmsCfopRulesModel::operation), int(IcmsCfopRulesModel::profile) }) {
            auto *combo = qobject_cast<QComboBox *>(table->indexWidget(editor->model()->index(0, column)));
            QVERIFY(combo);
            QCOMPARE(combo->toolTip(), combo->currentText());
        }
        auto *operation =
            qobject_cast<QComboBox *>(table->indexWidget(editor->model()->index(0, IcmsCfopRulesModel::operation)));
        // The tooltip of the operation combo shows T by its label, not its code.
        QCOMPARE(operation->toolTip(), QStringLiteral("Entrada de transferencia"));
    }

    // The rules table shows its header from 880 wide and the mapping table from 680, each checked
    // one pixel on either side.
    void widthLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("mappings");
        QTest::addColumn<bool>("header");
        QTest::newRow("rules 879") << 879 << false << false;
        QTest::newRow("rules 880") << 880 << false << true;
        QTest::newRow("pairs 679") << 679 << true << false;
        QTest::newRow("pairs 680") << 680 << true << true;
    }

    void widthLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, mappings);
        QFETCH(bool, header);
        FakeSettingsViewSource source;
        QWidget host;
        QWidget *editor = mappings ? static_cast<QWidget *>(new IcmsCstCsosnMappingsEditor(source, &host))
                                   : new IcmsCfopRulesEditor(source, &host);
        IcmsRulesTableView *table = mappings ? static_cast<IcmsCstCsosnMappingsEditor *>(editor)->table()
                                             : static_cast<IcmsCfopRulesEditor *>(editor)->table();
        host.show();
        // The table itself is resized; the wide state and the header's visibility must match in
        // each case.
        table->resize(width, table->height());
        QCOMPARE(table->wide(), header);
        QCOMPARE(table->horizontalHeader()->isVisibleTo(table), header);
    }
};

VARNO_TEST_MAIN(FiscalRulesCardTest)
#include "tst_fiscal_rules_card.moc"
