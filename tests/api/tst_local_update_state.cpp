/*
 * Tests readLocalUpdateState, which reads the installer's JSON state file under the ProgramData
 * directory through a fake environment and file system. It reports the "status" text trimmed and
 * in lower case, as for updating and recovery_required. A status of idle, a missing or non-text
 * status, malformed JSON, an empty file, a missing file and an unreadable file all give none.
 */
#include "api/LocalUpdateState.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

using namespace varno;
using namespace varno::testing;

class LocalUpdateStateTest : public QObject {
    Q_OBJECT
private slots:
    void readsTheInstallersState_data()
    {
        // Two sentinel values choose a missing or an unreadable file instead of file contents.
        QTest::addColumn<QByteArray>("file"); // "missing", "unreadable" or the contents
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("updating") << QByteArray(R"({"status": "updating"})") << "updating";
        QTest::newRow("cased, with blanks") << QByteArray(R"({"status": "  Updating \n"})") << "updating";
        QTest::newRow("recovery") << QByteArray(R"({"status": "RECOVERY_REQUIRED", "at": 1})") << "recovery_required";
        QTest::newRow("idle") << QByteArray(R"({"status": "idle"})") << "";
        QTest::newRow("no status") << QByteArray(R"({"phase": "updating"})") << "";
        QTest::newRow("status not a text") << QByteArray(R"({"status": true})") << "";
        QTest::newRow("not an object") << QByteArray(R"(["updating"])") << "";
        QTest::newRow("not JSON") << QByteArray("status=updating") << "";
        QTest::newRow("truncated") << QByteArray("{\"status\": \"upda") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("missing") << QByteArray("missing") << "";
        QTest::newRow("unreadable") << QByteArray("unreadable") << "";
    }
    void readsTheInstallersState()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        auto files = std::make_shared<platform::FakeFileSystem>();
        // ProgramData points at /machine, so the expected path is predictable.
        auto environment =
            std::make_shared<platform::FakeEnvironment>(std::initializer_list<std::pair<const QString, QString>> {
                { QStringLiteral("ProgramData"), QStringLiteral("/machine") } });
        platform::ScopedPlatform scope({ environment, files });
        const QString path = localUpdateStatePath();
        // The expected path is built with joinPath, so its separators match the platform's.
        QCOMPARE(path,
            platform::joinPath({ QStringLiteral("/machine"), QStringLiteral("VorideradoVarno"),
                QStringLiteral("Backends"), QStringLiteral("update-state.json") }));
        if (file == "unreadable") {
            // The contents would be valid, so a "none" result here comes from the failed read
            // alone.
            files->put(path, QByteArray(R"({"status": "updating"})"));
            files->failReadsOf(path);
        } else if (file != "missing") {
            files->put(path, file);
        }
        const std::optional<LocalUpdateState> state = awaitTask(readLocalUpdateState());
        // An absent state and an empty status both compare equal to an empty expectation.
        QCOMPARE(state ? state->status : QString(), expected);
    }
};

VARNO_TEST_MAIN(LocalUpdateStateTest)
#include "tst_local_update_state.moc"
