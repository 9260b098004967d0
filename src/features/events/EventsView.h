#pragma once

#include "features/MonitorScreens.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace varno {

class AuditLogModel;
class CommunicationTimelineModel;
class EventsViewState;
class OButton;
class RelativeTimeLabels;
class ViewRebuild;
template <typename T> class LabeledDropdown;

// The event log: the toolbar (branch filter, refresh, return check, clearing),
// the communication map, the timeline and the audit log. Its state object
// loads the data as soon as the screen is built.
class EventsView final : public QWidget, public BranchListConsumer {
    Q_OBJECT
public:
    EventsView(QList<BranchConfig> branches, StartActivity onStartActivity, FinishActivity onFinishActivity,
        QWidget *parent = nullptr);
    ~EventsView() override;

    void setBranches(const QList<BranchConfig> &branches) override;
    EventsViewState &state() const { return *state_; }
    // The rows the timeline and the audit list show.
    CommunicationTimelineModel &timelineModel() const { return *timelineModel_; }
    AuditLogModel &auditModel() const { return *auditModel_; }
    RelativeTimeLabels &relativeTimes() const { return *relativeTimes_; }

    // How many rows the timeline shows at most.
    static constexpr int timelineRows = 12;

private:
    QWidget *buildToolbar(QWidget *parent);
    void syncToolbar();
    void rebuildCards();

    EventsViewState *state_;
    QScrollArea *scroll_;
    QWidget *content_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
    QWidget *toolbar_ = nullptr;
    QWidget *cards_ = nullptr;
    LabeledDropdown<QString> *branchDropdown_ = nullptr;
    OButton *refreshButton_ = nullptr;
    OButton *returnsButton_ = nullptr;
    OButton *clearButton_ = nullptr;
    ViewRebuild *rebuild_ = nullptr;
    CommunicationTimelineModel *timelineModel_ = nullptr;
    AuditLogModel *auditModel_ = nullptr;
    // The "agora", "2 min atras" texts, set again on their own between
    // rebuilds.
    RelativeTimeLabels *relativeTimes_ = nullptr;
};

} // namespace varno
