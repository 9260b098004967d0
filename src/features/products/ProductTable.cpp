#include "features/products/ProductTable.h"

#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "platform/Platform.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace varno {

namespace {

constexpr int tableCompactRowHeight = 36;
constexpr int tableWideMinRowHeight = 104;
constexpr int tableWideRowPadding = 12;
constexpr int tableCompactHeaderHeight = 32;
constexpr int tableWideHeaderHeight = 44;
constexpr int tableToolTipWakeUpMs = 350;
constexpr qreal tableInactiveOpacity = 0.62;
constexpr qreal tableChipMaxWidth = 360;

// The fonts of the cells, from the governing theme.
struct TableFonts {
    QFont description;
    qreal descriptionLine = 0;
    QFont small;
    QFont smallBold;
    QFont chip;
    QFont conformance;
    QFont header;
    QFont action;
    QFont badge;

    explicit TableFonts(const QWidget *widget, ProductTableMode mode)
    {
        const TextTheme &text = themeOf(widget).text;
        if (mode == ProductTableMode::wide) {
            const TextStyle style = text.bodyMedium.withWeight(700).withHeight(1.12);
            description = style.font();
            descriptionLine = style.size * 1.12;
        } else {
            description = text.bodySmall.withWeight(700).font();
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
};

int cellGap(ProductTableMode mode)
{
    return mode == ProductTableMode::wide ? 12 : 6;
}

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

QRect contentRect(const QRect &cell, ProductTableColumn column, ProductTableMode mode)
{
    return hasCellGap(column) ? cell.adjusted(0, 0, -cellGap(mode), 0) : cell;
}

QRect centredBox(const QRect &cell, int width, int height)
{
    return QRect(cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - height) / 2, width, height);
}

int indicatorSide(const QWidget *widget)
{
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
}

QRect checkboxIn(const QRect &cell, const QWidget *widget)
{
    const int side = indicatorSide(widget);
    return centredBox(centredBox(cell, cell.width(), std::min(cell.height(), 32)), side, side);
}

QRect blockControlIn(const QRect &cell, ProductTableMode mode, const QWidget *widget)
{
    if (mode == ProductTableMode::wide)
        return centredBox(
            centredBox(cell, std::min(cell.width(), 84), cell.height()), switchTrackWidth, switchTrackHeight);
    return checkboxIn(centredBox(cell, std::min(cell.width(), 42), 28), widget);
}

struct ActionGeometry {
    QRect button;
    QRect icon;
    QRect label;
};

// A short label that should read whole (a date, a button's caption): the
// font a little smaller when the room is too narrow for it, down to 9
// pixels; below that the text is cut.
QFont fittedFont(QFont font, const QString &text, qreal width)
{
    int size = font.pixelSize();
    while (size > 9 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(--size);
    return font;
}

ActionGeometry actionIn(const QRect &cell, ProductTableMode mode, const QString &label, const QFont &font)
{
    const bool wide = mode == ProductTableMode::wide;
    const int height = wide ? 32 : 27;
    const int icon = wide ? 15 : 13;
    const int padding = wide ? 10 : 8;
    const int gap = wide ? 6 : 5;
    const int room = cell.width() - 8 - 2 * padding - icon - gap;
    const int textWidth = QFontMetrics(fittedFont(font, label, room)).horizontalAdvance(label);
    const int width = std::min(cell.width() - 8, 2 * padding + icon + gap + textWidth + 2);
    ActionGeometry geometry;
    geometry.button = QRect(cell.left() + 4, cell.top() + (cell.height() - height) / 2, width, height);
    geometry.icon = QRect(geometry.button.left() + padding, geometry.button.top() + (height - icon) / 2, icon, icon);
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
    return QRect(cell.left() + 2, cell.top() + (cell.height() - 18) / 2, 18, 18);
}

// A bold prefix and a text wrapped to the width in at most maxLines lines,
// the last cut with an ellipsis; painted at origin when a painter is given.
// Returns the size used.
QSizeF boldPrefixText(QPainter *painter, QPointF origin, const QString &prefix, const QString &text, const QFont &font,
    qreal width, int maxLines, const QColor &color)
{
    const QString all = prefix + text;
    QTextLayout layout(all, font);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    layout.setFormats({ QTextLayout::FormatRange { 0, int(prefix.size()), bold } });
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal used = 0;
    int count = 0;
    bool more = false;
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
        used = std::max(used, line.naturalTextWidth());
        ++count;
    }
    layout.endLayout();
    if (painter) {
        painter->save();
        painter->setPen(color);
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout.lineAt(i);
            if (more && i == count - 1) {
                painter->setFont(font);
                const QString rest = QFontMetricsF(font).elidedText(all.mid(line.textStart()), Qt::ElideRight, width);
                painter->drawText(QPointF(origin.x(), origin.y() + line.y() + line.ascent()), rest);
            } else {
                line.draw(painter, origin);
            }
        }
        painter->restore();
    }
    return { used, y };
}

// Where the parts of the wide identity cell go, from the cell's top left.
struct WideIdentity {
    QStringList description;
    qreal descriptionHeight = 0;
    std::optional<QRectF> badge;
    QRectF codes;
    QList<QRectF> chips;
    qreal height = 0;
};

constexpr qreal chipPaddingX = 8;
constexpr qreal chipPaddingY = 5;
constexpr qreal chipIcon = 13;
constexpr qreal chipIconGap = 5;

WideIdentity wideIdentity(const ProductIntegration &product, const TableFonts &fonts, qreal width)
{
    WideIdentity identity;
    identity.description = elidedLines(product.description, fonts.description, width, 2);
    if (identity.description.isEmpty())
        identity.description = { QString() };
    identity.descriptionHeight = fonts.descriptionLine * identity.description.size();
    qreal y = identity.descriptionHeight + 4;
    if (!product.activeInVireveve) {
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
    for (const ProductTaxChip &chip : productTaxChips(product)) {
        const qreal textRoom = maxChip - 2 * chipPaddingX - chipIcon - chipIconGap;
        const QSizeF text = boldPrefixText(
            nullptr, {}, chip.topic + QStringLiteral(": "), chip.description, fonts.chip, textRoom, 2, {});
        const qreal chipWidth = std::ceil(2 * chipPaddingX + chipIcon + chipIconGap + text.width());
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
    identity.height = y + rowHeight;
    return identity;
}

// The wide changes box from the cell's top left.
struct WideChangesBox {
    ProductWideChanges cell;
    QStringList reason;
    QStringList nextStep;
    qreal height = 0;
};

WideChangesBox wideChangesBox(const ProductIntegration &product, const TableFonts &fonts, qreal width)
{
    WideChangesBox box;
    box.cell = productWideChanges(product);
    const qreal line = QFontMetricsF(fonts.small).height();
    using Kind = ProductWideChanges::Kind;
    if (box.cell.kind == Kind::none || box.cell.kind == Kind::changes) {
        box.height = line * box.cell.lines.size();
        return box;
    }
    const qreal inner = width - 16;
    box.reason = elidedLines(box.cell.reason, fonts.small, inner, 2);
    if (box.cell.kind == Kind::applicationIssue)
        box.nextStep = elidedLines(box.cell.nextStep, fonts.small, inner, 2);
    box.height = 8 + std::max<qreal>(16, QFontMetricsF(fonts.smallBold).height()) + 3 + line * box.reason.size()
        + (box.nextStep.isEmpty() ? 0 : 3 + line * box.nextStep.size()) + 8;
    return box;
}

void paintCheckbox(QPainter *painter, const QWidget *widget, const QRect &box, bool ticked, bool enabled)
{
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = box;
    option.state = QStyle::State_None;
    option.state |= ticked ? QStyle::State_On : QStyle::State_Off;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, widget);
}

void paintElided(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color,
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft)
{
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(rect, int(alignment), QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

void paintFitted(QPainter *painter, const QRect &rect, const QString &text, const QFont &font, const QColor &color)
{
    paintElided(painter, rect, text, fittedFont(font, text, rect.width()), color);
}

void paintTaxChip(QPainter *painter, const QRectF &box, const ProductTaxChip &chip, const TableFonts &fonts,
    const AppOrvellaColors &colors, bool dark)
{
    const QColor tone = returnTopicColor(chip.status, dark);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter->fillPath(shape, withOpacity(tone, 0.10));
    painter->setPen(QPen(withOpacity(tone, 0.42), 1));
    painter->drawPath(shape);
    const QRectF icon(box.left() + chipPaddingX, box.top() + chipPaddingY, chipIcon, chipIcon);
    paintMaterialIcon(*painter, icon, chip.icon, tone);
    const qreal textLeft = icon.right() + chipIconGap;
    boldPrefixText(painter, QPointF(textLeft, box.top() + chipPaddingY), chip.topic + QStringLiteral(": "),
        chip.description, fonts.chip, box.right() - chipPaddingX - textLeft + 1, 2,
        chip.noReturn() ? colors.warning : colors.text);
}

void paintToneBox(QPainter *painter, const QRectF &box, const QColor &tone, qreal fill, qreal border)
{
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(shape, withOpacity(tone, fill));
    painter->setPen(QPen(withOpacity(tone, border), 1));
    painter->drawPath(shape);
}

// The wide changes cell's box, when it has one.
QRectF wideChangesBoxRect(const QRect &content, qreal height)
{
    return QRectF(content.left(), content.top() + (content.height() - height) / 2.0, content.width(), height);
}

QRectF wideIdentityOrigin(const QRect &content, qreal height)
{
    return QRectF(content.left(), content.top() + (content.height() - height) / 2.0, content.width(), height);
}

} // namespace

// ---- Columns ----

QList<ProductTableColumn> productTableColumns(ProductTableMode mode, bool reviewTab)
{
    QList<ProductTableColumn> columns;
    for (const ProductTableColumn column : { ProductTableColumn::selection, ProductTableColumn::product,
             ProductTableColumn::lc224, ProductTableColumn::conformance, ProductTableColumn::changes,
             ProductTableColumn::sent, ProductTableColumn::received, ProductTableColumn::branch,
             ProductTableColumn::block, ProductTableColumn::action, ProductTableColumn::overflow }) {
        if (column == ProductTableColumn::changes && reviewTab)
            continue;
        if (productTableColumnWidth(column, mode) <= 0)
            continue;
        columns.append(column);
    }
    return columns;
}

int productTableColumnWidth(ProductTableColumn column, ProductTableMode mode)
{
    const bool wide = mode == ProductTableMode::wide;
    switch (column) {
    case ProductTableColumn::selection:
        return wide ? 42 : 30;
    case ProductTableColumn::product:
        return wide ? 650 : 430;
    case ProductTableColumn::lc224:
        return wide ? 64 : 42;
    case ProductTableColumn::conformance:
        return wide ? 160 : 120;
    case ProductTableColumn::changes:
        return wide ? 370 : 280;
    case ProductTableColumn::sent:
        return wide ? 130 : 108;
    case ProductTableColumn::received:
        return wide ? 140 : 118;
    case ProductTableColumn::branch:
        return wide ? 0 : 158;
    case ProductTableColumn::block:
        return wide ? 90 : 58;
    case ProductTableColumn::action:
        return wide ? 170 : 152;
    case ProductTableColumn::overflow:
        return wide ? 42 : 36;
    }
    return 0;
}

int productTableColumnsWidth(ProductTableMode mode, bool reviewTab)
{
    int width = 0;
    for (const ProductTableColumn column : productTableColumns(mode, reviewTab))
        width += productTableColumnWidth(column, mode);
    return width;
}

QString productTableHeaderLabel(ProductTableColumn column, bool issuesTab)
{
    switch (column) {
    case ProductTableColumn::selection:
        return {};
    case ProductTableColumn::product:
        return QStringLiteral("Produto");
    case ProductTableColumn::lc224:
        return QStringLiteral("LC");
    case ProductTableColumn::conformance:
        return QStringLiteral("Conferência");
    case ProductTableColumn::changes:
        return issuesTab ? QStringLiteral("Motivo") : QStringLiteral("Alteracoes");
    case ProductTableColumn::sent:
        return QStringLiteral("Envio");
    case ProductTableColumn::received:
        return QStringLiteral("Recebimento");
    case ProductTableColumn::branch:
        return QStringLiteral("Filial");
    case ProductTableColumn::block:
        return QStringLiteral("Bloq.");
    case ProductTableColumn::action:
        return QStringLiteral("Acao");
    case ProductTableColumn::overflow:
        return {};
    }
    return {};
}

// ---- Model ----

ProductTableModel::ProductTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , columns_(productTableColumns(mode_, reviewTab_))
{
}

void ProductTableModel::setLayout(ProductTableMode mode, bool reviewTab, bool issuesTab)
{
    if (mode == mode_ && reviewTab == reviewTab_ && issuesTab == issuesTab_)
        return;
    beginResetModel();
    mode_ = mode;
    reviewTab_ = reviewTab;
    issuesTab_ = issuesTab;
    columns_ = productTableColumns(mode_, reviewTab_);
    endResetModel();
}

void ProductTableModel::setProducts(const QList<ProductIntegration> &products)
{
    if (products == products_)
        return;
    beginResetModel();
    products_ = products;
    keys_.clear();
    keys_.reserve(products_.size());
    for (const ProductIntegration &product : std::as_const(products_))
        keys_.append(productBlockKey(product));
    endResetModel();
    Q_EMIT keysChanged();
}

void ProductTableModel::setKeys(const QSet<QString> &selection, const QSet<QString> &blocked)
{
    if (selection == selection_ && blocked == blocked_)
        return;
    QList<int> changedRows;
    for (int row = 0; row < keys_.size(); ++row) {
        const QString &key = keys_.at(row);
        if (selection.contains(key) != selection_.contains(key) || blocked.contains(key) != blocked_.contains(key))
            changedRows.append(row);
    }
    selection_ = selection;
    blocked_ = blocked;
    const int lastColumn = columnCount() - 1;
    for (const int row : std::as_const(changedRows))
        Q_EMIT dataChanged(index(row, 0), index(row, lastColumn));
    Q_EMIT keysChanged();
}

bool ProductTableModel::isSelected(int row) const
{
    return row >= 0 && row < keys_.size() && selection_.contains(keys_.at(row));
}

bool ProductTableModel::isBlocked(int row) const
{
    return row >= 0 && row < keys_.size() && blocked_.contains(keys_.at(row));
}

bool ProductTableModel::hasSelectable() const
{
    return std::any_of(
        products_.cbegin(), products_.cend(), [](const auto &product) { return product.activeInVireveve; });
}

bool ProductTableModel::allSelected() const
{
    bool any = false;
    for (int row = 0; row < products_.size(); ++row) {
        if (!products_.at(row).activeInVireveve)
            continue;
        any = true;
        if (!selection_.contains(keys_.at(row)))
            return false;
    }
    return any;
}

int ProductTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(products_.size());
}

int ProductTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString ProductTableModel::cellText(int row, ProductTableColumn column) const
{
    const ProductIntegration &product = products_.at(row);
    switch (column) {
    case ProductTableColumn::selection:
    case ProductTableColumn::overflow:
        return {};
    case ProductTableColumn::product:
        return product.description + QStringLiteral(" - ") + productCodesLine(product, mode_);
    case ProductTableColumn::lc224:
        return product.lc224Active ? QStringLiteral("Ativa") : QStringLiteral("Inativa");
    case ProductTableColumn::conformance:
        return productConformanceCell(product).label;
    case ProductTableColumn::changes:
        if (mode_ == ProductTableMode::compact)
            return productCompactChanges(product).text;
        else {
            const ProductWideChanges changes = productWideChanges(product);
            if (changes.kind == ProductWideChanges::Kind::review)
                return changes.title + QStringLiteral(": ") + changes.reason;
            if (changes.kind == ProductWideChanges::Kind::applicationIssue)
                return changes.title + QStringLiteral(": ") + changes.reason + QStringLiteral(" ") + changes.nextStep;
            return changes.lines.join(QStringLiteral(" "));
        }
    case ProductTableColumn::sent:
        return sentTimeLabel(product.sentAt);
    case ProductTableColumn::received:
        return receivedTimeLabel(product.receivedAt);
    case ProductTableColumn::branch:
        return product.branchName;
    case ProductTableColumn::block:
        return productBlockShownOn(product, isBlocked(row)) ? QStringLiteral("Nao enviar") : QStringLiteral("Enviar");
    case ProductTableColumn::action:
        return productRowAction(product).label;
    }
    return {};
}

QString ProductTableModel::cellToolTip(int row, ProductTableColumn column) const
{
    const ProductIntegration &product = products_.at(row);
    switch (column) {
    case ProductTableColumn::product:
        return productIdentityTooltip(product, mode_);
    case ProductTableColumn::lc224:
        return lc224StatusTooltip(product.lc224Active);
    case ProductTableColumn::conformance:
        return productConformanceCell(product).tooltip;
    case ProductTableColumn::changes:
        return mode_ == ProductTableMode::compact ? productCompactChanges(product).tooltip
                                                  : productWideChanges(product).tooltip;
    case ProductTableColumn::block:
        return productBlockTooltip(product, productBlockShownOn(product, isBlocked(row)));
    case ProductTableColumn::action:
        return productRowAction(product).tooltip;
    case ProductTableColumn::overflow:
        return QStringLiteral("Mais acoes do produto");
    default:
        return {};
    }
}

QVariant ProductTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= products_.size() || index.column() >= columns_.size())
        return {};
    const ProductTableColumn column = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), column);
    case Qt::ToolTipRole: {
        const QString tip = cellToolTip(index.row(), column);
        return tip.isEmpty() ? QVariant() : QVariant(plainToolTip(tip));
    }
    case Qt::CheckStateRole:
        if (column == ProductTableColumn::selection)
            return isSelected(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (column == ProductTableColumn::block)
            return productBlockShownOn(products_.at(index.row()), isBlocked(index.row())) ? Qt::Checked : Qt::Unchecked;
        return {};
    case ProductRowRole:
        return index.row();
    default:
        return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return productTableHeaderLabel(columns_.at(section), issuesTab_);
}

