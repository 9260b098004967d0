#pragma once

#include "helpers/Json.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace varno {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The one content type every JSON body goes out with. JSON is UTF-8 by
// definition, so no charset parameter: the backends compare the type whole.
HttpHeaders jsonContentHeaders();

// The largest body a reply of a route may have. A reply past its route's
// bound is refused as a FormatError as soon as it is known to be too large
// (its Content-Length, or the bytes received so far), before any decoding:
// a broken or hostile backend never makes the console hold or decode more.
namespace reply_limit {
// Every route unless it names another: far above the largest real page or
// answer (a page of 200 fiscal documents is under 1 MB; an audit page that
// the backend sends longer than asked is cut while it is decoded).
inline constexpr qsizetype ordinary = 16 * 1024 * 1024;
// A document polled again and again while a routine runs.
inline constexpr qsizetype polled = 4 * 1024 * 1024;
// The settings document and what is built from it: the operator's own data,
// never cut, with room for tens of thousands of branches and rules.
inline constexpr qsizetype operatorData = 64 * 1024 * 1024;
// A file the console saves or shows: a product report, a product photo, a
// SPED TXT file.
inline constexpr qsizetype file = 128 * 1024 * 1024;
} // namespace reply_limit

// The FormatError of a body past its bound (names the sizes, not the bytes).
[[noreturn]] void refuseOversizedReply(qint64 size, qsizetype maxBytes);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    qsizetype maxReplyBytes = reply_limit::ordinary;
};

// A status document polled every few seconds is a few KB; a body past this
// is refused before it is decoded.
inline constexpr qsizetype polledDocumentLimit = 4 * 1024 * 1024;

struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    HttpHeaders headers;

    bool isSuccess() const { return statusCode < 400; }
    QByteArray header(const QByteArray &name) const;
    // The body decoded as JSON; FormatError when it is not JSON.
    Json json() const { return parseJson(body); }
    // The same for a page: its list kept to the page asked for while it is
    // decoded (see JsonListLimit).
    Json json(JsonListLimit listLimit) const { return parseJson(body, listLimit); }
    // The same for a document polled again and again: a body past maxBytes
    // is refused as a FormatError before any decoding.
    Json jsonWithin(qsizetype maxBytes) const;
    // The body trimmed, or "HTTP " and the status code when it is blank.
    QString message() const;
    // Throws OperationError with the reply's message when the status is 400
    // or more; the text then reads "Exception: " and the message.
    const HttpResponse &throwUnlessSuccess() const;
};

// One part of a multipart/form-data body: a text field, or a file given by
// its bytes or, for large files, by its path (streamed from disk).
struct MultipartPart {
    QByteArray name;
    QByteArray text; // a text field when fileName is empty
    QString fileName; // non-empty for a file part
    QByteArray contentType; // of a file part; application/octet-stream when empty
    QByteArray bytes; // the file's bytes, or
    QString filePath; // the file to stream instead of bytes

    static MultipartPart field(QByteArray name, QByteArray text)
    {
        return { std::move(name), std::move(text), {}, {}, {}, {} };
    }
    static MultipartPart file(QByteArray name, QString fileName, QByteArray bytes, QByteArray contentType = {})
    {
        return { std::move(name), {}, std::move(fileName), std::move(contentType), std::move(bytes), {} };
    }
};

