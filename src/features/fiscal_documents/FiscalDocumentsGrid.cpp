#include "features/fiscal_documents/FiscalDocumentsGrid.h"

#include "features/fiscal_documents/FiscalDocumentsListTexts.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Dates.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FollowingScrollBar.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace varno {

using namespace fiscal_grid;

namespace {

constexpr int gridCellPadding = 8;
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
constexpr int gridCornerRadius = 8;
constexpr int gridSpinnerFrameMs = 16;

// The fonts and colours one paint pass (or one hit test) of the grid uses.
struct GridLook {
    const QWidget *widget;
    const Theme &theme;
    const AppOrvellaColors &colors;
    QFont number;
    QFont small;
    QFont mono;
    QFont issuer;
    QFont value;
    QFont badgeCode;
    QFont badgeTag;
    QFont header;
    // What the cells' laid-out texts depend on.
    QString fontsKey;
};

GridLook gridLookOf(const QWidget *widget)
{
    const Theme &theme = themeOf(widget);
    GridLook look { widget, theme, orvella(widget), {}, {}, {}, {}, {}, {}, {}, {}, {} };
    look.number = theme.text.labelLarge.withWeight(900).font();
    look.small = theme.text.bodySmall.font();
    TextStyle mono = theme.text.bodySmall;
    mono.families = { QFontDatabase::systemFont(QFontDatabase::FixedFont).family() };
    look.mono = mono.font();
    look.issuer = theme.text.bodySmall.withWeight(700).font();
    look.value = theme.text.bodyMedium.withWeight(700).font();
    look.badgeCode = theme.text.titleSmall.withWeight(900).font();
    look.badgeTag = theme.text.labelSmall.withSize(9).withWeight(800).font();
    look.header = theme.text.labelMedium.withWeight(900).font();
    for (const QFont *font : { &look.number, &look.small, &look.mono, &look.issuer, &look.value })
        look.fontsKey += font->key() + QLatin1Char('|');
    return look;
}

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
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("varno-grid-box:%1:%2:%3x%4:%5")
                            .arg(fill.rgba(), 0, 16)
                            .arg(border.rgba(), 0, 16)
                            .arg(box.width())
                            .arg(box.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(QSize(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio))));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0.5, 0.5, box.width() - 1.0, box.height() - 1.0), 6, 6);
        p.fillPath(shape, fill);
        p.setPen(QPen(border, 1));
        p.drawPath(shape);
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(box.topLeft(), pixmap);
}

QRect centredRect(const QRect &area, int width, int height)
{
    return { area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height };
}

// A text shaped once, to be drawn at `at` from then on.
FiscalGridDrawnText placedText(const QPointF &at, const QString &shown, const QFont &font)
{
    const QFontMetricsF metrics(font);
    return { at + QPointF(0, metrics.ascent()), shown, font, metrics.horizontalAdvance(shown) };
}

// A text on one line cut with an ellipsis to the rectangle's width and placed
// in it by the alignment (a rectangle of no height takes the line's height).
FiscalGridDrawnText laidOutText(const QRectF &rect, const QString &value, const QFont &font, Qt::Alignment align)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(value, Qt::ElideRight, rect.width());
    const qreal width = metrics.horizontalAdvance(shown);
    const qreal height = rect.height() > 0 ? rect.height() : metrics.height();
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() - width;
    else if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    const qreal y = align & Qt::AlignVCenter ? rect.top() + (height - metrics.height()) / 2 : rect.top();
    return placedText(QPointF(x, y), shown, font);
}

constexpr int gridValueSmallestPixels = 10;

// The amount's font: the medium body style, or smaller (down to 10 px) when
// the amount does not fit its room at it.
QFont fiscalGridValueFont(const QFont &base, const QString &label, int room)
{
    QFont font = base;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label);
    if (natural <= room || natural <= 0)
        return font;
    const qreal size = QFontInfo(font).pixelSize();
    int pixels = int(std::max<qreal>(gridValueSmallestPixels, std::floor(size * room / natural)));
    font.setPixelSize(pixels);
    // Glyph widths do not scale exactly with the size.
    while (pixels > gridValueSmallestPixels && QFontMetricsF(font).horizontalAdvance(label) > room)
        font.setPixelSize(--pixels);
    return font;
}

