/*
 * Translates between the settings form and the JSON settings document the backend stores.
 * settingsPayload builds the outgoing document from the form and a branch list; it parses both
 * ICMS rule texts and each branch's floor area, and throws FormatError when one is unusable.
 * Loading happens in two steps: readSettingsDocumentTexts renders the stored rule lists back into
 * editor text and keeps any failure, then applySettingsDocument writes fields into the form and
 * rethrows that failure partway through. Branches read from the document replace the form's list
 * but keep the runtime data of branches with matching ids.
 */
#include "models/SettingsDocument.h"

#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "models/BranchLookups.h"
#include "models/IcmsRules.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace varno {

namespace {

Json trimmedText(const TextController &controller)
{
    return jsonString(controller.text().trimmed());
}

// Optional branch data goes out as null, never as an empty text.
Json textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Text made only of white space counts as empty, so it also goes out as null.
    return trimmed.isEmpty() ? Json(nullptr) : jsonString(trimmed);
}

// No range is checked: zero and negative numbers go out as typed.
qint64 formInteger(const TextController &controller, qint64 fallback)
{
    // When parseIntegerText yields no value, the fallback is sent instead, for example 20 for the
    // pricing interval.
    return parseIntegerText(controller.text()).value_or(fallback);
}

QString branchLabel(const BranchConfig &branch)
{
    const QString name = branchDisplayName(branch);
    // A branch without a display name is named by its id in error messages.
    return name.isEmpty() ? branch.id : name;
}

// The floor area is typed with a decimal comma or point and always goes out
// as a real (120 becomes 120.0). NaN and infinities are refused here because
// the JSON writer would turn them into null without a word.
// The typed floor area as a number; none when it is not a finite decimal.
std::optional<double> squareMetersNumber(const QString &text)
{
    // The comma becomes a point before matching, so "120,5" is read as 120.5, while "1.200,5"
    // becomes "1.200.5" and is refused.
    const QString typed = text.trimmed().replace(u',', u'.');
    // Accepts an optional sign, digits with an optional point and fraction or a fraction led by a
    // point, and an optional exponent: "12", "12.", ".5" and "1e3" pass, while an empty text or
    // "1.2.3" does not.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    double value = 0;
    if (decimal.match(typed).hasMatch())
        value = typed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Json squareMetersValue(const BranchConfig &branch)
{
    // A blank area is sent as null rather than refused.
    if (branch.squareMeters.trimmed().isEmpty())
        return nullptr;
    const std::optional<double> value = squareMetersNumber(branch.squareMeters);
    if (!value)
        throw FormatError(QStringLiteral("a metragem da filial %1 nao e um numero: %2")
                              .arg(branchLabel(branch), branch.squareMeters.trimmed().replace(u',', u'.')));
    return *value;
}

Json branchPayload(const BranchConfig &branch)
{
    Json json = Json::object();
    json["branchId"] = jsonString(branch.id);
    json["branchName"] = jsonString(branch.name);
    json["cnpj"] = jsonString(branch.cnpj);
    json["uf"] = jsonString(branch.uf);
    json["tokenAlias"] = jsonString(branch.tokenAlias);
    json["enabled"] = branch.enabled;
    // environment and testCnpj are fixed values; the branch's own data never changes them.
    json["environment"] = "producao";
    json["testCnpj"] = "";
    json["testToken"] = jsonString(branch.testToken);
    // May throw FormatError when the floor area is not a finite decimal.
    json["squareMeters"] = squareMetersValue(branch);
    json["codMunicipio"] = textOrNull(branch.municipalCode);
    // The regime is normalized first, so the null test applies to the normalized text.
    json["regimeTributario"] = textOrNull(normalizeTaxRegimeText(branch.taxRegime));
    json["perfil"] = textOrNull(branch.spedProfile);
    json["tipoAtividade"] = textOrNull(branch.activityType);
    json["inscricaoEstadual"] = textOrNull(branch.stateRegistration);
    json["logradouro"] = textOrNull(branch.street);
    json["numero"] = textOrNull(branch.number);
    json["bairro"] = textOrNull(branch.district);
    // The entry origin and output code always go out as strings, never as null, unlike the
    // optional fields above.
    json["defaultEntryOrigin"] = jsonString(normalizeEntryOriginText(branch.defaultEntryOrigin));
    json["defaultOutputCode"] = jsonString(normalizeOutputScenarioText(branch.defaultOutputScenario));
    return json;
}

void setFromDocument(TextController &controller, const Json &section, const char *key, const QString &fallback = {})
{
    // The controller's previous text is always replaced, so the fallback decides what the field
    // shows when textOf finds nothing for the key.
    controller.setText(textOf(section, key, fallback));
}

} // namespace

