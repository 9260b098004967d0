/*
 * Checks the platform services with no fake installed, calling the global accessors `files()` and
 * `process()` directly, and checks one path of the fake file system. The real file service must
 * create nested folders and remove them with their content. It must remove a link without going
 * into what the link points to. The fake drops a folder by path and leaves a sibling whose name
 * merely starts the same. The process service must report this test process's own id and folder,
 * and must refuse an elevated launch off Windows.
 */
#include "platform/Platform.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::platform;

// Folder creation and removal on the real file system and in the fake, and
// what the process service says of the console.
class FoldersAndProcessTest : public QObject {
    Q_OBJECT

    static bool touch(const QString &path)
    {
        // Writes one byte so the file exists with content; true only when the open worked and
        // exactly one byte went out, so a failed create fails the calling QVERIFY.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

private slots:
    void aFolderGoesWithItsContentButNotWhatALinkPointsTo()
    {
        QTemporaryDir root;
        // Both levels are new, so `createFolder` has to make the parent as well as the last
        // folder.
        const QString folder = root.filePath(QStringLiteral("pacote/1.0"));
        files().createFolder(folder);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(touch(folder + QStringLiteral("/a.zip")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/stage/app")));
        QVERIFY(touch(folder + QStringLiteral("/stage/app/b.exe")));
        // A link inside, and a link in the folder's own place elsewhere.
        const QString outside = root.filePath(QStringLiteral("fora"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(touch(outside + QStringLiteral("/keep.txt")));
        // The link inside points at `outside`; removing the folder must drop the link itself,
        // which the `keep.txt` check at the end proves.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/link")));
        const QString linkedFolder = root.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(outside, linkedFolder));

        files().removeFolder(folder);
        QVERIFY(!QFileInfo::exists(folder));
        // This path is itself a link to a folder: only the link may go, and the folder it points
        // at keeps its file.
        files().removeFolder(linkedFolder);
        QVERIFY(!QFileInfo(linkedFolder).isSymLink());
        QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
        // Nothing to remove is no failure.
        files().removeFolder(folder);
    }

    void theFakeKnowsFoldersAndRemovesWhatIsBelow()
    {
        FakeFileSystem fake;
        fake.createFolder(QStringLiteral("/t/a"));
        fake.put(QStringLiteral("/t/a/x.zip"), "1");
        fake.put(QStringLiteral("/t/a/sub/y"), "2");
        fake.put(QStringLiteral("/t/ab"), "3");
        QVERIFY(fake.exists(QStringLiteral("/t/a")));
        // Everything under `/t/a/` goes with the folder, but `/t/ab`, which shares the text `/t/a`
        // without the separator, stays as the only path left.
        fake.removeFolder(QStringLiteral("/t/a"));
        QVERIFY(!fake.exists(QStringLiteral("/t/a")));
        QCOMPARE(fake.paths(), QStringList { QStringLiteral("/t/ab") });
    }

    void theProcessIsTheRunningOne()
    {
        QCOMPARE(process().processId(), QCoreApplication::applicationPid());
        // Compared in native separators, so the service reports its folder in the form the
        // platform writes paths.
        QCOMPARE(process().executableFolder(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
#ifndef Q_OS_WIN
        // Off Windows an elevated launch reports `notAvailable`, a result distinct from a failed
        // launch.
        QCOMPARE(process().startElevatedPowerShell({ QStringLiteral("-NoProfile") }), Process::Launch::notAvailable);
#endif
    }
};

VARNO_TEST_MAIN(FoldersAndProcessTest)
#include "tst_folders_and_process.moc"
