// The painting of the product table's cells, one column at a time, from the
// model's row and the shared measures of the table's painting.
#include "features/products/ProductTableDelegate.h"

#include "features/products/ProductTableModel.h"
#include "features/products/ProductTablePainting.h"
#include "features/products/ProductTableView.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace varno {

using namespace product_table;

// The width follows the column and the mode; the height is the compact row height in either mode.
// A model of another type gets an empty size.
QSize ProductTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    const auto *model = qobject_cast<const ProductTableModel *>(index.model());
    if (!model)
        return {};
    return { productTableColumnWidth(model->columnAt(index.column()), model->mode()), tableCompactRowHeight };
}

void ProductTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ProductTableModel *>(index.model());
    const auto *view = qobject_cast<const ProductTableView *>(option.widget);
    // Painting needs this table's own model and view (for the rows, hover and theme); anything
    // else, or a row past the end, paints nothing.
    if (!model || !view || index.row() >= model->rowCount())
        return;
    const int row = index.row();
    const ProductIntegration &product = model->product(row);
    const ProductTableColumn column = model->columnAt(index.column());
    const ProductTableMode mode = model->mode();
    const AppOrvellaColors &colors = orvella(view);
    const bool dark = themeOf(view).isDark();
    const TableFonts fonts(view, mode);
    const QRect cell = option.rect;

    // Saved here and restored at the end, so the opacity, pens and brushes set below do not leak
    // into the next cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The fills stack in this order: card, the inactive tint, hover at 6% and selection at 14% on
    // top, so a hovered selected row shows both tints.
    painter->fillRect(cell, colors.card);
    if (!product.activeInVireveve)
        painter->fillRect(cell, withOpacity(colors.surfaceMuted, 0.55));
    if (view->hoveredRow() == row)
        painter->fillRect(cell, withOpacity(brandColor(), 0.06));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, withOpacity(brandColor(), 0.14));
    painter->setPen(QPen(colors.border, 1));
    // QRect::right() is one pixel short of left + width, hence the +1 so the line spans the full
    // cell; the half pixel puts the 1 px line on one pixel row.
    painter->drawLine(QPointF(cell.left(), cell.bottom() + 0.5), QPointF(cell.right() + 1, cell.bottom() + 0.5));

    // Set after the background, so an inactive row dims only its content, not its fill and border.
    painter->setOpacity(product.activeInVireveve ? 1.0 : tableInactiveOpacity);
    const QRect content = contentRect(cell, column, mode);
    switch (column) {
    case ProductTableColumn::selection:
        // Only an active product's checkbox is drawn enabled.
        paintCheckbox(painter, view, checkboxIn(cell, view), model->isSelected(row), product.activeInVireveve);
        break;
    case ProductTableColumn::product:
        if (mode == ProductTableMode::compact) {
            int left = content.left();
            // A 14 px icon plus a 4 px gap, hence the shift of 18: content from 10 to 310 starts
            // the text at 28 and leaves 282 px for it.
            if (!product.activeInVireveve) {
                paintMaterialIcon(*painter, QRectF(left, content.center().y() - 7, 14, 14),
                    QStringLiteral("outlined/visibility_off"), colors.textMuted);
                left += 18;
            }
            const int free = content.right() - left;
            const QString codes = productCodesLine(product, mode);
            // compactIdentitySplit shares the free width between the description and the codes;
            // the codes start split.codesLeft past the description's left edge.
            const CompactIdentitySplit split = compactIdentitySplit(product.description, codes, fonts, free);
            paintElided(painter, QRect(left, content.top(), split.description, content.height()), product.description,
                fonts.description, colors.text);
            paintElided(painter, QRect(left + split.codesLeft, content.top(), free - split.codesLeft, content.height()),
                codes, fonts.small, colors.textSoft);
        } else {
            // The identity's description, badge, codes and chip rects are measured relative to one
            // point and shifted here by the origin wideIdentityOrigin gives for the block's
            // height.
            const WideIdentity identity = wideIdentity(product, fonts, content.width());
            const QRectF origin = wideIdentityOrigin(content, identity.height);
            paintLines(*painter, identity.description, fonts.description, colors.text, origin.topLeft(),
                fonts.descriptionLine);
            if (identity.badge) {
                const QRectF badge = identity.badge->translated(origin.topLeft());
                QPainterPath shape;
                // Inset by half a pixel so the 1 px stroke lands on whole pixels.
                shape.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
                painter->fillPath(shape, colors.disabledFill);
                painter->setPen(QPen(withOpacity(colors.borderStrong, 0.35), 1));
                painter->drawPath(shape);
                paintMaterialIcon(*painter, QRectF(badge.left() + 6, badge.top() + 4, 12, 12),
                    QStringLiteral("outlined/visibility_off"), colors.textMuted);
                // The text starts 22 px in, past the 6 px inset and the 12 px icon.
                paintElided(painter, badge.adjusted(22, 0, -4, 0).toRect(), QStringLiteral("Inativo no Vireveve"),
                    fonts.badge, colors.textMuted);
            }
            paintElided(painter, identity.codes.translated(origin.topLeft()).toRect(), productCodesLine(product, mode),
                fonts.small, colors.textSoft);
            const QList<ProductTaxChip> chips = productTaxChips(product);
            // Bounded by both lists, so a difference in their counts never reads past either.
            for (int i = 0; i < chips.size() && i < identity.chips.size(); ++i)
                paintTaxChip(
                    painter, identity.chips.at(i).translated(origin.topLeft()), chips.at(i), fonts, colors, dark);
        }
        break;
    case ProductTableColumn::lc224: {
        // Active: a soft glow, a stronger ring and the tone filled at 18%; inactive: a faint ring
        // in the muted colour. Both get a 7 px core dot in the middle.
        const QRectF circle = lc224DotIn(content);
        const QColor tone = product.lc224Active ? colors.success : colors.textMuted;
        if (product.lc224Active)
            paintSoftShadow(*painter, circle, 9, withOpacity(tone, 0.36), QPointF(0, 0), 8);
        painter->setPen(QPen(withOpacity(tone, product.lc224Active ? 0.72 : 0.38), 1));
        painter->setBrush(withOpacity(tone, product.lc224Active ? 0.18 : 0.10));
        painter->drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setPen(Qt::NoPen);
        painter->setBrush(tone);
        painter->drawEllipse(QRectF(circle.center().x() - 3.5, circle.center().y() - 3.5, 7, 7));
        break;
    }
    case ProductTableColumn::conformance: {
        const ProductConformanceCell conformance = productConformanceCell(product);
        // At most two elided lines, centred vertically: a 40 px cell with 16 px lines and two
        // lines starts the text 4 px below the top.
        const QStringList lines = elidedLines(conformance.label, fonts.conformance, content.width(), 2);
        const qreal lineHeight = QFontMetricsF(fonts.conformance).height();
        paintLines(*painter, lines, fonts.conformance, productToneColor(conformance.tone, colors),
            QPointF(content.left(), content.top() + (content.height() - lineHeight * lines.size()) / 2.0));
        break;
    }
    case ProductTableColumn::changes:
        if (mode == ProductTableMode::compact) {
            const ProductCompactChanges changes = productCompactChanges(product);
            paintElided(painter, content, changes.text, fonts.small, changes.soft ? colors.textSoft : colors.text);
        } else {
            const WideChangesBox box = wideChangesBox(product, fonts, content.width());
            const QRectF area = wideChangesBoxRect(content, box.height);
            using Kind = ProductWideChanges::Kind;
            const qreal line = QFontMetricsF(fonts.small).height();
            // The none and changes kinds draw plain lines one small-font line apart; this break
            // leaves the whole switch, so the restore below still runs.
            if (box.cell.kind == Kind::none || box.cell.kind == Kind::changes) {
                for (int i = 0; i < box.cell.lines.size(); ++i)
                    paintElided(painter, QRectF(area.left(), area.top() + i * line, area.width(), line).toRect(),
                        box.cell.lines.at(i), fonts.small, box.cell.kind == Kind::none ? colors.textSoft : colors.text);
                break;
            }
            const bool review = box.cell.kind == Kind::review;
            // A review box uses the warning tone and an issue box the danger tone, with slightly
            // different fill and border opacities.
            const QColor tone = review ? colors.warning : colors.danger;
            paintToneBox(painter, area, tone, review ? 0.10 : 0.08, review ? 0.38 : 0.34);
            // Padded 8 px inside the box; the title starts at 28 (8 + 14 px icon + 6) and gets at
            // least 16 px of height.
            qreal y = area.top() + 8;
            paintMaterialIcon(*painter, QRectF(area.left() + 8, y + 1, 14, 14),
                review ? QStringLiteral("outlined/rate_review") : QStringLiteral("outlined/error_outline"), tone);
            const qreal titleHeight = std::max<qreal>(16, QFontMetricsF(fonts.smallBold).height());
            paintElided(painter, QRectF(area.left() + 28, y, area.width() - 36, titleHeight).toRect(), box.cell.title,
                fonts.smallBold, colors.text);
            y += titleHeight + 3;
            // paintLines returns the height it used, which moves y down past the reason; the next
            // step then sits 3 px below it.
            y += paintLines(*painter, box.reason, fonts.small, colors.text, QPointF(area.left() + 8, y));
            if (!box.nextStep.isEmpty())
                paintLines(*painter, box.nextStep, fonts.small, colors.textSoft, QPointF(area.left() + 8, y + 3));
        }
        break;
    case ProductTableColumn::sent:
        // The dates go through paintFitted, while the branch name below is elided.
        paintFitted(painter, content, sentTimeLabel(product.sentAt), fonts.small, colors.text);
        break;
    case ProductTableColumn::received:
        paintFitted(painter, content, receivedTimeLabel(product.receivedAt), fonts.small, colors.text);
        break;
    case ProductTableColumn::branch:
        paintElided(painter, content, product.branchName, fonts.small, colors.text);
        break;
    case ProductTableColumn::block: {
        // In the wide layout the block control is a switch track, in the compact one a checkbox;
        // either is drawn disabled for an inactive product.
        const bool on = productBlockShownOn(product, model->isBlocked(row));
        const QRect control = blockControlIn(cell, mode, view);
        if (mode == ProductTableMode::wide)
            paintSwitchTrack(
                *painter, control, on ? 1 : 0, on ? 1 : 0, product.activeInVireveve, themeOf(view).scheme.primary);
        else
            paintCheckbox(painter, view, control, on, product.activeInVireveve);
        break;
    }
    case ProductTableColumn::action: {
        const ProductRowAction action = productRowAction(product);
        // actionIn lays out the button, icon and label for the mode and the label's width in the
        // action font.
        const ActionGeometry geometry = actionIn(cell, mode, action.label, fonts.action);
        const QColor tone = productToneColor(action.tone, colors);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(geometry.button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The button's fill appears only on the hovered row; the border and icon always take the
        // action's tone.
        if (view->hoveredRow() == row)
            painter->fillPath(shape, withOpacity(tone, 0.06));
        painter->setPen(QPen(withOpacity(tone, 0.42), 1));
        painter->drawPath(shape);
        paintMaterialIcon(*painter, geometry.icon, action.icon, tone);
        paintFitted(painter, geometry.label, action.label, fonts.action, tone);
        break;
    }
    case ProductTableColumn::overflow:
        // The icon is drawn 5 px inside the overflow area on each side.
        paintMaterialIcon(*painter, QRectF(overflowIn(cell)).adjusted(5, 5, -5, -5),
            QStringLiteral("outlined/more_vert"), colors.textSoft);
        break;
    }
    // Undoes the save at the start, including the inactive opacity.
    painter->restore();
}

} // namespace varno
