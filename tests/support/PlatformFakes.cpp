/*
 * Implements in-memory fakes of the platform's environment, file system, dialogs and browser. Each
 * one records what it was asked and answers from state that a test sets. The environment and file
 * system guard their maps with a mutex, so they can be called from other threads. FakeFileSystem
 * stamps each write with a rising counter, and its failure switches make reads, writes and renames
 * throw FileSystemError. FakeDialogs takes scripted answers in order and returns each from a
 * coroutine after that answer's delay.
 */
#include "support/PlatformFakes.h"

#include "helpers/Failures.h"

#include <QCoroTimer>

#include <thread>

namespace varno::platform {

FakeEnvironment::FakeEnvironment(std::initializer_list<std::pair<const QString, QString>> values)
{
    for (const auto &[name, value] : values)
        values_.insert(name, value);
}

std::optional<QString> FakeEnvironment::variable(const QString &name) const
{
    // The lock lets tests change variables while code on another thread reads them.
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

QByteArray FakeFileSystem::readBytes(const QString &path) const
{
    std::chrono::milliseconds delay { 0 };
    {
        std::lock_guard lock(mutex_);
        // Every attempt counts, including ones that then fail or find no file.
        ++readCounts_[path];
        delay = readDelays_.value(path, std::chrono::milliseconds { 0 });
    }
    // The delay is read under the lock, but the sleep happens after the lock is released, so other
    // calls are not held up.
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    std::lock_guard lock(mutex_);
    // A scripted failure wins over a missing file, and it applies even to a path that exists.
    if (failingReads_.value(path))
        throw FileSystemError("read failed");
    const auto it = files_.constFind(path);
    if (it == files_.cend())
        throw FileSystemError("no such file");
    return *it;
}

QByteArray FakeFileSystem::readSmallRegularFile(const QString &path, qint64 maxBytes) const
{
    QByteArray bytes = readBytes(path);
    // The whole file is read first, so a file that is too large still adds to readsOf.
    if (bytes.size() > maxBytes)
        throw FileSystemError("file too large");
    return bytes;
}

std::optional<FileStamp> FakeFileSystem::stampOf(const QString &path) const
{
    std::lock_guard lock(mutex_);
    const auto it = files_.constFind(path);
    if (it == files_.cend())
        return std::nullopt;
    // A file with no recorded write reports 0. Otherwise each write or put gets a new number, so
    // rewriting a file at the same size still changes every stamp field except size.
    const quint64 write = writes_.value(path);
    return FileStamp { .size = it->size(), .modifiedMs = qint64(write), .changedNs = qint64(write), .identity = write };
}

bool FakeFileSystem::exists(const QString &path) const
{
    std::lock_guard lock(mutex_);
    return files_.contains(path) || folders_.contains(path);
}

void FakeFileSystem::createFolder(const QString &path)
{
    std::lock_guard lock(mutex_);
    folders_.insert(path);
}

void FakeFileSystem::removeFolder(const QString &path)
{
    std::lock_guard lock(mutex_);
    // Both separators count, so removing "a/b" drops "a/b/c" and "a/b\c" but not "a/bc".
    const QString below = path + QLatin1Char('/');
    const QString belowNative = path + QLatin1Char('\\');
    auto inside = [&](const QString &item) {
        return item == path || item.startsWith(below) || item.startsWith(belowNative);
    };
    for (auto it = files_.begin(); it != files_.end();)
        it = inside(it.key()) ? files_.erase(it) : std::next(it);
    for (auto it = folders_.begin(); it != folders_.end();)
        it = inside(*it) ? folders_.erase(it) : std::next(it);
}

void FakeFileSystem::rename(const QString &from, const QString &to)
{
    std::lock_guard lock(mutex_);
    // Renaming from a missing file or onto an existing one fails the same way as a scripted rename
    // failure.
    if (failRenames_ || !files_.contains(from) || files_.contains(to))
        throw FileSystemError("rename failed");
    files_.insert(to, files_.take(from));
    // The stamp moves with the file, so a renamed file keeps its identity.
    writes_.insert(to, writes_.take(from));
}

void FakeFileSystem::writeBytes(const QString &path, const QByteArray &bytes)
{
    std::lock_guard lock(mutex_);
    // Unlike put, a write obeys failWrites.
    if (failWrites_)
        throw FileSystemError("write failed");
    files_.insert(path, bytes);
    writes_.insert(path, ++lastWrite_);
}

void FakeFileSystem::remove(const QString &path)
{
    std::lock_guard lock(mutex_);
    files_.remove(path);
    writes_.remove(path);
}

namespace {

// Holds a raw pointer, so the FakeFileSystem must outlive every write opened on it.
class FakeStreamedWrite final : public StreamedFileWrite {
public:
    FakeStreamedWrite(FakeFileSystem *files, QString path)
        : files_(files)
        , path_(std::move(path))
    {
    }
    void append(const QByteArray &chunk) override
    {
        if (done_)
            throw FileSystemError("the write is already finished");
        // A full disk fails as the chunks arrive, not only at the end.
        if (files_->writesFail()) {
            done_ = true;
            throw FileSystemError("write failed");
        }
        // Chunks stay in memory and nothing reaches the file map until commit, so a discarded or
        // failed write leaves the old contents.
        bytes_.append(chunk);
    }
    void commit() override
    {
        if (done_)
            throw FileSystemError("the write is already finished");
        // Marked done before writing, so a commit that throws from writeBytes cannot be retried.
        done_ = true;
        files_->writeBytes(path_, bytes_);
    }
    void discard() override { done_ = true; }

private:
    FakeFileSystem *files_;
    QString path_;
    QByteArray bytes_;
    bool done_ = false;
};

// Falls back to "dialog" for a kind value outside the listed cases.
const char *dialogKindName(DialogRequest::Kind kind)
{
    switch (kind) {
    case DialogRequest::Kind::confirm:
        return "confirm";
    case DialogRequest::Kind::pickDate:
        return "pickDate";
    case DialogRequest::Kind::pickDateRange:
        return "pickDateRange";
    case DialogRequest::Kind::openFile:
        return "openFile";
    case DialogRequest::Kind::saveFile:
        return "saveFile";
    case DialogRequest::Kind::chooseFolder:
        return "chooseFolder";
    case DialogRequest::Kind::promptSecret:
        return "promptSecret";
    }
    return "dialog";
}

// The scripted value for a dialog of this kind; nothing when cancelled.
template <typename T> std::optional<T> scriptedValue(const DialogAnswer &answer, DialogRequest::Kind kind)
{
    // An empty answer means the dialog was cancelled.
    if (std::holds_alternative<std::monostate>(answer.value))
        return std::nullopt;
    if (const T *value = std::get_if<T>(&answer.value))
        return *value;
    // An answer of another type aborts the run instead of being converted.
    qFatal("FakeDialogs: the scripted answer does not fit a %s dialog", dialogKindName(kind));
    return std::nullopt;
}

// The answer after the operator's time, never before the caller waits.
template <typename T> QCoro::Task<std::optional<T>> fakeDialogAnswer(DialogAnswer answer, DialogRequest::Kind kind)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(answer.delayMs));
    // A scripted read failure is thrown only after the delay has passed.
    if (answer.readFailure)
        throw FileSystemError(answer.readFailure->toStdString());
    co_return scriptedValue<T>(answer, kind);
}

} // namespace

