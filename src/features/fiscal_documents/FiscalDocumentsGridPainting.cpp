// How a cell of the documents grid is laid out and drawn, apart from the
// model and the view: one pass over a cell places its texts and controls,
// paints them when asked, and gives the view the hit areas for its clicks and
// tooltips.
#include "features/fiscal_documents/FiscalDocumentsGridPainting.h"

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "features/fiscal_documents/FiscalDocumentsListTexts.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace varno::fiscal_grid {

namespace {

// Pixel sizes of the cell controls: the buttons and their icons, the copy buttons, the status
// boxes with their margin, the manifest strip, and the model badge.
constexpr int gridButtonSide = 28;
constexpr int gridButtonIcon = 18;
constexpr int gridCopySide = 24;
constexpr int gridCopyIcon = 14;
constexpr int gridStatusSide = 24;
constexpr int gridStatusMargin = 2;
constexpr int gridManifestSide = 32;
constexpr int gridManifestGap = 2;
constexpr int gridManifestIcon = 19;
constexpr int gridBadgeWidth = 38;
constexpr int gridBadgeHeight = 42;

QColor gridTone(const GridLook &look, FiscalTone tone)
{
    return fiscalToneColor(look.widget, tone);
}

// A tinted, outlined rounded box of the grid (a badge, a status icon),
// drawn once per colour and size and blitted from then on: the raster
// engine fills a rounded path of a badge's size some twenty times slower
// than it copies a pixmap, and a page repaints dozens of them.
void paintGridBox(QPainter &painter, const QRect &box, const QColor &fill, const QColor &border)
{
    // The ratio is part of the key, so each screen density gets its own sharp pixmap.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("varno-grid-box:%1:%2:%3x%4:%5")
                            .arg(fill.rgba(), 0, 16)
                            .arg(border.rgba(), 0, 16)
                            .arg(box.width())
                            .arg(box.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // The pixmap is sized in device pixels, rounded up. Its device pixel ratio then makes it
        // cover exactly the logical box when drawn.
        pixmap = QPixmap(QSize(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio))));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the 1-px pen on pixel centres, so the outline stays crisp
        // inside the pixmap.
        shape.addRoundedRect(QRectF(0.5, 0.5, box.width() - 1.0, box.height() - 1.0), 6, 6);
        p.fillPath(shape, fill);
        p.setPen(QPen(border, 1));
        p.drawPath(shape);
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft(), pixmap);
}

// A text shaped once, to be drawn at `at` from then on.
FiscalGridDrawnText placedText(const QPointF &at, const QString &shown, const QFont &font)
{
    FiscalGridDrawnText placed;
    placed.at = at;
    placed.shown = shown;
    placed.font = font;
    // The width is measured once here, so later callers read it instead of measuring the text
    // again.
    placed.width = QFontMetricsF(font).horizontalAdvance(shown);
    placed.glyphs.setText(shown);
    placed.glyphs.setTextFormat(Qt::PlainText);
    // The static text is prepared for the font with no transform, so drawing it later skips
    // layout.
    placed.glyphs.prepare(QTransform(), font);
    return placed;
}

// A text on one line cut with an ellipsis to the rectangle's width and placed
// in it by the alignment (a rectangle of no height takes the line's height).
FiscalGridDrawnText laidOutText(const QRectF &rect, const QString &value, const QFont &font, Qt::Alignment align)
{
    const QFontMetricsF metrics(font);
    const ElidedLine line = elideLine(value, font, rect.width());
    const QString &shown = line.shown;
    const qreal width = metrics.horizontalAdvance(shown);
    // A line in a rectangle 24 high with 16-px metrics starts 4 px below the top when centred
    // vertically.
    const qreal height = rect.height() > 0 ? rect.height() : metrics.height();
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() - width;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    const qreal y = align & Qt::AlignVCenter ? rect.top() + (height - metrics.height()) / 2 : rect.top();
    FiscalGridDrawnText placed = placedText(QPointF(x, y), shown, font);
    placed.cut = line.cut;
    return placed;
}

constexpr int gridValueSmallestPixels = 10;

