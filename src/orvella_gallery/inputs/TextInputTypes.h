#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace varno {

// The kind of text a field expects; it picks the input-method hints.
enum class KeyboardType { text, multiline, number, decimal, phone, email, url, datetime };

// Applied to every edit: given the text before and the text the edit would
// give, returns the text to keep (the text before refuses the edit).
using InputFormatter = std::function<QString(const QString &before, const QString &after)>;
using InputFormatters = std::vector<InputFormatter>;

// Keeps only the digits of an edit.
InputFormatter digitsOnlyFormatter();

QString applyInputFormatters(const InputFormatters &formatters, const QString &before, const QString &after);

// An edit under a length limit, which binds typing only: the edit may not
// make the text longer than the limit, nor longer than it already was (an
// owner's longer text stays whole and may be shortened). What goes beyond is
// taken off the end of the insertion, which ends at position; returns the
// text to keep and the caret position after it.
struct LimitedEdit {
    QString text;
    int position = 0;
};
LimitedEdit limitTypedLength(const QString &before, QString after, int position, int maxLength);

} // namespace varno
