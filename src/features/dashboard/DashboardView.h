#pragma once

#include "features/MonitorScreens.h"
#include "models/BranchConfig.h"
#include "models/BranchDiagnostic.h"
#include "models/VarnoFiscalLockStatus.h"

#include <QWidget>

class QScrollArea;

namespace varno {

class RelativeTimeLabels;

// The overview screen: the owner summary with its four metrics, the service
// lock and one tile per branch. It keeps no state of its own: the controller
// hands it newer values and it draws them afresh.
class DashboardView final : public QWidget, public DashboardDataConsumer {
    Q_OBJECT
public:
    DashboardView(QList<BranchConfig> branches, QList<BranchDiagnostic> diagnostics, VarnoFiscalLockStatus lock,
        QWidget *parent = nullptr);

    void setDashboardData(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics,
        const VarnoFiscalLockStatus &lockStatus) override;
    RelativeTimeLabels &relativeTimes() const { return *relativeTimes_; }

private:
    void rebuild();

    QList<BranchConfig> branches_;
    QList<BranchDiagnostic> diagnostics_;
    VarnoFiscalLockStatus lock_;
    QScrollArea *scroll_;
    // The "agora", "2 min atras" texts, set again on their own between
    // rebuilds.
    RelativeTimeLabels *relativeTimes_ = nullptr;
};

} // namespace varno
