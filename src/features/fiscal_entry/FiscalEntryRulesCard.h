#pragma once

#include "features/fiscal_entry/FiscalEntryModels.h"
#include "helpers/TextController.h"
#include "models/BranchConfig.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QBoxLayout;
class QToolButton;

namespace varno {

class CircularSpinner;
class ElidedLabel;
class FlowLayout;
class LabeledTextInput;
class ThemedText;
template <typename T> class LabeledDropdown;

// How the form and the card name an ERP operation: its branch, "|", its id.
QString operationOptionKey(const FiscalEntryOperationOption &option);
// "12 - Compra (E)"; a blank description reads "Operacao 12".
QString operationOptionLabel(const FiscalEntryOperationOption &option);
// The operations of one branch, in their order.
QList<FiscalEntryOperationOption> rulesCardBranchOperations(
    const QList<FiscalEntryOperationOption> &operations, const QString &branchId);
std::optional<FiscalEntryOperationOption> operationByKey(
    const QList<FiscalEntryOperationOption> &operations, const QString &key);
// The branch the form shows: the chosen one when it is listed, else the
// first branch, else none (empty).
QString rulesCardShownBranch(const QList<BranchConfig> &branches, const QString &chosenBranchId);
// The line under the collapsed card's header.
QString rulesCardCollapsedText(bool loadingRules, int ruleCount);

// A saved rule as its chip tells it: branch name, received and entry CFOP,
// operation and the ICMS treatment; the tooltip has the operation's
// description and the suppliers that use the product's rule.
QString fiscalEntryRuleChipLabel(const FiscalEntryOperationRule &rule, const QList<BranchConfig> &branches);
QString fiscalEntryRuleChipTooltip(const FiscalEntryOperationRule &rule);

// One saved rule: a rounded box, at most 430 wide, tinted with its colour,
// with its label on one bold line and a small remove button.
class FiscalEntryRuleChip final : public QWidget {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const QWidget *)>;
    static constexpr int maxWidth = 430;

    FiscalEntryRuleChip(const QString &label, const QString &tooltip, ColorOf color, std::function<void()> onDelete,
        QWidget *parent = nullptr);

    QString label() const;
    QColor color() const { return color_(this); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 80, 32 }; }
    QToolButton *deleteButton() const { return delete_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyColor();

    ColorOf color_;
    ElidedLabel *label_;
    QToolButton *delete_;
};

// The card of the operation rules: a header with the expand button; folded,
// one line about the saved rules; unfolded, the rule form (two rows from
// 1180 wide, one column below) and the first twelve saved rules as chips.
// It holds no data of its own: the screen hands it the state's values, and
// the text fields edit the state's controllers.
class FiscalEntryRulesCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFormFrom = 1180;
    static constexpr int maxChips = 12;

    struct Data {
        QList<BranchConfig> branches;
        QList<FiscalEntryOperationRule> rules;
        QList<FiscalEntryOperationOption> operations;
        bool loadingRules = false;
        bool expanded = false;
        QString ruleBranchId;
        QString selectedOperationKey;
        QString taxRuleMode;
        bool savingRule = false;
    };
    struct Handlers {
        std::function<void(const QString &branchId)> branchChanged;
        std::function<void(const std::optional<FiscalEntryOperationOption> &)> operationChanged;
        std::function<void(const std::optional<QString> &mode)> modeChanged;
        std::function<void(bool expanded)> expandChanged;
        PressHandler save;
        std::function<void(const FiscalEntryOperationRule &)> remove;
    };
    struct Controllers {
        TextController *mainCfop = nullptr;
        TextController *entryCfop = nullptr;
        TextController *supplierDocuments = nullptr;
    };

    FiscalEntryRulesCard(Controllers controllers, Handlers handlers, QWidget *parent = nullptr);
    ~FiscalEntryRulesCard() override;

    void setData(Data data);
    const Data &data() const { return data_; }
    bool isWideForm() const { return wide_; }

    OButton *expandButton() const { return expand_; }
    OButton *saveButton() const { return save_; }
    LabeledDropdown<QString> *branchDropdown() const { return branch_; }
    LabeledDropdown<QString> *operationDropdown() const { return operation_; }
    LabeledDropdown<QString> *modeDropdown() const { return mode_; }
    LabeledTextInput *mainCfopInput() const { return mainCfop_; }
    LabeledTextInput *entryCfopInput() const { return entryCfop_; }
    LabeledTextInput *supplierInput() const { return supplier_; }
    QList<FiscalEntryRuleChip *> chips() const;
    // The lines the card shows now besides the form (the collapsed line, the
    // missing-branches text, the loading and empty lines, the missing-
    // operations text of the narrow form).
    QStringList visibleNotes() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply();
    void applyForm();
    void rebuildChips();
    void arrangeForm(bool wide);
    QString shownBranch() const;
    QList<FiscalEntryOperationOption> shownOperations() const;

    Handlers handlers_;
    Data data_;
    bool wide_ = true;
    bool arranged_ = false;
    QString chipsSignature_;
    // The shown branch's operations by key, for the dropdown's labels and
    // picks: a list looked through once per entry would take time growing
    // with the square of the operations.
    QHash<QString, FiscalEntryOperationOption> shownOperationsByKey_;

    OButton *expand_;
    ThemedText *collapsedLine_;
    QWidget *expandedBox_;
    QWidget *form_;
    ThemedText *noBranches_;
    LabeledDropdown<QString> *branch_;
    LabeledTextInput *mainCfop_;
    LabeledTextInput *entryCfop_;
    LabeledDropdown<QString> *operation_;
    ThemedText *noOperations_;
    LabeledDropdown<QString> *mode_;
    LabeledTextInput *supplier_;
    OButton *save_;
    QWidget *loadingRow_;
    CircularSpinner *spinner_;
    QWidget *chipsBox_;
    FlowLayout *chipsLayout_;
    ThemedText *emptyRules_;
};

} // namespace varno
