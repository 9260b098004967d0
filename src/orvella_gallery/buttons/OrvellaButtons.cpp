/*
 * Implements the press handling and painting shared by the kit's buttons. OPressable turns a left
 * click released inside the widget, or a Space, Return or Enter key press, into handlePressed.
 * handlePressed runs a plain handler directly, or starts a task and keeps the button busy until
 * awaitHandler sees that task end. Every change of enabled, loading or busy state goes through
 * refresh, which updates the cursor and spinner and calls the virtual stateChanged hook; OButton
 * uses that hook to fade its caption. OButton draws through paintOButtonFace, which needs no
 * widget, while the two icon buttons paint their own shape with an icon or a spinner.
 */
#include "orvella_gallery/buttons/OrvellaButtons.h"

#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;

namespace varno {

namespace {

// Spinner diameter and stroke, shared by all three kinds; the constructor's repaint square is
// derived from them.
constexpr qreal spinnerSize = 16;
constexpr qreal spinnerStroke = 2;

// An opacity of zero or below skips the fill, so an idle button draws no overlay at all.
void paintOverlay(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal opacity)
{
    if (opacity <= 0)
        return;
    painter.fillPath(shape, withOpacity(color, opacity));
}

// Example: an area at 0,0 of 100 by 40 with side 16 gives the square 42,12,16,16.
QRectF centredSquare(const QRectF &area, qreal side)
{
    return { area.center().x() - side / 2, area.center().y() - side / 2, side, side };
}

} // namespace

// --- OPressable -----------------------------------------------------------

OPressable::OPressable(QWidget *parent)
    : QWidget(parent)
    , spinner_(this)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Every kind centres its spinner: a frame repaints that square only.
    spinner_.setDirtyRect([this] {
        // 16 + 2 * 2 = 20, plus 2 gives a 22 px square: the spinner box widened by its stroke on
        // each side and one more pixel each way.
        const int side = int(spinnerSize + 2 * spinnerStroke) + 2;
        QRect square(0, 0, side, side);
        square.moveCenter(rect().center());
        return square;
    });
    // Virtual calls in a base constructor reach OPressable's own empty stateChanged, so this first
    // refresh only sets the cursor and the spinner; with no handler yet the cursor is the
    // forbidden one.
    refresh();
}

void OPressable::setOnPressed(PressHandler handler)
{
    // Refresh so the cursor and canPress follow whether a handler is now set.
    onPressed_ = std::move(handler);
    refresh();
}

void OPressable::setLogicalEnabled(bool enabled)
{
    if (logicalEnabled_ == enabled)
        return;
    logicalEnabled_ = enabled;
    refresh();
}

bool OPressable::canPress() const
{
    // All four must hold; e.g. an empty handler alone makes every press a no-op and shows the
    // forbidden cursor.
    return logicalEnabled_ && onPressed_ && !busy_ && !ownerLoading_;
}

void OPressable::setOwnerLoading(bool loading)
{
    if (ownerLoading_ == loading)
        return;
    ownerLoading_ = loading;
    refresh();
}

void OPressable::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    refresh();
    // Emitted after refresh, so listeners already see the new cursor and spinner state.
    emit busyChanged(busy_);
}

