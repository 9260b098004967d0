#pragma once

#include "models/AuditLogEntry.h"

#include <QString>

namespace varno {

// The title of an audit entry by what kind of change it records.
QString auditActionTitle(const QString &actionType);
// "NCM: 1 → 2", with "Não informado" for a blank side.
QString auditChangeLine(const AuditLogEntry &entry);

} // namespace varno
