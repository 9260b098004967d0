#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
namespace varno {
class ClockTimer;
}

namespace varno {

// The labels of a view whose texts say how long ago something happened
// ("agora", "2 min atras"). A view sets their texts when it builds them; this
// object sets them again, and only them, when one of the moments crosses a
// whole minute, hour or day, so they stay true between the view's rebuilds
// without rebuilding anything else or asking the backend for anything.
class RelativeTimeLabels final : public QObject {
    Q_OBJECT
public:
    explicit RelativeTimeLabels(QObject *parent = nullptr);
    ~RelativeTimeLabels() override;
    RelativeTimeLabels(const RelativeTimeLabels &) = delete;
    RelativeTimeLabels &operator=(const RelativeTimeLabels &) = delete;

    // Sets the label's text now and whenever one of the moments it tells of
    // reads differently.
    void track(QLabel *label, QList<QDateTime> moments, std::function<QString()> text);
    // Forgets every label (the view is about to build new ones).
    void clear();
    // Sets every text afresh and waits for the next change.
    void refresh();

    qsizetype trackedCount() const;

private:
    void schedule();
    static std::optional<std::chrono::milliseconds> nextChange(const QList<QDateTime> &moments, const QDateTime &now);
    void arm(std::chrono::milliseconds wait, const QDateTime &now);

    struct Entry {
        QPointer<QLabel> label;
        QList<QDateTime> moments;
        std::function<QString()> text;
    };
    std::vector<Entry> entries_;
    ClockTimer *timer_;
    QDateTime due_; // when the timer fires, in UTC
};

} // namespace varno
