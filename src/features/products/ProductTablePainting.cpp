// The fonts, geometry and drawing pieces of the product table, shared by the
// delegate that paints the cells and by the view and header that find each
// control where it was painted.
#include "features/products/ProductTablePainting.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace varno::product_table {

namespace {

// Cap on a tax chip's width in the wide identity, lowered to the cell width when the cell is
// narrower.
constexpr qreal tableChipMaxWidth = 360;

// The text columns keep a gap on their right edge. The control columns (selection, block, action,
// overflow) use the whole cell.
bool hasCellGap(ProductTableColumn column)
{
    switch (column) {
    case ProductTableColumn::product:
    case ProductTableColumn::lc224:
    case ProductTableColumn::conformance:
    case ProductTableColumn::changes:
    case ProductTableColumn::sent:
    case ProductTableColumn::received:
    case ProductTableColumn::branch:
        return true;
    default:
        return false;
    }
}

QRect centredBox(const QRect &cell, int width, int height)
{
    // Integer halving centres the box. A box larger than the cell gets a negative offset and
    // overhangs it evenly on both sides.
    return QRect(cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - height) / 2, width, height);
}

int indicatorSide(const QWidget *widget)
{
    // The style's indicator width is used for both sides, so the checkbox box is square.
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
}

// A short label that should read whole (a date, a button's caption): the
// font a little smaller when the room is too narrow for it, down to 9
// pixels; below that the text is cut.
QFont fittedFont(QFont font, const QString &text, qreal width)
{
    // The size drops one pixel at a time until the text fits or the size reaches 9. A 13-pixel
    // caption that is too wide tries 12, then 11, and so on. A font with no pixel size set reports
    // -1, so the loop never runs for it.
    int size = font.pixelSize();
    while (size > 9 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(--size);
    return font;
}

// A bold prefix and a text wrapped to the width in at most maxLines lines,
// the last cut with an ellipsis; painted at origin when a painter is given.
// Returns the size used. The text comes from the backend: only its bounded
// start is laid out, whatever its length.
QSizeF boldPrefixText(QPainter *painter, QPointF origin, const QString &prefix, const QString &text, const QFont &font,
    qreal width, int maxLines, const QColor &color)
{
    // boundedText limits the backend text before layout; the prefix is added unbounded.
    const QString all = prefix + boundedText(text);
    QTextLayout layout(all, font);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The bold format covers exactly the prefix characters.
    layout.setFormats({ QTextLayout::FormatRange { 0, int(prefix.size()), bold } });
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal used = 0;
    int count = 0;
    bool more = false;
    // Lines are created until the text runs out. The line after maxLines is created only to learn
    // that more text remains: it is neither positioned nor counted. With maxLines 2, a third line
    // sets more and ends the loop.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (count == maxLines) {
            more = true;
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The used width is the widest natural line, not the full wrap width, so chips shrink to
        // fit short text.
        used = std::max(used, line.naturalTextWidth());
        ++count;
    }
    layout.endLayout();
    if (painter) {
        painter->save();
        painter->setPen(color);
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout.lineAt(i);
            // When text was left over, the last counted line is redrawn from its start to the end
            // of the whole text, elided to the width. The ellipsis therefore marks text that
            // continues beyond it.
            if (more && i == count - 1) {
                painter->setFont(font);
                const QString rest = QFontMetricsF(font).elidedText(all.mid(line.textStart()), Qt::ElideRight, width);
                // drawText takes a baseline, so the line's ascent is added to its top.
                painter->drawText(QPointF(origin.x(), origin.y() + line.y() + line.ascent()), rest);
            } else {
                line.draw(painter, origin);
            }
        }
        painter->restore();
    }
    // Returns the widest line and the height of the counted lines. With a null painter the
    // function only measures, as wideIdentity does.
    return { used, y };
}

// The chip paddings and icon size are shared by the measuring in wideIdentity and the painting in
// paintTaxChip, so both agree on the chip layout.
constexpr qreal chipPaddingX = 8;
constexpr qreal chipPaddingY = 5;
constexpr qreal chipIcon = 13;
constexpr qreal chipIconGap = 5;

} // namespace

