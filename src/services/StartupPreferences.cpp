/*
 * Opens the preferences store at start-up on a worker thread under a five-second limit and turns
 * every failure into a result with no store and an operator message. A file that does not parse is
 * renamed aside under a time-stamped name, and the open is tried once more; only that second
 * success yields a store, together with the recreated message. The read helpers wrap the store
 * getters so that a missing store or a value of the wrong type reads as nothing.
 */
#include "services/StartupPreferences.h"

#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "platform/Platform.h"

#include <QLocale>
#include <QtDebug>

namespace varno {

using namespace std::chrono_literals;

namespace {
constexpr auto openLimit = 5s;

QString appFolderName()
{
    return QStringLiteral("voriderado_varno");
}
QString vendorFolderName()
{
    return QStringLiteral("com.example");
}

// 2026-12-14T13:11:38.123456Z with every ":" and "." replaced by "-".
QString quarantineStamp()
{
    const QDateTime now = Clock::nowUtc();
    // The format gives milliseconds; the literal "000" pads them to six fractional digits before
    // the Z. The replacements then remove every ":" and ".", so "13:11:38.123" ends up as
    // "13-11-38-123000Z".
    QString text = QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QStringLiteral("000Z");
    text.replace(QLatin1Char(':'), QLatin1Char('-'));
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    return text;
}

// Records which failure ended the first open, because co_await may not appear inside a catch
// handler; the awaits that follow run after the try block.
enum class OpenFailure { none, format, timeout, other };

StartupPreferencesLoadResult withoutStore(QString message)
{
    StartupPreferencesLoadResult result;
    result.message = std::move(message);
    return result;
}
} // namespace

QString StartupPreferences::recreatedMessage()
{
    return QStringLiteral("As preferências locais foram recriadas. A configuração operacional foi preservada.");
}

QString StartupPreferences::unreadableMessage()
{
    return QStringLiteral("As preferências locais não puderam ser lidas. A interface abriu com valores seguros.");
}

QString StartupPreferences::slowMessage()
{
    return QStringLiteral("As preferências locais demoraram para responder. A interface abriu com valores seguros.");
}

QString StartupPreferences::unavailableMessage()
{
    return QStringLiteral("As preferências locais não estão disponíveis. A interface abriu com valores seguros.");
}

QString StartupPreferences::storeFolder()
{
    return platform::joinPath({ platform::appDataFolder(), vendorFolderName(), appFolderName() });
}

QString StartupPreferences::storeFilePath()
{
    return platform::joinPath({ storeFolder(), QString::fromLatin1(PreferencesStore::fileName) });
}

QCoro::Task<std::shared_ptr<PreferencesStore>> StartupPreferences::openStore()
{
    // The folder and the file system are taken here, on the UI thread; only
    // the blocking read runs on the worker.
    const QString folder = storeFolder();
    auto files = platform::services().files;
    auto open = [folder, files] { return PreferencesStore::open(folder, files); };
    auto opening = runInThread(std::move(open));
    // withTimeout throws TimeoutError once openLimit passes, and load maps that to the slow
    // message.
    co_return co_await withTimeout(std::move(opening), openLimit);
}

QCoro::Task<StartupPreferencesLoadResult> StartupPreferences::load()
{
    OpenFailure failure = OpenFailure::none;
    try {
        StartupPreferencesLoadResult opened;
        opened.preferences = co_await openStore();
        co_return opened;
    } catch (const FormatError &) {
        failure = OpenFailure::format;
    } catch (const TimeoutError &) {
        failure = OpenFailure::timeout;
    } catch (...) {
        failure = OpenFailure::other;
    }

    // Only a FormatError leads to quarantine; a time-out or any other failure returns at once and
    // leaves the file untouched.
    if (failure == OpenFailure::timeout)
        co_return withoutStore(slowMessage());
    if (failure == OpenFailure::other)
        co_return withoutStore(unavailableMessage());

    // When nothing was moved aside (no APPDATA, no file, or a failed rename), no second open is
    // tried and the unreadable message is returned.
    if (quarantineMalformedFile()) {
        bool reopened = false;
        StartupPreferencesLoadResult recreated;
        // Any failure of the second open, a time-out included, is swallowed and falls through to
        // the unreadable message.
        try {
            recreated.preferences = co_await openStore();
            recreated.message = recreatedMessage();
            reopened = true;
        } catch (...) {
        }
        if (reopened)
            co_return recreated;
    }
    co_return withoutStore(unreadableMessage());
}

bool StartupPreferences::quarantineMalformedFile()
{
    const auto appData = platform::environment().variable(QStringLiteral("APPDATA"));
    const QString root = appData ? appData->trimmed() : QString();
    // Without a non-blank APPDATA variable nothing is moved and false is returned.
    if (root.isEmpty())
        return false;
    const QString path = platform::joinPath(
        { root, vendorFolderName(), appFolderName(), QString::fromLatin1(PreferencesStore::fileName) });
    try {
        if (!platform::files().exists(path))
            return false;
        // The old file stays beside the new one, e.g. preferences.json becomes
        // preferences.json.corrupt-<stamp>.json, so the reopened store finds no file and starts
        // empty.
        platform::files().rename(
            path, path + QStringLiteral(".corrupt-") + quarantineStamp() + QStringLiteral(".json"));
        return true;
    } catch (const platform::FileSystemError &error) {
        qWarning("The malformed preferences file could not be moved aside: %s", error.what());
        return false;
    }
}

namespace {
// A read that throws (a value of another type) reads as absent.
template <typename Read>
auto readOrNothing(const std::shared_ptr<PreferencesStore> &preferences, Read read) -> decltype(read(*preferences))
{
    // The return type follows the read lambda, so one helper yields optional<QString> or
    // optional<bool>. A null store and any std::exception both give nullopt.
    if (!preferences)
        return std::nullopt;
    try {
        return read(*preferences);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
} // namespace

std::optional<QString> StartupPreferences::readString(
    const std::shared_ptr<PreferencesStore> &preferences, const QString &key)
{
    // The key is captured by reference, which holds because the lambda runs before readString
    // returns.
    return readOrNothing(preferences, [&key](const PreferencesStore &store) { return store.getString(key); });
}

std::optional<bool> StartupPreferences::readBool(
    const std::shared_ptr<PreferencesStore> &preferences, const QString &key)
{
    return readOrNothing(preferences, [&key](const PreferencesStore &store) { return store.getBool(key); });
}

} // namespace varno
