/*
 * Wraps the engine's SPED HTTP endpoints as coroutines over the process-wide localMonitorHttp
 * client, each call with its own spedTimeouts limit. GETs go through spedGet, which also carries a
 * reply size bound. The fetch functions test the status with throwUnlessSuccess and then parse
 * JSON into model types. The request functions return the raw reply instead, so that a caller can
 * test status itself and then parse it with readSpedBlocks, decodeLatestSpedConsolidation and
 * readLatestSpedConsolidation. fetchSpedHeartbeat alone turns every failure into an offline
 * heartbeat rather than throwing. Module URLs are all built by spedModuleUrl.
 */
#include "features/sped/SpedEngineClient.h"

#include "api/PathSegment.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"

#include <QElapsedTimer>

namespace varno {

namespace {

// maxReplyBytes defaults to the ordinary bound; only requestSpedExport passes the larger file
// bound.
QCoro::Task<HttpResponse> spedGet(
    QUrl url, std::chrono::milliseconds timeout, qsizetype maxReplyBytes = reply_limit::ordinary)
{
    co_return co_await localMonitorHttp().get(std::move(url), timeout, HttpHeaders(), maxReplyBytes);
}

// Trimming first makes a whitespace-only body count as blank, so it is treated as "nothing"
// instead of being handed to the JSON decoder.
bool isBlankBody(const QByteArray &body)
{
    return body.trimmed().isEmpty();
}

} // namespace

SpedModuleKind otherSpedModule(SpedModuleKind kind)
{
    // icmsIpi maps to contribuicoes, and every other kind maps to icmsIpi.
    return kind == SpedModuleKind::icmsIpi ? SpedModuleKind::contribuicoes : SpedModuleKind::icmsIpi;
}

QUrl spedModuleUrl(SpedModuleKind kind, const QString &suffix, const QList<QPair<QString, QString>> &query)
{
    // Delegates through spedModuleKey so that both overloads build the path the same way.
    return spedModuleUrl(spedModuleKey(kind), suffix, query);
}

QUrl spedModuleUrl(const QString &moduleKey, const QString &suffix, const QList<QPair<QString, QString>> &query)
{
    // Only moduleKey passes through pathSegment; suffix is appended as given, so a caller must
    // pass any variable part of it through pathSegment itself, as fetchSpedRecordPage does with
    // blockCode.
    return spedApiUrl(QStringLiteral("/api/sped/modules/") + pathSegment(moduleKey) + suffix, query);
}

QCoro::Task<QList<SpedCompanyRoot>> fetchSpedCompanyRoots()
{
    const HttpResponse reply =
        co_await spedGet(spedApiUrl(QStringLiteral("/api/sped/company-roots")), spedTimeouts::read);
    // Status is tested before the blank check, so a refusal throws even when its body is empty,
    // while a blank success gives an empty list.
    reply.throwUnlessSuccess();
    if (isBlankBody(reply.body))
        co_return QList<SpedCompanyRoot>();
    co_return readObjectList(reply.json(), SpedCompanyRoot::fromJson);
}

QCoro::Task<HttpResponse> requestSpedBlocks(SpedModuleKind kind, std::optional<QString> cnpjRoot)
{
    QList<QPair<QString, QString>> query;
    // Blocks are listed with includeRecords=false; their records are read a page at a time through
    // fetchSpedRecordPage.
    query.append({ QStringLiteral("includeRecords"), QStringLiteral("false") });
    const QUrl url = spedModuleUrl(kind, QStringLiteral("/blocks"), spedRootQuery(cnpjRoot, query));
    co_return co_await spedGet(url, spedTimeouts::read);
}

QCoro::Task<HttpResponse> requestLatestSpedConsolidation(SpedModuleKind kind, std::optional<QString> cnpjRoot)
{
    co_return co_await spedGet(
        spedModuleUrl(kind, QStringLiteral("/consolidations/latest"), spedRootQuery(cnpjRoot)), spedTimeouts::read);
}

QList<SpedBlock> readSpedBlocks(const Json &body)
{
    return readObjectList(body, SpedBlock::fromJson);
}

Json decodeLatestSpedConsolidation(const HttpResponse &reply)
{
    // A blank body yields a default Json, which is not an object, so readLatestSpedConsolidation
    // then returns nullopt.
    return isBlankBody(reply.body) ? Json() : reply.json();
}

std::optional<SpedConsolidation> readLatestSpedConsolidation(const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    return SpedConsolidation::fromJson(body);
}

QCoro::Task<std::optional<SpedConsolidation>> fetchLatestSpedConsolidation(
    SpedModuleKind kind, std::optional<QString> cnpjRoot)
{
    const HttpResponse reply = co_await requestLatestSpedConsolidation(kind, std::move(cnpjRoot));
    reply.throwUnlessSuccess();
    co_return readLatestSpedConsolidation(decodeLatestSpedConsolidation(reply));
}

QCoro::Task<SpedHeartbeat> fetchSpedHeartbeat()
{
    // Latency is taken right after the reply arrives, before any parsing, so decoding time is not
    // counted.
    QElapsedTimer clock;
    clock.start();
    try {
        const HttpResponse reply = co_await spedGet(spedApiUrl(QStringLiteral("/health")), spedTimeouts::health);
        const auto latency =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(clock.nsecsElapsed()));
        if (!reply.isSuccess())
            co_return SpedHeartbeat::offline(QStringLiteral("HTTP %1").arg(reply.statusCode));
        if (isBlankBody(reply.body))
            co_return SpedHeartbeat::offline(QStringLiteral("Resposta invalida"));
        const Json body = reply.json();
        if (!body.is_object())
            co_return SpedHeartbeat::offline(QStringLiteral("Resposta invalida"));
        co_return SpedHeartbeat::fromJson(body, latency);
    } catch (...) {
        co_return SpedHeartbeat::offline(spedErrorMessage(std::current_exception()));
    }
}

