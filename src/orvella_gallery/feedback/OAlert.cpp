/*
 * Shows short-lived toast notifications above the application's windows. OAlert::show creates a
 * frameless, non-activating top-level OAlertOverlay, records it in a static list and shows it. The
 * overlay sizes and places itself at the top of its context window, fades and slides in, and after
 * 3 s or a click on the card fades back out, then emits removed and deletes itself.
 * ONotificationCard's static heightFor and paintCard hold the layout, shared by the card widget
 * and the overlay. showSuccess returns a task that ends when its toast's removed fires, and
 * releaseAll deletes any toasts left when the application object is destroyed.
 */
#include "orvella_gallery/feedback/OAlert.h"

#include "helpers/Clock.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Curves.h"
#include "orvella_gallery/theme/Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

using namespace std::chrono_literals;

namespace varno {

namespace {

// The title shown by showError, showWarning and showSuccess; showInfo takes its own.
const QString alertTitle = QStringLiteral("Aviso");
// Accent colours for the icon and its tinted bubble, one per kind of alert.
const QColor errorAccent = QColor::fromRgba(0xFFD32F2F);
const QColor warningAccent = QColor::fromRgba(0xFFFFC107);
const QColor successAccent = QColor::fromRgba(0xFF43A047);
// The card's text colour is fixed, like its white fill, whatever the theme.
const QColor cardText = QColor::fromRgba(0xFF1A1A1A);

// Outer margins of the card, and the row inside its box.
constexpr qreal marginX = 8;
constexpr qreal marginY = 4;
// Vertical padding inside the card box, added above and below the row.
constexpr qreal boxPadY = 8;
constexpr qreal rowLeft = 12;
constexpr qreal rowTop = 10;
constexpr qreal rowRight = 12;
constexpr qreal rowBottom = 8;
constexpr qreal bubble = 32;
constexpr qreal gap = 12;
// The card is never wider than this; it is also the widget's maximum width and its size hint
// width.
constexpr qreal maxWidth = 520;
// Room around the card for its shadow, and the slide distance of the entry.
constexpr qreal shadowPad = 14;
// The entry slides down by this fraction of the card height; e.g. a 100 px card slides 18 px.
constexpr qreal slideFraction = 0.18;
// A failure's reason is read whole: the message wraps to as many lines as it
// needs up to this many, and beyond them it reads whole in the tooltip.
constexpr int messageMaxLines = 8;

TextStyle titleStyle()
{
    return applicationTheme().text.titleSmall.withSize(16).withWeight(600);
}

TextStyle messageStyle()
{
    return applicationTheme().text.bodyMedium.withSize(14).withHeight(1.35);
}

qreal textWidthFor(qreal outerWidth)
{
    return outerWidth - 2 * marginX - rowLeft - rowRight - bubble - gap;
}

QList<QPointer<OAlertOverlay>> &toasts()
{
    // Function-local static list; QPointer entries turn null when a toast is deleted.
    static QList<QPointer<OAlertOverlay>> list;
    return list;
}

} // namespace

// --- ONotificationCard ----------------------------------------------------

ONotificationCard::ONotificationCard(QString title, QString message, QString icon, QColor color, QWidget *parent)
    : QWidget(parent)
    , title_(std::move(title))
    , message_(std::move(message))
    , icon_(std::move(icon))
    , color_(color)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets layouts ask heightForWidth for the wrapped height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(int(maxWidth));
}

QRectF ONotificationCard::boxIn(const QRectF &outer)
{
    return outer.adjusted(marginX, marginY, -marginX, -marginY);
}

qreal ONotificationCard::heightFor(qreal width, const QString &title, const QString &message)
{
    const TextStyle titleText = titleStyle();
    const TextStyle messageText = messageStyle();
    const qreal textWidth = textWidthFor(width);
    // Capped at eight lines, the same cap paintCard uses, so the measured and the painted heights
    // agree.
    const int messageLines = int(elidedLines(message, messageText.font(), textWidth, messageMaxLines).size());
    const qreal column = (title.isEmpty() ? 0 : titleText.lineHeight()) + 4 + messageLines * messageText.lineHeight();
    // The fixed part is 2 * 4 + 2 * 8 + 10 + 8 = 42 px, plus the taller of the 32 px bubble and
    // the text column.
    return 2 * marginY + 2 * boxPadY + rowTop + rowBottom + std::max(bubble, column);
}