void OPressable::refresh()
{
    // Order: cursor, then spinner, then the subclass hook, then a repaint.
    setCursor(canPress() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    spinner_.setRunning(isLoading());
    stateChanged();
    update();
}

void OPressable::handlePressed()
{
    if (!canPress())
        return;
    // The handler may delete this button (its screen rebuilds): nothing of
    // the button is touched once it is gone.
    const QPointer<OPressable> self(this);
    // The local shared_ptr keeps the callable alive while it runs, even if it replaces onPressed_.
    if (const std::shared_ptr<PressHandler::SyncHandler> callback = onPressed_.sync_) {
        try {
            (*callback)();
        } catch (...) {
            // A sync handler's failure is logged and swallowed; a sync handler never marks the
            // button busy.
            qCritical().noquote() << "Button handler failed:" << failureLogText(std::current_exception());
        }
        return;
    }
    // Reached only when no sync handler is set, so canPress guarantees a callable async handler
    // here.
    std::shared_ptr<PressHandler::AsyncHandler> callback = onPressed_.async_;
    std::optional<QCoro::Task<>> task;
    try {
        // The callable runs up to its first suspension right here; a throw before that is logged
        // and the button never turns busy.
        task.emplace((*callback)());
    } catch (...) {
        qCritical().noquote() << "Button handler failed:" << failureLogText(std::current_exception());
        return;
    }
    // A task that already finished never shows the spinner; its failure, if
    // any, is still collected below.
    if (self && !task->isReady())
        self->setBusy(true);
    // QCoro tasks start eagerly, so awaitHandler runs up to its co_await without the caller
    // keeping its task.
    awaitHandler(self, std::move(*task), std::move(callback));
}

QCoro::Task<> OPressable::awaitHandler(
    QPointer<OPressable> self, QCoro::Task<> task, std::shared_ptr<PressHandler::AsyncHandler> keepAlive)
{
    try {
        // Awaiting a task that is already ready continues at once, so the busy mark is cleared
        // within this call.
        co_await std::move(task);
    } catch (...) {
        qCritical().noquote() << "Button handler failed:" << failureLogText(std::current_exception());
    }
    // The callable and its captures are released before setBusy(false) emits busyChanged.
    keepAlive.reset();
    // Checks both that the button still exists and that it was marked busy; a task ready at once
    // never set it.
    if (self && self->busy_)
        self->setBusy(false);
}

bool OPressable::event(QEvent *event)
{
    // A theme change may alter fonts and sizes, so the size hint is recomputed before the repaint.
    if (isThemeChange(event)) {
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void OPressable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press arms only when it would run the handler; a mouse press also hides the keyboard
    // focus overlay.
    pressedDown_ = canPress();
    focusFromKeyboard_ = false;
    update();
    event->accept();
}

void OPressable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasDown = pressedDown_;
    pressedDown_ = false;
    update();
    event->accept();
    // Releasing outside the widget cancels the press; leaveEvent also disarms it.
    if (wasDown && rect().contains(event->position().toPoint()))
        handlePressed();
}

void OPressable::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored so holding the key runs the handler once, but the key event is
        // still accepted.
        if (!event->isAutoRepeat())
            handlePressed();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void OPressable::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void OPressable::leaveEvent(QEvent *event)
{
    hovered_ = false;
    // Leaving disarms the press, so a release after coming back does not fire.
    pressedDown_ = false;
    update();
    QWidget::leaveEvent(event);
}

void OPressable::focusInEvent(QFocusEvent *event)
{
    // Only Tab and Backtab focus counts as visible focus for the hover-like overlay.
    focusFromKeyboard_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void OPressable::focusOutEvent(QFocusEvent *event)
{
    focusFromKeyboard_ = false;
    update();
    QWidget::focusOutEvent(event);
}

// --- OButton --------------------------------------------------------------

OButton::OButton(QString label, PressHandler onPressed, QWidget *parent)
    : OButton(std::move(label), std::move(onPressed), QString(), OButtonVariant::filled, std::nullopt, false, parent)
{
}

// setOnPressed and setLoading below run refresh, and the stateChanged hook may start a fade; the
// constructor then stops it and sets the caption opacity directly, so a button created loading
// starts with its caption hidden.
OButton::OButton(QString label, PressHandler onPressed, QString icon, OButtonVariant variant,
    std::optional<QColor> foregroundColor, bool loading, QWidget *parent)
    : OPressable(parent)
    , label_(std::move(label))
    , icon_(std::move(icon))
    , variant_(variant)
    , foregroundColor_(foregroundColor)
    , fade_(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(label_);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        contentOpacity_ = value.toReal();
        update();
    });
    setOnPressed(std::move(onPressed));
    setLoading(loading);
    fade_->stop();
    contentOpacity_ = isLoading() ? 0 : 1;
}

OButton *OButton::outlined(QString icon, QString label, PressHandler onPressed, std::optional<QColor> foregroundColor,
    bool loading, QWidget *parent)
{
    return new OButton(std::move(label), std::move(onPressed), std::move(icon), OButtonVariant::outlined,
        foregroundColor, loading, parent);
}

void OButton::setLabel(QString label)
{
    if (label_ == label)
        return;
    label_ = std::move(label);
    setAccessibleName(label_);
    updateGeometry();
    update();
}

