/*
 * Paints the two busy indicators and keeps them moving. paintCircularSpinner and
 * paintLinearProgress depend only on a rectangle, colours and an elapsed time, so the same time
 * always gives the same picture. IndeterminateAnimation keeps that time for one widget and joins
 * the shared AnimationClock only while it is running and its widget is visible; an event filter
 * watches Show and Hide for this. On each tick the clock calls frame() on every joined animation,
 * which asks its widget to repaint, and the widget's paintEvent reads elapsedMs(). CircularSpinner
 * and LinearProgressBar each own one animation and pass its time to the painters.
 */
#include "orvella_gallery/painting/Progress.h"

#include "helpers/Clock.h"
#include "orvella_gallery/theme/Curves.h"
#include "orvella_gallery/theme/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

constexpr qint64 spinnerCycleMs = 1333;
constexpr qreal spinnerArcDegrees = 270;
constexpr qreal spinnerRotationMs = 1568; // one turn of the whole arc
constexpr qint64 linearCycleMs = 1800;

// Maps t from [begin, end] onto 0..1, clamped so any t before begin gives 0 and any t after end
// gives 1, then eases it; end must be greater than begin. Example: t 0.5 with end 750/1800 (about
// 0.417) gives 1.
qreal intervalValue(qreal t, qreal begin, qreal end, const QEasingCurve &curve)
{
    const qreal local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    return curve.valueForProgress(local);
}

} // namespace

void paintCircularSpinner(
    QPainter &painter, const QRectF &box, const QColor &color, qreal strokeWidth, qint64 elapsedMs)
{
    // The shorter edge less one stroke width, so the stroke's outer half stays inside box.
    // Example: an 18 by 18 box with stroke 2 gives a 16 px circle; nothing is drawn once the
    // stroke is as wide as the box.
    const qreal side = std::min(box.width(), box.height()) - strokeWidth;
    if (side <= 0)
        return;
    const QRectF arcBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Example: at 2000 ms, cycle is 1 and phase is 667/1333, just past the middle, so the head is
    // at 270 and the tail has started to follow.
    const qint64 cycle = elapsedMs / spinnerCycleMs;
    const qreal phase = qreal(elapsedMs % spinnerCycleMs) / spinnerCycleMs;
    static const QEasingCurve curve = fastOutSlowInCurve();
    // The head runs ahead in the first half of a cycle, the tail catches up in
    // the second; each cycle starts where the last one ended.
    const qreal head = curve.valueForProgress(std::clamp(phase / 0.5, 0.0, 1.0)) * spinnerArcDegrees;
    const qreal tail = curve.valueForProgress(std::clamp((phase - 0.5) / 0.5, 0.0, 1.0)) * spinnerArcDegrees;
    // A steady spin of the whole arc, one turn per 1568 ms, laid over the grow-and-shrink cycle.
    const qreal rotation = std::fmod(qreal(elapsedMs) / spinnerRotationMs * 360.0, 360.0);
    // Each cycle adds 270 degrees, which is where the tail stood at the end of the last cycle.
    // This lets the arc carry on without a jump when the tail resets to 0.
    const qreal start = rotation + std::fmod(cycle * spinnerArcDegrees, 360.0) + tail;
    // Head and tail meet at the start and end of each cycle, so the 6 degree floor keeps a short
    // dash in view.
    const qreal sweep = std::max(head - tail, 6.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
    painter.drawArc(arcBox, int((90 - start) * 16), int(-sweep * 16));
    painter.restore();
}

void paintLinearProgress(QPainter &painter, const QRectF &bar, const QColor &indicator, const QColor &track,
    std::optional<double> fraction, qint64 elapsedMs)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // The track is always painted first; the indicator covers it from the left.
    painter.fillRect(bar, track);
    if (fraction) {
        const qreal value = std::clamp(*fraction, 0.0, 1.0);
        painter.fillRect(QRectF(bar.left(), bar.top(), bar.width() * value, bar.height()), indicator);
        painter.restore();
        return;
    }
    static const QEasingCurve line1Head = cubicBezierCurve(0.2, 0.0, 0.8, 1.0);
    static const QEasingCurve line1Tail = cubicBezierCurve(0.4, 0.0, 1.0, 1.0);
    static const QEasingCurve line2Head = cubicBezierCurve(0.0, 0.0, 0.65, 1.0);
    static const QEasingCurve line2Tail = cubicBezierCurve(0.10, 0.0, 0.45, 1.0);
    // Position in the 1800 ms cycle, from 0 to just below 1.
    const qreal t = qreal(elapsedMs % linearCycleMs) / linearCycleMs;
    // Draws from the tail's fraction of the width to the head's. When the tail has caught up with
    // the head, right is not greater than left and nothing is drawn.
    auto segment = [&](qreal headValue, qreal tailValue) {
        const qreal left = bar.left() + bar.width() * tailValue;
        const qreal right = bar.left() + bar.width() * headValue;
        if (right > left)
            painter.fillRect(QRectF(left, bar.top(), right - left, bar.height()), indicator);
    };
    // The fractions are milliseconds of the 1800 ms cycle. The first line's head runs over 0 to
    // 750 ms and its tail over 333 to 1083 ms. The second line's head runs over 1000 to 1567 ms
    // and its tail over 1267 to 1800 ms.
    segment(intervalValue(t, 0.0, 750.0 / 1800, line1Head), intervalValue(t, 333.0 / 1800, 1083.0 / 1800, line1Tail));
    segment(intervalValue(t, 1000.0 / 1800, 1567.0 / 1800, line2Head), intervalValue(t, 1267.0 / 1800, 1.0, line2Tail));
    painter.restore();
}

