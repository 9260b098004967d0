#include "api/LocalControlHttpClient.h"

#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "platform/Platform.h"

#include <QBuffer>
#include <QDateTime>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <QCoroNetworkReply>

#include <algorithm>

namespace varno {

namespace {
constexpr int monitorPort = 5038;
constexpr int spedPort = 5045;

// Deliberately never destroyed: it lives as long as the process, and a static
// destructor would run after the application object is gone.
LocalControlHttpClient *&processClient()
{
    static LocalControlHttpClient *client = nullptr;
    return client;
}

QUrl withQuery(const QString &base, const QString &path, const QList<QPair<QString, QString>> &query)
{
    QUrl url(base + path);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : query)
            items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}
} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpResponse::message() const
{
    const QString text = QString::fromUtf8(body).trimmed();
    return text.isEmpty() ? QStringLiteral("HTTP %1").arg(statusCode) : text;
}

const HttpResponse &HttpResponse::throwUnlessSuccess() const
{
    if (statusCode >= 400)
        throw OperationError(message());
    return *this;
}

void refuseOversizedReply(qint64 size, qsizetype maxBytes)
{
    throw FormatError(QStringLiteral("resposta de %1 bytes acima do limite de %2").arg(size).arg(maxBytes));
}

Json HttpResponse::jsonWithin(qsizetype maxBytes) const
{
    if (body.size() > maxBytes)
        refuseOversizedReply(body.size(), maxBytes);
    return parseJson(body);
}

