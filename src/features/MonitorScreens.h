#pragma once

#include "models/BranchConfig.h"
#include "models/BranchDiagnostic.h"
#include "models/SpedModuleKind.h"
#include "models/VarnoFiscalLockStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace varno {

class SettingsViewSource;

// The controller's three callbacks as the screens take them.
// Throws OperationError with the message when the ERP is not ready.
using RefreshMonitorData = std::function<QCoro::Task<>()>;
using StartActivity = std::function<void(const QString &title, const QString &message,
    std::optional<QString> progressKey, std::optional<QDateTime> startedAt)>;
using FinishActivity = std::function<void(const QString &title, const QString &message)>;

struct MonitorCallbacks {
    RefreshMonitorData onRefreshMonitorData;
    StartActivity onStartActivity;
    FinishActivity onFinishActivity;
};

// A screen built with the branch list takes every newer list through this
// (its own state, filters and timers stay).
class BranchListConsumer {
public:
    virtual ~BranchListConsumer() = default;
    virtual void setBranches(const QList<BranchConfig> &branches) = 0;
};

// The dashboard takes newer values through this; a dashboard that does not
// implement it is built afresh whenever one of them changes.
class DashboardDataConsumer {
public:
    virtual ~DashboardDataConsumer() = default;
    virtual void setDashboardData(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics,
        const VarnoFiscalLockStatus &lockStatus) = 0;
};

// The slots through which the controller's view builds each screen, with what
// the screen is given, in field order. A stateful screen's widget lives while
// its screen stays selected (it survives a change of the layout around it) and
// is deleted when another screen is selected; it loads its own data when built.
// Each slot returns a widget parented to `parent`.
QWidget *buildDashboardView(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics,
    const VarnoFiscalLockStatus &lockStatus, QWidget *parent);
QWidget *buildProductsView(
    const QList<BranchConfig> &branches, RefreshMonitorData onRefreshMonitorData, QWidget *parent);
QWidget *buildPricingView(QWidget *parent);
QWidget *buildFiscalEntryView(const QList<BranchConfig> &branches, RefreshMonitorData onRefreshMonitorData,
    FinishActivity onFinishActivity, QWidget *parent);
QWidget *buildFiscalDocumentsView(QWidget *parent);
QWidget *buildSpedView(SpedModuleKind module, const QList<BranchConfig> &branches, QWidget *parent);
QWidget *buildEventsView(const QList<BranchConfig> &branches, StartActivity onStartActivity,
    FinishActivity onFinishActivity, QWidget *parent);
// The settings screen reads the controller through its source and redraws on
// its `changed` signal; it has no identity of its own.
QWidget *buildSettingsView(SettingsViewSource &source, QWidget *parent);

} // namespace varno
