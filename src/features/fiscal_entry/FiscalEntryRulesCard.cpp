/*
 * Builds the card that lists and edits CFOP operation rules, plus the helpers that derive
 * operation keys, labels and chip text from rule and branch data. The widgets are created once in
 * the constructor. Each setData stores a new Data snapshot, and apply() then sets visibility, form
 * values and chips from it. User actions go only to the Handlers callbacks and never change data_
 * directly, so the owner must call setData again for the card to show a change. An event filter on
 * the form's resizes switches the form between a wide two-row layout and a narrow single column.
 */
#include "features/fiscal_entry/FiscalEntryRulesCard.h"

#include "features/fiscal_entry/FiscalEntryTaxRuleMode.h"
#include "helpers/PlainText.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlowLayout.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QToolButton>

namespace varno {

namespace {

// Fixed field widths used only in the wide layout. In the narrow column every field takes the full
// width.
constexpr int rulesBranchWidth = 240;
constexpr int rulesCfopWidth = 132;
constexpr int rulesModeWidth = 320;

// Secondary text in the body font and soft colour. Both are looked up through lambdas, so a theme
// change recolours the text without rebuilding it.
ThemedText *rulesSoftText(QWidget *parent, const QString &name)
{
    auto *text = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, parent);
    text->setObjectName(name);
    return text;
}

// Prefers the operation id, then the code, then "-". For example, id 12 with code 5 gives "12",
// and neither gives "-".
QString ruleOperationText(const FiscalEntryOperationRule &rule)
{
    if (rule.vireveveOperationId)
        return QString::number(*rule.vireveveOperationId);
    if (rule.vireveveOperationCode)
        return QString::number(*rule.vireveveOperationCode);
    return QStringLiteral("-");
}

// A width fixed by setFixedWidth stays in place until it is lifted. Passing nullopt resets the
// minimum and maximum so the widget can stretch again after the wide layout is left.
void rulesFixWidth(QWidget *widget, std::optional<int> width)
{
    if (width) {
        widget->setFixedWidth(*width);
    } else {
        widget->setMinimumWidth(0);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

} // namespace

// The branch id is part of the key so the same operation id in two branches gives two keys. For
// example, branch "A" with id 7 gives "A|7". The operation code plays no part in the key.
QString operationOptionKey(const FiscalEntryOperationOption &option)
{
    return option.branchId + QLatin1Char('|') + QString::number(option.id);
}

// An empty or blank description is replaced by "Operacao <code>". For example, code 5102 with no
// description and type "E" gives "5102 - Operacao 5102 (E)".
QString operationOptionLabel(const FiscalEntryOperationOption &option)
{
    const QString description = option.description.trimmed();
    return QString::number(option.code) + QStringLiteral(" - ")
        + (description.isEmpty() ? QStringLiteral("Operacao ") + QString::number(option.code) : description)
        + QStringLiteral(" (") + option.type + QLatin1Char(')');
}

// Keeps the input order and any duplicates. An unknown branch id gives an empty list.
QList<FiscalEntryOperationOption> rulesCardBranchOperations(
    const QList<FiscalEntryOperationOption> &operations, const QString &branchId)
{
    QList<FiscalEntryOperationOption> matching;
    for (const FiscalEntryOperationOption &option : operations)
        if (option.branchId == branchId)
            matching.append(option);
    return matching;
}

// A linear scan that returns the first option whose key matches, or nullopt when none does.
std::optional<FiscalEntryOperationOption> operationByKey(
    const QList<FiscalEntryOperationOption> &operations, const QString &key)
{
    for (const FiscalEntryOperationOption &option : operations)
        if (operationOptionKey(option) == key)
            return option;
    return std::nullopt;
}

// An unknown or empty chosen id falls back to the first branch. With no branches at all the result
// is an empty string.
QString rulesCardShownBranch(const QList<BranchConfig> &branches, const QString &chosenBranchId)
{
    if (branchById(branches, chosenBranchId))
        return chosenBranchId;
    return branches.isEmpty() ? QString() : branches.front().id;
}

// While loading, the loading text wins over any count, so a stale count from earlier data is not
// shown.
QString rulesCardCollapsedText(bool loadingRules, int ruleCount)
{
    if (loadingRules)
        return QStringLiteral("Carregando regras CFOP cadastradas...");
    if (ruleCount > 0)
        return QString::number(ruleCount)
            + QStringLiteral(" vinculo(s) cadastrado(s). Expanda para cadastrar ou editar regras.");
    return QStringLiteral("Nenhum vinculo cadastrado ainda.");
}

// Uses the branch name when the branch is known and the raw id otherwise. An empty entry CFOP
// reads "sem regra".
QString fiscalEntryRuleChipLabel(const FiscalEntryOperationRule &rule, const QList<BranchConfig> &branches)
{
    const std::optional<BranchConfig> branch = branchById(branches, rule.branchId);
    return (branch ? branch->name : rule.branchId) + QStringLiteral(" | recebido ") + rule.mainCfop
        + QStringLiteral(" -> entrada ") + (rule.entryCfop.isEmpty() ? QStringLiteral("sem regra") : rule.entryCfop)
        + QStringLiteral(" -> ") + ruleOperationText(rule) + QStringLiteral(" | ")
        + fiscalTaxRuleModeShortLabel(rule.taxRuleMode);
}

// Empty lines are dropped before joining. A rule with no description and no suppliers therefore
// yields an empty string, and the chip's hover then shows only its label.
QString fiscalEntryRuleChipTooltip(const FiscalEntryOperationRule &rule)
{
    QStringList lines;
    lines.append(rule.operationDescription);
    if (!rule.productRuleSupplierDocuments.isEmpty())
        lines.append(QStringLiteral("Fornecedores: ") + rule.productRuleSupplierDocuments);
    lines.removeIf([](const QString &line) { return line.isEmpty(); });
    return lines.join(QLatin1Char('\n'));
}

FiscalEntryRuleChip::FiscalEntryRuleChip(
    const QString &label, const QString &tooltip, ColorOf color, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
    , color_(std::move(color))
    , label_(new ElidedLabel(this))
    , delete_(new QToolButton(this))
{
    setObjectName(QStringLiteral("fiscalEntryRuleChip"));
    // Caps the chip at maxWidth. A longer label is cut by the ElidedLabel, and its full text stays
    // in the hover.
    setMaximumWidth(maxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The label is cut at the chip's widest: the hover gives it whole, above
    // the rule's own text. Both come from the backend: shown as they are,
    // never read as markup (a tooltip with a tag would be).
    const QString hover = tooltip.isEmpty() ? label : label + QLatin1Char('\n') + tooltip;
    if (!hover.isEmpty())
        setPlainToolTip(this, hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(4);
    label_->setText(label);
    // The colour callback runs each time the label paints, so it follows the current theme and the
    // rule's enabled state.
    label_->setColorRole([this](const QWidget *) { return color_(this); });
    // Hovering the label shows the chip's own tooltip, not the cut text.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_, 1);
    delete_->setObjectName(QStringLiteral("fiscalEntryRuleChipDelete"));
    delete_->setAutoRaise(true);
    delete_->setIconSize(QSize(16, 16));
    delete_->setFixedSize(24, 24);
    delete_->setCursor(Qt::PointingHandCursor);
    delete_->setToolTip(QStringLiteral("Remover vinculo"));
    // The callback is moved into the slot. An empty std::function is skipped rather than called.
    connect(delete_, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] {
        if (onDelete)
            onDelete();
    });
    row->addWidget(delete_, 0, Qt::AlignVCenter);
    applyColor();
}

QSize FiscalEntryRuleChip::sizeHint() const
{
    // The label's whole text when it fits the chip's widest.
    const int text = QFontMetrics(label_->font()).horizontalAdvance(label_->text());
    // The width is 12 (left margin), plus the text, plus 4 (spacing), plus 24 (button), plus 4
    // (right margin). For example, 200 px of text gives 244, unless maxWidth is smaller.
    return { std::min(maxWidth, 12 + text + 4 + 24 + 4), 32 };
}

QString FiscalEntryRuleChip::label() const
{
    return label_->text();
}

void FiscalEntryRuleChip::applyColor()
{
    label_->setTextFont(themeOf(this).text.labelLarge.withWeight(700).font());
    // The icon is rendered in a fixed colour, so it has to be rebuilt whenever the theme may have
    // changed. event() handles this.
    delete_->setIcon(materialIcon(QStringLiteral("outlined/delete"), color_(this)));
}

bool FiscalEntryRuleChip::event(QEvent *event)
{
    // The base class handles the event first, so a theme change is already in effect when
    // applyColor reads it.
    const bool handled = QWidget::event(event);
    if (themeMayHaveChanged(event))
        applyColor();
    return handled;
}

void FiscalEntryRuleChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = color_(this);
    painter.setPen(QPen(withOpacity(tone, 0.32), 1));
    painter.setBrush(withOpacity(tone, 0.10));
    // The half-pixel inset keeps the 1 px border inside the widget. A radius of half the height
    // rounds the ends into a pill.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

FiscalEntryRulesCard::FiscalEntryRulesCard(Controllers controllers, Handlers handlers, QWidget *parent)
    : QWidget(parent)
    , handlers_(std::move(handlers))
{
    setObjectName(QStringLiteral("fiscalEntryRulesCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *card = TintedBox::card(this);
    card->setObjectName(QStringLiteral("fiscalEntryRulesBox"));
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *title =
        new SectionTitle(QStringLiteral("outlined/account_tree"), QStringLiteral("Regras CFOP recebido -> entrada"),
            QStringLiteral("Cadastre aqui qual CFOP de entrada e operacao fiscal o Vireveve deve usar para cada CFOP "
                           "recebido no XML."),
            card);
    header->addWidget(title, 1, Qt::AlignVCenter);
    // The button does not toggle anything itself. It asks for the opposite of data_.expanded, and
    // its label and icon flip only when the owner passes the new state back through setData.
    expand_ = OButton::outlined(
        QStringLiteral("outlined/keyboard_arrow_down"), QStringLiteral("Expandir"),
        [this] {
            if (handlers_.expandChanged)
                handlers_.expandChanged(!data_.expanded);
        },
        std::nullopt, false, card);
    expand_->setObjectName(QStringLiteral("fiscalEntryRulesExpand"));
    header->addWidget(expand_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    collapsedLine_ = rulesSoftText(card, QStringLiteral("fiscalEntryRulesCollapsedLine"));
    column->addWidget(collapsedLine_);

    expandedBox_ = new QWidget(card);
    expandedBox_->setObjectName(QStringLiteral("fiscalEntryRulesExpanded"));
    auto *expanded = new QVBoxLayout(expandedBox_);
    expanded->setContentsMargins(0, 0, 0, 0);
    expanded->setSpacing(14);
    column->addWidget(expandedBox_);

    noBranches_ = rulesSoftText(expandedBox_, QStringLiteral("fiscalEntryRulesNoBranches"));
    noBranches_->setText(QStringLiteral("Carregue as filiais do Vireveve antes de cadastrar vinculos."));
    expanded->addWidget(noBranches_);

    form_ = new QWidget(expandedBox_);
    form_->setObjectName(QStringLiteral("fiscalEntryRuleForm"));
    // The card watches the form's resizes in eventFilter to choose between the wide and narrow
    // layouts.
    form_->installEventFilter(this);
    expanded->addWidget(form_);

    LabeledDropdown<QString>::Fields branchFields;
    branchFields.label = QStringLiteral("Filial");
    // A branch id missing from data_.branches is shown as the raw id.
    branchFields.labelBuilder = [this](const QString &id) {
        const std::optional<BranchConfig> branch = branchById(data_.branches, id);
        return branch ? branchDisplayName(*branch) : id;
    };
    branchFields.iconBuilder = [](const QString &) { return QStringLiteral("outlined/store"); };
    branchFields.onChanged = [this](const QString &id) {
        if (handlers_.branchChanged)
            handlers_.branchChanged(id);
    };
    branch_ = new LabeledDropdown<QString>(std::move(branchFields), form_);
    branch_->setObjectName(QStringLiteral("fiscalEntryRuleBranch"));

    const auto cfopFields = [](const QString &label, const QString &hint) {
        LabeledTextInputFields fields;
        fields.label = label;
        fields.hint = hint;
        fields.maxLength = 150;
        fields.keyboardType = KeyboardType::number;
        return fields;
    };
    mainCfop_ = new LabeledTextInput(
        controllers.mainCfop, cfopFields(QStringLiteral("CFOP recebido"), QStringLiteral("5102")), form_);
    mainCfop_->setObjectName(QStringLiteral("fiscalEntryRuleMainCfop"));
    entryCfop_ = new LabeledTextInput(
        controllers.entryCfop, cfopFields(QStringLiteral("CFOP de entrada"), QStringLiteral("1102")), form_);
    entryCfop_->setObjectName(QStringLiteral("fiscalEntryRuleEntryCfop"));

    LabeledDropdown<QString>::Fields operationFields;
    operationFields.label = QStringLiteral("Operacao do Vireveve");
    // Labels come from shownOperationsByKey_, which applyForm refills on every apply. A key not in
    // the map is shown as the raw key.
    operationFields.labelBuilder = [this](const QString &key) {
        const auto found = shownOperationsByKey_.constFind(key);
        return found != shownOperationsByKey_.cend() ? operationOptionLabel(*found) : key;
    };
    operationFields.iconBuilder = [](const QString &) { return QStringLiteral("outlined/receipt"); };
    operationFields.onChanged = [this](const QString &key) {
        if (handlers_.operationChanged)
            handlers_.operationChanged(shownOperationsByKey_.contains(key)
                    ? std::optional<FiscalEntryOperationOption>(shownOperationsByKey_.value(key))
                    : std::nullopt);
    };
    operation_ = new LabeledDropdown<QString>(std::move(operationFields), form_);
    operation_->setObjectName(QStringLiteral("fiscalEntryRuleOperation"));
    noOperations_ = rulesSoftText(form_, QStringLiteral("fiscalEntryRuleNoOperations"));
    noOperations_->setText(QStringLiteral("Nao ha operacoes ativas para esta filial no Vireveve."));

    LabeledDropdown<QString>::Fields modeFields;
    modeFields.label = QStringLiteral("Tratamento do ICMS/CST");
    modeFields.items = { fiscal_tax_rule_mode::all.begin(), fiscal_tax_rule_mode::all.end() };
    modeFields.labelBuilder = [](const QString &mode) { return fiscalTaxRuleModeLabel(mode); };
    modeFields.iconBuilder = [](const QString &mode) {
        return mode == fiscal_tax_rule_mode::xml ? QStringLiteral("outlined/description")
                                                 : QStringLiteral("outlined/inventory_2");
    };
    modeFields.onChanged = [this](const QString &mode) {
        if (handlers_.modeChanged)
            handlers_.modeChanged(mode);
    };
    mode_ = new LabeledDropdown<QString>(std::move(modeFields), form_);
    mode_->setObjectName(QStringLiteral("fiscalEntryRuleMode"));

    LabeledTextInputFields supplierFields;
    supplierFields.label = QStringLiteral("Fornecedores que usam regra do produto");
    supplierFields.hint = QStringLiteral("CNPJ/CPF separados por virgula");
    supplierFields.maxLength = 400;
    supplierFields.keyboardType = KeyboardType::text;
    supplier_ = new LabeledTextInput(controllers.supplierDocuments, std::move(supplierFields), form_);
    supplier_->setObjectName(QStringLiteral("fiscalEntryRuleSuppliers"));

    // The save handler is passed straight to the button. The card does not check the form before
    // calling it.
    save_ = new OButton(QStringLiteral("Salvar"), handlers_.save, QStringLiteral("outlined/save"),
        OButtonVariant::filled, std::nullopt, false, form_);
    save_->setObjectName(QStringLiteral("fiscalEntryRuleSave"));

    loadingRow_ = new QWidget(expandedBox_);
    loadingRow_->setObjectName(QStringLiteral("fiscalEntryRulesLoading"));
    auto *loading = new QHBoxLayout(loadingRow_);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(10);
    spinner_ = new CircularSpinner(loadingRow_, 16, 2);
    loading->addWidget(spinner_, 0, Qt::AlignVCenter);
    ThemedText *loadingText = rulesSoftText(loadingRow_, QStringLiteral("fiscalEntryRulesLoadingText"));
    loadingText->setText(QStringLiteral("Carregando regras CFOP cadastradas..."));
    loading->addWidget(loadingText, 1);
    expanded->addWidget(loadingRow_);

    chipsBox_ = new QWidget(expandedBox_);
    chipsBox_->setObjectName(QStringLiteral("fiscalEntryRuleChips"));
    chipsLayout_ = new FlowLayout(chipsBox_, 8, 8);
    chipsLayout_->setContentsMargins(0, 0, 0, 0);
    expanded->addWidget(chipsBox_);

    emptyRules_ = rulesSoftText(expandedBox_, QStringLiteral("fiscalEntryRulesEmpty"));
    emptyRules_->setText(QStringLiteral("Nenhum vinculo cadastrado ainda."));
    expanded->addWidget(emptyRules_);

    // Builds the wide layout once so that arranged_ is set. The first resize then switches to the
    // narrow layout only if the form turns out narrower than wideFormFrom.
    arrangeForm(true);
    apply();
}

FiscalEntryRulesCard::~FiscalEntryRulesCard() = default;

void FiscalEntryRulesCard::setData(Data data)
{
    data_ = std::move(data);
    apply();
}

QString FiscalEntryRulesCard::shownBranch() const
{
    return rulesCardShownBranch(data_.branches, data_.ruleBranchId);
}

QList<FiscalEntryOperationOption> FiscalEntryRulesCard::shownOperations() const
{
    return rulesCardBranchOperations(data_.operations, shownBranch());
}

QList<FiscalEntryRuleChip *> FiscalEntryRulesCard::chips() const
{
    // Direct children only, which are the chips the layout holds. Widgets nested inside a chip are
    // not included.
    return chipsBox_->findChildren<FiscalEntryRuleChip *>(Qt::FindDirectChildrenOnly);
}

QStringList FiscalEntryRulesCard::visibleNotes() const
{
    QStringList notes;
    // isVisibleTo(this) checks visibility relative to the card, so the notes can be read even
    // while the card itself is hidden.
    for (ThemedText *text : { collapsedLine_, noBranches_, noOperations_, emptyRules_ })
        if (text->isVisibleTo(this))
            notes.append(text->text());
    if (loadingRow_->isVisibleTo(this))
        notes.append(QStringLiteral("Carregando regras CFOP cadastradas..."));
    return notes;
}

void FiscalEntryRulesCard::apply()
{
    const bool expanded = data_.expanded;
    expand_->setLabel(expanded ? QStringLiteral("Retrair") : QStringLiteral("Expandir"));
    expand_->setIcon(
        expanded ? QStringLiteral("outlined/keyboard_arrow_up") : QStringLiteral("outlined/keyboard_arrow_down"));
    collapsedLine_->setText(rulesCardCollapsedText(data_.loadingRules, int(data_.rules.size())));
    collapsedLine_->setVisible(!expanded);
    expandedBox_->setVisible(expanded);

    const bool hasBranches = !data_.branches.isEmpty();
    noBranches_->setVisible(!hasBranches);
    form_->setVisible(hasBranches);
    // The loading row, the chips and the empty note depend on the same flags. While loading,
    // neither the chips nor the empty note show. Once loaded, exactly one of the two shows.
    loadingRow_->setVisible(data_.loadingRules);
    spinner_->setColor(orvella(this).success);
    chipsBox_->setVisible(!data_.loadingRules && !data_.rules.isEmpty());
    emptyRules_->setVisible(!data_.loadingRules && data_.rules.isEmpty());
    applyForm();
    rebuildChips();
}

void FiscalEntryRulesCard::applyForm()
{
    // The dropdown shows shownBranch(), so a chosen id that is no longer listed appears as the
    // first branch. data_.ruleBranchId itself is left unchanged.
    const QString branch = shownBranch();
    std::vector<QString> branchIds;
    for (const BranchConfig &b : data_.branches)
        branchIds.push_back(b.id);
    branch_->setItems(std::move(branchIds));
    branch_->setValue(branch.isEmpty() ? std::nullopt : std::optional<QString>(branch));

    const QList<FiscalEntryOperationOption> operations = shownOperations();
    std::vector<QString> keys;
    keys.reserve(size_t(operations.size()));
    bool chosenListed = false;
    shownOperationsByKey_.clear();
    shownOperationsByKey_.reserve(operations.size());
    for (const FiscalEntryOperationOption &option : operations) {
        keys.push_back(operationOptionKey(option));
        // The first of a repeated key answers for it, as a search would.
        if (!shownOperationsByKey_.contains(keys.back()))
            shownOperationsByKey_.insert(keys.back(), option);
        chosenListed = chosenListed || keys.back() == data_.selectedOperationKey;
    }
    const bool hasOperations = !operations.isEmpty();
    operation_->setItems(std::move(keys));
    // The chosen operation is kept only if its key is listed for the shown branch. Otherwise the
    // dropdown shows no choice.
    operation_->setValue(chosenListed ? std::optional<QString>(data_.selectedOperationKey) : std::nullopt);
    operation_->setLogicalEnabled(hasOperations);
    operation_->dropdown()->setHint(
        hasOperations ? QStringLiteral("Escolha a operacao") : QStringLiteral("Nenhuma operacao ativa encontrada"));
    // In the wide layout this note is not part of any layout. There the dropdown's hint gives the
    // same message instead.
    noOperations_->setVisible(!wide_ && !hasOperations);

    const QString mode = validFiscalTaxRuleMode(data_.taxRuleMode);
    mode_->setValue(mode);
    // The supplier field is enabled only in the productSuppliers mode, the same mode in which
    // saveRule requires suppliers.
    supplier_->setLogicalEnabled(mode == fiscal_tax_rule_mode::productSuppliers);

    save_->setLoading(data_.savingRule);
    // While saving, the label reads "Salvando". Otherwise it reads "Salvar" in the wide layout and
    // "Salvar vinculo" in the narrow one.
    save_->setLabel(data_.savingRule ? QStringLiteral("Salvando")
            : wide_                  ? QStringLiteral("Salvar")
                                     : QStringLiteral("Salvar vinculo"));
}

void FiscalEntryRulesCard::rebuildChips()
{
    // Rebuilt only when what the chips say changed, so a busy flag or a
    // branch pick leaves them (and a hovered tooltip) alone.
    const qsizetype shown = std::min<qsizetype>(data_.rules.size(), maxChips);
    QStringList parts;
    for (qsizetype i = 0; i < shown; ++i) {
        const FiscalEntryOperationRule &rule = data_.rules[i];
        // The signature joins the id, label, tooltip and enabled flag, separated by ASCII unit and
        // record separator characters. Two different rule lists therefore rarely produce the same
        // string.
        parts.append(QString::number(rule.id) + QLatin1Char('\x1f') + fiscalEntryRuleChipLabel(rule, data_.branches)
            + QLatin1Char('\x1f') + fiscalEntryRuleChipTooltip(rule) + QLatin1Char(rule.enabled ? '1' : '0'));
    }
    const QString signature = parts.join(QLatin1Char('\x1e'));
    // The chip count is also compared, so a layout that lost chips is rebuilt even when the
    // signature still matches.
    if (signature == chipsSignature_ && chipsLayout_->count() == shown)
        return;
    chipsSignature_ = signature;
    // Takes items from the front until the layout is empty, deleting both each chip widget and its
    // layout item.
    while (QLayoutItem *item = chipsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < shown; ++i) {
        // The rule is copied because the lambda captures it by value and must not refer to data_,
        // which the next setData replaces.
        const FiscalEntryOperationRule rule = data_.rules[i];
        const bool enabled = rule.enabled;
        auto *chip = new FiscalEntryRuleChip(
            fiscalEntryRuleChipLabel(rule, data_.branches), fiscalEntryRuleChipTooltip(rule),
            [enabled](const QWidget *w) { return enabled ? orvella(w).success : orvella(w).textMuted; },
            [this, rule] {
                if (handlers_.remove)
                    handlers_.remove(rule);
            },
            chipsBox_);
        chipsLayout_->addWidget(chip);
    }
}

void FiscalEntryRulesCard::arrangeForm(bool wide)
{
    // Returns early when the layout already matches, so repeated resizes on the same side of the
    // threshold cost nothing.
    if (arranged_ && wide == wide_)
        return;
    arranged_ = true;
    wide_ = wide;
    // Deleting the layout leaves its widgets alive as children of form_, so the same widgets are
    // added to the new layout.
    delete form_->layout();
    if (wide) {
        auto *outer = new QHBoxLayout(form_);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(16);
        auto *rows = new QVBoxLayout;
        rows->setSpacing(12);
        auto *first = new QHBoxLayout;
        first->setSpacing(12);
        rulesFixWidth(branch_, rulesBranchWidth);
        rulesFixWidth(mainCfop_, rulesCfopWidth);
        rulesFixWidth(entryCfop_, rulesCfopWidth);
        // The operation dropdown and the supplier field are the stretching members of their rows.
        rulesFixWidth(operation_, std::nullopt);
        first->addWidget(branch_);
        first->addWidget(mainCfop_);
        first->addWidget(entryCfop_);
        first->addWidget(operation_, 1);
        auto *second = new QHBoxLayout;
        second->setSpacing(12);
        rulesFixWidth(mode_, rulesModeWidth);
        rulesFixWidth(supplier_, std::nullopt);
        second->addWidget(mode_);
        second->addWidget(supplier_, 1);
        rows->addLayout(first);
        rows->addLayout(second);
        outer->addLayout(rows, 1);
        outer->addWidget(save_, 0, Qt::AlignVCenter);
        // In the wide layout noOperations_ belongs to no layout, so it is hidden explicitly.
        noOperations_->hide();
    } else {
        auto *column = new QVBoxLayout(form_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        for (QWidget *field :
            { static_cast<QWidget *>(branch_), static_cast<QWidget *>(mainCfop_), static_cast<QWidget *>(entryCfop_),
                static_cast<QWidget *>(operation_), static_cast<QWidget *>(noOperations_),
                static_cast<QWidget *>(mode_), static_cast<QWidget *>(supplier_) }) {
            rulesFixWidth(field, std::nullopt);
            column->addWidget(field);
        }
        column->addWidget(save_, 0, Qt::AlignLeft);
    }
    // Re-runs applyForm because the save label and the noOperations_ note depend on wide_.
    applyForm();
}

bool FiscalEntryRulesCard::eventFilter(QObject *watched, QEvent *event)
{
    // The layout follows the width the form has, not the card's.
    if (watched == form_ && event->type() == QEvent::Resize)
        arrangeForm(form_->width() >= wideFormFrom);
    return QWidget::eventFilter(watched, event);
}

bool FiscalEntryRulesCard::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (themeMayHaveChanged(event))
        spinner_->setColor(orvella(this).success);
    return handled;
}

} // namespace varno
