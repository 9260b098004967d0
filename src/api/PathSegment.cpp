#include "api/PathSegment.h"

#include "helpers/Failures.h"

#include <QUrl>

namespace varno {

QString pathSegment(const QString &value)
{
    // "." and ".." would be read as moves in the path, and an empty segment
    // would address the collection instead of one of its items.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
        throw StateError(QStringLiteral("Identificador invalido para o endereco: \"%1\"").arg(value));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace varno