void ONotificationCard::paintCard(QPainter &painter, const QRectF &outer, const QString &title, const QString &message,
    const QString &icon, const QColor &color)
{
    const QRectF box = boxIn(outer);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow spreads beyond the box into the margins; the overlay's shadowPad gives it further
    // room.
    paintSoftShadow(painter, box, 16, QColor::fromRgba(0x1F000000), QPointF(0, 4), 8);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    painter.fillPath(shape, QColor::fromRgba(0xFFFFFFFF));
    painter.setPen(QPen(withOpacity(QColor::fromRgba(0xFFF5F5F5), 0.70), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);

    const QRectF row = box.adjusted(rowLeft, boxPadY + rowTop, -rowRight, -(boxPadY + rowBottom));
    const TextStyle titleText = titleStyle();
    const TextStyle messageText = messageStyle();
    const qreal textWidth = row.width() - bubble - gap;
    const QStringList lines = elidedLines(message, messageText.font(), textWidth, messageMaxLines);
    const qreal column =
        (title.isEmpty() ? 0 : titleText.lineHeight()) + 4 + qreal(lines.size()) * messageText.lineHeight();
    const qreal rowHeight = std::max(bubble, column);
    // Centres the content in the row; at exactly the heightFor height, top equals the row top.
    const qreal top = row.top() + (row.height() - rowHeight) / 2;

    // The bubble is centred vertically against the text column.
    const QRectF bubbleRect(row.left(), top + (rowHeight - bubble) / 2, bubble, bubble);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color, 0.10));
    painter.drawEllipse(bubbleRect);
    paintMaterialIcon(painter, QRectF(bubbleRect.center() - QPointF(9, 9), QSizeF(18, 18)), icon, color);

    const qreal textLeft = bubbleRect.right() + gap;
    qreal y = top + (rowHeight - column) / 2;
    if (!title.isEmpty()) {
        const QFont font = titleText.font();
        const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, textWidth);
        // y advances by what paintLines returns for the title line.
        y += paintLines(painter, { shown }, font, cardText, QPointF(textLeft, y), titleText.lineHeight());
    }
    // The 4 px gap is kept even with no title, matching the + 4 in heightFor.
    y += 4;
    paintLines(painter, lines, messageText.font(), cardText, QPointF(textLeft, y), messageText.lineHeight());
    painter.restore();
}

bool ONotificationCard::cutsMessage(qreal width, const QString &message)
{
    // Asks for one line beyond the cap; true only when more than eight come back, so the tooltip
    // then carries the whole message.
    return elidedLines(message, messageStyle().font(), textWidthFor(width), messageMaxLines + 1).size()
        > messageMaxLines;
}

int ONotificationCard::heightForWidth(int width) const
{
    return int(std::ceil(heightFor(width, title_, message_)));
}

QSize ONotificationCard::sizeHint() const
{
    return { int(maxWidth), heightForWidth(int(maxWidth)) };
}

void ONotificationCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, QRectF(rect()), title_, message_, icon_, color_);
}

// --- OAlertOverlay --------------------------------------------------------

OAlertOverlay::OAlertOverlay(const QWidget *context, QString title, QString message, QString icon, QColor color)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , title_(std::move(title))
    , message_(std::move(message))
    , icon_(std::move(icon))
    , color_(color)
    , timer_(new ClockTimer(this))
    , animation_(new QVariantAnimation(this))
{
    // The window has no parent, so it is not deleted with any other widget; it ends through
    // deleteLater after its fade-out, or through releaseAll.
    setObjectName(QStringLiteral("oalert-toast"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title_ + QStringLiteral(": ") + message_);
    // The toast never takes focus, so its window is never the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        progress_ = value.toReal();
        update();
    });
    // finished also fires after the entry; only the exit, after dismiss, tears the toast down.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (!dismissed_)
            return;
        // Announced before deletion, so a coroutine awaiting the toast resumes while it still
        // exists.
        announceRemoved();
        hide();
        deleteLater();
    });
    timer_->setSingleShot(true);
    timer_->setInterval(3s);
    connect(timer_, &ClockTimer::timeout, this, &OAlertOverlay::dismiss);

    // Placing first sets the geometry and the tooltip before the toast is shown.
    place(context);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(std::max(1, Clock::animationMs(200ms)));
    animation_->start();
    timer_->start();
}

