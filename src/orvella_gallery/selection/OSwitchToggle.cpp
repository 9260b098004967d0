/*
 * A labelled switch row and the painter for its track and thumb, which other callers can also use.
 * The row holds the value, the texts and a logical enabled flag. A left click released inside the
 * row, or Space, Return or Enter, goes through tap(), which only reports the opposite value
 * through onChanged_; the switch moves only when setValue is called. setValue starts two 160 ms
 * animations from wherever they stand, one for the thumb's position and one for the track's
 * colour, and each step stores its value and repaints. paintEvent places the text to the left of a
 * fixed-size track, and heightForWidth lets the layout give wrapped text its height.
 */
#include "orvella_gallery/selection/OSwitchToggle.h"

#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Curves.h"
#include "orvella_gallery/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace varno {

namespace {

constexpr int rowPadding = 4;
constexpr int textTrackGap = 12;
constexpr int trackWidth = switchTrackWidth;
constexpr int trackHeight = switchTrackHeight;
constexpr int trackPadding = 3;
constexpr int thumbSize = 20;
constexpr int subtitleGap = 2;
constexpr int animationMs = 160;

// Interpolates each channel linearly and rounds it, alpha included; t is not clamped. Example: a
// channel going from 224 to 0 at t 0.5 gives 112.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
        channel(from.alpha(), to.alpha()));
}

// The animation is owned by owner, and owner is also the connection's context, so apply is never
// called after owner is destroyed.
QVariantAnimation *makeAnimation(QObject *owner, const QEasingCurve &curve, std::function<void(qreal)> apply)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setDuration(animationMs);
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [apply = std::move(apply)](const QVariant &value) { apply(value.toReal()); });
    return animation;
}

void animateTo(QVariantAnimation *animation, qreal from, qreal to)
{
    // Stopping first and starting from the current value means a reversal mid-flight carries on
    // from where the thumb is instead of jumping to an end.
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

} // namespace

QColor switchTrackColor(qreal trackProgress, bool enabled, const QColor &primary)
{
    // The off colour is a light grey, lighter still when disabled; a disabled switch that is on
    // still reaches primary at progress 1.
    const QColor off = QColor::fromRgba(enabled ? 0xFFE0E0E0 : 0xFFEEEEEE);
    return mix(off, primary, trackProgress);
}

void paintSwitchTrack(QPainter &painter, const QRectF &track, qreal thumbPosition, qreal trackProgress, bool enabled,
    const QColor &primary)
{
    // One unit of the 26 px design. Example: a 13 px track gives scale 0.5, so a 10 px thumb with
    // 1.5 px padding.
    const qreal scale = track.height() / trackHeight;
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, track.height() / 2.0, track.height() / 2.0);
    painter.fillPath(trackShape, switchTrackColor(trackProgress, enabled, primary));

    const qreal padding = trackPadding * scale;
    const qreal thumbSide = thumbSize * scale;
    // The distance the thumb's centre can move. At full size this is 46 - 6 - 20 = 20 px, so the
    // centre goes from left + 13 when off to left + 33 when on.
    const qreal travel = track.width() - 2 * padding - thumbSide;
    const QPointF thumbCentre(track.left() + padding + thumbSide / 2.0 + travel * thumbPosition, track.center().y());
    const QRectF thumb(thumbCentre.x() - thumbSide / 2.0, thumbCentre.y() - thumbSide / 2.0, thumbSide, thumbSide);
    // The shadow is painted before the thumb so it lies under it; its offset and blur scale with
    // the track.
    paintSoftShadow(painter, thumb, thumbSide / 2.0, withOpacity(Qt::black, 0.12), QPointF(0, scale), 4 * scale);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? QColor(Qt::white) : QColor::fromRgba(0xFFF5F5F5));
    painter.drawEllipse(thumb);
    painter.restore();
}