std::unique_ptr<StreamedFileWrite> FakeFileSystem::openStreamedWrite(const QString &path)
{
    {
        std::lock_guard lock(mutex_);
        // A write switched to fail refuses to open. If the switch is turned on later, the next
        // append fails instead.
        if (failWrites_)
            throw FileSystemError("write failed");
    }
    return std::make_unique<FakeStreamedWrite>(this, path);
}

void FakeFileSystem::put(const QString &path, const QByteArray &bytes)
{
    std::lock_guard lock(mutex_);
    // Ignores failWrites, so tests can seed files while writes are set to fail.
    files_.insert(path, bytes);
    writes_.insert(path, ++lastWrite_);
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
    // Passing false keeps an entry that reads as no failure.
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

bool FakeFileSystem::writesFail() const
{
    std::lock_guard lock(mutex_);
    return failWrites_;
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

DialogAnswer FakeDialogs::take(DialogRequest request)
{
    // Each request is logged before an answer is chosen, so the log also holds calls that met an
    // empty script.
    asked_.append(std::move(request));
    // Once the script runs out, every further dialog is cancelled.
    if (script_.isEmpty())
        return DialogAnswer::cancel();
    return script_.takeFirst();
}

QCoro::Task<bool> FakeDialogs::confirm(
    QWidget *parent, QString title, QString text, QString confirmLabel, QString cancelLabel, QString confirmIcon)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::confirm;
    request.title = title;
    request.text = text;
    request.labels = { confirmLabel, cancelLabel };
    request.icon = confirmIcon;
    request.hadParent = parent != nullptr;
    const auto answer = co_await fakeDialogAnswer<bool>(take(std::move(request)), DialogRequest::Kind::confirm);
    // A cancelled confirm reads as false.
    co_return answer.value_or(false);
}

QCoro::Task<std::optional<QDate>> FakeDialogs::pickDate(
    QWidget *parent, QString helpText, QDate first, QDate last, QDate initial)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::pickDate;
    request.title = helpText;
    request.first = first;
    request.last = last;
    request.initial = initial;
    request.hadParent = parent != nullptr;
    co_return co_await fakeDialogAnswer<QDate>(take(std::move(request)), DialogRequest::Kind::pickDate);
}