// The "Valor" column: its own width, or wider when an amount of the page does
// not fit it even at the smallest size.
int fiscalGridValueColumnWidth(const QFont &base, const FiscalDocumentsTableModel &model)
{
    QFont smallest = base;
    smallest.setPixelSize(gridValueSmallestPixels);
    const QFontMetricsF metrics(smallest);
    qreal widest = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model.valueLabel(row)));
    return std::max(columnWidths[valueColumn], int(std::ceil(widest)) + 1 + 2 * gridCellPadding);
}

// What a cell is drawn with beyond its document: which of its hit areas the
// pointer is over or presses, and the spinners' clock.
struct GridCellPaint {
    QPainter *painter = nullptr;
    int hovered = -1;
    int pressed = -1;
    qint64 spinnerMs = 0;
};

// Lays out one cell, and paints it when a painter is given: the same
// function serves the drawing, the clicks and the tooltips, so a control is
// always where it is drawn.
class GridCell {
public:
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
        if (texts_.drawnWidths[std::size_t(column)] != cell_.width()) {
            texts_.drawn[std::size_t(column)].clear();
            texts_.drawnWidths[std::size_t(column)] = cell_.width();
        }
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
        return hits_;
    }

private:
    QPainter *painter() const { return paint_.painter; }
    QColor softColor() const { return look_.colors.textSoft; }

    void selectBox()
    {
        const QRect target = centredRect(cell_, gridButtonSide + 4, gridButtonSide + 4);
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
        const QRect badgeRect(
            inner.left(), inner.center().y() + 1 - gridBadgeHeight / 2, gridBadgeWidth, gridBadgeHeight);
        hits_.append({ FiscalGridHit::tip, badgeRect, badge.tooltip, true, {} });
        int textRight = inner.right();
        if (!document_.number.isEmpty()) {
            const QRect copy(inner.right() + 1 - gridButtonSide, inner.center().y() + 1 - gridButtonSide / 2,
                gridButtonSide, gridButtonSide);
            button(FiscalGridHit::copyNumber, copy, QStringLiteral("outlined/content_copy"), gridButtonIcon,
                QStringLiteral("Copiar numero da nota"), true, document_.number, softColor());
            textRight = copy.left() - 4;
        }
        const int textLeft = badgeRect.right() + 1 + 8;
        badgeTexts(badgeRect, badge);
        struct Line {
            const QString *text;
            const QFont *font;
            QColor color;
        };
        std::array<Line, 3> lines = { Line { &texts_.number, &look_.number, look_.colors.text },
            Line { &document_.branchName, &look_.small, look_.colors.textSoft },
            Line { &texts_.issued, &look_.small, look_.colors.textSoft } };
        const std::size_t count = texts_.issued.isEmpty() ? 2 : 3;
        const bool laidOut = drawn_->size() > textIndex_;
        qreal total = 0;
        if (!laidOut)
            for (std::size_t i = 0; i < count; ++i)
                total += QFontMetricsF(*lines[i].font).height();
        qreal y = inner.center().y() + 0.5 - total / 2;
        const int width = std::max(0, textRight - textLeft + 1);
        for (std::size_t i = 0; i < count; ++i) {
            const Line &line = lines[i];
            paintText(
                text(QRectF(textLeft, y, width, 0), *line.text, *line.font, Qt::AlignLeft | Qt::AlignTop), line.color);
            if (!laidOut)
                y += QFontMetricsF(*line.font).height();
        }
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
        const qreal top = rect.center().y() + 0.5 - (codeHeight + 2 + tagHeight) / 2;
        // Copies: the second text may grow the list under the first.
        const FiscalGridDrawnText code = text(QRectF(rect.left(), top, rect.width(), codeHeight), badge.code,
            look_.badgeCode, Qt::AlignHCenter | Qt::AlignVCenter);
        const FiscalGridDrawnText tag = text(QRectF(rect.left(), top + codeHeight + 2, rect.width(), tagHeight),
            badge.tag, look_.badgeTag, Qt::AlignHCenter | Qt::AlignVCenter);
        if (!painter())
            return;
        const QColor color = gridTone(look_, badge.tone);
        paintGridBox(*painter(), rect, withOpacity(color, 0.08), withOpacity(color, 0.65));
        paintText(code, color);
        paintText(tag, color);
    }

    void issuer(const QRect &inner)
    {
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
            paintText(text(line, QStringLiteral("-"), font, Qt::AlignLeft | Qt::AlignVCenter), color);
            return;
        }
        const int room = std::max(0, line.width() - 4 - gridCopySide);
        const FiscalGridDrawnText &shown =
            text(QRectF(line.left(), line.top(), room, line.height()), value, font, Qt::AlignLeft | Qt::AlignVCenter);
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
        const QRect textRect(inner.left(), inner.top(), std::max(0, copy.left() - 4 - inner.left()), inner.height());
        if (!document_.accessKey.isEmpty())
            hits_.append({ FiscalGridHit::tip, textRect, document_.accessKey, true, {} });
        if (drawn_->size() <= textIndex_) {
            // At most two lines, the second cut.
            const QStringList lines = elidedLines(document_.accessKey, look_.mono, textRect.width(), 2);
            const qreal lineHeight = QFontMetricsF(look_.mono).height();
            const qreal top = textRect.center().y() + 0.5 - lineHeight * lines.size() / 2;
            for (int i = 0; i < lines.size(); ++i)
                drawn_->append(
                    placedText(QPointF(textRect.left(), top + i * lineHeight) - cell_.topLeft(), lines[i], look_.mono));
        }
        for (; textIndex_ < drawn_->size(); ++textIndex_)
            paintText(drawn_->at(textIndex_), look_.colors.text);
        button(FiscalGridHit::copyKey, copy, QStringLiteral("outlined/content_copy"), gridButtonIcon,
            QStringLiteral("Copiar chave"), true, document_.accessKey, softColor());
    }

    void statusIcons(const QRect &inner, const QList<FiscalStatusIcon> &icons)
    {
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
        const QColor glyph = icon.tone == FiscalTone::textSoft ? look_.colors.text : color;
        paintMaterialIcon(p, QRectF(centredRect(box, 15, 15)), icon.icon, glyph);
    }

    void files()
    {
        const QRect pair = centredRect(cell_, 2 * gridButtonSide, gridButtonSide);
        const bool xml = document_.hasXml;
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
        if (model_.isManifesting(row_)) {
            spinner(centredRect(cell_, 34, 34), 3);
            return;
        }
        const QList<FiscalManifestAction> &actions = fiscalManifestActions();
        const int count = int(actions.size());
        const QRect strip =
            centredRect(cell_, count * gridManifestSide + (count - 1) * gridManifestGap, gridManifestSide);
        int x = strip.left();
        for (const FiscalManifestAction &action : actions) {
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
        if (enabled && (paint_.hovered == index || paint_.pressed == index)) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect), 6, 6);
            p.fillPath(shape, withOpacity(color, paint_.pressed == index ? 0.16 : 0.10));
            p.restore();
        }
        paintMaterialIcon(
            p, QRectF(centredRect(rect, iconSize, iconSize)), icon, enabled ? color : withOpacity(color, 0.38));
    }

    void spinner(const QRect &box, qreal stroke)
    {
        if (painter())
            paintCircularSpinner(*painter(), QRectF(box), look_.theme.scheme.primary, stroke, paint_.spinnerMs);
    }

    // The amount in the medium body style, drawn smaller when it must (the
    // column widens for what does not fit even then), never cut; the whole
    // amount is the cell's tooltip.
    void value(const QRect &inner)
    {
        const QString &label = model_.valueLabel(row_);
        hits_.append({ FiscalGridHit::tip, inner, label, true, {} });
        if (drawn_->size() <= textIndex_) {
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
        if (!painter() || shown.shown.isEmpty())
            return;
        painter()->setFont(shown.font);
        painter()->setPen(color);
        painter()->drawText(QPointF(origin) + shown.at, shown.shown);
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

QString joinedMessages(const QList<FiscalStatusIcon> &icons, const QString &separator)
{
    QStringList messages;
    for (const FiscalStatusIcon &icon : icons)
        messages.append(icon.message);
    return messages.join(separator);
}

} // namespace

// --- model -------------------------------------------------------------------

FiscalDocumentsTableModel::FiscalDocumentsTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FiscalDocumentsTableModel::setDocuments(QList<FiscalDocumentItem> documents)
{
    beginResetModel();
    documents_ = std::move(documents);
    // The keys and values are read for every row (selection, the value
    // column's width); the rest of a row's texts when it is first drawn,
    // copied or asked for its tooltip.
    texts_.clear();
    texts_.resize(documents_.size());
    keys_.clear();
    keys_.reserve(documents_.size());
    values_.clear();
    values_.reserve(documents_.size());
    for (const FiscalDocumentItem &document : std::as_const(documents_)) {
        keys_.append(document.selectionKey());
        values_.append(document.valueLabel());
    }
    endResetModel();
}

const FiscalGridRowTexts &FiscalDocumentsTableModel::rowTexts(int row) const
{
    std::optional<FiscalGridRowTexts> &texts = texts_[std::size_t(row)];
    if (!texts) {
        const FiscalDocumentItem &document = documents_.at(row);
        FiscalGridRowTexts made;
        made.number = document.displayNumber();
        if (document.issuedAt)
            made.issued = formatDateTimeShort(*document.issuedAt);
        made.issuer = document.issuerName.trimmed();
        made.cnpjLine = fiscalDocumentCnpjLine(document).trimmed();
        made.badge = fiscalDocumentModelBadge(document);
        made.sefaz = fiscalSefazStatusIcons(document);
        made.manifestation = fiscalManifestStatusIcon(document);
        made.mde = fiscalMdeStatusIcon(document);
        made.entry = fiscalEntryStatusIcon(document);
        texts = std::move(made);
    }
    return *texts;
}

void FiscalDocumentsTableModel::setMarks(FiscalDocumentsGridMarks marks)
{
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    if (!documents_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(documents_.size()) - 1, fiscal_grid::columnCount - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, selectColumn, selectColumn);
}

bool FiscalDocumentsTableModel::isSelected(int row) const
{
    return marks_.selectedKeys.contains(keys_.at(row));
}

bool FiscalDocumentsTableModel::isManifesting(int row) const
{
    return marks_.manifestingKey && *marks_.manifestingKey == keys_.at(row);
}

bool FiscalDocumentsTableModel::isLoadingDetails(int row) const
{
    return marks_.detailsKey && *marks_.detailsKey == keys_.at(row);
}

Qt::CheckState FiscalDocumentsTableModel::selectAllState() const
{
    return fiscalDocumentsSelectionCounts(documents_, marks_.selectedKeys).selectAllState();
}

int FiscalDocumentsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(documents_.size());
}

int FiscalDocumentsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fiscal_grid::columnCount;
}

QString FiscalDocumentsTableModel::columnTitle(int column)
{
    static const QStringList titles = { QString(), QStringLiteral("Nota"), QStringLiteral("Ver"),
        QStringLiteral("Emitente"), QStringLiteral("Chave"), QStringLiteral("Valor"), QStringLiteral("SEFAZ"),
        QStringLiteral("Manifestacao"), QStringLiteral("MD-e"), QStringLiteral("Escrituracao"),
        QStringLiteral("Arquivos"), QStringLiteral("Manifestar") };
    return titles.value(column);
}

QVariant FiscalDocumentsTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FiscalDocumentItem &document = documents_.at(index.row());
    const int column = index.column();
    if (role == Qt::CheckStateRole)
        return column == selectColumn ? QVariant(isSelected(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        if (column == valueColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (column == noteColumn || column == issuerColumn || column == keyColumn)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignCenter);
    }
    const FiscalGridRowTexts &texts = rowTexts(index.row());
    const auto joined = [](QStringList parts) {
        parts.removeAll(QString());
        return parts.join(QStringLiteral(" - "));
    };
    if (role == Qt::DisplayRole) {
        switch (column) {
        case noteColumn:
            return joined({ texts.number, document.branchName, texts.issued });
        case issuerColumn:
            return joined({ texts.issuer, texts.cnpjLine });
        case keyColumn:
            return document.accessKey;
        case valueColumn:
            return valueLabel(index.row());
        case sefazColumn:
            return joinedMessages(texts.sefaz, QStringLiteral(" "));
        case manifestationColumn:
            return manifestStatusLabel(document.manifestationStatus);
        case mdeColumn:
            return texts.mde.message;
        case entryColumn:
            return texts.entry.message;
        default:
            return QString();
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (column) {
        case noteColumn:
            return plainToolTip(texts.badge.tooltip);
        case viewColumn:
            return QStringLiteral("Visualizar nota fiscal");
        case issuerColumn:
            return plainToolTip(texts.issuer);
        case keyColumn:
            return plainToolTip(document.accessKey);
        case valueColumn:
            return valueLabel(index.row());
        case sefazColumn:
            return plainToolTip(joinedMessages(texts.sefaz, QStringLiteral("\n")));
        case manifestationColumn:
            return plainToolTip(texts.manifestation.message);
        case mdeColumn:
            return plainToolTip(texts.mde.message);
        case entryColumn:
            return plainToolTip(texts.entry.message);
        case filesColumn:
            return document.hasXml ? QStringLiteral("Baixar XML") : QStringLiteral("XML completo indisponivel");
        default:
            return QVariant();
        }
    }
    return {};
}

QVariant FiscalDocumentsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= fiscal_grid::columnCount)
        return {};
    if (role == Qt::DisplayRole)
        return columnTitle(section);
    if (role == Qt::CheckStateRole && section == selectColumn)
        return QVariant(selectAllState());
    if (role == Qt::SizeHintRole)
        return QSize(columnWidths[std::size_t(section)], headerHeight);
    return {};
}

