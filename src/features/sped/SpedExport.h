#pragma once

#include "api/LocalControlHttpClient.h"
#include "features/sped/SpedModels.h"
#include "models/SpedModuleKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace varno {

// The TXT file's name: the module's prefix, "_RAIZ_" and the root's first 8
// digits when it has 8 or more, "_", the fiscal year and month (the current
// local month without a date) and ".txt". The fiscal date is the day the
// model read, never converted to another zone.
QString spedExportFileName(
    SpedModuleKind kind, const std::optional<QDate> &fiscalDate, const std::optional<QString> &cnpjRoot);

// Writes one module's export reply, bytes unchanged, into the folder under
// its name, replacing a file of that name; the write goes through a save file
// (nothing truncated is left behind) on a thread of its own. A refused reply
// fails with its reply text, a failed write with the file system's text.
QCoro::Task<> writeSpedExportFile(std::optional<QString> cnpjRoot, QString folder, SpedModuleKind kind,
    HttpResponse reply, std::optional<SpedConsolidation> consolidation);

} // namespace varno
