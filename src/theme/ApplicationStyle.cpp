/*
 * A proxy style over Fusion paints the application's Qt widgets from the theme that governs each
 * widget: fields, push buttons, check and radio indicators, tabs, headers, menus, item views and
 * scroll bars. It also measures and lays them out. Each paint or size call builds a StyleLook from
 * the widget through styleLookOf and hands it to small painting helpers. pushButtonLook picks a
 * button's look, and pushButtonColors turns that look into colours that sizing, bevel and label
 * all share, so the three agree. applyApplicationTheme builds the theme, installs the style once,
 * sets the font, palette and tooltip palette, and then stores the theme.
 */
#include "theme/ApplicationStyle.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "platform/Dialogs.h"
#include "platform/SystemAppearance.h"
#include "theme/AppOrvellaTheme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// Name of the dynamic property in which setToolTipWakeUp stores a delay; styleHint looks for it on
// the widget and then on each ancestor.
const char *const toolTipWakeUpProperty = "varnoToolTipWakeUpMs";

// Returns the theme's own AppOrvellaColors extension when it has one, otherwise a process-wide
// dark set.
const AppOrvellaColors &colorsOf(const Theme &theme)
{
    if (const AppOrvellaColors *colors = theme.extension<AppOrvellaColors>())
        return *colors;
    // A function-local static, built on first use, so the returned reference stays valid after the
    // call; a local would dangle.
    static const AppOrvellaColors fallback = AppOrvellaColors::dark();
    return fallback;
}

// The theme of the widget being drawn and its colour set, read at paint time.
struct StyleLook {
    const Theme &theme;
    const AppOrvellaColors &colors;

    QColor accent() const { return theme.scheme.primary; }
    bool dark() const { return theme.isDark(); }
    // Compact density shrinks fields from 40 to 36, chips from 32 to 30 and header sections from
    // 36 to 32.
    bool dense() const { return theme.density == VisualDensity::compact; }
};

StyleLook styleLookOf(const QWidget *widget)
{
    const Theme &theme = themeOf(widget);
    return { theme, colorsOf(theme) };
}

// Shared by sizeFromContents, subElementRect and subControlRect, so that the size a field asks for
// matches the content rectangle it later gets.
constexpr int fieldPaddingX = 12;
// Width of the chevron zone at the trailing edge of a combo box.
constexpr int fieldArrowWidth = 32;
// Width of the column that holds a spin box's up and down buttons.
constexpr int spinButtonWidth = 24;
// Used both as the indicator metric and as the drawn box, so the painted square fills exactly the
// room Qt lays out.
constexpr int checkIndicatorSide = 18;
// Thickness that pixelMetric reports for scroll bars; the thumb is painted 2px inside it on every
// side.
constexpr int scrollBarThickness = 10;

// Minimum field height; sizeFromContents raises content-derived heights to at least this value.
int fieldHeightFor(const StyleLook &look)
{
    return look.dense() ? 36 : 40;
}

bool hasState(const QStyleOption *option, QStyle::StateFlag flag)
{
    return option && (option->state & flag);
}

// The field of line edits, combo boxes, spin boxes and date edits: the
// theme's input decoration (fill, outline, focused outline).
void paintFieldBox(QPainter *painter, const QRectF &rect, const StyleLook &look, QStyle::State state, bool framed)
{
    const bool enabled = state & QStyle::State_Enabled;
    const bool focused = enabled && (state & QStyle::State_HasFocus);
    const InputDecorationStyle &input = look.theme.input;
    const OutlineBorder border = focused ? input.focusedBorder : input.enabledBorder;
    BorderSide side = border.side.value_or(BorderSide { look.theme.scheme.onSurfaceVariant, 1 });
    if (!enabled)
        side = BorderSide { look.colors.border, 1 };
    else if (!focused && (state & QStyle::State_MouseOver))
        side.color = look.colors.borderStrong;
    // Disabled wins over everything else; an enabled field uses the decoration's fill only when
    // the decoration is marked filled, and the panel colour otherwise.
    const QColor fill = !enabled ? look.colors.disabledFill : input.filled ? input.fillColor : look.colors.panel;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so insetting by half its width keeps it inside rect: a
    // 2px side insets 1px each way.
    const qreal inset = framed ? side.width / 2 : 0;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    // The radius is capped at half the box height, which turns a large theme radius into a pill
    // rather than a distorted shape. A 40px field with a 2px border gives a 38px box, so the
    // radius is at most 19. An unframed field is a plain square fill with no stroke.
    const qreal radius = framed ? std::min(border.radius, box.height() / 2) : 0;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter->fillPath(shape, fill);
    if (framed) {
        painter->setPen(QPen(side.color, side.width));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(shape);
    }
    painter->restore();
}

// Draws an open three-point chevron of half-width half around centre. For half 4 pointing down the
// points are (-4,-2), (0,2) and (4,-2): 8 wide and 4 tall. DownArrow and every other direction not
// listed take the default case. The painter state is saved and restored, so callers keep their
// pen.
void paintChevron(
    QPainter *painter, QPointF centre, qreal half, Qt::ArrowType direction, const QColor &color, qreal width = 1.6)
{
    QPolygonF points;
    switch (direction) {
    case Qt::UpArrow:
        points << QPointF(-half, half / 2) << QPointF(0, -half / 2) << QPointF(half, half / 2);
        break;
    case Qt::LeftArrow:
        points << QPointF(half / 2, -half) << QPointF(-half / 2, 0) << QPointF(half / 2, half);
        break;
    case Qt::RightArrow:
        points << QPointF(-half / 2, -half) << QPointF(half / 2, 0) << QPointF(-half / 2, half);
        break;
    default:
        points << QPointF(-half, -half / 2) << QPointF(0, half / 2) << QPointF(half, -half / 2);
        break;
    }
    // The points are built around the origin and only then moved to centre, so each direction
    // shares one set of offsets.
    points.translate(centre);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(points);
    painter->restore();
}

// Clamps side to the smaller dimension of area and centres the square on QRect's integer centre
// plus half a pixel. For an area 20 wide starting at 0, center().x() is 9, so an 18px square
// starts at 9.5 - 9 = 0.5.
QRectF centredSquareIn(const QRect &area, qreal side)
{
    side = std::min({ side, qreal(area.width()), qreal(area.height()) });
    return { area.center().x() + 0.5 - side / 2, area.center().y() + 0.5 - side / 2, side, side };
}

