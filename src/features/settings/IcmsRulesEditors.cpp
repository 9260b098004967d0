/*
 * Builds the CFOP rules editor and the CST/CSOSN pairs editor as widgets over their editor states
 * and table models. Each editor owns a state bound to a rules text controller of the
 * SettingsViewSource, a model that reads that state's rows, and a table view wired with one cell
 * editor per column. Button and cell actions change the state, then reset the model where needed
 * and call showRows to update visibility, the count and the table height. The card calls refresh
 * on source changes: follow reloads rows only when the controller or its text moved, then the lock
 * flag is pushed to the model and buttons. The CFOP editor also drives a pending-rules panel,
 * redrawn only when its inputs differ from those last shown.
 */
#include "features/settings/IcmsRulesEditors.h"

#include "features/settings/IcmsRulesTexts.h"
#include "features/settings/SettingsViewSource.h"
#include "helpers/PlainText.h"
#include "models/IcmsRules.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/InlineStates.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

namespace {

// The hint label is stretched and handed back through count so the caller can rewrite it later,
// e.g. "3 regra(s)". Because of that stretch, the buttons end up on the right.
QWidget *icmsHeading(const QString &title, ThemedText **count, QList<QWidget *> buttons, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(icmsText(title, true, false, icmsTextColor, line, 1));
    *count = icmsText(QString(), false, false, icmsHintColor, line, 1);
    row->addWidget(*count, 1);
    for (QWidget *button : buttons) {
        button->setParent(line);
        row->addWidget(button);
    }
    return line;
}

} // namespace

// ---- CFOP rules editor

