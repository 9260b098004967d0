/*
 * Holds the default ICMS CFOP rule text and CST/CSOSN pair text, and converts between
 * operator-edited JSON text and the normalised lists the program keeps. parseIcmsCfopRulesJson
 * accepts a wrapped or bare list of groups with several key spellings. It infers a CST profile
 * where none is named, fills the CSTs from the profile, and throws FormatError on unusable input.
 * icmsCfopRulesToJsonText writes rules back in the grouped shape. The pair functions do the same
 * for mappings, padding codes to three digits.
 */
#include "models/IcmsRules.h"

#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"

#include <QRegularExpression>
#include <QSet>

namespace varno {

// One group per line, so that an operator reading the text sees each rule at
// a glance. The profile is left out on purpose: it follows from the CSTs.
const QString defaultIcmsCfopRulesJsonText = QStringLiteral(R"json({
  "agrupamentos": [
    {"TIPO":"C","cfop":{"cfop_estadual":"1102","cfop_interestadual":"2102"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"C","cfop":{"cfop_estadual":"1403","cfop_interestadual":"2403"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"E","cfop":{"cfop_estadual":"1102","cfop_interestadual":"2102"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"E","cfop":{"cfop_estadual":"1403","cfop_interestadual":"2403"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"V","cfop":{"cfop_estadual":"5102","cfop_interestadual":"6102"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"V","cfop":{"cfop_estadual":"5405","cfop_interestadual":"6405"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"S","cfop":{"cfop_estadual":"5102","cfop_interestadual":"6102"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"S","cfop":{"cfop_estadual":"5405","cfop_interestadual":"6405"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"T","cfop":{"cfop_estadual":"1152","cfop_interestadual":"2152"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"T","cfop":{"cfop_estadual":"1409","cfop_interestadual":"2409"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"A","cfop":{"cfop_estadual":"5152","cfop_interestadual":"6152"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"A","cfop":{"cfop_estadual":"5409","cfop_interestadual":"6409"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"D","cfop":{"cfop_estadual":"1202","cfop_interestadual":"2202"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"D","cfop":{"cfop_estadual":"1411","cfop_interestadual":"2411"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]},
    {"TIPO":"L","cfop":{"cfop_estadual":"5202","cfop_interestadual":"6202"},"CSTs":[{"CST":"000"},{"CST":"020"},{"CST":"040"},{"CST":"050"},{"CST":"051"},{"CST":"090"}]},
    {"TIPO":"L","cfop":{"cfop_estadual":"5411","cfop_interestadual":"6411"},"CSTs":[{"CST":"010"},{"CST":"030"},{"CST":"060"},{"CST":"070"}]}
  ]
}
)json");

// Every pair holds three-digit codes, so parseIcmsCstCsosnMappingsJson accepts this text
// unchanged.
const QString defaultIcmsCstCsosnMappingsJsonText = QStringLiteral(R"json([
  {"cst":"000","csosn":"102","descricao":"Tributado normal"},
  {"cst":"020","csosn":"102","descricao":"Tributado com reducao"},
  {"cst":"010","csosn":"202","descricao":"Tributado com ST"},
  {"cst":"030","csosn":"202","descricao":"Isento/nao tributado com ST"},
  {"cst":"060","csosn":"500","descricao":"ICMS ST retido anteriormente"},
  {"cst":"070","csosn":"202","descricao":"Reducao com ST"},
  {"cst":"040","csosn":"400","descricao":"Isento"},
  {"cst":"041","csosn":"400","descricao":"Nao tributado"},
  {"cst":"050","csosn":"400","descricao":"Suspensao"},
  {"cst":"051","csosn":"400","descricao":"Diferimento"},
  {"cst":"090","csosn":"900","descricao":"Outras"}
]
)json");

namespace {

// The set profileForCsts tests first, and the list a normal-profile group with no CSTs receives.
const QStringList &normalCsts()
{
    static const QStringList codes { "000", "020", "040", "041", "050", "051", "090", "101", "102", "103", "300", "400",
        "900" };
    return codes;
}

// The set profileForCsts tests second, and the list an ST-profile group with no CSTs receives.
const QStringList &stCsts()
{
    static const QStringList codes { "010", "030", "060", "070", "201", "202", "203", "500" };
    return codes;
}

QString trimmedText(const Json &value)
{
    return jsonText(value).trimmed();
}

Json decodeText(const QString &text)
{
    return parseJson(text.toUtf8());
}

QString prettyText(const Json &value)
{
    return QString::fromUtf8(jsonBytes(value, 2));
}

// Every parse failure here throws FormatError with a Portuguese message; [[noreturn]] lets callers
// skip any return after the call.
[[noreturn]] void fail(const char *message)
{
    throw FormatError(QString::fromUtf8(message));
}

} // namespace

QString normalizeCstText(const QString &text)
{
    // Keeps only ASCII digits, then left-pads to three. "CST 60" gives "060" and "1.02" gives
    // "102", while "1234" and "abc" give empty.
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    if (digits.isEmpty() || digits.size() > 3)
        return {};
    return digits.rightJustified(3, u'0');
}

QStringList splitCsts(const QString &text)
{
    // Static so the pattern compiles once. Commas, semicolons and any Unicode whitespace all
    // separate, and a run of them counts as one.
    static const QRegularExpression separators(
        QStringLiteral("[,;\\s]+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList pieces;
    // Drops the empty pieces left by leading or trailing separators, so ", 060;070 " gives ["060",
    // "070"].
    for (const QString &piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

QString profileForCsts(const QStringList &csts)
{
    // Codes that cannot be normalised are dropped and duplicates merge, so only distinct
    // three-digit codes are tested.
    QSet<QString> codes;
    for (const QString &cst : csts) {
        const QString code = normalizeCstText(cst);
        if (!code.isEmpty())
            codes.insert(code);
    }
    // An empty code set passes every test, so a list with no usable CSTs is normal, since normal
    // is checked first.
    const auto allIn = [&codes](const QStringList &set) {
        for (const QString &code : codes)
            if (!set.contains(code))
                return false;
        return true;
    };
    // ["10", "30"] pads to 010 and 030 and is st; {"000", "060"} fits neither set and is custom.
    if (allIn(normalCsts()))
        return QString::fromLatin1(icmsProfileNormal);
    if (allIn(stCsts()))
        return QString::fromLatin1(icmsProfileSt);
    return QString::fromLatin1(icmsProfileCustom);
}

QString resolveIcmsCstProfile(const QString &profileWord, const QString &cstText)
{
    // A recognised word wins over the CST list, so "ST" gives st whatever the codes are. Only a
    // blank or unknown word falls through to inference.
    const QString word = profileWord.trimmed().toLower();
    if (word == u"normal" || word == u"normais" || word == u"movimentacao_normal")
        return QString::fromLatin1(icmsProfileNormal);
    if (word == u"st" || word == u"substituicao_tributaria" || word == u"substituicao tributaria")
        return QString::fromLatin1(icmsProfileSt);
    if (word == u"custom" || word == u"personalizado")
        return QString::fromLatin1(icmsProfileCustom);
    return profileForCsts(splitCsts(cstText));
}

QString validIcmsCstProfile(const QString &text)
{
    // Compared after trimming and lower-casing. Only st and custom keep themselves, and anything
    // else, blank included, becomes normal.
    const QString key = text.trimmed().toLower();
    if (key == QLatin1String(icmsProfileSt) || key == QLatin1String(icmsProfileCustom))
        return key;
    return QString::fromLatin1(icmsProfileNormal);
}

const QStringList &cstsForProfile(const QString &profile)
{
    // A static empty list, so a reference can be returned for custom.
    static const QStringList none;
    const QString key = validIcmsCstProfile(profile);
    if (key == QLatin1String(icmsProfileSt))
        return stCsts();
    if (key == QLatin1String(icmsProfileCustom))
        return none;
    return normalCsts();
}

QString icmsCstProfileLabel(const QString &profile)
{
    const QString key = validIcmsCstProfile(profile);
    if (key == QLatin1String(icmsProfileSt))
        return QStringLiteral("Substituicao Tributaria");
    if (key == QLatin1String(icmsProfileCustom))
        return QStringLiteral("Personalizado");
    return QStringLiteral("Normal");
}

Json parseIcmsCfopRulesJson(const QString &text)
{
    const Json decoded = decodeText(text);
    // An object is read through its agrupamentos key; any other decoded value must itself be the
    // list.
    const Json &groups = decoded.is_object() ? jsonAt(decoded, "agrupamentos") : decoded;
    // An object without agrupamentos, or a bare number, fails here.
    if (!groups.is_array())
        fail("informe uma lista de agrupamentos");

    Json rules = Json::array();
    for (const Json &group : groups) {
        // A non-object entry is skipped silently rather than rejected.
        if (!group.is_object())
            continue;
        const Json &cfop = jsonAt(group, "cfop");
        // The CFOP codes may sit in a nested cfop object or directly on the group.
        const Json &cfopSource = cfop.is_object() ? cfop : group;

        QStringList csts;
        const Json &cstValue = firstPresent(group, { "CSTs", "csts", "cst" });
        // Only an array of CSTs is read; each entry may be an object holding CST or cst, or a bare
        // value. Null entries and blanks are left out, so a lone string value adds nothing.
        if (cstValue.is_array()) {
            for (const Json &item : cstValue) {
                const Json &code = item.is_object() ? firstPresent(item, { "CST", "cst" }) : item;
                if (code.is_null())
                    continue;
                // Kept trimmed but not padded: "60" stays "60" here, though profile inference pads
                // it.
                const QString cst = trimmedText(code);
                if (!cst.isEmpty())
                    csts.append(cst);
            }
        }

        const QString profileWord = trimmedText(firstPresent(group, { "grupoCst", "grupo_cst", "cstProfile" }));
        // The CSTs are consulted only when the profile word is blank or unknown.
        const QString profile = resolveIcmsCstProfile(profileWord, csts.join(QStringLiteral(", ")));
        // With no CSTs listed, normal and st fill in their fixed lists. Custom gives none and
        // fails below, and a group with neither word nor CSTs infers normal.
        if (csts.isEmpty())
            csts = cstsForProfile(profile);

        const QString tipo = trimmedText(firstPresent(group, { "TIPO", "tipo" }));
        const QString cfopEstadual = trimmedText(firstPresent(cfopSource, { "cfop_estadual", "cfopEstadual" }));
        const QString cfopInterestadual =
            trimmedText(firstPresent(cfopSource, { "cfop_interestadual", "cfopInterestadual" }));
        // One group missing tipo, either CFOP or CSTs rejects the whole text, not just that group.
        if (tipo.isEmpty() || cfopEstadual.isEmpty() || cfopInterestadual.isEmpty() || csts.isEmpty())
            fail("cada agrupamento precisa de tipo, CFOPs e CSTs");

        // The output always uses these camel-case keys, whichever spelling the input used.
        Json rule = Json::object();
        rule["tipo"] = jsonString(tipo);
        rule["cfopEstadual"] = jsonString(cfopEstadual);
        rule["cfopInterestadual"] = jsonString(cfopInterestadual);
        rule["grupoCst"] = jsonString(profile);
        Json cstList = Json::array();
        for (const QString &cst : csts)
            cstList.push_back(jsonString(cst));
        rule["csts"] = std::move(cstList);
        // A blank direction leaves the key out.
        const QString direction = trimmedText(firstPresent(group, { "direcao", "dire\xc3\xa7\xc3\xa3o" }));
        if (!direction.isEmpty())
            rule["direcao"] = jsonString(direction);
        rules.push_back(std::move(rule));
    }
    // An empty list, or one holding only non-objects, ends here.
    if (rules.empty())
        fail("nenhum agrupamento valido foi informado");
    return rules;
}

QString icmsCfopRulesToJsonText(const Json &rules)
{
    Json groups = Json::array();
    for (const Json &rule : objectItems(rules)) {
        // The CSTs are both joined into text for profile inference and rewritten as {"CST": ...}
        // objects. A non-array value only supplies text, and the group gets an empty CSTs list.
        const Json &csts = jsonAt(rule, "csts");
        QString cstText;
        Json cstObjects = Json::array();
        if (csts.is_array()) {
            QStringList pieces;
            for (const Json &cst : csts) {
                pieces.append(jsonText(cst));
                Json item = Json::object();
                item["CST"] = jsonString(jsonText(cst));
                cstObjects.push_back(std::move(item));
            }
            cstText = pieces.join(QStringLiteral(", "));
        } else {
            cstText = jsonText(csts);
        }

        Json cfop = Json::object();
        cfop["cfop_estadual"] = jsonString(textOf(rule, "cfopEstadual"));
        cfop["cfop_interestadual"] = jsonString(textOf(rule, "cfopInterestadual"));

        Json group = Json::object();
        group["TIPO"] = jsonString(textOf(rule, "tipo"));
        group["cfop"] = std::move(cfop);
        // The stored grupoCst goes through resolveIcmsCstProfile again, so a blank or unknown word
        // is re-inferred from the CSTs.
        group["grupoCst"] = jsonString(resolveIcmsCstProfile(textOf(rule, "grupoCst"), cstText));
        group["CSTs"] = std::move(cstObjects);
        const QString direction = textOf(rule, "direcao");
        // Written only when not blank, and then untrimmed.
        if (!direction.trimmed().isEmpty())
            group["direcao"] = jsonString(direction);
        groups.push_back(std::move(group));
    }
    Json document = Json::object();
    document["agrupamentos"] = std::move(groups);
    // Wrapped under agrupamentos so parseIcmsCfopRulesJson can read the text back.
    return prettyText(document);
}

Json parseIcmsCstCsosnMappingsJson(const QString &text)
{
    const Json decoded = decodeText(text);
    // An object may wrap the list under mapeamentos, mappings or pares; anything else must be the
    // list itself.
    const Json &pairs = decoded.is_object() ? firstPresent(decoded, { "mapeamentos", "mappings", "pares" }) : decoded;
    if (!pairs.is_array())
        fail("informe uma lista de pares CST/CSOSN");

    Json mappings = Json::array();
    for (const Json &pair : pairs) {
        if (!pair.is_object())
            continue;
        // Both codes are digit-filtered and padded, so {"cst": "60", "csosn": "500"} becomes
        // 060/500. A code with no digits or more than three rejects the whole text.
        const QString cst = normalizeCstText(jsonText(firstPresent(pair, { "cst", "CST" })));
        const QString csosn = normalizeCstText(jsonText(firstPresent(pair, { "csosn", "CSOSN" })));
        if (cst.isEmpty() || csosn.isEmpty())
            fail("cada par precisa de CST e CSOSN com 3 digitos");
        Json mapping = Json::object();
        mapping["cst"] = jsonString(cst);
        mapping["csosn"] = jsonString(csosn);
        // The description is trimmed and always written, even when empty.
        mapping["descricao"] = jsonString(trimmedText(firstPresent(pair, { "descricao", "description", "label" })));
        mappings.push_back(std::move(mapping));
    }
    if (mappings.empty())
        fail("cadastre pelo menos um par CST/CSOSN");
    return mappings;
}

QString icmsCstCsosnMappingsToJsonText(const Json &mappings)
{
    Json pairs = Json::array();
    for (const Json &item : objectItems(mappings)) {
        // Unlike parsing, a pair with an unusable code is skipped here, not rejected.
        const QString cst = normalizeCstText(textOf(item, "cst"));
        const QString csosn = normalizeCstText(textOf(item, "csosn"));
        if (cst.isEmpty() || csosn.isEmpty())
            continue;
        Json pair = Json::object();
        pair["cst"] = jsonString(cst);
        pair["csosn"] = jsonString(csosn);
        pair["descricao"] = jsonString(textOf(item, "descricao"));
        pairs.push_back(std::move(pair));
    }
    // Written as a bare list, which the parser accepts as it is.
    return prettyText(pairs);
}

} // namespace varno