// Parented to the target, so it is destroyed with it. The QPointer clears target_ if the widget
// goes first, and every method checks for that.
IndeterminateAnimation::IndeterminateAnimation(QWidget *target)
    : QObject(target)
    , target_(target)
{
    if (target)
        target->installEventFilter(this);
}

IndeterminateAnimation::~IndeterminateAnimation()
{
    // Leaves the clock so a later tick cannot call frame() on this object; removing one that is
    // not listed only stops an already empty timer.
    AnimationClock::instance().remove(this);
}

void IndeterminateAnimation::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    // Starting again restarts the phase at zero; stopping makes elapsedMs() return 0.
    if (running)
        clock_.restart();
    sync();
    if (target_)
        target_->update(dirtyRect());
}

qint64 IndeterminateAnimation::elapsedMs() const
{
    return running_ && clock_.isValid() ? clock_.elapsed() : 0;
}

QRect IndeterminateAnimation::dirtyRect() const
{
    if (!target_)
        return {};
    // The set callback's rectangle, else the whole widget.
    return dirtyRect_ ? dirtyRect_() : target_->rect();
}

bool IndeterminateAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == target_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        sync();
    // Only observes; the event always goes on to the target.
    return QObject::eventFilter(watched, event);
}

void IndeterminateAnimation::sync()
{
    // isVisible() is false when the widget or any ancestor is hidden.
    const bool tick = running_ && target_ && target_->isVisible();
    // add and remove are called only when this changes, and ticking_ always matches membership in
    // the clock's list.
    if (tick == ticking_)
        return;
    ticking_ = tick;
    if (tick)
        AnimationClock::instance().add(this);
    else
        AnimationClock::instance().remove(this);
}

void IndeterminateAnimation::frame()
{
    if (!target_)
        return;
    const QWidget *top = target_->window();
    // The animation stays on the clock while its window is minimised or unexposed, so frames
    // resume by themselves when the window returns.
    if (top->isMinimized() || (top->windowHandle() && !top->windowHandle()->isExposed()))
        return;
    target_->update(dirtyRect());
}

AnimationClock &AnimationClock::instance()
{
    // Lives as long as the process, outside any widget tree.
    static auto *clock = new AnimationClock;
    return *clock;
}

AnimationClock::AnimationClock()
    : timer_(new QTimer(this))
{
    // A coarse timer may fire a little early or late, which lets the system group wakeups; the
    // animation reads real elapsed time, so its phase does not drift.
    timer_->setTimerType(Qt::CoarseTimer);
    connect(timer_, &QTimer::timeout, this, &AnimationClock::tick);
}

bool AnimationClock::isActive() const
{
    return timer_->isActive();
}

void AnimationClock::add(IndeterminateAnimation *animation)
{
    // An animation is listed at most once; the timer starts with the first one added.
    if (!ticking_.contains(animation))
        ticking_.append(animation);
    if (!timer_->isActive())
        timer_->start(nominalFrameMs);
}

void AnimationClock::remove(IndeterminateAnimation *animation)
{
    ticking_.removeAll(animation);
    // The timer runs only while some animation is listed.
    if (ticking_.isEmpty())
        timer_->stop();
}

void AnimationClock::tick()
{
    // A frame may hide a widget and so take its animation off the list.
    const QList<IndeterminateAnimation *> frame = ticking_;
    // Each entry is checked again against the live list, so an animation removed by an earlier
    // frame in the same tick is skipped.
    for (IndeterminateAnimation *animation : frame)
        if (ticking_.contains(animation))
            animation->frame();
}

CircularSpinner::CircularSpinner(QWidget *parent, qreal diameter, qreal strokeWidth)
    : QWidget(parent)
    , diameter_(diameter)
    , strokeWidth_(strokeWidth)
    , animation_(this)
{
    // Clicks pass through to the widget beneath; the spinner runs from the moment it is built.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_.setRunning(true);
}

void CircularSpinner::setColor(std::optional<QColor> color)
{
    color_ = color;
    update();
}

void CircularSpinner::setDiameter(qreal diameter)
{
    diameter_ = diameter;
    updateGeometry();
    update();
}

QSize CircularSpinner::sizeHint() const
{
    // Rounded up so a fractional diameter is not clipped, e.g. 18.5 gives 19 by 19.
    const int side = int(std::ceil(diameter_));
    return { side, side };
}

void CircularSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = color_.value_or(themeOf(this).scheme.primary);
    const QRectF box(QPointF(0, 0), QSizeF(diameter_, diameter_));
    // The spinner box is centred in the widget, so a widget larger than the diameter shows it in
    // the middle.
    paintCircularSpinner(
        painter, box.translated(QRectF(rect()).center() - box.center()), color, strokeWidth_, animation_.elapsedMs());
}

LinearProgressBar::LinearProgressBar(QWidget *parent)
    : QWidget(parent)
    , animation_(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_.setRunning(true);
}

void LinearProgressBar::setFraction(std::optional<double> fraction)
{
    fraction_ = fraction;
    // A fraction stops the sweep animation; clearing the fraction starts it again from phase zero.
    animation_.setRunning(!fraction_.has_value());
    update();
}

void LinearProgressBar::setColors(std::optional<QColor> indicator, std::optional<QColor> track)
{
    indicator_ = indicator;
    track_ = track;
    update();
}

QSize LinearProgressBar::sizeHint() const
{
    // Four pixels high, the bar's fixed height.
    return { 120, 4 };
}

QSize LinearProgressBar::minimumSizeHint() const
{
    return { 8, 4 };
}

void LinearProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Theme &theme = themeOf(this);
    paintLinearProgress(painter, QRectF(rect()), indicator_.value_or(theme.scheme.primary),
        track_.value_or(theme.scheme.secondaryContainer), fraction_, animation_.elapsedMs());
}

} // namespace varno