QString normalizePricingBaseUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The host is matched as a substring in any letter case, so any URL that mentions it is
    // swapped, just as an empty one is.
    if (trimmed.isEmpty() || trimmed.contains(retiredVarnoFiscalPricingHost, Qt::CaseInsensitive))
        return varnoFiscalIntegrationUrl;
    return trimmed;
}

Json virevevePayload(const SettingsForm &form)
{
    Json json = Json::object();
    // Host, port and database always go out blank; only the login comes from the form.
    json["host"] = "";
    json["port"] = 0;
    json["database"] = "";
    json["user"] = trimmedText(form.vireveveUserController);
    // The password is not trimmed, so leading or trailing spaces stay part of it.
    json["password"] = jsonString(form.virevevePasswordController.text());
    return json;
}

Json settingsPayload(const SettingsForm &form, const QList<BranchConfig> &branches)
{
    Json document = Json::object();
    document["webhookUrl"] = trimmedText(form.webhookController);
    // The polling interval is fixed at 5 and is not read from the form.
    document["pollingMinutes"] = 5;
    document["returnCheckTime"] = trimmedText(form.returnCheckTimeController);
    document["send0200Time1"] = trimmedText(form.send0200Time1Controller);
    document["send0200Time2"] = trimmedText(form.send0200Time2Controller);
    // Both rule texts are parsed here, so an unusable text throws FormatError and no document is
    // returned.
    document["icmsCfopRules"] = parseIcmsCfopRulesJson(form.icmsCfopRulesController.text());
    document["icmsCstCsosnMappings"] = parseIcmsCstCsosnMappingsJson(form.icmsCstCsosnMappingsController.text());

    Json pricing = Json::object();
    pricing["enabled"] = form.pricingEnabled;
    // Uses the same normalization as loading, so an empty or retired URL is never sent.
    pricing["baseUrl"] = jsonString(normalizePricingBaseUrl(form.pricingBaseUrlController.text()));
    pricing["intervalMinutes"] = formInteger(form.pricingIntervalController, 20);
    pricing["priceCheckIntervalMinutes"] = formInteger(form.pricingPriceCheckIntervalController, 5);
    pricing["skipFiscalDocumentsWithoutAccessKey"] = form.skipFiscalDocumentsWithoutAccessKey;
    pricing["applyReleasedProductPrices"] = form.applyReleasedProductPrices;
    pricing["requireProductPriceApproval"] = form.requireProductPriceApproval;
    document["pricing"] = std::move(pricing);

    Json fiscalDocuments = Json::object();
    fiscalDocuments["monitoringEnabled"] = form.fiscalDocumentsMonitoringEnabled;
    fiscalDocuments["storeInVireveveManifestTables"] = form.storeInVireveveManifestTables;
    document["fiscalDocuments"] = std::move(fiscalDocuments);

    Json productReturns = Json::object();
    productReturns["applyTaxCorrectionsToItems"] = form.applyTaxCorrectionsToItems;
    document["productReturns"] = std::move(productReturns);

    Json fiscalEntry = Json::object();
    fiscalEntry["enabled"] = form.fiscalEntryEnabled;
    fiscalEntry["automaticMode"] = form.fiscalEntryAutomaticMode;
    // Fiscal entry always goes to the integration URL; the form has no field for it.
    fiscalEntry["baseUrl"] = jsonString(varnoFiscalIntegrationUrl);
    fiscalEntry["pageSize"] = formInteger(form.fiscalEntryPageSizeController, 100);
    fiscalEntry["intervalMinutes"] = formInteger(form.fiscalEntryIntervalController, 30);
    document["fiscalEntry"] = std::move(fiscalEntry);

    document["vireveve"] = virevevePayload(form);

    Json branchList = Json::array();
    for (const BranchConfig &branch : branches)
        branchList.push_back(branchPayload(branch));
    document["branches"] = std::move(branchList);
    return document;
}

