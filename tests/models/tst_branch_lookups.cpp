/*
 * Tests lookups over a list of branches: finding one by exact id, checking a saved selection
 * against the list, and choosing the name to display. Branches come from branchWith, which sets
 * only the id and the three name fields and leaves every other member at its default.
 */
#include "models/BranchLookups.h"
#include "support/TestMain.h"

using namespace varno;

namespace {

BranchConfig branchWith(
    const QString &id, const QString &name = {}, const QString &trade = {}, const QString &legal = {})
{
    BranchConfig branch;
    branch.id = id;
    branch.name = name;
    branch.tradeName = trade;
    branch.legalName = legal;
    return branch;
}

} // namespace

class BranchLookupsTest : public QObject {
    Q_OBJECT
private slots:
    void branchLookups()
    {
        // The duplicate id "1" shows branchById returns the earlier entry, "Um", and " 1" shows
        // ids are not trimmed. A selection survives only as a known id or "all"; anything else
        // falls back to "all", including empty text and an empty list.
        const QList<BranchConfig> branches { branchWith("1", "Um"), branchWith("2", "Dois"), branchWith("1", "Outro") };
        QCOMPARE(branchById(branches, "1")->name, QStringLiteral("Um"));
        QVERIFY(!branchById(branches, " 1"));
        QVERIFY(!branchById(branches, "3"));
        QCOMPARE(validBranchSelection(branches, "2"), QStringLiteral("2"));
        QCOMPARE(validBranchSelection(branches, "all"), QStringLiteral("all"));
        QCOMPARE(validBranchSelection(branches, "9"), QStringLiteral("all"));
        QCOMPARE(validBranchSelection({}, "1"), QStringLiteral("all"));
        QCOMPARE(validBranchSelection({}, ""), QStringLiteral("all"));
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<QString>("legal");
        QTest::addColumn<QString>("expected");
        // The display name is the trimmed trade name, then the trimmed name, then the trimmed
        // legal name. When all three are blank, the result is an empty string.
        QTest::newRow("trade name") << "N"
                                    << " T "
                                    << "L"
                                    << "T";
        QTest::newRow("blank trade takes name") << " N "
                                                << "  "
                                                << "L"
                                                << "N";
        QTest::newRow("legal last") << ""
                                    << " "
                                    << " L "
                                    << "L";
        QTest::newRow("all blank") << ""
                                   << ""
                                   << " "
                                   << "";
    }
    void displayName()
    {
        QFETCH(QString, name);
        QFETCH(QString, trade);
        QFETCH(QString, legal);
        QFETCH(QString, expected);
        QCOMPARE(branchDisplayName(branchWith("x", name, trade, legal)), expected);
    }
};

VARNO_TEST_MAIN(BranchLookupsTest)
#include "tst_branch_lookups.moc"
