/*
 * Builds a lock status from one JSON object, member by member, through the shared readers: the
 * flag via isTrue, texts via textOf, and the process id and the three dates as optional values.
 */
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
    lock.acquiredAt = readDate(jsonAt(object, "acquiredAt"));
    lock.lockedUntil = readDate(jsonAt(object, "lockedUntil"));
    lock.heartbeatAt = readDate(jsonAt(object, "heartbeatAt"));
    lock.message = textOf(object, "message");
    return lock;
}

} // namespace varno
