#pragma once

#include "helpers/Json.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace varno {

// The one lenient ISO 8601 reader: a date (yyyy-MM-dd or yyyyMMdd, the year
// with 4 to 6 digits and an optional sign), optionally followed by "T" or a
// blank and a time (HH, HH:mm, HH:mm:ss, with a fraction after "." or ","),
// optionally followed by Z or an offset (+HH, +HH:mm, +HHmm). Blanks around
// are ignored; an impossible date or time (31 February, 25:00) gives nothing.
//
// Every result is in the machine's local time, the operator's clock: a text
// with Z or an offset is that instant seen on the local clock; a text without
// one is taken as a local time and keeps its fields as written; a date alone
// is midnight of that day, never moved to another day. The local offset is
// looked up once per stretch of time in which the zone keeps it, not per date.
std::optional<QDateTime> parseIsoDateTime(QStringView text);

// A JSON value's text form through parseIsoDateTime; nothing for null.
std::optional<QDateTime> readDate(const Json &value);

// A value that names a day rather than an instant (a fiscal date, a
// competence, a period), read by the same rules: a date alone, or a date and
// time without a designator, is the day written; one with Z or an offset is
// the day of its UTC reading ("2025-06-01T00:00:00Z" is 1 June on any clock).
// Never moved to the local clock. Nothing for null or what does not parse.
std::optional<QDate> readDay(const Json &value);

// Instant 0 as a local date-time: the default of dates that may not be empty.
QDateTime epochLocal();

// These show the value on the local clock: the readers' values as they are,
// a value made in UTC or another zone converted to it; an invalid value gives
// an empty text.
QString dateLabel(const QDate &date); // 05/03/2026
QString dateLabel(const QDateTime &time);
QString dateOnlyIso(const QDate &date); // 2026-03-05
QString dateOnlyIso(const QDateTime &time);
QString formatDateTimeShort(const QDateTime &time); // 05/03/2026 09:07
QString timeLabel(const QDateTime &time); // 09:07:05

} // namespace varno
