/*
 * Provides the real platform services and the process-wide set through which the console reaches
 * them. The environment reads the process's variables, and the file system works on local files
 * through Qt, plus POSIX calls on Unix. The process, browser and clipboard wrap Qt's application
 * objects. services() builds the default set once, on first use. install swaps in only the members
 * a replacement holds, and restoreDefaults rebuilds a fresh default set, which ScopedPlatform uses
 * to undo a test's fakes.
 */
#include "platform/Platform.h"

#include "platform/Dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varno::platform {
namespace {

class ProcessEnvironment final : public Environment {
public:
    std::optional<QString> variable(const QString &name) const override
    {
        const QByteArray key = name.toLocal8Bit();
        // Presence is tested first because qEnvironmentVariable gives an empty string for a
        // missing variable, which would look like one set to empty.
        if (!qEnvironmentVariableIsSet(key.constData()))
            return std::nullopt;
        return qEnvironmentVariable(key.constData());
    }
};

// Written beside the target through QSaveFile; only commit() puts it in
// place, so the target is never replaced by a half-written file.
class SaveFileStreamedWrite final : public StreamedFileWrite {
public:
    explicit SaveFileStreamedWrite(const QString &path)
        : file_(path)
    {
        // The folders are made first because QSaveFile writes its temporary file beside the
        // target; open_ turns true only once the file is open, and every later call checks it.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw FileSystemError("could not create the folder");
        if (!file_.open(QIODevice::WriteOnly))
            throw FileSystemError(file_.errorString().toStdString());
        open_ = true;
    }
    ~SaveFileStreamedWrite() override { discard(); }
    SaveFileStreamedWrite(const SaveFileStreamedWrite &) = delete;
    SaveFileStreamedWrite &operator=(const SaveFileStreamedWrite &) = delete;

    void append(const QByteArray &chunk) override
    {
        if (!open_)
            throw FileSystemError("the write is already finished");
        // A short write discards before throwing, so the object is finished and later appends and
        // commits throw too.
        if (file_.write(chunk) != chunk.size()) {
            // The message is read before discard, which then works on the same file.
            const std::string reason = file_.errorString().toStdString();
            discard();
            throw FileSystemError(reason);
        }
    }

    void commit() override
    {
        if (!open_)
            throw FileSystemError("the write is already finished");
        // open_ is cleared before commit, so a failed commit also finishes the write: the
        // destructor's discard does nothing and a second commit throws.
        open_ = false;
        if (!file_.commit())
            throw FileSystemError(file_.errorString().toStdString());
    }

    void discard() override
    {
        // After commit or an earlier discard this returns at once, so the destructor adds nothing.
        if (!open_)
            return;
        open_ = false;
        // A cancelled QSaveFile refuses to commit and removes its temporary
        // file now rather than when the object goes.
        file_.cancelWriting();
        file_.commit();
    }

private:
    QSaveFile file_;
    bool open_ = false;
};

class LocalFileSystem final : public FileSystem {
public:
    QByteArray readBytes(const QString &path) const override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(file.errorString().toStdString());
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw FileSystemError(file.errorString().toStdString());
        return bytes;
    }

    QByteArray readSmallRegularFile(const QString &path, qint64 maxBytes) const override
    {
        QFile file;
#ifdef Q_OS_UNIX
        // Opened without blocking and checked on the open descriptor, so a
        // FIFO put in the file's place between a check and the open cannot
        // hold the caller.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw FileSystemError("open failed");
        struct stat status { };
        // The type is checked on the descriptor already open, not on the path; until QFile takes
        // the descriptor with AutoCloseHandle, each failure closes it by hand.
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            throw FileSystemError("not a regular file");
        }
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw FileSystemError(file.errorString().toStdString());
        }
