#include "widgets/RelativeTimeLabels.h"

#include "helpers/Clock.h"
#include "helpers/RelativeTime.h"

#include <QLabel>

#include <algorithm>

namespace varno {

using namespace std::chrono_literals;

RelativeTimeLabels::RelativeTimeLabels(QObject *parent)
    : QObject(parent)
    , timer_(new ClockTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &ClockTimer::timeout, this, &RelativeTimeLabels::refresh);
}

RelativeTimeLabels::~RelativeTimeLabels()
{
    timer_->stop();
}

void RelativeTimeLabels::track(QLabel *label, QList<QDateTime> moments, std::function<QString()> text)
{
    label->setText(text());
    // Kept in UTC: a wait only counts the time between two moments, and a
    // local time would ask the zone again at every count.
    for (QDateTime &moment : moments)
        moment = moment.toUTC();
    const QDateTime now = Clock::nowUtc();
    const std::optional<std::chrono::milliseconds> wait = nextChange(moments, now);
    entries_.push_back({ label, std::move(moments), std::move(text) });
    // One more label can only bring the next change nearer; the others'
    // waits stand. Reckoning them all again at each label would grow with
    // the square of the labels (a view of thousands of branches builds them
    // one by one).
    if (wait)
        arm(*wait, now);
}

std::optional<std::chrono::milliseconds> RelativeTimeLabels::nextChange(
    const QList<QDateTime> &moments, const QDateTime &now)
{
    std::optional<std::chrono::milliseconds> next;
    for (const QDateTime &moment : moments) {
        const auto wait = untilRelativeTimeChanges(moment, now);
        if (!next || wait < *next)
            next = wait;
    }
    return next;
}

void RelativeTimeLabels::arm(std::chrono::milliseconds wait, const QDateTime &now)
{
    // A little past the change, so that the texts read the new value; at
    // most a day, the longest a text goes unchanged.
    const auto delay = std::min<std::chrono::milliseconds>(wait + 20ms, 24h);
    const QDateTime due = now.addMSecs(delay.count());
    if (timer_->isActive() && due_.isValid() && due_ <= due)
        return;
    due_ = due;
    timer_->start(delay);
}

void RelativeTimeLabels::clear()
{
    entries_.clear();
    timer_->stop();
    due_ = QDateTime();
}

void RelativeTimeLabels::refresh()
{
    std::erase_if(entries_, [](const Entry &entry) { return !entry.label; });
    for (const Entry &entry : entries_) {
        const QString text = entry.text();
        if (entry.label->text() != text)
            entry.label->setText(text);
    }
    schedule();
}

qsizetype RelativeTimeLabels::trackedCount() const
{
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry &entry) { return bool(entry.label); });
}

void RelativeTimeLabels::schedule()
{
    const QDateTime now = Clock::nowUtc();
    std::optional<std::chrono::milliseconds> next;
    for (const Entry &entry : entries_) {
        if (!entry.label)
            continue;
        const auto wait = nextChange(entry.moments, now);
        if (wait && (!next || *wait < *next))
            next = wait;
    }
    timer_->stop();
    due_ = QDateTime();
    if (next)
        arm(*next, now);
}

} // namespace varno
