#pragma once

#include "helpers/Json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

// The one lenient ISO 8601 reader: a date (yyyy-MM-dd or yyyyMMdd, the year
// with 4 to 6 digits and an optional sign), optionally followed by "T" or a
// blank and a time (HH, HH:mm, HH:mm:ss, with a fraction after "." or ","),
// optionally followed by Z or an offset (+HH, +HH:mm, +HHmm). A text with a
// zone gives the instant in UTC; one without is local time. Blanks around are
// ignored; an impossible date or time (31 February, 25:00) gives nothing.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// A JSON value's text form through parseIsoDateTime; nothing for null.
std::optional<QDateTime> readDate(const Json &value);
// The same converted to local time.
std::optional<QDateTime> readLocalDate(const Json &value);

// Instant 0 as a local date-time: the default of dates that may not be empty.
QDateTime epochLocal();

// These use the fields of the value as given and convert nothing between
// zones; an invalid value gives an empty text.
QString dateLabel(const QDate &date); // 05/03/2026
QString dateLabel(const QDateTime &time);
QString dateOnlyIso(const QDate &date); // 2026-03-05
QString dateOnlyIso(const QDateTime &time);
QString formatDateTimeShort(const QDateTime &time); // 05/03/2026 09:07

} // namespace varno
