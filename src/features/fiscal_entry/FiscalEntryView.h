#pragma once

#include "features/MonitorScreens.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace varno {

class FiscalEntryDocumentsCard;
class FiscalEntryDonutSummary;
class FiscalEntryHeader;
class FiscalEntryRulesCard;
class FiscalEntryViewState;

// The fiscal-entry screen: inside a vertical scroll, the header with the
// screen-wide actions, the status summary, the operation rules and the
// documents of the queue. Its state object loads the data as soon as the
// screen is built; each part redraws only when what it shows changed.
class FiscalEntryView final : public QWidget, public BranchListConsumer {
    Q_OBJECT
public:
    FiscalEntryView(QList<BranchConfig> branches, RefreshMonitorData onRefreshMonitorData,
        FinishActivity onFinishActivity, QWidget *parent = nullptr);
    ~FiscalEntryView() override;

    void setBranches(const QList<BranchConfig> &branches) override;
    FiscalEntryViewState &state() const { return *state_; }
    FiscalEntryHeader *header() const { return header_; }
    FiscalEntryDonutSummary *summary() const { return summary_; }
    FiscalEntryRulesCard *rulesCard() const { return rulesCard_; }
    FiscalEntryDocumentsCard *documentsCard() const { return documentsCard_; }

private:
    void syncHeader();
    void syncSummary();
    void syncRules();
    void syncDocuments();

    FiscalEntryViewState *state_;
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *contentLayout_;
    FiscalEntryHeader *header_;
    FiscalEntryDonutSummary *summary_;
    FiscalEntryRulesCard *rulesCard_;
    FiscalEntryDocumentsCard *documentsCard_;
};

} // namespace varno