// The box is shrunk by 1px on each side so the 2px outline stays inside the 18px square. A checked
// or partial box is filled at the full square, with a 3px radius. Partial without On draws a dash;
// On draws a tick whose points are fractions of the side, so a 16px side gives roughly (2.9,8.3),
// (6.7,12) and (13.1,4.3) from the top-left.
void paintCheckIndicator(QPainter *painter, const QStyleOption *option, const StyleLook &look)
{
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    const bool partial = option->state & QStyle::State_NoChange;
    const bool hovered = enabled && (option->state & QStyle::State_MouseOver);
    const QRectF box = centredSquareIn(option->rect, checkIndicatorSide).adjusted(1, 1, -1, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (on || partial) {
        const QColor fill = enabled ? look.accent() : look.colors.textMuted;
        const QColor mark = enabled ? look.theme.scheme.onPrimary : look.colors.disabledFill;
        QPainterPath shape;
        shape.addRoundedRect(box.adjusted(-1, -1, 1, 1), 3, 3);
        painter->fillPath(shape, fill);
        QPen pen(mark, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        const qreal s = box.width();
        if (partial && !on) {
            painter->drawLine(
                QPointF(box.left() + s * 0.22, box.center().y()), QPointF(box.right() - s * 0.22, box.center().y()));
        } else {
            const QPointF points[] = { box.topLeft() + QPointF(s * 0.18, s * 0.52),
                box.topLeft() + QPointF(s * 0.42, s * 0.75), box.topLeft() + QPointF(s * 0.82, s * 0.27) };
            painter->drawPolyline(points, 3);
        }
    } else {
        // An unchecked box is an outline only: muted when disabled, text colour on hover,
        // onSurfaceVariant otherwise.
        const QColor edge = !enabled ? look.colors.textMuted
            : hovered                ? look.colors.text
                                     : look.theme.scheme.onSurfaceVariant;
        painter->setPen(QPen(edge, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 2, 2);
    }
    painter->restore();
}

void paintRadioIndicator(QPainter *painter, const QStyleOption *option, const StyleLook &look)
{
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    const bool hovered = enabled && (option->state & QStyle::State_MouseOver);
    const QRectF box = centredSquareIn(option->rect, checkIndicatorSide).adjusted(1, 1, -1, -1);
    const QColor edge = !enabled ? look.colors.textMuted
        : on                     ? look.accent()
        : hovered                ? look.colors.text
                                 : look.theme.scheme.onSurfaceVariant;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(edge, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(box);
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(edge);
        const qreal dot = box.width() * 0.27;
        painter->drawEllipse(box.center(), dot, dot);
    }
    painter->restore();
}

// What a push button of each look takes from the theme's button styles;
// styles the theme leaves out fall back to the scheme.
struct PushButtonColors {
    // An invalid colour means no fill is painted, and a disabled button without a fill stays
    // transparent.
    QColor background; // invalid: none
    QColor foreground;
    // nullopt means no outline is drawn, and no inset is taken for one.
    std::optional<BorderSide> side;
    // The shadow is painted only when this colour is valid and elevation is above zero. The
    // elevation gives the vertical offset, and the blur is twice the elevation.
    QColor shadow;
    qreal elevation = 0;
    qreal radius = 12;
    int weight = 600;
    qreal minimumHeight = 40;
};

// Each look starts from the scheme, and then take overlays the matching theme ButtonStyle one
// field at a time; a field the style leaves unset keeps the scheme-based value. Only the chip look
// returns early, so the generic disabled block never applies to chips. A chip's disabled colours
// come from its ChipStyle instead.
PushButtonColors pushButtonColors(PushButtonLook kind, const StyleLook &look, QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    const ColorScheme &scheme = look.theme.scheme;
    const AppOrvellaColors &c = look.colors;
    PushButtonColors result;
    const auto take = [&result](const std::optional<ButtonStyle> &style) {
        if (!style)
            return;
        if (style->background)
            result.background = *style->background;
        if (style->foreground)
            result.foreground = *style->foreground;
        if (style->side)
            result.side = *style->side;
        if (style->shadowColor)
            result.shadow = *style->shadowColor;
        result.elevation = style->elevation.value_or(result.elevation);
        result.radius = style->radius.value_or(result.radius);
        result.weight = style->labelWeight.value_or(result.weight);
        result.minimumHeight = style->minimumHeight.value_or(result.minimumHeight);
    };
    switch (kind) {
    case PushButtonLook::filled:
        result.background = scheme.primary;
        result.foreground = scheme.onPrimary;
        take(look.theme.filledButton);
        break;
    case PushButtonLook::elevated:
        result.background = scheme.primary;
        result.foreground = scheme.onPrimary;
        result.weight = 700;
        take(look.theme.elevatedButton);
        break;
    case PushButtonLook::outlined:
        result.foreground = scheme.primary;
        result.side = BorderSide { scheme.primary, 1 };
        take(look.theme.outlinedButton);
        break;
    case PushButtonLook::text:
        result.foreground = scheme.primary;
        take(look.theme.textButton);
        break;
    case PushButtonLook::chip: {
        const bool selected = state & QStyle::State_On;
        // Used when the theme sets no chip style at all.
        const ChipStyle chip = look.theme.chip.value_or(ChipStyle { scheme.surface, c.disabledFill, scheme.primary,
            scheme.onSurface, scheme.onPrimary, 8, BorderSide { scheme.outline, 1 } });
        // Disabled wins over selected. A selected chip's outline takes the selected fill colour
        // but keeps the chip's border width, so its size does not change when it is selected.
        result.background = !enabled ? chip.disabled : selected ? chip.selected : chip.background;
        result.foreground = !enabled ? c.textMuted : selected ? chip.selectedLabel : chip.label;
        result.side = selected ? BorderSide { chip.selected, chip.side.width } : chip.side;
        result.radius = chip.radius;
        result.minimumHeight = look.dense() ? 30 : 32;
        return result;
    }
    }
    // The background is replaced only when the look had one, so text and outlined buttons stay
    // transparent. Setting elevation to zero also removes the shadow.
    if (!enabled) {
        // Qt's controls are really disabled (the kit's keep their look): they
        // say so in the theme's disabled colours.
        if (result.background.isValid())
            result.background = c.disabledFill;
        if (result.side)
            result.side->color = c.border;
        result.foreground = c.textMuted;
        result.elevation = 0;
    }
    return result;
}

// Takes the font by value and returns a copy; the weight number is cast straight to QFont::Weight.
QFont weightedFont(QFont font, int weight)
{
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The button's shape inside its rectangle: room is left below for the
// shadow of an elevated look, and kept by the others so all line up.
QRectF pushButtonShape(const QRect &rect)
{
    return QRectF(rect).adjusted(1, 1, -1, -2);
}

// Uses the same look and colours as sizing and the label, so the fill, caption and measured width
// stay consistent. The radius is capped at half the shape's height. The order of painting matters:
// the shadow comes first so the fill covers it, then the state overlay on top of the fill, then
// the outline on top of both.
void paintPushButtonBevel(QPainter *painter, const QStyleOptionButton *button, const QWidget *widget)
{
    const StyleLook look = styleLookOf(widget);
    const PushButtonLook kind = pushButtonLook(widget, button->features & QStyleOptionButton::DefaultButton);
    const PushButtonColors colors = pushButtonColors(kind, look, button->state);
    const bool enabled = button->state & QStyle::State_Enabled;
    const QRectF shape = pushButtonShape(button->rect);
    const qreal radius = std::min(colors.radius, shape.height() / 2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (colors.elevation > 0 && colors.shadow.isValid())
        paintSoftShadow(*painter, shape, radius, colors.shadow, QPointF(0, colors.elevation), 2 * colors.elevation);
    const qreal inset = colors.side ? colors.side->width / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(shape.adjusted(inset, inset, -inset, -inset), radius, radius);
    if (colors.background.isValid())
        painter->fillPath(path, colors.background);
    // The overlay tints with the foreground colour: 16% while pressed, 10% on hover or on keyboard
    // focus. Focus gained by mouse click adds no tint.
    if (enabled) {
        qreal overlay = 0;
        if (button->state & QStyle::State_Sunken)
            overlay = 0.16;
        else if ((button->state & QStyle::State_MouseOver)
            || ((button->state & QStyle::State_HasFocus) && (button->state & QStyle::State_KeyboardFocusChange)))
            overlay = 0.10;
        if (overlay > 0)
            painter->fillPath(path, withOpacity(colors.foreground, overlay));
    }
    if (colors.side) {
        painter->setPen(QPen(colors.side->color, colors.side->width));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
    }
    painter->restore();

    // Painted after restore, since paintChevron saves its own state. The chevron sits 12 + 6 =
    // 18px left of the shape's right edge; the label rect is shortened by 16px to leave room for
    // it.
    if (button->features & QStyleOptionButton::HasMenu) {
        const int indicator = 12;
        const QPointF centre(shape.right() - 12 - indicator / 2.0, shape.center().y());
        paintChevron(painter, centre, 4, Qt::DownArrow, colors.foreground);
    }
}

// Recognises the list inside a combo box's popup by the class name of its parent. Such lists get
// rounded, inset highlights and taller rows instead of full-width tints.
bool isComboPopupView(const QWidget *widget)
{
    return widget && widget->parentWidget() && widget->parentWidget()->inherits("QComboBoxPrivateContainer");
}

// Selection is a translucent accent: 28% on dark themes and 14% on light ones.
QColor selectionTint(const StyleLook &look)
{
    return withOpacity(look.accent(), look.dark() ? 0.28 : 0.14);
}

// Hover is half as strong as selection, or less: 12% on dark themes and 6% on light ones.
QColor hoverTint(const StyleLook &look)
{
    return withOpacity(look.accent(), look.dark() ? 0.12 : 0.06);
}

// Any background brush the item carries is painted first, and the tint lies on top of it.
// Selection wins over hover and is tinted even on disabled items, while hover needs the item to be
// enabled. Inside a combo popup the tint is a rounded rect inset 4px horizontally and 1px
// vertically.
void paintItemBackground(QPainter *painter, const QStyleOptionViewItem *item, const QWidget *widget)
{
    const StyleLook look = styleLookOf(widget);
    if (item->backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(item->rect, item->backgroundBrush);
    const bool enabled = item->state & QStyle::State_Enabled;
    QColor tint;
    if (item->state & QStyle::State_Selected)
        tint = selectionTint(look);
    else if (enabled && (item->state & QStyle::State_MouseOver))
        tint = hoverTint(look);
    if (!tint.isValid())
        return;
    if (isComboPopupView(widget)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(item->rect).adjusted(4, 1, -4, -1), 6, 6);
        painter->fillPath(path, tint);
        painter->restore();
        return;
    }
    painter->fillRect(item->rect, tint);
}

// Item texts stay in the text colour on the tinted selection.
QStyleOptionViewItem withPlainSelectedText(const QStyleOptionViewItem &item)
{
    QStyleOptionViewItem copy = item;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        copy.palette.setColor(group, QPalette::HighlightedText, copy.palette.color(group, QPalette::Text));
    return copy;
}

// Writes the role into the Active, Inactive and Disabled groups alike, so the colour holds
// whatever the focus or enabled state. It is used for any colour role, not only text.
void setTextRole(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, role, color);
}

// The thumb length is pageStep / (range + pageStep) of the track, computed in 64 bits so large
// ranges do not overflow. It is clamped to at least 28px, or to the whole track when that is
// shorter. For range 0..900, pageStep 100 and a 200px track: 100*200/1000 = 20, raised to 28. When
// minimum equals maximum the thumb fills the bar.
QRect scrollBarSliderRect(const QStyleOptionSlider *bar)
{
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect area = bar->rect;
    const int length = horizontal ? area.width() : area.height();
    int sliderLength = length;
    if (bar->maximum != bar->minimum) {
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        sliderLength = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
        sliderLength = std::clamp(sliderLength, std::min(28, length), length);
    }
    // The start is spread over the free span, length minus thumb length, and upsideDown reverses
    // it.
    const int start = QStyle::sliderPositionFromValue(
        bar->minimum, bar->maximum, bar->sliderPosition, length - sliderLength, bar->upsideDown);
    return horizontal ? QRect(area.left() + start, area.top(), sliderLength, area.height())
                      : QRect(area.left(), area.top() + start, area.width(), sliderLength);
}

// Side of a named Material icon on a push button; sizing reserves this plus 8px of spacing when
// the button carries no QIcon of its own.
constexpr int pushButtonIconSide = 18;

// The Material icon a push button names through its property; empty for none.
QString namedPushButtonIcon(const QWidget *widget)
{
    return widget ? widget->property(platform::pushButtonIconProperty).toString() : QString();
}

} // namespace

// Because styleHint walks up the parents, the delay also applies to every descendant that carries
// no value of its own; the nearest value wins.
void setToolTipWakeUp(QWidget *widget, int ms)
{
    widget->setProperty(toolTipWakeUpProperty, ms);
}

// The order of checks decides the look. An exact "variant" property match wins, and any other
// string falls through. Next, a flat button is text and a checkable one is a chip. Inside a
// QDialogButtonBox the role decides, ignoring the default flag. Otherwise the default flag, from
// the option or from the button, gives filled, and anything else is outlined. A null widget
// depends only on isDefault.
PushButtonLook pushButtonLook(const QWidget *widget, bool isDefault)
{
    if (widget) {
        const QString variant = widget->property("variant").toString();
        if (variant == QLatin1String("filled"))
            return PushButtonLook::filled;
        if (variant == QLatin1String("elevated"))
            return PushButtonLook::elevated;
        if (variant == QLatin1String("outlined"))
            return PushButtonLook::outlined;
        if (variant == QLatin1String("text"))
            return PushButtonLook::text;
        if (variant == QLatin1String("chip"))
            return PushButtonLook::chip;
    }
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        if (button->isFlat())
            return PushButtonLook::text;
        if (button->isCheckable())
            return PushButtonLook::chip;
        // A dialog's accepting button keeps its look while the focus moves
        // (Qt moves the default from button to button with it).
        if (auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget())) {
            // buttonRole takes a non-const pointer, while this function receives a const one.
            const QDialogButtonBox::ButtonRole role = box->buttonRole(const_cast<QPushButton *>(button));
            return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole ? PushButtonLook::filled
                                                                                             : PushButtonLook::outlined;
        }
        isDefault = isDefault || button->isDefault();
    }
    return isDefault ? PushButtonLook::filled : PushButtonLook::outlined;
}

// The Fusion instance becomes the base style, and QProxyStyle takes ownership of it. Every element
// not handled below is drawn and measured by Fusion.
ApplicationStyle::ApplicationStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("varno-application-style"));
}

