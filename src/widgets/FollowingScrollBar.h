#pragma once

#include <QList>
#include <QPointer>
#include <QScrollBar>

class QAbstractScrollArea;

namespace varno {

// A second sideways bar for a scroll area that is taller than the part of it
// on screen (a grid of a few hundred rows inside a page that scrolls): while
// the area's own bar lies below the visible part, this one stands at the
// bottom of that part, over the last visible rows, and moves the same
// content; once the own bar is in view it hides. It follows every ancestor
// that moves or is resized, so it stays put while the page scrolls.
class FollowingScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    explicit FollowingScrollBar(QAbstractScrollArea *area);

    // The part of the area that shows on screen, in the area's coordinates:
    // its rectangle cut by each ancestor's.
    QRect visibleAreaRect() const;
    // Shows, hides and places the bar for where the area stands now.
    void follow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();

    QAbstractScrollArea *area_;
    QScrollBar *own_;
    QList<QPointer<QWidget>> watched_;
};

} // namespace varno
