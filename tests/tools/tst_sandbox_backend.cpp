#include "api/LocalControlHttpClient.h"
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "helpers/JsonReaders.h"
#include "support/FakeBackend.h"
#include "support/TestMain.h"

#include <QSet>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
bool validCnpj(const QString &digits)
{
    if (digits.size() != 14 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    auto checkDigit = [&](int length) {
        int sum = 0;
        int weight = length - 7; // 5 for the first digit, 6 for the second
        for (int i = 0; i < length; ++i) {
            sum += digits[i].digitValue() * weight;
            weight = weight == 2 ? 9 : weight - 1;
        }
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    return checkDigit(12) == digits[12].digitValue() && checkDigit(13) == digits[13].digitValue();
}
} // namespace

// The sample replies that the sandbox backend serves, read the way the
// console reads them.
class SandboxBackendTest : public QObject {
    Q_OBJECT
    FakeBackend backend_;
    LocalControlHttpClient client_;

    Json get(const QString &path)
    {
        const auto response = awaitTask(client_.get(apiUrl(path), 5s));
        if (response.statusCode != 200)
            qFatal("%s answered %d", qPrintable(path), response.statusCode);
        return response.json();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(backend_.start());
        backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
    }

    void settingsCarryThreeBranchesWithValidCnpjs()
    {
        const Json settings = get("/api/monitor/settings/current");
        QVERIFY(settings.is_object());
        const auto branches = objectItems(jsonAt(settings, "branches"));
        QCOMPARE(int(branches.size()), 3);
        QSet<QString> ids;
        for (const Json &branch : branches) {
            QVERIFY2(validCnpj(strictText(branch, "cnpj")), qPrintable(strictText(branch, "cnpj")));
            ids.insert(textOf(branch, "branchId"));
        }
        QCOMPARE(ids.size(), 3);
        const Json &login = jsonAt(settings, "vireveve");
        QVERIFY(!strictText(login, "host").isEmpty() && !strictText(login, "database").isEmpty()
            && !strictText(login, "user").isEmpty());
    }

    // The lock is free and the sends are idle; the product lookup runs, so
    // that the console shows a routine it follows.
    void lockIsFreeAndOnlyTheLookupRuns()
    {
        QVERIFY(get("/api/monitor/diagnostics/varnofiscal-lock").at("isActive") == Json(false));
        for (const char *key : { "varnofiscal-sped-0200", "varnofiscal-returns", "varnofiscal-product-lookup" }) {
            const Json activity = get(QStringLiteral("/api/monitor/activity/") + key);
            QVERIFY2(activity.is_object() && jsonAt(activity, "isBusy").is_boolean(), key);
            QCOMPARE(strictBool(activity, "isBusy"), QByteArray(key) == "varnofiscal-product-lookup");
        }
    }

    // The fiscal-entry queue holds documents in every status, an operation
    // link that waits for an ICMS rule, rules of two branches (one disabled)
    // and ERP operations of two of the three branches.
    void fiscalEntryRepliesCoverEveryStatus()
    {
        const auto documents =
            readObjectList(get("/api/monitor/fiscal-entry/documents"), FiscalEntryDocument::fromJson);
        QVERIFY(documents.size() >= 12);
        QSet<QString> statuses;
        bool icmsRuleIssue = false;
        for (const FiscalEntryDocument &document : documents) {
            statuses.insert(document.workflowStatus);
            icmsRuleIssue |= document.workflowStatus == fiscal_entry_status::waitingOperationLink
                && isFiscalEntryTaxRuleIssue(document);
            QVERIFY2(validCnpj(document.supplierCnpj), qPrintable(document.supplierCnpj));
            QCOMPARE(document.accessKey.size(), 44);
        }
        QCOMPARE(statuses,
            QSet<QString>({ "received", "waiting_operation_link", "waiting_product_link", "waiting_tax_rule",
                "already_registered", "rejected", "ready", "ready_to_launch", "launched" }));
        QVERIFY(icmsRuleIssue);
        QCOMPARE(FiscalEntrySummary::fromJson(get("/api/monitor/fiscal-entry/summary")).launchedToday, 3);
        const auto rules =
            readObjectList(get("/api/monitor/fiscal-entry/operation-rules"), FiscalEntryOperationRule::fromJson);
        QVERIFY(std::any_of(rules.begin(), rules.end(), [](const auto &rule) { return !rule.enabled; }));
        QSet<QString> operationBranches;
        for (const auto &option :
            readObjectList(get("/api/monitor/fiscal-entry/operations"), FiscalEntryOperationOption::fromJson))
            operationBranches.insert(option.branchId);
        QCOMPARE(operationBranches, QSet<QString>({ "1", "2" }));
        for (const char *path : { "/api/monitor/fiscal-entry/sync-classified", "/api/monitor/fiscal-entry/xml/manual",
                 "/api/monitor/fiscal-entry/xml/launch" }) {
            const auto response = awaitTask(client_.post(apiUrl(QString::fromLatin1(path)), {}, 5s));
            QCOMPARE(response.statusCode, 200);
            QVERIFY2(!strictText(response.json(), "message").isEmpty(), path);
        }
    }
};

VARNO_TEST_MAIN(SandboxBackendTest)
#include "tst_sandbox_backend.moc"