// Hover tracking gives these widgets the repaints and State_MouseOver flags that the hover colours
// need. For item views the attribute goes on the viewport, where items are painted and mouse
// events arrive.
void ApplicationStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
        || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractButton *>(widget)
        || qobject_cast<QTabBar *>(widget) || qobject_cast<QHeaderView *>(widget) || qobject_cast<QScrollBar *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        view->viewport()->setAttribute(Qt::WA_Hover, true);
}

// These values match the painting code. Indicators are 18px, the size of the drawn box. The slider
// minimum of 28 equals scrollBarSliderRect's clamp. Zero button and tab shifts keep labels still
// while pressed.
int ApplicationStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return checkIndicatorSide;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return 8;
    case PM_ScrollBarExtent:
        return scrollBarThickness;
    case PM_ScrollBarSliderMin:
        return 28;
    case PM_TabBarTabHSpace:
        return 32;
    case PM_TabBarTabVSpace:
        return 20;
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarTabShiftVertical:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    case PM_HeaderMargin:
        return 8;
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
        return 4;
    case PM_MenuVMargin:
        return 6;
    case PM_ToolTipLabelFrameWidth:
        return 5;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// The grid line colour is returned as an int packing the border colour's rgba value.
int ApplicationStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_Table_GridLineColor:
        return int(styleLookOf(widget).colors.border.rgba());
    case SH_ComboBox_Popup:
        // Zero asks Qt for a plain list under the field instead of a menu-style popup.
        return 0; // a list under the field, like the kit's dropdown
    case SH_ComboBox_ListMouseTracking:
    case SH_ItemView_ShowDecorationSelected:
        return 1;
    case SH_ScrollBar_Transient:
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_ToolTip_WakeUpDelay:
        // The walk goes from the widget through each ancestor, and the first valid property wins.
        // A set value that is not a number converts to 0. With no value anywhere, Fusion's delay
        // applies.
        for (const QWidget *owner = widget; owner; owner = owner->parentWidget())
            if (const QVariant delay = owner->property(toolTipWakeUpProperty); delay.isValid())
                return delay.toInt();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