Qt::ItemFlags ProductTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- Delegate ----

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

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(cell, colors.card);
    if (!product.activeInVireveve)
        painter->fillRect(cell, withOpacity(colors.surfaceMuted, 0.55));
    if (view->hoveredRow() == row)
        painter->fillRect(cell, withOpacity(brandColor(), 0.06));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, withOpacity(brandColor(), 0.14));
    painter->setPen(QPen(colors.border, 1));
    painter->drawLine(QPointF(cell.left(), cell.bottom() + 0.5), QPointF(cell.right() + 1, cell.bottom() + 0.5));

    painter->setOpacity(product.activeInVireveve ? 1.0 : tableInactiveOpacity);
    const QRect content = contentRect(cell, column, mode);
    switch (column) {
    case ProductTableColumn::selection:
        paintCheckbox(painter, view, checkboxIn(cell, view), model->isSelected(row), product.activeInVireveve);
        break;
    case ProductTableColumn::product:
        if (mode == ProductTableMode::compact) {
            int left = content.left();
            if (!product.activeInVireveve) {
                paintMaterialIcon(*painter, QRectF(left, content.center().y() - 7, 14, 14),
                    QStringLiteral("outlined/visibility_off"), colors.textMuted);
                left += 18;
            }
            const int free = content.right() - left;
            const int descriptionWidth = free * 5 / 8;
            paintElided(painter, QRect(left, content.top(), descriptionWidth - 6, content.height()),
                product.description, fonts.description, colors.text);
            paintElided(painter,
                QRect(left + descriptionWidth, content.top(), free - descriptionWidth, content.height()),
                productCodesLine(product, mode), fonts.small, colors.textSoft);
        } else {
            const WideIdentity identity = wideIdentity(product, fonts, content.width());
            const QRectF origin = wideIdentityOrigin(content, identity.height);
            paintLines(*painter, identity.description, fonts.description, colors.text, origin.topLeft(),
                fonts.descriptionLine);
            if (identity.badge) {
                const QRectF badge = identity.badge->translated(origin.topLeft());
                QPainterPath shape;
                shape.addRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
                painter->fillPath(shape, colors.disabledFill);
                painter->setPen(QPen(withOpacity(colors.borderStrong, 0.35), 1));
                painter->drawPath(shape);
                paintMaterialIcon(*painter, QRectF(badge.left() + 6, badge.top() + 4, 12, 12),
                    QStringLiteral("outlined/visibility_off"), colors.textMuted);
                paintElided(painter, badge.adjusted(22, 0, -4, 0).toRect(), QStringLiteral("Inativo no Vireveve"),
                    fonts.badge, colors.textMuted);
            }
            paintElided(painter, identity.codes.translated(origin.topLeft()).toRect(), productCodesLine(product, mode),
                fonts.small, colors.textSoft);
            const QList<ProductTaxChip> chips = productTaxChips(product);
            for (int i = 0; i < chips.size() && i < identity.chips.size(); ++i)
                paintTaxChip(
                    painter, identity.chips.at(i).translated(origin.topLeft()), chips.at(i), fonts, colors, dark);
        }
        break;
    case ProductTableColumn::lc224: {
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
            if (box.cell.kind == Kind::none || box.cell.kind == Kind::changes) {
                for (int i = 0; i < box.cell.lines.size(); ++i)
                    paintElided(painter, QRectF(area.left(), area.top() + i * line, area.width(), line).toRect(),
                        box.cell.lines.at(i), fonts.small, box.cell.kind == Kind::none ? colors.textSoft : colors.text);
                break;
            }
            const bool review = box.cell.kind == Kind::review;
            const QColor tone = review ? colors.warning : colors.danger;
            paintToneBox(painter, area, tone, review ? 0.10 : 0.08, review ? 0.38 : 0.34);
            qreal y = area.top() + 8;
            paintMaterialIcon(*painter, QRectF(area.left() + 8, y + 1, 14, 14),
                review ? QStringLiteral("outlined/rate_review") : QStringLiteral("outlined/error_outline"), tone);
            const qreal titleHeight = std::max<qreal>(16, QFontMetricsF(fonts.smallBold).height());
            paintElided(painter, QRectF(area.left() + 28, y, area.width() - 36, titleHeight).toRect(), box.cell.title,
                fonts.smallBold, colors.text);
            y += titleHeight + 3;
            y += paintLines(*painter, box.reason, fonts.small, colors.text, QPointF(area.left() + 8, y));
            if (!box.nextStep.isEmpty())
                paintLines(*painter, box.nextStep, fonts.small, colors.textSoft, QPointF(area.left() + 8, y + 3));
        }
        break;
    case ProductTableColumn::sent:
        paintFitted(painter, content, sentTimeLabel(product.sentAt), fonts.small, colors.text);
        break;
    case ProductTableColumn::received:
        paintFitted(painter, content, receivedTimeLabel(product.receivedAt), fonts.small, colors.text);
        break;
    case ProductTableColumn::branch:
        paintElided(painter, content, product.branchName, fonts.small, colors.text);
        break;
    case ProductTableColumn::block: {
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
        const ActionGeometry geometry = actionIn(cell, mode, action.label, fonts.action);
        const QColor tone = productToneColor(action.tone, colors);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(geometry.button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (view->hoveredRow() == row)
            painter->fillPath(shape, withOpacity(tone, 0.06));
        painter->setPen(QPen(withOpacity(tone, 0.42), 1));
        painter->drawPath(shape);
        paintMaterialIcon(*painter, geometry.icon, action.icon, tone);
        paintFitted(painter, geometry.label, action.label, fonts.action, tone);
        break;
    }
    case ProductTableColumn::overflow:
        paintMaterialIcon(*painter, QRectF(overflowIn(cell)).adjusted(5, 5, -5, -5),
            QStringLiteral("outlined/more_vert"), colors.textSoft);
        break;
    }
    painter->restore();
}

