#pragma once

#include "features/MonitorScreens.h"
#include "models/AuditLogEntry.h"
#include "models/BranchConfig.h"
#include "models/CommunicationEvent.h"
#include "models/MonitorChanges.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

namespace varno {

// The event log's own state: the branch filter, the communication timeline,
// the audit log and the three operations, each with its own busy flag. It
// starts loading as soon as it is created.
class EventsViewState final : public QObject {
    Q_OBJECT
public:
    EventsViewState(QList<BranchConfig> branches, StartActivity onStartActivity, FinishActivity onFinishActivity,
        QObject *parent = nullptr);
    ~EventsViewState() override;
    EventsViewState(const EventsViewState &) = delete;
    EventsViewState &operator=(const EventsViewState &) = delete;

    static constexpr int communicationsLimit = 80;
    static constexpr int auditLogPageSize = 100;

    const QList<BranchConfig> &branches() const { return branches_; }
    void setBranches(QList<BranchConfig> branches);
    // The filter the requests use: a branch id or "all".
    const QString &branchId() const { return branchId_; }
    // The filter the dropdown shows: "all" when the chosen branch is gone.
    QString shownBranchSelection() const;

    bool loading() const { return loading_; }
    bool checkingReturns() const { return checkingReturns_; }
    bool clearing() const { return clearing_; }
    const QList<CommunicationEvent> &communications() const { return communications_; }
    const QList<AuditLogEntry> &auditLogs() const { return auditLogs_; }

    // The screen's actions; none throws.
    QCoro::Task<> loadEventsData();
    QCoro::Task<> selectBranch(QString id);
    QCoro::Task<> clearCommunications();
    QCoro::Task<> checkVarnoFiscalReturns();

Q_SIGNALS:
    void changed();
    void toastRequested(varno::MonitorToast kind, const QString &message);

private:
    // Each throws on a failed request or an item its reader rejects; a
    // refused or non-list reply keeps the held list.
    QCoro::Task<> loadCommunications();
    QCoro::Task<> loadAuditLogs();
    QList<QPair<QString, QString>> branchQuery() const;

    QList<BranchConfig> branches_;
    StartActivity onStartActivity_;
    FinishActivity onFinishActivity_;

    QString branchId_ = QStringLiteral("all");
    bool loading_ = false;
    bool checkingReturns_ = false;
    bool clearing_ = false;
    QList<CommunicationEvent> communications_;
    QList<AuditLogEntry> auditLogs_;

    // The newest request of each kind wins: an older reply that comes late
    // is dropped (a branch filter changed while a load was under way).
    quint64 loadRun_ = 0;
    quint64 communicationsRequest_ = 0;
    quint64 auditLogsRequest_ = 0;
};

} // namespace varno
