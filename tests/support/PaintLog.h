#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QWidget>

namespace varno::testing {

// Records the rectangles a widget is asked to repaint, from its construction on.
class PaintLog final : public QObject {
public:
    explicit PaintLog(QWidget *watched) { watched->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

} // namespace varno::testing