// The one HTTP client for the two local backends. Every verb ends in send(),
// which re-reads the installed control key before each request to a protected
// loopback address and adds it as a header. A status of 400 or more is an
// ordinary reply; only a reply that never arrives is a ConnectionError, and a
// whole-operation limit that runs out aborts the request with TimeoutError.
class LocalControlHttpClient final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *controlKeyHeader = "X-VorideradoVarno-Control-Key";

    explicit LocalControlHttpClient(std::optional<QString> key = std::nullopt, QObject *parent = nullptr);
    ~LocalControlHttpClient() override;
    LocalControlHttpClient(const LocalControlHttpClient &) = delete;
    LocalControlHttpClient &operator=(const LocalControlHttpClient &) = delete;

    QCoro::Task<HttpResponse> get(QUrl url, std::chrono::milliseconds timeout, HttpHeaders headers = {},
        qsizetype maxReplyBytes = reply_limit::ordinary);
    QCoro::Task<HttpResponse> post(
        QUrl url, QByteArray body, std::chrono::milliseconds timeout, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> put(
        QUrl url, QByteArray body, std::chrono::milliseconds timeout, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> deleteResource(
        QUrl url, std::chrono::milliseconds timeout, HttpHeaders headers = {}, QByteArray body = {});
    // JSON bodies with their content type.
    QCoro::Task<HttpResponse> postJson(
        QUrl url, Json body, std::chrono::milliseconds timeout, qsizetype maxReplyBytes = reply_limit::ordinary);
    QCoro::Task<HttpResponse> putJson(QUrl url, Json body, std::chrono::milliseconds timeout);

    // A multipart/form-data request (POST unless told otherwise) with the
    // parts in the order given, the control-key header of its URL and a
    // whole-operation limit; the reply reads as every other reply.
    QCoro::Task<HttpResponse> sendMultipart(
        QUrl url, QList<MultipartPart> parts, std::chrono::milliseconds timeout, QByteArray method = "POST");

    // The one step every request passes through; the reply is held to the
    // request's maxReplyBytes.
    QCoro::Task<HttpResponse> send(HttpRequest request, std::chrono::milliseconds timeout);

    // The control-key header for a URL, from the key held now; reads no file.
    QMap<QByteArray, QByteArray> headersFor(const QUrl &url) const;
    const QString &key() const { return key_; }

    // The key file's trimmed text, or nothing when it is blank, missing or
    // unreadable, when it is not a regular file, or when its text is not a
    // plain token (see plainControlKey).
    static QCoro::Task<std::optional<QString>> loadInstalledKey();
    static std::optional<QString> readInstalledKey();
    static QString keyFilePath();

    // The longest key that goes into a header.
    static constexpr qsizetype maxKeyLength = 4096;
    // A key text, trimmed, when it is a plain token: visible ASCII only
    // (a line break would start a header of its own) and at most
    // maxKeyLength long. Anything else is no key.
    static std::optional<QString> plainControlKey(const QString &text);

    QNetworkAccessManager *network() const { return network_; }

    // Waits for a sent reply under a whole-operation limit (aborting it and
    // throwing TimeoutError when the limit runs out) and reads it the one way
    // every reply is read: status, body and headers, a lost connection as
    // ConnectionError, a body past maxBytes (when not negative) as the
    // FormatError of refuseOversizedReply, the reply aborted as soon as that
    // is known. Releases the reply. Also what the update client's replies go
    // through.
    static QCoro::Task<HttpResponse> awaitReply(
        QNetworkReply *reply, std::chrono::milliseconds timeout, qsizetype maxBytes = -1);

private:
    // Takes the installed key when the key file changed since it was last
    // read, so a key installed or changed is used from the next request on
    // without a read of the file at every request.
    void refreshInstalledKey();

    QString key_;
    std::optional<platform::FileStamp> keyFileRead_;
    QNetworkAccessManager *network_;
    // Set while the client is destroyed: requests still in flight are ended
    // then, and no new one goes out.
    bool closing_ = false;
};

// Aborts every reply of the network manager that has not finished, so that
// none is deleted with it unfinished (its waiter would never resume).
void abortUnfinishedReplies(QNetworkAccessManager *network);

// Host localhost, 127.0.0.1 or ::1 (any case, blanks ignored) and port 5038
// or 5045, the port being the explicit one or the scheme's default.
bool isProtectedLoopback(const QUrl &url);
QString withoutTrailingSlash(QString text);

// The two base addresses, fixed on loopback whatever the working folder is.
const QString &apiBaseUrl();
const QString &spedApiBaseUrl();
// A URL under a base address, with query items in the order given.
QUrl apiUrl(const QString &path, const QList<QPair<QString, QString>> &query = {});
QUrl spedApiUrl(const QString &path, const QList<QPair<QString, QString>> &query = {});

// The process-wide client, set once at the end of start-up.
LocalControlHttpClient &localMonitorHttp();
bool hasLocalMonitorHttp();
void setLocalMonitorHttp(std::unique_ptr<LocalControlHttpClient> client);
// Tests only: forget the process-wide client.
void resetLocalMonitorHttpForTests();

} // namespace varno
