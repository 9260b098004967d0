/*
 * Reads one audit entry from the backend's JSON. The old and new snapshots may arrive as objects
 * or as JSON text, and objectOrDecoded reduces either one to an object.
 */
#include "models/AuditLogEntry.h"

#include "helpers/Dates.h"

namespace varno {

namespace {

// Parsing runs without exceptions, and a failed parse gives a discarded value that is not an
// object. So malformed text, arrays, numbers and null all end as an empty object: "{\"a\":1}"
// gives {"a":1}, "[1]" gives {}.
Json objectOrDecoded(const Json &value)
{
    if (value.is_object())
        return value;
    if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        Json decoded = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (decoded.is_object())
            return decoded;
    }
    return Json::object();
}

} // namespace

AuditLogEntry AuditLogEntry::fromJson(const Json &object)
{
    AuditLogEntry entry;
    // The strict id is read first, so a wrong-typed id throws before any other field is read.
    entry.id = strictInt(object, "id");
    entry.occurredAt = readDate(jsonAt(object, "occurredAt")).value_or(epochLocal());
    entry.actionType = textOf(object, "actionType");
    entry.fieldName = textOf(object, "fieldName");
    entry.oldValue = textOf(object, "oldValue");
    entry.newValue = textOf(object, "newValue");
    entry.oldData = objectOrDecoded(jsonAt(object, "oldData"));
    entry.newData = objectOrDecoded(jsonAt(object, "newData"));
    return entry;
}

} // namespace varno