// The amount's font: the medium body style, or smaller (down to 10 px) when
// the amount does not fit its room at it.
QFont fiscalGridValueFont(const QFont &base, const QString &label, int room)
{
    QFont font = base;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label);
    // An empty label measures 0 and keeps the base font.
    if (natural <= room || natural <= 0)
        return font;
    const qreal size = QFontInfo(font).pixelSize();
    // The first guess scales the size by the shortfall: at 14 px, a 140-wide label in 120 of room
    // gives floor(12.0) = 12 px. The loop then only corrects the small error left.
    int pixels = int(std::max<qreal>(gridValueSmallestPixels, std::floor(size * room / natural)));
    font.setPixelSize(pixels);
    // Glyph widths do not scale exactly with the size.
    while (pixels > gridValueSmallestPixels && QFontMetricsF(font).horizontalAdvance(label) > room)
        font.setPixelSize(--pixels);
    return font;
}

// Lays out one cell, and paints it when a painter is given: the same
// function serves the drawing, the clicks and the tooltips, so a control is
// always where it is drawn.
class GridCell {
public:
    // The document and the row texts are references into the model. The drawn-text cache in the
    // row texts outlives this short-lived object.
    GridCell(const GridLook &look, const FiscalDocumentsTableModel &model, int row, const QRect &cell,
        const GridCellPaint &paint)
        : look_(look)
        , model_(model)
        , row_(row)
        , cell_(cell)
        , paint_(paint)
        , document_(model.document(row))
        , texts_(model.rowTexts(row))
    {
    }

    QList<FiscalGridHit> layout(int column)
    {
        // A cell's texts are cut and shaped once for the grid's fonts and the
        // cell's width; every later paint and hit test only reads them.
        if (texts_.drawnFonts != look_.fontsKey) {
            for (QList<FiscalGridDrawnText> &drawn : texts_.drawn)
                drawn.clear();
            texts_.drawnFonts = look_.fontsKey;
        }
        // A width change clears only this column's cached texts, since elision and positions
        // depend on the width.
        if (texts_.drawnWidths[std::size_t(column)] != cell_.width()) {
            texts_.drawn[std::size_t(column)].clear();
            texts_.drawnWidths[std::size_t(column)] = cell_.width();
        }
        // Each routine must request its texts through text() in the same order on every pass.
        // textIndex_ walks the cache in that order, so a skipped or reordered text would read
        // another text's layout.
        drawn_ = &texts_.drawn[std::size_t(column)];
        const QRect inner = cell_.adjusted(gridCellPadding, 0, -gridCellPadding, 0);
        switch (column) {
        case selectColumn:
            selectBox();
            break;
        case noteColumn:
            note(inner);
            break;
        case viewColumn:
            // While this row loads details a spinner takes the button's place. The other rows'
            // buttons stay drawn but disabled until the load ends.
            if (model_.isLoadingDetails(row_))
                spinner(centredRect(cell_, 16, 16), 2);
            else
                button(FiscalGridHit::details, centredRect(cell_, gridButtonSide, gridButtonSide),
                    QStringLiteral("outlined/receipt_long"), gridButtonIcon, QStringLiteral("Visualizar nota fiscal"),
                    !model_.anyDetailsLoading(), {}, softColor());
            break;
        case issuerColumn:
            issuer(inner);
            break;
        case keyColumn:
            accessKey(inner);
            break;
        case valueColumn:
            value(inner);
            break;
        case sefazColumn:
            statusIcons(inner, texts_.sefaz);
            break;
        case manifestationColumn:
            statusIcons(inner, { texts_.manifestation });
            break;
        case mdeColumn:
            statusIcons(inner, { texts_.mde });
            break;
        case entryColumn:
            statusIcons(inner, { texts_.entry });
            break;
        case filesColumn:
            files();
            break;
        case manifestColumn:
            manifestButtons();
            break;
        default:
            break;
        }
        // The hits come back in the order they were added. paint_.hovered and paint_.pressed are
        // indices into this list, so painting and hit testing must add them identically.
        return hits_;
    }

private:
    QPainter *painter() const { return paint_.painter; }
    QColor softColor() const { return look_.colors.textSoft; }