bool storedSettingsAreEmpty(const Json &document)
{
    // The console itself always writes host and database empty (the backend
    // reads them from the ERP's own connection file), so only the login and
    // the branches say whether anything was stored.
    const Json &vireveve = jsonAt(document, "vireveve");
    if (vireveve.is_object() && !textOf(vireveve, "user").trimmed().isEmpty())
        return false;
    const Json &branches = jsonAt(document, "branches");
    // Any object in the branch list counts as stored, even an empty one; items that are not
    // objects are skipped.
    if (branches.is_array())
        for (const Json &item : branches)
            if (item.is_object())
                return false;
    // A missing or non-object section, a blank login and a branch list with no objects all end
    // here.
    return true;
}

namespace {
// The editor's text for a non-empty list of the document, or the failure to
// write it, kept for the apply to raise in its place.
void readListText(const Json &document, const char *key, QString (*write)(const Json &), std::optional<QString> &text,
    std::exception_ptr &failure)
{
    try {
        const Json &list = jsonAt(document, key);
        // An empty list, or a value that is not an array, leaves text unset, and the apply step
        // then keeps the editor as it is.
        if (list.is_array() && !list.empty())
            text = write(list);
    } catch (...) {
        // The exception is stored, not thrown, so the other list is still read;
        // applySettingsDocument raises it later.
        failure = std::current_exception();
    }
}
} // namespace

SettingsDocumentTexts readSettingsDocumentTexts(const Json &document)
{
    // An empty or missing list leaves the text as it was (at start, the
    // defaults), so a backend that lost its rules never blanks the editors.
    SettingsDocumentTexts texts;
    readListText(document, "icmsCfopRules", &icmsCfopRulesToJsonText, texts.icmsCfopRules, texts.icmsCfopRulesFailure);
    readListText(document, "icmsCstCsosnMappings", &icmsCstCsosnMappingsToJsonText, texts.icmsCstCsosnMappings,
        texts.icmsCstCsosnMappingsFailure);
    return texts;
}

void applySettingsDocument(SettingsForm &form, const Json &document)
{
    // This form renders the texts itself; the three-argument form takes texts that a caller
    // prepared beforehand.
    applySettingsDocument(form, document, readSettingsDocumentTexts(document));
}

