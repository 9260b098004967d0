#pragma once

#include <QByteArray>
#include <QString>

namespace varno::testing {

class FakeBackend;

// The sample update channel of the sandbox, on the HTTPS listener of a fake
// backend: the manifest offers 1.0.10+71 (newer than the console) with the
// SHA-256 of a small package, a ZIP holding app/voriderado_varno.exe, which
// arrives a piece at a time over a few seconds so that its progress can be
// watched. With size, the manifest gives sizeBytes; without, neither it nor
// the reply tells the total. Redirected, the manifest's link answers with a
// redirect to the package, as download hosts do.
struct SampleUpdateChannel {
    static constexpr const char *version = "1.0.10+71";
    static constexpr const char *manifestPath = "/vorivuzazodid/v2/manifest.json";
    static constexpr const char *packagePath = "/vorivuzazodid/v2/VorideradoVarnoApp-1.0.10+71.zip";
    static constexpr const char *redirectingPath = "/vorivuzazodid/v2/baixar/VorideradoVarnoApp-1.0.10+71.zip";

    static QByteArray package();
    static void serve(FakeBackend &backend, bool withSize, int pieceEveryMs = 250, bool redirected = false);
};

} // namespace varno::testing