    void selectBox()
    {
        // The click area is 32 square, larger than the 18-px indicator drawn.
        const QRect target = centredRect(cell_, gridButtonSide + 4, gridButtonSide + 4);
        // The index is taken before appending, so it is the position this hit will have.
        const int index = int(hits_.size());
        hits_.append({ FiscalGridHit::select, target, {}, true, {} });
        if (!painter())
            return;
        QStyleOption option;
        option.initFrom(look_.widget);
        option.rect = centredRect(cell_, 18, 18);
        option.state |= QStyle::State_Enabled;
        option.state |= model_.isSelected(row_) ? QStyle::State_On : QStyle::State_Off;
        if (paint_.hovered == index)
            option.state |= QStyle::State_MouseOver;
        look_.widget->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, painter(), look_.widget);
    }

    void note(const QRect &inner)
    {
        const FiscalModelBadge &badge = texts_.badge;
        // In a 58-high cell, inner.center().y() is 28. The +1 gives 29, and the top is 29 - 21 =
        // 8, so the 42-high badge leaves 8 px above and 8 below.
        const QRect badgeRect(
            inner.left(), inner.center().y() + 1 - gridBadgeHeight / 2, gridBadgeWidth, gridBadgeHeight);
        hits_.append({ FiscalGridHit::tip, badgeRect, badge.tooltip, true, {} });
        int textRight = inner.right();
        // Without a number there is no copy button, and the texts may run to the cell's right
        // edge.
        if (!document_.number.isEmpty()) {
            const QRect copy(inner.right() + 1 - gridButtonSide, inner.center().y() + 1 - gridButtonSide / 2,
                gridButtonSide, gridButtonSide);
            button(FiscalGridHit::copyNumber, copy, QStringLiteral("outlined/content_copy"), gridButtonIcon,
                QStringLiteral("Copiar numero da nota"), true, document_.number, softColor());
            textRight = copy.left() - 4;
        }
        const int textLeft = badgeRect.right() + 1 + 8;
        // The badge's two texts are laid out before the number lines, so they take the first cache
        // slots.
        badgeTexts(badgeRect, badge);
        struct Line {
            const QString *text;
            const QFont *font;
            QColor color;
        };
        std::array<Line, 3> lines = { Line { &texts_.number, &look_.number, look_.colors.text },
            Line { &document_.branchName, &look_.small, look_.colors.textSoft },
            Line { &texts_.issued, &look_.small, look_.colors.textSoft } };
        // Without an issue date only two lines are laid out, which stays the same for a row
        // between passes.
        const std::size_t count = texts_.issued.isEmpty() ? 2 : 3;
        const bool laidOut = drawn_->size() > textIndex_;
        qreal total = 0;
        // Once laid out, the positions are cached, so heights are not measured and y only matters
        // for the first pass.
        if (!laidOut)
            for (std::size_t i = 0; i < count; ++i)
                total += QFontMetricsF(*lines[i].font).height();
        qreal y = inner.center().y() + 0.5 - total / 2;
        const int width = std::max(0, textRight - textLeft + 1);
        QStringList cut;
        for (std::size_t i = 0; i < count; ++i) {
            const Line &line = lines[i];
            const FiscalGridDrawnText &shown =
                text(QRectF(textLeft, y, width, 0), *line.text, *line.font, Qt::AlignLeft | Qt::AlignTop);
            if (shown.cut)
                cut.append(*line.text);
            paintText(shown, line.color);
            if (!laidOut)
                y += QFontMetricsF(*line.font).height();
        }
        // One tooltip over the text column lists in full, one per line, each line that was
        // shortened.
        if (!cut.isEmpty())
            hits_.append({ FiscalGridHit::tip, QRect(textLeft, inner.top(), width, inner.height()),
                cut.join(QLatin1Char('\n')), true, {} });
    }

    // The badge's box, its code over its tag.
    void badgeTexts(const QRect &rect, const FiscalModelBadge &badge)
    {
        const bool laidOut = drawn_->size() > textIndex_;
        qreal codeHeight = 0;
        qreal tagHeight = 0;
        if (!laidOut) {
            codeHeight = QFontMetricsF(look_.badgeCode).height();
            tagHeight = QFontMetricsF(look_.badgeTag).height();
        }
        // The code and the tag are centred together as a block, with a 2-px gap between them.
        const qreal top = rect.center().y() + 0.5 - (codeHeight + 2 + tagHeight) / 2;
        // Copies: the second text may grow the list under the first.
        const FiscalGridDrawnText code = text(QRectF(rect.left(), top, rect.width(), codeHeight), badge.code,
            look_.badgeCode, Qt::AlignHCenter | Qt::AlignVCenter);
        const FiscalGridDrawnText tag = text(QRectF(rect.left(), top + codeHeight + 2, rect.width(), tagHeight),
            badge.tag, look_.badgeTag, Qt::AlignHCenter | Qt::AlignVCenter);
        if (!painter())
            return;
        const QColor color = gridTone(look_, badge.tone);
        // The box is the tone at 8% opacity with a 65% outline, drawn from the shared pixmap
        // cache.
        paintGridBox(*painter(), rect, withOpacity(color, 0.08), withOpacity(color, 0.65));
        paintText(code, color);
        paintText(tag, color);
    }

    void issuer(const QRect &inner)
    {
        // The two 24-high lines sit 2 px apart around the middle: the name ends at middle - 1 and
        // the CNPJ starts at middle + 1.
        const int middle = inner.center().y() + 1;
        copyableLine(QRect(inner.left(), middle - 1 - gridCopySide, inner.width(), gridCopySide), texts_.issuer,
            FiscalGridHit::copyIssuer, QStringLiteral("Copiar razao social"), look_.issuer, look_.colors.text);
        copyableLine(QRect(inner.left(), middle + 1, inner.width(), gridCopySide), texts_.cnpjLine,
            FiscalGridHit::copyCnpj, QStringLiteral("Copiar CNPJ"), look_.mono, look_.colors.textSoft);
    }

    // A trimmed text on one line with its copy button right after it; "-"
    // alone for an empty text.
    void copyableLine(const QRect &line, const QString &raw, FiscalGridHit::Kind kind, const QString &tooltip,
        const QFont &font, const QColor &color)
    {
        const QString value = raw.trimmed();
        if (value.isEmpty()) {
            // An empty text still takes one cache slot, as "-", and has no tooltip or copy button.
            paintText(text(line, QStringLiteral("-"), font, Qt::AlignLeft | Qt::AlignVCenter), color);
            return;
        }
        // The room leaves space for the 4-px gap and the copy button after the text.
        const int room = std::max(0, line.width() - 4 - gridCopySide);
        const FiscalGridDrawnText &shown =
            text(QRectF(line.left(), line.top(), room, line.height()), value, font, Qt::AlignLeft | Qt::AlignVCenter);
        // The text area is the shown width rounded up plus one, capped at the room. A shown width
        // of 80.3 gives 82, so the button sits right after the text.
        const int width = std::min(int(std::ceil(shown.width)) + 1, room);
        const QRect textRect(line.left(), line.top(), width, line.height());
        hits_.append({ FiscalGridHit::tip, textRect, value, true, {} });
        paintText(shown, color);
        button(kind, QRect(textRect.right() + 1 + 4, line.top(), gridCopySide, gridCopySide),
            QStringLiteral("outlined/content_copy"), gridCopyIcon, tooltip, true, value, softColor());
    }

    void accessKey(const QRect &inner)
    {
        const QRect copy(inner.right() + 1 - gridButtonSide, inner.center().y() + 1 - gridButtonSide / 2,
            gridButtonSide, gridButtonSide);
        // The key may use the width up to 4 px before the copy button at the cell's right edge.
        const QRect textRect(inner.left(), inner.top(), std::max(0, copy.left() - 4 - inner.left()), inner.height());
        if (!document_.accessKey.isEmpty())
            hits_.append({ FiscalGridHit::tip, textRect, document_.accessKey, true, {} });
        // The key lines go straight into the cache, relative to the cell, on the first pass only.
        if (drawn_->size() <= textIndex_) {
            // At most two lines, the second cut.
            const QStringList lines = elidedLines(document_.accessKey, look_.mono, textRect.width(), 2);
            const qreal lineHeight = QFontMetricsF(look_.mono).height();
            // One or two lines are centred as a block on the text area.
            const qreal top = textRect.center().y() + 0.5 - lineHeight * lines.size() / 2;
            for (int i = 0; i < lines.size(); ++i)
                drawn_->append(
                    placedText(QPointF(textRect.left(), top + i * lineHeight) - cell_.topLeft(), lines[i], look_.mono));
        }
        // Every remaining cached text of this column is painted, which takes in the key's one or
        // two lines.
        for (; textIndex_ < drawn_->size(); ++textIndex_)
            paintText(drawn_->at(textIndex_), look_.colors.text);
        button(FiscalGridHit::copyKey, copy, QStringLiteral("outlined/content_copy"), gridButtonIcon,
            QStringLiteral("Copiar chave"), true, document_.accessKey, softColor());
    }

    void statusIcons(const QRect &inner, const QList<FiscalStatusIcon> &icons)
    {
        // Each icon takes 28 px, its 24-px box plus 2 px on each side. Three icons in 200 px of
        // room start 58 + 2 px from the left.
        const int step = gridStatusSide + 2 * gridStatusMargin;
        const int total = step * int(icons.size());
        int x = inner.left() + (inner.width() - total) / 2 + gridStatusMargin;
        for (const FiscalStatusIcon &icon : icons) {
            const QRect box(x, inner.center().y() + 1 - gridStatusSide / 2, gridStatusSide, gridStatusSide);
            hits_.append({ FiscalGridHit::tip, box, icon.message, true, {} });
            if (painter())
                paintStatusIcon(box, icon);
            x += step;
        }
    }

    void paintStatusIcon(const QRect &box, const FiscalStatusIcon &icon)
    {
        const QColor color = gridTone(look_, icon.tone);
        QPainter &p = *painter();
        paintGridBox(p, box, withOpacity(color, 0.11), withOpacity(color, 0.45));
        // A soft-toned icon keeps its soft box but draws its glyph in the full text colour.
        const QColor glyph = icon.tone == FiscalTone::textSoft ? look_.colors.text : color;
        paintMaterialIcon(p, QRectF(centredRect(box, 15, 15)), icon.icon, glyph);
    }

    void files()
    {
        // The XML and DANFE buttons sit side by side, 56 px wide together, centred in the cell.
        const QRect pair = centredRect(cell_, 2 * gridButtonSide, gridButtonSide);
        const bool xml = document_.hasXml;
        // Without the full XML both buttons stay drawn but disabled, and the tooltip tells why.
        button(FiscalGridHit::xml, QRect(pair.left(), pair.top(), gridButtonSide, gridButtonSide),
            QStringLiteral("outlined/description"), gridButtonIcon,
            xml ? QStringLiteral("Baixar XML") : QStringLiteral("XML completo indisponivel"), xml, {}, softColor());
        button(FiscalGridHit::danfe, QRect(pair.left() + gridButtonSide, pair.top(), gridButtonSide, gridButtonSide),
            QStringLiteral("outlined/picture_as_pdf"), gridButtonIcon,
            xml ? QStringLiteral("Gerar DANFE PDF") : QStringLiteral("DANFE depende do XML completo"), xml, {},
            softColor());
    }

    void manifestButtons()
    {
        // While this row is being manifested a spinner replaces the whole strip, and no manifest
        // hits are offered.
        if (model_.isManifesting(row_)) {
            spinner(centredRect(cell_, 34, 34), 3);
            return;
        }
        const QList<FiscalManifestAction> &actions = fiscalManifestActions();
        const int count = int(actions.size());
        // The strip is count × 32 plus 2 px between buttons. Four actions would make 4 × 32 + 3 ×
        // 2 = 134 px.
        const QRect strip =
            centredRect(cell_, count * gridManifestSide + (count - 1) * gridManifestGap, gridManifestSide);
        int x = strip.left();
        for (const FiscalManifestAction &action : actions) {
            // The click carries the action's event code as its argument, and each button takes its
            // action's tone.
            button(FiscalGridHit::manifest, QRect(x, strip.top(), gridManifestSide, gridManifestSide), action.icon,
                gridManifestIcon, action.tooltip, true, action.eventCode, gridTone(look_, action.tone));
            x += gridManifestSide + gridManifestGap;
        }
    }

    void button(FiscalGridHit::Kind kind, const QRect &rect, const QString &icon, int iconSize, const QString &tooltip,
        bool enabled, const QString &argument, const QColor &color)
    {
        const int index = int(hits_.size());
        hits_.append({ kind, rect, tooltip, enabled, argument });
        if (!painter())
            return;
        QPainter &p = *painter();
        // Only an enabled button gets a hover or press background: 16% of its colour when pressed,
        // 10% when hovered.
        if (enabled && (paint_.hovered == index || paint_.pressed == index)) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect), 6, 6);
            p.fillPath(shape, withOpacity(color, paint_.pressed == index ? 0.16 : 0.10));
            p.restore();
        }
        // A disabled icon is drawn at 38% opacity.
        paintMaterialIcon(
            p, QRectF(centredRect(rect, iconSize, iconSize)), icon, enabled ? color : withOpacity(color, 0.38));
    }

    void spinner(const QRect &box, qreal stroke)
    {
        // The spinner adds no hit. paint_.spinnerMs is passed through, so the spinner is drawn for
        // the paint's moment.
        if (painter())
            paintCircularSpinner(*painter(), QRectF(box), look_.theme.scheme.primary, stroke, paint_.spinnerMs);
    }

    // The amount in the medium body style, drawn smaller when it must (the
    // column widens for what does not fit even then), never cut; the whole
    // amount is the cell's tooltip.
    void value(const QRect &inner)
    {
        const QString &label = model_.valueLabel(row_);
        // The whole cell is the tooltip area, even where the drawn amount is narrower.
        hits_.append({ FiscalGridHit::tip, inner, label, true, {} });
        if (drawn_->size() <= textIndex_) {
            // The font is fitted to the room down to 10 px. fiscalGridValueColumnWidth widens the
            // column so that every amount fits at 10 px.
            const QFont font = fiscalGridValueFont(look_.value, label, inner.width());
            drawn_->append(laidOutText(
                QRectF(inner).translated(-cell_.topLeft()), label, font, Qt::AlignRight | Qt::AlignVCenter));
        }
        paintText(drawn_->at(textIndex_++), look_.colors.text);
    }

    // The next text of the cell: laid out the first time the cell is seen,
    // then read back in the same order.
    const FiscalGridDrawnText &text(const QRectF &rect, const QString &value, const QFont &font, Qt::Alignment align)
    {
        // Rectangles are stored relative to the cell, so the cache stays valid when the cell
        // moves, as in scrolling.
        if (drawn_->size() <= textIndex_)
            drawn_->append(laidOutText(rect.translated(-cell_.topLeft()), value, font, align));
        return drawn_->at(textIndex_++);
    }

    void paintText(const FiscalGridDrawnText &shown, const QColor &color) const
    {
        drawAt(cell_.topLeft(), shown, color);
    }

    void drawAt(const QPoint &origin, const FiscalGridDrawnText &shown, const QColor &color) const
    {
        // Laying out without a painter, or an empty text, draws nothing.
        if (!painter() || shown.shown.isEmpty())
            return;
        painter()->setFont(shown.font);
        painter()->setPen(color);
        painter()->drawStaticText(QPointF(origin) + shown.at, shown.glyphs);
    }

    const GridLook &look_;
    const FiscalDocumentsTableModel &model_;
    int row_;
    QRect cell_;
    GridCellPaint paint_;
    const FiscalDocumentItem &document_;
    const FiscalGridRowTexts &texts_;
    QList<FiscalGridDrawnText> *drawn_ = nullptr;
    qsizetype textIndex_ = 0;
    QList<FiscalGridHit> hits_;
};

} // namespace

