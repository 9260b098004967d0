/*
 * Exercises LocalControlHttpClient::sendMultipart against the fake backend and a bare local socket
 * server. The tests cover part order, names, file names and bytes as received, the control key
 * header, an id holding a slash sent as one path segment, a part streamed from a file, an
 * unreadable file refused before any request, an error status read as an ordinary reply, and a
 * limit on the whole operation. The fixture starts once and is reset before each test. The last
 * test swaps the fake backend for DiscardingServer, so that while 200 MiB go out only the client's
 * own memory growth is measured.
 */
#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "helpers/Failures.h"
#include "platform/Platform.h"
#include "support/BackendFixture.h"
#include "support/MemoryUse.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {

// Bytes no text encoding would keep, with something that looks like a
// boundary in the middle.
QByteArray binaryBytes(qsizetype size)
{
    // The loop fills every byte, so no zero-initialisation is needed. Since 131 is odd, any 256
    // consecutive bytes hold every byte value once: i = 1 gives 138 and i = 2 gives 13.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 256);
    // The explicit length of 15 keeps the trailing NUL, which the plain literal constructor would
    // stop before. The result is 15 bytes longer than size, so tests compare against the returned
    // array, never against size.
    bytes.insert(size / 2, QByteArray("\r\n--boundary\r\n\0", 15));
    return bytes;
}

// A local server that reads a request to its end without keeping it and
// answers 200; it counts what it received.
class DiscardingServer final : public QObject {
public:
    // Listens on a free localhost port. Each accepted socket deletes itself on disconnect and
    // passes every arrival to consume.
    DiscardingServer()
    {
        QVERIFY(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { consume(socket); });
            }
        });
    }
    // The port is known only after listen, so the URL is built on each call.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/upload").arg(server_.serverPort())); }
    qint64 bodyBytes() const { return bodyBytes_; }

private:
    // Chunks pile up in head_ until the blank line ending the headers arrives. Content-Length then
    // sets expected_, and the bytes after the blank line count as body; later chunks only add to
    // the count and are dropped. Example: 120 buffered bytes with the header end at 90 give 120 -
    // 90 - 4 = 26 body bytes.
    void consume(QTcpSocket *socket)
    {
        const QByteArray chunk = socket->readAll();
        if (expected_ < 0) {
            head_ += chunk;
            const qsizetype end = head_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The pattern is case-insensitive and multi-line, so ^ anchors on any header line. A
            // request without the header captures nothing and toLongLong yields 0, which answers
            // at once.
            static const QRegularExpression length(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
            expected_ = length.match(QString::fromLatin1(head_.left(end))).captured(1).toLongLong();
            bodyBytes_ = head_.size() - end - 4;
            head_.clear();
        } else {
            bodyBytes_ += chunk.size();
        }
        // Once the declared body has all arrived, the fixed 11-byte JSON reply goes out and the
        // connection closes.
        if (bodyBytes_ >= expected_) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                          "Connection: close\r\n\r\n{\"ok\":true}");
            socket->disconnectFromHost();
        }
    }

    QTcpServer server_;
    QByteArray head_;
    // Is -1 while the headers are still being read, then holds the declared body length. These
    // counters belong to the server, not the socket, so they follow one request at a time.
    qint64 expected_ = -1;
    // Counts body bytes seen after the header block.
    qint64 bodyBytes_ = 0;
};

} // namespace

class MultipartUploadTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // A reference into the fixture, so routes and recordings all go through the one backend
    // started in initTestCase.
    FakeBackend &backend_ = fixture_.backend;
    // Written decoded. The first test sends 01%2FA on the wire, yet its request counts against
    // this route.
    const QString uploadPath_ = QStringLiteral("/api/monitor/fiscal-documents/certificates/01/A");