QCoro::Task<std::optional<DateRange>> FakeDialogs::pickDateRange(
    QWidget *parent, QString helpText, QDate first, QDate last, DateRange initial)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::pickDateRange;
    request.title = helpText;
    request.first = first;
    request.last = last;
    request.initialRange = initial;
    request.hadParent = parent != nullptr;
    co_return co_await fakeDialogAnswer<DateRange>(take(std::move(request)), DialogRequest::Kind::pickDateRange);
}

QCoro::Task<std::optional<PickedFile>> FakeDialogs::openFile(QWidget *parent, QString title, QList<FileFilter> filters)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::openFile;
    request.title = title;
    request.filters = filters;
    request.hadParent = parent != nullptr;
    co_return co_await fakeDialogAnswer<PickedFile>(take(std::move(request)), DialogRequest::Kind::openFile);
}

QCoro::Task<std::optional<QString>> FakeDialogs::saveFile(
    QWidget *parent, QString title, QString suggestedName, QList<FileFilter> filters)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::saveFile;
    request.title = title;
    request.suggestedName = suggestedName;
    request.filters = filters;
    request.hadParent = parent != nullptr;
    co_return co_await fakeDialogAnswer<QString>(take(std::move(request)), DialogRequest::Kind::saveFile);
}

QCoro::Task<std::optional<QString>> FakeDialogs::chooseFolder(QWidget *parent, QString title)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::chooseFolder;
    request.title = title;
    request.hadParent = parent != nullptr;
    co_return co_await fakeDialogAnswer<QString>(take(std::move(request)), DialogRequest::Kind::chooseFolder);
}

QCoro::Task<std::optional<QString>> FakeDialogs::promptSecret(
    QWidget *parent, QString title, QString label, QString hint, QString acceptLabel, QString cancelLabel)
{
    DialogRequest request;
    request.kind = DialogRequest::Kind::promptSecret;
    request.title = title;
    request.text = label;
    request.hint = hint;
    request.labels = { acceptLabel, cancelLabel };
    request.hadParent = parent != nullptr;
    co_return co_await fakeDialogAnswer<QString>(take(std::move(request)), DialogRequest::Kind::promptSecret);
}

bool FakeBrowser::openUrl(const QUrl &url)
{
    opened_.append(url);
    if (failure_) {
        // A set failure fires once: it is cleared before being thrown, so the next call answers
        // normally.
        const QString message = *std::exchange(failure_, std::nullopt);
        throw OperationError(message);
    }
    // Queued results are used in order; after that, opens_ answers every later call.
    if (!results_.isEmpty())
        return results_.takeFirst();
    return opens_;
}

} // namespace varno::platform
