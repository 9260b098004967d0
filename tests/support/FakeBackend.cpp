/*
 * An in-process HTTP/1.1 server for tests. Listeners on IPv4 and IPv6 loopback accept connections
 * and buffer each request until its headers and Content-Length body arrive. Each request is
 * recorded and answered by the matching route, or by a 404 JSON reply. The chosen FakeReply passes
 * through dispatch, which can hold it behind a FakeGate or delay it, and then through answer,
 * which drops, stalls, truncates, trickles, generates or writes it. The unanswered-socket set and
 * the last request time let settle() wait for quiet traffic. The file also holds helpers that
 * parse multipart bodies and read fixtures.
 */
#include "support/FakeBackend.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace varno::testing {

FakeReply FakeReply::json(const Json &value, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = jsonBytes(value);
    return reply;
}

FakeReply FakeReply::text(const QByteArray &body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    // Only the text form overrides the content type; json, fixture and dropped keep the FakeReply
    // default.
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

FakeReply FakeReply::fixture(const QString &relativePath, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = fixtureBytes(relativePath);
    return reply;
}

// answer() aborts the connection for this reply without writing a status line.
FakeReply FakeReply::dropped()
{
    FakeReply reply;
    reply.drop = true;
    return reply;
}

// The body is never held whole: answer() sends generatedSize as Content-Length and sendGenerated
// asks generate for each slice by offset and length.
FakeReply FakeReply::generated(qint64 size, std::function<QByteArray(qint64 offset, qint64 length)> generate)
{
    FakeReply reply;
    reply.contentType = "application/octet-stream";
    reply.generatedSize = size;
    reply.generate = std::move(generate);
    return reply;
}

// Shared through a shared_ptr, so the gate copy captured in a route handler and the copy returned
// to the test see the same open flag and held list.
struct FakeGate::State {
    bool open = false;
    struct Held {
        QPointer<QTcpSocket> socket;
        std::function<void()> send;
    };
    std::vector<Held> held;

    void dropGone()
    {
        // Entries whose socket was destroyed (QPointer now null) are dropped, so waiting() counts
        // only connections that can still be answered.
        std::erase_if(held, [](const Held &entry) { return !entry.socket; });
    }
};

FakeGate::FakeGate()
    : state_(std::make_shared<State>())
{
}

int FakeGate::waiting() const
{
    state_->dropGone();
    return int(state_->held.size());
}

bool FakeGate::isOpen() const
{
    return state_->open;
}

void FakeGate::release()
{
    // The gate stays open, so requests that arrive later pass straight through. The held list is
    // moved out before sending, and each send checks its socket again.
    state_->open = true;
    std::vector<State::Held> held;
    held.swap(state_->held);
    for (const auto &entry : held)
        if (entry.socket)
            entry.send();
}

// Sends only the oldest live held reply and leaves the gate closed, so requests can be released
// one at a time in arrival order.
void FakeGate::releaseOne()
{
    state_->dropGone();
    if (state_->held.empty())
        return;
    const State::Held entry = state_->held.front();
    state_->held.erase(state_->held.begin());
    entry.send();
}

namespace {
// The value of a parameter of a header such as Content-Disposition or
// Content-Type (name="x"; filename="y"; boundary=z), unquoted; an RFC 5987
// form (filename*=UTF-8''...) wins over the plain one.
std::optional<QByteArray> fakeHeaderParameter(const QByteArray &header, const QByteArray &name)
{
    std::optional<QByteArray> plain;
    std::optional<QByteArray> extended;
    // Parsing starts after the first ';', skipping the header's main value. A header with no ';'
    // returns nothing.
    qsizetype at = header.indexOf(';');
    while (at >= 0 && at < header.size()) {
        ++at;
        while (at < header.size() && (header[at] == ' ' || header[at] == '\t'))
            ++at;
        const qsizetype equals = header.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray key = header.mid(at, equals - at).trimmed().toLower();
        QByteArray value;
        qsizetype next = equals + 1;
        // A quoted value ends at the next unescaped quote, and a backslash keeps the character
        // after it. The search for the next ';' starts after the closing quote.
        if (next < header.size() && header[next] == '"') {
            ++next;
            while (next < header.size() && header[next] != '"') {
                if (header[next] == '\\' && next + 1 < header.size())
                    ++next;
                value += header[next++];
            }
            next = header.indexOf(';', next);
        } else {
            const qsizetype end = header.indexOf(';', next);
            value = header.mid(next, end < 0 ? -1 : end - next).trimmed();
            next = end;
        }
        // Keys compare case-insensitively. A repeated parameter keeps its last value.
        if (key == name.toLower())
            plain = value;
        else if (key == name.toLower() + '*') {
            // The charset and language before '' are dropped and the rest is percent-decoded; for
            // example, filename*=UTF-8''a%20b gives "a b".
            const qsizetype quotes = value.indexOf("''");
            extended = QByteArray::fromPercentEncoding(quotes < 0 ? value : value.mid(quotes + 2));
        }
        at = next;
    }
    return extended ? extended : plain;
}
} // namespace

std::vector<RecordedPart> parseMultipart(const QByteArray &contentType, const QByteArray &body)
{
    // Any malformed body gives an empty list with a warning, never the parts read so far.
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) {
        qWarning("not a multipart/form-data body: Content-Type is \"%s\"", contentType.constData());
        return {};
    }
    const auto boundary = fakeHeaderParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty()) {
        qWarning("multipart body without a boundary");
        return {};
    }
    const QByteArray delimiter = "--" + *boundary;
    // A preamble is allowed. After one, the first delimiter must come after a CRLF, which is
    // skipped so that at points at the dashes.
    qsizetype at = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (at < 0) {
        qWarning("multipart body without its first delimiter");
        return {};
    }
    if (at > 0)
        at += 2;
    std::vector<RecordedPart> parts;
    for (;;) {
        at += delimiter.size();
        // "--" right after a delimiter marks the closing one and ends the parse.
        if (body.mid(at, 2) == "--")
            return parts;
        if (body.mid(at, 2) != "\r\n") {
            qWarning("multipart delimiter %d not followed by CRLF", int(parts.size()));
            return {};
        }
        at += 2;
        const qsizetype end = body.indexOf("\r\n" + delimiter, at);
        if (end < 0) {
            qWarning("multipart part %d has no closing delimiter (truncated body?)", int(parts.size()));
            return {};
        }
        const QByteArray raw = body.mid(at, end - at);
        // A part with no headers starts directly with the blank line's CRLF. Its body then starts
        // 2 bytes in instead of after the header block.
        const qsizetype headerEnd = raw.startsWith("\r\n") ? 0 : raw.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            qWarning("multipart part %d has no blank line after its headers", int(parts.size()));
            return {};
        }
        RecordedPart part;
        // Header lines are split on '\n' and trimmed, which also strips the '\r'. Names are
        // lowercased so lookups by "content-disposition" match any case.
        for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        part.body = raw.mid(headerEnd == 0 ? 2 : headerEnd + 4);
        const QByteArray disposition = part.headers.value("content-disposition");
        part.name = QString::fromUtf8(fakeHeaderParameter(disposition, "name").value_or(QByteArray()));
        part.fileName = QString::fromUtf8(fakeHeaderParameter(disposition, "filename").value_or(QByteArray()));
        part.contentType = part.headers.value("content-type");
        parts.push_back(std::move(part));
        // Moves at past the CRLF to the start of the next delimiter. For "--b\r\nH:
        // v\r\n\r\nX\r\n--b--", the one part has header h = "v" and body "X", and the loop then
        // sees "--" and returns.
        at = end + 2;
    }
}