OAlertOverlay::~OAlertOverlay()
{
    timer_->stop();
    animation_->stop();
    // Deleted before it faded out (the application shuts down): a task
    // awaiting the toast would otherwise stay suspended for good.
    announceRemoved();
}

void OAlertOverlay::announceRemoved()
{
    if (removedAnnounced_)
        return;
    removedAnnounced_ = true;
    emit removed();
}

void OAlertOverlay::place(const QWidget *context)
{
    // Area: the context's window if visible, else the primary screen's available area, else 1280
    // by 800.
    const QWidget *window = context ? context->window() : QApplication::activeWindow();
    QRect area;
    if (window && window->isVisible())
        area = window->geometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        area = QRect(0, 0, 1280, 800);

    // Example: an area 400 px wide gives 384; 100 px gives the floor of 136; 1000 px gives 520.
    cardWidth_ = std::min<qreal>(maxWidth, std::max<qreal>(area.width() - 16, 2 * marginX + 120));
    cardHeight_ = ONotificationCard::heightFor(cardWidth_, title_, message_);
    setToolTip(ONotificationCard::cutsMessage(cardWidth_, message_) ? plainToolTip(message_) : QString());
    const qreal slide = cardHeight_ * slideFraction;
    // The window reaches shadowPad around the card and the slide distance above it, so the card at
    // rest sits 8 px below the top of the area.
    const qreal left = area.left() + (area.width() - cardWidth_) / 2 - shadowPad;
    const qreal top = area.top() + 8 - slide - shadowPad;
    setGeometry(QRect(int(std::floor(left)), int(std::floor(top)), int(std::ceil(cardWidth_ + 2 * shadowPad)),
        int(std::ceil(cardHeight_ + slide + 2 * shadowPad))));
}

QRectF OAlertOverlay::restingOuterRect() const
{
    // At rest the card sits below the slide gap; paintEvent lifts it by the unfinished part of the
    // entry.
    return { shadowPad, shadowPad + cardHeight_ * slideFraction, cardWidth_, cardHeight_ };
}

QRect OAlertOverlay::cardGeometry() const
{
    // The card's resting rectangle in screen coordinates.
    return restingOuterRect().translated(geometry().topLeft()).toAlignedRect();
}

bool OAlertOverlay::event(QEvent *event)
{
    if (event->type() == QEvent::WindowBlocked)
        QTimer::singleShot(0, this, &OAlertOverlay::adoptModalWindow);
    return QWidget::event(event);
}

void OAlertOverlay::adoptModalWindow()
{
    QWindow *own = windowHandle();
    QPointer<QWindow> modal = QGuiApplication::modalWindow();
    // Skipped with no native window, no modal window, or when the modal is already its transient
    // parent.
    if (!own || !modal || modal == own || own->transientParent() == modal)
        return;
    own->setTransientParent(modal);
    // When the adopted modal hides, the link is cleared and any other modal window still open is
    // adopted.
    connect(modal, &QWindow::visibleChanged, this, [this, modal](bool visible) {
        QWindow *handle = windowHandle();
        if (visible || !handle || handle->transientParent() != modal)
            return;
        handle->setTransientParent(nullptr);
        adoptModalWindow(); // a modal dialog below the one that closed
    });
}

void OAlertOverlay::paintEvent(QPaintEvent *)
{
    static const QEasingCurve curve = easeOutCurve();
    // Eased entry progress; at zero nothing is painted.
    const qreal eased = curve.valueForProgress(std::clamp(progress_, 0.0, 1.0));
    if (eased <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(eased);
    // Example: eased 0.5 on a 100 px card shifts it 9 px up from rest.
    const QRectF outer = restingOuterRect().translated(0, -(1 - eased) * cardHeight_ * slideFraction);
    ONotificationCard::paintCard(painter, outer, title_, message_, icon_, color_);
}

void OAlertOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // Only releases inside the card box, not its shadow margins, dismiss; every release is
    // accepted.
    if (event->button() == Qt::LeftButton && ONotificationCard::boxIn(restingOuterRect()).contains(event->position()))
        dismiss();
    event->accept();
}