// ---- View ----

ProductTableView::ProductTableView(ProductTableModel *model, ProductTableHandlers *handlers, QWidget *parent)
    : QTableView(parent)
    , model_(model)
    , handlers_(handlers)
{
    setObjectName(QStringLiteral("productTable"));
    setModel(model_);
    setItemDelegate(new ProductTableDelegate(this));
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    setAutoScroll(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setToolTipWakeUp(this, tableToolTipWakeUpMs);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);

    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        hoveredRow_ = -1;
        pressedControl_ = {};
        pressRow_ = -1;
        measureRows();
    });
}

void ProductTableView::measureRows()
{
    const ProductTableMode mode = model_->mode();
    for (int column = 0; column < model_->columnCount(); ++column)
        horizontalHeader()->resizeSection(column, productTableColumnWidth(model_->columnAt(column), mode));
    if (mode == ProductTableMode::compact) {
        verticalHeader()->setDefaultSectionSize(tableCompactRowHeight);
        for (int row = 0; row < model_->rowCount(); ++row)
            verticalHeader()->resizeSection(row, tableCompactRowHeight);
    } else {
        const TableFonts fonts(this, mode);
        const int identityWidth = productTableColumnWidth(ProductTableColumn::product, mode) - cellGap(mode);
        const bool withChanges = model_->columnOf(ProductTableColumn::changes) >= 0;
        const int changesWidth = productTableColumnWidth(ProductTableColumn::changes, mode) - cellGap(mode);
        for (int row = 0; row < model_->rowCount(); ++row) {
            const ProductIntegration &product = model_->product(row);
            qreal content = wideIdentity(product, fonts, identityWidth).height;
            if (withChanges)
                content = std::max(content, wideChangesBox(product, fonts, changesWidth).height);
            verticalHeader()->resizeSection(
                row, std::max(tableWideMinRowHeight, int(std::ceil(content)) + 2 * tableWideRowPadding));
        }
    }
    setFixedSize(productTableColumnsWidth(mode, model_->reviewTab()), rowsHeight());
}

