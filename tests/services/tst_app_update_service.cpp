/*
 * Tests the update service against a local HTTPS backend on port 5443, trusted through a test
 * certificate authority. It covers reading the manifest and choosing one entry, comparing versions
 * with the running application's, following redirects, and downloading into a per-version folder
 * while hashing and reporting progress. It also covers the failures for unusable channels,
 * timeouts, cut connections and full disks, and the PowerShell installer: the literals it embeds,
 * its steps and guards, and the Base64 commands that launch it elevated. Helpers at the top build
 * manifest entries, read PowerShell literals back, decode UTF-16 commands and make package bytes
 * from an offset. TMPDIR points to a folder with blanks and quotes, so every path the service
 * builds meets them.
 */
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "services/AppUpdateInstaller.h"
#include "services/AppUpdateService.h"
#include "services/AppUpdateVersion.h"
#include "support/BackendFixture.h"
#include "support/MemoryUse.h"
#include "support/PlatformFakes.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {

// The path the fake backend serves; `channelManifest` is the same path as a full https URL on the
// fixture's TLS port.
const QString manifestRoute = QStringLiteral("/vorivuzazodid/v2/manifest.json");
const QString channelManifest = QStringLiteral("https://localhost:5443/vorivuzazodid/v2/manifest.json");

QString digestOf(const QByteArray &bytes)
{
    // Lowercase hex of the SHA-256; `packageInfo` upper-cases it.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Json entry(const char *version, const char *runtime = "win-x64", const char *url = "/pacotes/app.zip")
{
    // The defaults make an entry the service accepts: the expected product name, win-x64, a
    // relative url and a 64-character digest, whose content the 64-characters row shows is not
    // checked.
    return Json { { "product", "VorideradoVarnoApp" }, { "runtime", runtime }, { "version", version }, { "url", url },
        { "sha256", std::string(64, 'a') } };
}

Json manifestOf(std::initializer_list<Json> entries)
{
    return Json { { "components", Json(entries) } };
}

// Reads a PowerShell single-quoted literal back as PowerShell does: any of
// the five single-quote characters opens or closes it, two in a row stand for
// one. Nothing when the text is not exactly one literal.
std::optional<QString> readPowerShellLiteral(const QString &text)
{
    // Straight quote plus U+2018 to U+201B.
    auto isQuote = [](QChar c) { return c == u'\'' || (c.unicode() >= 0x2018 && c.unicode() <= 0x201B); };
    // The text must open with a quote and have room for a closing one.
    if (text.size() < 2 || !isQuote(text.front()))
        return std::nullopt;
    QString value;
    qsizetype i = 1;
    while (i < text.size()) {
        if (isQuote(text.at(i))) {
            // A doubled quote stands for one; the first of the pair is kept as written, curly or
            // straight.
            if (i + 1 < text.size() && isQuote(text.at(i + 1))) {
                value.append(text.at(i));
                i += 2;
                continue;
            }
            // A single quote closes the literal and must be the last character, so `'a'b` gives
            // nothing.
            return i == text.size() - 1 ? std::optional<QString>(value) : std::nullopt;
        }
        value.append(text.at(i++));
    }
    // The text ended without a closing quote.
    return std::nullopt;
}

// The literal assigned to a variable on its own line of the script.
std::optional<QString> scriptValue(const QString &script, const QString &name)
{
    // Looks for `$name = ` at the start of a line; the first such line decides.
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString prefix = QLatin1Char('$') + name + QStringLiteral(" = ");
        if (line.startsWith(prefix))
            return readPowerShellLiteral(line.mid(prefix.size()));
    }
    return std::nullopt;
}

QString decodeCommand(const QString &base64)
{
    // A strict decode: any invalid Base64 gives empty bytes and so an empty text.
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QString text;
    // The command text is UTF-16 little-endian: low byte first, so the bytes 0x57 0x00 give W; a
    // trailing odd byte is dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return text;
}

// A package body that needs no memory of its own: byte n is n mod 251.
QByteArray patternBytes(qint64 offset, qint64 length)
{
    // Any slice can be made again from its offset alone: offset 251 starts with byte 0 again, so
    // replies and expected hashes agree without the body being held.
    QByteArray bytes(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i)
        bytes[i] = char((offset + i) % 251);
    return bytes;
}

} // namespace

class AppUpdateServiceTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // A reference into the fixture, used to script routes and inspect requests.
    FakeBackend &backend_ = fixture_.backend;
    QTemporaryDir temp_;

    std::shared_ptr<AppUpdateHttpClient> trustingClient()
    {
        // A client that trusts the fixture's certificate authority; one built with no arguments
        // does not, as the certificate row shows.
        return std::make_shared<AppUpdateHttpClient>(fixtureBytes(QStringLiteral("tls/ca.pem")));
    }
    AppUpdateService service() { return AppUpdateService(trustingClient(), channelManifest); }
    // Holds a blank, a straight quote and a curly quote, in native separators.
    QString tempRoot() const { return QDir::toNativeSeparators(temp_.path() + QStringLiteral("/tmp dir 'x' \u2019y")); }

    AppUpdateInfo packageInfo(const QString &version, const QByteArray &body, std::optional<qint64> size = {})
    {
        // The digest upper-cased, the package URL absolute on the fixture, and the size optional.
        return { version, QUrl(QStringLiteral("https://localhost:5443/pacotes/app.zip")), digestOf(body).toUpper(),
            size };
    }

