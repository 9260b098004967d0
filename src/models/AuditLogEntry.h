#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QString>

namespace varno {

// One recorded change of a product field.
struct AuditLogEntry {
    qint64 id = 0;
    // As parsed; the epoch, as a local time, when absent or unreadable.
    QDateTime occurredAt;
    QString actionType;
    QString fieldName;
    QString oldValue;
    QString newValue;
    // Always objects: a JSON object, or a text holding one; else empty.
    Json oldData = Json::object();
    Json newData = Json::object();

    // id is a strict integer: another JSON type throws FormatError.
    static AuditLogEntry fromJson(const Json &object);
    bool operator==(const AuditLogEntry &) const = default;
};

} // namespace varno