Qt::ItemFlags FiscalDocumentsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// --- header ------------------------------------------------------------------

FiscalDocumentsGridHeader::FiscalDocumentsGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("fiscalDocumentsGridHeader"));
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setFixedHeight(headerHeight);
    setMouseTracking(true);
}

void FiscalDocumentsGridHeader::setOnSelectPage(std::function<void(std::optional<bool>)> onSelectPage)
{
    onSelectPage_ = std::move(onSelectPage);
}

QRect FiscalDocumentsGridHeader::selectAllRect() const
{
    const QRect section(sectionViewportPosition(selectColumn), 0, sectionSize(selectColumn), height());
    return centredRect(section, 32, 32);
}

void FiscalDocumentsGridHeader::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The top corners follow the grid's box; the bottom edge runs straight.
    const QRectF area(viewport()->rect());
    QPainterPath shape;
    shape.addRoundedRect(area.adjusted(0, 0, 0, gridCornerRadius), gridCornerRadius - 1, gridCornerRadius - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bounds;
    bounds.addRect(area);
    painter.fillPath(shape.intersected(bounds), orvella(this).surfaceMuted);
    painter.restore();
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        if (rect.intersects(event->rect()))
            paintSection(&painter, rect, logical);
    }
}

void FiscalDocumentsGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex == selectColumn) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = centredRect(rect, 18, 18);
        option.state |= QStyle::State_Enabled;
        const auto state = model()
            ? Qt::CheckState(model()->headerData(selectColumn, Qt::Horizontal, Qt::CheckStateRole).toInt())
            : Qt::Unchecked;
        option.state |= state == Qt::Checked ? QStyle::State_On
            : state == Qt::PartiallyChecked  ? QStyle::State_NoChange
                                             : QStyle::State_Off;
        if (selectAllRect().contains(mapFromGlobal(QCursor::pos())) && underMouse())
            option.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, painter, this);
        return;
    }
    const QString title = FiscalDocumentsTableModel::columnTitle(logicalIndex);
    const QFont font = themeOf(this).text.labelMedium.withWeight(900).font();
    const QRect inner = rect.adjusted(gridCellPadding, 0, -gridCellPadding, 0);
    Qt::Alignment align = Qt::AlignLeft;
    if (logicalIndex == valueColumn)
        align = Qt::AlignRight;
    else if (logicalIndex != noteColumn && logicalIndex != issuerColumn && logicalIndex != keyColumn)
        align = Qt::AlignHCenter;
    painter->save();
    painter->setFont(font);
    painter->setPen(orvella(this).textSoft);
    painter->drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
        QFontMetrics(font).elidedText(title, Qt::ElideRight, inner.width()));
    painter->restore();
}