TableFonts::TableFonts(const QWidget *widget, ProductTableMode mode)
{
    const TextTheme &text = themeOf(widget).text;
    if (mode == ProductTableMode::wide) {
        // The wide description's line height is its style size times 1.12, matching the height set
        // on the style.
        const TextStyle style = text.bodyMedium.withWeight(700).withHeight(1.12);
        description = style.font();
        descriptionLine = style.size * 1.12;
    } else {
        description = text.bodySmall.withWeight(700).font();
        // The compact description takes its line height from the font metrics.
        descriptionLine = QFontMetricsF(description).height();
    }
    // The compact row's narrow columns (a date in 108) take a size less.
    const TextStyle smallStyle = mode == ProductTableMode::wide ? text.bodySmall : text.bodySmall.withSize(11);
    small = smallStyle.font();
    smallBold = smallStyle.withWeight(700).font();
    chip = text.labelSmall.withWeight(400).font();
    conformance = text.bodySmall.withSize(11).withWeight(600).font();
    header = text.labelMedium.withWeight(700).font();
    action = text.labelMedium.withWeight(600).font();
    badge = text.labelSmall.withWeight(600).font();
}

int cellGap(ProductTableMode mode)
{
    // The gap is cut from the right of the text columns by contentRect.
    return mode == ProductTableMode::wide ? 12 : 6;
}

QRect contentRect(const QRect &cell, ProductTableColumn column, ProductTableMode mode)
{
    return hasCellGap(column) ? cell.adjusted(0, 0, -cellGap(mode), 0) : cell;
}

QRect checkboxIn(const QRect &cell, const QWidget *widget)
{
    const int side = indicatorSide(widget);
    // The cell is first narrowed to a centred band at most 32 high, and the indicator square is
    // centred within it.
    return centredBox(centredBox(cell, cell.width(), std::min(cell.height(), 32)), side, side);
}

QRect blockControlIn(const QRect &cell, ProductTableMode mode, const QWidget *widget)
{
    // Wide mode centres the switch track within at most 84 of the cell's width. Compact mode puts
    // a checkbox in a centred box of at most 42 by 28.
    if (mode == ProductTableMode::wide)
        return centredBox(
            centredBox(cell, std::min(cell.width(), 84), cell.height()), switchTrackWidth, switchTrackHeight);
    return checkboxIn(centredBox(cell, std::min(cell.width(), 42), 28), widget);
}

ActionGeometry actionIn(const QRect &cell, ProductTableMode mode, const QString &label, const QFont &font)
{
    const bool wide = mode == ProductTableMode::wide;
    const int height = wide ? 32 : 27;
    const int icon = wide ? 15 : 13;
    const int padding = wide ? 10 : 8;
    const int gap = wide ? 6 : 5;
    // The label's room is the cell less a 4 margin on each side, the two paddings, the icon and
    // the gap. A wide cell of 170 leaves 170-8-20-15-6 = 121.
    const int room = cell.width() - 8 - 2 * padding - icon - gap;
    const int textWidth = QFontMetrics(fittedFont(font, label, room)).horizontalAdvance(label);
    // The button hugs its content, with 2 spare, but never grows past the cell less its margins.
    const int width = std::min(cell.width() - 8, 2 * padding + icon + gap + textWidth + 2);
    ActionGeometry geometry;
    geometry.button = QRect(cell.left() + 4, cell.top() + (cell.height() - height) / 2, width, height);
    geometry.icon = QRect(geometry.button.left() + padding, geometry.button.top() + (height - icon) / 2, icon, icon);
    // QRect::right() is left+width-1, so the +1 terms turn the icon's and the button's right edges
    // into exclusive bounds. The label then runs from the gap after the icon to the right padding.
    geometry.label = QRect(geometry.icon.right() + 1 + gap, geometry.button.top(),
        geometry.button.right() + 1 - padding - geometry.icon.right() - 1 - gap, height);
    return geometry;
}

QRect overflowIn(const QRect &cell)
{
    return centredBox(cell, 28, 28);
}

QRect lc224DotIn(const QRect &cell)
{
    // The dot is an 18 square, 2 in from the left edge and centred vertically.
    return QRect(cell.left() + 2, cell.top() + (cell.height() - 18) / 2, 18, 18);
}

