/*
 * Tests the local control HTTP client against a fake backend. The control key is read from its
 * file, trimmed and checked, and it is sent as a header only to protected loopback addresses. The
 * file is read again only when it changes. Replies are bounded in size while they arrive, timeouts
 * and broken connections become typed errors, and destroying the client ends the requests still
 * under way. Each test starts from a reset backend with the ping and health routes registered and
 * no key file. Some tests install a fake file system through ScopedPlatform to count reads or to
 * make them fail.
 */
#include "api/LocalControlHttpClient.h"
#include "helpers/Failures.h"
#include "platform/Platform.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// Writes to the real path the client reads, so tests without a fake file system go through the
// disk.
void writeKeyFile(const QByteArray &text)
{
    QVERIFY(writeTestFile(LocalControlHttpClient::keyFilePath(), text));
}
void removeKeyFile()
{
    // A missing file makes QFile::remove return false, which is ignored, so every test can start
    // keyless.
    QFile::remove(LocalControlHttpClient::keyFilePath());
}
} // namespace

class LocalControlHttpClientTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;

private slots:
    void initTestCase() { QVERIFY(fixture_.start({ .processClient = false })); }
    void init()
    {
        // Reset before each test, then the two routes most tests call are registered again, and
        // any key file left by an earlier test is removed.
        QVERIFY(fixture_.reset());
        backend_.on("GET", "/api/monitor/ping", FakeReply::json(Json { { "ok", true } }));
        backend_.on("GET", "/health", FakeReply::json(Json { { "status", "ok" } }));
        removeKeyFile();
    }

    void keyIsTrimmedAndSentToProtectedPorts()
    {
        // The blanks and line ending around the key must not reach the header.
        writeKeyFile("  segredo-123 \r\n");
        LocalControlHttpClient client;
        // 5045 is one of the two protected ports, as the protectedLoopback rows show.
        const auto response = awaitTask(client.get(QUrl("http://127.0.0.1:5045/health"), 5s));
        QCOMPARE(response.statusCode, 200);
        QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), QByteArray("segredo-123"));
        QCOMPARE(backend_.requests().back().port, 5045);
    }

    void keyEmptiedKeepsPreviousAndLateKeyIsPickedUp()
    {
        LocalControlHttpClient client;
        // With no key file yet, the request carries no control header at all.
        awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
        // Recorded header names are looked up in lower case.
        QVERIFY(!backend_.requests().back().headers.contains("x-voriderado"
                                                             "varno-control-key"));

        writeKeyFile("primeira");
        awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
        QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), QByteArray("primeira"));

        // A file holding only blanks gives no key, and the held key stays instead of being
        // cleared.
        writeKeyFile("   \n");
        awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
        QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), QByteArray("primeira"));

        writeKeyFile("segunda\n");
        // spedApiUrl targets the other protected port. The new key replaces the held one, and
        // key() reports it.
        awaitTask(client.get(spedApiUrl("/health"), 5s));
        QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), QByteArray("segunda"));
        QCOMPARE(client.key(), QStringLiteral("segunda"));
    }

    void loadInstalledKey_data()
    {
        QTest::addColumn<QVariant>("file");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("missing") << QVariant() << QVariant();
        QTest::newRow("empty") << QVariant(QByteArray()) << QVariant();
        QTest::newRow("blank") << QVariant(QByteArray(" \t\r\n")) << QVariant();
        QTest::newRow("trimmed") << QVariant(QByteArray("\xef\xbb\xbf chave\n")) << QVariant("chave");
        // Only a plain token goes into a header: a line break inside would
        // start a header of its own, and NUL or raw bytes go out as they are.
        QTest::newRow("non-ASCII") << QVariant(QByteArray("chave-\xc3\xa7\n")) << QVariant();
        QTest::newRow("line break inside") << QVariant(QByteArray("chave\r\nX-Outro: 1\n")) << QVariant();
        QTest::newRow("NUL inside") << QVariant(QByteArray("cha\0ve", 6)) << QVariant();
        QTest::newRow("raw byte") << QVariant(QByteArray("chave\x80")) << QVariant();
        QTest::newRow("blank inside") << QVariant(QByteArray("cha ve")) << QVariant();
        // 4096 characters is the longest key accepted; the trailing CRLF is trimmed before the
        // length check. 4097 characters and 1 MB are refused.
        QTest::newRow("longest") << QVariant(QByteArray(4096, 'k') + "\r\n") << QVariant(QString(4096, u'k'));
        QTest::newRow("one past the longest") << QVariant(QByteArray(4097, 'k')) << QVariant();
        QTest::newRow("1 MB") << QVariant(QByteArray(1 << 20, 'k')) << QVariant();
    }
    void loadInstalledKey()
    {
        QFETCH(QVariant, file);
        QFETCH(QVariant, expected);
        // The "missing" row writes nothing and relies on init having removed the file.
        if (file.isValid())
            writeKeyFile(file.toByteArray());
        const auto key = awaitTask(LocalControlHttpClient::loadInstalledKey());
        // Rows with an invalid expected value want an empty optional.
        QCOMPARE(key.has_value(), expected.isValid());
        if (key)
            QCOMPARE(*key, expected.toString());
    }

    // A key that is not a plain token is no key: the held one stays, and
    // nothing of the file reaches the request.
    void keyThatIsNotAPlainTokenKeepsTheHeldKey()
    {
        // The client starts with a held key, so the test can see that the bad file leaves it in
        // place.
        LocalControlHttpClient client(QStringLiteral("anterior"));
        writeKeyFile("nova\r\nX-Injetado: 1\r\n");
        awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
        const RecordedRequest &request = backend_.requests().back();
        QCOMPARE(request.header("X-VorideradoVarno-Control-Key"), QByteArray("anterior"));
        // The header smuggled in on the file's second line never appears in the request.
        QVERIFY(!request.headers.contains("x-injetado"));

        // A key given at construction follows the same rule.
        LocalControlHttpClient odd(QStringLiteral("a\nb"));
        // A key given at construction that fails the check is dropped, so headersFor returns
        // nothing even for the protected apiUrl address.
        QVERIFY(odd.key().isEmpty());
        QVERIFY(odd.headersFor(apiUrl("/x")).isEmpty());
    }