void FiscalDocumentsGridHeader::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton && selectAllRect().contains(event->position().toPoint());
    event->accept();
}

void FiscalDocumentsGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = pressed_ && selectAllRect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (!clicked || !onSelectPage_ || !model())
        return;
    const auto state = Qt::CheckState(model()->headerData(selectColumn, Qt::Horizontal, Qt::CheckStateRole).toInt());
    onSelectPage_(state == Qt::Unchecked);
}

void FiscalDocumentsGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(selectAllRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update(selectAllRect());
    event->accept();
}

void FiscalDocumentsGridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

// --- table -------------------------------------------------------------------

FiscalDocumentsTable::FiscalDocumentsTable(FiscalDocumentsTableModel *model, QWidget *parent)
    : QTableView(parent)
    , model_(model)
    , header_(new FiscalDocumentsGridHeader(this))
    , spinnerFrames_(new QTimer(this))
{
    setObjectName(QStringLiteral("fiscalDocumentsTable"));
    setHorizontalHeader(header_);
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(fiscal_grid::rowHeight);
    verticalHeader()->setDefaultSectionSize(fiscal_grid::rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setAutoScroll(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The grid's box shows through: rows and header paint their own fills.
    viewport()->setAutoFillBackground(false);
    header_->viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    header_->setPalette(clear);
    const auto applyWidths = [this] {
        for (int column = 0; column < fiscal_grid::columnCount; ++column)
            setColumnWidth(column, columnWidths[std::size_t(column)]);
        setColumnWidth(valueColumn, fiscalGridValueColumnWidth(gridLookOf(this).value, *model_));
    };
    applyWidths();
    // A reset gives the header its default section sizes back.
    connect(model_, &QAbstractItemModel::modelReset, this, applyWidths);
    connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    connect(model_, &QAbstractItemModel::headerDataChanged, header_->viewport(), qOverload<>(&QWidget::update));
    spinnerFrames_->setInterval(gridSpinnerFrameMs);
    connect(spinnerFrames_, &QTimer::timeout, this, [this] {
        for (int row = 0; row < model_->rowCount(); ++row) {
            if (model_->isManifesting(row))
                updateCell(row, manifestColumn);
            if (model_->isLoadingDetails(row))
                updateCell(row, viewColumn);
        }
    });
}

void FiscalDocumentsTable::setHandlers(FiscalDocumentsGridHandlers handlers)
{
    handlers_ = std::move(handlers);
    header_->setOnSelectPage(handlers_.onSelectPage);
}

void FiscalDocumentsTable::syncSpinners()
{
    bool spinning = false;
    for (int row = 0; row < model_->rowCount() && !spinning; ++row)
        spinning = model_->isManifesting(row) || model_->isLoadingDetails(row);
    if (spinning && !spinnerFrames_->isActive()) {
        spinnerClock_.start();
        spinnerFrames_->start();
    } else if (!spinning) {
        spinnerFrames_->stop();
    }
}

void FiscalDocumentsTable::updateCell(int row, int column)
{
    viewport()->update(visualRect(model_->index(row, column)));
}

QList<FiscalGridHit> FiscalDocumentsTable::hitsAt(int row, int column) const
{
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= fiscal_grid::columnCount)
        return {};
    const GridLook look = gridLookOf(this);
    const QRect cell = visualRect(model_->index(row, column));
    return GridCell(look, *model_, row, cell, {}).layout(column);
}

std::optional<FiscalDocumentsTable::HitRef> FiscalDocumentsTable::hitRefAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return std::nullopt;
    const QList<FiscalGridHit> hits = hitsAt(index.row(), index.column());
    for (int i = 0; i < hits.size(); ++i)
        if (hits[i].rect.contains(pos))
            return HitRef { index.row(), index.column(), i };
    return std::nullopt;
}