GridLook gridLookOf(const QWidget *widget)
{
    const Theme &theme = themeOf(widget);
    // The theme and colours are filled here. The fonts and the font key start empty and are set
    // below.
    GridLook look { widget, theme, orvella(widget), {}, {}, {}, {}, {}, {}, {}, {}, {} };
    look.number = theme.text.labelLarge.withWeight(900).font();
    look.small = theme.text.bodySmall.font();
    TextStyle mono = theme.text.bodySmall;
    // The mono font is the small body style with the system's fixed-width family.
    mono.families = { QFontDatabase::systemFont(QFontDatabase::FixedFont).family() };
    look.mono = mono.font();
    look.issuer = theme.text.bodySmall.withWeight(700).font();
    look.value = theme.text.bodyMedium.withWeight(700).font();
    look.badgeCode = theme.text.titleSmall.withWeight(900).font();
    look.badgeTag = theme.text.labelSmall.withSize(9).withWeight(800).font();
    look.header = theme.text.labelMedium.withWeight(900).font();
    // A change in any of these five fonts alters the key and clears every cached text of a row on
    // its next layout.
    for (const QFont *font : { &look.number, &look.small, &look.mono, &look.issuer, &look.value })
        look.fontsKey += font->key() + QLatin1Char('|');
    return look;
}

QRect centredRect(const QRect &area, int width, int height)
{
    // Integer division rounds the offset down: a 28-wide box in a 58-wide area starts 15 px in.
    return { area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height };
}

int fiscalGridValueColumnWidth(const QFont &base, const FiscalDocumentsTableModel &model)
{
    QFont smallest = base;
    smallest.setPixelSize(gridValueSmallestPixels);
    const QFontMetricsF metrics(smallest);
    qreal widest = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model.valueLabel(row)));
    // The width is the widest amount at the 10-px floor, rounded up plus one and both paddings. It
    // is never less than the column's default width.
    return std::max(columnWidths[valueColumn], int(std::ceil(widest)) + 1 + 2 * gridCellPadding);
}

QList<FiscalGridHit> layOutGridCell(const GridLook &look, const FiscalDocumentsTableModel &model, int row,
    const QRect &cell, int column, const GridCellPaint &paint)
{
    // A fresh GridCell serves each call; what persists between calls is the model's cache of drawn
    // texts.
    return GridCell(look, model, row, cell, paint).layout(column);
}

} // namespace varno::fiscal_grid
