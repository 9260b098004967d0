#include "widgets/RelativeTimeLabels.h"

#include "helpers/Clock.h"
#include "helpers/RelativeTime.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace varno {

using namespace std::chrono_literals;

RelativeTimeLabels::RelativeTimeLabels(QObject *parent)
    : QObject(parent)
    , timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &RelativeTimeLabels::refresh);
}

RelativeTimeLabels::~RelativeTimeLabels()
{
    timer_->stop();
}

void RelativeTimeLabels::track(QLabel *label, QList<QDateTime> moments, std::function<QString()> text)
{
    label->setText(text());
    entries_.push_back({ label, std::move(moments), std::move(text) });
    schedule();
}

void RelativeTimeLabels::clear()
{
    entries_.clear();
    timer_->stop();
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
    const QDateTime now = Clock::now();
    std::optional<std::chrono::milliseconds> next;
    for (const Entry &entry : entries_) {
        if (!entry.label)
            continue;
        for (const QDateTime &moment : entry.moments) {
            const auto wait = untilRelativeTimeChanges(moment, now);
            if (!next || wait < *next)
                next = wait;
        }
    }
    if (!next) {
        timer_->stop();
        return;
    }
    // A little past the change, so that the texts read the new value; at
    // most a day, the longest a text goes unchanged.
    const auto wait = std::min<std::chrono::milliseconds>(*next + 20ms, 24h);
    timer_->start(Clock::period(wait));
}

} // namespace varno