IcmsCfopRulesEditor::IcmsCfopRulesEditor(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
    , state_(&source.icmsCfopRulesController())
{
    setObjectName(QStringLiteral("icmsCfopRulesEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The loader captures the source by reference, so the source has to outlive this editor, which
    // already holds it as a reference member.
    panel_ = new PendingCfopRulesPanel([&source] { return source.loadCfopPendingRules(); }, this);
    column->addWidget(panel_);

    // The banner stays hidden or shown by showRows according to the state's parse error, not by
    // anything here.
    TintedBox *banner =
        TintedBox::tone([](const QWidget *w) { return themeOf(w).scheme.errorContainer; }, 1.0, 0.0, this);
    banner->setColors([](const QWidget *w) { return themeOf(w).scheme.errorContainer; },
        [](const QWidget *w) { return themeOf(w).scheme.error; });
    banner->setObjectName(QStringLiteral("icmsCfopRulesBanner"));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    bannerRow->setSpacing(10);
    bannerRow->addWidget(new ThemedIcon(QStringLiteral("warning"), 20, icmsErrorColor, banner), 0, Qt::AlignTop);
    bannerRow->addWidget(icmsText(
                             QStringLiteral("Nao foi possivel ler as regras atuais. Confira as regras salvas ou "
                                            "recrie a lista pelos campos abaixo."),
                             false, false, [](const QWidget *w) { return themeOf(w).scheme.onErrorContainer; }, banner),
        1);
    banner_ = banner;
    column->addWidget(banner_);

    // The lambda reads model_ when clicked, and model_ is only assigned further down, so it must
    // not fire during construction. addRule changes the rows vector under the model without row
    // signals, so the model is reset before showRows.
    add_ = new OActionButton(
        QStringLiteral("add"),
        [this] {
            state_.addRule();
            model_->reset();
            showRows();
        },
        QStringLiteral("Adicionar regra"));
    add_->setObjectName(QStringLiteral("icmsCfopAddRule"));
    column->addWidget(icmsHeading(QStringLiteral("Regras cadastradas"), &count_, { add_ }, this));

    model_ = new IcmsCfopRulesModel(state_, this);
    table_ = new IcmsRulesTableView(880, this);
    table_->setObjectName(QStringLiteral("icmsCfopRulesTable"));
    QHash<int, IcmsCellEditor> cells;
    IcmsCellEditor operation = icmsKindCell(IcmsCellEditor::choice);
    // Keys and labels are matched by index, so both come from the same letter list in the same
    // order.
    operation.keys = icmsOperationLetters();
    for (const QString &letter : icmsOperationLetters())
        operation.labels.append(icmsOperationLabel(letter));
    cells.insert(IcmsCfopRulesModel::operation, operation);
    IcmsCellEditor estadual = icmsFieldCell(QStringLiteral("5102"), 4, true);
    cells.insert(IcmsCfopRulesModel::cfopEstadual, estadual);
    IcmsCellEditor interestadual = icmsFieldCell(QStringLiteral("6102"), 4, true);
    cells.insert(IcmsCfopRulesModel::cfopInterestadual, interestadual);
    IcmsCellEditor profile = icmsKindCell(IcmsCellEditor::choice);
    // The profile choice stores the profile constant as its key and shows its label, matching what
    // cellText returns for EditRole and DisplayRole.
    for (const char *key : { icmsProfileNormal, icmsProfileSt, icmsProfileCustom }) {
        profile.keys.append(QString::fromLatin1(key));
        profile.labels.append(icmsCstProfileLabel(QString::fromLatin1(key)));
    }
    cells.insert(IcmsCfopRulesModel::profile, profile);
    IcmsCellEditor csts = icmsFieldCell(QStringLiteral("000, 020, 040"), 160, false);
    cells.insert(IcmsCfopRulesModel::csts, csts);
    IcmsCellEditor actions = icmsKindCell(IcmsCellEditor::buttons);
    actions.actions = { { QStringLiteral("content_copy"), QStringLiteral("Duplicar regra") },
        { QStringLiteral("delete"), QStringLiteral("Remover regra") } };
    // Action 0 is the first entry (copy), so it duplicates; any other index removes. duplicateAt
    // and removeAt reset the model themselves through changeRows, so unlike the add button only
    // showRows is needed.
    actions.onAction = [this](int row, int action) {
        if (action == 0)
            model_->duplicateAt(row);
        else
            model_->removeAt(row);
        showRows();
    };
    cells.insert(IcmsCfopRulesModel::actions, actions);
    // The enabled check is a callback, so the lock state is read when a cell is edited, not when
    // the table is bound.
    icmsBindTable(table_, model_, std::move(cells), [this] { return model_->enabled(); });
    // There is one width per column of the seven-column model, in both lists. The -1 entry falls
    // on the CST list column.
    table_->setColumnWidths({ 36, 132, 84, 96, 136, -1, 70 }, { 30, 120, 70, 70, 120, -1, 64 });
    column->addWidget(table_);

    empty_ = new InlineEmptyState(QStringLiteral("receipt_long"),
        QStringLiteral("Nenhuma regra cadastrada. Adicione uma regra para informar operacao, CFOPs e CSTs."), this);
    column->addWidget(empty_);
    column->addWidget(icmsText(
        QStringLiteral("Use Normal ou ST para nao repetir listas de CST. Personalizado fica so para excecoes."), false,
        true, icmsHintColor, this));

    // Typing writes back through the rows' listeners; the count and the
    // pending tiles follow every write.
    state_.afterSync = [this] {
        // This runs on each write-back, including typing. It also re-filters the pending panel,
        // because a CST just typed into a row can cover a pending rule and hide its tile.
        count_->setText(QString::number(state_.rows().size()) + QStringLiteral(" regra(s)"));
        showPending();
    };
    // follow may report no change when the state already loaded the same controller in its
    // constructor. showRows is therefore called unconditionally to set the first visibility and
    // count.
    refresh();
    showRows();
}

void IcmsCfopRulesEditor::refresh()
{
    // follow is true when the controller is another object or its text differs from the one last
    // read or written.
    const bool rulesChanged = state_.follow(&source_.icmsCfopRulesController());
    if (rulesChanged) {
        model_->reset();
        showRows();
    }
    // setEnabled is a no-op when the flag is unchanged, so pushing it on every refresh does not
    // reset the table each time.
    const bool enabled = source_.editUnlocked();
    model_->setEnabled(enabled);
    add_->setLogicalEnabled(enabled);
    PendingInputs inputs { source_.cfopPendingRules(), source_.loadingCfopPendingRules(), enabled };
    // pendingShownFor_ starts empty, so the first refresh always draws the panel. After a reload
    // the panel is redrawn even with equal inputs, since which pending rules are visible depends
    // on the rows.
    if (rulesChanged || pendingShownFor_ != inputs) {
        pendingShownFor_ = std::move(inputs);
        showPending();
    }
}

void IcmsCfopRulesEditor::showRows()
{
    const bool any = !state_.rows().empty();
    table_->setVisible(any);
    empty_->setVisible(!any);
    banner_->setVisible(state_.parseError().has_value());
    count_->setText(QString::number(state_.rows().size()) + QStringLiteral(" regra(s)"));
    table_->fitHeight();
}

void IcmsCfopRulesEditor::showPending()
{
    // Only pending rules with some CST not yet covered by a row reach the panel. Adopting one adds
    // a row, so the model needs the same reset as the add button.
    panel_->showRules(state_.visiblePendingRules(source_.cfopPendingRules()), source_.loadingCfopPendingRules(),
        source_.editUnlocked(), [this](const CfopPendingRule &rule) {
            state_.addRuleFromPending(rule);
            model_->reset();
            showRows();
        });
}

// ---- CST/CSOSN editor

IcmsCstCsosnMappingsEditor::IcmsCstCsosnMappingsEditor(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
    , state_(&source.icmsCstCsosnMappingsController())
{
    setObjectName(QStringLiteral("icmsCstCsosnMappingsEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    add_ = new OActionButton(
        QStringLiteral("add"),
        [this] {
            state_.addMapping();
            model_->reset();
            showRows();
        },
        QStringLiteral("Adicionar par"));
    add_->setObjectName(QStringLiteral("icmsCstCsosnAdd"));
    restore_ = new OActionButton(
        QStringLiteral("restore"),
        [this] {
            state_.restoreDefaults();
            model_->reset();
            showRows();
        },
        QStringLiteral("Restaurar padrao"));
    restore_->setObjectName(QStringLiteral("icmsCstCsosnRestore"));
    column->addWidget(icmsHeading(QStringLiteral("Equivalencia CST/CSOSN"), &count_, { add_, restore_ }, this));

    error_ = icmsText(QString(), true, true, icmsErrorColor, this);
    error_->setObjectName(QStringLiteral("icmsCstCsosnError"));
    column->addWidget(error_);

    model_ = new IcmsCstCsosnMappingsModel(state_, this);
    table_ = new IcmsRulesTableView(680, this);
    table_->setObjectName(QStringLiteral("icmsCstCsosnTable"));
    QHash<int, IcmsCellEditor> cells;
    cells.insert(IcmsCstCsosnMappingsModel::cst, icmsFieldCell(QString(), 3, true));
    cells.insert(IcmsCstCsosnMappingsModel::csosn, icmsFieldCell(QString(), 3, true));
    cells.insert(IcmsCstCsosnMappingsModel::descricao, icmsFieldCell(QString(), 120, false));
    IcmsCellEditor remove = icmsKindCell(IcmsCellEditor::buttons);
    remove.actions = { { QStringLiteral("delete"), QStringLiteral("Remover par") } };
    // The action index is ignored because this column has a single button.
    remove.onAction = [this](int row, int) {
        model_->removeAt(row);
        showRows();
    };
    cells.insert(IcmsCstCsosnMappingsModel::remove, remove);
    icmsBindTable(table_, model_, std::move(cells), [this] { return model_->enabled(); });
    table_->setColumnWidths({ 40, 90, 100, -1, 40 }, { 34, 82, 88, -1, 40 });
    column->addWidget(table_);

    empty_ = new InlineEmptyState(QStringLiteral("arrow_forward"),
        QStringLiteral("Nenhum par cadastrado. Restaure o padrao ou adicione os pares CST/CSOSN."), this);
    column->addWidget(empty_);
    refresh();
    showRows();
}

QString IcmsCstCsosnMappingsEditor::errorText() const
{
    // isVisibleTo is checked against this editor, so the text is reported while the label is shown
    // even if the editor itself is hidden. showRows always sets the prefixed text, so without the
    // check the bare prefix would come back when there is no error.
    return error_->isVisibleTo(this) ? error_->text() : QString();
}

void IcmsCstCsosnMappingsEditor::refresh()
{
    // There is no pending panel here, so the result of follow alone decides whether the model is
    // reset.
    if (state_.follow(&source_.icmsCstCsosnMappingsController())) {
        model_->reset();
        showRows();
    }
    const bool enabled = source_.editUnlocked();
    model_->setEnabled(enabled);
    add_->setLogicalEnabled(enabled);
    restore_->setLogicalEnabled(enabled);
}

void IcmsCstCsosnMappingsEditor::showRows()
{
    const bool any = !state_.rows().empty();
    table_->setVisible(any);
    empty_->setVisible(!any);
    error_->setVisible(state_.parseError().has_value());
    // With no parse error, value_or leaves only the prefix, but the label is hidden on the line
    // above.
    error_->setText(
        QStringLiteral("Nao foi possivel ler a equivalencia atual: ") + state_.parseError().value_or(QString()));
    count_->setText(QString::number(state_.rows().size()) + QStringLiteral(" par(es)"));
    table_->fitHeight();
}

} // namespace varno
