#pragma once

#include <QLabel>
#include <QPointer>

#include <chrono>

namespace varno {

// The transient message bar at the bottom of the window: plain text that
// closes by itself. A new message replaces the one on screen.
class MessageBar final : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration { 4000 };

    // Shows `text` over the window that `anchor` belongs to.
    static MessageBar *show(QWidget *anchor, const QString &text, std::chrono::milliseconds duration = defaultDuration);
    // The bar on screen over that window, if any.
    static MessageBar *current(QWidget *anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MessageBar(QWidget *window);
    void place();
};

} // namespace varno
