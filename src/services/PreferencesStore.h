#pragma once

#include "helpers/Json.h"
#include "platform/Platform.h"

#include <QString>

#include <memory>
#include <optional>

namespace varno {

// The per-user key-value store of the console's few preferences (text and
// boolean values), kept whole in memory and written whole, through a
// temporary file, to one JSON object file of our own on every change.
class PreferencesStore final {
public:
    static constexpr const char *fileName = "preferences.json";

    // Opens the store file in `folder`; a missing file is an empty store.
    // Throws FormatError when the file is not a JSON object and
    // platform::FileSystemError when it cannot be read. Blocking: callers on
    // the UI thread run it through runInThread.
    static std::shared_ptr<PreferencesStore> open(
        const QString &folder, std::shared_ptr<platform::FileSystem> files = platform::services().files);

    PreferencesStore(const PreferencesStore &) = delete;
    PreferencesStore &operator=(const PreferencesStore &) = delete;

    const QString &filePath() const { return path_; }
    bool contains(const QString &key) const;

    // The value under a key; nothing when absent or null. A value of another
    // JSON type throws FormatError (StartupPreferences reads it as absent).
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;

    // Each change is written before it is kept: a failed write throws
    // platform::FileSystemError and leaves the store as it was.
    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void remove(const QString &key);

private:
    PreferencesStore(QString path, Json values, std::shared_ptr<platform::FileSystem> files);
    void write(Json next);

    QString path_;
    Json values_;
    std::shared_ptr<platform::FileSystem> files_;
};

} // namespace varno
