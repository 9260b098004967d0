/*
 * Tests the startup preference store: where its file lives, how writes reach disk and survive a
 * failed write, how the typed readers treat each JSON value type, and what load() reports for a
 * malformed, unmovable, slow or unreadable file. Every case shares the real store folder, the
 * process clock and the platform layer. init wipes the folder and restores the clock and platform,
 * so each case starts with no file. Cases that need failing renames, failing or slow reads, or a
 * missing APPDATA install fakes through ScopedPlatform for their own scope.
 */
#include "helpers/Clock.h"
#include "services/StartupPreferences.h"
#include "support/PlatformFakes.h"
#include "support/StartedTask.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimeZone>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// The instant the clock reports in the quarantine case, so the name of the moved-aside file can be
// predicted exactly.
const QDateTime fixedNow = QDateTime(QDate(2026, 12, 14), QTime(13, 11, 38, 123), QTimeZone::utc());
} // namespace

class StartupPreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Clock::reset();
        platform::restoreDefaults();
        // The clock and platform are restored before storeFolder() is asked, so the folder comes
        // from the real environment and not from a fake a previous case left behind.
        QDir(StartupPreferences::storeFolder()).removeRecursively();
    }
    void cleanup()
    {
        Clock::reset();
        platform::restoreDefaults();
    }

    void storeLivesInTheRoamingFolderAndKeepsWhatIsWritten()
    {
        QCOMPARE(StartupPreferences::storeFilePath(),
            QDir::toNativeSeparators(
                qEnvironmentVariable("APPDATA") + "/com.example/voriderado_varno/preferences.json"));

        // With no file on disk, the test expects a usable store, no message, and no file created
        // just by loading.
        const auto result = awaitTask(StartupPreferences::load());
        QVERIFY(result.preferences);
        QVERIFY(!result.message);
        QVERIFY(!QFile::exists(StartupPreferences::storeFilePath()));

        result.preferences->setString("theme_mode", "dark");
        result.preferences->setBool("sidebar_collapsed", true);
        result.preferences->setString("vireveve_user", "antigo");
        result.preferences->remove("vireveve_user");
        // Removing a key that was never written must not fail or add anything to the file.
        result.preferences->remove("never_written");

        // A second store opened from the folder proves the values reached disk and are not only
        // held in memory.
        const auto reopened = PreferencesStore::open(StartupPreferences::storeFolder());
        QCOMPARE(reopened->getString("theme_mode"), std::optional<QString>("dark"));
        QCOMPARE(reopened->getBool("sidebar_collapsed"), std::optional<bool>(true));
        QVERIFY(!reopened->contains("vireveve_user"));
        // The exact bytes are checked: keys in the order they were set, two-space indent, no
        // trailing newline, and the removed key gone.
        QCOMPARE(readTestFile(StartupPreferences::storeFilePath()),
            QByteArray("{\n  \"theme_mode\": \"dark\",\n  \"sidebar_collapsed\": true\n}"));
    }

    // The first write goes through the fake file system. After failWrites() the next write must
    // throw, and both the in-memory value and the file must still say "light".
    void failedWriteKeepsTheStoreAsItWas()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        auto store = PreferencesStore::open("/prefs", files);
        store->setString("theme_mode", "light");
        files->failWrites();
        QVERIFY_THROWS_EXCEPTION(platform::FileSystemError, store->setString("theme_mode", "dark"));
        QCOMPARE(store->getString("theme_mode"), std::optional<QString>("light"));
        QVERIFY(files->contents("/prefs/preferences.json")->contains("light"));
    }

    // Each row writes a file with key "k". The text and flag columns give what readString and
    // readBool should return; an invalid QVariant means no value. Numbers, lists, null and a
    // missing key read as nothing through both readers.
    void readers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QVariant>("flag");
        QTest::newRow("text") << QByteArray(R"({"k":"dark"})") << QVariant("dark") << QVariant();
        QTest::newRow("flag") << QByteArray(R"({"k":true})") << QVariant() << QVariant(true);
        QTest::newRow("number") << QByteArray(R"({"k":1})") << QVariant() << QVariant();
        QTest::newRow("list") << QByteArray(R"({"k":["dark"]})") << QVariant() << QVariant();
        QTest::newRow("null") << QByteArray(R"({"k":null})") << QVariant() << QVariant();
        QTest::newRow("absent") << QByteArray(R"({"other":"dark"})") << QVariant() << QVariant();
    }
    void readers()
    {
        QFETCH(QByteArray, file);
        QFETCH(QVariant, text);
        QFETCH(QVariant, flag);
        QVERIFY(writeTestFile(StartupPreferences::storeFilePath(), file));
        const auto store = PreferencesStore::open(StartupPreferences::storeFolder());
        const auto readText = StartupPreferences::readString(store, "k");
        const auto readFlag = StartupPreferences::readBool(store, "k");
        // Presence is compared first, so a wrong type shows up as a clear mismatch; the value is
        // compared only when one is expected.
        QCOMPARE(readText.has_value(), text.isValid());
        QCOMPARE(readFlag.has_value(), flag.isValid());
        if (text.isValid())
            QCOMPARE(*readText, text.toString());
        if (flag.isValid())
            QCOMPARE(*readFlag, flag.toBool());
        // A null store reads as nothing rather than failing.
        QVERIFY(!StartupPreferences::readString(nullptr, "k"));
        QVERIFY(!StartupPreferences::readBool(nullptr, "k"));
    }

    void malformedStoreIsMovedAsideAndRecreated_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Truncated JSON, a top-level array instead of an object, and a zero-byte file all count
        // as malformed.
        QTest::newRow("not JSON") << QByteArray("{\"theme_mode\": \"dark\",");
        QTest::newRow("a list") << QByteArray("[\"dark\"]");
        QTest::newRow("empty") << QByteArray();
    }
    void malformedStoreIsMovedAsideAndRecreated()
    {
        QFETCH(QByteArray, file);
        Clock::setNowProvider([] { return fixedNow; });
        const QString path = StartupPreferences::storeFilePath();
        QVERIFY(writeTestFile(path, file));

        const auto result = awaitTask(StartupPreferences::load());
        QVERIFY(result.preferences);
        QCOMPARE(result.message, std::optional<QString>(StartupPreferences::recreatedMessage()));
        // The message's exact UTF-8 bytes are compared, so any change of wording or encoding fails
        // this case.
        QCOMPARE(result.message->toUtf8(),
            QByteArray("As prefer\xc3\xaancias locais foram recriadas. A configura\xc3\xa7\xc3\xa3o operacional "
                       "foi preservada."));
        // The recreated store starts empty; the old value is not carried over.
        QVERIFY(!StartupPreferences::readString(result.preferences, "theme_mode"));

        // The suffix comes from the fixed clock. The time 13:11:38.123 becomes 13-11-38-123000Z:
        // colons and the dot turn into hyphens, and the milliseconds are written as six digits.
        const QString quarantined = path + ".corrupt-2026-12-14T13-11-38-123000Z.json";
        QVERIFY(QFile::exists(quarantined));
        QCOMPARE(readTestFile(quarantined), file);
        // The first write after recreation creates a new file at the original path, and the
        // quarantined copy stays beside it.
        result.preferences->setString("theme_mode", "dark");
        QVERIFY(QFile::exists(path));
        QVERIFY(QFile::exists(quarantined));
    }

    // In every row the rename fails. APPDATA is absent, only whitespace, or set to a fake folder.
    void malformedStoreThatCannotBeMovedOpensWithoutStore_data()
    {
        QTest::addColumn<QVariant>("appData");
        QTest::newRow("APPDATA unset") << QVariant();
        QTest::newRow("APPDATA blank") << QVariant("  ");
        QTest::newRow("rename refused") << QVariant("/roaming");
    }
    void malformedStoreThatCannotBeMovedOpensWithoutStore()
    {
        QFETCH(QVariant, appData);
        auto environment = std::make_shared<platform::FakeEnvironment>();
        auto files = std::make_shared<platform::FakeFileSystem>();
        if (appData.isValid())
            environment->set("APPDATA", appData.toString());
        files->failRenames();
        platform::ScopedPlatform fakes({ environment, files });

        const QString path = StartupPreferences::storeFilePath();
        // An unset APPDATA gives an invalid QVariant, whose toString() is empty, so both the unset
        // and the blank rows take this branch.
        if (appData.toString().trimmed().isEmpty()) {
            // The store then opens from the system's per-user configuration folder.
            QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
        }
        files->put(path, "not json");

        const auto result = awaitTask(StartupPreferences::load());
        QVERIFY(!result.preferences);
        QCOMPARE(result.message, std::optional<QString>(StartupPreferences::unreadableMessage()));
        // The original file is the only path in the fake file system: nothing was moved aside and
        // no new store was written.
        QCOMPARE(files->paths(), QStringList { path });
    }

    void slowStoreGivesUpAfterItsLimit()
    {
        // Manual time lets the load's limit be reached by advancing the clock, while the read is
        // held for 400 ms of real time.
        Clock::useManualTime();
        auto files = std::make_shared<platform::FakeFileSystem>();
        platform::ScopedPlatform fakes({ nullptr, files });
        const QString path = StartupPreferences::storeFilePath();
        files->put(path, R"({"theme_mode":"dark"})");
        files->delayReadsOf(path, 400ms);

        // Without preferences: the limit fired on the clock, not the read.
        StartedTask<StartupPreferencesLoadResult> loading(StartupPreferences::load());
        Clock::advance(5s);
        // The generous real-time wait only gives the event loop room to deliver the result of the
        // already-advanced clock.
        QTRY_VERIFY_WITH_TIMEOUT(loading.succeeded(), 30000);
        const auto &result = loading.value();
        QVERIFY(!result.preferences);
        QCOMPARE(result.message, std::optional<QString>(StartupPreferences::slowMessage()));
        QTest::qWait(500); // let the abandoned read end before the fakes go
    }

    void unreadableStoreIsUnavailable()
    {
        auto files = std::make_shared<platform::FakeFileSystem>();
        platform::ScopedPlatform fakes({ nullptr, files });
        const QString path = StartupPreferences::storeFilePath();
        files->put(path, "{}");
        // The file exists but every read of it fails, which the test expects to be reported as
        // unavailable rather than malformed.
        files->failReadsOf(path);

        const auto result = awaitTask(StartupPreferences::load());
        QVERIFY(!result.preferences);
        QCOMPARE(result.message, std::optional<QString>(StartupPreferences::unavailableMessage()));
        QCOMPARE(files->paths(), QStringList { path });
    }
};

VARNO_TEST_MAIN(StartupPreferencesTest)
#include "tst_startup_preferences.moc"