std::optional<FiscalGridHit> FiscalDocumentsTable::hitAt(const QPoint &viewportPos) const
{
    const auto ref = hitRefAt(viewportPos);
    if (!ref)
        return std::nullopt;
    return hitsAt(ref->row, ref->column).value(ref->index);
}

void FiscalDocumentsTable::setHovered(std::optional<HitRef> hit)
{
    if (hit == hovered_)
        return;
    if (hovered_)
        updateCell(hovered_->row, hovered_->column);
    hovered_ = hit;
    if (hovered_)
        updateCell(hovered_->row, hovered_->column);
}

void FiscalDocumentsTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const GridLook look = gridLookOf(this);
    const QRect area = event->rect();
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    // The last row's fill follows the grid's rounded bottom corners while no
    // scrollbar stands under the rows. (No clip path over the rows: a path
    // clip makes every fill under it many times slower.)
    const bool barShown = horizontalScrollBar()->isVisible();
    const auto fillRow = [&](const QRect &line, int row, const QColor &color) {
        if (barShown || row != rows - 1) {
            painter.fillRect(line, color);
            return;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(line).adjusted(0, -gridCornerRadius, 0, 0), gridCornerRadius - 1, gridCornerRadius - 1);
        QPainterPath bounds;
        bounds.addRect(QRectF(line));
        painter.fillPath(shape.intersected(bounds), color);
        painter.restore();
    };
    int first = rowAt(area.top());
    int last = rowAt(area.bottom());
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rows - 1;
    const QItemSelectionModel *selection = selectionModel();
    const qint64 spinnerMs = spinnerClock_.isValid() ? spinnerClock_.elapsed() : 0;
    for (int row = first; row <= last; ++row) {
        const QRect line(0, rowViewportPosition(row), viewport()->width(), fiscal_grid::rowHeight);
        if (model_->isSelected(row))
            fillRow(line, row, withOpacity(look.colors.success, 0.07));
        else if (row % 2 == 0)
            fillRow(line, row, withOpacity(look.colors.surfaceMuted, 0.45));
        painter.fillRect(QRect(line.left(), line.top(), line.width(), 1), look.colors.border);
        for (int column = 0; column < fiscal_grid::columnCount; ++column) {
            const QRect cell(columnViewportPosition(column), line.top(), columnWidth(column), fiscal_grid::rowHeight);
            if (!cell.intersects(area))
                continue;
            const QModelIndex index = model_->index(row, column);
            if (selection && selection->isSelected(index))
                painter.fillRect(cell.adjusted(0, 1, 0, 0), withOpacity(look.theme.scheme.primary, 0.12));
            GridCellPaint paint;
            paint.painter = &painter;
            paint.spinnerMs = spinnerMs;
            if (hovered_ && hovered_->row == row && hovered_->column == column)
                paint.hovered = hovered_->index;
            if (pressed_ && pressed_->row == row && pressed_->column == column)
                paint.pressed = pressed_->index;
            GridCell(look, *model_, row, cell, paint).layout(column);
        }
    }
}