// Fields add horizontal padding and take at least content + 12 or the field height, whichever is
// taller. A 100x20 framed line edit becomes 100 + 2*10 = 120 wide and max(32, 40) = 40 tall. A
// combo adds 12 + 32 + 4 = 48 px of width. A spin box adds 12 + 30 with buttons and 12 + 12
// without.
QSize ApplicationStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    switch (type) {
    case CT_LineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A line width of zero or less marks a frameless editor, such as one inside an item view
        // cell. Fusion's size applies to it.
        if (!frame || frame->lineWidth <= 0)
            break; // an editor inside a cell or another control keeps its size
        const StyleLook look = styleLookOf(widget);
        return { size.width() + 2 * (fieldPaddingX - 2), std::max(size.height() + 12, fieldHeightFor(look)) };
    }
    case CT_ComboBox: {
        const StyleLook look = styleLookOf(widget);
        return { size.width() + fieldPaddingX + fieldArrowWidth + 4,
            std::max(size.height() + 12, fieldHeightFor(look)) };
    }
    case CT_SpinBox: {
        const StyleLook look = styleLookOf(widget);
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        // With no spin option at all, room for the buttons is still reserved.
        const bool buttons = !spin || spin->buttonSymbols != QAbstractSpinBox::NoButtons;
        return { size.width() + fieldPaddingX + (buttons ? spinButtonWidth + 6 : fieldPaddingX),
            std::max(size.height() + 12, fieldHeightFor(look)) };
    }
    case CT_PushButton: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button)
            break;
        const StyleLook look = styleLookOf(widget);
        const PushButtonLook kind = pushButtonLook(widget, button->features & QStyleOptionButton::DefaultButton);
        const PushButtonColors colors = pushButtonColors(kind, look, button->state);
        int extra = 0;
        // Widths are measured with the widget's font, but the label is drawn at colors.weight.
        // Only the positive difference is added, and '&' mnemonic markers are removed first
        // because they are not drawn.
        if (!button->text.isEmpty()) {
            // The caption is drawn heavier than the widget's font measures it.
            const QFont font = widget ? widget->font() : QApplication::font();
            QString text = button->text;
            text.remove(QLatin1Char('&'));
            extra = std::max(0,
                QFontMetrics(weightedFont(font, colors.weight)).horizontalAdvance(text)
                    - QFontMetrics(font).horizontalAdvance(text));
        }
        if (button->icon.isNull() && !namedPushButtonIcon(widget).isEmpty())
            extra += pushButtonIconSide + 8;
        // Padding is per side: 12 for text, 14 for chips and 20 otherwise. The extra 2 and 3
        // pixels are the margins pushButtonShape removes. For example, an outlined 60x18 content
        // gives max(60 + 40 + 2, 64) = 102 by max(18 + 19, 40) = 40.
        const int padding = kind == PushButtonLook::text ? 12 : kind == PushButtonLook::chip ? 14 : 20;
        const int minimumWidth = kind == PushButtonLook::chip ? 0 : 64;
        return { std::max(size.width() + extra + 2 * padding + 2, minimumWidth),
            std::max(size.height() + 16 + 3, int(colors.minimumHeight)) };
    }
    case CT_TabBarTab:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            // A long caption drawn semi-bold outgrows the room its padding
            // lends it (SE_TabBarTabText): the tab widens by the difference.
            const QFont font = widget ? widget->font() : QApplication::font();
            const int extra = QFontMetrics(weightedFont(font, 600)).horizontalAdvance(tab->text)
                - QFontMetrics(font).horizontalAdvance(tab->text);
            const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
            // The 16 is the 8px that SE_TabBarTabText already lends on each side, so only the
            // excess widens the tab. An extra of 20 adds 4.
            return { base.width() + std::max(0, extra - 16), base.height() };
        }
        break;
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return { base.width(), 9 };
            // The 12 extra pixels cover the 6px rightward shift that CE_MenuItem gives the
            // content. Rows are at least 32 tall, and separators are exactly 9.
            return { base.width() + 12, std::max(base.height() + 8, 32) };
        }
        break;
    case CT_HeaderSection: {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return { base.width() + 8, std::max(base.height(), styleLookOf(widget).dense() ? 32 : 36) };
    }
    case CT_ItemViewItem: {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (isComboPopupView(widget))
            return { base.width() + 24, std::max(base.height() + 8, 34) };
        return base;
    }
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect ApplicationStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    switch (element) {
    case SE_TabBarTabText:
        // Tab captions are drawn semi-bold: room beyond what the plain font
        // measures, taken from the tab's padding.
        return QProxyStyle::subElementRect(element, option, widget).adjusted(-8, 0, 8, 0);
    case SE_LineEditContents: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (!frame || frame->lineWidth <= 0)
            break;
        // Insets the text by fieldPaddingX - 2 = 10px per side, the same 20px that CT_LineEdit
        // adds to the width.
        return option->rect.adjusted(fieldPaddingX - 2, 2, -(fieldPaddingX - 2), -2);
    }
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