private slots:
    void initTestCase() { QVERIFY(fixture_.start({ .processClient = false })); }
    // Runs before each test; the counts of 1 below rely on it leaving no earlier requests behind.
    void init() { QVERIFY(fixture_.reset()); }

    void partsArriveInTheCallersOrderWithTheControlKey()
    {
        backend_.on("POST", uploadPath_, FakeReply::json(Json { { "branchId", "01/A" }, { "installed", true } }));
        // The constructor argument is the key, which the comparison below expects in
        // controlKeyHeader.
        LocalControlHttpClient client(QStringLiteral("segredo"));
        // 4096 bytes plus the 15-byte boundary look-alike in the middle, so a body split on it
        // would fail the comparison.
        const QByteArray certificate = binaryBytes(4096);
        // Three text fields, then a file. The passphrase has leading and trailing blanks and a
        // two-byte UTF-8 character, showing that field text goes out byte for byte.
        const auto response = awaitTask(client.sendMultipart(
            apiUrl(QStringLiteral("/api/monitor/fiscal-documents/certificates/") + pathSegment(QStringLiteral("01/A"))),
            { MultipartPart::field("passphrase", " s\xc3\xa9 nha "), MultipartPart::field("environment", "producao"),
                MultipartPart::field("enabled", "true"),
                MultipartPart::file("certificate", QString::fromUtf8("certificado \"A1\".pfx"), certificate) },
            5s));

        QCOMPARE(response.statusCode, 200);
        QCOMPARE(response.json().value("branchId", std::string()), std::string("01/A"));
        QCOMPARE(backend_.countOf("POST", uploadPath_), 1);
        const RecordedRequest &request = backend_.requests().back();
        QCOMPARE(request.header(LocalControlHttpClient::controlKeyHeader), QByteArray("segredo"));

        // The id went out as one segment.
        QVERIFY(request.rawPath().endsWith("/certificates/01%2FA"));

        const std::vector<RecordedPart> parts = request.parts();
        QCOMPARE(parts.size(), size_t(4));
        const QStringList names = { parts[0].name, parts[1].name, parts[2].name, parts[3].name };
        QCOMPARE(names, (QStringList { "passphrase", "environment", "enabled", "certificate" }));
        QCOMPARE(parts[0].body, QByteArray(" s\xc3\xa9 nha "));
        QVERIFY(!parts[0].isFile());
        // A text field carries no Content-Type of its own, unlike the file part, which gets
        // application/octet-stream when none is given.
        QVERIFY(parts[0].contentType.isEmpty());
        QCOMPARE(parts[1].text(), QStringLiteral("producao"));
        QCOMPARE(parts[2].text(), QStringLiteral("true"));
        QVERIFY(parts[3].isFile());
        // A quote in the file name cannot end the header.
        QCOMPARE(parts[3].fileName, QStringLiteral("certificado %22A1%22.pfx"));
        QCOMPARE(parts[3].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts[3].body, certificate);
    }

    void aFileStreamsFromDiskUnderItsOwnName()
    {
        backend_.on(
            "PUT", QStringLiteral("/api/monitor/fiscal-entry/manual-xml"), FakeReply::json(Json { { "ok", true } }));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nota.xml"));
        // 3 MiB plus 15 bytes of binary data, compared whole on the receiving side.
        const QByteArray contents = binaryBytes(3 * 1024 * 1024);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
        }
        // Only filePath is set and no file name, so the name on the wire must come from the path's
        // last component, nota.xml.
        MultipartPart part;
        part.name = "file";
        part.contentType = "application/xml";
        part.filePath = path;
        LocalControlHttpClient client;
        const auto response = awaitTask(
            client.sendMultipart(apiUrl(QStringLiteral("/api/monitor/fiscal-entry/manual-xml")), { part }, 10s, "PUT"));
        QCOMPARE(response.statusCode, 200);
        const std::vector<RecordedPart> parts = backend_.requests().back().parts();
        QCOMPARE(parts.size(), size_t(1));
        QCOMPARE(parts[0].name, QStringLiteral("file"));
        QCOMPARE(parts[0].fileName, QStringLiteral("nota.xml"));
        QCOMPARE(parts[0].contentType, QByteArray("application/xml"));
        QVERIFY(parts[0].body == contents);
        // No key held, none sent.
        QVERIFY(!backend_.requests().back().headers.contains(
            QByteArray(LocalControlHttpClient::controlKeyHeader).toLower()));
    }

    void anUnreadableFileIsRefusedBeforeSending()
    {
        MultipartPart part;
        part.name = "file";
        // The folder does not exist, so opening the file must fail.
        part.filePath = QStringLiteral("/no/such/folder/nota.xml");
        LocalControlHttpClient client;
        // The failure surfaces as a platform::FileSystemError thrown from the awaited task, not as
        // a reply.
        QVERIFY_THROWS_EXCEPTION(
            platform::FileSystemError, awaitTask(client.sendMultipart(apiUrl(QStringLiteral("/x")), { part }, 5s)));
        // Lets any work in flight finish, so an empty record means no request was ever made, not
        // one still on its way.
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty());
    }

    void aRefusalIsAReplyReadLikeAnyOther()
    {
        backend_.on("POST", uploadPath_, FakeReply::text("Senha do certificado incorreta.", 422));
        LocalControlHttpClient client;
        const auto response =
            awaitTask(client.sendMultipart(apiUrl(QStringLiteral("/api/monitor/fiscal-documents/certificates/01%2FA")),
                { MultipartPart::file("certificate", QStringLiteral("a.pfx"), "x") }, 5s));
        // A 422 comes back as a response, not an exception; only throwUnlessSuccess turns it into
        // an OperationError.
        QCOMPARE(response.statusCode, 422);
        QVERIFY(!response.isSuccess());
        QVERIFY_THROWS_EXCEPTION(OperationError, response.throwUnlessSuccess());
        // The reply body becomes the error text, which failureText prefixes with Exception: .
        QCOMPARE(failureText(std::make_exception_ptr(OperationError(QString::fromUtf8(response.body)))),
            QStringLiteral("Exception: Senha do certificado incorreta."));
    }

    void aStalledReplyEndsAtTheWholeOperationLimit_data()
    {
        // delayMs holds back the whole reply; trickleMs spaces out its bytes, so the reply keeps
        // moving but takes long.
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("trickleMs");
        QTest::newRow("no answer") << 20000 << 0;
        // The JSON body is 414 bytes, so at 40 ms a byte it would take over 16 s. Bytes keep
        // arriving the whole time, so only a limit on the whole operation ends it.
        QTest::newRow("body a byte at a time") << 0 << 40;
    }
    void aStalledReplyEndsAtTheWholeOperationLimit()
    {
        QFETCH(int, delayMs);
        QFETCH(int, trickleMs);
        FakeReply reply = FakeReply::json(Json { { "message", std::string(400, 'x') } });
        reply.delayMs = delayMs;
        reply.trickleMs = trickleMs;
        backend_.on("POST", uploadPath_, reply);
        LocalControlHttpClient client(QStringLiteral("segredo"));
        QElapsedTimer elapsed;
        elapsed.start();
        // The 400 ms cover connecting, sending both parts and reading the reply.
        QVERIFY_THROWS_EXCEPTION(TimeoutError,
            awaitTask(client.sendMultipart(apiUrl(QStringLiteral("/api/monitor/fiscal-documents/certificates/01%2FA")),
                { MultipartPart::field("enabled", "true"),
                    MultipartPart::file("certificate", QStringLiteral("a.pfx"), "bytes") },
                400ms)));
        // Many times the limit, far below the reply's own time.
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
        // Exactly one request reached the backend: the timeout ends the operation without another
        // attempt.
        QCOMPARE(backend_.countOf("POST", uploadPath_), 1);
    }

    void aLargeUploadIsNeverHeldWhole()
    {
        // A negative value means the platform reports no peak, so the memory check below would
        // mean nothing.
        if (peakResidentBytes() < 0)
            QSKIP("the system does not report the peak memory of a process");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("grande.bin"));
        // 200 MiB, written in 200 chunks of 1 MiB so that building the file never holds it whole
        // either.
        constexpr qint64 size = 200LL * 1024 * 1024;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray chunk(1024 * 1024, 'z');
            for (qint64 written = 0; written < size; written += chunk.size())
                QCOMPARE(file.write(chunk), chunk.size());
        }
        // The fake backend would record the body; this server counts and drops it, so the only
        // large buffer could be in the client.
        DiscardingServer server;
        MultipartPart part;
        part.name = "file";
        part.filePath = path;
        LocalControlHttpClient client;
        // The peak is a high-water mark, so any moment that held the whole file would raise it by
        // about 200 MiB, even if that memory were freed later.
        const qint64 before = peakResidentBytes();
        const auto response = awaitTask(client.sendMultipart(server.url(), { part }, 120s), 120000);
        QCOMPARE(response.statusCode, 200);
        // More than the file, since the multipart boundary and part headers wrap it.
        QVERIFY(server.bodyBytes() > size);
        const qint64 added = peakResidentBytes() - before;
        // Growth must stay under 20 MiB, a tenth of the file.
        QVERIFY2(added < 20LL * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes added").arg(added)));
    }
};

VARNO_TEST_MAIN(MultipartUploadTest)
#include "tst_multipart_upload.moc"
