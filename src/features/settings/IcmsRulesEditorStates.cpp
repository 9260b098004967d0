/*
 * Keeps editable row models for two ICMS settings held as JSON text in TextControllers: CFOP rules
 * per operation letter and CST/CSOSN pairs. Each editor state parses its controller's text into
 * rows, and every row edit, addition or removal writes all rows back as JSON text. The state
 * remembers that text, so follow can tell its own writes from new text arriving. A parse failure
 * leaves no rows and keeps an error message instead. The CFOP state also works out which pending
 * rules are already covered by filled rows of the same operation.
 */
#include "features/settings/IcmsRulesEditorStates.h"

#include "helpers/Failures.h"
#include "models/IcmsRules.h"

#include <QSet>

#include <algorithm>

namespace varno {

namespace {

// Joins CST lists into the single line shown in the editor field, as "a, b".
const QString icmsEditorCstSeparator = QStringLiteral(", ");

// A Failure gives its own message; any other exception falls back to what().
QString icmsEditorFailureText(const std::exception &failure)
{
    if (const auto *known = dynamic_cast<const Failure *>(&failure))
        return known->message();
    return QString::fromUtf8(failure.what());
}

// Codes that normalizeCstText turns empty are dropped and duplicates collapse, so the list "x",
// "x", "" gives one entry.
QSet<QString> icmsEditorNormalizedCsts(const QStringList &csts)
{
    QSet<QString> normalized;
    for (const QString &cst : csts) {
        const QString code = normalizeCstText(cst);
        if (!code.isEmpty())
            normalized.insert(code);
    }
    return normalized;
}

} // namespace

const QStringList &icmsOperationLetters()
{
    // The order matters: icmsOperationLabel finds a label by the same index, so C maps to Compra,
    // V to Venda and L to Saida para devolucao.
    static const QStringList letters = { QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("V"),
        QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("L") };
    return letters;
}

QString validIcmsOperation(const QString &text)
{
    const QString letter = text.trimmed().toUpper();
    // Lower case and blanks are accepted (" c " gives C); anything else, including empty text,
    // becomes V.
    return icmsOperationLetters().contains(letter) ? letter : QStringLiteral("V");
}

QString icmsOperationLabel(const QString &letter)
{
    static const QStringList labels = { QStringLiteral("Compra"), QStringLiteral("Entrada"), QStringLiteral("Venda"),
        QStringLiteral("Saida"), QStringLiteral("Entrada de transferencia"), QStringLiteral("Saida para transferencia"),
        QStringLiteral("Entrada de devolucao"), QStringLiteral("Saida para devolucao") };
    // validIcmsOperation always returns a listed letter, so the index is always in range.
    return labels.at(icmsOperationLetters().indexOf(validIcmsOperation(letter)));
}

QString icmsCstsEditorText(const Json &value)
{
    // An array becomes one comma-separated line; any other value is shown as its text.
    if (value.is_array()) {
        QStringList pieces;
        for (const Json &item : value)
            pieces.append(jsonText(item));
        return pieces.join(icmsEditorCstSeparator);
    }
    return jsonText(value);
}

// ---- CFOP rule rows

EditableIcmsCfopRule::EditableIcmsCfopRule(const QString &cfopEstadual, const QString &cfopInterestadual,
    const std::optional<QString> &profile, const QString &csts, IcmsRowChanged onChanged, const QString &operation,
    const QString &direction)
    : operation(validIcmsOperation(operation))
    , direction(direction)
    , cfopEstadualController(cfopEstadual)
    , cfopInterestadualController(cfopInterestadual)
    , cstsController(csts)
    , onChanged_(std::move(onChanged))
{
    cstProfile = resolveIcmsCstProfile(profile.value_or(QString()), csts);
    // An empty CST field under a named profile is filled with that profile's CSTs; under the
    // custom profile it stays empty.
    if (splitCsts(csts).isEmpty() && cstProfile != QLatin1String(icmsProfileCustom))
        cstsController.setText(cstsForProfile(cstProfile).join(icmsEditorCstSeparator));
    // Registered last, so building a row never runs the change action.
    for (TextController *controller : { &cfopEstadualController, &cfopInterestadualController, &cstsController })
        QObject::connect(controller, &TextController::textChanged, controller, [this] {
            if (onChanged_)
                onChanged_();
        });
}

EditableIcmsCfopRule::~EditableIcmsCfopRule()
{
    // Every connection is cut before the controllers are destroyed, so no change action that
    // captures this runs while the row is being torn down.
    for (TextController *controller : { &cfopEstadualController, &cfopInterestadualController, &cstsController })
        QObject::disconnect(controller, nullptr, nullptr, nullptr);
}

std::unique_ptr<EditableIcmsCfopRule> EditableIcmsCfopRule::fromMap(const Json &map, IcmsRowChanged onChanged)
{
    std::optional<QString> profile;
    // grupoCst is read first; cstProfile is used only when grupoCst is null.
    if (!jsonAt(map, "grupoCst").is_null())
        profile = textOf(map, "grupoCst");
    else if (!jsonAt(map, "cstProfile").is_null())
        profile = textOf(map, "cstProfile");
    // A null tipo becomes V; any other text goes through validIcmsOperation in the constructor.
    const QString tipo = jsonAt(map, "tipo").is_null() ? QStringLiteral("V") : textOf(map, "tipo");
    return std::make_unique<EditableIcmsCfopRule>(textOf(map, "cfopEstadual"), textOf(map, "cfopInterestadual"),
        profile, icmsCstsEditorText(jsonAt(map, "csts")), std::move(onChanged), tipo, textOf(map, "direcao").trimmed());
}

std::unique_ptr<EditableIcmsCfopRule> EditableIcmsCfopRule::blank(IcmsRowChanged onChanged)
{
    // A blank row has no CFOPs, operation V and the normal profile with that profile's CSTs.
    return std::make_unique<EditableIcmsCfopRule>(QString(), QString(), QString::fromLatin1(icmsProfileNormal),
        cstsForProfile(QString::fromLatin1(icmsProfileNormal)).join(icmsEditorCstSeparator), std::move(onChanged),
        QStringLiteral("V"));
}

std::unique_ptr<EditableIcmsCfopRule> EditableIcmsCfopRule::fromPending(
    const CfopPendingRule &rule, IcmsRowChanged onChanged)
{
    // The profile is derived from the pending CSTs and the CFOPs are left for the operator to
    // fill.
    return std::make_unique<EditableIcmsCfopRule>(QString(), QString(), profileForCsts(rule.csts),
        rule.csts.join(icmsEditorCstSeparator), std::move(onChanged), rule.operation);
}

QStringList EditableIcmsCfopRule::effectiveCsts() const
{
    return splitCsts(cstsController.text());
}

Json EditableIcmsCfopRule::toMap() const
{
    Json map = Json::object();
    // Only grupoCst is written, never cstProfile, and the operation is validated again on the way
    // out.
    map["tipo"] = jsonString(validIcmsOperation(operation));
    map["cfopEstadual"] = jsonString(cfopEstadualController.text().trimmed());
    map["cfopInterestadual"] = jsonString(cfopInterestadualController.text().trimmed());
    map["grupoCst"] = jsonString(validIcmsCstProfile(cstProfile));
    Json csts = Json::array();
    for (const QString &cst : effectiveCsts())
        csts.push_back(jsonString(cst));
    map["csts"] = std::move(csts);
    // direcao is left out of the map when blank.
    if (!direction.trimmed().isEmpty())
        map["direcao"] = jsonString(direction);
    return map;
}

void EditableIcmsCfopRule::setCstProfile(const QString &profile)
{
    cstProfile = validIcmsCstProfile(profile);
    // Choosing custom keeps the typed CSTs; any other profile replaces them with its own list.
    if (cstProfile != QLatin1String(icmsProfileCustom))
        cstsController.setText(cstsForProfile(cstProfile).join(icmsEditorCstSeparator));
}

// ---- CFOP rules editor state

IcmsCfopRulesEditorState::IcmsCfopRulesEditorState(TextController *controller)
    : controller_(controller)
    , lastControllerText_(controller ? controller->text() : QString())
{
    loadFromController();
}

bool IcmsCfopRulesEditorState::follow(TextController *controller)
{
    // Nothing reloads when the controller is the same and its text is still the one last read or
    // written. Example: a row edit writes text T and stores it, so the follow that comes after
    // sees T and keeps the rows; a different controller or new text reloads them.
    if (controller == controller_ && (!controller || controller->text() == lastControllerText_))
        return false;
    controller_ = controller;
    lastControllerText_ = controller ? controller->text() : QString();
    loadFromController();
    return true;
}

IcmsRowChanged IcmsCfopRulesEditorState::changeAction()
{
    // Each row gets this as its change action, so any edit re-serialises every row.
    return [this] { syncController(); };
}

void IcmsCfopRulesEditorState::loadFromController()
{
    rows_.clear();
    try {
        const Json rules = parseIcmsCfopRulesJson(controller_ ? controller_->text() : QString());
        for (const Json &rule : rules)
            rows_.push_back(EditableIcmsCfopRule::fromMap(rule, changeAction()));
        parseError_.reset();
    } catch (const std::exception &failure) {
        // Cleared again because a failure can come midway, after some rows were already added.
        rows_.clear();
        parseError_ = icmsEditorFailureText(failure);
    }
}

void IcmsCfopRulesEditorState::syncController()
{
    Json maps = Json::array();
    for (const auto &row : rows_)
        maps.push_back(row->toMap());
    // Stored before setText, so a follow set off by the controller's change sees this text as its
    // own.
    lastControllerText_ = icmsCfopRulesToJsonText(maps);
    if (controller_)
        controller_->setText(lastControllerText_);
    // Optional hook run after each write-back.
    if (afterSync)
        afterSync();
}

void IcmsCfopRulesEditorState::addRule()
{
    rows_.push_back(EditableIcmsCfopRule::blank(changeAction()));
    // A new row clears any earlier parse error, since the text written next replaces the
    // unparsable one.
    parseError_.reset();
    syncController();
}

void IcmsCfopRulesEditorState::duplicateRule(const EditableIcmsCfopRule *row)
{
    if (!row)
        return;
    // Copied through its map, so the duplicate gets fresh controllers and its own change action.
    const Json map = row->toMap();
    rows_.push_back(EditableIcmsCfopRule::fromMap(map, changeAction()));
    syncController();
}

void IcmsCfopRulesEditorState::removeRule(const EditableIcmsCfopRule *row)
{
    // Found by address; a pointer that is not in rows_, or null, is ignored.
    const auto found = std::find_if(rows_.begin(), rows_.end(), [row](const auto &item) { return item.get() == row; });
    if (found == rows_.end())
        return;
    rows_.erase(found);
    syncController();
}

void IcmsCfopRulesEditorState::addRuleFromPending(const CfopPendingRule &rule)
{
    rows_.push_back(EditableIcmsCfopRule::fromPending(rule, changeAction()));
    parseError_.reset();
    syncController();
}

std::vector<IcmsCfopRulesEditorState::CoveringRow> IcmsCfopRulesEditorState::coveringRows() const
{
    std::vector<CoveringRow> covering;
    covering.reserve(rows_.size());
    // Only rows with both CFOPs filled count as covering.
    for (const auto &row : rows_)
        if (!row->cfopEstadualController.text().trimmed().isEmpty()
            && !row->cfopInterestadualController.text().trimmed().isEmpty())
            covering.push_back({ validIcmsOperation(row->operation), icmsEditorNormalizedCsts(row->effectiveCsts()) });
    return covering;
}

bool IcmsCfopRulesEditorState::coveredBy(const std::vector<CoveringRow> &covering, const CfopPendingRule &rule)
{
    // A pending rule with no CSTs is never covered.
    if (rule.csts.isEmpty())
        return false;
    const QSet<QString> wanted = icmsEditorNormalizedCsts(rule.csts);
    const QString operation = validIcmsOperation(rule.operation);
    // Covered when one row of the same operation holds every wanted CST: wanted {a, b} is covered
    // by a row with {a, b, c}, but not by two rows with {a} and {b}.
    return std::any_of(covering.begin(), covering.end(), [&](const CoveringRow &row) {
        return row.operation == operation
            && std::all_of(wanted.begin(), wanted.end(), [&row](const QString &cst) { return row.csts.contains(cst); });
    });
}

bool IcmsCfopRulesEditorState::isPendingCoveredByVisibleRules(const CfopPendingRule &rule) const
{
    return coveredBy(coveringRows(), rule);
}

QList<CfopPendingRule> IcmsCfopRulesEditorState::visiblePendingRules(const QList<CfopPendingRule> &rules) const
{
    // Each row is read once for the whole list, not once per pending rule.
    const std::vector<CoveringRow> covering = coveringRows();
    QList<CfopPendingRule> shown;
    for (const CfopPendingRule &rule : rules)
        if (!rule.csts.isEmpty() && !coveredBy(covering, rule))
            shown.append(rule);
    return shown;
}

// ---- CST/CSOSN pairs

EditableIcmsCstCsosnMapping::EditableIcmsCstCsosnMapping(
    const QString &cst, const QString &csosn, const QString &descricao, IcmsRowChanged onChanged)
    : cstController(cst)
    , csosnController(csosn)
    , descricaoController(descricao)
{
    for (TextController *controller : { &cstController, &csosnController, &descricaoController })
        QObject::connect(controller, &TextController::textChanged, controller, [onChanged] {
            if (onChanged)
                onChanged();
        });
}

std::unique_ptr<EditableIcmsCstCsosnMapping> EditableIcmsCstCsosnMapping::fromMap(
    const Json &map, IcmsRowChanged onChanged)
{
    return std::make_unique<EditableIcmsCstCsosnMapping>(
        textOf(map, "cst"), textOf(map, "csosn"), textOf(map, "descricao"), std::move(onChanged));
}

std::unique_ptr<EditableIcmsCstCsosnMapping> EditableIcmsCstCsosnMapping::blank(IcmsRowChanged onChanged)
{
    return std::make_unique<EditableIcmsCstCsosnMapping>(QString(), QString(), QString(), std::move(onChanged));
}

Json EditableIcmsCstCsosnMapping::toMap() const
{
    Json map = Json::object();
    // Both codes are normalized and the description trimmed when written.
    map["cst"] = jsonString(normalizeCstText(cstController.text()));
    map["csosn"] = jsonString(normalizeCstText(csosnController.text()));
    map["descricao"] = jsonString(descricaoController.text().trimmed());
    return map;
}

IcmsCstCsosnMappingsEditorState::IcmsCstCsosnMappingsEditorState(TextController *controller)
    : controller_(controller)
    , lastControllerText_(controller ? controller->text() : QString())
{
    loadFromController();
}

bool IcmsCstCsosnMappingsEditorState::follow(TextController *controller)
{
    if (controller == controller_ && (!controller || controller->text() == lastControllerText_))
        return false;
    controller_ = controller;
    lastControllerText_ = controller ? controller->text() : QString();
    loadFromController();
    return true;
}

void IcmsCstCsosnMappingsEditorState::loadFromController()
{
    rows_.clear();
    try {
        const Json pairs = parseIcmsCstCsosnMappingsJson(controller_ ? controller_->text() : QString());
        for (const Json &pair : pairs)
            rows_.push_back(EditableIcmsCstCsosnMapping::fromMap(pair, [this] { syncController(); }));
        parseError_.reset();
    } catch (const std::exception &failure) {
        rows_.clear();
        parseError_ = icmsEditorFailureText(failure);
    }
}

void IcmsCstCsosnMappingsEditorState::syncController()
{
    Json maps = Json::array();
    for (const auto &row : rows_)
        maps.push_back(row->toMap());
    lastControllerText_ = icmsCstCsosnMappingsToJsonText(maps);
    // Unlike the CFOP state, no afterSync hook runs here.
    if (controller_)
        controller_->setText(lastControllerText_);
}

void IcmsCstCsosnMappingsEditorState::addMapping()
{
    rows_.push_back(EditableIcmsCstCsosnMapping::blank([this] { syncController(); }));
    parseError_.reset();
    syncController();
}

void IcmsCstCsosnMappingsEditorState::removeMapping(const EditableIcmsCstCsosnMapping *row)
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [row](const auto &item) { return item.get() == row; });
    if (found == rows_.end())
        return;
    rows_.erase(found);
    syncController();
}

void IcmsCstCsosnMappingsEditorState::restoreDefaults()
{
    // The default text is written and stored, then parsed into rows and written back, so the
    // controller ends up holding the serialized form of the defaults.
    if (controller_)
        controller_->setText(defaultIcmsCstCsosnMappingsJsonText);
    lastControllerText_ = defaultIcmsCstCsosnMappingsJsonText;
    loadFromController();
    syncController();
}

} // namespace varno
