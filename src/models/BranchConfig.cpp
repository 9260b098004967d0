/*
 * Parses, writes and copies branch records and normalises their fiscal codes. fromJson reads each
 * field from a primary key or an alias and normalises the tax regime, entry origin and output
 * scenario. It takes a missing id from the list position that branchesFromJson supplies. toJson
 * writes the editable fields back under the primary keys only, and copyWith builds changed copies.
 * The label functions normalise a code first, then map it to display text.
 */
#include "models/BranchConfig.h"

#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"

namespace varno {

namespace {

// An absent text reads as empty; " sn " becomes "SN".
QString normalizedCode(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed().toUpper();
}

// The label of a normalised code, or the fallback for any other.
QString labelOf(
    const QString &code, std::initializer_list<std::pair<const char *, const char *>> labels, const char *fallback)
{
    // A linear scan where the first exact match wins; a code not in the table, empty included,
    // gets the fallback.
    for (const auto &[known, label] : labels)
        if (code == QLatin1String(known))
            return QString::fromUtf8(label);
    return QString::fromUtf8(fallback);
}

} // namespace

HealthState healthStateFromApi(const std::optional<QString> &text)
{
    const QString lowered = text.value_or(QString()).toLower();
    if (lowered == QLatin1String("healthy"))
        return HealthState::healthy;
    if (lowered == QLatin1String("attention"))
        return HealthState::attention;
    return HealthState::stopped;
}

QString normalizeTaxRegimeText(const std::optional<QString> &text)
{
    // Both the code and the full name give the code, so "lucro real" gives "LR". Any other text,
    // empty included, gives empty, which taxRegimeLabel then shows as not informed.
    const QString code = normalizedCode(text);
    if (code == QLatin1String("SN") || code == QLatin1String("SIMPLES NACIONAL"))
        return QStringLiteral("SN");
    if (code == QLatin1String("LP") || code == QLatin1String("LUCRO PRESUMIDO"))
        return QStringLiteral("LP");
    if (code == QLatin1String("LR") || code == QLatin1String("LUCRO REAL"))
        return QStringLiteral("LR");
    return {};
}

QString normalizeEntryOriginText(const std::optional<QString> &text)
{
    const QString code = normalizedCode(text);
    static const QStringList accepted { "EI", "ED", "ES", "BO", "TR" };
    // Anything unrecognised, empty included, falls back to ED, the same value as the struct
    // default.
    return accepted.contains(code) ? code : QStringLiteral("ED");
}

QString normalizeOutputScenarioText(const std::optional<QString> &text)
{
    const QString code = normalizedCode(text);
    static const QStringList accepted { "SAC", "SAS", "SVC", "SNC" };
    // Anything unrecognised falls back to SNC, matching the struct default.
    return accepted.contains(code) ? code : QStringLiteral("SNC");
}

QString taxRegimeLabel(const QString &code)
{
    // The code is normalised again, so a raw "simples nacional" still gets the SN label.
    return labelOf(normalizeTaxRegimeText(code),
        { { "SN", "SN - Simples Nacional" }, { "LP", "LP - Lucro Presumido" }, { "LR", "LR - Lucro Real" } },
        "Nao informado");
}

QString entryOriginLabel(const QString &code)
{
    // ED has no entry in the table, so it takes the fallback "Distribuidor", which is also what
    // every unknown code gets after normalisation.
    return labelOf(normalizeEntryOriginText(code),
        { { "EI", "Industria" }, { "ES", "Simples Nacional" }, { "BO", "Bonificacao" }, { "TR", "Transferencia" } },
        "Distribuidor");
}

QString outputScenarioLabel(const QString &code)
{
    // SNC likewise has no entry and takes the fallback text, as does any unknown code.
    return labelOf(normalizeOutputScenarioText(code),
        { { "SAC", "SAC - Saida atacado contribuinte" }, { "SAS", "SAS - Saida atacado Simples Nacional" },
            { "SVC", "SVC - Saida varejo contribuinte" } },
        "SNC - Saida nao contribuinte / PDV");
}

QString resolveBranchTokenAfterValidation(const QString &typedAlias, const QString &storedAlias)
{
    return typedAlias.trimmed().isEmpty() ? storedAlias : typedAlias;
}

BranchConfig BranchConfig::fromJson(const Json &object, int index)
{
    BranchConfig branch;
    // A missing id becomes "branch_" plus the position, so the third item gives "branch_2".
    branch.id = firstText(object, { "id", "branchId" }).value_or(QStringLiteral("branch_") + QString::number(index));

    // The name or branchName text is the fallback for both the trade and legal names.
    const QString nameText = firstText(object, { "name", "branchName" }).value_or(QString());
    branch.tradeName = firstText(object, { "tradeName" }).value_or(nameText);
    branch.legalName = firstText(object, { "legalName" }).value_or(nameText);
    // When neither name key is present, name takes the trade name, which then comes from tradeName
    // alone or is empty.
    branch.name = nameText.isEmpty() ? branch.tradeName : nameText;

    // These six go through the strict readers, unlike the tolerant firstText reads around them.
    branch.cnpj = strictText(object, "cnpj");
    branch.city = strictText(object, "city");
    branch.uf = strictText(object, "uf");
    branch.tokenAlias = strictText(object, "tokenAlias");
    branch.testCnpj = strictText(object, "testCnpj");
    branch.testToken = strictText(object, "testToken");

    // Each of these reads the first present of its keys, and is empty when firstText gives
    // nothing.
    branch.squareMeters = firstText(object, { "squareMeters" }).value_or(QString());
    branch.municipalCode = firstText(object, { "municipalCode", "codMunicipio" }).value_or(QString());
    // Normalised on read, so the stored regime is SN, LP, LR or empty.
    branch.taxRegime = normalizeTaxRegimeText(firstText(object, { "taxRegime", "regimeTributario" }));
    branch.spedProfile = firstText(object, { "spedProfile", "perfil" }).value_or(QString());
    branch.activityType = firstText(object, { "activityType", "tipoAtividade" }).value_or(QString());
    branch.stateRegistration = firstText(object, { "stateRegistration", "inscricaoEstadual" }).value_or(QString());
    branch.street = firstText(object, { "street", "logradouro" }).value_or(QString());
    branch.number = firstText(object, { "number", "numero" }).value_or(QString());
    branch.district = firstText(object, { "district", "bairro" }).value_or(QString());
    // After normalisation the origin is always one of the five accepted codes, and ED when
    // missing.
    branch.defaultEntryOrigin = normalizeEntryOriginText(firstText(object, { "defaultEntryOrigin" }));
    branch.defaultOutputScenario =
        normalizeOutputScenarioText(firstText(object, { "defaultOutputScenario", "defaultOutputCode" }));

    branch.enabled = strictBool(object, "enabled");
    // A branch the backend has never synchronised reads as read just now.
    branch.lastSync = readDate(jsonAt(object, "lastSync")).value_or(Clock::now());
    // health is set only when the key yields a text; otherwise the struct default healthy stays.
    if (const auto health = firstText(object, { "health" }))
        branch.health = healthStateFromApi(health);
    // The counters use the strict integer reader.
    branch.pendingDocuments = strictInt(object, "pendingDocuments");
    branch.pendingDivergences = strictInt(object, "pendingDivergences");
    return branch;
}

Json BranchConfig::toJson() const
{
    // put stores each QString as a UTF-8 std::string under its key.
    Json json = Json::object();
    const auto put = [&json](const char *key, const QString &value) { json[key] = value.toStdString(); };
    put("id", id);
    put("name", name);
    put("legalName", legalName);
    put("tradeName", tradeName);
    put("cnpj", cnpj);
    put("city", city);
    put("uf", uf);
    put("tokenAlias", tokenAlias);
    put("testCnpj", testCnpj);
    put("testToken", testToken);
    put("squareMeters", squareMeters);
    put("municipalCode", municipalCode);
    put("taxRegime", taxRegime);
    put("spedProfile", spedProfile);
    put("activityType", activityType);
    put("stateRegistration", stateRegistration);
    put("street", street);
    put("number", number);
    put("district", district);
    put("defaultEntryOrigin", defaultEntryOrigin);
    put("defaultOutputScenario", defaultOutputScenario);
    json["enabled"] = enabled;
    return json;
}

BranchConfig BranchConfig::copyWith(const Changes &changes) const
{
    // Starts from a full copy, so every unset change keeps the current value and the id is never
    // touched.
    BranchConfig copy = *this;
    // A generic lambda: an optional that holds a value replaces the field, and an empty one leaves
    // it alone.
    const auto apply = [](auto &field, const auto &change) {
        if (change)
            field = *change;
    };
    apply(copy.name, changes.name);
    apply(copy.legalName, changes.legalName);
    apply(copy.tradeName, changes.tradeName);
    apply(copy.cnpj, changes.cnpj);
    apply(copy.city, changes.city);
    apply(copy.uf, changes.uf);
    apply(copy.tokenAlias, changes.tokenAlias);
    apply(copy.testCnpj, changes.testCnpj);
    apply(copy.testToken, changes.testToken);
    apply(copy.squareMeters, changes.squareMeters);
    apply(copy.municipalCode, changes.municipalCode);
    apply(copy.taxRegime, changes.taxRegime);
    apply(copy.spedProfile, changes.spedProfile);
    apply(copy.activityType, changes.activityType);
    apply(copy.stateRegistration, changes.stateRegistration);
    apply(copy.street, changes.street);
    apply(copy.number, changes.number);
    apply(copy.district, changes.district);
    apply(copy.defaultEntryOrigin, changes.defaultEntryOrigin);
    apply(copy.defaultOutputScenario, changes.defaultOutputScenario);
    apply(copy.enabled, changes.enabled);
    apply(copy.lastSync, changes.lastSync);
    apply(copy.health, changes.health);
    apply(copy.pendingDocuments, changes.pendingDocuments);
    apply(copy.pendingDivergences, changes.pendingDivergences);
    return copy;
}

QList<BranchConfig> branchesFromJson(const Json &list)
{
    QList<BranchConfig> branches;
    // A value that is not an array gives an empty list, not an error.
    if (!list.is_array())
        return branches;
    int index = 0;
    for (const auto &item : list) {
        // A skipped item still advances the index, so later ids keep their real position: [1, {}]
        // gives the object the id "branch_1".
        if (item.is_object())
            branches.append(BranchConfig::fromJson(item, index));
        ++index;
    }
    return branches;
}

} // namespace varno