int ProductTableView::rowsHeight() const
{
    int height = 0;
    for (int row = 0; row < model_->rowCount(); ++row)
        height += rowHeight(row);
    return height;
}

ProductTableView::Hit ProductTableView::hitAt(const QPoint &point) const
{
    Hit hit;
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return hit;
    hit.row = index.row();
    hit.column = model_->columnAt(index.column());
    hit.kind = Hit::Kind::cell;
    const QRect cell = visualRect(index);
    hit.rect = cell;
    const ProductIntegration &product = model_->product(hit.row);
    const ProductTableMode mode = model_->mode();
    switch (hit.column) {
    case ProductTableColumn::selection:
        // The whole box of the checkbox takes the click.
        hit.kind = Hit::Kind::checkbox;
        hit.enabled = product.activeInVireveve;
        break;
    case ProductTableColumn::block: {
        const QRect control = blockControlIn(cell, mode, this).adjusted(-6, -6, 6, 6);
        if (control.contains(point)) {
            hit.kind = Hit::Kind::block;
            hit.rect = control;
            hit.enabled = product.activeInVireveve;
        }
        break;
    }
    case ProductTableColumn::action: {
        const QRect button =
            actionIn(cell, mode, productRowAction(product).label, TableFonts(this, mode).action).button;
        if (button.contains(point)) {
            hit.kind = Hit::Kind::action;
            hit.rect = button;
        }
        break;
    }
    case ProductTableColumn::overflow:
        if (overflowIn(cell).contains(point)) {
            hit.kind = Hit::Kind::overflow;
            hit.rect = overflowIn(cell);
        }
        break;
    case ProductTableColumn::product:
        if (mode == ProductTableMode::wide) {
            const QRect content = contentRect(cell, hit.column, mode);
            const WideIdentity identity = wideIdentity(product, TableFonts(this, mode), content.width());
            const QRectF origin = wideIdentityOrigin(content, identity.height);
            for (int i = 0; i < identity.chips.size(); ++i) {
                const QRect chip = identity.chips.at(i).translated(origin.topLeft()).toAlignedRect();
                if (chip.contains(point)) {
                    hit.kind = Hit::Kind::taxChip;
                    hit.chip = i;
                    hit.rect = chip;
                }
            }
        }
        break;
    default:
        break;
    }
    return hit;
}

