#pragma once

#include "api/LocalControlHttpClient.h"
#include "services/AppUpdateTypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace varno {

// The update service's own HTTPS client: a network manager of its own, never
// the local backends' client, so it never carries the control key. It follows
// redirects itself, to https addresses only and at most redirectLimit of them,
// and answers with the last reply; certificate errors are never ignored. The
// channel's extra certificates (PEM), when given, are trusted by this client
// only.
class AppUpdateHttpClient final : public QObject {
    Q_OBJECT
public:
    static constexpr int redirectLimit = 5;

    explicit AppUpdateHttpClient(QByteArray caCertificates = {}, QObject *parent = nullptr);
    ~AppUpdateHttpClient() override;
    AppUpdateHttpClient(const AppUpdateHttpClient &) = delete;
    AppUpdateHttpClient &operator=(const AppUpdateHttpClient &) = delete;

    // A whole reply under a whole-operation limit (for the chain of
    // redirects together). Throws OperationError on a redirect to an address
    // that is not https or on too long a chain.
    QCoro::Task<HttpResponse> get(QUrl url, std::chrono::milliseconds timeout);
    // One reply to read as it arrives, redirects not followed; the caller
    // reads it and releases it.
    QNetworkReply *startGet(const QUrl &url);

private:
    QNetworkRequest requestFor(const QUrl &url) const;

    QNetworkAccessManager *network_;
    QList<QSslCertificate> trusted_;
};

// Receives the one digest a chunked SHA-256 computation delivers when it is
// closed.
class DigestSink final {
public:
    void add(QByteArray digest) { digest_ = std::move(digest); }
    // StateError "Hash nao foi calculado." before one was delivered.
    const QByteArray &digest() const;

private:
    std::optional<QByteArray> digest_;
};

struct PathHelpers {
    // The parts that are not empty joined with the native separator, every
    // run of two or more separators then made one (a leading pair included).
    static QString join(const QString &a, const QString &b, const QString &c = {});
};

// Finds, downloads, verifies and installs a newer version of the console.
// Keeps no state between calls: a caller creates one, with a fresh client,
// for each use.
class AppUpdateService final {
public:
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;

    static constexpr const char *productName = "VorideradoVarnoApp";
    static constexpr std::chrono::milliseconds checkTimeout { 12000 };
    // A download that brings no byte for this long fails as a time-out; the
    // whole download has no limit.
    static constexpr std::chrono::milliseconds downloadStallLimit { 60000 };

    explicit AppUpdateService(
        std::shared_ptr<AppUpdateHttpClient> client, QString manifestUrl = AppUpdateChannel::fromBuild().manifestUrl());

    // The package to offer, or none when the channel has nothing usable and
    // newer. Throws on a time-out, a transport failure, a body that is not
    // JSON and an address that is not https.
    QCoro::Task<std::optional<AppUpdateInfo>> checkForUpdate();
    // The verified package file in the temporary folder. Throws
    // OperationError on a refused download or a digest that differs (the
    // file is then gone), TimeoutError on a stall, and the file or network
    // error otherwise.
    QCoro::Task<QString> downloadAndVerify(AppUpdateInfo info, Progress onProgress);
    // Writes the installer script beside the package, starts it elevated and
    // ends the console with exit code 0. Throws OperationError when it
    // cannot be started (on every system but Windows).
    QCoro::Task<> startInstallAndExit(AppUpdateInfo info, QString file);

    // Where a version's package and script go, and the package's name.
    static QString packageFolder(const QString &version);
    static QString packageFileName(const QString &version);
    static QString scriptPath(const QString &version);

private:
    std::shared_ptr<AppUpdateHttpClient> client_;
    QString manifestUrl_;
};

} // namespace varno
