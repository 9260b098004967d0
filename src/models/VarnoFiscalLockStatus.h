#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

// The reservation one routine holds on the classification service while it
// runs. Dates are local times.
struct VarnoFiscalLockStatus {
    bool isActive = false;
    QString ownerName;
    std::optional<qint64> ownerProcessId;
    std::optional<QDateTime> acquiredAt;
    std::optional<QDateTime> lockedUntil;
    std::optional<QDateTime> heartbeatAt;
    QString message;

    static VarnoFiscalLockStatus fromJson(const Json &object);
    bool operator==(const VarnoFiscalLockStatus &) const = default;
};

// The routine title and message shown while no routine runs.
struct VarnoFiscalStatusBanner {
    QString title;
    QString detail;

    bool operator==(const VarnoFiscalStatusBanner &) const = default;
};

} // namespace varno