LocalControlHttpClient::LocalControlHttpClient(std::optional<QString> key, QObject *parent)
    : QObject(parent)
    , key_(key ? plainControlKey(*key).value_or(QString()) : QString())
    , network_(new QNetworkAccessManager(this))
{
    // Replies to the local backends are never cached or redirected elsewhere.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

LocalControlHttpClient::~LocalControlHttpClient()
{
    // A reply deleted with the network manager would never finish, and the
    // coroutine awaiting it would stay suspended for good. Aborting finishes
    // each one: its caller gets a ConnectionError and its frame ends.
    closing_ = true;
    abortUnfinishedReplies(network_);
}

void abortUnfinishedReplies(QNetworkAccessManager *network)
{
    const QList<QNetworkReply *> replies = network->findChildren<QNetworkReply *>();
    QList<QPointer<QNetworkReply>> running;
    for (QNetworkReply *reply : replies)
        if (!reply->isFinished())
            running.append(reply);
    for (const QPointer<QNetworkReply> &reply : std::as_const(running))
        if (reply && !reply->isFinished())
            reply->abort();
}

std::optional<QString> LocalControlHttpClient::plainControlKey(const QString &text)
{
    const QString key = text.trimmed();
    if (key.isEmpty() || key.size() > maxKeyLength)
        return std::nullopt;
    for (const QChar c : key)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return std::nullopt;
    return key;
}

QString LocalControlHttpClient::keyFilePath()
{
    return platform::joinPath({ platform::programDataFolder(), QStringLiteral("VorideradoVarno"),
        QStringLiteral("Backends"), QStringLiteral("local-control-api-key.txt") });
}

namespace {
// Throws platform::FileSystemError.
QByteArray readKeyFile(const QString &path)
{
    // Room for the blanks and the line break around a key of full length; a
    // longer file is no key, whatever it holds.
    constexpr qint64 fileLimit = LocalControlHttpClient::maxKeyLength + 1024;
    return platform::files().readSmallRegularFile(path, fileLimit);
}
} // namespace

std::optional<QString> LocalControlHttpClient::readInstalledKey()
{
    try {
        return plainControlKey(QString::fromUtf8(readKeyFile(keyFilePath())));
    } catch (const platform::FileSystemError &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> LocalControlHttpClient::loadInstalledKey()
{
    co_return readInstalledKey();
}

void LocalControlHttpClient::refreshInstalledKey()
{
    const QString path = keyFilePath();
    const std::optional<platform::FileStamp> stamp = platform::files().stampOf(path);
    // Nothing there: the held key stays, as when the file cannot be read.
    if (!stamp || stamp == keyFileRead_)
        return;
    // The file system's clock moves by ticks of some milliseconds: a file
    // written within the last second could be written again, to the same
    // size, under the same stamp. Such a file is read again next time.
    constexpr qint64 settledAfterMs = 1000;
    const bool settled = QDateTime::currentMSecsSinceEpoch() - stamp->modifiedMs > settledAfterMs;
    QByteArray bytes;
    try {
        bytes = readKeyFile(path);
    } catch (const platform::FileSystemError &) {
        keyFileRead_.reset();
        return;
    }
    keyFileRead_ = settled ? stamp : std::nullopt;
    if (auto installed = plainControlKey(QString::fromUtf8(bytes)))
        key_ = *installed;
}

QMap<QByteArray, QByteArray> LocalControlHttpClient::headersFor(const QUrl &url) const
{
    QMap<QByteArray, QByteArray> headers;
    if (!key_.isEmpty() && isProtectedLoopback(url))
        headers.insert(controlKeyHeader, key_.toUtf8());
    return headers;
}

QCoro::Task<HttpResponse> LocalControlHttpClient::get(
    QUrl url, std::chrono::milliseconds timeout, HttpHeaders headers, qsizetype maxReplyBytes)
{
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.maxReplyBytes = maxReplyBytes;
    co_return co_await send(std::move(request), timeout);
}

QCoro::Task<HttpResponse> LocalControlHttpClient::post(
    QUrl url, QByteArray body, std::chrono::milliseconds timeout, HttpHeaders headers)
{
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    co_return co_await send(std::move(request), timeout);
}

QCoro::Task<HttpResponse> LocalControlHttpClient::put(
    QUrl url, QByteArray body, std::chrono::milliseconds timeout, HttpHeaders headers)
{
    HttpRequest request;
    request.method = QByteArrayLiteral("PUT");
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    co_return co_await send(std::move(request), timeout);
}

QCoro::Task<HttpResponse> LocalControlHttpClient::deleteResource(
    QUrl url, std::chrono::milliseconds timeout, HttpHeaders headers, QByteArray body)
{
    HttpRequest request;
    request.method = QByteArrayLiteral("DELETE");
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    co_return co_await send(std::move(request), timeout);
}

HttpHeaders jsonContentHeaders()
{
    return { qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")) };
}

QCoro::Task<HttpResponse> LocalControlHttpClient::postJson(
    QUrl url, Json body, std::chrono::milliseconds timeout, qsizetype maxReplyBytes)
{
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::move(url);
    request.headers = jsonContentHeaders();
    request.body = jsonBytes(body);
    request.maxReplyBytes = maxReplyBytes;
    co_return co_await send(std::move(request), timeout);
}

QCoro::Task<HttpResponse> LocalControlHttpClient::putJson(QUrl url, Json body, std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.method = QByteArrayLiteral("PUT");
    request.url = std::move(url);
    request.headers = jsonContentHeaders();
    request.body = jsonBytes(body);
    co_return co_await send(std::move(request), timeout);
}

QCoro::Task<HttpResponse> LocalControlHttpClient::send(HttpRequest request, std::chrono::milliseconds timeout)
{
    if (closing_)
        throw ConnectionError(QStringLiteral("Operation canceled"));
    if (isProtectedLoopback(request.url))
        refreshInstalledKey();

    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const auto keyHeaders = headersFor(request.url);
    for (const auto &[name, value] : std::as_const(request.headers)) {
        if (!keyHeaders.contains(name))
            networkRequest.setRawHeader(name, value);
    }
    for (auto it = keyHeaders.cbegin(); it != keyHeaders.cend(); ++it)
        networkRequest.setRawHeader(it.key(), it.value());

    QNetworkReply *reply = nullptr;
    // A request carries only the headers its caller gave: an empty POST (the
    // return check) goes out with neither body nor Content-Type.
    if (request.body.isEmpty())
        reply = network_->sendCustomRequest(networkRequest, request.method);
    else
        reply = network_->sendCustomRequest(networkRequest, request.method, request.body);
    co_return co_await awaitReply(reply, timeout, request.maxReplyBytes);
}

namespace {
// What the reply holds unread, read straight to the end of the body.
void appendAvailable(QNetworkReply &reply, QByteArray &body)
{
    const qint64 available = reply.bytesAvailable();
    if (available <= 0)
        return;
    const qsizetype start = body.size();
    body.resize(start + qsizetype(available));
    const qint64 read = reply.read(body.data() + start, available);
    body.resize(start + qsizetype(std::max<qint64>(read, 0)));
}
} // namespace

QCoro::Task<HttpResponse> LocalControlHttpClient::awaitReply(
    QNetworkReply *reply, std::chrono::milliseconds timeout, qsizetype maxBytes)
{
    // Our own flag: Qt reports an abort and its transfer time-out alike.
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> guard(reply);
    ClockTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &ClockTimer::timeout, reply, [guard, timedOut] {
        *timedOut = true;
        if (guard)
            guard->abort();
    });
    timer.start(timeout);

    // The size of the body as soon as it is known too large: the one the
    // reply announces, else the bytes received so far. The body is taken as
    // it arrives, and the network thread holds little of it unread, so a
    // reply past its bound stops near the bound, however fast it comes.
    auto oversized = std::make_shared<qint64>(-1);
    auto received = std::make_shared<QByteArray>();
    if (maxBytes >= 0) {
        reply->setReadBufferSize(std::min<qint64>(qint64(maxBytes) + 1, 1024 * 1024));
        const auto measure = [guard, oversized, maxBytes](qint64 size) {
            if (size <= maxBytes || *oversized >= 0)
                return;
            *oversized = size;
            if (guard)
                guard->abort();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [guard, received, measure, maxBytes] {
            bool known = false;
            const qint64 length = guard ? guard->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known) : 0;
            if (!known)
                return;
            measure(length);
            // The announced body in one block, so that a long reply is not
            // copied again each time it outgrows the last.
            if (length > 0 && length <= maxBytes)
                received->reserve(qsizetype(length));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [guard, received, measure] {
            if (!guard || !guard->isOpen())
                return;
            appendAvailable(*guard, *received);
            measure(received->size());
        });
    }

    // Awaited through an object of this frame, not the reply: the resumption
    // is a queued call to the awaited object, and one queued to a reply that
    // the network manager deletes (the client going away) would never come.
    Completion ended;
    QObject::connect(reply, &QNetworkReply::finished, &ended, &Completion::settle);
    if (!reply->isFinished())
        co_await qCoro(&ended, &Completion::settled);
    timer.stop();
    // The client went while the request was under way: its destructor
    // aborted the reply, and the network manager has deleted it since.
    if (!guard)
        throw ConnectionError(QStringLiteral("Operation canceled"));
    reply->deleteLater();

    if (*timedOut)
        throw TimeoutError(QStringLiteral("Future not completed"));
    if (*oversized >= 0)
        refuseOversizedReply(*oversized, maxBytes);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw ConnectionError(reply->errorString());
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    appendAvailable(*reply, *received);
    response.body = std::move(*received);
    if (maxBytes >= 0 && response.body.size() > maxBytes)
        refuseOversizedReply(response.body.size(), maxBytes);
    response.headers = reply->rawHeaderPairs();
    // A reply cut off mid-body is a lost connection, not a short document.
    if (reply->error() == QNetworkReply::RemoteHostClosedError
        || reply->error() == QNetworkReply::NetworkSessionFailedError
        || reply->error() == QNetworkReply::UnknownNetworkError) {
        throw ConnectionError(reply->errorString());
    }
    co_return response;
}

bool isProtectedLoopback(const QUrl &url)
{
    QString host = url.host().trimmed().toLower();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool loopback = host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
    if (!loopback) {
        QHostAddress address;
        loopback = address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol
            && address == QHostAddress(QHostAddress::LocalHostIPv6);
    }
    if (!loopback)
        return false;
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    const int port = url.port(defaultPort);
    return port == monitorPort || port == spedPort;
}

QString withoutTrailingSlash(QString text)
{
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

const QString &apiBaseUrl()
{
    static const QString value = withoutTrailingSlash(QStringLiteral("http://localhost:%1").arg(monitorPort));
    return value;
}

const QString &spedApiBaseUrl()
{
    static const QString value = withoutTrailingSlash(QStringLiteral("http://localhost:%1").arg(spedPort));
    return value;
}

QUrl apiUrl(const QString &path, const QList<QPair<QString, QString>> &query)
{
    return withQuery(apiBaseUrl(), path, query);
}

QUrl spedApiUrl(const QString &path, const QList<QPair<QString, QString>> &query)
{
    return withQuery(spedApiBaseUrl(), path, query);
}

LocalControlHttpClient &localMonitorHttp()
{
    auto &client = processClient();
    Q_ASSERT_X(client, "localMonitorHttp", "read before start-up created the client");
    if (!client)
        qFatal("localMonitorHttp read before start-up created it");
    return *client;
}

bool hasLocalMonitorHttp()
{
    return processClient() != nullptr;
}

void setLocalMonitorHttp(std::unique_ptr<LocalControlHttpClient> client)
{
    auto &current = processClient();
    if (current)
        qFatal("localMonitorHttp is set once");
    current = client.release();
}

void resetLocalMonitorHttpForTests()
{
    delete processClient();
    processClient() = nullptr;
}

} // namespace varno
