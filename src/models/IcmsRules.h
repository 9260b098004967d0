#pragma once

#include "helpers/Json.h"

#include <QString>
#include <QStringList>

namespace varno {

// The two ICMS rule sets are edited as JSON texts the operator can read and
// type by hand; the monitor API stores only the payload lists parsed from
// them. Everything here is a pure function of its input.

// Profile keys of a CFOP rule group.
inline constexpr const char *icmsProfileNormal = "normal";
inline constexpr const char *icmsProfileSt = "st";
inline constexpr const char *icmsProfileCustom = "custom";

// The texts the settings form starts with (each ends with a line feed).
extern const QString defaultIcmsCfopRulesJsonText;
extern const QString defaultIcmsCstCsosnMappingsJsonText;

// CFOP rules text -> payload list (a JSON list of objects, never empty).
// Throws FormatError with the operator's message when the text is not usable.
Json parseIcmsCfopRulesJson(const QString &text);
// Payload list (or any list of values) -> CFOP rules text. Never fails.
QString icmsCfopRulesToJsonText(const Json &rules);

// CST/CSOSN mappings text -> payload list (never empty); throws FormatError.
Json parseIcmsCstCsosnMappingsJson(const QString &text);
// Payload list -> mappings text; pairs without two valid codes are dropped.
QString icmsCstCsosnMappingsToJsonText(const Json &mappings);

// Digits only, padded to three; empty when there are none or more than three.
QString normalizeCstText(const QString &text);
// Pieces between runs of commas, semicolons and white space.
QStringList splitCsts(const QString &text);
// normal, st or custom for a list of CST texts.
QString profileForCsts(const QStringList &csts);
// A known profile word wins; otherwise the profile follows from the CSTs.
QString resolveIcmsCstProfile(const QString &profileWord, const QString &cstText);
// The trimmed lower-case key when it is normal, st or custom; else normal.
QString validIcmsCstProfile(const QString &text);
// The CST set of a profile (after validIcmsCstProfile): empty for custom.
const QStringList &cstsForProfile(const QString &profile);
// "Normal", "Substituicao Tributaria" or "Personalizado".
QString icmsCstProfileLabel(const QString &profile);

} // namespace varno
