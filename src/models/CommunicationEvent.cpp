/*
 * Reads one backend communication event; a missing or unreadable time falls back to the epoch as a
 * local time.
 */
#include "models/CommunicationEvent.h"

#include "helpers/Dates.h"

namespace varno {

CommunicationEvent CommunicationEvent::fromJson(const Json &object)
{
    // Called only for its check, and first, so a bad id aborts before any field is read.
    strictNullableInt(object, "id");
    CommunicationEvent event;
    event.occurredAt = readDate(jsonAt(object, "occurredAt")).value_or(epochLocal());
    event.system = textOf(object, "system");
    event.direction = textOf(object, "direction");
    event.status = textOf(object, "status");
    event.title = textOf(object, "title");
    event.detail = textOf(object, "detail");
    event.branchId = textOf(object, "branchId");
    event.branchName = textOf(object, "branchName");
    event.durationMs = strictNullableInt(object, "durationMs");
    return event;
}

} // namespace varno
