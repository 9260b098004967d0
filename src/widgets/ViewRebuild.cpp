#include "widgets/ViewRebuild.h"

#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"

#include <QEvent>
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
            viewport()->scroll(dx, dy);
        // Puts the content where the bars say; nothing moves when the scroll
        // above already did.
        QScrollArea::scrollContentsBy(dx, dy);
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
