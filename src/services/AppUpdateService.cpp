#include "services/AppUpdateService.h"

#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "helpers/JsonReaders.h"
#include "platform/Platform.h"
#include "services/AppUpdateBuildSettings.h"
#include "services/AppUpdateInstaller.h"
#include "services/AppUpdateVersion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include <QCoroSignal>

#include <algorithm>

// The channel's certificate lives in a resource of the static core library
// when the build names one; registering it here keeps the linker from
// dropping it.
static void registerUpdateChannelResource()
{
#if VARNO_UPDATE_CA_EMBEDDED
    Q_INIT_RESOURCE(update_channel_ca);
#endif
}

namespace varno {

namespace {

// Where the build puts the certificate of VARNO_UPDATE_CA_FILE.
constexpr const char *embeddedUpdateCaResource = ":/varno/update-channel/ca.pem";

const QString &manifestPath()
{
    static const QString path = QStringLiteral("/vorivuzazodid/v2/manifest.json");
    return path;
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void refuseInsecureUrl(const QString &address)
{
    throw OperationError(QStringLiteral("URL insegura recusada: ") + address);
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address a redirect leads to, once it is known to stay on https and the
// chain to be short; hops counts the redirects followed so far.
QUrl redirectTarget(const QUrl &from, const QByteArray &location, const QUrl &start, int &hops)
{
    const QUrl target = from.resolved(QUrl::fromEncoded(location.trimmed()));
    if (!isHttps(target))
        refuseInsecureUrl(target.toString());
    if (++hops > AppUpdateHttpClient::redirectLimit)
        throw OperationError(QStringLiteral("Mais de %1 redirecionamentos a partir de %2")
                                 .arg(AppUpdateHttpClient::redirectLimit)
                                 .arg(start.toString()));
    return target;
}

// A package entry as the check orders and tests it.
struct ManifestEntry {
    Json json;
    bool winX64 = false;
    AppVersion version;
};

// A JSON number cut to a whole number of bytes; none for any other value
// and for a count no file can have (negative or past 64 bits).
std::optional<qint64> packageSize(const Json &value)
{
    if (!value.is_number())
        return std::nullopt;
    const std::optional<qint64> size = readWholeNumber(value);
    if (!size || *size < 0)
        return std::nullopt;
    return size;
}

// The version as a folder name: A-Z, a-z, 0-9, ".", "+", "_" and "-" kept.
QString safeVersionFolder(const QString &version)
{
    QString safe = version;
    for (QChar &c : safe) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.'
            || u == u'+' || u == u'_' || u == u'-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return safe;
}

// The version as part of a file name: what no Windows file name may hold
// (separators, wildcards, quotes, control characters) becomes "_", so the
// name never reaches outside the package folder; blanks stay.
QString safeVersionFileName(const QString &version)
{
    QString safe = version;
    for (QChar &c : safe) {
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return safe;
}

} // namespace

AppUpdateChannel AppUpdateChannel::fromBuild()
{
    static const bool registered = [] {
        registerUpdateChannelResource();
        return true;
    }();
    Q_UNUSED(registered);
    // Built into the executable: nothing on the operator's disk can add to it.
    QByteArray certificates;
    QFile embedded(QString::fromLatin1(embeddedUpdateCaResource));
    if (embedded.open(QIODevice::ReadOnly))
        certificates = embedded.readAll();
    return { QString::fromUtf8(VARNO_UPDATE_HOST_TEXT).trimmed(), certificates };
}

QString AppUpdateChannel::manifestUrl() const
{
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return {};
    return QStringLiteral("https://") + trimmed + manifestPath();
}

AppUpdateHttpClient::AppUpdateHttpClient(QByteArray caCertificates, QObject *parent)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
{
    if (!caCertificates.trimmed().isEmpty()) {
        trusted_ = QSslCertificate::fromData(caCertificates, QSsl::Pem);
        if (trusted_.isEmpty())
            qWarning("update channel: the certificate built into the console is not PEM");
    }
}

AppUpdateHttpClient::~AppUpdateHttpClient()
{
    // Finishes what is still under way, so that no waiter stays suspended on
    // a reply deleted with the network manager.
    abortUnfinishedReplies(network_);
}

QNetworkRequest AppUpdateHttpClient::requestFor(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Followed here, not by Qt, which reports a redirect's status to a
    // streamed reader before it follows it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!trusted_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(trusted_);
        request.setSslConfiguration(tls);
    }
    return request;
}

QCoro::Task<HttpResponse> AppUpdateHttpClient::get(QUrl url, std::chrono::milliseconds timeout)
{
    // One limit for the whole chain of redirects.
    const qint64 startedAt = Clock::steadyMs();
    const QUrl start = url;
    int hops = 0;
    for (;;) {
        const std::chrono::milliseconds left = timeout - std::chrono::milliseconds(Clock::steadyMs() - startedAt);
        if (left <= std::chrono::milliseconds::zero())
            throw TimeoutError();
        QNetworkReply *reply = network_->get(requestFor(url));
        HttpResponse response = co_await LocalControlHttpClient::awaitReply(reply, left);
        const QByteArray location = response.header("Location");
        if (!isRedirectStatus(response.statusCode) || location.trimmed().isEmpty())
            co_return response;
        url = redirectTarget(url, location, start, hops);
    }
}

QNetworkReply *AppUpdateHttpClient::startGet(const QUrl &url)
{
    return network_->get(requestFor(url));
}

const QByteArray &DigestSink::digest() const
{
    if (!digest_)
        throw StateError(QStringLiteral("Hash nao foi calculado."));
    return *digest_;
}

QString PathHelpers::join(const QString &a, const QString &b, const QString &c)
{
    QStringList parts;
    for (const QString &part : { a, b, c })
        if (!part.isEmpty())
            parts.append(QDir::toNativeSeparators(part));
    QString joined = platform::joinPath(parts);
    const QChar separator = QDir::separator();
    QString collapsed;
    collapsed.reserve(joined.size());
    for (const QChar ch : joined) {
        if (ch == separator && !collapsed.isEmpty() && collapsed.back() == separator)
            continue;
        collapsed.append(ch);
    }
    return collapsed;
}

AppUpdateService::AppUpdateService(std::shared_ptr<AppUpdateHttpClient> client, QString manifestUrl)
    : client_(std::move(client))
    , manifestUrl_(std::move(manifestUrl))
{
}

QString AppUpdateService::packageFolder(const QString &version)
{
    return PathHelpers::join(
        platform::files().temporaryFolder(), QStringLiteral("VorideradoVarnoUpdate"), safeVersionFolder(version));
}

QString AppUpdateService::packageFileName(const QString &version)
{
    return QStringLiteral("VorideradoVarnoApp-") + safeVersionFileName(version) + QStringLiteral(".zip");
}

QString AppUpdateService::scriptPath(const QString &version)
{
    return PathHelpers::join(packageFolder(version), QStringLiteral("Install-VorideradoVarnoUpdate.ps1"));
}

QCoro::Task<std::optional<AppUpdateInfo>> AppUpdateService::checkForUpdate()
{
    const QString address = manifestUrl_.trimmed();
    if (address.isEmpty())
        co_return std::nullopt;
    const QUrl manifestUrl(address);
    if (!isHttps(manifestUrl))
        refuseInsecureUrl(address);
    std::shared_ptr<AppUpdateHttpClient> client = client_;

    // A whole-operation limit that aborts the request when it runs out.
    const HttpResponse response = co_await client->get(manifestUrl, checkTimeout);
    if (response.statusCode < 200 || response.statusCode > 299)
        co_return std::nullopt;
    const Json manifest = response.json();
    if (!manifest.is_object())
        co_return std::nullopt;
    const Json &components = jsonAt(manifest, "components");
    if (!components.is_array())
        co_return std::nullopt;

    std::vector<ManifestEntry> entries;
    const QString product = QString::fromLatin1(productName);
    for (const Json &item : components) {
        if (!item.is_object())
            continue;
        if (textOf(item, "product").compare(product, Qt::CaseInsensitive) != 0)
            continue;
        const QString runtime = textOf(item, "runtime");
        const bool winX64 = runtime.compare(QLatin1String("win-x64"), Qt::CaseInsensitive) == 0;
        if (!winX64 && runtime.compare(QLatin1String("any"), Qt::CaseInsensitive) != 0)
            continue;
        entries.push_back({ item, winX64, AppVersion::parse(textOf(item, "version").trimmed()) });
    }
    if (entries.empty())
        co_return std::nullopt;
    // The win-x64 build first, then the newest; only the first one counts.
    std::stable_sort(entries.begin(), entries.end(), [](const ManifestEntry &a, const ManifestEntry &b) {
        if (a.winX64 != b.winX64)
            return a.winX64;
        return AppVersion::compare(a.version, b.version) > 0;
    });
    const Json &best = entries.front().json;
    const QString version = textOf(best, "version").trimmed();
    const QString url = textOf(best, "url").trimmed();
    const QString sha256 = textOf(best, "sha256").trimmed();
    if (version.isEmpty() || url.isEmpty() || sha256.size() != 64 || !isNewerThanApplication(version))
        co_return std::nullopt;
    const QUrl resolved = manifestUrl.resolved(QUrl(url));
    if (!isHttps(resolved))
        refuseInsecureUrl(resolved.toString());
    co_return AppUpdateInfo { version, resolved, sha256, packageSize(jsonAt(best, "sizeBytes")) };
}

namespace {

// What the download's signal handlers share with the waiting coroutine, for
// one reply of the chain.
struct DownloadRun {
    std::unique_ptr<platform::StreamedFileWrite> file;
    QCryptographicHash hash { QCryptographicHash::Sha256 };
    qint64 received = 0;
    std::optional<qint64> total;
    bool started = false;
    bool timedOut = false;
    // Where a redirect leads: the reply's body is then dropped.
    std::optional<QByteArray> redirect;
    std::exception_ptr error;
};

} // namespace

QCoro::Task<QString> AppUpdateService::downloadAndVerify(AppUpdateInfo info, Progress onProgress)
{
    platform::FileSystem &files = platform::files();
    const QString folder = packageFolder(info.version);
    files.removeFolder(folder);
    files.createFolder(folder);
    const QString path = PathHelpers::join(folder, packageFileName(info.version));
    std::shared_ptr<AppUpdateHttpClient> client = client_;

    // Download hosts answer with a redirect to where the file lies: only the
    // status of the last reply counts.
    QUrl url = info.downloadUri;
    int hops = 0;
    std::shared_ptr<DownloadRun> run;
    for (;;) {
        QNetworkReply *reply = client->startGet(url);
        // What Qt holds unread stays small even when the disk is slower than
        // the network.
        reply->setReadBufferSize(1 << 20);
        run = std::make_shared<DownloadRun>();
        QPointer<QNetworkReply> guard(reply);

        // Aborted on a later turn: an abort from inside the reply's own signal
        // would report its end twice.
        auto fail = [run, guard](std::exception_ptr error) {
            if (!run->error && !run->timedOut)
                run->error = std::move(error);
            if (guard)
                QMetaObject::invokeMethod(
                    guard.data(),
                    [guard] {
                        if (guard && !guard->isFinished())
                            guard->abort();
                    },
                    Qt::QueuedConnection);
        };
        // The status and the total once the headers are in; then the file.
        auto begin = [run, guard, info, onProgress, path, fail]() {
            if (run->started || run->redirect || run->error || !guard)
                return;
            const QVariant status = guard->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid())
                return;
            const int code = status.toInt();
            const QByteArray location = guard->rawHeader("Location");
            if (isRedirectStatus(code) && !location.trimmed().isEmpty()) {
                run->redirect = location;
                return;
            }
            run->started = true;
            if (code < 200 || code > 299) {
                fail(std::make_exception_ptr(OperationError(QStringLiteral("Download retornou HTTP %1.").arg(code))));
                return;
            }
            const QVariant length = guard->header(QNetworkRequest::ContentLengthHeader);
            bool known = false;
            const qint64 announced = length.toLongLong(&known);
            run->total =
                length.isValid() && known && announced >= 0 ? std::optional<qint64>(announced) : info.sizeBytes;
            if (onProgress)
                onProgress(0, run->total);
            try {
                run->file = platform::files().openStreamedWrite(path);
            } catch (...) {
                fail(std::current_exception());
            }
        };
        auto take = [run, guard, onProgress, fail, begin]() {
            begin();
            if (run->redirect && guard) {
                guard->readAll();
                return;
            }
            if (!run->file || run->error || !guard || !guard->isOpen())
                return;
            const QByteArray chunk = guard->readAll();
            if (chunk.isEmpty())
                return;
            try {
                run->file->append(chunk);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            run->hash.addData(chunk);
            run->received += chunk.size();
            if (onProgress)
                onProgress(run->received, run->total);
        };

        // Goes with the reply, so no handler ever reaches a timer that is gone.
        auto *stall = new ClockTimer(reply);
        stall->setSingleShot(true);
        stall->setInterval(downloadStallLimit);
        QObject::connect(stall, &ClockTimer::timeout, reply, [run, guard] {
            run->timedOut = true;
            if (guard)
                guard->abort();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [begin, stall] {
            stall->start();
            begin();
        });
        QObject::connect(reply, &QIODevice::readyRead, reply, [take, stall] {
            stall->start();
            take();
        });
        Completion ended;
        QObject::connect(reply, &QNetworkReply::finished, &ended, [take, &ended] {
            take();
            ended.settle();
        });
        stall->start();
        if (!reply->isFinished())
            co_await qCoro(&ended, &Completion::settled);
        if (!guard)
            throw ConnectionError(QStringLiteral("Operation canceled"));
        stall->stop();
        reply->deleteLater();

        if (run->timedOut)
            throw TimeoutError(QStringLiteral("Download sem dados por %1 s").arg(downloadStallLimit.count() / 1000));
        if (run->error)
            std::rethrow_exception(run->error);
        if (run->redirect) {
            url = redirectTarget(url, *run->redirect, info.downloadUri, hops);
            continue;
        }
        if (!run->started || reply->error() != QNetworkReply::NoError)
            throw ConnectionError(reply->errorString());
        if (!run->file)
            throw ConnectionError(QStringLiteral("Download sem resposta"));
        break;
    }

    DigestSink sink;
    sink.add(run->hash.result());
    const QString obtained = QString::fromLatin1(sink.digest().toHex()).toUpper();
    if (obtained != info.sha256.toUpper()) {
        // Never written in place: no unverified package is left behind.
        run->file->discard();
        files.remove(path);
        throw OperationError(
            QStringLiteral("SHA256 invalido: esperado ") + info.sha256 + QStringLiteral(", obtido ") + obtained + '.');
    }
    run->file->commit();
    co_return path;
}

QCoro::Task<> AppUpdateService::startInstallAndExit(AppUpdateInfo info, QString file)
{
    platform::Process &process = platform::process();
    const QString script = scriptPath(info.version);
    const QByteArray text = installerScript({ QDir::toNativeSeparators(file), process.executableFolder(), info.version,
                                                info.sha256.toUpper(), process.processId() })
                                .toUtf8();
    platform::files().writeBytes(script, text);
    const QString scriptSha256 =
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()).toUpper();
    switch (
        process.startElevatedPowerShell(installerLaunchArguments(script, scriptSha256, process.executableFolder()))) {
    case platform::Process::Launch::notAvailable:
        throw OperationError(QStringLiteral("Instalacao automatica disponivel apenas no Windows."));
    case platform::Process::Launch::failed:
        throw OperationError(QStringLiteral("Nao foi possivel iniciar o instalador da atualizacao."));
    case platform::Process::Launch::started:
        break;
    }
    process.exit(0);
    co_return;
}

} // namespace varno
