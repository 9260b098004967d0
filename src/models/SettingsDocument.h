#pragma once

#include "helpers/Json.h"
#include "models/BranchConfig.h"
#include "models/SettingsForm.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace varno {

// The settings document the console PUTs to the monitor API (and sends with
// the manual routines), built from the form with the branches written in the
// order given. Throws FormatError when an ICMS text does not parse or a
// branch's floor area is not a finite decimal number.
Json settingsPayload(const SettingsForm &form, const QList<BranchConfig> &branches);

// Whether a typed floor area goes out as a number: empty (sent as null), or
// a finite decimal with a comma or a point.
bool squareMetersTextIsValid(const QString &text);

// The ERP login: host, port and database are left to the backend.
Json virevevePayload(const SettingsForm &form);

// The trimmed address; the integration address when it is empty or points at
// the retired pricing host.
QString normalizePricingBaseUrl(const QString &text);

// Whether a stored document holds nothing worth applying: no ERP user and no
// branch.
bool storedSettingsAreEmpty(const Json &document);

// The rules' and the mappings' texts a stored document gives the editors,
// worked out apart from the form: they read the document alone, so a big
// one is read on a worker thread. None where the document leaves an editor
// as it is (an empty or missing list); a failure is kept to be raised where
// the document's application reaches that editor.
struct SettingsDocumentTexts {
    std::optional<QString> icmsCfopRules;
    std::optional<QString> icmsCstCsosnMappings;
    std::exception_ptr icmsCfopRulesFailure;
    std::exception_ptr icmsCstCsosnMappingsFailure;
};
SettingsDocumentTexts readSettingsDocumentTexts(const Json &document);

// Applies a stored document to the form. Read branches replace the list, each
// keeping the city, last sync, health and counters of the current branch with
// the same id (the document does not carry them), and the per-branch
// controllers follow. A flag of another JSON type, or a
// branch that fails to read, throws FormatError; what was applied before it
// stays. The second form takes the document's texts already read.
void applySettingsDocument(SettingsForm &form, const Json &document);
void applySettingsDocument(SettingsForm &form, const Json &document, const SettingsDocumentTexts &texts);

} // namespace varno
