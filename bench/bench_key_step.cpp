// The step every request to a backend pays before it leaves: the key file
// read afresh and the control-key header added.

#include "api/LocalControlHttpClient.h"

#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sets ProgramData to the temporary directory before asking keyFilePath for the path, then creates
// the file's folder and writes a key into it.
struct KeyFolder {
    QTemporaryDir root;
    KeyFolder()
    {
        qputenv("ProgramData", root.path().toLocal8Bit());
        const QString path = varno::LocalControlHttpClient::keyFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the key file");
        // The key is surrounded by spaces and a CRLF line end.
        file.write("  3f9c2a7e-51d4-4b8e-9a61-0c2f7d4e8b15 \r\n");
    }
};

void keyReadAndHeaderStep(benchmark::State &state)
{
    // Static, so the environment variable and the file are set up once per process.
    static KeyFolder folder;
    varno::LocalControlHttpClient client(QStringLiteral("held"));
    const QUrl url(QStringLiteral("http://localhost:5038/api/monitor/settings/current"));
    // Each iteration reads the key file from disk again; nothing read is kept between iterations.
    for (auto _ : state) {
        std::optional<QString> installed;
        // The installed key is read only when the URL passes isProtectedLoopback.
        if (varno::isProtectedLoopback(url))
            installed = varno::LocalControlHttpClient::readInstalledKey();
        QNetworkRequest request(url);
        const auto headers = client.headersFor(url);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.setRawHeader(it.key(), it.value());
        benchmark::DoNotOptimize(installed);
        benchmark::DoNotOptimize(request);
    }
}

} // namespace

BENCHMARK(keyReadAndHeaderStep)->Unit(benchmark::kMicrosecond);