// Thumb and track start at the value with no animation, and applyInteraction sets the cursor and
// focus for the initial enabled state.
OSwitchToggle::OSwitchToggle(bool value, std::function<void(bool)> onChanged, const QString &title,
    const QString &subtitle, bool enabled, std::optional<QColor> titleColor, QWidget *parent)
    : QWidget(parent)
    , value_(value)
    , onChanged_(std::move(onChanged))
    , title_(title)
    , subtitle_(subtitle)
    , enabled_(enabled)
    , titleColor_(std::move(titleColor))
    , thumbPosition_(value ? 1 : 0)
    , trackProgress_(value ? 1 : 0)
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    thumbAnimation_ = makeAnimation(this, easeOutCubicCurve(), [this](qreal v) {
        thumbPosition_ = v;
        update();
    });
    trackAnimation_ = makeAnimation(this, easeOutCurve(), [this](qreal v) {
        trackProgress_ = v;
        update();
    });
    setAccessibleName(title_);
    applyInteraction();
}

OSwitchToggle::~OSwitchToggle() = default;

void OSwitchToggle::setValue(bool value)
{
    // An unchanged value does nothing; this never calls onChanged_.
    if (value == value_)
        return;
    value_ = value;
    animateTo(thumbAnimation_, thumbPosition_, value ? 1 : 0);
    animateTo(trackAnimation_, trackProgress_, value ? 1 : 0);
}

void OSwitchToggle::setLogicalEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Drops any press under way, so its highlight goes and a release cannot complete it.
    pressed_ = false;
    applyInteraction();
    update();
}

void OSwitchToggle::setTitle(const QString &title)
{
    title_ = title;
    setAccessibleName(title_);
    updateGeometry();
    update();
}

void OSwitchToggle::setSubtitle(const QString &subtitle)
{
    subtitle_ = subtitle;
    updateGeometry();
    update();
}

void OSwitchToggle::setTitleColor(std::optional<QColor> color)
{
    titleColor_ = std::move(color);
    update();
}

void OSwitchToggle::applyInteraction()
{
    setCursor(enabled_ ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    // A disabled row leaves the tab chain and gives up focus if it holds it.
    setFocusPolicy(enabled_ ? Qt::StrongFocus : Qt::NoFocus);
    if (!enabled_ && hasFocus())
        clearFocus();
}

QColor OSwitchToggle::titleColorShown() const
{
    // Disabled grey takes precedence over a chosen title colour, which takes precedence over the
    // theme's.
    if (!enabled_)
        return QColor::fromRgba(0xFF9E9E9E);
    if (titleColor_)
        return *titleColor_;
    // The kit's near-black title would vanish on a dark screen; there it
    // takes the scheme's text colour instead.
    const Theme &theme = themeOf(this);
    return theme.isDark() ? theme.scheme.onSurface : QColor::fromRgba(0xFF212121);
}

QColor OSwitchToggle::trackColor() const
{
    return switchTrackColor(trackProgress_, enabled_, themeOf(this).scheme.primary);
}

QColor OSwitchToggle::thumbColor() const
{
    return enabled_ ? QColor(Qt::white) : QColor::fromRgba(0xFFF5F5F5);
}

QFont OSwitchToggle::titleFont() const
{
    return themeOf(this).text.bodyMedium.withWeight(800).font();
}

QFont OSwitchToggle::subtitleFont() const
{
    return themeOf(this).text.bodySmall.withWeight(500).font();
}

int OSwitchToggle::textHeight(int textWidth) const
{
    // The width is at least 10 px, so a very narrow row still wraps and measures its text.
    const int widthForText = std::max(textWidth, 10);
    const QFontMetrics titleMetrics(titleFont());
    int height = titleMetrics.boundingRect(QRect(0, 0, widthForText, 10000), Qt::TextWordWrap, title_).height();
    if (hasSubtitle()) {
        const QFontMetrics subtitleMetrics(subtitleFont());
        const qreal lineHeight = themeOf(this).text.bodySmall.size * 1.25;
        // Lines are the wrapped height divided by the font's line spacing, at least 1; each line
        // is then given the larger of 1.25 times the size of bodySmall and the font's height.
        const int lines = std::max(1,
            subtitleMetrics.boundingRect(QRect(0, 0, widthForText, 10000), Qt::TextWordWrap, subtitle_).height()
                / std::max(subtitleMetrics.lineSpacing(), 1));
        // Example: with a bodySmall size of 12 and a font height of 14, two lines take ceil(2 ×
        // 15) = 30 px, plus the 2 px gap.
        height += subtitleGap + int(std::ceil(lines * std::max<qreal>(lineHeight, subtitleMetrics.height())));
    }
    return height;
}

int OSwitchToggle::heightForWidth(int width) const
{
    // Text gets the width less 8 px of padding, the 12 px gap and the 46 px track, so width - 66.
    // The row is at least the track's 26 px plus 8 px of padding.
    const int textWidth = width - 2 * rowPadding - textTrackGap - trackWidth;
    return std::max(textHeight(textWidth), trackHeight) + 2 * rowPadding;
}

QSize OSwitchToggle::sizeHint() const
{
    const QFontMetrics titleMetrics(titleFont());
    int textWidth = titleMetrics.horizontalAdvance(title_);
    if (hasSubtitle())
        textWidth = std::max(textWidth, QFontMetrics(subtitleFont()).horizontalAdvance(subtitle_));
    // Texts wider than 360 px wrap rather than widening the row.
    textWidth = std::min(textWidth, 360);
    const int width = textWidth + 2 * rowPadding + textTrackGap + trackWidth;
    return { width, heightForWidth(width) };
}

QSize OSwitchToggle::minimumSizeHint() const
{
    // Room for 40 px of text: 106 px in all.
    const int width = 2 * rowPadding + textTrackGap + trackWidth + 40;
    return { width, heightForWidth(width) };
}

void OSwitchToggle::tap()
{
    if (!enabled_ || !onChanged_)
        return;
    // The owner decides; the row keeps showing value() until it is told.
    const auto onChanged = onChanged_;
    onChanged(!value_);
}

void OSwitchToggle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && enabled_) {
        pressed_ = true;
        update();
    }
    // Accepted even when disabled, so presses on the row never reach its parent.
    event->accept();
}

