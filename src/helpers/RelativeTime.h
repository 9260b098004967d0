#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace varno {

// How long ago a moment was, in whole units rounded down: "agora" under a
// minute (and for a moment in the future), then minutes, hours and days.
QString relativeTime(const QDateTime &time);

// How long from `now` until relativeTime(time) reads differently: the next
// whole minute, hour or day since the moment.
std::chrono::milliseconds untilRelativeTimeChanges(const QDateTime &time, const QDateTime &now);

} // namespace varno