#else
        if (!QFileInfo(path).isFile())
            throw FileSystemError("not a regular file");
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileSystemError(file.errorString().toStdString());
#endif
        // Reads at most one byte past the limit: with maxBytes 1024, a 1025-byte result proves the
        // file is larger without reading the rest, and exactly 1024 bytes pass.
        QByteArray bytes = file.read(maxBytes + 1);
        if (file.error() != QFileDevice::NoError)
            throw FileSystemError(file.errorString().toStdString());
        if (bytes.size() > maxBytes)
            throw FileSystemError("file too large");
        return bytes;
    }

    std::optional<FileStamp> stampOf(const QString &path) const override
    {
#ifdef Q_OS_UNIX
        struct stat status { };
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return std::nullopt;
        // Both times are built from stat's seconds and nanoseconds: tv_sec 2 and tv_nsec 345678901
        // give modifiedMs 2345 and changedNs 2345678901.
        return FileStamp { .size = qint64(status.st_size),
            .modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000,
            .changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
            .identity = quint64(status.st_ino),
            .device = quint64(status.st_dev) };
#else
        // A file put in another's place is born anew.
        const QFileInfo info(path);
        if (!info.exists())
            return std::nullopt;
        // identity and device stay 0 here, so stamps differ only by size and times; changedNs is
        // the birth time in milliseconds scaled to nanoseconds.
        return FileStamp { .size = info.size(),
            .modifiedMs = info.lastModified().toMSecsSinceEpoch(),
            .changedNs = info.birthTime().toMSecsSinceEpoch() * 1000000 };
#endif
    }

    bool exists(const QString &path) const override
    {
        return QFileInfo::exists(path);
    }

    void rename(const QString &from, const QString &to) override
    {
        if (!QFile::rename(from, to))
            throw FileSystemError("rename failed");
    }

    void writeBytes(const QString &path, const QByteArray &bytes) override
    {
        // A folder that could not be made shows up as a failed open, which throws; QSaveFile
        // commits only after the full length was written, so a failure leaves the old file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw FileSystemError(file.errorString().toStdString());
    }

    void remove(const QString &path) override
    {
        // A path that is not there is no error; only failing to remove an existing one throws.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw FileSystemError("remove failed");
    }

    QString temporaryFolder() const override
    {
        return QDir::tempPath();
    }

    std::unique_ptr<StreamedFileWrite> openStreamedWrite(const QString &path) override
    {
        return std::make_unique<SaveFileStreamedWrite>(path);
    }

    void createFolder(const QString &path) override
    {
        if (!QDir().mkpath(path))
            throw FileSystemError("could not create the folder");
    }

    void removeFolder(const QString &path) override
    {
        const QFileInfo info(path);
        // QFileInfo reports a dangling link as not existing, so the link test keeps such a link
        // from being skipped.
        if (!info.exists() && !info.isSymLink())
            return;
        // A link in the folder's place goes, not what it points to.
        if (info.isSymLink() || !info.isDir()) {
            if (!QFile::remove(path))
                throw FileSystemError("remove failed");
            return;
        }
        // removeRecursively returns false when anything stays behind, which becomes the error.
        if (!QDir(path).removeRecursively())
            throw FileSystemError("could not delete the folder");
    }
};

class ConsoleProcess final : public Process {
public:
    QString executableFolder() const override
    {
        return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    }
    qint64 processId() const override { return QCoreApplication::applicationPid(); }

    Launch startElevatedPowerShell(const QStringList &arguments) override
    {
#ifdef Q_OS_WIN
        // Windows PowerShell from the system folder, never one found first in
        // the application's folder or on the path.
        const QString systemRoot = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
        // With SystemRoot unset the path is built from C:\Windows; it comes out with backslashes
        // either way.
        const QString program = QDir::toNativeSeparators(
            QDir(systemRoot).filePath(QStringLiteral("System32/WindowsPowerShell/v1.0/powershell.exe")));
        return QProcess::startDetached(program, arguments) ? Launch::started : Launch::failed;
#else
        Q_UNUSED(arguments);
        return Launch::notAvailable;
#endif
    }

    void exit(int code) override
    {
        QCoreApplication::exit(code);
    }
};

class DesktopBrowser final : public Browser {
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString &text) override
    {
        // When clipboard() gives null, setText does nothing and text() gives an empty string.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
    QString text() const override
    {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text() : QString();
    }
};

Services defaults()
{
    // Builds new objects for every member each time, so restoreDefaults never gets back objects a
    // test may have touched.
    return { std::make_shared<ProcessEnvironment>(), std::make_shared<LocalFileSystem>(), std::make_shared<QtDialogs>(),
        std::make_shared<DesktopBrowser>(), std::make_shared<SystemClipboard>(), std::make_shared<ConsoleProcess>() };
}

} // namespace

Services &services()
{
    // A function-local static is built once, on the first call, even with several threads; files()
    // and the other accessors return references into it.
    static Services current = defaults();
    return current;
}

void install(Services replacement)
{
    Services &current = services();
    // Only non-empty members replace current ones: Services with just files set keeps the real
    // environment, dialogs and the rest.
    if (replacement.environment)
        current.environment = std::move(replacement.environment);
    if (replacement.files)
        current.files = std::move(replacement.files);
    if (replacement.dialogs)
        current.dialogs = std::move(replacement.dialogs);
    if (replacement.browser)
        current.browser = std::move(replacement.browser);
    if (replacement.clipboard)
        current.clipboard = std::move(replacement.clipboard);
    if (replacement.process)
        current.process = std::move(replacement.process);
}

void restoreDefaults()
{
    // Replaces every member, including those never installed; old objects go once nothing else
    // holds them.
    services() = defaults();
}

QString joinPath(const QStringList &parts)
{
    // The separator is a backslash on Windows and a slash elsewhere: {"a", "b"} gives a\b or a/b.
    return parts.join(QDir::separator());
}

QString programDataFolder()
{
    const auto value = environment().variable(QStringLiteral("ProgramData"));
    // A ProgramData that is set but empty is returned as it is; only an absent variable falls
    // back.
    return value ? *value : QStringLiteral("C:\\ProgramData");
}

QString appDataFolder()
{
    const auto value = environment().variable(QStringLiteral("APPDATA"));
    // Unlike programDataFolder, an APPDATA that is empty or only spaces falls back, and a value is
    // returned without its surrounding spaces.
    if (value && !value->trimmed().isEmpty())
        return value->trimmed();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace varno::platform