void OButton::setIcon(QString icon)
{
    if (icon_ == icon)
        return;
    icon_ = std::move(icon);
    updateGeometry();
    update();
}

void OButton::setVariant(OButtonVariant variant)
{
    // No equality check: the variant does not change the face size, so only a repaint follows.
    variant_ = variant;
    update();
}

void OButton::setForegroundColor(std::optional<QColor> color)
{
    foregroundColor_ = color;
    update();
}

void OButton::stateChanged()
{
    const qreal target = isLoading() ? 0 : 1;
    if (!fade_)
        return;
    // A fade still running towards the other state must stop even when the
    // caption has not moved yet: a load that ends within one frame would
    // otherwise leave the caption faded out.
    fade_->stop();
    // Nothing starts if the opacity is already at the target. Example: loading turns on at opacity
    // 1, so a fade from 1 to 0 runs; the max keeps its duration at 1 ms or more.
    if (qFuzzyCompare(contentOpacity_, target))
        return;
    fade_->setStartValue(contentOpacity_);
    fade_->setEndValue(target);
    fade_->setDuration(std::max(1, Clock::animationMs(80ms)));
    fade_->start();
}

QColor OButton::resolvedForeground() const
{
    if (foregroundColor_)
        return *foregroundColor_;
    const ColorScheme &scheme = themeOf(this).scheme;
    // An explicit colour wins; otherwise onPrimary on the filled variant and primary for outlined
    // and text.
    return variant_ == OButtonVariant::filled ? scheme.onPrimary : scheme.primary;
}

QFont OButton::labelFont() const
{
    return oButtonLabelFont(themeOf(this));
}

QSize OButton::sizeHint() const
{
    return oButtonFaceSize(themeOf(this), label_, icon_);
}

QSize OButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // 36 is the two 18 px side paddings; the rest is 24 px of caption with no icon or the 18 px
    // icon, e.g. 60 or 54, never wider than sizeHint.
    return { std::min(hint.width(), 36 + (icon_.isEmpty() ? 24 : 18)), hint.height() };
}

void OButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    OButtonFace face;
    face.label = label_;
    face.icon = icon_;
    face.variant = variant_;
    face.foreground = resolvedForeground();
    // Overlay: 0 when a press does nothing, 0.16 pressed, 0.10 on hover or keyboard focus, else 0.
    face.overlayOpacity = !canPress() ? 0 : isPressedDown() ? 0.16 : (isHovered() || hasVisibleFocus()) ? 0.10 : 0;
    face.contentOpacity = contentOpacity_;
    face.loading = isLoading();
    face.spinnerElapsedMs = spinnerElapsedMs();
    paintOButtonFace(painter, QRectF(rect()), themeOf(this), face);
}

QFont oButtonLabelFont(const Theme &theme)
{
    return theme.text.labelLarge.withWeight(700).font();
}

