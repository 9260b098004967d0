/*
 * Tests for branch records read from and written to JSON: which keys feed each field, the
 * fallbacks and normalised codes used for missing, null or older keys, which mistyped values throw
 * FormatError, and what toJson leaves out. It also covers list decoding, copyWith, and the code
 * and label helpers. Field checks go through fieldOf, which renders any named field as text so one
 * table can cover members of different types. lastSyncIsParsedOrNow swaps in a fixed clock, and
 * cleanup resets it after each test function so the fixed time cannot reach later slots.
 */
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "models/BranchConfig.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace varno;
using varno::testing::fixtureJson;

namespace {

// Returns the named member as text. The three non-text fields are formatted first; any other name
// is read through a member pointer taken from the table.
QString fieldOf(const BranchConfig &branch, const QString &field)
{
    // Built once on first use and holds only QString members. Row field names must be one of these
    // keys or one of the three names handled below.
    static const QHash<QString, QString BranchConfig::*> texts {
        { "id", &BranchConfig::id },
        { "name", &BranchConfig::name },
        { "legalName", &BranchConfig::legalName },
        { "tradeName", &BranchConfig::tradeName },
        { "cnpj", &BranchConfig::cnpj },
        { "squareMeters", &BranchConfig::squareMeters },
        { "municipalCode", &BranchConfig::municipalCode },
        { "taxRegime", &BranchConfig::taxRegime },
        { "spedProfile", &BranchConfig::spedProfile },
        { "number", &BranchConfig::number },
        { "defaultEntryOrigin", &BranchConfig::defaultEntryOrigin },
        { "defaultOutputScenario", &BranchConfig::defaultOutputScenario },
    };
    // The flag becomes "true" or "false", health becomes its enum value as a number (0, 1 or 2 in
    // the rows below), and the counter becomes plain digits.
    if (field == QLatin1String("enabled"))
        return branch.enabled ? "true" : "false";
    if (field == QLatin1String("health"))
        return QString::number(int(branch.health));
    if (field == QLatin1String("pendingDocuments"))
        return QString::number(branch.pendingDocuments);
    return branch.*texts.value(field);
}

} // namespace

class BranchConfigTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::reset(); }

    void readsFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // An absent or null id becomes "branch_" plus the index given to fromJson, so {} at index
        // 3 gives branch_3. A numeric id is kept as text, and id beats branchId.
        QTest::newRow("id fallback uses the index") << QByteArray("{}") << 3 << "id"
                                                    << "branch_3";
        QTest::newRow("null id falls back too") << QByteArray(R"({"id":null})") << 1 << "id"
                                                << "branch_1";
        QTest::newRow("numeric id as text") << QByteArray(R"({"id":7})") << 0 << "id"
                                            << "7";
        QTest::newRow("id wins over branchId") << QByteArray(R"({"id":"a","branchId":"b"})") << 0 << "id"
                                               << "a";
        // With only tradeName, name takes it and legalName stays empty. legalName falls back to
        // branchName ("Filial"), not to tradeName. An empty name skips branchName "x" and lands on
        // tradeName "T". Names are kept untrimmed.
        QTest::newRow("only tradeName: name") << QByteArray(R"({"tradeName":"Loja"})") << 0 << "name"
                                              << "Loja";
        QTest::newRow("only tradeName: legalName empty") << QByteArray(R"({"tradeName":"Loja"})") << 0 << "legalName"
                                                         << "";
        QTest::newRow("legalName falls back to the name text")
            << QByteArray(R"({"branchName":"Filial","tradeName":"Fantasia"})") << 0 << "legalName"
            << "Filial";
        QTest::newRow("empty name takes the trade name")
            << QByteArray(R"({"name":"","branchName":"x","tradeName":"T"})") << 0 << "name"
            << "T";
        QTest::newRow("names are not trimmed") << QByteArray(R"({"name":" A "})") << 0 << "name"
                                               << " A ";
        // The area keeps its JSON number text, so 120.0 stays "120.0" rather than being reprinted
        // as 120.
        QTest::newRow("real floor area as text") << QByteArray(R"({"squareMeters":120.5})") << 0 << "squareMeters"
                                                 << "120.5";
        QTest::newRow("whole real floor area keeps .0")
            << QByteArray(R"({"squareMeters":120.0})") << 0 << "squareMeters"
            << "120.0";
        // The regime is trimmed and matched case-insensitively, so "  lucro real " becomes LR.
        // "lucro" alone matches no regime and gives an empty code. The older key regimeTributario
        // is read as well.
        QTest::newRow("tax regime in words") << QByteArray(R"({"taxRegime":"  lucro real "})") << 0 << "taxRegime"
                                             << "LR";
        QTest::newRow("tax regime word alone") << QByteArray(R"({"taxRegime":"lucro"})") << 0 << "taxRegime"
                                               << "";
        QTest::newRow("tax regime older key") << QByteArray(R"({"regimeTributario":"sn"})") << 0 << "taxRegime"
                                              << "SN";
        // The entry origin falls back to ED when absent or unrecognised. The output scenario falls
        // back to SNC, and its older key defaultOutputCode is trimmed and upper-cased (" svc"
        // becomes SVC).
        QTest::newRow("unknown entry origin")
            << QByteArray(R"({"defaultEntryOrigin":"XX"})") << 0 << "defaultEntryOrigin"
            << "ED";
        QTest::newRow("missing entry origin") << QByteArray("{}") << 0 << "defaultEntryOrigin"
                                              << "ED";
        QTest::newRow("missing output scenario") << QByteArray("{}") << 0 << "defaultOutputScenario"
                                                 << "SNC";
        QTest::newRow("output scenario older key")
            << QByteArray(R"({"defaultOutputCode":" svc"})") << 0 << "defaultOutputScenario"
            << "SVC";
        // An absent flag reads false, and a null in a strictly typed text field reads as an empty
        // string rather than failing.
        QTest::newRow("absent flag") << QByteArray("{}") << 0 << "enabled"
                                     << "false";
        QTest::newRow("null strict text") << QByteArray(R"({"cnpj":null})") << 0 << "cnpj"
                                          << "";
        // An absent or null health is healthy (0). "ATTENTION" matches case-insensitively (1). "
        // attention" is not trimmed, so it lands on stopped (2), as does any other word.
        QTest::newRow("no health is healthy") << QByteArray("{}") << 0 << "health"
                                              << "0";
        QTest::newRow("null health is healthy") << QByteArray(R"({"health":null})") << 0 << "health"
                                                << "0";
        QTest::newRow("attention in capitals") << QByteArray(R"({"health":"ATTENTION"})") << 0 << "health"
                                               << "1";
        QTest::newRow("leading blank is stopped") << QByteArray(R"({"health":" attention"})") << 0 << "health"
                                                  << "2";
        QTest::newRow("other health is stopped") << QByteArray(R"({"health":"down"})") << 0 << "health"
                                                 << "2";
        QTest::newRow("pending counter") << QByteArray(R"({"pendingDocuments":9})") << 0 << "pendingDocuments"
                                         << "9";
    }
    void readsFields()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, index);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(fieldOf(BranchConfig::fromJson(parseJson(json), index), field), expected);
    }

    // Each of these keys is typed strictly: a wrong JSON type throws instead of falling back.
    // Neither the text "true" nor the number 1 counts as a flag, and 3.0 does not count as an
    // integer counter.
    void strictFieldsFailTheDecode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("cnpj as number") << QByteArray(R"({"cnpj":12345678000195})");
        QTest::newRow("city as flag") << QByteArray(R"({"city":true})");
        QTest::newRow("tokenAlias as list") << QByteArray(R"({"tokenAlias":["a"]})");
        QTest::newRow("enabled as text") << QByteArray(R"({"enabled":"true"})");
        QTest::newRow("enabled as number") << QByteArray(R"({"enabled":1})");
        QTest::newRow("pending as real") << QByteArray(R"({"pendingDocuments":3.0})");
        QTest::newRow("divergences as text") << QByteArray(R"({"pendingDivergences":"3"})");
    }
    void strictFieldsFailTheDecode()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, BranchConfig::fromJson(parseJson(json), 0));
    }

    void lastSyncIsParsedOrNow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("expected");
        // Must equal what the clock provider in the test body returns. Rows that cannot yield a
        // real local time expect this value, including the non-existent 30 February.
        const QDateTime now(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime);
        QTest::newRow("local text") << QByteArray(R"({"lastSync":"2026-03-01T08:30:00"})")
                                    << QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::LocalTime);
        // 08:30 UTC shown as 05:30 local means this row expects a local clock three hours behind
        // UTC.
        QTest::newRow("with zone, on the local clock") << QByteArray(R"({"lastSync":"2026-03-01T08:30:00Z"})")
                                                       << QDateTime(QDate(2026, 3, 1), QTime(5, 30), Qt::LocalTime);
        QTest::newRow("absent") << QByteArray("{}") << now;
        QTest::newRow("unreadable") << QByteArray(R"({"lastSync":"ontem"})") << now;
        QTest::newRow("number") << QByteArray(R"({"lastSync":2026})") << now;
        QTest::newRow("impossible day") << QByteArray(R"({"lastSync":"2026-02-30T08:00:00"})") << now;
    }
    void lastSyncIsParsedOrNow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, expected);
        // Fixes "now" so the fallback rows have a known value; cleanup removes the override
        // afterwards.
        Clock::setNowProvider([] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime); });
        const QDateTime lastSync = BranchConfig::fromJson(parseJson(json), 0).lastSync;
        // QDateTime equality compares instants, so the separate date and time checks are what
        // prove the value is held on the local clock and not merely the same moment.
        QCOMPARE(lastSync, expected);
        QCOMPARE(lastSync.date(), expected.date());
        QCOMPARE(lastSync.time(), expected.time());
    }

    // A branch decoded from the older-key fixture must re-encode to the second fixture exactly.
    // Both sides are dumped with indent 2 and compared as text, so key order and any differing
    // value show up in the failure output.
    void olderKeysReadAndWriteBack()
    {
        const BranchConfig branch = BranchConfig::fromJson(fixtureJson("models/branch_older_keys.json"), 0);
        const Json written = branch.toJson();
        QCOMPARE(QString::fromStdString(written.dump(2)),
            QString::fromStdString(fixtureJson("models/branch_older_keys_written.json").dump(2)));
        QCOMPARE(branch.pendingDocuments, 4);
    }

    // The status fields are given non-default values first, so their absence from the 22 written
    // keys shows toJson skips them rather than omitting empty values.
    void toJsonLeavesOutStatusFields()
    {
        BranchConfig branch;
        branch.health = HealthState::attention;
        branch.pendingDivergences = 2;
        branch.lastSync = QDateTime::currentDateTime();
        const Json written = branch.toJson();
        QCOMPARE(int(written.size()), 22);
        for (const char *key : { "lastSync", "health", "pendingDocuments", "pendingDivergences" })
            QVERIFY2(!written.contains(key), key);
    }

    // Non-object items are skipped but still advance the index. In [1, {name a}, "x", {id b}, {}],
    // the object at position 1 gets branch_1 and the one at position 4 gets branch_4. A top-level
    // object instead of a list yields no branches.
    void listsCountEveryItemForTheIndex()
    {
        const auto branches = branchesFromJson(parseJson(R"([1, {"name":"a"}, "x", {"id":"b"}, {}])"));
        QCOMPARE(branches.size(), 3);
        QCOMPARE(branches[0].id, QStringLiteral("branch_1"));
        QCOMPARE(branches[1].id, QStringLiteral("b"));
        QCOMPARE(branches[2].id, QStringLiteral("branch_4"));
        QVERIFY(branchesFromJson(parseJson(R"({"id":"a"})")).isEmpty());
    }

    // Fields not set in the override keep the source's values, so an empty override compares equal
    // to the original. Unlike fromJson, copyWith stores codes without normalising them.
    void copyWithReplacesOnlyWhatIsGiven()
    {
        const BranchConfig branch = BranchConfig::fromJson(parseJson(R"({"id":"1","name":"A","uf":"SP"})"), 0);
        const BranchConfig copy = branch.copyWith({ .name = QStringLiteral("B"), .enabled = true });
        QCOMPARE(copy.id, QStringLiteral("1"));
        QCOMPARE(copy.name, QStringLiteral("B"));
        QCOMPARE(copy.uf, QStringLiteral("SP"));
        QVERIFY(copy.enabled);
        QVERIFY(branch.copyWith({}) == branch);
        // Codes go in as given.
        QCOMPARE(
            branch.copyWith({ .taxRegime = QStringLiteral("lucro real") }).taxRegime, QStringLiteral("lucro real"));
    }

    // Each row gives the helper kind, the raw input, the expected code and the expected label. The
    // labeller gets the raw input too, so labels normalise as well. Unknown regimes give an empty
    // code and "Nao informado", while unknown origins and scenarios take the ED and SNC defaults
    // and their labels.
    void normalisersAndLabels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("regime SN") << "tax"
                                   << " sn "
                                   << "SN"
                                   << "SN - Simples Nacional";
        QTest::newRow("regime simples") << "tax"
                                        << "Simples Nacional"
                                        << "SN"
                                        << "SN - Simples Nacional";
        QTest::newRow("regime LP") << "tax"
                                   << "lucro presumido"
                                   << "LP"
                                   << "LP - Lucro Presumido";
        QTest::newRow("regime LR") << "tax"
                                   << "LR"
                                   << "LR"
                                   << "LR - Lucro Real";
        QTest::newRow("regime unknown") << "tax"
                                        << "lucro"
                                        << ""
                                        << "Nao informado";
        QTest::newRow("regime empty") << "tax"
                                      << ""
                                      << ""
                                      << "Nao informado";
        QTest::newRow("origin EI") << "origin"
                                   << "ei"
                                   << "EI"
                                   << "Industria";
        QTest::newRow("origin ES") << "origin"
                                   << " ES"
                                   << "ES"
                                   << "Simples Nacional";
        QTest::newRow("origin BO") << "origin"
                                   << "bo"
                                   << "BO"
                                   << "Bonificacao";
        QTest::newRow("origin TR") << "origin"
                                   << "TR"
                                   << "TR"
                                   << "Transferencia";
        QTest::newRow("origin ED") << "origin"
                                   << "ED"
                                   << "ED"
                                   << "Distribuidor";
        QTest::newRow("origin unknown") << "origin"
                                        << "industria"
                                        << "ED"
                                        << "Distribuidor";
        QTest::newRow("scenario SAC") << "output"
                                      << "sac"
                                      << "SAC"
                                      << "SAC - Saida atacado contribuinte";
        QTest::newRow("scenario SAS") << "output"
                                      << "SAS"
                                      << "SAS"
                                      << "SAS - Saida atacado Simples Nacional";
        QTest::newRow("scenario SVC") << "output"
                                      << "svc "
                                      << "SVC"
                                      << "SVC - Saida varejo contribuinte";
        QTest::newRow("scenario SNC") << "output"
                                      << "SNC"
                                      << "SNC"
                                      << "SNC - Saida nao contribuinte / PDV";
        QTest::newRow("scenario unknown") << "output"
                                          << "pdv"
                                          << "SNC"
                                          << "SNC - Saida nao contribuinte / PDV";
    }
    void normalisersAndLabels()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, code);
        QFETCH(QString, label);
        using Normaliser = QString (*)(const std::optional<QString> &);
        using Labeller = QString (*)(const QString &);
        const QHash<QString, std::pair<Normaliser, Labeller>> helpers {
            { "tax", { &normalizeTaxRegimeText, &taxRegimeLabel } },
            { "origin", { &normalizeEntryOriginText, &entryOriginLabel } },
            { "output", { &normalizeOutputScenarioText, &outputScenarioLabel } },
        };
        const auto [normalise, labelOf] = helpers.value(kind);
        // QString converts implicitly to std::optional<QString>, so an empty row input is a
        // present empty text, unlike the nullopt cases below.
        QCOMPARE(normalise(input), code);
        QCOMPARE(labelOf(input), label);
    }

    // Unlike an absent health key in JSON, which decodes as healthy, a missing text given directly
    // to healthStateFromApi means stopped. "Healthy" is matched without regard to case.
    void missingTextsNormaliseToTheirDefaults()
    {
        QCOMPARE(normalizeTaxRegimeText(std::nullopt), QString());
        QCOMPARE(normalizeEntryOriginText(std::nullopt), QStringLiteral("ED"));
        QCOMPARE(normalizeOutputScenarioText(std::nullopt), QStringLiteral("SNC"));
        QCOMPARE(healthStateFromApi(std::nullopt), HealthState::stopped);
        QCOMPARE(healthStateFromApi(QStringLiteral("Healthy")), HealthState::healthy);
    }

    // The typed token wins unless it is empty or only blanks, and it is returned untrimmed. An
    // empty stored token does not change this.
    void typedTokenWinsUnlessBlank_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank typed") << "   "
                                     << "stored"
                                     << "stored";
        QTest::newRow("empty typed") << ""
                                     << "stored"
                                     << "stored";
        QTest::newRow("typed keeps its blanks") << " key "
                                                << "stored"
                                                << " key ";
        QTest::newRow("typed over empty stored") << "key"
                                                 << ""
                                                 << "key";
    }
    void typedTokenWinsUnlessBlank()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(resolveBranchTokenAfterValidation(typed, stored), expected);
    }
};

VARNO_TEST_MAIN(BranchConfigTest)
#include "tst_branch_config.moc"