QByteArray fixtureBytes(const QString &relativePath)
{
    // VARNO_FIXTURES_DIR is a string macro joined with "/" at compile time; a missing file stops
    // the test run through qFatal.
    QFile file(QStringLiteral(VARNO_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture not found: %s", qPrintable(relativePath));
    return file.readAll();
}

Json fixtureJson(const QString &relativePath)
{
    return parseJson(fixtureBytes(relativePath));
}

FakeBackend::FakeBackend(QObject *parent)
    : QObject(parent)
{
}

FakeBackend::~FakeBackend()
{
    stop();
}

bool FakeBackend::start(const QList<int> &ports, int waitMs)
{
    // Retries every 100 ms until waitMs runs out, so a port that is briefly held can still be
    // bound.
    QDeadlineTimer deadline(waitMs);
    while (!tryStart(ports, false)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool FakeBackend::startTls(int port, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    while (!tryStart({ port }, true)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

QString FakeBackend::testCaCertificatePath()
{
    return QStringLiteral(VARNO_FIXTURES_DIR "/tls/ca.pem");
}

namespace {
// The server certificate and RSA key come from the test fixtures, and peer verification is off so
// clients need no certificate of their own. Either file failing to read stops the run.
QSslConfiguration fakeServerTls()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const auto chain = QSslCertificate::fromData(fixtureBytes(QStringLiteral("tls/server.pem")), QSsl::Pem);
    if (chain.isEmpty())
        qFatal("the test certificate tls/server.pem does not read");
    config.setLocalCertificateChain(chain);
    const QSslKey key(fixtureBytes(QStringLiteral("tls/server.key")), QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        qFatal("the test key tls/server.key does not read");
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}
} // namespace

bool FakeBackend::tryStart(const QList<int> &ports, bool tls)
{
    // Each port is bound on both loopback addresses. opened tracks this attempt's listeners, so a
    // failure undoes only those.
    QList<QTcpServer *> opened;
    for (int port : ports) {
        for (const auto &address :
            { QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6) }) {
            QTcpServer *server = nullptr;
            if (tls) {
                auto *secure = new QSslServer(this);
                secure->setSslConfiguration(fakeServerTls());
                server = secure;
            } else {
                server = new QTcpServer(this);
            }
            if (!server->listen(address, quint16(port))) {
                // A machine without IPv6 loopback still serves IPv4; a port
                // another program holds on ::1 is held all the same (a client
                // of "localhost" may reach that program first).
                const bool noIpv6 = address.protocol() == QAbstractSocket::IPv6Protocol
                    && server->serverError() != QAbstractSocket::AddressInUseError;
                delete server;
                if (noIpv6)
                    continue;
                // Only what this attempt opened: the other listeners stay.
                for (QTcpServer *own : std::as_const(opened)) {
                    servers_.removeOne(own);
                    own->close();
                    own->deleteLater();
                }
                return false;
            }
            // A secure server hands a connection over once its handshake is
            // done; a plain one at once.
            connect(
                server, &QTcpServer::pendingConnectionAvailable, this, [this, server, port] { accept(server, port); });
            servers_.append(server);
            opened.append(server);
        }
    }
    return true;
}

void FakeBackend::stop()
{
    for (auto *server : std::as_const(servers_)) {
        server->close();
        server->deleteLater();
    }
    servers_.clear();
}

void FakeBackend::on(const QByteArray &method, const QString &path, FakeReply reply)
{
    // The fixed reply is captured once and a copy is returned for every request.
    on(method, path, FakeHandler([reply](const RecordedRequest &) { return reply; }));
}

void FakeBackend::on(const QByteArray &method, const QString &path, FakeHandler handler)
{
    // The newest route for a method and path replaces the older one.
    const QByteArray verb = method.toUpper();
    // This keeps at most one route per method and path. A later on() for a held route therefore
    // drops its gate wrapper.
    std::erase_if(routes_, [&](const Route &route) { return route.method == verb && route.path == path; });
    routes_.push_back({ verb, path, std::move(handler) });
}

// Each request takes the next reply, and the last one repeats. For replies A and B, the requests
// get A, B, B, B, and so on.
void FakeBackend::onSequence(const QByteArray &method, const QString &path, QList<FakeReply> replies)
{
    if (replies.isEmpty()) {
        qWarning("an empty sequence for %s %s: the route answers 404", method.constData(), qPrintable(path));
        replies.append(FakeReply::json(Json { { "message", "not found" } }, 404));
    }
    auto next = std::make_shared<qsizetype>(0);
    on(method, path, FakeHandler([replies, next](const RecordedRequest &) {
        const FakeReply &reply = replies.at(std::min(*next, replies.size() - 1));
        ++*next;
        return reply;
    }));
}

FakeGate FakeBackend::hold(const QByteArray &method, const QString &path)
{
    const QByteArray verb = method.toUpper();
    // Wraps whatever route exists now, or a 404, and attaches the gate to its reply. The returned
    // gate controls every request to this route until the route is replaced.
    FakeHandler inner = [](const RecordedRequest &) {
        return FakeReply::json(Json { { "message", "not found" } }, 404);
    };
    for (const Route &route : routes_)
        if (route.method == verb && route.path == path)
            inner = route.handler;
    FakeGate gate;
    on(verb, path, FakeHandler([inner, gate](const RecordedRequest &request) {
        FakeReply reply = inner(request);
        reply.gate = gate;
        return reply;
    }));
    return gate;
}

void FakeBackend::clearRoutes()
{
    routes_.clear();
}

std::vector<RecordedRequest> FakeBackend::requestsTo(const QString &path) const
{
    std::vector<RecordedRequest> found;
    for (const auto &request : requests_)
        if (request.path == path)
            found.push_back(request);
    return found;
}

bool FakeBackend::settle(int quietMs, int timeoutMs)
{
    // Quiet means no socket is waiting for its reply and no request has arrived for quietMs. It
    // uses wall-clock time, so manual Clock time does not affect it.
    return QTest::qWaitFor(
        [&] { return unanswered_.isEmpty() && QDateTime::currentMSecsSinceEpoch() - lastRequestAt_ >= quietMs; },
        timeoutMs);
}

int FakeBackend::countOf(const QByteArray &method, const QString &path) const
{
    // The method is compared exactly, and recorded methods are uppercase, so callers must pass
    // uppercase verbs.
    int count = 0;
    for (const auto &request : requests_)
        if (request.method == method && request.path == path)
            ++count;
    return count;
}

void FakeBackend::accept(QTcpServer *server, int port)
{
    // Drains every pending connection, and each one gets its own request buffer.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        // A destroyed socket leaves the unanswered set, so settle() never waits on a connection
        // that is gone.
        connect(socket, &QObject::destroyed, this, [this, socket] { unanswered_.remove(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequest = [this, socket, buffer, port] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            qsizetype contentLength = 0;
            for (const QByteArray &line : lines) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                    contentLength = line.mid(colon + 1).trimmed().toLongLong();
            }
            // Waits for the whole body. Without a Content-Length header the body length is 0; if
            // the header repeats, the last one wins.
            if (buffer->size() < headerEnd + 4 + contentLength)
                return;
            // The complete request is stored on the socket, where handle() reads it.
            socket->setProperty("varnoRequest", *buffer);
            buffer->clear();
            handle(socket, port);
        };
        connect(socket, &QTcpSocket::readyRead, this, readRequest);
        // A secure connection may bring its request along with the end of the
        // handshake, before it is handed over.
        if (socket->bytesAvailable() > 0)
            readRequest();
    }
}

void FakeBackend::handle(QTcpSocket *socket, int port)
{
    const QByteArray raw = socket->property("varnoRequest").toByteArray();
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(headerEnd).split('\n');
    // The request line is split on spaces. A missing method or target reads as empty.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');

    RecordedRequest request;
    request.port = port;
    request.method = requestLine.value(0).toUpper();
    request.target = requestLine.value(1);
    const QUrl target(QString::fromLatin1(request.target));
    // The path is fully decoded for route matching, while the query keeps its encoding.
    request.path = target.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    request.body = raw.mid(headerEnd + 4);
    requests_.push_back(request);
    // The socket is marked unanswered and the time is recorded before the handler runs, so
    // settle() sees a request even while its reply is held or delayed.
    unanswered_.insert(socket);
    lastRequestAt_ = QDateTime::currentMSecsSinceEpoch();
    Q_EMIT requestReceived(request.path);

    FakeReply reply = FakeReply::json(Json { { "message", "not found" } }, 404);
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if (it->method == request.method && it->path == request.path) {
            reply = it->handler(request);
            break;
        }
    }
    dispatch(socket, std::move(reply));
}

void FakeBackend::dispatch(QTcpSocket *socket, FakeReply reply)
{
    // A held reply is stored with its gate removed, so dispatching it again on release skips the
    // gate and goes on to any delay. A backend or socket destroyed in the meantime makes the
    // release do nothing.
    if (reply.gate && !reply.gate->isOpen()) {
        const FakeGate gate = *reply.gate;
        reply.gate.reset();
        QPointer<FakeBackend> self(this);
        QPointer<QTcpSocket> guard(socket);
        gate.state_->held.push_back({ guard, [self, guard, reply] {
                                         if (self && guard)
                                             self->dispatch(guard, reply);
                                     } });
        return;
    }
    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        // The timer belongs to the backend, and the guard skips the answer if the client has
        // already closed the connection.
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard)
                answer(guard, reply);
        });
    } else {
        answer(socket, reply);
    }
}

