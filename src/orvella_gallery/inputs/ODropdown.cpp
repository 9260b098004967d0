/*
 * Draws and runs a dropdown: a trigger that shows the chosen entry or a hint, and a list of rows
 * that opens in its own popup window. A click or activation key on the trigger calls toggle.
 * showOverlay builds a DropdownPanel of DropdownItem rows, wraps it in a Popup, places it with
 * placeDropdown and fades it in. A row's pick goes through pick to picked, then closes the list:
 * removeOverlay fades it out and finishRemoval hides it and deletes it later. While the list is
 * open, the trigger filters the whole application's events, so outside presses, Escape and the
 * wheel reach it first.
 */
#include "orvella_gallery/inputs/ODropdown.h"

#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Curves.h"
#include "orvella_gallery/theme/Theme.h"

#include <QApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace varno::kit {

namespace {

const QColor ink = QColor::fromRgba(0xFF1A1A1A);
const QColor hintGrey = QColor::fromRgba(0xFF9E9E9E);
const QColor iconGrey = QColor::fromRgba(0xFF757575);
const QColor closedBorder = QColor::fromRgba(0xFFBDBDBD);
constexpr int triggerHeight = 48;
constexpr int triggerPadding = 12;
constexpr int rowOuterPadding = 6;
// Room around the panel inside the popup window for its two shadows.
const QMargins shadowMargins(24, 14, 24, 34);

// The same font measures and paints both rows and trigger, so size hints match what is drawn.
QFont textFont(const QWidget *widget, int weight)
{
    return themeOf(widget).text.bodyMedium.withSize(14).withWeight(weight).font();
}

// Space, Return and Enter all activate, both on a row and on the trigger.
bool isActivationKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// --- Rows -------------------------------------------------------------------

DropdownItem::DropdownItem(DropdownEntry entry, bool current, std::function<void()> onPick, QWidget *parent)
    : QWidget(parent)
    , entry_(std::move(entry))
    , current_(current)
    , onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("dropdownItem"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab focus lets the rows be reached from the keyboard. Clicks go through mouseReleaseEvent,
    // not focus.
    setFocusPolicy(Qt::TabFocus);
    // The fixed row height is the 42 that dropdownPanelHeight counts per row.
    setFixedHeight(dropdownRowHeight);
    setAccessibleName(entry_.label);
}

QSize DropdownItem::sizeHint() const
{
    // The current row is measured at weight 700, as paintEvent draws it, so bold labels are not
    // cut short.
    const QFontMetrics metrics(textFont(this, current_ ? 700 : 500));
    // Width is 12 padding on each side plus the label. An icon adds 18 + 10 gap and the check adds
    // 8 gap + 18. For example, a 100 px current label with an icon gives 24 + 100 + 28 + 26 = 178.
    int width = 2 * 12 + metrics.horizontalAdvance(entry_.label);
    if (!entry_.icon.isEmpty())
        width += 18 + 10;
    if (current_)
        width += 8 + 18;
    return { width, dropdownRowHeight };
}

// Hover events arrive because WA_Hover is set in the constructor. Each change only repaints, and
// the event still goes on to QWidget.
bool DropdownItem::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        hovered_ = true;
        update();
        break;
    case QEvent::HoverLeave:
        hovered_ = false;
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void DropdownItem::paintEvent(QPaintEvent *)
{
    const QColor primary = themeOf(this).scheme.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // The current row keeps a stronger tint (0.08) than a hovered or focused one (0.045).
    if (current_ || hovered_ || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        painter.fillPath(shape, withOpacity(primary, current_ ? 0.08 : 0.045));
    }
    // The icon takes room from the left and the check from the right. The label is elided into
    // what is left.
    QRectF content = box.adjusted(12, 10, -12, -10);
    if (!entry_.icon.isEmpty()) {
        const QRectF iconBox(content.left(), content.center().y() - 9, 18, 18);
        paintMaterialIcon(painter, iconBox, entry_.icon, current_ ? primary : iconGrey);
        content.setLeft(iconBox.right() + 10);
    }
    if (current_) {
        const QRectF checkBox(content.right() - 18, content.center().y() - 9, 18, 18);
        paintMaterialIcon(painter, checkBox, QStringLiteral("round/check"), primary);
        content.setRight(checkBox.left() - 8);
    }
    const QFont font = textFont(this, current_ ? 700 : 500);
    painter.setFont(font);
    painter.setPen(current_ ? primary : ink);
    const QString text = QFontMetrics(font).elidedText(entry_.label, Qt::ElideRight, int(content.width()));
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text);
}

void DropdownItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the row picks it, so a press dragged off the row and released
    // elsewhere chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPick_) {
        // The callback runs from a local copy, so it does not depend on this row's member while it
        // runs. The release is not passed on after a pick.
        const auto onPick = onPick_;
        onPick();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DropdownItem::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event) && onPick_) {
        const auto onPick = onPick_;
        onPick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Panel ------------------------------------------------------------------

DropdownPanel::DropdownPanel(const std::vector<DropdownEntry> &entries, int currentIndex, int maxHeight,
    std::function<void(int)> onPick, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dropdownPanel"));
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    // Margins of 6 and spacing of 2 match panelPadding and rowGap in dropdownPanelHeight, so the
    // computed panel height fits the rows exactly. Changing one without the other leaves a gap or
    // a needless scroll.
    rows->setContentsMargins(rowOuterPadding, 6, rowOuterPadding, 6);
    rows->setSpacing(2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int index = int(i);
        // Each row's callback carries its own index, so a pick reports the entry's position in
        // entries.
        rows->addWidget(new DropdownItem(entries[i], index == currentIndex, [onPick, index] { onPick(index); }));
    }
    // The stretch keeps the rows at the top when the panel is taller than they need.
    rows->addStretch(1);

    column->setObjectName(QStringLiteral("dropdownRows"));
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(column);
    // The panel paints the white rounded box; the scrolling parts stay clear.
    scroll_->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    // Heights past maxHeight are capped here, and the scroll area scrolls the rest.
    naturalHeight_ = dropdownPanelHeight(int(entries.size()), maxHeight);
}

QList<DropdownItem *> DropdownPanel::items() const
{
    return findChildren<DropdownItem *>();
}

QSize DropdownPanel::sizeHint() const
{
    // The width is only a hint: Popup::place sets the real width, that of the trigger.
    return { 240, naturalHeight_ };
}

void DropdownPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows keep clear of the border by their own margins.
    scroll_->setGeometry(rect());
}

void DropdownPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QPen(withOpacity(Qt::black, 0.06), 1));
    painter.drawPath(shape);
}

// --- Popup window -------------------------------------------------------------

