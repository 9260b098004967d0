/*
 * Draws wrapped text and icons whose font and colour come from the governing theme each time they
 * are measured or painted. ThemedText lays out its text with boundedElidedLines and caches the
 * lines for one font and width, so the repeated height queries of a layout pass and the paint that
 * follows share one layout. setText clears that cache. The same layout records whether the text
 * was cut, which sets a tooltip carrying the whole text; resizes and theme-related events refresh
 * that tooltip. ThemedIcon is a fixed square that paints a material icon in its looked-up colour.
 */
#include "widgets/ViewText.h"

#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {
// Cap on the preferred width: a longer one-line text asks for this much and wraps within it.
constexpr int naturalWidthCap = 480;
// Narrowest width the minimum hint asks for once a text is wider than this on one line, so a
// squeezed layout still keeps several words per line.
constexpr int minimumWrapWidth = 160;

QString withoutSpaces(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            kept.append(c);
    return kept;
}

// Lines that leave part of the text out: the last one was cut with an
// ellipsis, or the text was longer than a bounded layout reads. Breaking
// a text into lines only moves its blanks.
bool linesCut(const QStringList &lines, const QString &text)
{
    // Past boundedTextLength only a prefix is laid out, so the text counts as cut without any
    // comparison.
    if (text.size() > boundedTextLength)
        return true;
    // Example: "one two three" wrapped as "one two" and "three" joins to "one twothree"; both
    // sides reduce to "onetwothree", so it is not cut. A last line elided to "thr…" breaks the
    // match.
    return withoutSpaces(lines.join(QString())) != withoutSpaces(text);
}
} // namespace

bool themeMayHaveChanged(const QEvent *event)
{
    // Polish comes before a widget is first shown, and ParentChange comes when it is reparented
    // under a possibly different theme override.
    return isThemeChange(event) || event->type() == QEvent::ParentChange || event->type() == QEvent::Polish;
}

QColor styleColor(const TextStyle &style, const Theme &theme)
{
    // An invalid, default-constructed colour means the style names none.
    return style.color.isValid() ? style.color : theme.scheme.onSurface;
}

ThemedText::ThemedText(const QString &text, StyleOf style, ColorOf color, int maxLines, QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , style_(std::move(style))
    , color_(std::move(color))
    , maxLines_(maxLines)
{
    // Expanding width with height-for-width lets a layout hand over the spare width and then ask
    // how tall the text must be at that width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The accessible name keeps the whole text even when the painted lines are cut.
    setAccessibleName(text_);
}

void ThemedText::setText(const QString &text)
{
    // Unchanged text leaves the cached layout and the tooltip valid.
    if (text == text_)
        return;
    text_ = text;
    layout_.valid = false;
    setAccessibleName(text_);
    // Called after the cache is cleared, because isCut lays out the new text.
    updateCutToolTip();
    updateGeometry();
    update();
}

QFont ThemedText::textFont() const
{
    // The style function is called with this widget on every call, so a theme change shows at the
    // next measurement. With no style function, the theme's bodyMedium is used.
    return style_ ? style_(this).font() : themeOf(this).text.bodyMedium.font();
}

QColor ThemedText::color() const
{
    // An explicit colour function takes precedence over the style's colour.
    if (color_)
        return color_(this);
    return style_ ? styleColor(style_(this), themeOf(this)) : themeOf(this).scheme.onSurface;
}

const QStringList &ThemedText::linesFor(const QFont &font, int width) const
{
    // The cache key is font and width. maxLines_ is set only in the constructor, so it is not part
    // of the key.
    if (!layout_.valid || layout_.width != width || layout_.font != font) {
        layout_.lines = boundedElidedLines(text_, font, width, maxLines_);
        layout_.cut = linesCut(layout_.lines, text_);
        layout_.font = font;
        layout_.width = width;
        layout_.valid = true;
    }
    return layout_.lines;
}

bool ThemedText::isCut() const
{
    if (text_.isEmpty())
        return false;
    (void)linesFor(textFont(), std::max(width(), 1));
    return layout_.cut;
}

void ThemedText::updateCutToolTip()
{
    // Only a text held to a number of lines is cut on purpose; not laid out
    // yet, the first resize decides.
    const bool cut = maxLines_ > 0 && testAttribute(Qt::WA_Resized) && isCut();
    const QString tip = cut ? plainToolTip(text_) : QString();
    if (tip == cutToolTip_)
        return;
    // The tooltip is replaced only while it is still the one this widget set last, which is empty
    // at first. Example: the owner set "Info" and cutToolTip_ is empty, so "Info" stays.
    if (toolTip() == cutToolTip_)
        setToolTip(tip);
    // Recorded even when not applied, so the next comparison tracks what this widget would show.
    cutToolTip_ = tip;
}

void ThemedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCutToolTip();
}