void FakeBackend::answer(QTcpSocket *socket, const FakeReply &reply)
{
    // A trickled reply stays unanswered until its socket goes.
    if (reply.trickleMs <= 0)
        unanswered_.remove(socket);
    if (reply.drop) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The reason phrase is always "Status" whatever the code, and every reply closes the
    // connection.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    // A generated reply advertises generatedSize even when it will stall before sending all of it.
    const qint64 length = reply.generate ? reply.generatedSize : reply.body.size();
    if (!reply.noLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.generate) {
        sendGenerated(socket, reply);
        return;
    }
    if (reply.stallAfter >= 0) {
        // The reply stops mid-body and the connection stays open: only the
        // client's own limit ends it. It stays unanswered until its socket goes.
        unanswered_.insert(socket);
        socket->write(reply.body.left(reply.stallAfter));
        return;
    }
    // Writes the first truncateAt body bytes and waits up to a second for them to leave. It then
    // aborts, so the client sees the connection reset partway through the body.
    if (reply.truncateAt >= 0) {
        socket->write(reply.body.left(reply.truncateAt));
        socket->flush();
        socket->waitForBytesWritten(1000);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (reply.trickleMs > 0) {
        // A reply that keeps arriving but takes as long as its body is big:
        // only a whole-operation limit stops it.
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = reply.body;
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(*sent, 1));
            ++*sent;
        });
        timer->start(reply.trickleMs);
        return;
    }
    socket->write(reply.body);
    socket->disconnectFromHost();
}