// The window of the open list. It takes no focus and grabs nothing: the
// pointer still hovers the screen beneath and keys still reach the focused
// control. Presses outside the rows are caught by the trigger's application
// filter (or here, on the shadow around the panel) and only close the list.
class ODropdownBase::Popup final : public QWidget {
public:
    Popup(ODropdownBase *owner, DropdownPanel *panel)
        // A tool-tip kind of window: above its owner, never activated (a
        // window that took the activation would take the keys).
        : QWidget(
            owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus)
        , owner_(owner)
        , panel_(panel)
    {
        setObjectName(QStringLiteral("dropdownPopup"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        // The panel becomes a child of the popup, so it is deleted along with it.
        panel_->setParent(this);
    }

    DropdownPanel *panel() const { return panel_; }
    void detach() { owner_ = nullptr; }

    // The window grows by the shadow margins on every side, and the panel sits at (24, 14) inside
    // it, so the panel lands exactly on panelGlobal. For example, a 200×142 panel at (100, 300)
    // gives a 248×190 window at (76, 286).
    void place(const QRect &panelGlobal)
    {
        setGeometry(panelGlobal.marginsAdded(shadowMargins));
        panel_->setGeometry(QRect(QPoint(shadowMargins.left(), shadowMargins.top()), panelGlobal.size()));
    }

    QRect panelGlobalGeometry() const { return QRect(mapToGlobal(panel_->pos()), panel_->size()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The large shadow is offset 10 down with a blur of 22, which is why shadowMargins gives
        // the bottom more room than the top.
        const QRectF box = QRectF(panel_->geometry());
        paintSoftShadow(painter, box, 8, withOpacity(Qt::black, 0.10), QPointF(0, 10), 22);
        paintSoftShadow(painter, box, 8, withOpacity(Qt::black, 0.04), QPointF(0, 2), 4);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting keeps the press from reaching anything else.
        event->accept();
        // A press between the rows is the list's; the shadow around the
        // panel is outside it.
        if (owner_ && !panel_->geometry().contains(event->position().toPoint()))
            owner_->hideOverlay();
    }

    void hideEvent(QHideEvent *event) override
    {
        // finishRemoval clears popup_ and detaches before hiding, so its own hide does not come
        // back here.
        QWidget::hideEvent(event);
        // Hidden by the window system: the list is gone.
        if (owner_ && owner_->popup_ == this)
            owner_->finishRemoval();
    }

private:
    ODropdownBase *owner_;
    DropdownPanel *panel_;
};

// --- Trigger -------------------------------------------------------------------

ODropdownBase::ODropdownBase(bool enabled, QString hint, int maxHeight, QWidget *parent)
    : QWidget(parent)
    , enabled_(enabled)
    , hint_(std::move(hint))
    , maxHeight_(maxHeight)
{
    setObjectName(QStringLiteral("dropdownTrigger"));
    setAttribute(Qt::WA_Hover);
    // The trigger has a fixed 48 px height and widens with its layout.
    setFixedHeight(triggerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // One animation drives the popup's opacity both ways. showOverlay and removeOverlay set its
    // duration and curve for each direction.
    listAnimation_ = new QVariantAnimation(this);
    connect(listAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (popup_)
            popup_->setWindowOpacity(value.toReal());
    });
    // arrowTurn_ runs from 0, pointing down, to 1, turned 180 degrees, while the list opens.
    arrowAnimation_ = new QVariantAnimation(this);
    arrowAnimation_->setDuration(130);
    connect(arrowAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setArrowTurn(value.toReal()); });
    // This sets the cursor and focus policy for the starting enabled state.
    applyInteraction();
}

ODropdownBase::~ODropdownBase()
{
    // The application filter is removed first, so no event reaches a half-destroyed trigger.
    qApp->removeEventFilter(this);
    QObject::disconnect(fadeOutDone_);
    // The owner may delete the dropdown from onChanged, inside the click of a
    // row of the list: the list goes away later, out of its own handler.
    if (Popup *closing = popup_.data()) {
        // Detaching stops the popup's press and hide handlers from calling into this dying owner.
        closing->detach();
        closing->hide();
        // Unparenting keeps the popup from being deleted at once as this widget's child, so it
        // survives until deleteLater runs.
        closing->setParent(nullptr, closing->windowFlags());
        closing->deleteLater();
    }
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

// Only the trigger is updated here. An open list keeps the rows it was built with, and the new
// entries appear at the next opening.
void ODropdownBase::setEntries(
    std::vector<DropdownEntry> entries, int currentIndex, std::optional<DropdownEntry> valueEntry)
{
    entries_ = std::move(entries);
    currentIndex_ = currentIndex;
    valueEntry_ = std::move(valueEntry);
    setAccessibleName(triggerText());
    updateGeometry();
    update();
}

void ODropdownBase::setLogicalEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // A press begun while enabled must not count after the state changes.
    pressed_ = false;
    applyInteraction();
    update();
}

void ODropdownBase::setHint(const QString &hint)
{
    hint_ = hint;
    update();
}

void ODropdownBase::applyInteraction()
{
    setCursor(enabled_ ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    // A disabled trigger cannot take focus, and it gives up any focus it holds.
    setFocusPolicy(enabled_ ? Qt::StrongFocus : Qt::NoFocus);
    if (!enabled_ && hasFocus())
        clearFocus();
}

QString ODropdownBase::triggerText() const
{
    // This text is also the trigger's accessible name, set in setEntries.
    return valueEntry_ ? valueEntry_->label : hint_;
}

QWidget *ODropdownBase::popup() const
{
    return popup_.data();
}

DropdownPanel *ODropdownBase::panel() const
{
    return popup_ ? popup_->panel() : nullptr;
}

QSize ODropdownBase::sizeHint() const
{
    const QFontMetrics metrics(textFont(this, 700));
    // Width is 12 padding on each side, the bold text, 8 gap and the 24 arrow. For example, 80 px
    // of text gives 136, raised to the minimum of 160.
    int width = 2 * triggerPadding + metrics.horizontalAdvance(triggerText()) + 8 + 24;
    if (valueEntry_ && !valueEntry_->icon.isEmpty())
        width += 18 + 8;
    return { std::max(width, 160), triggerHeight };
}

QSize ODropdownBase::minimumSizeHint() const
{
    // The minimum leaves 40 px of text beside the padding and the arrow: 88 in all.
    return { 2 * triggerPadding + 24 + 40, triggerHeight };
}

void ODropdownBase::toggle()
{
    if (!enabled_)
        return;
    if (popup_)
        hideOverlay();
    else
        showOverlay();
}

void ODropdownBase::showOverlay()
{
    // Nothing opens while a list already exists, while the trigger is hidden, or without a
    // top-level window.
    if (popup_ || !isVisible() || !window())
        return;
    auto *panel = new DropdownPanel(entries_, currentIndex_, maxHeight_, [this](int index) { pick(index); });
    // A fade-out still pending from the last list must not close this new one when it finishes.
    QObject::disconnect(fadeOutDone_);
    pickedThisOpening_ = false;
    popup_ = new Popup(this, panel);
    placePopup();
    // placePopup removes the popup at once when the trigger is out of sight, leaving popup_ null.
    if (!popup_)
        return;
    // The click catcher: presses anywhere outside the rows only close the list.
    qApp->installEventFilter(this);
    // Nor does the list stay above other applications.
    connect(qApp, &QGuiApplication::applicationStateChanged, popup_, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            removeOverlay(true);
    });

    // The top-level window is watched for moves, resizes and deactivation. If the trigger has
    // moved to another window, the filter moves with it.
    if (watchedWindow_ != window()) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }

    // Starting at zero opacity keeps the list from flashing at full opacity before the fade
    // begins.
    popup_->setWindowOpacity(0);
    popup_->show();
    open_ = true;
    update();

    listAnimation_->stop();
    listAnimation_->setDuration(130);
    listAnimation_->setEasingCurve(easeOutCurve());
    listAnimation_->setStartValue(0.0);
    listAnimation_->setEndValue(1.0);
    listAnimation_->start();
    arrowAnimation_->stop();
    // The arrow starts from its current turn, so reopening during its turn-back continues from
    // where it is instead of jumping.
    arrowAnimation_->setStartValue(arrowTurn_);
    arrowAnimation_->setEndValue(1.0);
    arrowAnimation_->start();
}

void ODropdownBase::placePopup()
{
    if (!popup_)
        return;
    const QWidget *top = window();
    // Both rectangles are in global coordinates, because the popup is a top-level window.
    const QRect windowGlobal(top->mapToGlobal(QPoint(0, 0)), top->size());
    const QRect triggerGlobal(mapToGlobal(QPoint(0, 0)), size());
    if (visibleRegion().isEmpty()) {
        // The trigger was scrolled or covered out of sight: so is its list.
        removeOverlay(true);
        return;
    }
    const DropdownPlacement placement = placeDropdown(windowGlobal, triggerGlobal, count(), maxHeight_);
    opensUpward_ = placement.opensUpward;
    // Popup::place adds the shadow margins around the panel rectangle.
    popup_->place(placement.panel);
}

void ODropdownBase::hideOverlay()
{
    removeOverlay(false);
}

void ODropdownBase::removeOverlay(bool immediate)
{
    // With no popup, only a stale open_ flag is cleared, so the arrow and border are drawn closed
    // again.
    if (!popup_) {
        if (open_) {
            open_ = false;
            update();
        }
        return;
    }
    // A close while either animation runs removes the list at once.
    if (!immediate && listAnimation_->state() != QAbstractAnimation::Running) {
        // The fade-out takes 90 ms from the current opacity. For example, closing during the 130
        // ms fade-in finds the animation running and removes the list at once instead.
        listAnimation_->setDuration(90);
        listAnimation_->setEasingCurve(easeInCurve());
        listAnimation_->setStartValue(popup_->windowOpacity());
        listAnimation_->setEndValue(0.0);
        QObject::disconnect(fadeOutDone_);
        // The single-shot connection is stored, so a later opening or removal can cancel it.
        fadeOutDone_ = connect(
            listAnimation_, &QVariantAnimation::finished, this,
            [this] {
                if (popup_)
                    finishRemoval();
            },
            Qt::SingleShotConnection);
        listAnimation_->start();
        return;
    }
    finishRemoval();
}

void ODropdownBase::finishRemoval()
{
    // A close that comes during the fade-out ends it here: the fade's own end
    // must not close the next opening.
    QObject::disconnect(fadeOutDone_);
    listAnimation_->stop();
    // While a swallowed press is waiting for its release, the application filter stays installed.
    // eventFilter removes it once the release has been eaten.
    if (!swallowRelease_)
        qApp->removeEventFilter(this);
    if (Popup *closing = popup_.data()) {
        // popup_ is cleared before the hide, so Popup::hideEvent does not call finishRemoval
        // again.
        popup_ = nullptr;
        closing->detach();
        closing->hide();
        closing->deleteLater();
    }
    // The arrow turns back only if the list was open, which avoids a second turn when removal runs
    // twice.
    if (open_) {
        open_ = false;
        arrowAnimation_->stop();
        arrowAnimation_->setStartValue(arrowTurn_);
        arrowAnimation_->setEndValue(0.0);
        arrowAnimation_->start();
        update();
    }
}

void ODropdownBase::pick(int index)
{
    // One change per opening: a second click on a row while the list fades
    // out is not a second choice.
    if (!popup_ || pickedThisOpening_)
        return;
    pickedThisOpening_ = true;
    // picked may delete this trigger, so hideOverlay runs only if it still exists.
    QPointer<ODropdownBase> self(this);
    picked(index);
    if (self)
        hideOverlay();
}

void ODropdownBase::setArrowTurn(qreal turn)
{
    arrowTurn_ = turn;
    update();
}

bool ODropdownBase::event(QEvent *event)
{
    // When the trigger itself moves or resizes, the list moves with it.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placePopup();
    return QWidget::event(event);
}

bool ODropdownBase::eventFilter(QObject *watched, QEvent *event)
{
    // A move or resize of the top-level window repositions the list. Losing activation closes it
    // at once.
    if (watched == watchedWindow_) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            placePopup();
        else if (event->type() == QEvent::WindowDeactivate)
            removeOverlay(true);
    }
    // The application filter while the list is open (and for the release of
    // the press that closed it). Only widgets are looked at: the same events
    // pass their window first.
    auto *widget = qobject_cast<QWidget *>(watched);
    // Events for the popup's own widgets pass untouched, so the rows receive their clicks.
    if (!widget || (popup_ && widget->window() == popup_.data()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // An outside press closes the list and is eaten. Its release is eaten too, so nothing
        // beneath sees half a click. A press on the trigger also lands here, so pressed_ is never
        // set and its release does not reopen the list.
        if (popup_) {
            swallowRelease_ = true;
            hideOverlay();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (swallowRelease_) {
            swallowRelease_ = false;
            // The filter was kept only for this release, unless a new list has opened since.
            if (!popup_)
                qApp->removeEventFilter(this);
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Escape closes the list without the key reaching the focused control.
        if (popup_ && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            hideOverlay();
            return true;
        }
        break;
    case QEvent::Wheel:
        // The wheel scrolls the screen beneath; the list follows its trigger.
        if (popup_)
            QTimer::singleShot(0, this, [this] { placePopup(); });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ODropdownBase::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The list is shown only while its trigger is.
    if (!event->spontaneous())
        removeOverlay(true);
}

void ODropdownBase::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && enabled_) {
        pressed_ = true;
        update();
    }
    // The press is accepted even when disabled, so it does not reach the parent.
    event->accept();
}

void ODropdownBase::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    // The list toggles only when the press began on the trigger and the release ends inside it.
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()))
        toggle();
    update();
}