QString ProductTableView::toolTipAt(const QPoint &point) const
{
    const Hit hit = hitAt(point);
    if (hit.kind == Hit::Kind::none)
        return {};
    const ProductIntegration &product = model_->product(hit.row);
    switch (hit.kind) {
    case Hit::Kind::taxChip:
        return productTaxChips(product).value(hit.chip).tooltip();
    case Hit::Kind::checkbox:
        return {};
    case Hit::Kind::block:
        return productBlockTooltip(product, productBlockShownOn(product, model_->isBlocked(hit.row)));
    case Hit::Kind::action:
        return productRowAction(product).tooltip;
    case Hit::Kind::overflow:
        return QStringLiteral("Mais acoes do produto");
    default:
        break;
    }
    switch (hit.column) {
    case ProductTableColumn::product:
    case ProductTableColumn::lc224:
    case ProductTableColumn::conformance:
    case ProductTableColumn::changes:
        return model_->index(hit.row, model_->columnOf(hit.column)).data(Qt::ToolTipRole).toString();
    default:
        return {};
    }
}

void ProductTableView::run(const Hit &hit)
{
    if (hit.row < 0 || hit.row >= model_->rowCount() || !handlers_)
        return;
    const ProductIntegration product = model_->product(hit.row);
    switch (hit.kind) {
    case Hit::Kind::checkbox:
        if (hit.enabled && handlers_->toggleSelection)
            handlers_->toggleSelection(product, !model_->isSelected(hit.row));
        break;
    case Hit::Kind::block:
        if (hit.enabled && handlers_->setBlocked)
            handlers_->setBlocked(product, !productBlockShownOn(product, model_->isBlocked(hit.row)));
        break;
    case Hit::Kind::action: {
        const ProductRowAction action = productRowAction(product);
        if (action.opensReview) {
            if (handlers_->openReview)
                handlers_->openReview();
        } else if (handlers_->showHistory) {
            handlers_->showHistory(product);
        }
        break;
    }
    case Hit::Kind::overflow: {
        QMenu *menu = overflowMenu(hit.row, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(viewport()->mapToGlobal(hit.rect.bottomLeft()));
        break;
    }
    case Hit::Kind::cell:
    case Hit::Kind::taxChip:
        if (handlers_->showHistory)
            handlers_->showHistory(product);
        break;
    case Hit::Kind::none:
        break;
    }
}

void ProductTableView::activate(const QPoint &point)
{
    run(hitAt(point));
}

QMenu *ProductTableView::overflowMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("productOverflowMenu"));
    const ProductIntegration product = model_->product(row);
    const QColor iconColor = orvella(this).textSoft;
    for (const ProductOverflowEntry &entry : productOverflowEntries(product)) {
        QAction *action = menu->addAction(materialIcon(entry.icon, iconColor), entry.label);
        const ProductOverflowAction kind = entry.action;
        // The handlers belong to the table, which outlives the menu.
        ProductTableHandlers *handlers = handlers_;
        connect(action, &QAction::triggered, this, [handlers, kind, product] {
            if (kind == ProductOverflowAction::review) {
                if (handlers->openReview)
                    handlers->openReview();
            } else if (handlers->showHistory) {
                handlers->showHistory(product);
            }
        });
    }
    return menu;
}

