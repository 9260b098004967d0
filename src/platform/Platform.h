#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

namespace varno::platform {

// A file-system operation failed (missing file, no permission, I/O error).
class FileSystemError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Process environment variables (`ProgramData`, `APPDATA`).
class Environment {
public:
    virtual ~Environment() = default;
    // Absent when the variable is not set at all.
    virtual std::optional<QString> variable(const QString &name) const = 0;
};

// A file written a chunk at a time (a streamed download, a large report): it
// replaces the target only on commit, so a failed or discarded write never
// leaves a truncated file in place of a good one.
class StreamedFileWrite {
public:
    virtual ~StreamedFileWrite() = default;
    virtual void append(const QByteArray &chunk) = 0; // throws FileSystemError
    virtual void commit() = 0; // throws FileSystemError
    // Drops what was written; the target stays as it was. Also what the
    // destructor does when neither commit nor discard ran.
    virtual void discard() = 0;
};

// What tells one state of a file from another without reading it: its size,
// its last change and which file it is (a file put in its place is another).
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedMs = 0; // the content's last write, since the epoch
    qint64 changedNs = 0; // the entry's last change (the file's birth on Windows)
    quint64 identity = 0; // the inode where there is one
    quint64 device = 0;
    bool operator==(const FileStamp &) const = default;
};

// The few file-system services the console needs.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual QByteArray readBytes(const QString &path) const = 0; // throws FileSystemError
    // A small file that someone else writes (the control key): opened only
    // when it is a regular file, so a pipe or a device in its place never
    // blocks, and refused when it holds more than maxBytes. Throws
    // FileSystemError in every such case.
    virtual QByteArray readSmallRegularFile(const QString &path, qint64 maxBytes) const = 0;
    // Absent when there is nothing at the path or it cannot be looked at.
    virtual std::optional<FileStamp> stampOf(const QString &path) const = 0;
    virtual bool exists(const QString &path) const = 0;
    virtual void rename(const QString &from, const QString &to) = 0; // throws FileSystemError
    // Written through a temporary file so a failed write never truncates.
    virtual void writeBytes(const QString &path, const QByteArray &bytes) = 0; // throws FileSystemError
    virtual void remove(const QString &path) = 0; // throws FileSystemError
    virtual QString temporaryFolder() const = 0;
    // Creates the folders the path needs; throws FileSystemError.
    virtual std::unique_ptr<StreamedFileWrite> openStreamedWrite(const QString &path) = 0;
    // Creates the folder and the folders above it that are missing; throws
    // FileSystemError.
    virtual void createFolder(const QString &path) = 0;
    // Deletes the folder with everything in it (a link in its place goes, not
    // what it points to); nothing when it is absent. Throws FileSystemError
    // when something stays.
    virtual void removeFolder(const QString &path) = 0;
};

// The default browser.
class Browser {
public:
    virtual ~Browser() = default;
    // False when no browser took the address.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The system clipboard (text only).
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

// What the console knows of its own process and how it hands over to the
// installer of a new version.
class Process {
public:
    enum class Launch { started, failed, notAvailable };

    virtual ~Process() = default;
    // The folder of the running executable.
    virtual QString executableFolder() const = 0;
    virtual qint64 processId() const = 0;
    // Starts Windows PowerShell detached with these arguments (the command
    // they carry asks Windows for administrator rights itself) and does not
    // wait for it. notAvailable where there is no Windows PowerShell.
    virtual Launch startElevatedPowerShell(const QStringList &arguments) = 0;
    // Ends the application with this exit code once control is back in the
    // event loop; nothing the caller does afterwards may matter.
    virtual void exit(int code) = 0;
};

class Dialogs;

struct Services {
    std::shared_ptr<Environment> environment = {};
    std::shared_ptr<FileSystem> files = {};
    std::shared_ptr<Dialogs> dialogs = {};
    std::shared_ptr<Browser> browser = {};
    std::shared_ptr<Clipboard> clipboard = {};
    std::shared_ptr<Process> process = {};
};

// The services in use; the real ones unless a test installed others.
Services &services();
inline const Environment &environment()
{
    return *services().environment;
}
inline FileSystem &files()
{
    return *services().files;
}
inline Dialogs &dialogs()
{
    return *services().dialogs;
}
inline Browser &browser()
{
    return *services().browser;
}
inline Clipboard &clipboard()
{
    return *services().clipboard;
}
inline Process &process()
{
    return *services().process;
}
// Puts in the services the replacement holds; those it leaves empty stay.
void install(Services replacement);
void restoreDefaults();

// Joins path parts with the native separator, so that the paths the Windows
// build writes with "\" are real paths here too.
QString joinPath(const QStringList &parts);

// The machine's program-data folder: `ProgramData`, or C:\ProgramData.
QString programDataFolder();

// The per-user roaming application-data folder: `APPDATA` when set, else the
// system's per-user configuration folder.
QString appDataFolder();

} // namespace varno::platform
