/*
 * Qt tests for how fiscal entry JSON becomes model structs, and how workflow statuses and tax rule
 * modes map to queue membership, labels and theme colours. Each model's fromJson is fed
 * hand-written objects, and mismatched types are expected to fall back to defaults, except a
 * rule's enabled, which must throw FormatError. The status rows build a bare document with
 * documentIn and pass it through the queue, tax-rule, effective-status and label functions.
 * Colours are checked against a theme override on a throwaway widget for both brightnesses.
 */
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "features/fiscal_entry/FiscalEntryTaxRuleMode.h"
#include "helpers/Failures.h"
#include "orvella_gallery/theme/Theme.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"

#include <QWidget>

using namespace varno;

// QTest::addColumn and QFETCH need a declared metatype for column types Qt doesn't know, such as
// std::optional<double> in readDouble_data.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Lets the inline raw-string literals be passed where fromJson takes a Json value.
Json parsed(const char *text)
{
    return Json::parse(text);
}

// Builds a document that differs from a default one only in workflowStatus and reason, the two
// inputs the status rows vary.
FiscalEntryDocument documentIn(const QString &status, const QString &reason = {})
{
    FiscalEntryDocument document;
    document.workflowStatus = status;
    document.reason = reason;
    return document;
}

} // namespace

class FiscalEntryModelsTest : public QObject {
    Q_OBJECT
private slots:
    // Each field is given a type it doesn't store. Text "17" becomes id 17, numbers 1 and 5102
    // become text, and a null reason becomes an empty string. Fields given an object, an array,
    // "n/a" or false must not stop the read.
    void documentReadsEveryFieldLeniently()
    {
        const FiscalEntryDocument document = FiscalEntryDocument::fromJson(parsed(R"({
            "id": "17", "branchId": 1, "branchName": "Loja Centro", "companyCnpj": "12.345.678/0001-90",
            "supplierCnpj": " 98 ", "supplierName": "Distribuidora Sul", "accessKey": "3524",
            "varnoFiscalStatus": "classified", "workflowStatus": "ready", "reason": null, "mainCfop": 5102,
            "series": 1, "number": "1234", "issueDate": "2024-03-05", "totalValue": "1234,50", "attempts": 2,
            "manualReleased": true, "model": {"x": [1]}, "operationRuleId": "n/a", "vireveveEntryId": [],
            "updatedAt": false})"));
        QCOMPARE(document.id, 17);
        QCOMPARE(document.branchId, QStringLiteral("1"));
        QCOMPARE(document.supplierCnpj, QStringLiteral(" 98 ")); // texts are not trimmed
        QCOMPARE(document.reason, QString());
        QCOMPARE(document.mainCfop, QStringLiteral("5102"));
        QCOMPARE(document.series, QStringLiteral("1"));
        // A date-only issueDate is expected at local midnight of that day.
        QCOMPARE(document.issueDate, QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
        // "1234,50" is read through the decimal comma rule tested in readDouble.
        QCOMPARE(document.totalValue, std::optional<double>(1234.5));
        QCOMPARE(document.attempts, 2);
        QVERIFY(document.manualReleased);

        // An empty object gives id 0, no date, no total and manualReleased false, with no
        // exception.
        const FiscalEntryDocument empty = FiscalEntryDocument::fromJson(Json::object());
        QCOMPARE(empty.id, 0);
        QCOMPARE(empty.workflowStatus, QString());
        QVERIFY(!empty.issueDate);
        QVERIFY(!empty.totalValue);
        QVERIFY(!empty.manualReleased);
    }

    // Only an integer or a digit string sets id; real 17.0 gives 0. Only a JSON true sets
    // manualReleased; "true" and 1 leave it false.
    void documentFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("manualReleased");
        QTest::addColumn<QDateTime>("issueDate"); // invalid: none
        QTest::newRow("text id") << QByteArray(R"({"id": "17"})") << qint64(17) << false << QDateTime();
        QTest::newRow("id not a number") << QByteArray(R"({"id": "x"})") << qint64(0) << false << QDateTime();
        QTest::newRow("real id") << QByteArray(R"({"id": 17.0})") << qint64(0) << false << QDateTime();
        QTest::newRow("released as text")
            << QByteArray(R"({"manualReleased": "true"})") << qint64(0) << false << QDateTime();
        QTest::newRow("released as 1") << QByteArray(R"({"manualReleased": 1})") << qint64(0) << false << QDateTime();
        // The UTC instant is expected as the same moment at offset UTC-3, so 10:00Z reads 07:00 on
        // the clock.
        QTest::newRow("UTC instant") << QByteArray(R"({"issueDate": "2024-03-05T10:00:00Z"})") << qint64(0) << false
                                     << QDateTime(QDate(2024, 3, 5), QTime(7, 0), Qt::OffsetFromUTC, -3 * 3600);
        // An invoice issued late in the evening stays on its local day.
        QTest::newRow("late evening, offset") << QByteArray(R"({"issueDate": "2024-03-05T22:30:00-03:00"})") << qint64(0)
                                              << false
                                              << QDateTime(QDate(2024, 3, 5), QTime(22, 30), Qt::OffsetFromUTC, -3 * 3600);
        // A day-first date and a non-string date are both expected to give no issueDate.
        QTest::newRow("day first") << QByteArray(R"({"issueDate": "05/03/2024"})") << qint64(0) << false << QDateTime();
        QTest::newRow("date not a text") << QByteArray(R"({"issueDate": true})") << qint64(0) << false << QDateTime();
    }
    void documentFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(qint64, id);
        QFETCH(bool, manualReleased);
        QFETCH(QDateTime, issueDate);
        const FiscalEntryDocument document = FiscalEntryDocument::fromJson(Json::parse(object.toStdString()));
        QCOMPARE(document.id, id);
        QCOMPARE(document.manualReleased, manualReleased);
        // An invalid expected QDateTime stands for "no issueDate", so presence is compared first.
        // The QCOMPARE of values matches instants, since QDateTime equality compares moments, not
        // clock readings.
        QCOMPARE(document.issueDate.has_value(), issueDate.isValid());
        if (issueDate.isValid()) {
            QCOMPARE(*document.issueDate, issueDate);
            QCOMPARE(document.issueDate->date(), issueDate.date()); // the local day and clock
            QCOMPARE(document.issueDate->time(), issueDate.time());
        }
    }

    // Numbers are read directly. Strings are trimmed, and one decimal comma counts as a point.
    // "1.234,56", "", null, a boolean, words and "inf" all give an empty optional.
    void readDouble_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("real") << QByteArray("1234.5") << std::optional<double>(1234.5);
        QTest::newRow("integer") << QByteArray("12") << std::optional<double>(12);
        QTest::newRow("decimal comma") << QByteArray(R"("1234,50")") << std::optional<double>(1234.5);
        QTest::newRow("text with blanks") << QByteArray(R"("  7.25 ")") << std::optional<double>(7.25);
        QTest::newRow("thousands separator") << QByteArray(R"("1.234,56")") << std::optional<double>();
        QTest::newRow("empty text") << QByteArray(R"("")") << std::optional<double>();
        QTest::newRow("null") << QByteArray("null") << std::optional<double>();
        QTest::newRow("boolean") << QByteArray("true") << std::optional<double>();
        QTest::newRow("words") << QByteArray(R"("doze")") << std::optional<double>();
        QTest::newRow("infinity") << QByteArray(R"("inf")") << std::optional<double>();
    }
    void readDouble()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(varno::readDouble(Json::parse(value.toStdString())), expected);
        // A key missing from the object, fetched through jsonAt, must also give no value.
        QVERIFY(!varno::readDouble(jsonAt(Json::object(), "totalValue")));
    }

    // A numeric entryCfop becomes text. The text ids "31" and "12" become optional qint64 values.
    void ruleReadsItsFields()
    {
        const FiscalEntryOperationRule rule = FiscalEntryOperationRule::fromJson(parsed(R"({
            "id": 4, "branchId": "1", "mainCfop": "5403", "entryCfop": 1403, "vireveveOperationId": "31",
            "vireveveOperationCode": "12", "operationDescription": "Compra", "taxRuleMode": "product_all",
            "productRuleSupplierDocuments": "123;456", "enabled": false, "updatedAt": {}})"));
        QCOMPARE(rule.id, 4);
        QCOMPARE(rule.entryCfop, QStringLiteral("1403"));
        QCOMPARE(rule.vireveveOperationId, std::optional<qint64>(31));
        QCOMPARE(rule.vireveveOperationCode, std::optional<qint64>(12));
        QCOMPARE(rule.taxRuleMode, QStringLiteral("product_all"));
        QCOMPARE(rule.productRuleSupplierDocuments, QStringLiteral("123;456"));
        QVERIFY(!rule.enabled);

        // With the keys missing, enabled defaults to true and taxRuleMode to "xml".
        const FiscalEntryOperationRule defaults = FiscalEntryOperationRule::fromJson(Json::object());
        QVERIFY(defaults.enabled);
        QCOMPARE(defaults.taxRuleMode, QStringLiteral("xml"));
        QVERIFY(!defaults.vireveveOperationId);

        // The "xml" default applies only to a missing key: an empty taxRuleMode stays empty. An
        // empty code gives no value, and a null enabled counts as missing, so it stays true.
        const FiscalEntryOperationRule blanks = FiscalEntryOperationRule::fromJson(
            parsed(R"({"taxRuleMode": "", "vireveveOperationCode": "", "enabled": null})"));
        QCOMPARE(blanks.taxRuleMode, QString());
        QVERIFY(!blanks.vireveveOperationCode);
        QVERIFY(blanks.enabled);
    }

    // Unlike the document's lenient manualReleased, a rule's enabled accepts only a boolean, null
    // or no key.
    void ruleEnabledMustBeAFlag_data()
    {
        QTest::addColumn<QByteArray>("enabled");
        QTest::newRow("text") << QByteArray(R"("false")");
        QTest::newRow("number") << QByteArray("0");
        QTest::newRow("list") << QByteArray("[]");
    }
    void ruleEnabledMustBeAFlag()
    {
        QFETCH(QByteArray, enabled);
        // The row's raw JSON is spliced in as the value of enabled, so each row's text must itself
        // be valid JSON.
        const Json object = Json::parse(("{\"enabled\": " + enabled + "}").toStdString());
        QVERIFY_THROWS_EXCEPTION(FormatError, FiscalEntryOperationRule::fromJson(object));
    }

    void optionAndSummary()
    {
        // Text id "8" becomes 8, but real code 12.0 gives 0, the same rule as a document's real
        // id.
        const FiscalEntryOperationOption option = FiscalEntryOperationOption::fromJson(
            parsed(R"({"branchId": 2, "id": "8", "code": 12.0, "description": "Compra revenda", "type": "E"})"));
        QCOMPARE(option.branchId, QStringLiteral("2"));
        QCOMPARE(option.id, 8);
        QCOMPARE(option.code, 0);
        QCOMPARE(option.description, QStringLiteral("Compra revenda"));
        QCOMPARE(option.type, QStringLiteral("E"));
        // launchedToday defaults to 0 and accepts the digit string "3".
        QCOMPARE(FiscalEntrySummary::fromJson(Json::object()).launchedToday, 0);
        QCOMPARE(FiscalEntrySummary::fromJson(parsed(R"({"launchedToday": "3"})")).launchedToday, 3);
    }

    // The queue holds received, the waiting_ states, rejected, ready and ready_to_launch. Matching
    // is exact, so "READY", unknown codes and "" stay out.
    void statuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("inQueue");
        QTest::addColumn<bool>("taxRuleIssue");
        QTest::addColumn<QString>("label"); // of the effective status
        QTest::newRow("received") << "received"
                                  << "" << true << false << "Recebida";
        QTest::newRow("operation link") << "waiting_operation_link"
                                        << "CFOP 5403 sem regra" << true << false << "Vincular CFOP";
        // waiting_operation_link counts as a tax-rule issue only when the reason names an ICMS
        // rule or the product's tax rule. The match ignores case and accents, and the effective
        // status then takes the "Revisar ICMS" label.
        QTest::newRow("operation link for an ICMS rule")
            << "waiting_operation_link"
            << "Falta Regra ICMS para o CFOP 1403" << true << true << "Revisar ICMS";
        QTest::newRow("operation link for the product's rule")
            << "waiting_operation_link"
            << "sem regra tributaria do produto" << true << true << "Revisar ICMS";
        QTest::newRow("operation link for the product's rule, accented")
            << "waiting_operation_link" << QString::fromUtf8("Sem Regra Tributária do Produto") << true << true
            << "Revisar ICMS";
        // waiting_product_link is never a tax-rule issue, even with "regra icms" in its reason,
        // while waiting_tax_rule always is.
        QTest::newRow("product link") << "waiting_product_link"
                                      << "regra icms" << true << false << "Vincular produto";
        QTest::newRow("tax rule, any reason") << "waiting_tax_rule"
                                              << "" << true << true << "Revisar ICMS";
        QTest::newRow("rejected") << "rejected"
                                  << "" << true << false << "Rejeitada";
        QTest::newRow("ready") << "ready"
                               << "" << true << false << "Pronta";
        QTest::newRow("ready to launch") << "ready_to_launch"
                                         << "" << true << false << "Pronta para lancar";
        QTest::newRow("already registered") << "already_registered"
                                            << "" << false << false << "Ja lancada";
        QTest::newRow("launched") << "launched"
                                  << "" << false << false << "Lancada no Vireveve";
        QTest::newRow("empty") << ""
                               << "" << false << false << "";
        // A status with no known label is expected back as its own code, so "" gives "".
        QTest::newRow("capitals") << "READY"
                                  << "" << false << false << "READY";
        QTest::newRow("unknown code") << "on_hold"
                                      << "" << false << false << "on_hold";
    }
    void statuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, reason);
        QFETCH(bool, inQueue);
        QFETCH(bool, taxRuleIssue);
        QFETCH(QString, label);
        const FiscalEntryDocument document = documentIn(status, reason);
        QCOMPARE(isFiscalEntryQueueStatus(document), inQueue);
        QCOMPARE(isFiscalEntryTaxRuleIssue(document), taxRuleIssue);
        QCOMPARE(fiscalEntryStatusLabel(fiscalEntryEffectiveStatus(document)), label);
    }

    // The "all" filter value has its own label, separate from the document statuses.
    void filterLabel() { QCOMPARE(fiscalEntryStatusLabel(QStringLiteral("all")), QStringLiteral("Pendentes")); }

    // Warning is used for received, operation link and tax rule; error for product link and
    // rejected; success for the ready and launched states. already_registered and unknown codes
    // get info.
    void statusColors_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("slot");
        QTest::newRow("received") << "received"
                                  << "warning";
        QTest::newRow("operation link") << "waiting_operation_link"
                                        << "warning";
        QTest::newRow("product link") << "waiting_product_link"
                                      << "error";
        QTest::newRow("tax rule") << "waiting_tax_rule"
                                  << "warning";
        QTest::newRow("already registered") << "already_registered"
                                            << "info";
        QTest::newRow("rejected") << "rejected"
                                  << "error";
        QTest::newRow("ready") << "ready"
                               << "success";
        QTest::newRow("ready to launch") << "ready_to_launch"
                                         << "success";
        QTest::newRow("launched") << "launched"
                                  << "success";
        QTest::newRow("unknown") << "on_hold"
                                 << "info";
    }
    void statusColors()
    {
        QFETCH(QString, status);
        QFETCH(QString, slot);
        // Expected colours are read from the same widget under each brightness, so the test fixes
        // the slot chosen, not a colour value. The error slot comes from the theme scheme, the
        // others from the app colours.
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            QWidget widget;
            setThemeOverride(&widget, AppOrvellaTheme::forBrightness(brightness));
            const AppOrvellaColors &colors = orvella(&widget);
            const QColor expected = slot == QLatin1String("warning") ? colors.warning
                : slot == QLatin1String("success")                   ? colors.success
                : slot == QLatin1String("info")                      ? colors.info
                                                                     : themeOf(&widget).scheme.error;
            QCOMPARE(fiscalEntryStatusColor(&widget, status), expected);
        }
    }

    // Only the exact lowercase product_suppliers and product_all are kept; "", "XML" and "product"
    // fall back to "xml". Both labels follow the normalised mode.
    void taxRuleModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("valid");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shortLabel");
        const QString xmlLabel = QStringLiteral("Usar tributacao do XML");
        const QString xmlShort = QStringLiteral("tributacao do XML");
        QTest::newRow("xml") << "xml"
                             << "xml" << xmlLabel << xmlShort;
        QTest::newRow("empty") << ""
                               << "xml" << xmlLabel << xmlShort;
        QTest::newRow("capitals") << "XML"
                                  << "xml" << xmlLabel << xmlShort;
        QTest::newRow("partial") << "product"
                                 << "xml" << xmlLabel << xmlShort;
        QTest::newRow("suppliers") << "product_suppliers"
                                   << "product_suppliers"
                                   << "Usar regra do produto para fornecedores informados"
                                   << "regra do produto: fornecedores";
        QTest::newRow("all") << "product_all"
                             << "product_all"
                             << "Usar regra do produto para todos"
                             << "regra do produto: todos";
    }
    void taxRuleModes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, valid);
        QFETCH(QString, label);
        QFETCH(QString, shortLabel);
        QCOMPARE(validFiscalTaxRuleMode(mode), valid);
        QCOMPARE(fiscalTaxRuleModeLabel(mode), label);
        QCOMPARE(fiscalTaxRuleModeShortLabel(mode), shortLabel);
    }
};

VARNO_TEST_MAIN(FiscalEntryModelsTest)
#include "tst_fiscal_entry_models.moc"