QString ProductTableView::selectedText() const
{
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty())
        return {};
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    int row = indexes.constFirst().row();
    QStringList cells;
    for (const QModelIndex &index : std::as_const(indexes)) {
        if (index.row() != row) {
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            cells.clear();
            row = index.row();
        }
        cells.append(index.data(Qt::DisplayRole).toString());
    }
    text += cells.join(QLatin1Char('\t'));
    return text;
}

void ProductTableView::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        platform::clipboard().setText(text);
}

void ProductTableView::setHoveredRow(int row)
{
    if (row == hoveredRow_)
        return;
    const int old = hoveredRow_;
    hoveredRow_ = row;
    updateRow(old);
    updateRow(row);
}

void ProductTableView::updateRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

bool ProductTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport(), hitAt(help->pos()).rect);
        }
        return true;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHoveredRow(-1);
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

bool ProductTableView::event(QEvent *event)
{
    // A new theme may bring other fonts: the wide rows measure again.
    if (themeMayHaveChanged(event))
        measureRows();
    return QTableView::event(event);
}

void ProductTableView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    pressedControl_ = {};
    pressOnCell_ = false;
    if (event->button() == Qt::LeftButton) {
        const Hit hit = hitAt(point);
        switch (hit.kind) {
        case Hit::Kind::checkbox:
        case Hit::Kind::block:
        case Hit::Kind::action:
        case Hit::Kind::overflow:
            pressedControl_ = hit;
            event->accept();
            return;
        case Hit::Kind::cell:
        case Hit::Kind::taxChip:
            pressOnCell_ = true;
            pressPoint_ = point;
            pressRow_ = hit.row;
            break;
        case Hit::Kind::none:
            break;
        }
    }
    QTableView::mousePressEvent(event);
}

