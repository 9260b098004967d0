#pragma once

#include <QDateTime>
#include <QString>

namespace varno {

// How long ago a moment was, in whole units rounded down: "agora" under a
// minute (and for a moment in the future), then minutes, hours and days.
QString relativeTime(const QDateTime &time);

} // namespace varno