// Every rectangle passes through visualRect, so right-to-left layouts mirror the arrow and the
// spin buttons to the leading edge.
QRect ApplicationStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex *option, SubControl subControl, const QWidget *widget) const
{
    switch (control) {
    case CC_ComboBox: {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (!combo)
            break;
        const QRect r = combo->rect;
        // A frameless combo pulls its text in to 4px, since there is no outline to clear.
        const int left = combo->frame ? fieldPaddingX : 4;
        switch (subControl) {
        case SC_ComboBoxFrame:
        case SC_ComboBoxListBoxPopup:
            return r;
        case SC_ComboBoxArrow:
            return visualRect(
                combo->direction, r, QRect(r.right() - fieldArrowWidth, r.top(), fieldArrowWidth, r.height()));
        case SC_ComboBoxEditField:
            return visualRect(combo->direction, r, r.adjusted(left, 2, -fieldArrowWidth, -2));
        default:
            break;
        }
        break;
    }
    case CC_SpinBox: {
        const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        if (!spin)
            break;
        const QRect r = spin->rect;
        const bool buttons = spin->buttonSymbols != QAbstractSpinBox::NoButtons;
        // The button column ends 3px inside the right edge. Both buttons share the height minus
        // 4px margins above and below, and the down button takes the remainder, so odd heights
        // fit. At 40px both are 16 tall; at 41px the down button is 17.
        const int buttonsLeft = r.right() - 3 - spinButtonWidth;
        const int half = (r.height() - 8) / 2;
        switch (subControl) {
        case SC_SpinBoxFrame:
            return r;
        case SC_SpinBoxEditField:
            return visualRect(spin->direction, r,
                r.adjusted(fieldPaddingX - 2, 2, buttons ? -(spinButtonWidth + 6) : -(fieldPaddingX - 2), -2));
        case SC_SpinBoxUp:
            // With NoButtons both buttons get empty rectangles, so they cannot be hit.
            if (!buttons)
                return {};
            return visualRect(spin->direction, r, QRect(buttonsLeft, r.top() + 4, spinButtonWidth, half));
        case SC_SpinBoxDown:
            if (!buttons)
                return {};
            return visualRect(
                spin->direction, r, QRect(buttonsLeft, r.top() + 4 + half, spinButtonWidth, r.height() - 8 - half));
        default:
            break;
        }
        break;
    }
    case CC_ScrollBar: {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            break;
        // No arrow buttons: the groove is the whole bar.
        const QRect slider = scrollBarSliderRect(bar);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const QRect r = bar->rect;
        switch (subControl) {
        // Empty line buttons mean every click lands on the slider or on a page area.
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
            return {};
        case SC_ScrollBarGroove:
            return r;
        case SC_ScrollBarSlider:
            return visualRect(bar->direction, r, slider);
        // The page areas are whatever lies before or after the thumb along the bar.
        case SC_ScrollBarSubPage:
            return visualRect(bar->direction, r,
                horizontal ? QRect(r.left(), r.top(), slider.left() - r.left(), r.height())
                           : QRect(r.left(), r.top(), r.width(), slider.top() - r.top()));
        case SC_ScrollBarAddPage:
            return visualRect(bar->direction, r,
                horizontal ? QRect(slider.right() + 1, r.top(), r.right() - slider.right(), r.height())
                           : QRect(r.left(), slider.bottom() + 1, r.width(), r.bottom() - slider.bottom()));
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void ApplicationStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    // Editors inside combo and spin boxes paint nothing here, because drawComplexControl paints
    // the outer control's field around them. A frameless editor gets a plain Base fill.
    case PE_PanelLineEdit: {
        // The field of a line edit inside a combo box or a spin box is the
        // outer control's.
        if (widget && widget->parentWidget()
            && (qobject_cast<const QComboBox *>(widget->parentWidget())
                || qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())))
            return;
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        const StyleLook look = styleLookOf(widget);
        if (frame && frame->lineWidth > 0)
            paintFieldBox(painter, option->rect, look, option->state, true);
        else
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
        return;
    }
    case PE_FrameLineEdit:
        paintFieldBox(painter, option->rect, styleLookOf(widget), option->state, true);
        return;
    case PE_IndicatorCheckBox:
    // Checkboxes inside item view cells share the checkbox painting.
    case PE_IndicatorItemViewItemCheck:
        paintCheckIndicator(painter, option, styleLookOf(widget));
        return;
    case PE_IndicatorRadioButton:
        paintRadioIndicator(painter, option, styleLookOf(widget));
        return;
    case PE_PanelButtonCommand:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            paintPushButtonBevel(painter, button, widget);
            return;
        }
        break;
    // Item views draw no focus ring. Elsewhere the ring is 1px of accent at 60% with a 4px radius,
    // offset half a pixel so the line falls on whole pixels.
    case PE_FrameFocusRect: {
        // Cells show the selection instead; other controls a faint ring.
        if (qobject_cast<const QAbstractItemView *>(widget))
            return;
        const StyleLook look = styleLookOf(widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(withOpacity(look.accent(), 0.6), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->restore();
        return;
    }
    case PE_PanelItemViewItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            paintItemBackground(painter, item, widget);
            return;
        }
        break;
    case PE_PanelItemViewRow:
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            const StyleLook look = styleLookOf(widget);
            // The row tint is skipped in combo popups, where only the rounded item highlight
            // shows. Alternate rows use the palette's AlternateBase.
            if ((item->state & State_Selected) && !isComboPopupView(widget))
                painter->fillRect(item->rect, selectionTint(look));
            else if (item->features & QStyleOptionViewItem::Alternate)
                painter->fillRect(item->rect, item->palette.brush(QPalette::AlternateBase));
            return;
        }
        break;
    case PE_Frame: {
        const StyleLook look = styleLookOf(widget);
        painter->save();
        painter->setPen(QPen(look.colors.border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
        const StyleLook look = styleLookOf(widget);
        painter->save();
        // Only the panel is filled; both elements draw the 1px border.
        if (element == PE_PanelMenu)
            painter->fillRect(option->rect, look.colors.panel);
        painter->setPen(QPen(look.colors.border, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    case PE_PanelScrollAreaCorner:
        painter->fillRect(option->rect, styleLookOf(widget).colors.panel);
        return;
    case PE_PanelTipLabel:
        painter->fillRect(option->rect, option->palette.brush(QPalette::ToolTipBase));
        return;
    case PE_FrameTabWidget: {
        const StyleLook look = styleLookOf(widget);
        // The radius follows the theme's card style, or 12 without one.
        const qreal radius = look.theme.card ? look.theme.card->radius : 12;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(look.colors.border, 1));
        painter->setBrush(look.colors.card);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter->restore();
        return;
    }
    case PE_FrameTabBarBase:
        if (const auto *base = qstyleoption_cast<const QStyleOptionTabBarBase *>(option)) {
            const StyleLook look = styleLookOf(widget);
            const QRect r = base->rect;
            // The default draws the line along the bottom, and the switch moves it to whichever
            // edge faces the pane: top for south tabs, right for west and left for east.
            QLine line(r.bottomLeft(), r.bottomRight());
            switch (base->shape) {
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth:
                line = QLine(r.topLeft(), r.topRight());
                break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest:
                line = QLine(r.topRight(), r.bottomRight());
                break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast:
                line = QLine(r.topLeft(), r.bottomLeft());
                break;
            default:
                break;
            }
            painter->save();
            painter->setPen(QPen(look.colors.border, 1));
            painter->drawLine(line);
            painter->restore();
            return;
        }
        break;
    case PE_IndicatorHeaderArrow:
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            const StyleLook look = styleLookOf(widget);
            // SortUp draws an up chevron, and any other indicator value draws down.
            const bool up = header->sortIndicator == QStyleOptionHeader::SortUp;
            paintChevron(
                painter, QRectF(option->rect).center(), 4, up ? Qt::UpArrow : Qt::DownArrow, look.colors.textSoft);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ApplicationStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_PushButton:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // Dispatching through proxy() keeps any further proxy over this style in the path, for
            // both the bevel and the label.
            proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
            QStyleOptionButton content = *button;
            content.rect = proxy()->subElementRect(SE_PushButtonContents, button, widget);
            proxy()->drawControl(CE_PushButtonLabel, &content, painter, widget);
            return;
        }
        break;
    case CE_PushButtonBevel:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            paintPushButtonBevel(painter, button, widget);
            return;
        }
        break;
    case CE_PushButtonLabel:
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const StyleLook look = styleLookOf(widget);
            const PushButtonLook kind = pushButtonLook(widget, button->features & QStyleOptionButton::DefaultButton);
            const PushButtonColors colors = pushButtonColors(kind, look, button->state);
            QStyleOptionButton copy = *button;
            // The caption's colour is the look's foreground in all groups, so Fusion draws the
            // text in the button's own colour.
            setTextRole(copy.palette, QPalette::ButtonText, colors.foreground);
            // A Material icon named on the button, in the caption's colour.
            if (const QString icon = namedPushButtonIcon(widget); !icon.isEmpty()) {
                // The icon is coloured with the caption's foreground, so it follows hover-free
                // state changes such as disabling.
                copy.icon = materialIcon(icon, colors.foreground);
                copy.iconSize = QSize(pushButtonIconSide, pushButtonIconSide);
            }
            if (button->features & QStyleOptionButton::HasMenu)
                copy.rect.adjust(0, 0, -16, 0);
            painter->save();
            painter->setFont(weightedFont(painter->font(), colors.weight));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            painter->restore();
            return;
        }
        break;
    case CE_CheckBoxLabel:
    // Sets the label colour to text, or textMuted when disabled. Only a QStyleOptionButton is
    // handled here; any other option falls through to Fusion unchanged.
    case CE_RadioButtonLabel: {
        const StyleLook look = styleLookOf(widget);
        QStyleOption *copy = nullptr;
        QStyleOptionButton button;
        if (const auto *given = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            button = *given;
            copy = &button;
        }
        if (copy) {
            setTextRole(copy->palette, QPalette::WindowText,
                (option->state & State_Enabled) ? look.colors.text : look.colors.textMuted);
            QProxyStyle::drawControl(element, copy, painter, widget);
            return;
        }
        break;
    }
    case CE_ComboBoxLabel:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            const StyleLook look = styleLookOf(widget);
            QStyleOptionComboBox copy = *combo;
            setTextRole(copy.palette, QPalette::Text,
                (option->state & State_Enabled) ? look.colors.text : look.colors.textMuted);
            painter->save();
            // The pen is set as well as the palette, so Fusion's text is drawn in the chosen
            // colour either way.
            painter->setPen(copy.palette.color(QPalette::Text));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            painter->restore();
            return;
        }
        break;
    case CE_TabBarTabShape:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const StyleLook look = styleLookOf(widget);
            const bool selected = tab->state & State_Selected;
            const bool hovered = (tab->state & State_Enabled) && (tab->state & State_MouseOver);
            const QRectF r = tab->rect;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // Only unselected hovered tabs get the pill, inset 2px horizontally and 4px vertically
            // with an 8px radius.
            if (hovered && !selected) {
                QPainterPath hover;
                hover.addRoundedRect(r.adjusted(2, 4, -2, -4), 8, 8);
                painter->fillPath(hover, hoverTint(look));
            }
            // The selected tab gets a 3px accent bar on the edge facing the pane. The bar is inset
            // 8px at each end on horizontal bars and 6px on vertical ones.
            if (selected) {
                constexpr qreal thickness = 3;
                QRectF indicator;
                switch (tab->shape) {
                case QTabBar::RoundedSouth:
                case QTabBar::TriangularSouth:
                    indicator = QRectF(r.left() + 8, r.top(), r.width() - 16, thickness);
                    break;
                case QTabBar::RoundedWest:
                case QTabBar::TriangularWest:
                    indicator = QRectF(r.right() + 1 - thickness, r.top() + 6, thickness, r.height() - 12);
                    break;
                case QTabBar::RoundedEast:
                case QTabBar::TriangularEast:
                    indicator = QRectF(r.left(), r.top() + 6, thickness, r.height() - 12);
                    break;
                default:
                    indicator = QRectF(r.left() + 8, r.bottom() + 1 - thickness, r.width() - 16, thickness);
                    break;
                }
                const QColor color = (tab->state & State_Enabled) ? look.accent() : look.colors.textMuted;
                painter->setPen(Qt::NoPen);
                painter->setBrush(color);
                painter->drawRoundedRect(indicator, thickness / 2, thickness / 2);
            }
            painter->restore();
            return;
        }
        break;
    case CE_TabBarTabLabel:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            const StyleLook look = styleLookOf(widget);
            QStyleOptionTab copy = *tab;
            const bool enabled = tab->state & State_Enabled;
            // The checks run in order: disabled is muted, selected is the accent, hover is the
            // text colour, and any other tab uses textSoft.
            const QColor color = !enabled        ? look.colors.textMuted
                : (tab->state & State_Selected)  ? look.accent()
                : (tab->state & State_MouseOver) ? look.colors.text
                                                 : look.colors.textSoft;
            setTextRole(copy.palette, QPalette::WindowText, color);
            painter->save();
            painter->setFont(weightedFont(painter->font(), 600));
            QProxyStyle::drawControl(element, &copy, painter, widget);
            painter->restore();
            return;
        }
        break;
    case CE_HeaderSection:
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            const StyleLook look = styleLookOf(widget);
            QColor fill = look.colors.surfaceMuted;
            if (header->state & State_Enabled) {
                // Pressing blends 12% accent into the fill and hover blends 6%, both only on
                // enabled headers.
                if (header->state & State_Sunken)
                    fill = alphaBlend(withOpacity(look.accent(), 0.12), fill);
                else if (header->state & State_MouseOver)
                    fill = alphaBlend(withOpacity(look.accent(), 0.06), fill);
            }
            const QRect r = header->rect;
            painter->fillRect(r, fill);
            painter->save();
            painter->setPen(QPen(look.colors.border, 1));
            // The divider after the last section is omitted. Horizontal headers always draw a
            // bottom line and draw right dividers between sections; vertical headers swap the two.
            const bool last =
                header->position == QStyleOptionHeader::End || header->position == QStyleOptionHeader::OnlyOneSection;
            if (header->orientation == Qt::Horizontal) {
                painter->drawLine(r.bottomLeft(), r.bottomRight());
                if (!last)
                    painter->drawLine(r.topRight(), r.bottomRight());
            } else {
                painter->drawLine(r.topRight(), r.bottomRight());
                if (!last)
                    painter->drawLine(r.bottomLeft(), r.bottomRight());
            }
            painter->restore();
            return;
        }
        break;
    // The empty area carries the same fill and outer line, so the header band continues past the
    // last section.
    case CE_HeaderEmptyArea: {
        const StyleLook look = styleLookOf(widget);
        const QRect r = option->rect;
        painter->fillRect(r, look.colors.surfaceMuted);
        painter->save();
        painter->setPen(QPen(look.colors.border, 1));
        if (option->state & State_Horizontal)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        else
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
        return;
    }
    case CE_HeaderLabel:
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            // Captions with an icon are left to Fusion.
            if (!header->icon.isNull())
                break;
            // Bold captions, cut to the room the section leaves them.
            const StyleLook look = styleLookOf(widget);
            const bool enabled = header->state & State_Enabled;
            painter->save();
            const QFont font = weightedFont(painter->font(), 700);
            painter->setFont(font);
            painter->setPen(enabled ? look.colors.textSoft : look.colors.textMuted);
            // Elided to the section's width in the bold font, since that font is wider than the
            // one Qt measured.
            const QString text = QFontMetrics(font).elidedText(header->text, Qt::ElideRight, header->rect.width());
            painter->drawText(header->rect, int(header->textAlignment) | Qt::TextSingleLine, text);
            painter->restore();
            return;
        }
        break;
    case CE_ItemViewItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            const QStyleOptionViewItem copy = withPlainSelectedText(*item);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const StyleLook look = styleLookOf(widget);
            const QRect r = item->rect;
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                // The separator is a 1px line through the row's centre, inset 8px at each end.
                painter->fillRect(QRect(r.left() + 8, r.center().y(), r.width() - 16, 1), look.colors.border);
                return;
            }
            const bool enabled = item->state & State_Enabled;
            if (enabled && (item->state & State_Selected)) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                QPainterPath path;
                path.addRoundedRect(QRectF(r).adjusted(2, 1, -2, -1), 6, 6);
                painter->fillPath(path, withOpacity(look.accent(), look.dark() ? 0.24 : 0.10));
                painter->restore();
            }
            // Fusion draws the check, icon, text and shortcut; the highlight
            // above stands in for its own.
            QStyleOptionMenuItem copy = *item;
            // Clearing the selected flag stops Fusion from drawing its own highlight over the
            // rounded tint above.
            copy.state &= ~State_Selected;
            const QColor text = enabled ? look.colors.text : look.colors.textMuted;
            for (const QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
                setTextRole(copy.palette, role, text);
            // The content shifts 6px right; sizeFromContents adds 12px of width for menu items.
            copy.rect = r.adjusted(6, 0, 0, 0);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    case CE_ShapedFrame:
        // The list of a combo box: a plain panel, as the menus are.
        if (widget && widget->inherits("QComboBoxPrivateContainer")) {
            proxy()->drawPrimitive(PE_PanelMenu, option, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ApplicationStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            const StyleLook look = styleLookOf(widget);
            // The field is framed only when the combo reports a frame. The chevron turns up while
            // the popup is open, which the option signals with State_On.
            paintFieldBox(painter, combo->rect, look, combo->state, combo->frame);
            const QRect arrow = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            const bool open = combo->state & State_On;
            const QColor color = (combo->state & State_Enabled) ? look.colors.textSoft : look.colors.textMuted;
            paintChevron(painter, QRectF(arrow).center(), 5, open ? Qt::UpArrow : Qt::DownArrow, color);
            return;
        }
        break;
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            const StyleLook look = styleLookOf(widget);
            paintFieldBox(painter, spin->rect, look, spin->state, spin->frame);
            if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
                return;
            const bool enabled = spin->state & State_Enabled;
            for (const SubControl part : { SC_SpinBoxUp, SC_SpinBoxDown }) {
                const QRect r = proxy()->subControlRect(CC_SpinBox, spin, part, widget);
                // A button counts as live only when the box is enabled and that step direction is
                // allowed.
                const bool stepEnabled = enabled
                    && (spin->stepEnabled
                        & (part == SC_SpinBoxUp ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled));
                const bool active = spin->activeSubControls & part;
                // Hover and press tint only the button under the pointer: 16% while pressed and 8%
                // on hover.
                if (stepEnabled && active && (spin->state & (State_MouseOver | State_Sunken))) {
                    painter->save();
                    painter->setRenderHint(QPainter::Antialiasing);
                    QPainterPath path;
                    path.addRoundedRect(QRectF(r).adjusted(1, 0, -1, 0), 6, 6);
                    painter->fillPath(path, withOpacity(look.accent(), (spin->state & State_Sunken) ? 0.16 : 0.08));
                    painter->restore();
                }
                const QColor color = stepEnabled ? look.colors.textSoft : look.colors.textMuted;
                // With PlusMinus both buttons get a horizontal stroke, and only the up button gets
                // a vertical one; any other setting gets chevrons.
                if (spin->buttonSymbols == QAbstractSpinBox::PlusMinus) {
                    painter->save();
                    painter->setRenderHint(QPainter::Antialiasing);
                    painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
                    const QPointF c = QRectF(r).center();
                    painter->drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
                    if (part == SC_SpinBoxUp)
                        painter->drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
                    painter->restore();
                } else {
                    paintChevron(
                        painter, QRectF(r).center(), 4, part == SC_SpinBoxUp ? Qt::UpArrow : Qt::DownArrow, color, 1.5);
                }
            }
            return;
        }
        break;
    case CC_ScrollBar:
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            const StyleLook look = styleLookOf(widget);
            const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
            // Nothing is painted, not even the groove, when the thumb is empty or the range is
            // zero, so an idle bar is invisible.
            if (slider.isEmpty() || bar->minimum == bar->maximum)
                return;
            const bool active =
                (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
            // The thumb is full borderStrong while hovered or dragged, and 55% opacity otherwise.
            const QColor color = active ? look.colors.borderStrong : withOpacity(look.colors.borderStrong, 0.55);
            // Inset 2px, so in a 10px bar the thumb is 6px wide with a 3px radius: fully rounded
            // ends.
            const QRectF thumb = QRectF(slider).adjusted(2, 2, -2, -2);
            const qreal radius = std::min(thumb.width(), thumb.height()) / 2;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawRoundedRect(thumb, radius, radius);
            painter->restore();
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// --- Installing the theme -------------------------------------------------

Brightness systemBrightness()
{
    // An unknown system preference resolves to light.
    const std::optional<bool> dark = platform::systemPrefersDarkColors();
    return dark.value_or(false) ? Brightness::dark : Brightness::light;
}

// All the role colours are set in every group through setTextRole. The four Disabled overrides
// come last, because an earlier call to all would overwrite them.
QPalette applicationPalette(const Theme &theme)
{
    const AppOrvellaColors &c = colorsOf(theme);
    const ColorScheme &s = theme.scheme;
    QPalette palette;
    auto all = [&palette](QPalette::ColorRole role, const QColor &color) { setTextRole(palette, role, color); };
    all(QPalette::Window, c.surface);
    all(QPalette::WindowText, c.text);
    all(QPalette::Base, c.panel);
    // Muted surface at half opacity laid over the panel, for a faint alternate row colour.
    all(QPalette::AlternateBase, alphaBlend(withOpacity(c.surfaceMuted, 0.5), c.panel));
    all(QPalette::ToolTipBase, s.inverseSurface);
    all(QPalette::ToolTipText, s.onInverseSurface);
    all(QPalette::PlaceholderText, c.textHint);
    all(QPalette::Text, c.text);
    all(QPalette::Button, c.surfaceMuted);
    all(QPalette::ButtonText, c.text);
    all(QPalette::BrightText, QColor(Qt::white));
    all(QPalette::Light, c.panel);
    all(QPalette::Midlight, c.surfaceMuted);
    all(QPalette::Mid, c.border);
    all(QPalette::Dark, c.borderStrong);
    // The shadow is black, with alpha 160 on dark themes and 60 on light ones.
    all(QPalette::Shadow, QColor(0, 0, 0, theme.isDark() ? 160 : 60));
    // One accent for Qt's controls and the kit's: the brand colour.
    all(QPalette::Highlight, s.primary);
    all(QPalette::HighlightedText, s.onPrimary);
    all(QPalette::Link, s.primary);
    all(QPalette::LinkVisited, s.primary);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::Base, c.disabledFill);
    return palette;
}

// Installs at most once per process. Without a QApplication it returns early and leaves the flag
// unset, so a later call can still install. QApplication takes ownership of the new style.
void installApplicationStyle()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    QApplication::setStyle(new ApplicationStyle);
    installed = true;
}

// Qt-wide changes happen only when a QApplication exists; the theme itself is stored through
// setApplicationTheme either way. The font gets the interface families at 14px. QToolTip keeps a
// palette of its own, so it is set separately.
void applyApplicationTheme(Brightness brightness)
{
    Theme theme = AppOrvellaTheme::forBrightness(brightness);
    if (qApp) {
        installApplicationStyle();
        QFont font = QApplication::font();
        font.setFamilies(interfaceFontFamilies());
        font.setPixelSize(14);
        QApplication::setFont(font);
        const QPalette palette = applicationPalette(theme);
        QApplication::setPalette(palette);
        QToolTip::setPalette(palette);
    }
    setApplicationTheme(std::move(theme));
}

// Pixel-sized fonts stay in pixels, rounded and never below 1: 14px times 1.2 gives 16.8, which
// rounds to 17, and times 0.03 gives 0.42, which is raised to 1. Point-sized fonts scale
// fractionally. A font with neither size positive comes back unchanged.
QFont scaledFont(QFont font, qreal factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace varno
