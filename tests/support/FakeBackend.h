#pragma once

#include "helpers/Json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace varno::testing {

// One part of a multipart/form-data body.
struct RecordedPart {
    QString name;
    QString fileName; // empty for a text part
    QByteArray contentType; // empty when the part names none
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;

    bool isFile() const { return headers.value("content-disposition").contains("filename"); }
    QString text() const { return QString::fromUtf8(body); }
};

// The parts of a multipart/form-data body in the order they were sent. A body
// that is not one (no boundary, no closing delimiter, a part without its
// headers) gives no parts and a warning that says what is wrong.
std::vector<RecordedPart> parseMultipart(const QByteArray &contentType, const QByteArray &body);

struct RecordedRequest {
    int port = 0;
    QByteArray method;
    QByteArray target; // the request target as received: still percent-encoded, query included
    QString path; // decoded, without the query
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;

    QString queryValue(const QString &name) const { return query.queryItemValue(name, QUrl::FullyDecoded); }
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    Json json() const { return parseJson(body); }
    // The target's path as received (percent-encoding kept), without the query.
    QByteArray rawPath() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    std::vector<RecordedPart> parts() const { return parseMultipart(header("content-type"), body); }
};

// Holds the replies that carry it until the test lets them go, so that a test
// can look at a busy flag while its request is still unanswered. Copies share
// one gate.
//
//   FakeGate gate = backend.hold("POST", path);   // or FakeReply::json(..).heldBy(gate)
//   ... start the action ...
//   QTRY_COMPARE(gate.waiting(), 1);
//   QVERIFY(state.isBusy());
//   gate.release();
class FakeGate {
public:
    FakeGate();
    // Replies held now whose client is still connected.
    int waiting() const;
    bool isOpen() const;
    // Sends every held reply; the gate stays open for later replies.
    void release();
    // Sends the oldest held reply only; the gate stays shut.
    void releaseOne();

private:
    friend class FakeBackend;
    struct State;
    std::shared_ptr<State> state_;
};

struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    int delayMs = 0; // answer after this long
    bool drop = false; // close the connection without answering
    int truncateAt = -1; // announce the whole body, send only this many bytes, close
    int trickleMs = 0; // send the body one byte at a time, one every this many ms
    bool noLength = false; // announce no length: the body ends when the connection closes
    qint64 stallAfter = -1; // send this many bytes of the body, then nothing more, keeping the connection open
    // A large body made on the fly, a piece at a time as the client takes
    // it (or one 64 KB piece per trickleMs when that is set), so that
    // neither side holds it whole: generate(offset, length).
    qint64 generatedSize = -1;
    std::function<QByteArray(qint64, qint64)> generate;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<FakeGate> gate; // held until this gate lets it go, then delayed

    static FakeReply json(const Json &value, int status = 200);
    static FakeReply text(const QByteArray &body, int status = 200);
    static FakeReply fixture(const QString &relativePath, int status = 200);
    static FakeReply dropped();
    // An application/octet-stream body of `size` bytes from `generate`.
    static FakeReply generated(qint64 size, std::function<QByteArray(qint64 offset, qint64 length)> generate);
    FakeReply &delayed(int ms)
    {
        delayMs = ms;
        return *this;
    }
    FakeReply &trickled(int ms)
    {
        trickleMs = ms;
        return *this;
    }
    FakeReply &withHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({ name, value });
        return *this;
    }
    FakeReply &heldBy(const FakeGate &holder)
    {
        gate = holder;
        return *this;
    }
    FakeReply &withoutLength()
    {
        noLength = true;
        return *this;
    }
    FakeReply &stalledAfter(qint64 bytes)
    {
        stallAfter = bytes;
        return *this;
    }
};

using FakeHandler = std::function<FakeReply(const RecordedRequest &)>;

// A local HTTP server on the backends' real ports (5038 and 5045, on both
// 127.0.0.1 and ::1) that answers by method and path and records every
// request. It speaks HTTP itself so that a test can delay, cut or drop a reply.
class FakeBackend final : public QObject {
    Q_OBJECT
public:
    explicit FakeBackend(QObject *parent = nullptr);
    ~FakeBackend() override;

    // Binds the ports; false when one of them is still taken after waitMs
    // (tests of other build trees on the same machine hold them briefly).
    bool start(const QList<int> &ports = { 5038, 5045 }, int waitMs = 60000);
    // Also answers the same routes over HTTPS on a port of 127.0.0.1 and ::1,
    // with the test certificate for localhost (tests/fixtures/tls), which
    // only a client trusting testCaCertificatePath() accepts.
    bool startTls(int port = 5443, int waitMs = 60000);
    // Closes every listener, plain and HTTPS.
    void stop();
    static QString testCaCertificatePath();

    void on(const QByteArray &method, const QString &path, FakeReply reply);
    void on(const QByteArray &method, const QString &path, FakeHandler handler);
    // Answers the first request with the first reply, the next with the
    // next, and every request after the last with the last.
    void onSequence(const QByteArray &method, const QString &path, QList<FakeReply> replies);
    // Holds every reply of the route as it stands now (a 404 when there is
    // none) until the gate lets it go; registering the route again drops the hold.
    FakeGate hold(const QByteArray &method, const QString &path);
    // Serves a folder laid out as METHOD/path/of/the/route.json (a file
    // named index.json answers the folder's own path). A file may be a reply
    // wrapper (status, headers, delay, a sequence, a body saved for a later
    // GET) and may answer only some query parameters (route@page=2.json);
    // tests/fixtures/sandbox/README.md describes both. Gives one line per
    // file it could not read as it meant to, empty when all is well.
    QStringList serveFolder(const QString &folder);
    void clearRoutes();

    const std::vector<RecordedRequest> &requests() const { return requests_; }
    std::vector<RecordedRequest> requestsTo(const QString &path) const;
    int countOf(const QByteArray &method, const QString &path) const;
    void clearRequests() { requests_.clear(); }

    // Waits until every request received has had its answer and no request has come for quietMs,
    // so that what a previous case left on the wire (a delayed reply, a
    // request the network stack sends again after a drop) cannot land in
    // the next case's counts. False when the backend never went quiet.
    bool settle(int quietMs = 150, int timeoutMs = 10000);

Q_SIGNALS:
    void requestReceived(const QString &path);

private:
    bool tryStart(const QList<int> &ports, bool tls);
    void accept(QTcpServer *server, int port);
    void handle(QTcpSocket *socket, int port);
    void dispatch(QTcpSocket *socket, FakeReply reply);
    void answer(QTcpSocket *socket, const FakeReply &reply);
    void sendGenerated(QTcpSocket *socket, const FakeReply &reply);

    struct Route {
        QByteArray method;
        QString path;
        FakeHandler handler;
    };
    std::vector<Route> routes_;
    std::vector<RecordedRequest> requests_;
    QList<QTcpServer *> servers_;
    QSet<QTcpSocket *> unanswered_;
    qint64 lastRequestAt_ = 0;
};

// The text of a file under tests/fixtures.
QByteArray fixtureBytes(const QString &relativePath);
Json fixtureJson(const QString &relativePath);

} // namespace varno::testing
