#pragma once

#include "platform/Platform.h"

#include <QMap>

#include <chrono>
#include <mutex>

namespace varno::platform {

// Environment variables held in memory, for tests that need a variable unset
// or set to a value without touching the process environment.
class FakeEnvironment final : public Environment {
public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const QString, QString>> values);

    std::optional<QString> variable(const QString &name) const override;
    void set(const QString &name, const QString &value);
    void unset(const QString &name);

private:
    mutable std::mutex mutex_;
    QMap<QString, QString> values_;
};

// Files held in memory, with scripted faults: a read that fails, or a read
// that takes a given time (a store on a slow network drive). Safe to use from
// a worker thread, as the blocking reads are.
class FakeFileSystem final : public FileSystem {
public:
    QByteArray readBytes(const QString &path) const override;
    QByteArray readSmallRegularFile(const QString &path, qint64 maxBytes) const override;
    bool exists(const QString &path) const override;
    void rename(const QString &from, const QString &to) override;
    void writeBytes(const QString &path, const QByteArray &bytes) override;
    void remove(const QString &path) override;
    QString temporaryFolder() const override { return QStringLiteral("/fake-temp"); }
    std::unique_ptr<StreamedFileWrite> openStreamedWrite(const QString &) override
    {
        throw FileSystemError("streamed writes are not available yet");
    }

    // Test set-up and inspection.
    void put(const QString &path, const QByteArray &bytes);
    std::optional<QByteArray> contents(const QString &path) const;
    QStringList paths() const;
    void failReadsOf(const QString &path, bool fail = true);
    void failRenames(bool fail = true);
    void failWrites(bool fail = true);
    void delayReadsOf(const QString &path, std::chrono::milliseconds delay);
    // How many reads of a path were attempted.
    int readsOf(const QString &path) const;

private:
    mutable std::mutex mutex_;
    QMap<QString, QByteArray> files_;
    QMap<QString, bool> failingReads_;
    QMap<QString, std::chrono::milliseconds> readDelays_;
    mutable QMap<QString, int> readCounts_;
    bool failRenames_ = false;
    bool failWrites_ = false;
};

// Installs fakes for the life of a scope and puts the real services back.
class ScopedPlatform final {
public:
    explicit ScopedPlatform(Services fakes) { install(std::move(fakes)); }
    ~ScopedPlatform() { restoreDefaults(); }
    ScopedPlatform(const ScopedPlatform &) = delete;
    ScopedPlatform &operator=(const ScopedPlatform &) = delete;
};

} // namespace varno::platform