void ProductTableView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredRow(index.isValid() ? index.row() : -1);
    if (pressedControl_.kind != Hit::Kind::none)
        return;
    QTableView::mouseMoveEvent(event);
}

void ProductTableView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (pressedControl_.kind != Hit::Kind::none) {
        const Hit pressed = pressedControl_;
        pressedControl_ = {};
        const Hit released = hitAt(point);
        if (event->button() == Qt::LeftButton && released.kind == pressed.kind && released.row == pressed.row)
            run(released);
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    const bool click = pressOnCell_ && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier
        && (point - pressPoint_).manhattanLength() < QApplication::startDragDistance();
    pressOnCell_ = false;
    if (!click)
        return;
    const Hit hit = hitAt(point);
    if (hit.row != pressRow_ || (hit.kind != Hit::Kind::cell && hit.kind != Hit::Kind::taxChip))
        return;
    // A plain click is for the detail, not for copying.
    clearSelection();
    run(hit);
}

void ProductTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click already acted; the second one does nothing more.
    event->accept();
}

void ProductTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ProductTableView::contextMenuEvent(QContextMenuEvent *event)
{
    if (selectedText().isEmpty()) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(
        materialIcon(QStringLiteral("outlined/content_copy"), orvella(this).textSoft), QStringLiteral("Copiar"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    menu->popup(event->globalPos());
}

void ProductTableView::wheelEvent(QWheelEvent *event)
{
    // The table area scrolls; the view itself takes its whole height.
    event->ignore();
}

// ---- Header ----

ProductTableHeader::ProductTableHeader(ProductTableView *view, ProductTableHandlers *handlers, QWidget *parent)
    : QWidget(parent)
    , view_(view)
    , handlers_(handlers)
{
    setObjectName(QStringLiteral("productTableHeader"));
    connect(view_->productModel(), &ProductTableModel::keysChanged, this, [this] { update(); });
    connect(view_->productModel(), &QAbstractItemModel::modelReset, this, [this] { sync(); });
    sync();
}

void ProductTableHeader::sync()
{
    const ProductTableModel *model = view_->productModel();
    setFixedSize(productTableColumnsWidth(model->mode(), model->reviewTab()),
        model->mode() == ProductTableMode::wide ? tableWideHeaderHeight : tableCompactHeaderHeight);
    update();
}

QRect ProductTableHeader::checkboxRect() const
{
    const int width = productTableColumnWidth(ProductTableColumn::selection, view_->productModel()->mode());
    return checkboxIn(QRect(0, 0, width, height()), view_);
}

bool ProductTableHeader::checkboxEnabled() const
{
    return view_->productModel()->hasSelectable();
}

bool ProductTableHeader::checkboxTicked() const
{
    return view_->productModel()->allSelected();
}

QStringList ProductTableHeader::labels() const
{
    QStringList labels;
    const ProductTableModel *model = view_->productModel();
    for (int column = 0; column < model->columnCount(); ++column)
        labels.append(model->headerData(column, Qt::Horizontal).toString());
    return labels;
}

void ProductTableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    const ProductTableModel *model = view_->productModel();
    const TableFonts fonts(this, model->mode());
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(box, 8, 8);
    shape.addRect(box.adjusted(0, 8, 0, 0));
    painter.fillPath(shape.simplified(), withOpacity(colors.surfaceMuted, 0.70));
    painter.setPen(QPen(colors.border, 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));

    int x = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        const ProductTableColumn kind = model->columnAt(column);
        const int width = productTableColumnWidth(kind, model->mode());
        const QRect cell(x, 0, width, height());
        if (kind == ProductTableColumn::selection)
            paintCheckbox(&painter, view_, checkboxRect(), checkboxTicked(), checkboxEnabled());
        else
            paintElided(
                &painter, cell, productTableHeaderLabel(kind, model->issuesTab()), fonts.header, colors.textSoft);
        x += width;
    }
}

