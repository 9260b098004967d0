#pragma once

#include "features/settings/IcmsRulesEditorStates.h"

#include <QCoroTask>

#include <QAbstractTableModel>
#include <QSet>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace varno {

class FlowLayout;
class CircularSpinner;
class OActionButton;
class OButton;
class ThemedIcon;
class ThemedText;
class TintedBox;

// A table sized to its rows (the settings page scrolls, not the table) whose
// header shows only from `wideFrom` px of its own width.
class IcmsRulesTableView final : public QTableView {
    Q_OBJECT
public:
    IcmsRulesTableView(int wideFrom, QWidget *parent = nullptr);
    bool wide() const { return wide_; }
    // Column widths of the two layouts; -1 stretches a column.
    void setColumnWidths(QList<int> wideWidths, QList<int> compactWidths);
    void fitHeight();
    // The columns whose cells are open editors, in the rows the window shows
    // (after the model is set).
    void setEditorColumns(QList<int> columns);
    void syncEditors();
    int openEditorRows() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLayout();

    QList<int> editorColumns_;
    QSet<int> openRows_;
    bool syncQueued_ = false;
    int wideFrom_;
    bool wide_ = true;
    QList<int> wideWidths_;
    QList<int> compactWidths_;
};

// The CFOP rules as table rows: number, operation, the two CFOPs, profile,
// CST list (a summary for the profiles) and the duplicate/remove actions.
class IcmsCfopRulesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { number, operation, cfopEstadual, cfopInterestadual, profile, csts, actions, columnCount_ };
    explicit IcmsCfopRulesModel(IcmsCfopRulesEditorState &state, QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void reset();
    // Refreshes the cells of every row without a reset (keeps an open editor).
    void refreshCells();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void duplicateAt(int row);
    void removeAt(int row);

private:
    IcmsCfopRulesEditorState &state_;
    bool enabled_ = true;
};

class IcmsCstCsosnMappingsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { number, cst, csosn, descricao, remove, columnCount_ };
    explicit IcmsCstCsosnMappingsModel(IcmsCstCsosnMappingsEditorState &state, QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void reset();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void removeAt(int row);

private:
    IcmsCstCsosnMappingsEditorState &state_;
    bool enabled_ = true;
};

// The pending CFOP rules above the CFOP rules: what no row covers yet, each
// with "Criar regra sugerida", and the reload of the list.
class PendingCfopRulesPanel final : public QWidget {
    Q_OBJECT
public:
    PendingCfopRulesPanel(std::function<QCoro::Task<>()> refresh, QWidget *parent = nullptr);
    void showRules(const QList<CfopPendingRule> &rules, bool loading, bool enabled,
        const std::function<void(const CfopPendingRule &)> &create);

    QString title() const;
    int tileCount() const;
    QList<OButton *> createButtons() const { return createButtons_; }

private:
    void rebuildTiles();

    TintedBox *box_ = nullptr;
    ThemedIcon *icon_ = nullptr;
    ThemedText *title_ = nullptr;
    ThemedText *subtitle_ = nullptr;
    OActionButton *refresh_ = nullptr;
    CircularSpinner *spinner_ = nullptr;
    QWidget *tiles_ = nullptr;
    FlowLayout *flow_ = nullptr;
    ThemedText *more_ = nullptr;
    bool hasRules_ = false;
    bool styled_ = false;
    QList<CfopPendingRule> shownRules_;
    QList<OButton *> createButtons_;
    std::function<void(const CfopPendingRule &)> create_;
};

class SettingsViewSource;

// The CFOP rules editor: pending panel, banner, heading and the rules table.
class IcmsCfopRulesEditor final : public QWidget {
    Q_OBJECT
public:
    IcmsCfopRulesEditor(SettingsViewSource &source, QWidget *parent = nullptr);
    // Takes the source's inputs again (the card calls it on every change).
    void refresh();

    IcmsCfopRulesEditorState &state() { return state_; }
    IcmsCfopRulesModel *model() const { return model_; }
    IcmsRulesTableView *table() const { return table_; }
    PendingCfopRulesPanel *pendingPanel() const { return panel_; }

private:
    void showRows();
    void showPending();

    SettingsViewSource &source_;
    IcmsCfopRulesEditorState state_;
    IcmsCfopRulesModel *model_ = nullptr;
    PendingCfopRulesPanel *panel_ = nullptr;
    QWidget *banner_ = nullptr;
    ThemedText *count_ = nullptr;
    OActionButton *add_ = nullptr;
    IcmsRulesTableView *table_ = nullptr;
    QWidget *empty_ = nullptr;
    // What the pending panel was last worked out from: a change of the
    // source that leaves these alone (a routine's progress poll) leaves the
    // panel alone too.
    struct PendingInputs {
        QList<CfopPendingRule> rules;
        bool loading = false;
        bool unlocked = false;
        bool operator==(const PendingInputs &) const = default;
    };
    std::optional<PendingInputs> pendingShownFor_;
};

// The CST/CSOSN pairs editor.
class IcmsCstCsosnMappingsEditor final : public QWidget {
    Q_OBJECT
public:
    IcmsCstCsosnMappingsEditor(SettingsViewSource &source, QWidget *parent = nullptr);
    void refresh();

    IcmsCstCsosnMappingsEditorState &state() { return state_; }
    IcmsCstCsosnMappingsModel *model() const { return model_; }
    IcmsRulesTableView *table() const { return table_; }
    QString errorText() const;

private:
    void showRows();

    SettingsViewSource &source_;
    IcmsCstCsosnMappingsEditorState state_;
    IcmsCstCsosnMappingsModel *model_ = nullptr;
    ThemedText *count_ = nullptr;
    ThemedText *error_ = nullptr;
    OActionButton *add_ = nullptr;
    OActionButton *restore_ = nullptr;
    IcmsRulesTableView *table_ = nullptr;
    QWidget *empty_ = nullptr;
};

} // namespace varno