void FakeBackend::sendGenerated(QTcpSocket *socket, const FakeReply &reply)
{
    // Written as the client takes it, so that at most a few pieces wait in
    // the socket's buffers; a stalled reply stops at its byte count and stays
    // unanswered until its socket goes.
    const qint64 end = reply.stallAfter >= 0 ? std::min(reply.stallAfter, reply.generatedSize) : reply.generatedSize;
    const bool stalls = end < reply.generatedSize;
    if (stalls)
        unanswered_.insert(socket);
    auto sent = std::make_shared<qint64>(0);
    auto *secure = qobject_cast<QSslSocket *>(socket);
    const auto generate = reply.generate;
    // pump runs on every write signal, so this flag makes sure disconnectFromHost is called only
    // once.
    auto closing = std::make_shared<bool>(false);
    // pump writes 64 KiB pieces while less than 512 KiB waits to be written, counting encrypted
    // bytes on TLS. It runs again on every bytesWritten signal until end is reached.
    auto pump = [socket, secure, sent, end, stalls, generate, closing] {
        const qint64 piece = 64 * 1024;
        const qint64 queued = 512 * 1024;
        auto waiting = [&] { return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0); };
        while (*sent < end && waiting() < queued) {
            const qint64 length = std::min(piece, end - *sent);
            socket->write(generate(*sent, length));
            *sent += length;
        }
        // Closing waits for what is still queued.
        if (*sent >= end && !stalls && !*closing) {
            *closing = true;
            socket->disconnectFromHost();
        }
    };
    if (reply.trickleMs > 0) {
        // One piece per tick: a download that can be watched.
        auto *timer = new QTimer(socket);
        // This path ignores the 512 KiB limit and writes exactly one piece per tick, then stops
        // the timer after the last piece.
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, end, stalls, generate, closing] {
            if (*sent < end) {
                const qint64 length = std::min<qint64>(64 * 1024, end - *sent);
                socket->write(generate(*sent, length));
                *sent += length;
            }
            if (*sent >= end) {
                timer->stop();
                if (!stalls && !*closing) {
                    *closing = true;
                    socket->disconnectFromHost();
                }
            }
        });
        timer->start(reply.trickleMs);
        return;
    }
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    if (secure)
        connect(secure, &QSslSocket::encryptedBytesWritten, socket, pump);
    pump();
}

} // namespace varno::testing
