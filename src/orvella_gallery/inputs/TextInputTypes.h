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

} // namespace varno
