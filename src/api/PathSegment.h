#pragma once

#include <QByteArray>
#include <QString>

namespace varno {

// A value as one percent-encoded path segment ("01/A" gives "01%2FA"; blanks
// and non-ASCII are encoded), for every id that goes into a request path.
// Throws StateError for a value that cannot be a segment (empty, "." or
// ".."), so the request is refused before it is sent.
QString pathSegment(const QString &value);

} // namespace varno