void FiscalDocumentsTable::run(const FiscalGridHit &hit, int row)
{
    if (row < 0 || row >= model_->rowCount() || !hit.enabled)
        return;
    // A copy: the handler may replace the page under the grid.
    const FiscalDocumentItem document = model_->document(row);
    const FiscalDocumentsGridHandlers handlers = handlers_;
    switch (hit.kind) {
    case FiscalGridHit::select:
        if (handlers.onSelectDocument)
            handlers.onSelectDocument(document.selectionKey(), !model_->isSelected(row));
        break;
    case FiscalGridHit::copyNumber:
    case FiscalGridHit::copyIssuer:
    case FiscalGridHit::copyCnpj:
    case FiscalGridHit::copyKey:
        if (handlers.onCopy)
            handlers.onCopy(hit.argument);
        break;
    case FiscalGridHit::details:
        if (handlers.onViewDetails)
            handlers.onViewDetails(document);
        break;
    case FiscalGridHit::xml:
        if (handlers.onDownload)
            handlers.onDownload(document, fiscal_documents::xmlFile);
        break;
    case FiscalGridHit::danfe:
        if (handlers.onDownload)
            handlers.onDownload(document, fiscal_documents::danfeFile);
        break;
    case FiscalGridHit::manifest:
        if (handlers.onManifest)
            handlers.onManifest(document, hit.argument);
        break;
    case FiscalGridHit::tip:
        break;
    }
}

void FiscalDocumentsTable::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto ref = hitRefAt(pos);
    if (ref && event->button() == Qt::LeftButton) {
        const FiscalGridHit hit = hitsAt(ref->row, ref->column).value(ref->index);
        if (hit.clickable()) {
            // A control takes the press: no cell selection starts here.
            pressed_ = hit.enabled ? ref : std::nullopt;
            if (pressed_)
                updateCell(ref->row, ref->column);
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void FiscalDocumentsTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed_) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const HitRef pressed = *pressed_;
    pressed_.reset();
    updateCell(pressed.row, pressed.column);
    event->accept();
    if (hitRefAt(event->position().toPoint()) == pressed)
        run(hitsAt(pressed.row, pressed.column).value(pressed.index), pressed.row);
}

void FiscalDocumentsTable::mouseMoveEvent(QMouseEvent *event)
{
    const auto ref = hitRefAt(event->position().toPoint());
    std::optional<HitRef> control;
    if (ref) {
        const FiscalGridHit hit = hitsAt(ref->row, ref->column).value(ref->index);
        if (hit.clickable() && hit.enabled)
            control = ref;
    }
    setHovered(control);
    viewport()->setCursor(control ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!pressed_)
        QTableView::mouseMoveEvent(event);
}

void FiscalDocumentsTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto ref = hitRefAt(event->position().toPoint());
    if (ref && hitsAt(ref->row, ref->column).value(ref->index).clickable()) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void FiscalDocumentsTable::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QTableView::leaveEvent(event);
}

QString FiscalDocumentsTable::selectedText() const
{
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QStringList lines;
    int row = -1;
    QStringList cells;
    for (const QModelIndex &index : std::as_const(indexes)) {
        if (index.row() != row && row >= 0) {
            lines.append(cells.join(u'\t'));
            cells.clear();
        }
        row = index.row();
        cells.append(index.data(Qt::DisplayRole).toString());
    }
    if (row >= 0)
        lines.append(cells.join(u'\t'));
    return lines.join(u'\n');
}

