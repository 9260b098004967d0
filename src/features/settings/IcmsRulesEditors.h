#pragma once

#include "features/settings/IcmsRulesEditorStates.h"
#include "features/settings/IcmsRulesModels.h"
#include "features/settings/IcmsRulesTable.h"
#include "features/settings/PendingCfopRulesPanel.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace varno {

class OActionButton;
class SettingsViewSource;
class ThemedText;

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