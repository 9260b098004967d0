#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// The few file-system services the console needs.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual QByteArray readBytes(const QString &path) const = 0;     // throws FileSystemError
    virtual bool exists(const QString &path) const = 0;
    virtual void rename(const QString &from, const QString &to) = 0;  // throws FileSystemError
    // Written through a temporary file so a failed write never truncates.
    virtual void writeBytes(const QString &path, const QByteArray &bytes) = 0; // throws FileSystemError
    virtual void remove(const QString &path) = 0;                      // throws FileSystemError
    virtual QString temporaryFolder() const = 0;
};

struct Services {
    std::shared_ptr<Environment> environment;
    std::shared_ptr<FileSystem> files;
};

// The services in use; the real ones unless a test installed others.
Services &services();
inline const Environment &environment() { return *services().environment; }
inline FileSystem &files() { return *services().files; }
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