QSize oButtonFaceSize(const Theme &theme, const QString &label, const QString &icon)
{
    const TextStyle style = theme.text.labelLarge.withWeight(700);
    const QFontMetricsF metrics(style.font());
    // Example: a 50 px caption with an icon gives 36 + 50 + 18 + 8 = 112; with no caption the 8 px
    // gap is left out.
    qreal width = 36 + metrics.horizontalAdvance(label);
    if (!icon.isEmpty())
        width += 18 + (label.isEmpty() ? 0 : 8);
    // At least 46 px high, otherwise 30 plus the taller of the style's line height and the font
    // height.
    const qreal height = std::max<qreal>(46, 30 + std::max(style.lineHeight(), metrics.height()));
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void paintOButtonFace(QPainter &painter, const QRectF &box, const Theme &theme, const OButtonFace &face)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor &foreground = face.foreground;
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    switch (face.variant) {
    case OButtonVariant::filled:
        painter.fillPath(shape, theme.scheme.primary);
        break;
    case OButtonVariant::outlined: {
        paintFramedRoundedBox(painter, box, 7.5, Qt::transparent, withOpacity(foreground, 0.42));
        break;
    }
    case OButtonVariant::text:
        break;
    }
    // The overlay uses the foreground colour, so the text variant still gets a hover tint over no
    // fill.
    paintOverlay(painter, shape, foreground, face.overlayOpacity);

    const QRectF content = box.adjusted(18, 0, -18, 0);
    // A fully faded caption is skipped; the spinner below is drawn at full opacity regardless.
    if (face.contentOpacity > 0) {
        painter.save();
        painter.setOpacity(face.contentOpacity);
        const QFont font = oButtonLabelFont(theme);
        const QFontMetricsF metrics(font);
        const qreal iconWidth = face.icon.isEmpty() ? 0 : 18 + (face.label.isEmpty() ? 0 : 8);
        const qreal available = std::max<qreal>(0, content.width() - iconWidth);
        const QString text = metrics.elidedText(face.label, Qt::ElideRight, available);
        const qreal rowWidth = iconWidth + metrics.horizontalAdvance(text);
        // The caption is elided to fit after the icon, and the whole row is centred. Example:
        // content 100 px wide, icon 26, caption 40 gives a 66 px row starting 33 px left of the
        // centre.
        qreal x = content.center().x() - rowWidth / 2;
        if (!face.icon.isEmpty()) {
            paintMaterialIcon(painter, QRectF(x, box.center().y() - 9, 18, 18), face.icon, foreground);
            x += iconWidth;
        }
        painter.setFont(font);
        painter.setPen(foreground);
        painter.drawText(QRectF(x, box.top(), available, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.restore();
    }
    if (face.loading)
        paintCircularSpinner(
            painter, centredSquare(box, spinnerSize), foreground, spinnerStroke, face.spinnerElapsedMs);
    painter.restore();
}

// --- OIconControl, OIconButton, OActionButton -------------------------------

OIconControl::OIconControl(QString icon, PressHandler onPressed, const QString &tooltip, int side, QWidget *parent)
    : OPressable(parent)
    , icon_(std::move(icon))
    , side_(side)
{
    setFixedSize(side_, side_);
    setTooltip(tooltip);
    setOnPressed(std::move(onPressed));
}

void OIconControl::setIcon(QString icon)
{
    icon_ = std::move(icon);
    update();
}

void OIconControl::setTooltip(const QString &tooltip)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

QSize OIconControl::sizeHint() const
{
    return { side_, side_ };
}

OIconButton::OIconButton(QString icon, PressHandler onPressed, QString tooltip, QWidget *parent)
    : OIconControl(std::move(icon), std::move(onPressed), tooltip, 40, parent)
{
}

void OIconButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = themeOf(this).scheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 40 px circle is centred in the widget, which is fixed at 40 by 40, so it fills it.
    const QRectF box = centredSquare(QRectF(rect()), 40);
    QPainterPath shape;
    shape.addEllipse(box);
    painter.fillPath(shape, scheme.primary);
    // Overlay only when a press would run: 0.10 pressed, 0.08 on hover or keyboard focus.
    if (canPress())
        paintOverlay(painter, shape, scheme.onPrimary,
            isPressedDown()                          ? 0.10
                : (isHovered() || hasVisibleFocus()) ? 0.08
                                                     : 0);
    // While loading, the spinner takes the icon's place.
    if (isLoading())
        paintCircularSpinner(
            painter, centredSquare(box, spinnerSize), scheme.onPrimary, spinnerStroke, spinnerElapsedMs());
    else
        paintMaterialIcon(painter, centredSquare(box, 19.2), icon(), scheme.onPrimary);
}

OActionButton::OActionButton(QString icon, PressHandler onPressed, QString tooltip, QWidget *parent)
    : OIconControl(std::move(icon), std::move(onPressed), tooltip, 38, parent)
{
}

void OActionButton::paintEvent(QPaintEvent *)
{
    const QColor primary = themeOf(this).scheme.primary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    // The 6 % background is drawn in every state, also when a press does nothing.
    painter.fillPath(shape, withOpacity(primary, 0.06));
    if (canPress())
        paintOverlay(painter, shape, primary, isPressedDown() ? 0.12 : (isHovered() || hasVisibleFocus()) ? 0.06 : 0);
    painter.setPen(QPen(withOpacity(primary, 0.28), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the 1 px border falls on whole pixels.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    if (isLoading())
        paintCircularSpinner(painter, centredSquare(box, spinnerSize), primary, spinnerStroke, spinnerElapsedMs());
    else
        paintMaterialIcon(painter, centredSquare(box, 20), icon(), primary);
}

} // namespace varno
