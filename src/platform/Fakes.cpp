/*
 * Implements the in-memory environment and file system that tests install in place of the real
 * services. Every member takes its object's one mutex around each look at or change of the maps,
 * so a worker thread and the test thread can share one fake. Faults and delays are keyed by path
 * and last until set again. Reads count every attempt before any delay or scripted failure, so
 * readsOf also reports reads that threw.
 */
#include "platform/Fakes.h"

#include <thread>

namespace varno::platform {

FakeEnvironment::FakeEnvironment(std::initializer_list<std::pair<const QString, QString>> values)
{
    for (const auto &[name, value] : values)
        values_.insert(name, value);
}

std::optional<QString> FakeEnvironment::variable(const QString &name) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return std::nullopt;
    return *it;
}

void FakeEnvironment::set(const QString &name, const QString &value)
{
    std::lock_guard lock(mutex_);
    values_.insert(name, value);
}

void FakeEnvironment::unset(const QString &name)
{
    std::lock_guard lock(mutex_);
    values_.remove(name);
}

// The count and delay are taken under the lock, which is then released for the sleep so other
// calls are not held back. It is taken again to check faults and contents, so a file put or
// removed during the delay is what the read sees. A scripted failure is checked before presence,
// so it wins over a missing file.
QByteArray FakeFileSystem::readBytes(const QString &path) const
{
    std::chrono::milliseconds delay { 0 };
    {
        std::lock_guard lock(mutex_);
        ++readCounts_[path];
        delay = readDelays_.value(path, std::chrono::milliseconds { 0 });
    }
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    std::lock_guard lock(mutex_);
    if (failingReads_.value(path))
        throw FileSystemError("read failed");
    const auto it = files_.constFind(path);
    if (it == files_.cend())
        throw FileSystemError("no such file");
    return *it;
}

// Reads the whole file first, so counts, delays and faults apply, then refuses by size: with
// maxBytes 4, a 5-byte file throws and a 4-byte one is returned.
QByteArray FakeFileSystem::readSmallRegularFile(const QString &path, qint64 maxBytes) const
{
    QByteArray bytes = readBytes(path);
    if (bytes.size() > maxBytes)
        throw FileSystemError("file too large");
    return bytes;
}

bool FakeFileSystem::exists(const QString &path) const
{
    std::lock_guard lock(mutex_);
    return files_.contains(path);
}

void FakeFileSystem::rename(const QString &from, const QString &to)
{
    std::lock_guard lock(mutex_);
    // Nothing changes when renames are scripted to fail, the source is missing or the target
    // already exists; take moves the bytes, so the source path is gone afterwards.
    if (failRenames_ || !files_.contains(from) || files_.contains(to))
        throw FileSystemError("rename failed");
    files_.insert(to, files_.take(from));
}

void FakeFileSystem::writeBytes(const QString &path, const QByteArray &bytes)
{
    std::lock_guard lock(mutex_);
    if (failWrites_)
        throw FileSystemError("write failed");
    files_.insert(path, bytes);
}

void FakeFileSystem::remove(const QString &path)
{
    std::lock_guard lock(mutex_);
    files_.remove(path);
}

void FakeFileSystem::put(const QString &path, const QByteArray &bytes)
{
    std::lock_guard lock(mutex_);
    files_.insert(path, bytes);
}

std::optional<QByteArray> FakeFileSystem::contents(const QString &path) const
{
    std::lock_guard lock(mutex_);
    const auto it = files_.constFind(path);
    if (it == files_.cend())
        return std::nullopt;
    return *it;
}

QStringList FakeFileSystem::paths() const
{
    std::lock_guard lock(mutex_);
    return files_.keys();
}

void FakeFileSystem::failReadsOf(const QString &path, bool fail)
{
    std::lock_guard lock(mutex_);
    failingReads_.insert(path, fail);
}

void FakeFileSystem::failRenames(bool fail)
{
    std::lock_guard lock(mutex_);
    failRenames_ = fail;
}

void FakeFileSystem::failWrites(bool fail)
{
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

int FakeFileSystem::readsOf(const QString &path) const
{
    std::lock_guard lock(mutex_);
    return readCounts_.value(path);
}

void FakeFileSystem::delayReadsOf(const QString &path, std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    readDelays_.insert(path, delay);
}

} // namespace varno::platform
