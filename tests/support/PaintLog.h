#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRect>
#include <QSet>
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

// Records every widget of the application that is asked to repaint, one
// entry per paint event, from its construction on.
class PaintedWidgets final : public QObject {
public:
    PaintedWidgets() { QCoreApplication::instance()->installEventFilter(this); }
    QList<QPointer<QWidget>> widgets;
    // The pixels each widget was asked to paint, summed over its paint events.
    QHash<const QObject *, qint64> areas;

    QSet<QWidget *> distinct() const
    {
        QSet<QWidget *> set;
        for (const QPointer<QWidget> &widget : widgets)
            if (widget)
                set.insert(widget);
        return set;
    }
    // Paint events of root and the widgets inside it, of those still there.
    int within(const QWidget *root) const
    {
        int count = 0;
        for (const QPointer<QWidget> &widget : widgets)
            if (widget && root && (widget == root || root->isAncestorOf(widget)))
                ++count;
        return count;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            widgets << static_cast<QWidget *>(watched);
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                areas[watched] += qint64(rect.width()) * rect.height();
        }
        return false;
    }
};

} // namespace varno::testing