bool ThemedText::event(QEvent *event)
{
    // QWidget handles the event first. The tooltip is refreshed afterwards because a new font can
    // change the wrapping.
    const bool result = QWidget::event(event);
    if (themeMayHaveChanged(event))
        updateCutToolTip();
    return result;
}

int ThemedText::heightForWidth(int width) const
{
    const QFont font = textFont();
    const int lines = int(linesFor(font, std::max(width, 1)).size());
    // An empty layout still reserves one line. Example: 3 lines of 15.6 px give 46.8, rounded up
    // to 47.
    return int(std::ceil(std::max(lines, 1) * QFontMetricsF(font).height()));
}

QSize ThemedText::sizeHint() const
{
    // Example: a text 700 px wide on one line asks for 480 and wraps; one 100 px wide asks for
    // 101.
    const int width = std::min(QFontMetrics(textFont()).horizontalAdvance(boundedText(text_)) + 1, naturalWidthCap);
    return { width, heightForWidth(width) };
}

QSize ThemedText::minimumSizeHint() const
{
    // Short texts never wrap; long ones wrap, but not into a column of words.
    const int width = std::min(QFontMetrics(textFont()).horizontalAdvance(boundedText(text_)) + 1, minimumWrapWidth);
    // Example: a 100 px text keeps 101 and stays on one line; a 700 px text drops to 160.
    return { width, heightForWidth(width) };
}

void ThemedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = textFont();
    const QStringList lines = linesFor(font, width());
    // For the default start alignment, the whole block is painted at the origin in one call.
    if (!(alignment_ & (Qt::AlignHCenter | Qt::AlignRight))) {
        paintLines(painter, lines, font, color(), QPointF(0, 0));
        return;
    }
    const QFontMetricsF metrics(font);
    qreal y = 0;
    for (const QString &line : lines) {
        const qreal lineWidth = metrics.horizontalAdvance(line);
        // Example: with a width of 200 and a line of 120, right alignment gives x = 80 and
        // centring gives 40.
        const qreal x = (alignment_ & Qt::AlignRight) ? width() - lineWidth : (width() - lineWidth) / 2;
        // x is clamped at 0, so a line wider than the widget starts at its left edge instead of
        // left of it.
        paintLines(painter, { line }, font, color(), QPointF(std::max<qreal>(x, 0), y));
        y += metrics.height();
    }
}

void ThemedText::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    // Alignment does not change the line breaks or the size, so only a repaint is needed.
    update();
}

ThemedIcon::ThemedIcon(QString icon, int size, ColorOf color, QWidget *parent)
    : QWidget(parent)
    , icon_(std::move(icon))
    , color_(std::move(color))
{
    // The icon is painted to fill this fixed square.
    setFixedSize(size, size);
}

void ThemedIcon::setIcon(QString icon)
{
    icon_ = std::move(icon);
    update();
}

QColor ThemedIcon::color() const
{
    return color_ ? color_(this) : themeOf(this).scheme.onSurface;
}

void ThemedIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintMaterialIcon(painter, QRectF(rect()), icon_, color());
}

} // namespace varno
