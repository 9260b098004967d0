#include "models/VarnoFiscalLockStatus.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"

namespace varno {

VarnoFiscalLockStatus VarnoFiscalLockStatus::fromJson(const Json &object)
{
    VarnoFiscalLockStatus lock;
    lock.isActive = isTrue(object, "isActive");
    lock.ownerName = textOf(object, "ownerName");
    lock.ownerProcessId = readNullableInt(jsonAt(object, "ownerProcessId"));
    lock.acquiredAt = readLocalDate(jsonAt(object, "acquiredAt"));
    lock.lockedUntil = readLocalDate(jsonAt(object, "lockedUntil"));
    lock.heartbeatAt = readLocalDate(jsonAt(object, "heartbeatAt"));
    lock.message = textOf(object, "message");
    return lock;
}

} // namespace varno
