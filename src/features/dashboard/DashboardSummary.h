#pragma once

#include "models/BranchConfig.h"
#include "models/BranchDiagnostic.h"
#include "models/VarnoFiscalLockStatus.h"

#include <QList>
#include <QString>

namespace varno {

// The owner summary's values, computed afresh on every build.
struct OwnerSummary {
    qint64 attentionCount = 0;
    bool allChecked = false;
    qint64 pendingDocumentTotal = 0;
    qint64 failedApplicationTotal = 0;
    qint64 enabledBranchCount = 0;
    qint64 branchCount = 0;
    QString lastSyncValue;
    QString lastSyncDetail;

    // Branches need attention, or more than five applications failed.
    bool warning() const { return attentionCount >= 1 || failedApplicationTotal > 5; }
};

OwnerSummary ownerSummary(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics);

// "Sem dados" without branches, else how long ago the newest branch was read.
QString lastSyncValue(const QList<BranchConfig> &branches);
// "aguardando Vireveve" without branches, else the newest branch's name.
QString lastSyncDetail(const QList<BranchConfig> &branches);

// The lock panel's lines: the lock's message or its facts, and the facts
// again below when both exist.
struct LockPanelTexts {
    QString title;
    QString firstLine;
    QString secondLine;
};
LockPanelTexts lockPanelTexts(const VarnoFiscalLockStatus &lock);

// What a branch tile shows of its branch and its diagnostic (none when the
// branch has no diagnostic).
struct BranchTileTexts {
    HealthState state = HealthState::attention;
    QString badge;
    QString keyChip;
    QString syncChip;
    QString documentsChip;
    QString applicationsChip;
    QString summary;
};
BranchTileTexts branchTileTexts(const BranchConfig &branch, const BranchDiagnostic *diagnostic);
// The tile's chip of how long ago the branch was read.
QString syncChipText(const QDateTime &lastSync);

// The tile columns for the panel's width: 3 from 980, 2 from 640, else 1.
int branchTileColumns(int width);

} // namespace varno