void ProductTableHeader::mouseReleaseEvent(QMouseEvent *event)
{
    const int width = productTableColumnWidth(ProductTableColumn::selection, view_->productModel()->mode());
    if (event->button() != Qt::LeftButton || event->position().x() >= width || !checkboxEnabled())
        return;
    if (handlers_ && handlers_->selectAll)
        handlers_->selectAll(!checkboxTicked());
}

// ---- Scrolling table ----

ProductDataTable::ProductDataTable(ProductTableHandlers handlers, QWidget *parent)
    : QWidget(parent)
    , handlers_(std::move(handlers))
    , model_(new ProductTableModel(this))
{
    setObjectName(QStringLiteral("productDataTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("productTableScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget(scroll_);
    content_->setObjectName(QStringLiteral("productTableContent"));
    content_->setAutoFillBackground(false);
    view_ = new ProductTableView(model_, &handlers_, content_);
    header_ = new ProductTableHeader(view_, &handlers_, content_);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { placeContent(); });
    placeContent();
}

QScrollBar *ProductDataTable::horizontalController() const
{
    return scroll_->horizontalScrollBar();
}

QScrollBar *ProductDataTable::verticalController() const
{
    return scroll_->verticalScrollBar();
}

void ProductDataTable::setTable(ProductTableMode mode, int tableWidth, bool reviewTab, bool issuesTab,
    const QList<ProductIntegration> &products, const QSet<QString> &selection, const QSet<QString> &blocked)
{
    model_->setLayout(mode, reviewTab, issuesTab);
    model_->setProducts(products);
    model_->setKeys(selection, blocked);
    if (tableWidth != tableWidth_) {
        tableWidth_ = tableWidth;
        placeContent();
    }
}

void ProductDataTable::placeContent()
{
    header_->sync();
    // The columns never get cut: the box is at least as wide as they are.
    const int width = std::max(tableWidth_, header_->width());
    header_->move(0, 0);
    view_->move(0, header_->height());
    content_->setFixedSize(width, header_->height() + view_->height() + bottomGap);
}

bool ProductDataTable::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        QMetaObject::invokeMethod(
            this, [this] { placeContent(); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

} // namespace varno
