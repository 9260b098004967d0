/*
 * Checks the streamed write from `files().openStreamedWrite`. Chunks are appended in order and
 * reach the target only on `commit`, in folders made as needed, with nothing left beside the
 * target. A `discard`, or destroying the writer unfinished, leaves an earlier target as it was,
 * and once committed or discarded the writer refuses further calls with `FileSystemError`. Opening
 * fails at once when the path cannot be made, memory stays bounded for a 200 MiB write, and the
 * fake file system stores only committed writes.
 */
#include "platform/Platform.h"
#include "support/MemoryUse.h"
#include "support/PlatformFakes.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::platform;
using namespace varno::testing;

namespace {
// Nothing but the target itself may be left in its folder.
QStringList entriesOf(const QString &folder)
{
    // Lists files, hidden ones included, so a leftover temporary file of any name would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class StreamedFileWriteTest : public QObject {
    Q_OBJECT
private slots:
    void commitPutsTheChunksInPlace()
    {
        QTemporaryDir root;
        // Two folder levels below the root do not exist yet; the write has to create them.
        const QString path =
            joinPath({ root.path(), QStringLiteral("novo"), QStringLiteral("pasta"), QStringLiteral("a.bin") });
        auto write = files().openStreamedWrite(path);
        write->append("primeiro ");
        // An 8-byte chunk starting with a NUL, so the file must keep raw bytes: 9 + 8 = 17 in all.
        write->append(QByteArray("\0segundo", 8));
        // An empty chunk adds nothing.
        write->append({});
        // Before commit the target does not exist yet, even though two chunks were written.
        QVERIFY(!QFileInfo::exists(path));
        write->commit();
        QCOMPARE(readTestFile(path), QByteArray("primeiro \0segundo", 17));
        QCOMPARE(entriesOf(QFileInfo(path).absolutePath()), QStringList { QStringLiteral("a.bin") });
        // After commit the writer is closed: both append and a second commit throw.
        QVERIFY_THROWS_EXCEPTION(FileSystemError, write->append("tarde"));
        QVERIFY_THROWS_EXCEPTION(FileSystemError, write->commit());
    }

    void anUnfinishedWriteLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<bool>("discard"); // or only destroyed
        QTest::newRow("discarded") << true;
        QTest::newRow("destroyed unfinished") << false;
    }
    void anUnfinishedWriteLeavesTheTargetAsItWas()
    {
        QFETCH(bool, discard);
        QTemporaryDir root;
        const QString path = joinPath({ root.path(), QStringLiteral("relatorio.csv") });
        QVERIFY(writeTestFile(path, "bom"));
        {
            auto write = files().openStreamedWrite(path);
            // 100000 bytes replacing the three-byte `bom`, which must survive.
            write->append(QByteArray(100000, 'x'));
            if (discard) {
                write->discard();
                // A second discard throws nothing, but commit after a discard does.
                write->discard();
                QVERIFY_THROWS_EXCEPTION(FileSystemError, write->commit());
            }
        }
        QCOMPARE(readTestFile(path), QByteArray("bom"));
        // No temporary file remains beside the target after the unfinished write.
        QCOMPARE(entriesOf(root.path()), QStringList { QStringLiteral("relatorio.csv") });
    }

    void aTargetThatCannotBeWrittenFailsAtOpen()
    {
        QTemporaryDir root;
        const QString blocker = joinPath({ root.path(), QStringLiteral("arquivo") });
        QVERIFY(writeTestFile(blocker, "x"));
        // A folder of the path is a file.
        QVERIFY_THROWS_EXCEPTION(
            FileSystemError, files().openStreamedWrite(joinPath({ blocker, QStringLiteral("a.txt") })));
    }

    void aLargeWriteIsNeverHeldWhole()
    {
        if (peakResidentBytes() < 0)
            QSKIP("the system does not report the peak memory of a process");
        QTemporaryDir root;
        const QString path = joinPath({ root.path(), QStringLiteral("grande.bin") });
        // A 1 MiB chunk written 200 times, 200 MiB in all; peak resident memory may grow by less
        // than 20 MiB.
        const QByteArray chunk(1024 * 1024, 'q');
        const qint64 before = peakResidentBytes();
        auto write = files().openStreamedWrite(path);
        for (int i = 0; i < 200; ++i)
            write->append(chunk);
        write->commit();
        const qint64 added = peakResidentBytes() - before;
        QCOMPARE(QFileInfo(path).size(), 200LL * chunk.size());
        QVERIFY2(added < 20LL * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes added").arg(added)));
    }

    void theFakeStoresOnlyACommittedWrite()
    {
        auto fake = std::make_shared<FakeFileSystem>();
        // Positional braces: the first member is left null and the fake fills the second.
        ScopedPlatform installed({ nullptr, fake });
        {
            auto write = files().openStreamedWrite(QStringLiteral("/d/a.txt"));
            write->append("a");
        }
        // Destroyed without commit, so the fake holds nothing at the path.
        QVERIFY(!fake->contents(QStringLiteral("/d/a.txt")));
        auto write = files().openStreamedWrite(QStringLiteral("/d/a.txt"));
        write->append("a");
        write->append("b");
        write->commit();
        // Only the committed chunks are stored, joined in order as `ab`.
        QCOMPARE(fake->contents(QStringLiteral("/d/a.txt")), std::optional<QByteArray>("ab"));
        fake->failWrites();
        // With writes failing, opening a new stream already throws.
        QVERIFY_THROWS_EXCEPTION(FileSystemError, files().openStreamedWrite(QStringLiteral("/d/b.txt")));
    }
};

VARNO_TEST_MAIN(StreamedFileWriteTest)
#include "tst_streamed_file_write.moc"