void applySettingsDocument(SettingsForm &form, const Json &document, const SettingsDocumentTexts &texts)
{
    // These four fields are set before the rule failures are checked, so a rethrow below leaves
    // them changed while every later section keeps its old values.
    setFromDocument(form.webhookController, document, "webhookUrl");
    setFromDocument(form.returnCheckTimeController, document, "returnCheckTime", QStringLiteral("01:00"));
    setFromDocument(form.send0200Time1Controller, document, "send0200Time1", QStringLiteral("08:00"));
    setFromDocument(form.send0200Time2Controller, document, "send0200Time2", QStringLiteral("18:00"));

    // The CFOP failure is raised before its text is applied and before the mappings are looked at.
    if (texts.icmsCfopRulesFailure)
        std::rethrow_exception(texts.icmsCfopRulesFailure);
    if (texts.icmsCfopRules)
        form.icmsCfopRulesController.setText(*texts.icmsCfopRules);
    if (texts.icmsCstCsosnMappingsFailure)
        std::rethrow_exception(texts.icmsCstCsosnMappingsFailure);
    if (texts.icmsCstCsosnMappings)
        form.icmsCstCsosnMappingsController.setText(*texts.icmsCstCsosnMappings);

    // The pricing flags and fields change only when the section is an object; otherwise the form
    // keeps them.
    if (const Json &pricing = jsonAt(document, "pricing"); pricing.is_object()) {
        form.pricingEnabled = strictBool(pricing, "enabled");
        form.skipFiscalDocumentsWithoutAccessKey = strictBool(pricing, "skipFiscalDocumentsWithoutAccessKey");
        form.applyReleasedProductPrices = strictBool(pricing, "applyReleasedProductPrices");
        form.requireProductPriceApproval = strictBool(pricing, "requireProductPriceApproval");
        form.pricingBaseUrlController.setText(normalizePricingBaseUrl(textOf(pricing, "baseUrl")));
        setFromDocument(form.pricingIntervalController, pricing, "intervalMinutes", QStringLiteral("20"));
        setFromDocument(
            form.pricingPriceCheckIntervalController, pricing, "priceCheckIntervalMinutes", QStringLiteral("5"));
    }

    const Json &fiscalDocuments = jsonAt(document, "fiscalDocuments");
    // Unlike pricing, these three flags are read even when their section is not an object, with
    // the defaults true, false and true passed to strictBool.
    form.fiscalDocumentsMonitoringEnabled = strictBool(fiscalDocuments, "monitoringEnabled", true);
    form.storeInVireveveManifestTables = strictBool(fiscalDocuments, "storeInVireveveManifestTables", false);
    form.applyTaxCorrectionsToItems =
        strictBool(jsonAt(document, "productReturns"), "applyTaxCorrectionsToItems", true);

    if (const Json &fiscalEntry = jsonAt(document, "fiscalEntry"); fiscalEntry.is_object()) {
        form.fiscalEntryEnabled = strictBool(fiscalEntry, "enabled");
        form.fiscalEntryAutomaticMode = strictBool(fiscalEntry, "automaticMode");
        setFromDocument(form.fiscalEntryIntervalController, fiscalEntry, "intervalMinutes", QStringLiteral("30"));
        setFromDocument(form.fiscalEntryPageSizeController, fiscalEntry, "pageSize", QStringLiteral("100"));
    }

    if (const Json &vireveve = jsonAt(document, "vireveve"); vireveve.is_object()) {
        setFromDocument(form.vireveveUserController, vireveve, "user");
        setFromDocument(form.virevevePasswordController, vireveve, "password");
    }

    // An empty branch list leaves the form's branches and their controllers as they were.
    QList<BranchConfig> read = branchesFromJson(jsonAt(document, "branches"));
    if (read.isEmpty())
        return;
    for (BranchConfig &branch : read) {
        // Branches matched by id keep city, sync time, health and pending counts from the form,
        // because branchPayload writes none of these keys.
        if (const auto current = branchById(form.branches, branch.id)) {
            branch.city = current->city;
            branch.lastSync = current->lastSync;
            branch.health = current->health;
            branch.pendingDocuments = current->pendingDocuments;
            branch.pendingDivergences = current->pendingDivergences;
        }
    }
    // The list is replaced whole, so branches missing from the document are dropped before
    // syncControllers runs on the new list.
    form.branches = std::move(read);
    syncControllers(form);
}

bool squareMetersTextIsValid(const QString &text)
{
    // Blank is valid because squareMetersValue sends it as null. Any other text must pass the same
    // parse the payload uses, so a text accepted here never makes squareMetersValue throw.
    return text.trimmed().isEmpty() || squareMetersNumber(text).has_value();
}

} // namespace varno
