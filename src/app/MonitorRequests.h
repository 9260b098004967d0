#pragma once

#include "api/LocalControlHttpClient.h"

#include <QString>

#include <QCoroTask>

#include <chrono>

namespace varno {

// Requests of the controller to the monitor API by path. The client's
// defaulted arguments are evaluated outside any awaited expression (see the
// coroutine rules of the project), and the path is taken by value. The
// limits are the nominal ones, on Clock like every timer, so a test runs
// them out by advancing the clock.
// A reply is held to the route's bound (reply_limit).
QCoro::Task<HttpResponse> monitorGet(
    QString path, std::chrono::milliseconds timeout, qsizetype maxReplyBytes = reply_limit::ordinary);
QCoro::Task<HttpResponse> monitorPostJson(
    QString path, Json body, std::chrono::milliseconds timeout, qsizetype maxReplyBytes = reply_limit::ordinary);
QCoro::Task<HttpResponse> monitorPutJson(QString path, Json body, std::chrono::milliseconds timeout);
// A POST with neither body nor Content-Type.
QCoro::Task<HttpResponse> monitorPostEmpty(QString path, std::chrono::milliseconds timeout);
QCoro::Task<HttpResponse> monitorDelete(QString path, std::chrono::milliseconds timeout);
QCoro::Task<HttpResponse> monitorPostMultipart(
    QString path, QList<MultipartPart> parts, std::chrono::milliseconds timeout);

} // namespace varno
