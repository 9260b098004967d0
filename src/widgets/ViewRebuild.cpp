#include "widgets/ViewRebuild.h"

#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"

#include <QEvent>
#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace varno {

ViewRebuild::ViewRebuild(QWidget *view, std::function<void()> rebuild)
    : QObject(view)
    , rebuild_(std::move(rebuild))
{
    view->installEventFilter(this);
}

void ViewRebuild::request()
{
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        rebuild_();
    });
}

bool ViewRebuild::eventFilter(QObject *watched, QEvent *event)
{
    if (isThemeChange(event) || event->type() == QEvent::ParentChange)
        request();
    return QObject::eventFilter(watched, event);
}

namespace {

// The widgets drawn over a part of `widget` by a sibling above it or above
// one of its ancestors (the shell's top shadow over the body): Qt moves no
// pixels under such a widget, since they would move with the page.
QList<QWidget *> overlaysOver(QWidget *widget)
{
    QList<QWidget *> overlays;
    QRect area = widget->rect();
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        area.translate(w->pos());
        const QObjectList &siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
            if (sibling && sibling->isVisible() && !sibling->isWindow() && sibling->mask().isEmpty()
                && sibling->geometry().intersects(area))
                overlays << sibling;
        }
    }
    return overlays;
}

// A page that scrolls by moving the pixels already drawn: its viewport is
// opaque, painted with the page's background (the shell's pane under it has
// the same), so that a step blits the page and paints only the strip that
// comes into sight. A transparent viewport makes every step repaint the whole
// page from the shell up, and moving the content widget alone is blitted only
// when that widget is opaque, which the screens' content widgets are not.
class PageScrollArea final : public QScrollArea {
public:
    explicit PageScrollArea(QWidget *parent)
        : QScrollArea(parent)
    {
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), orvella(this).background);
    }

    void scrollContentsBy(int dx, int dy) override
    {
        if (widget() && widget()->isVisible())
            movePixels(dx, dy);
        // Puts the content where the bars say; nothing moves when the scroll
        // above already did.
        QScrollArea::scrollContentsBy(dx, dy);
    }

private:
    // The overlays step aside while the pixels move, and what they covered
    // before and after the move is painted again, under them. They step aside
    // with their updates off: a widget that hides marks its area as lost,
    // and Qt moves no pixels out of a lost area, so a plain hide would bring
    // back the repaint of the whole page that it is there to avoid.
    void movePixels(int dx, int dy)
    {
        QWidget *view = viewport();
        const QList<QWidget *> overlays = overlaysOver(view);
        QRegion covered;
        for (QWidget *overlay : overlays) {
            const QRect rect(view->mapFromGlobal(overlay->mapToGlobal(QPoint(0, 0))), overlay->size());
            covered += rect;
            covered += rect.translated(dx, dy);
            overlay->setUpdatesEnabled(false);
            overlay->hide();
        }
        view->scroll(dx, dy);
        for (QWidget *overlay : overlays) {
            overlay->show();
            overlay->setUpdatesEnabled(true);
        }
        if (!covered.isEmpty())
            view->update(covered);
    }
};

} // namespace

QScrollArea *makeViewScrollArea(QWidget *view, ViewScrollBackground background)
{
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = background == ViewScrollBackground::page ? new PageScrollArea(view) : new QScrollArea(view);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return scroll;
}

} // namespace varno
