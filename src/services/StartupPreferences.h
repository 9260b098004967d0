#pragma once

#include "services/PreferencesStore.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace varno {

// What start-up hands to the application view: the store (absent when it did
// not open) and a message for the operator (absent when it opened at once).
struct StartupPreferencesLoadResult {
    std::shared_ptr<PreferencesStore> preferences;
    std::optional<QString> message;
};

// Opens the local preferences store at start-up and reads it afterwards.
// Every preference read of the console goes through readString/readBool.
class StartupPreferences final {
public:
    StartupPreferences() = delete;

    // Opens the store, each attempt limited to 5 s; every failure becomes a
    // result without a store and with one of the four messages below.
    static QCoro::Task<StartupPreferencesLoadResult> load();

    // Nothing when there is no store, no such key, or a value of another type.
    static std::optional<QString> readString(const std::shared_ptr<PreferencesStore> &preferences, const QString &key);
    static std::optional<bool> readBool(const std::shared_ptr<PreferencesStore> &preferences, const QString &key);

    // The store's folder: com.example\voriderado_varno in the per-user
    // roaming application-data folder.
    static QString storeFolder();
    static QString storeFilePath();

    static QString recreatedMessage();
    static QString unreadableMessage();
    static QString slowMessage();
    static QString unavailableMessage();

private:
    static QCoro::Task<std::shared_ptr<PreferencesStore>> openStore();
    static bool quarantineMalformedFile();
};

} // namespace varno
