#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace varno {

enum class HealthState { healthy, attention, stopped };

// "healthy" and "attention" in any case (not trimmed); anything else, a
// missing text included, is stopped.
HealthState healthStateFromApi(const std::optional<QString> &text);

// Trimmed and upper-cased; SN/LP/LR or their names in full, else empty.
QString normalizeTaxRegimeText(const std::optional<QString> &text);
// Trimmed and upper-cased; EI, ED, ES, BO or TR, else ED.
QString normalizeEntryOriginText(const std::optional<QString> &text);
// Trimmed and upper-cased; SAC, SAS, SVC or SNC, else SNC.
QString normalizeOutputScenarioText(const std::optional<QString> &text);

// Display labels; each normalises its code first. Plain functions so that the
// choice lists can take them as item-label functions.
QString taxRegimeLabel(const QString &code);
QString entryOriginLabel(const QString &code);
QString outputScenarioLabel(const QString &code);

// The typed alias, untouched, when it is not blank; otherwise the stored one.
QString resolveBranchTokenAfterValidation(const QString &typedAlias, const QString &storedAlias);

// One ERP branch as the monitor API reports it. Values are replaced whole;
// nothing edits a branch in place.
struct BranchConfig {
    QString id;
    QString name;
    QString legalName;
    QString tradeName;
    QString cnpj;
    QString city;
    QString uf;
    QString tokenAlias;
    QString testCnpj;
    QString testToken;
    QString squareMeters;
    QString municipalCode;
    QString taxRegime;
    QString spedProfile;
    QString activityType;
    QString stateRegistration;
    QString street;
    QString number;
    QString district;
    QString defaultEntryOrigin = QStringLiteral("ED");
    QString defaultOutputScenario = QStringLiteral("SNC");
    bool enabled = false;
    QDateTime lastSync;
    HealthState health = HealthState::healthy;
    qint64 pendingDocuments = 0;
    qint64 pendingDivergences = 0;

    // The fields copyWith may replace; the id never changes.
    struct Changes {
        std::optional<QString> name = std::nullopt;
        std::optional<QString> legalName = std::nullopt;
        std::optional<QString> tradeName = std::nullopt;
        std::optional<QString> cnpj = std::nullopt;
        std::optional<QString> city = std::nullopt;
        std::optional<QString> uf = std::nullopt;
        std::optional<QString> tokenAlias = std::nullopt;
        std::optional<QString> testCnpj = std::nullopt;
        std::optional<QString> testToken = std::nullopt;
        std::optional<QString> squareMeters = std::nullopt;
        std::optional<QString> municipalCode = std::nullopt;
        std::optional<QString> taxRegime = std::nullopt;
        std::optional<QString> spedProfile = std::nullopt;
        std::optional<QString> activityType = std::nullopt;
        std::optional<QString> stateRegistration = std::nullopt;
        std::optional<QString> street = std::nullopt;
        std::optional<QString> number = std::nullopt;
        std::optional<QString> district = std::nullopt;
        std::optional<QString> defaultEntryOrigin = std::nullopt;
        std::optional<QString> defaultOutputScenario = std::nullopt;
        std::optional<bool> enabled = std::nullopt;
        std::optional<QDateTime> lastSync = std::nullopt;
        std::optional<HealthState> health = std::nullopt;
        std::optional<qint64> pendingDocuments = std::nullopt;
        std::optional<qint64> pendingDivergences = std::nullopt;
    };

    // index: the object's position in its list (every item counted), used
    // only for the identifier of a branch that has none. A strict field of
    // another JSON type throws FormatError.
    static BranchConfig fromJson(const Json &object, int index);
    // The twenty-two written keys; lastSync, health and the counters stay out.
    Json toJson() const;
    // Normalises nothing: callers pass codes already normalised.
    BranchConfig copyWith(const Changes &changes) const;

    bool operator==(const BranchConfig &) const = default;
};

// Every object item of a list through fromJson with its position in the whole
// list; other items are skipped, and a value that is not a list gives none.
QList<BranchConfig> branchesFromJson(const Json &list);

} // namespace varno
