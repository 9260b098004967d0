#include "widgets/FollowingScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QTimer>

namespace varno {

FollowingScrollBar::FollowingScrollBar(QAbstractScrollArea *area)
    : QScrollBar(Qt::Horizontal, area)
    , area_(area)
    , own_(area->horizontalScrollBar())
{
    setObjectName(QStringLiteral("followingScrollBar"));
    hide();
    setRange(own_->minimum(), own_->maximum());
    setValue(own_->value());
    setPageStep(own_->pageStep());
    setSingleStep(own_->singleStep());
    connect(own_, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        setRange(min, max);
        setPageStep(own_->pageStep());
        setSingleStep(own_->singleStep());
        // The own bar shows or hides once the area has laid itself out.
        QTimer::singleShot(0, this, &FollowingScrollBar::follow);
    });
    connect(own_, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, own_, &QScrollBar::setValue);
    own_->installEventFilter(this);
    if (own_->parentWidget() && own_->parentWidget() != area_)
        own_->parentWidget()->installEventFilter(this);
    watchAncestors();
}

void FollowingScrollBar::watchAncestors()
{
    for (const QPointer<QWidget> &widget : std::as_const(watched_))
        if (widget)
            widget->removeEventFilter(this);
    watched_.clear();
    for (QWidget *widget = area_; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        widget->installEventFilter(this);
        watched_.append(widget);
    }
}

QRect FollowingScrollBar::visibleAreaRect() const
{
    QRect visible = area_->rect();
    for (const QWidget *widget = area_; !widget->isWindow() && widget->parentWidget();) {
        widget = widget->parentWidget();
        visible &= QRect(area_->mapFrom(widget, QPoint(0, 0)), widget->size());
    }
    return visible;
}

void FollowingScrollBar::follow()
{
    const QWidget *container = own_->parentWidget();
    const bool ownShown = area_->isVisible() && own_->isVisibleTo(area_)
        && (!container || container == area_ || container->isVisibleTo(area_)) && own_->maximum() > own_->minimum();
    const QRect visible = visibleAreaRect();
    const QRect ownRect(own_->mapTo(area_, QPoint(0, 0)), own_->size());
    const int height = own_->height() > 0 ? own_->height() : sizeHint().height();
    const QRect place(ownRect.left(), visible.bottom() + 1 - height, ownRect.width(), height);
    // Shown only where rows lie under it: not over the header alone, never
    // outside the area.
    const bool wanted = ownShown && !visible.contains(ownRect) && place.top() >= area_->viewport()->geometry().top()
        && place.bottom() < ownRect.top();
    if (!wanted) {
        if (!isHidden())
            hide();
        return;
    }
    setPageStep(own_->pageStep());
    if (geometry() != place)
        setGeometry(place);
    if (isHidden()) {
        show();
        raise();
    }
}

bool FollowingScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == area_ || watched_.contains(static_cast<QWidget *>(watched)))
            watchAncestors();
        QTimer::singleShot(0, this, &FollowingScrollBar::follow);
        break;
    case QEvent::Move:
        // The page scrolled. The bar takes its new place once the page's
        // pixels have moved, still before the frame is drawn: a widget
        // placed while a page scrolls makes Qt repaint the whole page
        // instead of moving what it has drawn.
        QMetaObject::invokeMethod(this, &FollowingScrollBar::follow, Qt::QueuedConnection);
        break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The area lays its own bar out after this event.
        follow();
        QTimer::singleShot(0, this, &FollowingScrollBar::follow);
        break;
    default:
        break;
    }
    return QScrollBar::eventFilter(watched, event);
}

} // namespace varno
