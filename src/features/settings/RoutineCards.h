#pragma once

#include "models/MonitorChanges.h"

#include <QWidget>

namespace varno {

class OButton;
class OSwitchToggle;
class LabeledTextInput;
class ResponsiveRow;
class SettingsViewSource;
class VarnoFiscalRoutineProgress;

// "Rotina geral": the product send times and the return check with their
// buttons, the progress of the return check or product send while it is
// followed, tax corrections, and the fiscal-entry options.
class RoutineCard final : public QWidget {
    Q_OBJECT
public:
    RoutineCard(SettingsViewSource &source, QWidget *parent = nullptr);

    OButton *checkReturnsButton() const { return checkReturns_; }
    OButton *sendProductsButton() const { return sendProducts_; }
    OSwitchToggle *taxCorrectionsSwitch() const { return taxCorrections_; }
    OSwitchToggle *fiscalEntrySwitch() const { return fiscalEntry_; }
    OSwitchToggle *automaticSwitch() const { return automatic_; }
    LabeledTextInput *fiscalEntryIntervalField() const { return entryInterval_; }
    LabeledTextInput *pageSizeField() const { return pageSize_; }
    // Present while the return check or the product send is followed.
    VarnoFiscalRoutineProgress *progress() const { return progress_; }
    ResponsiveRow *timesRow() const { return times_; }
    ResponsiveRow *fiscalEntryRow() const { return entryRow_; }

private:
    void refresh(MonitorChanges what);
    void syncProgress();

    SettingsViewSource &source_;
    ResponsiveRow *times_ = nullptr;
    OButton *checkReturns_ = nullptr;
    OButton *sendProducts_ = nullptr;
    QWidget *progressSlot_ = nullptr;
    VarnoFiscalRoutineProgress *progress_ = nullptr;
    OSwitchToggle *taxCorrections_ = nullptr;
    ResponsiveRow *entryRow_ = nullptr;
    OSwitchToggle *fiscalEntry_ = nullptr;
    OSwitchToggle *automatic_ = nullptr;
    LabeledTextInput *entryInterval_ = nullptr;
    LabeledTextInput *pageSize_ = nullptr;
};

// "Pricing": the application of the prices the service releases.
class PricingCard final : public QWidget {
    Q_OBJECT
public:
    PricingCard(SettingsViewSource &source, QWidget *parent = nullptr);
    OSwitchToggle *applySwitch() const { return apply_; }
    OSwitchToggle *approvalSwitch() const { return approval_; }
    LabeledTextInput *intervalField() const { return interval_; }

private:
    void refresh();

    SettingsViewSource &source_;
    OSwitchToggle *apply_ = nullptr;
    OSwitchToggle *approval_ = nullptr;
    LabeledTextInput *interval_ = nullptr;
};

// "Envio de documentos fiscais": the incremental send, the full load and
// the period resend.
class DocumentsCard final : public QWidget {
    Q_OBJECT
public:
    DocumentsCard(SettingsViewSource &source, QWidget *parent = nullptr);
    OSwitchToggle *sendingSwitch() const { return sending_; }
    OSwitchToggle *skipWithoutKeySwitch() const { return skip_; }
    OButton *sendButton() const { return send_; }
    OButton *fullLoadButton() const { return fullLoad_; }
    OButton *periodButton() const { return period_; }
    LabeledTextInput *addressField() const { return address_; }
    LabeledTextInput *intervalField() const { return interval_; }
    ResponsiveRow *sendingRow() const { return row_; }

private:
    void refresh();

    SettingsViewSource &source_;
    ResponsiveRow *row_ = nullptr;
    OSwitchToggle *sending_ = nullptr;
    LabeledTextInput *address_ = nullptr;
    LabeledTextInput *interval_ = nullptr;
    OButton *send_ = nullptr;
    OButton *fullLoad_ = nullptr;
    OButton *period_ = nullptr;
    OSwitchToggle *skip_ = nullptr;
};

// "Monitoramento de documentos fiscais": the automatic SEFAZ consultation.
class FiscalDocumentMonitoringCard final : public QWidget {
    Q_OBJECT
public:
    FiscalDocumentMonitoringCard(SettingsViewSource &source, QWidget *parent = nullptr);
    OSwitchToggle *monitoringSwitch() const { return monitoring_; }
    OSwitchToggle *storeSwitch() const { return store_; }

private:
    void refresh();

    SettingsViewSource &source_;
    OSwitchToggle *monitoring_ = nullptr;
    OSwitchToggle *store_ = nullptr;
};

} // namespace varno
