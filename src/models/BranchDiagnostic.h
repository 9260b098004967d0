#pragma once

#include "helpers/Json.h"
#include "models/BranchConfig.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

// One branch's diagnostics as the monitor API reports them.
struct BranchDiagnostic {
    QString branchId;
    // Unlike a branch's health, a missing status reads as stopped.
    HealthState status = HealthState::stopped;
    QString summary;
    std::optional<QDateTime> lastReturnCheckAt; // local time
    qint64 pendingFiscalDocuments = 0;
    qint64 failedReturnApplications = 0;

    static BranchDiagnostic fromJson(const Json &object);
    bool operator==(const BranchDiagnostic &) const = default;
};

} // namespace varno