void FiscalDocumentsTable::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty() && handlers_.onCopy)
        handlers_.onCopy(text);
}

void FiscalDocumentsTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FiscalDocumentsTable::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && selectionModel() && !selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(materialIcon(QStringLiteral("outlined/content_copy"), orvella(this).textSoft),
        QStringLiteral("Copiar"), this, [this] { copySelection(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selectionModel() && selectionModel()->hasSelection());
    menu->addAction(QStringLiteral("Selecionar tudo"), this, [this] { selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
}

bool FiscalDocumentsTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto hit = hitAt(help->pos());
        if (hit && !hit->tooltip.isEmpty())
            QToolTip::showText(help->globalPos(), hit->tooltip, viewport(), hit->rect);
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

// --- grid --------------------------------------------------------------------

FiscalDocumentsGrid::FiscalDocumentsGrid(QWidget *parent)
    : QWidget(parent)
    , model_(new FiscalDocumentsTableModel(this))
    , table_(new FiscalDocumentsTable(model_, this))
    , followingBar_(new FollowingScrollBar(table_))
{
    setObjectName(QStringLiteral("fiscalDocumentsGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // No layout: the grid answers its height for a width itself, and the
    // table fills it inside the outline.
    table_->setGeometry(rect().adjusted(1, 1, -1, -1));
    QScrollBar *bar = table_->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        wantedOffset_ = value;
        if (onScrolled_)
            onScrolled_(value);
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        // Once the columns fit again the position asked for is reachable.
        if (bar->value() != wantedOffset_ && wantedOffset_ <= max) {
            const QSignalBlocker block(bar);
            bar->setValue(wantedOffset_);
            table_->viewport()->update();
            table_->gridHeader()->viewport()->update();
        }
    });
    fitHeight();
}

void FiscalDocumentsGrid::setHandlers(FiscalDocumentsGridHandlers handlers)
{
    table_->setHandlers(std::move(handlers));
}

void FiscalDocumentsGrid::setDocuments(QList<FiscalDocumentItem> documents)
{
    const int offset = wantedOffset_;
    QScrollBar *bar = table_->horizontalScrollBar();
    {
        // The reset shrinks the columns for a moment: the sideways position
        // the operator left stays what it was.
        const QSignalBlocker block(bar);
        model_->setDocuments(std::move(documents));
        bar->setValue(offset);
    }
    wantedOffset_ = offset;
    fitHeight();
    table_->syncSpinners();
}

void FiscalDocumentsGrid::setMarks(FiscalDocumentsGridMarks marks)
{
    model_->setMarks(std::move(marks));
    table_->syncSpinners();
}

void FiscalDocumentsGrid::setScrollOffset(int offset)
{
    wantedOffset_ = std::max(0, offset);
    table_->horizontalScrollBar()->setValue(wantedOffset_);
}

int FiscalDocumentsGrid::scrollOffset() const
{
    return table_->horizontalScrollBar()->value();
}

int FiscalDocumentsGrid::contentWidth() const
{
    return table_->horizontalHeader()->length();
}

int FiscalDocumentsGrid::heightForWidth(int width) const
{
    const bool scrolls = width - 2 < contentWidth();
    const int bar =
        scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_->horizontalScrollBar()) : 0;
    return 2 + headerHeight + model_->rowCount() * fiscal_grid::rowHeight + bar;
}

QSize FiscalDocumentsGrid::sizeHint() const
{
    return { contentWidth() + 2, heightForWidth(contentWidth() + 2) };
}

QSize FiscalDocumentsGrid::minimumSizeHint() const
{
    return { 120, heightForWidth(width() > 0 ? width() : contentWidth() + 2) };
}

void FiscalDocumentsGrid::fitHeight()
{
    updateGeometry();
    const int wanted = heightForWidth(width());
    if (height() != wanted && width() > 0)
        resize(width(), wanted);
}

void FiscalDocumentsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    table_->setGeometry(rect().adjusted(1, 1, -1, -1));
    // Whether the scrollbar shows changes the height the rows need.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void FiscalDocumentsGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), gridCornerRadius, gridCornerRadius);
    const AppOrvellaColors &colors = orvella(this);
    painter.fillPath(shape, colors.surface);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(shape);
}

} // namespace varno