void OSwitchToggle::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    event->accept();
    // Only a left press that began on this row and was released inside it counts; leaveEvent
    // cancels a press dragged outside.
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()))
        tap();
}

void OSwitchToggle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tap();
        event->accept();
        return;
    }
    // Other keys go to QWidget, so Tab moves focus as usual.
    QWidget::keyPressEvent(event);
}

void OSwitchToggle::leaveEvent(QEvent *event)
{
    // Leaving cancels the press, so dragging out and back in does not tap.
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

void OSwitchToggle::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF row = QRectF(rect());
    // The row is tinted only when enabled: 8% primary while pressed, 5% when hovered or focused.
    if (enabled_ && (pressed_ || underMouse() || hasFocus())) {
        QPainterPath shape;
        shape.addRoundedRect(row, 8, 8);
        painter.fillPath(shape, withOpacity(theme.scheme.primary, pressed_ ? 0.08 : 0.05));
    }

    const QRectF content = row.adjusted(rowPadding, rowPadding, -rowPadding, -rowPadding);
    // The track keeps its natural size at the right of the content, centred vertically; the text
    // takes what lies to its left, less the gap.
    const QRectF track(content.right() - trackWidth, content.center().y() - trackHeight / 2.0, trackWidth, trackHeight);
    const QRectF texts(content.left(), content.top(), track.left() - textTrackGap - content.left(), content.height());

    // Texts, centred as a block against the switch.
    const int blockHeight = textHeight(int(texts.width()));
    // Centres the text block on the content height; the zero floor keeps text taller than the row
    // starting at the top.
    qreal y = texts.top() + std::max<qreal>(0, (texts.height() - blockHeight) / 2);
    painter.setFont(titleFont());
    painter.setPen(titleColorShown());
    // The wrapped title height, measured so the subtitle starts just below the title's last line.
    const QRectF titleRect =
        painter.boundingRect(QRectF(texts.left(), y, texts.width(), 10000), Qt::TextWordWrap, title_);
    painter.drawText(QRectF(texts.left(), y, texts.width(), titleRect.height()), Qt::TextWordWrap, title_);
    if (hasSubtitle()) {
        y += titleRect.height() + subtitleGap;
        painter.setFont(subtitleFont());
        painter.setPen(QColor::fromRgba(enabled_ ? 0xFF757575 : 0xFFBDBDBD));
        painter.drawText(QRectF(texts.left(), y, texts.width(), content.bottom() - y), Qt::TextWordWrap, subtitle_);
    }

    // The switch is drawn last, over everything else in the row.
    paintSwitchTrack(painter, track, thumbPosition_, trackProgress_, enabled_, theme.scheme.primary);
}

} // namespace varno
