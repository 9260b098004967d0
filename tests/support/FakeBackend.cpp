#include "support/FakeBackend.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTest>
#include <QDateTime>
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

FakeReply FakeReply::dropped()
{
    FakeReply reply;
    reply.drop = true;
    return reply;
}

QByteArray fixtureBytes(const QString &relativePath)
{
    QFile file(QStringLiteral(VARNO_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture not found: %s", qPrintable(relativePath));
    return file.readAll();
}

Json fixtureJson(const QString &relativePath) { return parseJson(fixtureBytes(relativePath)); }

FakeBackend::FakeBackend(QObject *parent) : QObject(parent) {}

FakeBackend::~FakeBackend() { stop(); }

bool FakeBackend::start(const QList<int> &ports, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    while (!tryStart(ports)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool FakeBackend::tryStart(const QList<int> &ports)
{
    for (int port : ports) {
        for (const auto &address : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
            auto *server = new QTcpServer(this);
            if (!server->listen(address, quint16(port))) {
                const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
                delete server;
                if (ipv6)
                    continue; // a machine without IPv6 loopback still serves IPv4
                stop();
                return false;
            }
            connect(server, &QTcpServer::newConnection, this, [this, server, port] { accept(server, port); });
            servers_.append(server);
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
    on(method, path, FakeHandler([reply](const RecordedRequest &) { return reply; }));
}

void FakeBackend::on(const QByteArray &method, const QString &path, FakeHandler handler)
{
    // The newest route for a method and path replaces the older one.
    std::erase_if(routes_, [&](const Route &route) { return route.method == method && route.path == path; });
    routes_.push_back({method.toUpper(), path, std::move(handler)});
}

void FakeBackend::serveFolder(const QString &folder)
{
    QDir root(folder);
    QDirIterator it(folder, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = root.relativeFilePath(file);
        const int slash = relative.indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QByteArray method = relative.left(slash).toUpper().toLatin1();
        QString path = relative.mid(slash);
        path.chop(5); // .json
        if (path.endsWith(QLatin1String("/index")))
            path.chop(6);
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        FakeReply reply;
        reply.body = source.readAll();
        on(method, path, reply);
    }
}

void FakeBackend::clearRoutes() { routes_.clear(); }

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
    return QTest::qWaitFor(
        [&] { return unanswered_.isEmpty() && QDateTime::currentMSecsSinceEpoch() - lastRequestAt_ >= quietMs; },
        timeoutMs);
}

int FakeBackend::countOf(const QByteArray &method, const QString &path) const
{
    int count = 0;
    for (const auto &request : requests_)
        if (request.method == method && request.path == path)
            ++count;
    return count;
}

void FakeBackend::accept(QTcpServer *server, int port)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QObject::destroyed, this, [this, socket] { unanswered_.remove(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, port] {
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
            if (buffer->size() < headerEnd + 4 + contentLength)
                return;
            socket->setProperty("varnoRequest", *buffer);
            buffer->clear();
            handle(socket, port);
        });
    }
}

void FakeBackend::handle(QTcpSocket *socket, int port)
{
    const QByteArray raw = socket->property("varnoRequest").toByteArray();
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');

    RecordedRequest request;
    request.port = port;
    request.method = requestLine.value(0).toUpper();
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.path = target.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    request.body = raw.mid(headerEnd + 4);
    requests_.push_back(request);
    unanswered_.insert(socket);
    lastRequestAt_ = QDateTime::currentMSecsSinceEpoch();
    Q_EMIT requestReceived(request.path);

    FakeReply reply = FakeReply::json(Json{{"message", "not found"}}, 404);
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if (it->method == request.method && it->path == request.path) {
            reply = it->handler(request);
            break;
        }
    }

    if (reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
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
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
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

} // namespace varno::testing
