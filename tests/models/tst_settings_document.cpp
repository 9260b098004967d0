/*
 * Tests the round trip between the settings form and the JSON settings document. settingsPayload
 * builds the document from a SettingsForm and a branch list. That list usually comes from
 * currentBranchSettingsFromControllers, after syncControllers has made per-branch controllers
 * keyed by branch id. applySettingsDocument goes the other way, filling the form's controllers,
 * flags and branches from a parsed document. The cases pin the form defaults, the exact written
 * bytes against a fixture, how typed numbers, floor areas and the pricing base URL are normalised,
 * which malformed input throws FormatError, and when storedSettingsAreEmpty treats a stored
 * document as empty.
 */
#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "models/IcmsRules.h"
#include "models/SettingsDocument.h"
#include "models/SettingsForm.h"
#include "support/Fixtures.h"
#include "support/TestMain.h"

using namespace varno;

namespace {

// Builds a BranchConfig with only id and name set and every other field at its default, so each
// test sets just the fields it checks.
BranchConfig branch(const QString &id, const QString &name)
{
    BranchConfig value;
    value.id = id;
    value.name = name;
    return value;
}

// A form whose one branch holds the given floor area, as typed.
QString buildWithFloorArea(const QString &typed, Json *written)
{
    SettingsForm form;
    // The branch goes straight into settingsPayload with no controllers, so squareMeters reaches
    // the writer exactly as typed.
    BranchConfig only = branch(QStringLiteral("01"), QStringLiteral("Loja"));
    only.squareMeters = typed;
    // On success only the floor-area value is copied out. On FormatError the error's message is
    // returned in place of "ok" and written is left alone, so a data row can state either outcome
    // as one string.
    try {
        *written = settingsPayload(form, { only })["branches"][0]["squareMeters"];
        return QStringLiteral("ok");
    } catch (const FormatError &error) {
        return error.message();
    }
}

} // namespace

class SettingsDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void formStartsWithTheDefaults()
    {
        // The two-argument constructor seeds the login fields, and the checks below show they are
        // kept untrimmed, spaces included.
        SettingsForm form(QStringLiteral("legado"), QStringLiteral(" senha "));
        QCOMPARE(form.returnCheckTimeController.text(), QStringLiteral("01:00"));
        QCOMPARE(form.send0200Time1Controller.text(), QStringLiteral("08:00"));
        QCOMPARE(form.send0200Time2Controller.text(), QStringLiteral("18:00"));
        QCOMPARE(form.pricingIntervalController.text(), QStringLiteral("20"));
        QCOMPARE(form.fiscalEntryIntervalController.text(), QStringLiteral("30"));
        QCOMPARE(form.fiscalEntryPageSizeController.text(), QStringLiteral("100"));
        QCOMPARE(form.pricingPriceCheckIntervalController.text(), QStringLiteral("5"));
        QCOMPARE(form.pricingBaseUrlController.text(), varnoFiscalIntegrationUrl);
        QCOMPARE(form.icmsCfopRulesController.text(), defaultIcmsCfopRulesJsonText);
        QCOMPARE(form.icmsCstCsosnMappingsController.text(), defaultIcmsCstCsosnMappingsJsonText);
        QCOMPARE(form.vireveveUserController.text(), QStringLiteral("legado"));
        QCOMPARE(form.virevevePasswordController.text(), QStringLiteral(" senha "));
        QVERIFY(form.fiscalDocumentsMonitoringEnabled && form.applyTaxCorrectionsToItems);
        QVERIFY(!form.pricingEnabled && !form.fiscalEntryEnabled && !form.storeInVireveveManifestTables);
        // The defaults themselves must be savable.
        const Json document = settingsPayload(form, {});
        // The default CFOP and CST/CSOSN texts must parse into exactly these counts, so any edit
        // to either default text shows up here.
        QCOMPARE(document["icmsCfopRules"].size(), size_t(16));
        QCOMPARE(document["icmsCstCsosnMappings"].size(), size_t(11));
    }

    // Fills the form with untrimmed text, a blank base URL, a non-numeric price-check interval, an
    // empty page size and a zero entry interval. It adds two branches, then requires the written
    // document to match the fixture byte for byte.
    void documentFromTheFormMatchesFixture()
    {
        SettingsForm form;
        form.webhookController.setText(QStringLiteral(" https://hook.example/x "));
        form.returnCheckTimeController.setText(QStringLiteral(" 02:30 "));
        form.icmsCfopRulesController.setText(QStringLiteral(
            R"({"agrupamentos":[{"TIPO":"V","cfop_estadual":"5405","cfop_interestadual":"6405","grupoCst":"ST"}]})"));
        form.icmsCstCsosnMappingsController.setText(
            QStringLiteral(R"([{"cst":"60","csosn":"500","descricao":" ICMS ST retido "}])"));
        form.pricingEnabled = true;
        form.applyReleasedProductPrices = true;
        form.pricingBaseUrlController.setText(QStringLiteral("  "));
        form.pricingIntervalController.setText(QStringLiteral(" 15 "));
        form.pricingPriceCheckIntervalController.setText(QStringLiteral("cinco"));
        form.storeInVireveveManifestTables = true;
        form.applyTaxCorrectionsToItems = false;
        form.fiscalEntryEnabled = true;
        form.fiscalEntryPageSizeController.setText(QString());
        form.fiscalEntryIntervalController.setText(QStringLiteral("0"));
        form.vireveveUserController.setText(QStringLiteral(" admin "));
        form.virevevePasswordController.setText(QStringLiteral(" s3nha "));

        BranchConfig centre = branch(QStringLiteral("01"), QStringLiteral("Loja Centro"));
        // Disabled here, but branchEnabled set after syncControllers turns it back on, and the
        // written document follows branchEnabled.
        centre.enabled = false;
        centre.testCnpj = QStringLiteral("99.999.999/0001-99");
        centre.defaultEntryOrigin = QStringLiteral("ei");
        centre.defaultOutputScenario = QStringLiteral(" sac");
        centre.city = QStringLiteral("Campinas");
        BranchConfig depot = branch(QStringLiteral("02"), QStringLiteral("Deposito"));
        // "xx" is not a known entry origin, so the fixture records what the writer makes of an
        // unknown code.
        depot.defaultEntryOrigin = QStringLiteral("xx");
        form.branches = { centre, depot };
        // Must run after form.branches is set. It creates the per-branch controllers, keyed by id,
        // that the lines below write into.
        syncControllers(form);

        // What the operator typed in the branch forms.
        const QString id = QStringLiteral("01");
        form.branchCnpjControllers[id]->setText(QStringLiteral("12.345.678/0001-90"));
        form.branchUfControllers[id]->setText(QStringLiteral(" sp "));
        form.branchTokenAliasControllers[id]->setText(QStringLiteral(" loja-centro "));
        form.branchTestTokenControllers[id]->setText(QStringLiteral("tk"));
        form.branchSquareMetersControllers[id]->setText(QStringLiteral(" 120 "));
        form.branchMunicipalCodeControllers[id]->setText(QStringLiteral("3550308"));
        form.branchTaxRegimeControllers[id]->setText(QStringLiteral(" lucro presumido "));
        form.branchSpedProfileControllers[id]->setText(QStringLiteral("A"));
        form.branchActivityTypeControllers[id]->setText(QStringLiteral("1"));
        form.branchStateRegistrationControllers[id]->setText(QStringLiteral("110042490114"));
        form.branchStreetControllers[id]->setText(QStringLiteral("Rua Direita"));
        form.branchNumberControllers[id]->setText(QStringLiteral("10"));
        form.branchDistrictControllers[id]->setText(QStringLiteral("Centro"));
        form.branchEnabled[id] = true;
        // Branch 02 gets a decimal comma and a blank municipal code, covering the comma-to-point
        // conversion and blank-to-null handling in the same document.
        form.branchSquareMetersControllers[QStringLiteral("02")]->setText(QStringLiteral("120,5"));
        form.branchMunicipalCodeControllers[QStringLiteral("02")]->setText(QStringLiteral("   "));

        // The branch list is rebuilt from the controllers, so the typed values win over the fields
        // set on centre and depot.
        const Json document = settingsPayload(form, currentBranchSettingsFromControllers(form));
        // Bytes, not an unordered comparison: key order and 120.0 versus 120
        // are part of what the backend reads.
        QCOMPARE(QString::fromUtf8(jsonBytes(document, 2)) + u'\n',
            QString::fromUtf8(testing::fixtureBytes("models/settings_document_written.json")));
    }

    // Integer fields take trimmed text that parses as a whole 64-bit number, signs included.
    // Letters, a decimal, empty text, or 20 digits (more than the 19 of the qint64 maximum) all
    // fall back to the pricing interval's default of 20.
    void formNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("written");
        QTest::newRow("letters") << "vinte" << qint64(20);
        QTest::newRow("blanks around") << " 15 " << qint64(15);
        QTest::newRow("negative") << "-3" << qint64(-3);
        QTest::newRow("plus sign") << "+7" << qint64(7);
        QTest::newRow("decimal") << "1.5" << qint64(20);
        QTest::newRow("empty") << "" << qint64(20);
        QTest::newRow("too long") << "99999999999999999999" << qint64(20);
    }
    void formNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, written);
        SettingsForm form;
        form.pricingIntervalController.setText(typed);
        const Json value = settingsPayload(form, {})["pricing"]["intervalMinutes"];
        // The value must be a JSON integer, not a real, as well as have the right value.
        QVERIFY(value.is_number_integer());
        QCOMPARE(value.get<qint64>(), written);
    }

    // Floor area is written as a JSON real. A comma counts as the decimal point, "120" becomes
    // 120.0, exponents are accepted, and empty or blank text gives null. Failures name the branch
    // and show the text after the comma swap: "1.234,5" becomes "1.234.5", which has two points
    // and is rejected. NaN, Infinity and 1e999, which overflows a double, are rejected too.
    void floorArea_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("whole number is a real") << "120"
                                                << "ok" << QByteArray("120.0");
        QTest::newRow("decimal comma") << "120,5"
                                       << "ok" << QByteArray("120.5");
        QTest::newRow("decimal point, blanks") << " 80.25 "
                                               << "ok" << QByteArray("80.25");
        QTest::newRow("exponent") << "1e3"
                                  << "ok" << QByteArray("1000.0");
        QTest::newRow("empty") << ""
                               << "ok" << QByteArray("null");
        QTest::newRow("blanks") << "   "
                                << "ok" << QByteArray("null");
        const QString notNumber = QStringLiteral("a metragem da filial Loja nao e um numero: ");
        QTest::newRow("thousands separator") << "1.234,5" << notNumber + "1.234.5" << QByteArray();
        QTest::newRow("unit") << "120 m2" << notNumber + "120 m2" << QByteArray();
        QTest::newRow("NaN") << "NaN" << notNumber + "NaN" << QByteArray();
        QTest::newRow("Infinity") << "Infinity" << notNumber + "Infinity" << QByteArray();
        QTest::newRow("overflow") << "1e999" << notNumber + "1e999" << QByteArray();
    }
    void floorArea()
    {
        QFETCH(QString, typed);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, written);
        Json value;
        QCOMPARE(buildWithFloorArea(typed, &value), outcome);
        // Failing rows carry no expected bytes, so the value is checked only when the build
        // succeeded.
        if (outcome == u"ok")
            QCOMPARE(jsonBytes(value), written);
    }

    void unparsableRulesStopTheDocument()
    {
        SettingsForm form;
        // An empty mapping list is rejected when the document is built, not just malformed JSON.
        form.icmsCstCsosnMappingsController.setText(QStringLiteral("[]"));
        QVERIFY_THROWS_EXCEPTION(FormatError, settingsPayload(form, {}));
        // The mappings are restored to the default first, so only the CFOP text can cause the
        // second throw.
        form.icmsCstCsosnMappingsController.setText(defaultIcmsCstCsosnMappingsJsonText);
        form.icmsCfopRulesController.setText(QStringLiteral("{"));
        QVERIFY_THROWS_EXCEPTION(FormatError, settingsPayload(form, {}));
    }

    // Blank input and any address on the retired pricing host, whatever its path or letter case,
    // become the integration URL constant. Any other address is kept, trimmed.
    void pricingBaseUrl_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty") << "" << varnoFiscalIntegrationUrl;
        QTest::newRow("blanks") << "  " << varnoFiscalIntegrationUrl;
        QTest::newRow("retired host") << " https://pricing.varnofiscal.com.br/api/v2 " << varnoFiscalIntegrationUrl;
        QTest::newRow("retired host, capitals") << "https://Pricing.VarnoFiscal.com.br" << varnoFiscalIntegrationUrl;
        QTest::newRow("own address") << " https://proxy.local:8443/v1 "
                                     << "https://proxy.local:8443/v1";
    }
    void pricingBaseUrl()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(normalizePricingBaseUrl(typed), kept);
    }

    // Branch 01 has controllers and branch 02 is appended after syncControllers, so it has none.
    // The rebuild takes typed values where controllers exist and otherwise keeps the branch's own
    // fields, normalising only the coded ones.
    void branchesRebuiltFromTheForm()
    {
        SettingsForm form;
        BranchConfig withFields = branch(QStringLiteral("01"), QStringLiteral("Loja"));
        withFields.taxRegime = QStringLiteral("SN");
        withFields.testCnpj = QStringLiteral("11");
        withFields.legalName = QStringLiteral("Loja Ltda");
        withFields.pendingDocuments = 3;
        BranchConfig withoutFields = branch(QStringLiteral("02"), QStringLiteral(" Deposito "));
        withoutFields.uf = QStringLiteral("mg");
        withoutFields.taxRegime = QStringLiteral("lucro real");
        withoutFields.enabled = true;
        withoutFields.defaultOutputScenario = QStringLiteral("svc");
        form.branches = { withFields };
        syncControllers(form);
        // Appended after the sync, so no controllers exist for "02".
        form.branches.append(withoutFields);

        // A cleared name stays empty in the rebuilt branch; it does not fall back to the branch's
        // stored name.
        form.branchNameControllers[QStringLiteral("01")]->setText(QString());
        form.branchUfControllers[QStringLiteral("01")]->setText(QStringLiteral(" rj "));
        form.branchTaxRegimeControllers[QStringLiteral("01")]->setText(QStringLiteral("simples nacional "));
        form.branchEnabled[QStringLiteral("01")] = true;

        const QList<BranchConfig> rebuilt = currentBranchSettingsFromControllers(form);
        QCOMPARE(rebuilt.size(), 2);
        // Controller text wins: the empty name, "rj" trimmed and upper-cased, and "simples
        // nacional " mapped to the code SN. testCnpj comes back empty although the branch held
        // one.
        QCOMPARE(rebuilt[0].name, QString());
        QCOMPARE(rebuilt[0].uf, QStringLiteral("RJ"));
        QCOMPARE(rebuilt[0].taxRegime, QStringLiteral("SN"));
        QCOMPARE(rebuilt[0].testCnpj, QString());
        // Fields with no controller, such as legalName and pendingDocuments, are carried over from
        // the branch unchanged.
        QCOMPARE(rebuilt[0].legalName, QStringLiteral("Loja Ltda"));
        QCOMPARE(rebuilt[0].pendingDocuments, qint64(3));
        QVERIFY(rebuilt[0].enabled);
        // No controllers: the branch's own values, untouched but for the codes.
        QCOMPARE(rebuilt[1].name, QStringLiteral(" Deposito "));
        QCOMPARE(rebuilt[1].uf, QStringLiteral("mg"));
        // Even without controllers, "lucro real" maps to LR and the output scenario is
        // upper-cased, while name and uf stay raw.
        QCOMPARE(rebuilt[1].taxRegime, QStringLiteral("LR"));
        QCOMPARE(rebuilt[1].defaultOutputScenario, QStringLiteral("SVC"));
        QVERIFY(rebuilt[1].enabled);
    }

    // Applies a stored fixture over a form that already shows branch 01 with runtime state (city,
    // health, pending count, last sync) and a typed name. It then checks every section and the
    // branch merge.
    void storedDocumentIsApplied()
    {
        SettingsForm form;
        BranchConfig centre = branch(QStringLiteral("01"), QStringLiteral("Antigo"));
        centre.city = QStringLiteral("Campinas");
        centre.health = HealthState::attention;
        centre.pendingDocuments = 4;
        centre.lastSync = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        form.branches = { centre };
        syncControllers(form);
        // This typed name is overwritten by the document's name, as the controller check further
        // down shows.
        form.branchNameControllers[QStringLiteral("01")]->setText(QStringLiteral("Digitado"));

        applySettingsDocument(form, testing::fixtureJson("models/settings_document_stored.json"));

        QCOMPARE(form.webhookController.text(), QStringLiteral("https://hook.example/stored"));
        QCOMPARE(form.returnCheckTimeController.text(), QStringLiteral("03:15"));
        QCOMPARE(form.send0200Time2Controller.text(), QStringLiteral("19:30"));
        // The applied CFOP rules are shown as re-serialised JSON text holding one rule, so the
        // check looks for a formatted key and value rather than the whole text.
        QVERIFY(parseIcmsCfopRulesJson(form.icmsCfopRulesController.text()).size() == 1);
        QVERIFY(form.icmsCfopRulesController.text().contains(QStringLiteral("\"CST\": \"020\"")));
        // The mappings are rewritten with two-space indentation, and the description's inner
        // spaces survive.
        QCOMPARE(form.icmsCstCsosnMappingsController.text(),
            QStringLiteral(
                "[\n  {\n    \"cst\": \"060\",\n    \"csosn\": \"500\",\n    \"descricao\": \" ST \"\n  }\n]"));
        QVERIFY(form.pricingEnabled && form.skipFiscalDocumentsWithoutAccessKey && form.requireProductPriceApproval);
        QVERIFY(!form.applyReleasedProductPrices);
        QCOMPARE(form.pricingBaseUrlController.text(), varnoFiscalIntegrationUrl);
        QCOMPARE(form.pricingIntervalController.text(), QStringLiteral("45"));
        QCOMPARE(form.pricingPriceCheckIntervalController.text(), QStringLiteral("7.0"));
        QVERIFY(!form.fiscalDocumentsMonitoringEnabled && form.storeInVireveveManifestTables);
        QVERIFY(!form.applyTaxCorrectionsToItems);
        QVERIFY(form.fiscalEntryEnabled && form.fiscalEntryAutomaticMode);
        QCOMPARE(form.fiscalEntryIntervalController.text(), QStringLiteral("10"));
        QCOMPARE(form.fiscalEntryPageSizeController.text(), QStringLiteral("250"));
        QCOMPARE(form.vireveveUserController.text(), QStringLiteral("operador"));
        QCOMPARE(form.virevevePasswordController.text(), QStringLiteral("segredo"));

        // The document's order; what the document does not carry comes from
        // the branch shown before.
        QCOMPARE(form.branches.size(), 2);
        // Branches follow the document's order, so 02 comes first even though 01 was shown before.
        const BranchConfig &depot = form.branches[0];
        const BranchConfig &read = form.branches[1];
        QCOMPARE(depot.id, QStringLiteral("02"));
        QCOMPARE(depot.city, QStringLiteral("Outra"));
        QCOMPARE(depot.squareMeters, QStringLiteral("80.5"));
        QCOMPARE(read.id, QStringLiteral("01"));
        QCOMPARE(read.name, QStringLiteral("Loja Centro"));
        // City, health, pending count and last sync are absent from the document for 01, so they
        // are taken from the branch with the same id that was shown before.
        QCOMPARE(read.city, QStringLiteral("Campinas"));
        QCOMPARE(read.health, HealthState::attention);
        QCOMPARE(read.pendingDocuments, qint64(4));
        QCOMPARE(read.lastSync, centre.lastSync);
        QCOMPARE(read.taxRegime, QStringLiteral("LR"));
        QCOMPARE(read.defaultOutputScenario, QStringLiteral("SVC"));
        // The controllers and the branchEnabled map are rebuilt from the applied branches, not
        // left holding the earlier typed values.
        QCOMPARE(form.branchNameControllers.at(QStringLiteral("01"))->text(), QStringLiteral("Loja Centro"));
        QCOMPARE(form.branchSquareMetersControllers.at(QStringLiteral("02"))->text(), QStringLiteral("80.5"));
        QCOMPARE(form.branchCityControllers.at(QStringLiteral("01"))->text(), QStringLiteral("Campinas"));
        QVERIFY(form.branchEnabled.at(QStringLiteral("01")));
        QVERIFY(!form.branchEnabled.at(QStringLiteral("02")));

        // Written back, the floor area read as the integer 120 becomes 120.0.
        const Json written = settingsPayload(form, currentBranchSettingsFromControllers(form));
        QCOMPARE(jsonBytes(written["branches"][1]["squareMeters"]), QByteArray("120.0"));
    }

    // Sections of the wrong JSON type (a string, an array, null, false) leave pricing, fiscal
    // entry and login fields as the form had them. Top-level values that are absent still get
    // their defaults: the empty webhook, and times reset from 09:00 to 08:00.
    void absentKeysKeepTheForm()
    {
        SettingsForm form;
        form.pricingEnabled = true;
        form.pricingIntervalController.setText(QStringLiteral("40"));
        form.fiscalEntryEnabled = true;
        form.vireveveUserController.setText(QStringLiteral("typed"));
        form.fiscalDocumentsMonitoringEnabled = false;
        form.storeInVireveveManifestTables = true;
        form.applyTaxCorrectionsToItems = false;
        form.icmsCfopRulesController.setText(QStringLiteral("[]"));
        form.branches = { branch(QStringLiteral("01"), QStringLiteral("Loja")) };
        form.send0200Time1Controller.setText(QStringLiteral("09:00"));

        applySettingsDocument(form, parseJson(R"({"pricing":"off","fiscalEntry":[],"vireveve":null,
            "fiscalDocuments":false,"icmsCfopRules":[],"icmsCstCsosnMappings":{},"branches":[1,2]})"));

        QCOMPARE(form.webhookController.text(), QString());
        QCOMPARE(form.returnCheckTimeController.text(), QStringLiteral("01:00"));
        QCOMPARE(form.send0200Time1Controller.text(), QStringLiteral("08:00"));
        // An empty CFOP array keeps the form's text. A mapping value that is an object, not an
        // array, gives the default mapping text.
        QCOMPARE(form.icmsCfopRulesController.text(), QStringLiteral("[]"));
        QCOMPARE(form.icmsCstCsosnMappingsController.text(), defaultIcmsCstCsosnMappingsJsonText);
        QVERIFY(form.pricingEnabled);
        QCOMPARE(form.pricingIntervalController.text(), QStringLiteral("40"));
        QVERIFY(form.fiscalEntryEnabled);
        QCOMPARE(form.vireveveUserController.text(), QStringLiteral("typed"));
        // With fiscalDocuments set to false, these three flags go back to their defaults, not to
        // the values set above.
        QVERIFY(form.fiscalDocumentsMonitoringEnabled);
        QVERIFY(!form.storeInVireveveManifestTables);
        QVERIFY(form.applyTaxCorrectionsToItems);
        // A branch list with no objects in it leaves the form's branches in place.
        QCOMPARE(form.branches.size(), 1);

        // A section that is an object applies its own fallbacks.
        applySettingsDocument(form, parseJson(R"({"pricing":{},"vireveve":{"user":"u"}})"));
        QVERIFY(!form.pricingEnabled);
        QCOMPARE(form.pricingIntervalController.text(), QStringLiteral("20"));
        QCOMPARE(form.pricingPriceCheckIntervalController.text(), QStringLiteral("5"));
        QCOMPARE(form.pricingBaseUrlController.text(), varnoFiscalIntegrationUrl);
        QCOMPARE(form.virevevePasswordController.text(), QString());
    }

    // A value of the wrong type inside an object section, or inside a branch, throws FormatError.
    void flagOfAnotherTypeFailsTheApply_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("pricing.enabled as text") << QByteArray(R"({"webhookUrl":"w","pricing":{"enabled":"true"}})");
        QTest::newRow("monitoringEnabled as number")
            << QByteArray(R"({"webhookUrl":"w","fiscalDocuments":{"monitoringEnabled":1}})");
        QTest::newRow("branch cnpj as number") << QByteArray(R"({"webhookUrl":"w","branches":[{"id":"1","cnpj":1}]})");
    }
    void flagOfAnotherTypeFailsTheApply()
    {
        QFETCH(QByteArray, document);
        SettingsForm form;
        QVERIFY_THROWS_EXCEPTION(FormatError, applySettingsDocument(form, parseJson(document)));
        // The apply is not all-or-nothing: the webhook read before the bad value keeps its new
        // text, while the branches stay empty.
        QCOMPARE(form.webhookController.text(), QStringLiteral("w"));
        QVERIFY(form.branches.isEmpty());
    }

    // A document counts as empty unless its login object has a user that is not blank, or its
    // branch list holds at least one object.
    void storedSettingsEmptiness_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << QByteArray("{}") << true;
        // The console writes host and database empty itself; the login and
        // the branches say whether anything was stored.
        QTest::newRow("login as the console writes it")
            << QByteArray(R"({"vireveve":{"host":"","port":0,"database":"","user":"u"},"branches":[]})") << false;
        QTest::newRow("blank user") << QByteArray(R"({"vireveve":{"host":"h","database":"d","user":"  "}})") << true;
        QTest::newRow("full login") << QByteArray(R"({"vireveve":{"host":"h","database":"d","user":"u"}})") << false;
        // The login section is a string here and is ignored, but the object among the branches is
        // enough to make the document non-empty.
        QTest::newRow("branches only") << QByteArray(R"({"vireveve":"x","branches":[3,{"id":"1"}]})") << false;
        QTest::newRow("no object branches") << QByteArray(R"({"branches":[3,"x"]})") << true;
    }
    void storedSettingsEmptiness()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, empty);
        QCOMPARE(storedSettingsAreEmpty(parseJson(document)), empty);
    }
};

VARNO_TEST_MAIN(SettingsDocumentTest)
#include "tst_settings_document.moc"
