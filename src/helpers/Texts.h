#pragma once

#include <QString>

namespace varno {

// The text trimmed; "-" when nothing is left.
QString emptyAsDash(const QString &text);

// The text trimmed and, when longer than n characters, its first n followed by
// "...". Characters are Unicode code points, so a cut never splits one.
QString shorten(const QString &text, int n);

// Decimal digits with "." between groups of three: 1234567 gives 1.234.567.
QString formatOperationalCount(qint64 n);

// The display label of a product field name ("ncm" gives "NCM"); a name it
// does not know comes back with every "_" as a blank.
QString productFieldLabel(const QString &field);

} // namespace varno
