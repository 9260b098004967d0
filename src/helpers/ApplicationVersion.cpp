/*
 * Keeps the console's version text in one static string, built once.
 */
#include "helpers/ApplicationVersion.h"

namespace varno {

const QString &applicationVersionText()
{
    static const QString version = QStringLiteral("1.0.9+70");
    return version;
}

} // namespace varno