void OAlertOverlay::dismiss()
{
    // A second dismiss, e.g. the timer after a click, is ignored.
    if (dismissed_)
        return;
    dismissed_ = true;
    timer_->stop();
    // Back out from wherever the entry animation got to.
    const qreal from = progress_;
    animation_->stop();
    animation_->setStartValue(from);
    animation_->setEndValue(0.0);
    // The exit time scales with the progress reached: if animationMs yields 140, a toast halfway
    // in takes 70 ms, and never less than 1 ms.
    animation_->setDuration(std::max(1, int(std::lround(Clock::animationMs(140ms) * from))));
    animation_->start();
}

// --- OAlert ---------------------------------------------------------------

QPointer<OAlertOverlay> OAlert::show(
    const QWidget *context, const QString &message, const QString &icon, const QColor &color, const QString &title)
{
    // Registered once, on the first toast, so leftover toasts are deleted when the application
    // object is destroyed.
    static const bool releasedAtExit = [] {
        qAddPostRoutine(&OAlert::releaseAll);
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    auto *toast = new OAlertOverlay(context, title, message, icon, color);
    toasts().append(QPointer<OAlertOverlay>(toast));
    // On removed, this toast and any null entries leave the list; the toast as context ends the
    // connection with it.
    QObject::connect(toast, &OAlertOverlay::removed, toast, [toast] {
        toasts().removeIf([toast](const QPointer<OAlertOverlay> &entry) { return !entry || entry == toast; });
    });
    // Creates the native window so windowHandle exists for adoptModalWindow.
    toast->winId();
    toast->adoptModalWindow();
    toast->show();
    toast->raise();
    // The returned QPointer turns null once the toast is deleted.
    return toast;
}

void OAlert::showError(const QWidget *context, const QString &message)
{
    show(context, message, QStringLiteral("error"), errorAccent, alertTitle);
}

void OAlert::showWarning(const QWidget *context, const QString &message)
{
    show(context, message, QStringLiteral("round/warning"), warningAccent, alertTitle);
}

namespace {

// Resumes its coroutine from within the toast's `removed`, before the toast
// is gone. An awaiter whose resumption is queued to the toast would lose it
// when the toast is deleted without fading out (the application shutting
// down), and the coroutine would stay suspended for good.
class ToastGone final {
public:
    explicit ToastGone(OAlertOverlay *toast)
        : toast_(toast)
    {
    }
    // A null toast needs no wait, so the coroutine goes on at once.
    bool await_ready() const noexcept { return !toast_; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The shared flag makes the resumption happen at most once.
        auto resumed = std::make_shared<bool>(false);
        QObject::connect(toast_.data(), &OAlertOverlay::removed, [waiting, resumed]() mutable {
            if (std::exchange(*resumed, true))
                return;
            waiting.resume();
        });
    }
    void await_resume() const noexcept { }

private:
    QPointer<OAlertOverlay> toast_;
};

} // namespace

QCoro::Task<> OAlert::showSuccess(const QWidget *context, QString message)
{
    QPointer<OAlertOverlay> toast = show(context, message, QStringLiteral("check"), successAccent, alertTitle);
    // Guards against a toast already gone.
    if (!toast)
        co_return;
    co_await ToastGone(toast.data());
}

void OAlert::showInfo(const QWidget *context, const QString &message, const QString &title)
{
    // The info accent follows the context's theme; the title comes from the caller.
    show(context, message, QStringLiteral("round/notifications_active"), themeOf(context).scheme.primary, title);
}

void OAlert::releaseAll()
{
    // The list is swapped out first, so the removed handlers each destructor triggers edit the
    // emptied list, not the one being iterated.
    const QList<QPointer<OAlertOverlay>> shown = std::exchange(toasts(), {});
    for (const QPointer<OAlertOverlay> &toast : shown)
        delete toast.data();
}

QList<OAlertOverlay *> OAlert::openToasts()
{
    QList<OAlertOverlay *> open;
    for (const QPointer<OAlertOverlay> &toast : toasts())
        if (toast && !toast->isDismissed())
            open.append(toast);
    return open;
}

} // namespace varno