CompactIdentitySplit compactIdentitySplit(
    const QString &description, const QString &codes, const TableFonts &fonts, int free)
{
    // The split starts at 5/8 of the free width, with the description on its left and the codes on
    // its right. If both fit, the split is clamped between the description's end and the codes'
    // start. Otherwise it moves to whichever of the two edges lies on the 5/8 side, and when
    // neither does it stays at 5/8. A free width of 400 starts at 250, and 250 holds while the
    // description ends before it and the codes start after it.
    int boundary = free * 5 / 8;
    const int descriptionNeeds = int(std::ceil(QFontMetricsF(fonts.description).horizontalAdvance(description)));
    const int codesNeed = int(std::ceil(QFontMetricsF(fonts.small).horizontalAdvance(codes)));
    const int descriptionEnd = descriptionNeeds + compactIdentityGap;
    const int codesStart = free - codesNeed;
    if (descriptionEnd <= codesStart)
        boundary = std::clamp(boundary, descriptionEnd, codesStart);
    else if (descriptionEnd <= boundary)
        boundary = descriptionEnd;
    else if (codesStart >= boundary)
        boundary = codesStart;
    // The description ends one identity gap before the boundary, and the codes start at the
    // boundary.
    return { boundary - compactIdentityGap, boundary };
}

WideIdentity wideIdentity(const ProductIntegration &product, const TableFonts &fonts, qreal width)
{
    WideIdentity identity;
    // The description takes at most two elided lines. An empty one is replaced by one blank line,
    // so its height always counts at least one line.
    identity.description = boundedElidedLines(product.description, fonts.description, width, 2);
    if (identity.description.isEmpty())
        identity.description = { QString() };
    identity.descriptionHeight = fonts.descriptionLine * identity.description.size();
    qreal y = identity.descriptionHeight + 4;
    if (!product.activeInVireveve) {
        // The badge is as wide as its label plus fixed spacing. It takes 20 high, plus 4 below it
        // before the codes line.
        const qreal badgeWidth =
            6 + 12 + 4 + QFontMetricsF(fonts.badge).horizontalAdvance(QStringLiteral("Inativo no Vireveve")) + 8;
        identity.badge = QRectF(0, y, badgeWidth, 20);
        y += 24;
    }
    const qreal codesHeight = QFontMetricsF(fonts.small).height();
    identity.codes = QRectF(0, y, width, codesHeight);
    y += codesHeight + 6;
    qreal x = 0;
    qreal rowHeight = 0;
    const qreal maxChip = std::min(tableChipMaxWidth, width);
    // Chips flow left to right with 6 between them. A chip that would pass the right edge starts a
    // new row, unless it is first in its row: then it is placed at x 0 even when wider than the
    // cell.
    for (const ProductTaxChip &chip : productTaxChips(product)) {
        // The text's room is the chip cap less the paddings, the icon and its gap, so a chip never
        // grows past maxChip.
        const qreal textRoom = maxChip - 2 * chipPaddingX - chipIcon - chipIconGap;
        const QSizeF text = boldPrefixText(
            nullptr, {}, chip.topic + QStringLiteral(": "), chip.description, fonts.chip, textRoom, 2, {});
        const qreal chipWidth = std::ceil(2 * chipPaddingX + chipIcon + chipIconGap + text.width());
        // A chip is at least as tall as its icon, and its measured sizes are rounded up to whole
        // pixels.
        const qreal chipHeight = std::ceil(2 * chipPaddingY + std::max(chipIcon, text.height()));
        if (x > 0 && x + chipWidth > width) {
            x = 0;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        identity.chips.append(QRectF(x, y, chipWidth, chipHeight));
        x += chipWidth + 6;
        rowHeight = std::max(rowHeight, chipHeight);
    }
    // The height ends at the bottom of the last chip row. With no chips, rowHeight is 0 and the
    // height includes the codes line and its 6 below.
    identity.height = y + rowHeight;
    return identity;
}

WideChangesBox wideChangesBox(const ProductIntegration &product, const TableFonts &fonts, qreal width)
{
    WideChangesBox box;
    box.cell = productWideChanges(product);
    const qreal line = QFontMetricsF(fonts.small).height();
    using Kind = ProductWideChanges::Kind;
    // Plain lists of changes, and the none kind, take one small line per entry and get no box.
    if (box.cell.kind == Kind::none || box.cell.kind == Kind::changes) {
        box.height = line * box.cell.lines.size();
        return box;
    }
    // The reason and the next step wrap to the box width less 16, each in at most two lines.
    const qreal inner = width - 16;
    box.reason = boundedElidedLines(box.cell.reason, fonts.small, inner, 2);
    if (box.cell.kind == Kind::applicationIssue)
        box.nextStep = boundedElidedLines(box.cell.nextStep, fonts.small, inner, 2);
    // The height is 8 above, a title row of at least 16, 3, the reason lines, an optional 3 plus
    // the next-step lines, and 8 below. With a 16 title, two 15 reason lines and no next step,
    // that is 8+16+3+30+8 = 65.
    box.height = 8 + std::max<qreal>(16, QFontMetricsF(fonts.smallBold).height()) + 3 + line * box.reason.size()
        + (box.nextStep.isEmpty() ? 0 : 3 + line * box.nextStep.size()) + 8;
    return box;
}

void paintCheckbox(QPainter *painter, const QWidget *widget, const QRect &box, bool ticked, bool enabled)
{
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = box;
    // The state is cleared after initFrom so the widget's own state flags do not reach the
    // indicator. Only on/off and, when asked, enabled are set.
    option.state = QStyle::State_None;
    option.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, widget);
}