#ifdef Q_OS_UNIX
    // A pipe in the key file's place is never opened for reading: opening it
    // would wait for a writer, and the console would stay on its splash.
    void keyFileThatIsNotARegularFileIsNoKey()
    {
        const QString path = LocalControlHttpClient::keyFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // mkfifo returns 0 on success, leaving a named pipe where the key file would be.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(!LocalControlHttpClient::readInstalledKey());
        LocalControlHttpClient client(QStringLiteral("anterior"));
        awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
        QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), QByteArray("anterior"));
        removeKeyFile();

        // A directory at the key path also gives no key; it is removed again so later tests can
        // write the file.
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!LocalControlHttpClient::readInstalledKey());
        QVERIFY(QDir().rmdir(path));
    }
#endif

    // Destroying the client ends every request still under way: the
    // coroutine awaiting it gets a connection failure and its frame ends.
    void requestsInFlightEndWhenTheClientGoes()
    {
        // The 3 s delay keeps the request under way while the client is destroyed.
        backend_.on("GET", "/api/monitor/slow", FakeReply::json(Json::object()).delayed(3000));
        auto client = std::make_unique<LocalControlHttpClient>();
        bool finished = false;
        bool connectionError = false;
        // The pointers are passed as parameters, not captures, because a coroutine frame copies
        // its parameters, while captures live in the lambda object, which is a temporary here.
        auto waiting = [](LocalControlHttpClient *http, bool *done, bool *lost) -> QCoro::Task<> {
            try {
                co_await http->get(apiUrl("/api/monitor/slow"), 10s);
            } catch (const ConnectionError &) {
                *lost = true;
            }
            *done = true;
        }(client.get(), &finished, &connectionError);
        // Waits until the backend has seen the request, so the reset interrupts a request already
        // sent.
        QTRY_COMPARE(backend_.countOf("GET", "/api/monitor/slow"), 1);
        client.reset();
        QTRY_VERIFY(finished);
        QVERIFY(connectionError);
        // The task has completed, so no coroutine frame is left suspended.
        QVERIFY(waiting.isReady());
    }

    void polledDocumentsPastTheirBoundAreRefusedBeforeDecoding()
    {
        HttpResponse response;
        response.statusCode = 200;
        // A body of about 2008 bytes, under the 4096 bound, decodes as an object.
        response.body = "{\"a\":\"" + QByteArray(2000, 'x') + "\"}";
        QVERIFY(response.jsonWithin(4096).is_object());
        // Not even looked at: a body over the bound that is not JSON either
        // gives the size, not a syntax error.
        response.body = QByteArray(5000, '{');
        try {
            response.jsonWithin(4096);
            QFAIL("expected a format error");
        } catch (const FormatError &error) {
            QCOMPARE(error.message(), QStringLiteral("resposta de 5000 bytes acima do limite de 4096"));
        }
    }

    // A body past its route's bound is refused while it arrives: the client
    // never holds (or decodes) the 50 MB.
    void repliesPastTheirBoundAreRefusedWhileArriving_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::addColumn<qsizetype>("bound");
        // With a declared length the client can refuse from the header; without one it must count
        // bytes as they come.
        QTest::newRow("announced length, every route's bound") << true << reply_limit::ordinary;
        QTest::newRow("no length, every route's bound") << false << reply_limit::ordinary;
        QTest::newRow("no length, a polled document's bound") << false << reply_limit::polled;
    }
    void repliesPastTheirBoundAreRefusedWhileArriving()
    {
        QFETCH(bool, announced);
        QFETCH(qsizetype, bound);
        // 50 MiB, far above either bound.
        constexpr qint64 size = 50LL * 1024 * 1024;
        auto generatedUpTo = std::make_shared<qint64>(0);
        // Records the furthest byte the server has produced, so the test can tell how much of the
        // transfer ran.
        FakeReply reply = FakeReply::generated(size, [generatedUpTo](qint64 offset, qint64 length) {
            *generatedUpTo = std::max(*generatedUpTo, offset + length);
            return QByteArray(length, ' ');
        });
        if (!announced)
            reply.withoutLength();
        backend_.on("GET", "/api/monitor/huge", reply);
        LocalControlHttpClient client;
        try {
            awaitTask(client.get(apiUrl("/api/monitor/huge"), 30s, {}, bound), 30000);
            QFAIL("expected a format error");
        } catch (const FormatError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("resposta de ")), qPrintable(error.message()));
            // The message ends with the bound passed for this row.
            QVERIFY(error.message().endsWith(QStringLiteral(" acima do limite de %1").arg(bound)));
        }
        // The server writes ahead of what the client reads by as much as the
        // sockets buffer, more on a loaded machine: the client stopped the
        // transfer well before its end.
        QVERIFY2(*generatedUpTo < size, qPrintable(QString::number(*generatedUpTo)));
    }

    void repliesWithinTheirBoundArrive()
    {
        // A body exactly as long as the polled bound arrives whole, so the bound itself is
        // allowed.
        backend_.on("GET", "/api/monitor/fits",
            FakeReply::generated(reply_limit::polled, [](qint64, qint64 length) { return QByteArray(length, ' '); }));
        LocalControlHttpClient client;
        const HttpResponse response =
            awaitTask(client.get(apiUrl("/api/monitor/fits"), 30s, {}, reply_limit::polled), 30000);
        QCOMPARE(response.body.size(), reply_limit::polled);
    }

    void unreadableKeyFileKeepsTheHeldKey()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        files->put(LocalControlHttpClient::keyFilePath(), "nova");
        // The file exists in the fake file system, but every read of it fails.
        files->failReadsOf(LocalControlHttpClient::keyFilePath());
        platform::ScopedPlatform fakes({ nullptr, files });
        LocalControlHttpClient client(QStringLiteral("anterior"));
        // A failed read gives no key rather than an error.
        QVERIFY(!awaitTask(LocalControlHttpClient::loadInstalledKey()));
        awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
        QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), QByteArray("anterior"));
    }

    // The key file is read again only when it changed: a request looks at
    // its stamp, not at its text, and a key installed or changed is still
    // used from the next request on.
    void keyFileIsReadAgainOnlyWhenItChanges()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        const QString keyPath = LocalControlHttpClient::keyFilePath();
        platform::ScopedPlatform fakes({ nullptr, files });
        LocalControlHttpClient client;
        const auto sentKey = [&] {
            awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
            return backend_.requests().back().header("X-VorideradoVarno-Control-Key");
        };
        QCOMPARE(sentKey(), QByteArray());
        // With no file, the client looks at the file's stamp without reading its contents.
        QCOMPARE(files->readsOf(keyPath), 0);

        files->put(keyPath, "primeira");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sentKey(), QByteArray("primeira"));
        // Three requests, one read: an unchanged stamp skips the read.
        QCOMPARE(files->readsOf(keyPath), 1);

        // The new key has the same length, so the change has to be noticed by something other than
        // the size.
        files->put(keyPath, "segunda!"); // the same size
        QCOMPARE(sentKey(), QByteArray("segunda!"));
        QCOMPARE(sentKey(), QByteArray("segunda!"));
        QCOMPARE(files->readsOf(keyPath), 2);

        // A read that fails is tried again at the next request.
        files->put(keyPath, "terceira");
        files->failReadsOf(keyPath);
        QCOMPARE(sentKey(), QByteArray("segunda!"));
        QCOMPARE(sentKey(), QByteArray("segunda!"));
        // Each failed read is retried at the next request: 2 earlier reads plus 2 failed ones give
        // 4.
        QCOMPARE(files->readsOf(keyPath), 4);
        files->failReadsOf(keyPath, false);
        QCOMPARE(sentKey(), QByteArray("terceira"));
        QCOMPARE(sentKey(), QByteArray("terceira"));
        // One successful read, then the cached key again: 4 + 1 = 5.
        QCOMPARE(files->readsOf(keyPath), 5);
    }

    // The file system's clock moves in ticks: a key written again to the
    // same size within the same tick is still picked up.
    void keyRewrittenAtOnceIsPickedUp()
    {
        LocalControlHttpClient client;
        // Same-length keys written right after the previous request, on the real disk.
        for (const QByteArray key : { QByteArray("chave-a"), QByteArray("chave-b"), QByteArray("chave-c") }) {
            writeKeyFile(key);
            awaitTask(client.get(apiUrl("/api/monitor/ping"), 5s));
            QCOMPARE(backend_.requests().back().header("X-VorideradoVarno-Control-Key"), key);
        }
    }

    void onlyProtectedAddressesReadTheKeyFile()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        const QString keyPath = LocalControlHttpClient::keyFilePath();
        files->put(keyPath, "chave");
        platform::ScopedPlatform fakes({ nullptr, files });
        LocalControlHttpClient client;
        // Port 5099 is not protected and nothing listens there, so the request fails and the key
        // file is never read.
        QVERIFY_THROWS_EXCEPTION(ConnectionError, awaitTask(client.get(QUrl("http://127.0.0.1:5099/x"), 5s)));
        QCOMPARE(files->readsOf(keyPath), 0);
        QVERIFY(client.key().isEmpty());
        // [::1]:5038 is protected, so the file is read now and its key is held.
        awaitTask(client.get(QUrl("http://[::1]:5038/api/monitor/ping"), 5s));
        QCOMPARE(files->readsOf(keyPath), 1);
        QCOMPARE(client.key(), QStringLiteral("chave"));
    }

    void protectedLoopback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expected");
        // Only loopback hosts on ports 5038 and 5045 are protected, and the host name is matched
        // without regard to case. The default port, other ports and other hosts do not qualify,
        // even a host on 5038.
        QTest::newRow("localhost 5038") << "http://localhost:5038/api" << true;
        QTest::newRow("capitals") << "http://LOCALHOST:5038/" << true;
        QTest::newRow("ipv4 5045") << "http://127.0.0.1:5045/health" << true;
        QTest::newRow("ipv6 literal") << "http://[::1]:5038/" << true;
        QTest::newRow("ipv6 long form") << "http://[0:0:0:0:0:0:0:1]:5045/" << true;
        QTest::newRow("other port") << "http://localhost:8080/" << false;
        QTest::newRow("default port") << "http://localhost/" << false;
        QTest::newRow("https service") << "https://service.example/api" << false;
        QTest::newRow("file server") << "http://fileserver:5038/" << false;
    }
    void protectedLoopback()
    {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        QCOMPARE(isProtectedLoopback(QUrl(url)), expected);
    }

    void headersForNeedsAKeyAndAProtectedAddress()
    {
        // A client without a key adds no header, even for a protected address.
        QVERIFY(LocalControlHttpClient().headersFor(QUrl("http://localhost:5038/")).isEmpty());
        LocalControlHttpClient client(QStringLiteral(" k "));
        QCOMPARE(client.headersFor(QUrl("http://localhost:5038/")).value(LocalControlHttpClient::controlKeyHeader),
            QByteArray("k"));
        // The same keyed client adds nothing for an unprotected port.
        QVERIFY(client.headersFor(QUrl("http://localhost:8080/")).isEmpty());
    }

    void baseAddressesAreFixedLoopback()
    {
        QCOMPARE(apiBaseUrl(), QStringLiteral("http://localhost:5038"));
        QCOMPARE(spedApiBaseUrl(), QStringLiteral("http://localhost:5045"));
        // Query values are percent-encoded: a space becomes %20, and & becomes %26 so it does not
        // split the query.
        QCOMPARE(apiUrl("/api/monitor/communications", { { "limit", "80" }, { "branchId", "a b&c" } })
                     .toString(QUrl::FullyEncoded),
            QStringLiteral("http://localhost:5038/api/monitor/communications?limit=80&branchId=a%20b%26c"));
    }

    void messageIsTheTrimmedBodyOrTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // A blank or empty body falls back to "HTTP " followed by the status.
        QTest::newRow("blank body") << 404 << QByteArray(" \n ") << "HTTP 404";
        QTest::newRow("empty body") << 503 << QByteArray() << "HTTP 503";
        QTest::newRow("body trimmed") << 400 << QByteArray("  CNPJ invalido\n") << "CNPJ invalido";
        // The body is decoded as UTF-8.
        QTest::newRow("UTF-8 body") << 500 << QByteArray("não") << QString::fromUtf8("não");
    }
    void messageIsTheTrimmedBodyOrTheStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        HttpResponse response;
        response.statusCode = status;
        response.body = body;
        QCOMPARE(response.message(), expected);
    }

    void errorStatusIsAReplyNotAFailure()
    {
        // A 422 reply still resolves to a response; it only fails when throwUnlessSuccess is
        // called.
        backend_.on("PUT", "/api/monitor/settings", FakeReply::text("configuracao invalida", 422));
        LocalControlHttpClient client;
        const auto response = awaitTask(client.putJson(apiUrl("/api/monitor/settings"), Json { { "a", 1 } }, 5s));
        QCOMPARE(response.statusCode, 422);
        QCOMPARE(response.body, QByteArray("configuracao invalida"));
        QVERIFY(backend_.requests().back().json() == (Json { { "a", 1 } }));
        QCOMPARE(backend_.requests().back().header("Content-Type"), QByteArray("application/json"));
        try {
            response.throwUnlessSuccess();
            QFAIL("expected a failure");
        } catch (const OperationError &error) {
            // The error text is the trimmed body with an "Exception: " prefix.
            QCOMPARE(error.text(), QStringLiteral("Exception: configuracao invalida"));
        }
    }

    void wholeOperationTimeoutAbortsTheRequest()
    {
        // The bounds are many times the limits, and below what waiting for
        // the reply would take.
        backend_.on("GET", "/api/monitor/slow", FakeReply::json(Json::object()).delayed(12000));
        LocalControlHttpClient client;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(client.get(apiUrl("/api/monitor/slow"), 200ms)));
        QVERIFY(elapsed.elapsed() < 6000);

        // Bytes keep arriving, so an idle limit would never fire.
        backend_.on("GET", "/api/monitor/endless", FakeReply::text(QByteArray(5000, 'x')).trickled(10));
        elapsed.restart();
        QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(client.get(apiUrl("/api/monitor/endless"), 300ms)));
        QVERIFY(elapsed.elapsed() < 9000);
    }

    void refusedDroppedAndTruncatedRepliesAreConnectionErrors()
    {
        LocalControlHttpClient client;
        // Nothing listens on 5099, so the connection is refused.
        QVERIFY_THROWS_EXCEPTION(ConnectionError, awaitTask(client.get(QUrl("http://127.0.0.1:5099/x"), 5s)));

        backend_.on("GET", "/api/monitor/drop", FakeReply::dropped());
        QVERIFY_THROWS_EXCEPTION(ConnectionError, awaitTask(client.get(apiUrl("/api/monitor/drop"), 5s)));

        FakeReply cut = FakeReply::json(Json { { "items", Json::array({ 1, 2, 3, 4, 5 }) } });
        // A reply cut short is a ConnectionError, not a FormatError from the incomplete JSON.
        cut.truncateAt = 5;
        backend_.on("GET", "/api/monitor/cut", cut);
        QVERIFY_THROWS_EXCEPTION(ConnectionError, awaitTask(client.get(apiUrl("/api/monitor/cut"), 5s)));
    }
};

VARNO_TEST_MAIN(LocalControlHttpClientTest)
#include "tst_local_control_http_client.moc"
