/*
 * Checks the fake HTTP backend by sending it real client requests. It covers four behaviours: the
 * raw request target kept beside its decoded path, multipart bodies split back into parts, reply
 * sequences that repeat their last entry, and gates that hold replies until released. The fixture
 * starts once for the class. init resets it before each case, so routes and recorded requests from
 * one case do not answer in the next. Awaited calls go through LocalControlHttpClient with a 5 s
 * limit. A plain QNetworkAccessManager is used where a case must look at a reply that is still
 * pending or has been aborted.
 */
#include "api/LocalControlHttpClient.h"
#include "support/BackendFixture.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

// What the screens' tests lean on beyond plain routes: the raw target,
// recorded multipart bodies, reply sequences and held replies.
class FakeBackendTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Points into the fixture, so routes and recorded requests live on the same backend that the
    // fixture starts and resets.
    FakeBackend &backend_ = fixture_.backend;
    // Gives unawaited replies that can be checked while still open, released one at a time or
    // aborted, which an awaited client call cannot do.
    QNetworkAccessManager network_;

    // Returns at once without waiting; the caller must deleteLater the reply once it is done with
    // it.
    QNetworkReply *startGet(const QString &path) { return network_.get(QNetworkRequest(apiUrl(path))); }

private slots:
    // Started only once for all cases; the per-case cleanup is the reset in init.
    void initTestCase() { QVERIFY(fixture_.start({ .processClient = false })); }
    // Resetting before each case means requests().back() and the gate counts seen by a case come
    // only from that case's own traffic.
    void init() { QVERIFY(fixture_.reset()); }

    void rawTargetKeptBesideDecodedPath_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rawPath");
        // The %2F has to survive in rawPath even though path decodes it to a slash, so one segment
        // with a slash stays apart from two segments; the query is dropped from both.
        QTest::newRow("slash in a segment") << QByteArray("/api/items/01%2FA?x=1") << QStringLiteral("/api/items/01/A")
                                            << QByteArray("/api/items/01%2FA");
        // Percent-encoded UTF-8 and a space decode to the real characters in path, while rawPath
        // keeps the escapes as sent.
        QTest::newRow("blank and non-ASCII")
            << QByteArray("/api/items/S%C3%A3o%20Paulo") << QStringLiteral("/api/items/S\u00e3o Paulo")
            << QByteArray("/api/items/S%C3%A3o%20Paulo");
        // With no escapes in the path, rawPath equals path, and the escaped & in the query reaches
        // neither.
        QTest::newRow("plain") << QByteArray("/api/items/7?q=a%26b") << QStringLiteral("/api/items/7")
                               << QByteArray("/api/items/7");
    }
    void rawTargetKeptBesideDecodedPath()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, path);
        QFETCH(QByteArray, rawPath);
        // The route is registered under the decoded path, so matching has to use path and not the
        // raw target.
        backend_.on("GET", path, FakeReply::json(Json { { "ok", true } }));
        LocalControlHttpClient client;
        // fromEncoded in StrictMode keeps the escapes exactly as the row writes them, so the
        // target the backend records can be compared byte for byte.
        const auto response =
            awaitTask(client.get(QUrl::fromEncoded("http://localhost:5038" + target, QUrl::StrictMode), 5s));
        QCOMPARE(response.statusCode, 200);
        const RecordedRequest &request = backend_.requests().back();
        QCOMPARE(request.target, target);
        QCOMPARE(request.path, path);
        QCOMPARE(request.rawPath(), rawPath);
    }

    // Qt's own multipart body, read back part by part: order, names, file
    // name, content type and bytes that look like delimiters.
    void multipartBodyReadPartByPart()
    {
        backend_.on("POST", "/api/upload", FakeReply::json(Json { { "ok", true } }));
        // The file body holds CRLFs, a line that starts with -- like a boundary, a NUL and a 0xff
        // byte, so a parser that splits on these or stops at NUL would change it.
        static const char fileText[] = "linha 1\r\n--quase um delimitador\r\n\0\xff fim";
        // Subtracting one drops only the final terminator; building from the pointer alone would
        // stop at the embedded NUL.
        const QByteArray fileBytes(fileText, sizeof fileText - 1);
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart branch;
        branch.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"branchId\"");
        branch.setBody("01/A");
        QHttpPart file;
        // The quotes escaped inside filename must come back unescaped, as the later check on
        // parts[1].fileName expects.
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
            "form-data; name=\"file\"; filename=\"nota \\\"fiscal\\\".xml\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml");
        file.setBody(fileBytes);
        // A part with no body must still come back as its own entry, with empty bytes.
        QHttpPart empty;
        empty.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"note\"");
        multipart->append(branch);
        multipart->append(file);
        multipart->append(empty);
        QNetworkReply *reply = network_.post(QNetworkRequest(apiUrl("/api/upload")), multipart);
        // Giving the reply ownership of the multipart frees the multipart together with the reply,
        // after the upload has been read.
        multipart->setParent(reply);
        // QTRY_VERIFY spins the event loop, which the network manager needs in order to send the
        // request and finish the reply.
        QTRY_VERIFY(reply->isFinished());
        reply->deleteLater();
        QCOMPARE(reply->error(), QNetworkReply::NoError);

        const auto parts = backend_.requests().back().parts();
        QCOMPARE(int(parts.size()), 3);
        QCOMPARE(parts[0].name, QStringLiteral("branchId"));
        QCOMPARE(parts[0].text(), QStringLiteral("01/A"));
        QVERIFY(!parts[0].isFile());
        QCOMPARE(parts[1].name, QStringLiteral("file"));
        QCOMPARE(parts[1].fileName, QStringLiteral("nota \"fiscal\".xml"));
        QCOMPARE(parts[1].contentType, QByteArray("application/xml"));
        QCOMPARE(parts[1].body, fileBytes);
        QVERIFY(parts[1].isFile());
        QCOMPARE(parts[2].name, QStringLiteral("note"));
        QCOMPARE(parts[2].body, QByteArray());
    }

    void brokenMultipartGivesNoParts_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray type = "multipart/form-data; boundary=b1";
        QTest::newRow("not multipart") << QByteArray("application/json") << QByteArray("{}");
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << QByteArray("--\r\n");
        QTest::newRow("truncated") << type
                                   << QByteArray("--b1\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nabc");
        // The part headers never reach the blank line that ends them before the closing delimiter
        // shows up.
        QTest::newRow("headers never end") << type << QByteArray("--b1\r\nContent-Disposition: x\r\n--b1--\r\n");
    }
    void brokenMultipartGivesNoParts()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // The parser must log a warning that mentions multipart for every row; QtTest fails a case
        // when an expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("multipart")));
        QVERIFY(parseMultipart(contentType, body).empty());
    }

    void sequenceAnswersInOrderThenRepeatsTheLast()
    {
        // The first reply is 503 with Retry-After and a 300 ms delay, the second is JSON, and the
        // third, a 202 text reply, answers every call after it.
        backend_.onSequence("GET", "/api/seq",
            { FakeReply::json(Json { { "message", "ocupado" } }, 503).withHeader("Retry-After", "5").delayed(300),
                FakeReply::json(Json { { "n", 2 } }), FakeReply::text("fim", 202) });
        LocalControlHttpClient client;
        QElapsedTimer clock;
        clock.start();
        const auto first = awaitTask(client.get(apiUrl("/api/seq"), 5s));
        // 290 rather than 300 leaves 10 ms of slack for timer rounding.
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(first.statusCode, 503);
        QCOMPARE(first.header("Retry-After"), QByteArray("5"));
        QCOMPARE(awaitTask(client.get(apiUrl("/api/seq"), 5s)).json(), Json({ { "n", 2 } }));
        // Two calls past the end both get the third reply, which shows the last entry repeats
        // instead of running out.
        for (int i = 0; i < 2; ++i) {
            const auto last = awaitTask(client.get(apiUrl("/api/seq"), 5s));
            QCOMPARE(last.statusCode, 202);
            QCOMPARE(last.body, QByteArray("fim"));
        }
        // Registering the route again starts the sequence over.
        backend_.onSequence(
            "GET", "/api/seq", { FakeReply::json(Json { { "n", 1 } }), FakeReply::json(Json { { "n", 2 } }) });
        QCOMPARE(awaitTask(client.get(apiUrl("/api/seq"), 5s)).json(), Json({ { "n", 1 } }));
    }

    void heldReplyWaitsForRelease()
    {
        backend_.on("GET", "/api/held", FakeReply::json(Json { { "ok", true } }));
        // The route still answers, but while the gate holds it, each matching request waits until
        // it is released.
        FakeGate gate = backend_.hold("GET", "/api/held");
        QNetworkReply *first = startGet("/api/held");
        QNetworkReply *second = startGet("/api/held");
        // waiting() counts requests blocked on the gate, so both GETs have reached the backend
        // before the checks below.
        QTRY_COMPARE(gate.waiting(), 2);
        // 200 ms of idle time shows the replies are held, not just slow; settle then answers false
        // while held requests remain.
        QTest::qWait(200);
        QVERIFY(!first->isFinished() && !second->isFinished());
        QVERIFY(!backend_.settle(50, 100));

        // releaseOne lets a single held request through; the first GET finishes while the second
        // keeps waiting.
        gate.releaseOne();
        QTRY_VERIFY(first->isFinished());
        QCOMPARE(gate.waiting(), 1);
        QVERIFY(!second->isFinished());
        QCOMPARE(first->readAll(), QByteArray(R"({"ok":true})"));

        // Releases the one request still waiting.
        gate.release();
        QTRY_VERIFY(second->isFinished());
        QNetworkReply *third = startGet("/api/held"); // the gate stays open
        QTRY_VERIFY(third->isFinished());
        QCOMPARE(third->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        for (QNetworkReply *reply : { first, second, third })
            reply->deleteLater();
    }

    // Two loads held apart and let go newest first: what a "newest load
    // wins" test needs. A client that gives up no longer counts as waiting.
    void sequenceOfHeldRepliesReleasedInAnyOrder()
    {
        FakeGate older;
        FakeGate newer;
        // Each entry of the sequence carries its own gate, so the first GET waits on older and the
        // second on newer.
        backend_.onSequence("GET", "/api/load",
            { FakeReply::json(Json { { "n", 1 } }).heldBy(older),
                FakeReply::json(Json { { "n", 2 } }).heldBy(newer).delayed(100) });
        QNetworkReply *first = startGet("/api/load");
        // Waiting for older to count one before the second GET goes out keeps the two requests in
        // sequence order.
        QTRY_COMPARE(older.waiting(), 1);
        QNetworkReply *second = startGet("/api/load");
        QTRY_COMPARE(newer.waiting(), 1);

        newer.release();
        QTRY_VERIFY(second->isFinished());
        QVERIFY(!first->isFinished());
        QCOMPARE(second->readAll(), QByteArray(R"({"n":2})"));

        // Aborting takes first out of older's waiting count, and settle then succeeds because
        // nothing is held any longer.
        first->abort();
        QTRY_COMPARE(older.waiting(), 0);
        QVERIFY(backend_.settle());
        older.release(); // nothing left to send, nothing breaks
        first->deleteLater();
        second->deleteLater();
    }
};

VARNO_TEST_MAIN(FakeBackendTest)
#include "tst_fake_backend.moc"
