/*
 * Builds the sandbox's sample update package and serves it from a fake backend. package()
 * assembles a ZIP of stored entries once per process: a large filler file and a short text.
 * serve() puts that package's SHA-256 in the manifest. It then registers three paths: the
 * manifest, the package as a reply cut from it slice by slice, and a path that redirects to the
 * package.
 */
#include "support/SampleUpdateChannel.h"

#include "support/FakeBackend.h"

#include <QCryptographicHash>

#include <array>

namespace varno::testing {

namespace {

// Table-driven CRC-32 as ZIP headers carry it. The table is built once, on the first call. Each
// input byte then indexes the table through the low byte of the running value. The all-ones start
// and the final inversion are part of the checksum.
quint32 sampleCrc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> values {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[i] = c;
        }
        return values;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Appends the low `bytes` bytes of value, least significant first; for example, value 0x1234 with
// bytes 2 appends 0x34 then 0x12. Higher bits are dropped, so entry counts and name lengths must
// fit their two-byte fields.
void littleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A ZIP of stored (uncompressed) entries.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray zip;
    QByteArray directory;
    // Data goes straight into zip while the central records collect in directory. The directory is
    // appended only after all data, so its own offset is known.
    for (const auto &[name, data] : entries) {
        // Taken before the local header is appended, so the central record points at that header's
        // first byte.
        const quint32 offset = quint32(zip.size());
        const quint32 crc = sampleCrc32(data);
        // One writer for both records keeps their shared fields identical. The central form adds
        // the made-by field before them and the trailing fields, ending with the offset, after
        // them.
        auto header = [&](QByteArray &out, bool central) {
            littleEndian(out, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                littleEndian(out, 20, 2); // made by
            littleEndian(out, 20, 2); // needed to extract
            littleEndian(out, 0, 2); // flags
            littleEndian(out, 0, 2); // stored
            littleEndian(out, 0, 2); // time
            littleEndian(out, 0x5A21, 2); // date: 2025-01-01
            littleEndian(out, crc, 4);
            // The compressed and uncompressed sizes are equal because the entries are stored, not
            // compressed.
            littleEndian(out, quint32(data.size()), 4);
            littleEndian(out, quint32(data.size()), 4);
            littleEndian(out, quint32(name.size()), 2);
            littleEndian(out, 0, 2); // extra
            if (central) {
                littleEndian(out, 0, 2); // comment
                littleEndian(out, 0, 2); // disk
                littleEndian(out, 0, 2); // internal attributes
                littleEndian(out, 0, 4); // external attributes
                littleEndian(out, offset, 4);
            }
            out.append(name);
        };
        header(zip, false);
        zip.append(data);
        header(directory, true);
    }
    const quint32 directoryOffset = quint32(zip.size());
    zip.append(directory);
    littleEndian(zip, 0x06054b50, 4);
    littleEndian(zip, 0, 2);
    littleEndian(zip, 0, 2);
    littleEndian(zip, quint32(entries.size()), 2);
    littleEndian(zip, quint32(entries.size()), 2);
    littleEndian(zip, quint32(directory.size()), 4);
    littleEndian(zip, directoryOffset, 4);
    littleEndian(zip, 0, 2);
    return zip;
}

} // namespace

// Kept in a function-local static, so every call, and the hash that serve computes, sees the same
// bytes.
QByteArray SampleUpdateChannel::package()
{
    static const QByteArray zip = [] {
        // A placeholder the size of a small program, not a program.
        QByteArray program(1250 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < program.size(); ++i)
            program[i] = char((i * 31 + 7) % 251);
        return storedZip({ { "app/voriderado_varno.exe", program },
            { "app/LEIA-ME.txt", "Pacote de exemplo do canal de atualizacao do sandbox.\n" } });
    }();
    return zip;
}

void SampleUpdateChannel::serve(FakeBackend &backend, bool withSize, int pieceEveryMs, bool redirected)
{
    const QByteArray zip = package();
    Json entry = Json::object();
    entry["product"] = "VorideradoVarnoApp";
    entry["runtime"] = "win-x64";
    entry["version"] = version;
    entry["url"] = redirected ? redirectingPath : packagePath;
    entry["sha256"] = QCryptographicHash::hash(zip, QCryptographicHash::Sha256).toHex().toStdString();
    if (withSize)
        entry["sizeBytes"] = zip.size();
    entry["notes"] = "Pacote de exemplo do sandbox.";
    backend.on(
        "GET", QString::fromLatin1(manifestPath), FakeReply::json(Json { { "components", Json::array({ entry }) } }));
    FakeReply reply =
        FakeReply::generated(zip.size(), [zip](qint64 offset, qint64 length) { return zip.mid(offset, length); });
    reply.withoutLength().trickled(pieceEveryMs);
    reply.contentType = "application/zip";
    backend.on("GET", QString::fromLatin1(packagePath), reply);
    backend.on("GET", QString::fromLatin1(redirectingPath),
        FakeReply::text("", 302).withHeader("Location", QByteArray("https://localhost:5443") + packagePath));
}

} // namespace varno::testing