void paintElided(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color,
    Qt::Alignment alignment)
{
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(rect, int(alignment), elideLine(text, font, rect.width()).shown);
}

void paintFitted(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color)
{
    // The font is shrunk first, so eliding cuts text only when even the 9-pixel size is too wide.
    paintElided(painter, rect, text, fittedFont(font, text, rect.width()), color);
}

void paintTaxChip(QPainter *painter, const QRectF &box, const ProductTaxChip &chip, const TableFonts &fonts,
    const AppOrvellaColors &colors, bool dark)
{
    // The status colour fills the chip at 10% and draws its border at 42%.
    const QColor tone = returnTopicColor(chip.status, dark);
    QPainterPath shape;
    // A half-pixel inset lets the 1-pixel border fall on whole pixels inside the box.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter->fillPath(shape, withOpacity(tone, 0.10));
    painter->setPen(QPen(withOpacity(tone, 0.42), 1));
    painter->drawPath(shape);
    const QRectF icon(box.left() + chipPaddingX, box.top() + chipPaddingY, chipIcon, chipIcon);
    paintMaterialIcon(*painter, icon, chip.icon, tone);
    const qreal textLeft = icon.right() + chipIconGap;
    // The text spans from past the icon to the right padding, two lines at most. A chip with no
    // return is drawn in the warning colour.
    boldPrefixText(painter, QPointF(textLeft, box.top() + chipPaddingY), chip.topic + QStringLiteral(": "),
        chip.description, fonts.chip, box.right() - chipPaddingX - textLeft + 1, 2,
        chip.noReturn() ? colors.warning : colors.text);
}

void paintToneBox(QPainter *painter, const QRectF &box, const QColor &tone, qreal fill, qreal border)
{
    QPainterPath shape;
    // Same half-pixel inset as the chips, with a larger corner radius. The fill and border
    // opacities are left to the caller.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(shape, withOpacity(tone, fill));
    painter->setPen(QPen(withOpacity(tone, border), 1));
    painter->drawPath(shape);
}

QRectF wideChangesBoxRect(const QRect &content, qreal height)
{
    // The box keeps the content's width and is centred vertically. A box taller than the content
    // rises above its top by half the excess.
    return QRectF(content.left(), content.top() + (content.height() - height) / 2.0, content.width(), height);
}

QRectF wideIdentityOrigin(const QRect &content, qreal height)
{
    // Same centring as wideChangesBoxRect, for the block measured by wideIdentity.
    return QRectF(content.left(), content.top() + (content.height() - height) / 2.0, content.width(), height);
}

} // namespace varno::product_table