QCoro::Task<std::optional<SpedConsolidation>> postDailySpedConsolidation(
    SpedModuleKind kind, std::optional<QString> cnpjRoot)
{
    const HttpResponse reply = co_await localMonitorHttp().post(
        spedModuleUrl(kind, QStringLiteral("/consolidations/daily"), spedRootQuery(cnpjRoot)), QByteArray(),
        spedTimeouts::consolidation);
    reply.throwUnlessSuccess();
    // Unlike fetchLatestSpedConsolidation, there is no blank check here, so a blank success body
    // goes straight to reply.json().
    co_return readLatestSpedConsolidation(reply.json());
}

QCoro::Task<HttpResponse> requestSpedExport(SpedModuleKind kind, std::optional<QString> cnpjRoot)
{
    // The reply is the file itself, held to the files' bound.
    co_return co_await spedGet(spedModuleUrl(kind, QStringLiteral("/export/txt"), spedRootQuery(cnpjRoot)),
        spedTimeouts::exportTxt, reply_limit::file);
}

QCoro::Task<SpedRecordPage> fetchSpedRecordPage(
    QString moduleKey, QString blockCode, qint64 page, qint64 pageSize, std::optional<QString> cnpjRoot)
{
    QList<QPair<QString, QString>> query;
    // Page is clamped: 0 or -3 is sent as page=1, while pageSize is sent unchanged.
    query.append({ QStringLiteral("page"), QString::number(std::max<qint64>(page, 1)) });
    query.append({ QStringLiteral("pageSize"), QString::number(pageSize) });
    const QUrl url =
        spedModuleUrl(moduleKey, QStringLiteral("/blocks/") + pathSegment(blockCode) + QStringLiteral("/records"),
            spedRootQuery(cnpjRoot, query));
    const HttpResponse reply = co_await spedGet(url, spedTimeouts::read);
    reply.throwUnlessSuccess();
    const Json body = reply.json({ "records", pageSize });
    if (!body.is_object())
        throw OperationError(spedRecordPageInvalidText);
    co_return SpedRecordPage::fromJson(body);
}

QCoro::Task<> putSpedField(QString moduleKey, Json body)
{
    const HttpResponse reply = co_await localMonitorHttp().putJson(
        spedModuleUrl(moduleKey, QStringLiteral("/fields")), std::move(body), spedTimeouts::fieldEdit);
    // Only the status matters here; the reply body is never read.
    reply.throwUnlessSuccess();
}

QCoro::Task<> postSpedFieldRollback(QString moduleKey, Json body)
{
    const HttpResponse reply =
        co_await localMonitorHttp().postJson(spedModuleUrl(moduleKey, QStringLiteral("/fields/rollback")),
            std::move(body), spedTimeouts::fieldEdit);
    // A 404 is accepted silently; any other non-success status throws.
    if (reply.statusCode != 404)
        reply.throwUnlessSuccess();
}

} // namespace varno
