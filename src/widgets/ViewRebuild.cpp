#include "widgets/ViewRebuild.h"

#include "orvella_gallery/theme/Theme.h"

#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace varno {

ViewRebuild::ViewRebuild(QWidget *view, std::function<void()> rebuild) : QObject(view), rebuild_(std::move(rebuild))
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

QScrollArea *makeViewScrollArea(QWidget *view)
{
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(view);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
    return scroll;
}

} // namespace varno
