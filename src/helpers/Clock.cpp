#include "helpers/Clock.h"

#include <algorithm>
#include <cmath>

namespace varno {
namespace {
std::function<QDateTime()> &provider()
{
    static std::function<QDateTime()> value;
    return value;
}
double &scale()
{
    static double value = 1.0;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    return provider() ? provider()().toLocalTime() : QDateTime::currentDateTime();
}

QDateTime Clock::nowUtc()
{
    return provider() ? provider()().toUTC() : QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds Clock::period(std::chrono::milliseconds nominal)
{
    if (scale() == 1.0)
        return nominal;
    return std::chrono::milliseconds(std::max<qint64>(1, qint64(std::llround(double(nominal.count()) * scale()))));
}

void Clock::setNowProvider(std::function<QDateTime()> value) { provider() = std::move(value); }
void Clock::setTimeScale(double value) { scale() = value; }
void Clock::reset()
{
    provider() = {};
    scale() = 1.0;
}

} // namespace varno
