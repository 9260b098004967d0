#include "orvella_gallery/inputs/TextInputTypes.h"

namespace varno {

InputFormatter digitsOnlyFormatter()
{
    return [](const QString &, const QString &after) {
        QString digits;
        digits.reserve(after.size());
        for (const QChar c : after)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        return digits;
    };
}

QString applyInputFormatters(const InputFormatters &formatters, const QString &before, const QString &after)
{
    QString text = after;
    for (const auto &formatter : formatters)
        if (formatter)
            text = formatter(before, text);
    return text;
}

} // namespace varno
