#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace varno {

// The package the channel offers for this console.
struct AppUpdateInfo {
    QString version; // trimmed
    QUrl downloadUri; // absolute, https
    QString sha256; // 64 characters, as the manifest gives it
    std::optional<qint64> sizeBytes;
};

// Where the console looks for a newer version: the build's settings
// (VARNO_UPDATE_HOST, and VARNO_UPDATE_CA_FILE embedded as a resource when
// the console was built) unless a caller names others.
struct AppUpdateChannel {
    QString host; // host and optional port; empty: no update check
    QByteArray caCertificates; // PEM the update client trusts besides the system's; empty: none

    static AppUpdateChannel fromBuild();
    // https://host/vorivuzazodid/v2/manifest.json; empty without a host.
    QString manifestUrl() const;
};

} // namespace varno