void ODropdownBase::keyPressEvent(QKeyEvent *event)
{
    if (enabled_ && isActivationKey(event)) {
        event->accept();
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ODropdownBase::paintEvent(QPaintEvent *)
{
    const QColor primary = themeOf(this).scheme.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // An open list thickens the border and turns it to the primary colour. The box is inset by
    // half the border width so the whole stroke stays inside the widget.
    const qreal borderWidth = open_ ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, enabled_ ? QColor(Qt::white) : QColor::fromRgba(0xFFF5F5F5));
    if (enabled_ && (underMouse() || hasFocus()))
        painter.fillPath(shape, withOpacity(primary, 0.05));
    painter.setPen(QPen(open_ ? primary : closedBorder, borderWidth));
    painter.drawPath(shape);

    QRectF content = QRectF(rect()).adjusted(triggerPadding, 0, -triggerPadding, 0);
    const QRectF arrowBox(content.right() - 24, content.center().y() - 12, 24, 24);
    painter.save();
    painter.translate(arrowBox.center());
    // The arrow rotates about its own centre, by 180 degrees times arrowTurn_.
    painter.rotate(180.0 * arrowTurn_);
    paintMaterialIcon(
        painter, QRectF(-12, -12, 24, 24), QStringLiteral("round/keyboard_arrow_down"), withOpacity(Qt::black, 0.54));
    painter.restore();
    content.setRight(arrowBox.left() - 8);

    if (valueEntry_ && !valueEntry_->icon.isEmpty()) {
        const QRectF iconBox(content.left(), content.center().y() - 9, 18, 18);
        paintMaterialIcon(painter, iconBox, valueEntry_->icon, primary);
        content.setLeft(iconBox.right() + 8);
    }
    const QFont font = textFont(this, 700);
    painter.setFont(font);
    // The hint is drawn grey until there is a value entry.
    painter.setPen(valueEntry_ ? ink : hintGrey);
    const QString text = QFontMetrics(font).elidedText(triggerText(), Qt::ElideRight, int(content.width()));
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace varno::kit
