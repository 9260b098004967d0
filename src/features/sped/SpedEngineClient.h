#pragma once

#include "api/LocalControlHttpClient.h"
#include "features/sped/SpedModels.h"
#include "models/SpedModuleKind.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace varno {

// The requests of the SPED module screens, each with its own whole-operation
// limit, through the process's one client (which adds the control key).

namespace spedTimeouts {
using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds read = 12s;
inline constexpr std::chrono::milliseconds health = 5s;
inline constexpr std::chrono::milliseconds consolidation = 30s;
inline constexpr std::chrono::milliseconds exportTxt = 30s;
inline constexpr std::chrono::milliseconds fieldEdit = 20s;
} // namespace spedTimeouts

// The other module of the pair (the export writes both files).
SpedModuleKind otherSpedModule(SpedModuleKind kind);

// /api/sped/modules/{key}{suffix}, on the engine's base address.
QUrl spedModuleUrl(SpedModuleKind kind, const QString &suffix, const QList<QPair<QString, QString>> &query = {});
// The same from the module's path key ("icms-ipi", "contribuicoes").
QUrl spedModuleUrl(const QString &moduleKey, const QString &suffix, const QList<QPair<QString, QString>> &query = {});

// GET /api/sped/company-roots: the object items of an array; a blank body or
// JSON that is not an array gives none; a refusal or a body that is not JSON
// fails.
QCoro::Task<QList<SpedCompanyRoot>> fetchSpedCompanyRoots();

// The raw replies of the module screen's two parallel reads; the screen
// tests their status once both are in.
QCoro::Task<HttpResponse> requestSpedBlocks(SpedModuleKind kind, std::optional<QString> cnpjRoot);
QCoro::Task<HttpResponse> requestLatestSpedConsolidation(SpedModuleKind kind, std::optional<QString> cnpjRoot);

// A blocks reply read: a blank or non-JSON body fails; JSON that is not an
// array gives no blocks. Call after the status test.
QList<SpedBlock> readSpedBlocks(const Json &body);
// A latest-consolidation body decoded: none for a blank body, a failure for
// one that is not JSON.
Json decodeLatestSpedConsolidation(const HttpResponse &reply);
// The decoded consolidation: an object read, anything else none.
std::optional<SpedConsolidation> readLatestSpedConsolidation(const Json &body);

// The latest consolidation of a module, or none when it has none yet; a
// refusal or a failed request fails.
QCoro::Task<std::optional<SpedConsolidation>> fetchLatestSpedConsolidation(
    SpedModuleKind kind, std::optional<QString> cnpjRoot);

// GET /health with its latency from a monotonic clock; never fails: a
// refusal, an answer that is not an object or a failed request each give an
// offline heartbeat with its reason.
QCoro::Task<SpedHeartbeat> fetchSpedHeartbeat();

// POST of the day's consolidation (no body): the reply must be JSON; an
// object is the new consolidation, other JSON gives none.
QCoro::Task<std::optional<SpedConsolidation>> postDailySpedConsolidation(
    SpedModuleKind kind, std::optional<QString> cnpjRoot);

// GET of a module's TXT file: the reply as it came; its status is tested by
// the writer.
QCoro::Task<HttpResponse> requestSpedExport(SpedModuleKind kind, std::optional<QString> cnpjRoot);

// The records editor's requests. A block code is one encoded path segment
// ("C 1/2" goes out as C%201%2F2).
//
// GET .../blocks/{code}/records for one page (at least 1) of pageSize
// records: a refusal fails with the engine's reply, a body that is not JSON
// with the decoder's text, JSON that is not an object with
// spedRecordPageInvalidText.
inline const QString spedRecordPageInvalidText = QStringLiteral("Resposta invalida do motor SPED.");
QCoro::Task<SpedRecordPage> fetchSpedRecordPage(
    QString moduleKey, QString blockCode, qint64 page, qint64 pageSize, std::optional<QString> cnpjRoot);
// PUT .../fields with the override; a refusal fails, the body is not read.
QCoro::Task<> putSpedField(QString moduleKey, Json body);
// POST .../fields/rollback; a refusal fails, except 404: the engine holds no
// override for the field, which is what the operator asked for.
QCoro::Task<> postSpedFieldRollback(QString moduleKey, Json body);

} // namespace varno
