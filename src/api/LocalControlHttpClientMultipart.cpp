#include "api/LocalControlHttpClient.h"

#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace varno {
namespace {

// A name inside the quotes of a Content-Disposition header: quotes and line
// breaks are percent-encoded, as browsers do, so a file name can never end
// the header or start another one.
QByteArray multipartQuoted(const QByteArray &text)
{
    QByteArray quoted;
    quoted.reserve(text.size() + 2);
    quoted.append('"');
    for (const char c : text) {
        if (c == '"')
            quoted.append("%22");
        else if (c == '\r')
            quoted.append("%0D");
        else if (c == '\n')
            quoted.append("%0A");
        else
            quoted.append(c);
    }
    quoted.append('"');
    return quoted;
}

QHttpPart multipartField(const MultipartPart &part)
{
    QHttpPart field;
    field.setRawHeader("Content-Disposition", "form-data; name=" + multipartQuoted(part.name));
    field.setBody(part.text);
    return field;
}

// A file part holds its bytes, or a file on disk that the network stack reads
// a chunk at a time while it sends, so a large file is never held whole.
QHttpPart multipartFile(const MultipartPart &part, QHttpMultiPart *owner)
{
    const QString fileName = part.fileName.isEmpty() ? QFileInfo(part.filePath).fileName() : part.fileName;
    QHttpPart file;
    file.setRawHeader("Content-Disposition",
        "form-data; name=" + multipartQuoted(part.name) + "; filename=" + multipartQuoted(fileName.toUtf8()));
    file.setRawHeader(
        "Content-Type", part.contentType.isEmpty() ? QByteArrayLiteral("application/octet-stream") : part.contentType);
    if (part.filePath.isEmpty()) {
        file.setBody(part.bytes);
        return file;
    }
    auto *source = new QFile(part.filePath, owner);
    if (!source->open(QIODevice::ReadOnly))
        throw platform::FileSystemError(source->errorString().toStdString());
    file.setBodyDevice(source);
    return file;
}

} // namespace

QCoro::Task<HttpResponse> LocalControlHttpClient::sendMultipart(
    QUrl url, QList<MultipartPart> parts, std::chrono::milliseconds timeout, QByteArray method)
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const MultipartPart &part : std::as_const(parts)) {
        const bool isFile = !part.fileName.isEmpty() || !part.filePath.isEmpty();
        body->append(isFile ? multipartFile(part, body.get()) : multipartField(part));
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The key this client holds now, as every upload carries it; the body's
    // Content-Type with its boundary comes from the multipart itself.
    const auto keyHeaders = headersFor(url);
    for (auto it = keyHeaders.cbegin(); it != keyHeaders.cend(); ++it)
        request.setRawHeader(it.key(), it.value());

    QNetworkReply *reply =
        network_->sendCustomRequest(request, method.isEmpty() ? QByteArrayLiteral("POST") : method, body.get());
    // The body (and the files it reads) lives exactly as long as the reply.
    body.release()->setParent(reply);
    co_return co_await awaitReply(reply, timeout, reply_limit::ordinary);
}

} // namespace varno
