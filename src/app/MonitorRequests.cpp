/*
 * Thin coroutine wrappers that turn an API path into a URL with apiUrl and send one request
 * through the process-wide client returned by localMonitorHttp. Each wrapper passes its timeout
 * and, where given, reply bound to the client, then awaits the request and hands back the client's
 * HttpResponse unchanged.
 */
#include "app/MonitorRequests.h"

#include "helpers/Clock.h"

namespace varno {

QCoro::Task<HttpResponse> monitorGet(QString path, std::chrono::milliseconds timeout, qsizetype maxReplyBytes)
{
    const QUrl url = apiUrl(path);
    // The request is created in its own statement and only then moved into co_await, so every
    // argument, the empty {} included, is evaluated before the coroutine can suspend.
    auto request = localMonitorHttp().get(url, timeout, {}, maxReplyBytes);
    co_return co_await std::move(request);
}

QCoro::Task<HttpResponse> monitorPostJson(
    QString path, Json body, std::chrono::milliseconds timeout, qsizetype maxReplyBytes)
{
    const QUrl url = apiUrl(path);
    auto request = localMonitorHttp().postJson(url, std::move(body), timeout, maxReplyBytes);
    co_return co_await std::move(request);
}

QCoro::Task<HttpResponse> monitorPutJson(QString path, Json body, std::chrono::milliseconds timeout)
{
    const QUrl url = apiUrl(path);
    auto request = localMonitorHttp().putJson(url, std::move(body), timeout);
    co_return co_await std::move(request);
}

QCoro::Task<HttpResponse> monitorPostEmpty(QString path, std::chrono::milliseconds timeout)
{
    const QUrl url = apiUrl(path);
    // An empty QByteArray is the body, so the POST carries no content.
    auto request = localMonitorHttp().post(url, QByteArray(), timeout);
    co_return co_await std::move(request);
}

QCoro::Task<HttpResponse> monitorDelete(QString path, std::chrono::milliseconds timeout)
{
    const QUrl url = apiUrl(path);
    auto request = localMonitorHttp().deleteResource(url, timeout);
    co_return co_await std::move(request);
}

QCoro::Task<HttpResponse> monitorPostMultipart(
    QString path, QList<MultipartPart> parts, std::chrono::milliseconds timeout)
{
    const QUrl url = apiUrl(path);
    auto request = localMonitorHttp().sendMultipart(url, std::move(parts), timeout);
    co_return co_await std::move(request);
}

} // namespace varno