private slots:
    void initTestCase()
    {
        // Only the TLS port is served, and no process client is started.
        QVERIFY(fixture_.start({ .plainPorts = false, .tlsPort = 5443, .processClient = false }));
        // Made before TMPDIR points to it.
        QDir().mkpath(tempRoot());
        // The system temporary folder, with blanks and quotes in its path.
        qputenv("TMPDIR", QFile::encodeName(tempRoot()));
    }
    // Each test starts from fresh routes and no recorded requests.
    void init() { QVERIFY(fixture_.reset()); }
    void cleanup() { fixture_.cleanup(); }

    void versionsComparedWithTheConsolesOwn_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        // The rows compare against 1.0.9+70, which the same-version row names. A missing build is
        // not newer. A pre-release is newer only with a higher build. A leading v is refused, and
        // leading zeros read as the same numbers.
        QTest::newRow("next patch and build") << "1.0.10+71" << true;
        QTest::newRow("next build") << "1.0.9+71" << true;
        QTest::newRow("same version") << "1.0.9+70" << false;
        QTest::newRow("no build") << "1.0.9" << false;
        QTest::newRow("two numbers") << "1.1" << true;
        QTest::newRow("pre-release with build") << "1.0.9-beta+80" << true;
        QTest::newRow("pre-release without build") << "1.0.9-rc.1" << false;
        QTest::newRow("prefix") << "v2.0" << false;
        // The build is read up to its first dot, so 71.5 counts as 71, one past 70.
        QTest::newRow("build up to its dot") << "1.0.9+71.5" << true;
        QTest::newRow("leading zeros") << "01.00.009+070" << false;
        // Numbers past 64 bits still compare by value; neither the huge patch nor the huge build
        // may overflow or fail the parse.
        QTest::newRow("huge main number") << "1.0.99999999999999999999999999" << true;
        QTest::newRow("huge build number") << "1.0.9+999999999999999999999999999999" << true;
        // A huge minor number under major 0 is still older than 1.0.9.
        QTest::newRow("huge but older") << "0.99999999999999999999999999.0" << false;
        QTest::newRow("empty") << "" << false;
    }
    void versionsComparedWithTheConsolesOwn()
    {
        QFETCH(QString, version);
        QFETCH(bool, newer);
        QCOMPARE(isNewerThanApplication(version), newer);
    }

    void theManifestOffersOneEntryOrNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("version"); // empty: nothing offered
        QTest::addColumn<QString>("url");
        QTest::addColumn<qint64>("size"); // -1: none

        auto bytes = [](const Json &json) { return jsonBytes(json); };
        Json sized = entry("1.0.10+71");
        // 15728640.9 is cut to 15728640, not rounded.
        sized["sizeBytes"] = 15728640.9;
        QTest::newRow("relative url, cut size") << bytes(manifestOf({ sized })) << "1.0.10+71"
                                                << "https://localhost:5443/pacotes/app.zip" << qint64(15728640);
        // A win-x64 entry comes before an `any` entry even when the `any` entry is newer.
        QTest::newRow("win-x64 before a newer any")
            << bytes(manifestOf({ entry("2.0.0", "any"), entry("1.0.9+71") })) << "1.0.9+71"
            << "https://localhost:5443/pacotes/app.zip" << qint64(-1);
        // After ordering, the first entry is 1.0.9+70, no newer than the application, so nothing
        // is offered although a 9.0 `any` entry follows.
        QTest::newRow("the first after ordering decides")
            << bytes(manifestOf({ entry("1.0.9+70"), entry("9.0", "any") })) << ""
            << "" << qint64(-1);
        // Of two win-x64 entries the newer is chosen, and its absolute URL is kept as given.
        QTest::newRow("newest of two win-x64")
            << bytes(manifestOf({ entry("1.0.11", "win-x64", "https://cdn.example/a.zip"),
                   entry("1.0.12", "win-x64", "https://cdn.example/b.zip") }))
            << "1.0.12"
            << "https://cdn.example/b.zip" << qint64(-1);
        // Product and runtime match in any case, and blanks around the version are trimmed.
        Json cased = entry("1.2.0", "WIN-X64");
        cased["product"] = "vorideradovarnoapp";
        cased["version"] = "  1.2.0  ";
        QTest::newRow("names in any case, version trimmed") << bytes(manifestOf({ cased })) << "1.2.0"
                                                            << "https://localhost:5443/pacotes/app.zip" << qint64(-1);
        Json other = entry("3.0");
        other["product"] = "OutroApp";
        // Another product and another runtime are skipped, leaving 1.1.
        QTest::newRow("other product and runtime skipped")
            << bytes(manifestOf({ other, entry("3.0", "linux-x64"), entry("1.1") })) << "1.1"
            << "https://localhost:5443/pacotes/app.zip" << qint64(-1);
        Json shortDigest = entry("2.0");
        // One character short of 64: the entry is refused.
        shortDigest["sha256"] = std::string(63, 'a');
        QTest::newRow("short digest") << bytes(manifestOf({ shortDigest })) << ""
                                      << "" << qint64(-1);
        Json oddDigest = entry("2.0");
        oddDigest["sha256"] = std::string(64, 'z');
        QTest::newRow("64 characters pass") << bytes(manifestOf({ oddDigest })) << "2.0"
                                            << "https://localhost:5443/pacotes/app.zip" << qint64(-1);
        Json noUrl = entry("2.0");
        // An entry without a url is refused.
        noUrl.erase("url");
        QTest::newRow("no url") << bytes(manifestOf({ noUrl })) << ""
                                << "" << qint64(-1);
        Json textSize = entry("2.0");
        // A size given as text is ignored while the entry is still offered.
        textSize["sizeBytes"] = "2048";
        QTest::newRow("size as text is none") << bytes(manifestOf({ textSize })) << "2.0"
                                              << "https://localhost:5443/pacotes/app.zip" << qint64(-1);
        Json hugeSize = entry("2.0");
        // 1e300 does not fit in 64 bits, so the entry has no size.
        hugeSize["sizeBytes"] = 1e300;
        QTest::newRow("size past 64 bits is none") << bytes(manifestOf({ hugeSize })) << "2.0"
                                                   << "https://localhost:5443/pacotes/app.zip" << qint64(-1);
        // Each malformed shape gives nothing rather than a failure.
        QTest::newRow("components not a list") << QByteArray(R"({"components": {"version": "2.0"}})") << ""
                                               << "" << qint64(-1);
        QTest::newRow("items not objects") << QByteArray(R"({"components": [1, "x", null]})") << ""
                                           << "" << qint64(-1);
        QTest::newRow("not an object") << QByteArray("[]") << ""
                                       << "" << qint64(-1);
        // A numeric version is read as the text 2.5, and runtime `any` is accepted on its own.
        QTest::newRow("version as a number")
            << QByteArray(R"({"components": [{"product": "VorideradoVarnoApp", "runtime": "any", "version": 2.5,
                "url": "/p.zip", "sha256": "0123456789012345678901234567890123456789012345678901234567890123"}]})")
            << "2.5"
            << "https://localhost:5443/p.zip" << qint64(-1);
    }
    void theManifestOffersOneEntryOrNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(qint64, size);
        backend_.on("GET", manifestRoute, FakeReply::text(body));
        const auto offered = awaitTask(service().checkForUpdate());
        // Exactly one request per check.
        QCOMPARE(backend_.countOf("GET", manifestRoute), 1);
        // An empty version in the row means nothing is offered.
        if (version.isEmpty()) {
            QVERIFY(!offered);
            return;
        }
        QVERIFY(offered);
        QCOMPARE(offered->version, version);
        QCOMPARE(offered->downloadUri.toString(), url);
        // -1 in the row stands for no size.
        QCOMPARE(offered->sizeBytes.value_or(-1), size);
        // The update client carries no control key, whatever is installed.
        QVERIFY(backend_.requests().back().header(LocalControlHttpClient::controlKeyHeader).isEmpty());
    }

    void aRefusedManifestOffersNothing()
    {
        // A refusing status gives no offer rather than a failure, unlike the channels below.
        backend_.on("GET", manifestRoute, FakeReply::json(manifestOf({ entry("2.0") }), 503));
        QVERIFY(!awaitTask(service().checkForUpdate()));
    }

    void noHostMeansNoCheck()
    {
        // No host gives an empty URL; a host is trimmed and placed into the https manifest URL.
        QVERIFY(AppUpdateChannel {}.manifestUrl().isEmpty());
        QCOMPARE(AppUpdateChannel { QStringLiteral(" updates.example:8443 ") }.manifestUrl(),
            QStringLiteral("https://updates.example:8443/vorivuzazodid/v2/manifest.json"));
        // A blank URL makes no request at all.
        QVERIFY(!awaitTask(AppUpdateService(trustingClient(), QStringLiteral("  ")).checkForUpdate()));
        QCOMPARE(backend_.requests().size(), size_t(0));
    }

    // Every one fails the check; the flow shows nothing for any of them.
    void unusableChannelsFail_data()
    {
        QTest::addColumn<QString>("manifestUrl");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("failure");
        // An http manifest is refused before any request, with the URL in the message.
        QTest::newRow("http manifest")
            << "http://localhost:5443/vorivuzazodid/v2/manifest.json" << QByteArray() << true
            << "Exception: URL insegura recusada: http://localhost:5443/vorivuzazodid/v2/manifest.json";
        // An http package URL inside an otherwise good manifest is refused as well.
        QTest::newRow("http package") << channelManifest
                                      << jsonBytes(manifestOf({ entry("2.0", "win-x64", "http://cdn.example/a.zip") }))
                                      << true << "Exception: URL insegura recusada: http://cdn.example/a.zip";
        QTest::newRow("not JSON") << channelManifest << QByteArray("<html>") << true << "FormatException";
        // Without the test certificate authority the TLS handshake fails as a `ClientException`.
        QTest::newRow("certificate not trusted")
            << channelManifest << jsonBytes(manifestOf({ entry("2.0") })) << false << "ClientException";
        // Nothing listens on 5444, since the fixture serves only 5443.
        QTest::newRow("no server") << "https://localhost:5444/vorivuzazodid/v2/manifest.json" << QByteArray() << true
                                   << "ClientException";
    }
    void unusableChannelsFail()
    {
        QFETCH(QString, manifestUrl);
        QFETCH(QByteArray, body);
        QFETCH(bool, trusted);
        QFETCH(QString, failure);
        backend_.on("GET", manifestRoute, FakeReply::text(body));
        AppUpdateService checker(trusted ? trustingClient() : std::make_shared<AppUpdateHttpClient>(), manifestUrl);
        try {
            awaitTask(checker.checkForUpdate());
            QFAIL("the check did not fail");
        } catch (const Failure &error) {
            // Compared by prefix, since the messages go on with details.
            QVERIFY2(error.text().startsWith(failure), qPrintable(error.text()));
        }
    }

    // The build's extra certificate is part of the executable: this test's
    // build embeds the test channel's authority as VARNO_UPDATE_CA_FILE does,
    // and the client made from the build's channel trusts it without any
    // file being named.
    void theBuildsCertificateIsTrustedFromTheExecutable()
    {
        const AppUpdateChannel channel = AppUpdateChannel::fromBuild();
        // Compared as parsed certificates.
        QCOMPARE(QSslCertificate::fromData(channel.caCertificates),
            QSslCertificate::fromData(fixtureBytes(QStringLiteral("tls/ca.pem"))));
        backend_.on("GET", manifestRoute, FakeReply::json(manifestOf({ entry("2.0") })));
        // A client made from the build's certificates alone reaches the test channel.
        AppUpdateService checker(std::make_shared<AppUpdateHttpClient>(channel.caCertificates), channelManifest);
        QVERIFY(awaitTask(checker.checkForUpdate()));
    }

    // Download hosts answer a link with a redirect: followed while it stays
    // on https and the chain stays short; only the last reply's status
    // counts, for the manifest and for the package.
    void redirectsAreFollowedWithinHttps_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("failure"); // empty: the package arrives
        QTest::addColumn<int>("requests"); // to the link and to where it leads
        // A relative location resolves against the link, so real.zip from /pacotes/app.zip is
        // /pacotes/real.zip. A 404 after the redirect fails with that status. An http target is
        // refused before a second request. The loop fails after the link plus five redirects, six
        // requests.
        QTest::newRow("relative") << 302 << QByteArray("/pacotes/real.zip") << "" << 2;
        QTest::newRow("absolute") << 301 << QByteArray("https://localhost:5443/pacotes/real.zip") << "" << 2;
        QTest::newRow("temporary, kept method") << 307 << QByteArray("real.zip") << "" << 2;
        QTest::newRow("to a refusal") << 302 << QByteArray("/pacotes/gone.zip")
                                      << "Exception: Download retornou HTTP 404." << 2;
        QTest::newRow("to http") << 302 << QByteArray("http://localhost:5443/pacotes/real.zip")
                                 << "Exception: URL insegura recusada: http://localhost:5443/pacotes/real.zip" << 1;
        QTest::newRow("a loop") << 302 << QByteArray("/pacotes/app.zip")
                                << "Exception: Mais de 5 redirecionamentos a partir de "
                                   "https://localhost:5443/pacotes/app.zip"
                                << 6;
    }
    void redirectsAreFollowedWithinHttps()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(QString, failure);
        QFETCH(int, requests);
        const QByteArray body = patternBytes(0, 70000);
        // The link answers with the row's status, an HTML body and the Location header.
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"),
            FakeReply::text("<a href=\"elsewhere\">moved</a>", status).withHeader("Location", location));
        backend_.on("GET", QStringLiteral("/pacotes/real.zip"), FakeReply::text(body));
        backend_.on("GET", QStringLiteral("/pacotes/gone.zip"), FakeReply::text("nao ha", 404));
        const AppUpdateInfo info = packageInfo(QStringLiteral("2.1"), body);
        std::optional<qint64> firstReported;
        try {
            // Records only the first report, which must count none of the redirect's body.
            const QString file = awaitTask(service().downloadAndVerify(info, [&](qint64 received, auto) {
                if (!firstReported)
                    firstReported = received;
            }));
            QVERIFY2(failure.isEmpty(), "the download did not fail");
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), body);
            // Nothing of the redirect's own body went into the package.
            QCOMPARE(firstReported, std::optional<qint64>(0));
        } catch (const Failure &error) {
            QCOMPARE(error.text(), failure);
        }
        // Waits for the backend to finish before counting requests.
        QVERIFY(backend_.settle());
        QCOMPARE(int(backend_.requests().size()), requests);
    }

    void theManifestFollowsRedirectsWithinHttps_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("failure"); // empty: the update is offered
        QTest::newRow("moved") << QByteArray("/canal/manifest.json") << "";
        QTest::newRow("to http") << QByteArray("http://localhost:5443/canal/manifest.json")
                                 << "Exception: URL insegura recusada: http://localhost:5443/canal/manifest.json";
        // The manifest redirects to itself, so the loop message names the channel URL.
        QTest::newRow("a loop") << QByteArray(manifestRoute.toUtf8())
                                << "Exception: Mais de 5 redirecionamentos a partir de " + channelManifest;
    }
    void theManifestFollowsRedirectsWithinHttps()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, failure);
        // An empty 302 reply whose only content is the Location header.
        backend_.on("GET", manifestRoute, FakeReply::text("", 302).withHeader("Location", location));
        backend_.on("GET", QStringLiteral("/canal/manifest.json"), FakeReply::json(manifestOf({ entry("2.0") })));
        try {
            // On success an update must be offered.
            QVERIFY(awaitTask(service().checkForUpdate()));
            QVERIFY2(failure.isEmpty(), "the check did not fail");
        } catch (const Failure &error) {
            QCOMPARE(error.text(), failure);
        }
    }

    void theCheckHasAWholeOperationLimit()
    {
        // The reply keeps coming, a byte every half second: the clock's 12 s
        // end it, not an idle limit.
        Clock::useManualTime();
        // A byte every 500 ms keeps the connection busy, so only a whole-operation limit can end
        // it.
        backend_.on("GET", manifestRoute, FakeReply::json(manifestOf({ entry("2.0") })).trickled(500));
        auto updates = service();
        StartedTask<std::optional<AppUpdateInfo>> check(updates.checkForUpdate());
        // The clock moves only after the request has arrived and the check is under way.
        QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("GET", manifestRoute), 1, 30000);
        // One millisecond short of 12 s the check is still running; the last millisecond ends it
        // with `TimeoutError`.
        Clock::advance(12s - 1ms);
        QVERIFY(!check.isDone());
        Clock::advance(1ms);
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 30000);
        QVERIFY(check.threw<TimeoutError>());
    }

    void downloadsReportProgressAndGiveTheVerifiedFile_data()
    {
        QTest::addColumn<bool>("announcesLength");
        QTest::addColumn<qint64>("sizeBytes"); // -1: none
        QTest::addColumn<qint64>("expectedTotal"); // -1: none
        QTest::addColumn<bool>("lowerCaseDigest");
        // Content-Length wins over sizeBytes, and sizeBytes is used only when there is no length.
        // A lowercase manifest digest is still accepted.
        QTest::newRow("content length") << true << qint64(-1) << qint64(300000) << false;
        QTest::newRow("length wins over sizeBytes") << true << qint64(15728640) << qint64(300000) << false;
        QTest::newRow("sizeBytes only") << false << qint64(15728640) << qint64(15728640) << true;
        QTest::newRow("neither") << false << qint64(-1) << qint64(-1) << false;
    }
    void downloadsReportProgressAndGiveTheVerifiedFile()
    {
        QFETCH(bool, announcesLength);
        QFETCH(qint64, sizeBytes);
        QFETCH(qint64, expectedTotal);
        QFETCH(bool, lowerCaseDigest);
        const QByteArray body = patternBytes(0, 300000);
        FakeReply reply = FakeReply::text(body);
        if (!announcesLength)
            reply.withoutLength();
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), reply);
        AppUpdateInfo info = packageInfo(
            QStringLiteral("1.0.10+71"), body, sizeBytes < 0 ? std::nullopt : std::optional<qint64>(sizeBytes));
        if (lowerCaseDigest)
            info.sha256 = info.sha256.toLower();
        // A file of an earlier attempt in the folder goes first.
        const QString folder = AppUpdateService::packageFolder(info.version);
        // An empty `old.zip` from an earlier attempt, which the download must remove.
        QDir().mkpath(folder);
        QFile stale(folder + QStringLiteral("/old.zip"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        QList<QPair<qint64, qint64>> reports;
        const QString file =
            awaitTask(service().downloadAndVerify(info, [&](qint64 received, std::optional<qint64> total) {
                reports.append({ received, total.value_or(-1) });
            }));
        // The file is named after the product and version, inside the version's folder, in native
        // separators.
        QCOMPARE(file, QDir::toNativeSeparators(folder + QStringLiteral("/VorideradoVarnoApp-1.0.10+71.zip")));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), body);
        QVERIFY(!QFile::exists(stale.fileName()));
        // At least a start report and an end report.
        QVERIFY(reports.size() >= 2);
        // The first report is 0 with the expected total, and the last is the whole body, 300000,
        // with the same total.
        QCOMPARE(reports.first(), qMakePair(qint64(0), expectedTotal));
        QCOMPARE(reports.last(), qMakePair(qint64(body.size()), expectedTotal));
        // The received count never goes down.
        for (qsizetype i = 1; i < reports.size(); ++i)
            QVERIFY(reports[i].first >= reports[i - 1].first);
    }

    void aWrongPackageFailsAndIsGone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("wrongDigest");
        QTest::addColumn<QString>("failure");
        // The digest row has its message built below, once the expected digest is known.
        QTest::newRow("wrong digest") << 200 << true << "";
        QTest::newRow("not found") << 404 << false << "Exception: Download retornou HTTP 404.";
        QTest::newRow("server error") << 500 << false << "Exception: Download retornou HTTP 500.";
    }
    void aWrongPackageFailsAndIsGone()
    {
        QFETCH(int, status);
        QFETCH(bool, wrongDigest);
        QFETCH(QString, failure);
        const QByteArray body("not the package the manifest names");
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), FakeReply::text(body, status));
        // The manifest names the digest of `other`, so the body cannot match it.
        AppUpdateInfo info = packageInfo(QStringLiteral("2.0"), wrongDigest ? QByteArray("other") : body);
        if (wrongDigest)
            failure = QStringLiteral("Exception: SHA256 invalido: esperado ") + info.sha256
                + QStringLiteral(", obtido ") + digestOf(body).toUpper() + QLatin1Char('.');
        try {
            awaitTask(service().downloadAndVerify(info, {}));
            QFAIL("the download did not fail");
        } catch (const Failure &error) {
            QCOMPARE(error.text(), failure);
        }
        const QDir folder(AppUpdateService::packageFolder(info.version));
        // The folder stays but holds no file: the partial package was removed.
        QVERIFY(folder.exists());
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 0);
    }

    void aStalledDownloadFailsAsATimeOut()
    {
        // The reply stops after 1000 bytes and keeps the connection open; the
        // clock then runs 60 s without a byte.
        Clock::useManualTime();
        const QByteArray body = patternBytes(0, 100000);
        // After 1000 bytes the reply stops but keeps the connection open.
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), FakeReply::text(body).stalledAfter(1000));
        const AppUpdateInfo info = packageInfo(QStringLiteral("2.0.1"), body);
        qint64 received = 0;
        auto updates = service();
        StartedTask<QString> download(
            updates.downloadAndVerify(info, [&](qint64 bytes, std::optional<qint64>) { received = bytes; }));
        // Waits until the 1000 bytes are reported before moving the clock 60 s.
        QTRY_COMPARE_WITH_TIMEOUT(received, qint64(1000), 30000);
        Clock::advance(60s);
        QTRY_VERIFY_WITH_TIMEOUT(download.isDone(), 30000);
        QVERIFY(download.threw<TimeoutError>());
        // No byte came after the stall, and no package file remains.
        QCOMPARE(received, qint64(1000));
        QCOMPARE(QDir(AppUpdateService::packageFolder(info.version)).entryList(QDir::Files).size(), 0);
    }

    void aCutDownloadFailsAsALostConnection()
    {
        const QByteArray body = patternBytes(0, 50000);
        FakeReply cut = FakeReply::text(body);
        // The reply is cut at 20000 of its 50000 bytes, which surfaces as `ConnectionError`.
        cut.truncateAt = 20000;
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), cut);
        QVERIFY_THROWS_EXCEPTION(
            ConnectionError, awaitTask(service().downloadAndVerify(packageInfo(QStringLiteral("2.0.2"), body), {})));
    }

    void aFullDiskFailsTheDownload()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        // The fake refuses every write, so opening the package file throws `FileSystemError`.
        files->failWrites();
        platform::ScopedPlatform installed({ .files = files });
        const QByteArray body = patternBytes(0, 4000);
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), FakeReply::text(body));
        QVERIFY_THROWS_EXCEPTION(platform::FileSystemError,
            awaitTask(service().downloadAndVerify(packageInfo(QStringLiteral("2.0.3"), body), {})));
        // Nothing was stored in the fake file system.
        QVERIFY(files->paths().isEmpty());
    }

    void namesStayInsideThePackageFolder_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("fileName");
        // In the folder name, blanks, quotes, semicolons, separators, reserved and control
        // characters become `_`. The file name keeps blanks and quotes. For example,
        // `2.0/../x:y*?"<>|` gives `2.0_.._x_y______`: each slash, the colon and the six reserved
        // characters become `_`.
        QTest::newRow("blank") << "1.0.10 beta"
                               << "1.0.10_beta"
                               << "VorideradoVarnoApp-1.0.10 beta.zip";
        QTest::newRow("climbing out") << "2.0\\..\\..\\x"
                                      << "2.0_.._.._x"
                                      << "VorideradoVarnoApp-2.0_.._.._x.zip";
        QTest::newRow("slashes and reserved") << "2.0/../x:y*?\"<>|"
                                              << "2.0_.._x_y______"
                                              << "VorideradoVarnoApp-2.0_.._x_y______.zip";
        QTest::newRow("control character") << QStringLiteral("2.0\u0001\u007f") << "2.0__"
                                           << "VorideradoVarnoApp-2.0__.zip";
        QTest::newRow("quotes and semicolon")
            << QStringLiteral("2.0';\u2019x") << "2.0___x" << QStringLiteral("VorideradoVarnoApp-2.0';\u2019x.zip");
    }
    void namesStayInsideThePackageFolder()
    {
        QFETCH(QString, version);
        QFETCH(QString, folderName);
        QFETCH(QString, fileName);
        QCOMPARE(AppUpdateService::packageFolder(version),
            PathHelpers::join(tempRoot(), QStringLiteral("VorideradoVarnoUpdate"), folderName));
        QCOMPARE(AppUpdateService::packageFileName(version), fileName);

        const QByteArray body("pacote");
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), FakeReply::text(body));
        // A real download with each odd version must still land in that version's folder.
        const QString file = awaitTask(service().downloadAndVerify(packageInfo(version, body), {}));
        QCOMPARE(
            QFileInfo(file).absolutePath(), QFileInfo(AppUpdateService::packageFolder(version)).absoluteFilePath());
        QVERIFY(QFile::exists(file));
    }

    void pathPartsJoinWithOneSeparator_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("joined"); // with "/" for the native separator
        // A separator at the end of a part, an empty part, a leading pair and runs inside all
        // collapse to one separator.
        QTest::newRow("folder ending in a separator") << "/tmp/"
                                                      << "VorideradoVarnoUpdate"
                                                      << "1.0"
                                                      << "/tmp/VorideradoVarnoUpdate/1.0";
        QTest::newRow("empty middle part") << "/tmp"
                                           << ""
                                           << "1.0"
                                           << "/tmp/1.0";
        QTest::newRow("leading pair") << "//tmp"
                                      << "a"
                                      << ""
                                      << "/tmp/a";
        QTest::newRow("runs inside") << "/tmp///a"
                                     << "/b/"
                                     << "c"
                                     << "/tmp/a/b/c";
    }
    void pathPartsJoinWithOneSeparator()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, joined);
        // The expected path is written with `/` and compared in native separators.
        QCOMPARE(PathHelpers::join(a, b, c), QDir::toNativeSeparators(joined));
    }

    void theDigestIsAskedOnlyOnceDelivered()
    {
        // `add` delivers the finished digest; asking before that throws `StateError`, and
        // afterwards the delivered bytes come back as they are.
        DigestSink sink;
        try {
            (void)sink.digest();
            QFAIL("no failure");
        } catch (const StateError &error) {
            QCOMPARE(error.text(), QStringLiteral("Bad state: Hash nao foi calculado."));
        }
        sink.add("abc");
        QCOMPARE(sink.digest(), QByteArray("abc"));
    }

    void literalsReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        // A blank, a straight quote, curly quotes, a semicolon with a dollar, and the empty text.
        QTest::newRow("blanks") << "C:\\Users\\Ana Maria\\AppData\\Local\\Temp";
        QTest::newRow("straight quote") << "C:\\Users\\D'Avila\\Temp";
        QTest::newRow("curly quotes") << QStringLiteral("C:\\Users\\O\u2019Brien\u2018\u201a\u201b\\Temp");
        QTest::newRow("semicolon and dollar") << "2.0'; Remove-Item C:\\ -Recurse; '$(x)";
        QTest::newRow("empty") << "";
    }
    void literalsReadBackAsWritten()
    {
        QFETCH(QString, text);
        // Writing a literal and reading it back must give the same text.
        QCOMPARE(readPowerShellLiteral(powerShellLiteral(text)), std::optional<QString>(text));
    }

    void theScriptEmbedsItsValuesAndTheChecks()
    {
        // The paths carry a straight and a curly quote, the version carries `'; calc; '`, the
        // digest is lowercase `ab` repeated 32 times, and the process id is 31337.
        const InstallerScriptValues values { QStringLiteral("C:\\Users\\D'Avila O\u2019Neil\\Temp\\pkg.zip"),
            QStringLiteral("C:\\Program Files\\Voriderado Varno"), QStringLiteral("2.0'; calc; '"),
            QStringLiteral("ab").repeated(32), 31337 };
        const QString script = installerScript(values);
        QCOMPARE(scriptValue(script, QStringLiteral("packagePath")), std::optional<QString>(values.packagePath));
        QCOMPARE(
            scriptValue(script, QStringLiteral("applicationFolder")), std::optional<QString>(values.applicationFolder));
        QCOMPARE(scriptValue(script, QStringLiteral("version")), std::optional<QString>(values.version));
        // The digest is embedded uppercase.
        QCOMPARE(scriptValue(script, QStringLiteral("packageSha256")),
            std::optional<QString>(values.packageSha256.toUpper()));
        // The process id is written as a bare number on its own line.
        QVERIFY(script.contains(QStringLiteral("\n$consoleProcessId = 31337\n")));
        // The steps in their order, the checks among them.
        const QStringList steps { QStringLiteral("$ErrorActionPreference = 'Stop'"),
            QStringLiteral("$ProgressPreference = 'SilentlyContinue'"),
            QStringLiteral("Wait-Process -Id $consoleProcessId -Timeout 120"),
            QStringLiteral("Assert-AdministratorsOnly $productRoot"), QStringLiteral("Protect-Folder $updatesRoot"),
            QStringLiteral("Assert-TrustedChildren $updatesRoot"), QStringLiteral("Protect-Folder $work"),
            QStringLiteral("Protect-Folder $backupRoot"),
            QStringLiteral("Copy-Item -LiteralPath $packagePath -Destination $package"),
            QStringLiteral("if ($copiedSha256 -ne $packageSha256)"),
            QStringLiteral("Expand-Archive -LiteralPath $package"),
            QStringLiteral("throw 'Pacote do VorideradoVarno sem voriderado_varno.exe.'"),
            QStringLiteral("'app-' + (Get-Date -Format 'yyyyMMddHHmmss')"),
            QStringLiteral("if (Test-Path -LiteralPath $backup) {"),
            QStringLiteral("Copy-Item -LiteralPath $applicationFolder -Destination $backup"),
            QStringLiteral("foreach ($entry in [System.IO.Directory]::GetFileSystemEntries($applicationFolder)) { "
                           "Remove-Entry $entry }"),
            QStringLiteral("Get-ChildItem -LiteralPath $source -Force | Copy-Item -Destination $applicationFolder"),
            QStringLiteral("@('.vorivuzazodid-version', '.orvella-runtime-version')") };
        // Each step is searched from the end of the one before, so the steps must appear in this
        // order.
        qsizetype at = 0;
        for (const QString &step : steps) {
            const qsizetype found = script.indexOf(step, at);
            QVERIFY2(found >= 0, qPrintable(step));
            at = found + step.size();
        }
        // Inherited rights are cut off somewhere in the script.
        QVERIFY(script.contains(QStringLiteral("$security.SetAccessRuleProtection($true, $false)")));
        // The embedded values appear nowhere but on their lines.
        QCOMPARE(script.count(QStringLiteral("calc")), 1);
    }

    // What another local account could prepare before the elevated step runs:
    // folders under the product root, a link among the update folders or in
    // the application folder, a rights entry that lets it create there.
    void theScriptTrustsNothingAnotherAccountCouldPrepare()
    {
        const QString script = installerScript({ QStringLiteral("C:\\t\\p.zip"), QStringLiteral("C:\\App"),
            QStringLiteral("2.0"), QStringLiteral("ab").repeated(32), 7 });
        // Takes the text from `function Name(` to the next line holding only `}`; empty when there
        // is no such function.
        auto body = [&script](const QString &function) {
            const qsizetype at = script.indexOf(QStringLiteral("function ") + function + QLatin1Char('('));
            return at < 0 ? QString() : script.mid(at, script.indexOf(QStringLiteral("\n}\n"), at) - at);
        };

        // The rights that count as open: creating files or folders too.
        const QRegularExpression mask(QStringLiteral("FileSystemRights -band (0x[0-9A-Fa-f]+)\\)"));
        const auto maskMatch = mask.match(body(QStringLiteral("Assert-AdministratorsOnly")));
        QVERIFY(maskMatch.hasMatch());
        // The hex mask in the administrators check, read as a number.
        const qint64 open = maskMatch.captured(1).toLongLong(nullptr, 16);
        // Each listed right must be one of the bits the mask treats as open.
        for (const qint64 right : { 0x2ll /* create files */, 0x4ll /* create folders */, 0x40ll /* delete children */,
                 0x40000ll /* change permissions */, 0x80000ll /* take ownership */, 0x10000000ll /* generic all */,
                 0x40000000ll /* generic write */ })
            QVERIFY2(open & right, qPrintable(QString::number(right, 16)));

        // Every child of the updates folder: no link, a trusted owner.
        const QString children = body(QStringLiteral("Assert-TrustedChildren"));
        QVERIFY(children.contains(QStringLiteral("GetFileSystemEntries($path)")));
        QVERIFY(children.contains(QStringLiteral("Assert-NotLink $child")));
        QVERIFY(children.contains(QStringLiteral("Assert-TrustedOwner $child")));
        QVERIFY(body(QStringLiteral("Assert-TrustedOwner")).contains(QStringLiteral("$trustedOwners -notcontains")));
        // The backups are made and checked as the work folder is, never
        // merely created.
        QCOMPARE(script.count(QStringLiteral("Protect-Folder $backupRoot")), 1);
        // The backup root is never created on its own, outside the protection step.
        QVERIFY(!script.contains(QStringLiteral("CreateDirectory($backupRoot)")));

        // A link is removed as a link; nothing deletes through PowerShell's
        // own commands or a recursive .NET delete, which could follow one.
        const QString remove = body(QStringLiteral("Remove-Entry"));
        // The link check comes before any listing of children, and its branch up to its `return`
        // deletes the entry without recursion.
        const qsizetype linkCheck = remove.indexOf(QStringLiteral("-band [System.IO.FileAttributes]::ReparsePoint"));
        QVERIFY(linkCheck >= 0);
        QVERIFY(linkCheck < remove.indexOf(QStringLiteral("GetFileSystemEntries($path)")));
        QVERIFY(remove.mid(linkCheck, remove.indexOf(QStringLiteral("return"), linkCheck) - linkCheck)
                    .contains(QStringLiteral("[System.IO.Directory]::Delete($path, $false)")));
        QVERIFY(!script.contains(QStringLiteral("Remove-Item")));
        // The text `, $true)` is absent, so no call in the script passes `$true` as its last
        // argument, the recursive form of a .NET delete included.
        QVERIFY(!script.contains(QStringLiteral(", $true)")));

        // The elevated step starts nothing.
        QVERIFY(!script.contains(QStringLiteral("Start-Process")));
    }

    void theCommandsDecodeBackToTheirText()
    {
        const QString scriptPath =
            QStringLiteral("C:\\Users\\D'Avila O\u2019Neil\\Temp\\Install-VorideradoVarnoUpdate.ps1");
        // A lowercase digest; the commands must compare it in uppercase.
        const QString digest = QStringLiteral("0f").repeated(32);
        // A round trip through the encoder with a non-ASCII character.
        QCOMPARE(decodeCommand(encodedPowerShellCommand(QStringLiteral("Write-Output 'á'"))),
            QStringLiteral("Write-Output 'á'"));

        const QString applicationFolder = QStringLiteral("C:\\Program Files\\D'Avila\\Voriderado");
        const QStringList arguments = installerLaunchArguments(scriptPath, digest, applicationFolder);
        // Four fixed arguments and then the Base64 command as the fifth.
        QCOMPARE(arguments.mid(0, 4),
            (QStringList { QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
                QStringLiteral("-EncodedCommand") }));
        QCOMPARE(arguments.size(), 5);
        const QString starter = decodeCommand(arguments[4]);
        QCOMPARE(starter, installerStarterCommand(scriptPath, digest, applicationFolder));
        QVERIFY2(starter.contains(QStringLiteral("-Verb RunAs -PassThru")), qPrintable(starter));
        // The elevated command is a second Base64 command inside the literal given to
        // `-ArgumentList`.
        const QRegularExpression argumentList(QStringLiteral("-ArgumentList '(-NoProfile -ExecutionPolicy Bypass "
                                                             "-EncodedCommand ([A-Za-z0-9+/=]+))';"));
        const auto match = argumentList.match(starter);
        QVERIFY2(match.hasMatch(), qPrintable(starter));

        // The new version starts from this plain PowerShell, once the
        // elevated one has ended well, from the application folder.
        const qsizetype waited = starter.indexOf(QStringLiteral("$p.WaitForExit();if($p.ExitCode -eq 0){"));
        // The wait and the exit-code check come after the elevated launch's argument list.
        QVERIFY2(waited > match.capturedEnd(), qPrintable(starter));
        const QString start = starter.mid(waited);
        // The folder literal, in which doubled quotes stand for one.
        const QRegularExpression folder(QStringLiteral("\\$f=('(?:[^']|'')*');"));
        const auto folderMatch = folder.match(start);
        QVERIFY(folderMatch.hasMatch());
        QCOMPARE(readPowerShellLiteral(folderMatch.captured(1)), std::optional<QString>(applicationFolder));
        // The application starts from its own folder, as the last statement of the starter.
        QVERIFY(start.endsWith(
            QStringLiteral("Start-Process -FilePath (Join-Path $f 'voriderado_varno.exe') -WorkingDirectory $f}")));
        // Two launches: the elevated installer and the new application.
        QCOMPARE(starter.count(QStringLiteral("Start-Process")), 2);
        const QString elevated = decodeCommand(match.captured(2));
        QCOMPARE(elevated, elevatedInstallerCommand(scriptPath, digest));
        QVERIFY(elevated.contains(powerShellLiteral(scriptPath)));
        // The script's digest is checked in uppercase and throws before anything runs.
        QVERIFY(elevated.contains(QStringLiteral("if($h -ne '") + digest.toUpper() + QStringLiteral("'){throw")));
        // Read once, checked, and what was read is what runs.
        QCOMPARE(elevated.count(QStringLiteral("ReadAllBytes")), 1);
        QVERIFY(elevated.indexOf(QStringLiteral("throw")) < elevated.indexOf(QStringLiteral("ScriptBlock]::Create")));
        QVERIFY(elevated.contains(QStringLiteral("GetString($b)")));
    }

    // Here (not Windows) the real launcher is not available: the script is
    // written anyway and the console keeps running.
    void installingHereWritesTheScriptAndSaysItIsWindowsOnly()
    {
        // A version with a semicolon, which must reach the script unchanged.
        const AppUpdateInfo info = packageInfo(QStringLiteral("2.0;x"), "pacote");
        const QString folder = AppUpdateService::packageFolder(info.version);
        QDir().mkpath(folder);
        const QString package = PathHelpers::join(folder, AppUpdateService::packageFileName(info.version));
        try {
            // Off Windows the install writes the script and then throws `OperationError` with this
            // message; it does not exit.
            awaitTask(AppUpdateService(trustingClient(), channelManifest).startInstallAndExit(info, package));
            QFAIL("the install did not fail");
        } catch (const OperationError &error) {
            QCOMPARE(error.text(), QStringLiteral("Exception: Instalacao automatica disponivel apenas no Windows."));
        }
        QFile script(AppUpdateService::scriptPath(info.version));
        QCOMPARE(QFileInfo(script).fileName(), QStringLiteral("Install-VorideradoVarnoUpdate.ps1"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray bytes = script.readAll();
        // No UTF-8 byte-order mark, and the bytes are valid UTF-8 that round-trip unchanged.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes);
        QCOMPARE(text.toUtf8(), bytes);
        QCOMPARE(scriptValue(text, QStringLiteral("packagePath")), std::optional<QString>(package));
        QCOMPARE(scriptValue(text, QStringLiteral("version")), std::optional<QString>(info.version));
        QCOMPARE(scriptValue(text, QStringLiteral("applicationFolder")),
            std::optional<QString>(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
        // The running process's id is embedded, so the script waits for this console.
        QVERIFY(text.contains(
            QStringLiteral("$consoleProcessId = ") + QString::number(QCoreApplication::applicationPid()) + '\n'));
    }

    void installingStartsTheLauncherOnceThenExits()
    {
        auto process = std::make_shared<platform::FakeProcess>();
        // A fake process with a set folder, so the launch arguments name that folder.
        process->setExecutableFolder(QStringLiteral("C:\\Program Files\\Voriderado"));
        auto files = std::make_shared<platform::FakeFileSystem>();
        platform::ScopedPlatform installed({ .files = files, .process = process });
        const AppUpdateInfo info = packageInfo(QStringLiteral("2.0"), "pacote");
        awaitTask(
            AppUpdateService(trustingClient(), channelManifest).startInstallAndExit(info, QStringLiteral("/p.zip")));
        QCOMPARE(process->launches().size(), 1);
        // One exit, with code 0, after the launch.
        QCOMPARE(process->exitCodes(), QList<int> { 0 });
        const auto script = files->contents(AppUpdateService::scriptPath(info.version));
        QVERIFY(script);
        // The arguments carry the uppercase hash of the script as stored, together with the fake's
        // folder.
        QCOMPARE(process->launches().first(),
            installerLaunchArguments(AppUpdateService::scriptPath(info.version), digestOf(*script).toUpper(),
                QStringLiteral("C:\\Program Files\\Voriderado")));

        // A launch that fails ends nothing.
        process->setLaunch(platform::Process::Launch::failed);
        QVERIFY_THROWS_EXCEPTION(OperationError,
            awaitTask(AppUpdateService(trustingClient(), channelManifest)
                          .startInstallAndExit(info, QStringLiteral("/p.zip"))));
        QCOMPARE(process->exitCodes(), QList<int> { 0 });
    }

    void aLargeDownloadNeverHoldsThePackage()
    {
        // 200 MiB in all; the expected hash is built 1 MiB at a time from the same pattern.
        constexpr qint64 size = 200ll * 1024 * 1024;
        QCryptographicHash expected(QCryptographicHash::Sha256);
        for (qint64 at = 0; at < size; at += 1 << 20)
            expected.addData(patternBytes(at, std::min<qint64>(1 << 20, size - at)));
        // The reply is generated from `patternBytes` by offset, so the backend does not hold the
        // body either.
        backend_.on("GET", QStringLiteral("/pacotes/app.zip"), FakeReply::generated(size, patternBytes));
        AppUpdateInfo info { QStringLiteral("3.0"), QUrl(QStringLiteral("https://localhost:5443/pacotes/app.zip")),
            QString::fromLatin1(expected.result().toHex()), std::nullopt };
        const qint64 before = peakResidentBytes();
        if (before < 0)
            QSKIP("the system does not tell the peak resident memory");
        qint64 received = 0;
        const QString file = awaitTask(
            service().downloadAndVerify(info, [&](qint64 bytes, std::optional<qint64>) { received = bytes; }), 120000);
        const qint64 added = peakResidentBytes() - before;
        QCOMPARE(received, size);
        QCOMPARE(QFileInfo(file).size(), size);
        // Peak resident memory may grow by less than 20 MiB while 200 MiB is downloaded and
        // hashed.
        QVERIFY2(added < 20ll * 1024 * 1024, qPrintable(QStringLiteral("added %1 bytes").arg(added)));
        // The 200 MiB file is removed so it does not stay in the temporary folder.
        QFile::remove(file);
    }
};

VARNO_TEST_MAIN(AppUpdateServiceTest)
#include "tst_app_update_service.moc"
