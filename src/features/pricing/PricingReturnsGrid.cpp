/*
 * Shows the price returns as a table. PricingReturnsModel keeps a snapshot of the state's items
 * and serves cell text, plus per-row selection and busy flags through its own roles.
 * PricingGridDelegate paints each cell and turns left clicks into selection toggles or approve,
 * reject and delete calls on the state. PricingGridHeader draws the labels and a select-all
 * checkbox. PricingReturnsGrid puts these into a QTableView, sizes the columns, turns a spinner
 * timer while any row is busy and copies the selected cells. Paint, click and tooltip handling
 * each rebuild the action buttons with pricingActionButtons, so they all share one button layout.
 */
#include "features/pricing/PricingReturnsGrid.h"

#include "features/pricing/PricingViewState.h"
#include "helpers/Dates.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "platform/Platform.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace varno {

namespace {

// Indexed by the model's column number. columnWidth and columnLabel index these two arrays
// directly once a column is in range, so both must keep one entry per column in the same order.
constexpr int pricingColumnWidths[] = { 42, 300, 128, 142, 150, 150, 106, 106, 106, 132, 70, 132 };
const char *const pricingColumnLabels[] = { "", "Produto", "EAN", "Filial", "Grupo", "Subgrupo", "Anterior", "Liberado",
    "Dif.", "Retornado", "Status", "Acao" };
constexpr int pricingCellPadding = 8;
constexpr int pricingCheckSide = 18;
constexpr int pricingButtonGap = 5;
constexpr int pricingDotSide = 11;
// The interval of the spinner repaint: 50 ms, about twenty frames a second.
constexpr int pricingSpinnerMs = 50;

QFont pricingCellFont(const QWidget *widget, int weight)
{
    QFont font = themeOf(widget).text.bodySmall.withWeight(weight).font();
    return font;
}

// The product and released-price columns are set at 900 and every other column at 700. The paint's
// text branch picks the strong text colour by weight > 700, so it depends on this split.
int pricingCellWeight(int column)
{
    return column == PricingReturnsModel::productColumn || column == PricingReturnsModel::releasedPriceColumn ? 900
                                                                                                              : 700;
}

// The EAN is the operator's key to a product, and the return's time tells
// one return from the next: their columns hold 13 digits and a date with its
// time whole in the cell's font, wider than their usual width when the font
// asks.
int pricingColumnWidth(const QWidget *widget, int column)
{
    // For example, if the cell font measures the 13 digits at 120 px, the EAN column gets max(128,
    // 120 + 16 + 2) = 138. Every other column keeps its usual width.
    const int usual = PricingReturnsModel::columnWidth(column);
    QString widest;
    if (column == PricingReturnsModel::barcodeColumn)
        widest = QStringLiteral("0000000000000");
    else if (column == PricingReturnsModel::returnedAtColumn)
        widest = QStringLiteral("00/00/0000 00:00");
    else
        return usual;
    const int text = QFontMetrics(pricingCellFont(widget, pricingCellWeight(column))).horizontalAdvance(widest);
    return std::max(usual, text + 2 * pricingCellPadding + 2);
}

QRect pricingCheckRect(const QRect &cell)
{
    // The +1 evens out QRect::center rounding down. In a 42 px cell starting at 0 the centre is
    // 20, so the box spans 12..29 and leaves 12 px on each side.
    return QRect(cell.center().x() - pricingCheckSide / 2 + 1, cell.center().y() - pricingCheckSide / 2 + 1,
        pricingCheckSide, pricingCheckSide);
}

// Draws the style's own checkbox indicator, so the cells and the header checkbox look alike.
// Without a widget it uses the application's palette and style.
void paintPricingCheck(QPainter *painter, const QRect &cell, bool checked, const QWidget *widget)
{
    QStyleOptionButton box;
    box.rect = pricingCheckRect(cell);
    box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    box.palette = widget ? widget->palette() : QApplication::palette();
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

} // namespace

// Starts from the state's current items and revision, so the first sync() resets nothing unless
// the state has moved on since.
PricingReturnsModel::PricingReturnsModel(const PricingViewState &state, QObject *parent)
    : QAbstractTableModel(parent)
    , state_(state)
{
    items_ = state_.items();
    revision_ = state_.itemsRevision();
}

// A new revision means the list itself changed, so the model is reset. With the same revision only
// the selection or busy flags can differ, so every cell is repainted through dataChanged instead.
// That keeps the view's selection and scroll position, which a reset would drop.
void PricingReturnsModel::sync()
{
    if (revision_ != state_.itemsRevision()) {
        beginResetModel();
        items_ = state_.items();
        revision_ = state_.itemsRevision();
        endResetModel();
        return;
    }
    // Skipped when there are no rows, because index(-1, …) would be invalid.
    if (!items_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(items_.size()) - 1, columnTotal - 1));
}

int PricingReturnsModel::columnWidth(int column)
{
    return column >= 0 && column < columnTotal ? pricingColumnWidths[column] : 0;
}

QString PricingReturnsModel::columnLabel(int column)
{
    return column >= 0 && column < columnTotal ? QString::fromLatin1(pricingColumnLabels[column]) : QString();
}

bool PricingReturnsModel::rightAligned(int column)
{
    return column == previousPriceColumn || column == releasedPriceColumn || column == differenceColumn;
}

// No bounds check: the row must be within the snapshot.
const PricingPriceReturn &PricingReturnsModel::itemAt(int row) const
{
    return items_.at(row);
}

int PricingReturnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

int PricingReturnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnTotal;
}

QString PricingReturnsModel::cellText(const PricingPriceReturn &item, int column) const
{
    // Empty texts show a dash, so a blank cell never looks like missing data.
    const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    switch (column) {
    case productColumn:
        return orDash(item.productLabel());
    case barcodeColumn:
        return orDash(item.barcode);
    case branchColumn:
        return orDash(item.branchName);
    case groupColumn:
        // The group and subgroup names come from the state's filter options when the reply's own
        // description is blank or only repeats the id.
        return orDash(pricingOptionDescription(state_.filterOptions().groups, item.groupId, item.groupDescription));
    case subgroupColumn:
        return orDash(
            pricingOptionDescription(state_.filterOptions().subgroups, item.subgroupId, item.subgroupDescription));
    case previousPriceColumn:
        return money(item.previousPrice);
    case releasedPriceColumn:
        return money(item.releasedPrice);
    case differenceColumn: {
        // Only an exact zero shows a dash. For example 10.00 previous and 12.50 released give "R$
        // 2,50", and a drop of 3 gives "R$ -3,00".
        const double difference = item.releasedPrice - item.previousPrice;
        return difference == 0 ? QStringLiteral("-") : money(difference);
    }
    case returnedAtColumn:
        return item.returnedAt ? orDash(formatDateTimeShort(*item.returnedAt)) : QStringLiteral("-");
    case statusColumn:
        return item.badgeLabel();
    // The select and action columns have no text; the delegate paints them.
    default:
        return {};
    }
}

QVariant PricingReturnsModel::data(const QModelIndex &index, int role) const
{
    // Guards against an index left over from a list that has since become shorter.
    if (!index.isValid() || index.row() >= items_.size() || index.column() >= columnTotal)
        return {};
    const PricingPriceReturn &item = items_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(item, index.column());
    case Qt::ToolTipRole:
        // Only the status cell gets its tooltip here. The delegate's helpEvent serves the action
        // and text columns itself.
        return index.column() == statusColumn ? QVariant(plainToolTip(item.badgeLabel())) : QVariant();
    case Qt::AccessibleTextRole:
        return index.column() == statusColumn ? QVariant(item.badgeLabel()) : QVariant();
    case Qt::TextAlignmentRole:
        return int((rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The four flag roles look the row's id up in the state's sets, so a flag follows the record
    // rather than its row position.
    case selectedRole:
        return state_.selectedIds().contains(item.id);
    case approvingRole:
        return state_.approvingIds().contains(item.id);
    case rejectingRole:
        return state_.rejectingIds().contains(item.id);
    case deletingRole:
        return state_.deletingIds().contains(item.id);
    default:
        return {};
    }
}

QVariant PricingReturnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnTotal)
        return {};
    if (role == Qt::DisplayRole)
        return columnLabel(section);
    if (role == Qt::TextAlignmentRole)
        return int((rightAligned(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags PricingReturnsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The checkbox and action cells are enabled but not selectable, so a copy never includes them.
    if (index.column() == selectColumn || index.column() == actionColumn)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PricingCompactActionButton::paint(QPainter &painter, qint64 elapsedMs) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, so it stays sharp.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill;
    QColor foreground;
    // An outlined button is a light tint with a border in its colour. A filled button is solid
    // with a white icon. A disabled button fades both the fill and the icon.
    if (outlined) {
        fill = withOpacity(color, enabled ? 0.08 : 0.35);
        foreground = enabled ? color : withOpacity(color, 0.40);
        painter.setPen(QPen(withOpacity(color, 0.45), 1));
    } else {
        fill = enabled ? color : withOpacity(color, 0.35);
        foreground = enabled ? QColor(Qt::white) : withOpacity(QColor(Qt::white), 0.70);
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 6, 6);
    const QPointF centre = QRectF(rect).center();
    // While busy, a spinner in the icon's place turns by elapsedMs. Every button is drawn from the
    // same clock, so all spinners turn in step.
    if (busy) {
        const QRectF spinner(centre.x() - 6.5, centre.y() - 6.5, 13, 13);
        paintCircularSpinner(painter, spinner, outlined ? color : QColor(Qt::white), 2, elapsedMs);
    } else {
        paintMaterialIcon(painter, QRectF(centre.x() - 8, centre.y() - 8, 16, 16), icon, foreground);
    }
    painter.restore();
}

// Approve and reject are offered only while the price awaits review, and remove is always offered.
// If any of the row's three actions is running, every button is disabled and only the running one
// spins.
QList<PricingCompactActionButton> pricingActionButtons(const QRect &cell, const PricingPriceReturn &item,
    bool approving, bool rejecting, bool deleting, const AppOrvellaColors &colors)
{
    using Kind = PricingCompactActionButton::Kind;
    const bool anyBusy = approving || rejecting || deleting;
    QList<PricingCompactActionButton> buttons;
    if (item.awaitingReview()) {
        buttons.append({ Kind::approve, QStringLiteral("Aprovar preco"), colors.success,
            QStringLiteral("filled/thumb_up"), approving, !anyBusy, false, {} });
        buttons.append({ Kind::reject, QStringLiteral("Rejeitar preco"), colors.danger,
            QStringLiteral("filled/thumb_down"), rejecting, !anyBusy, false, {} });
    }
    buttons.append({ Kind::remove, QStringLiteral("Excluir registro da tela Pricing"), colors.danger,
        QStringLiteral("outlined/delete"), deleting, !anyBusy, true, {} });
    // The buttons are laid out left to right from the cell's padded left edge. For example, in a
    // cell starting at x = 100 the first button starts at 108 and each next one a button width
    // plus 5 px further on.
    int x = cell.left() + pricingCellPadding;
    // Centred vertically in the row.
    const int y = cell.top() + (cell.height() - PricingCompactActionButton::height) / 2;
    for (PricingCompactActionButton &button : buttons) {
        button.rect = QRect(x, y, PricingCompactActionButton::width, PricingCompactActionButton::height);
        x += PricingCompactActionButton::width + pricingButtonGap;
    }
    return buttons;
}

PricingGridDelegate::PricingGridDelegate(PricingViewState &state, QObject *parent)
    : QStyledItemDelegate(parent)
    , state_(state)
{
    // One clock for the delegate's lifetime gives every spinner its phase.
    spin_.start();
}

QSize PricingGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The usual width from the table, not the font-widened width the grid sets on the header.
    return QSize(PricingReturnsModel::columnWidth(index.column()), PricingReturnsModel::rowHeight);
}

void PricingGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    const AppOrvellaColors &colors = orvella(widget);
    const auto *model = qobject_cast<const PricingReturnsModel *>(index.model());
    // An index from any other model is left unpainted.
    if (!model)
        return;
    const PricingPriceReturn &item = model->itemAt(index.row());
    const QRect cell = option.rect;
    painter->save();
    // Even rows get the plain surface and odd rows a faint muted tint; a selected cell gets a
    // brand-coloured wash on top.
    painter->fillRect(cell, index.row() % 2 == 0 ? colors.surface : withOpacity(colors.surfaceMuted, 0.45));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, withOpacity(brandColor(), 0.14));
    painter->setPen(colors.border);
    // A one-pixel line along the top of each cell separates the rows.
    painter->drawLine(cell.topLeft(), cell.topRight());

    const int column = index.column();
    const QRect textRect = cell.adjusted(pricingCellPadding, 0, -pricingCellPadding, 0);
    switch (column) {
    case PricingReturnsModel::selectColumn:
        paintPricingCheck(painter, cell, index.data(PricingReturnsModel::selectedRole).toBool(), widget);
        break;
    case PricingReturnsModel::statusColumn: {
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor dot = pricingStatusIndicatorColor(item.status, colors);
        const QPointF centre = QRectF(cell).center();
        // A soft glow of the dot's colour around it.
        const QColor glow = withOpacity(dot, 0.28);
        // The rings are drawn from the outside in, so the inner, denser ones lie on top. Ring 4
        // has alpha 0.28 × 0.2 at radius 10.5, and ring 1 has 0.28 × 0.8 at radius 7.5.
        for (int ring = 4; ring >= 1; --ring) {
            QColor tone = glow;
            tone.setAlphaF(glow.alphaF() * (1.0 - ring / 5.0));
            painter->setPen(Qt::NoPen);
            painter->setBrush(tone);
            const qreal radius = pricingDotSide / 2.0 + 1 + ring;
            painter->drawEllipse(centre, radius, radius);
        }
        painter->setBrush(dot);
        painter->drawEllipse(centre, pricingDotSide / 2.0, pricingDotSide / 2.0);
        break;
    }
    case PricingReturnsModel::actionColumn: {
        const auto buttons = pricingActionButtons(cell, item, index.data(PricingReturnsModel::approvingRole).toBool(),
            index.data(PricingReturnsModel::rejectingRole).toBool(),
            index.data(PricingReturnsModel::deletingRole).toBool(), colors);
        for (const PricingCompactActionButton &button : buttons)
            button.paint(*painter, spin_.elapsed());
        break;
    }
    default: {
        const int weight = pricingCellWeight(column);
        QColor color = weight > 700 ? colors.text : colors.textSoft;
        if (column == PricingReturnsModel::differenceColumn) {
            const double difference = item.releasedPrice - item.previousPrice;
            // The difference column is coloured by its sign: a rise gets the warning colour, a
            // drop the success colour, and no change the hint colour.
            color = difference == 0 ? colors.textHint : difference > 0 ? colors.warning : colors.success;
        }
        const QFont font = pricingCellFont(widget, weight);
        painter->setFont(font);
        painter->setPen(color);
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        // The alignment comes from the model's TextAlignmentRole, so the price columns sit on the
        // right, and the text is cut to fit within the padding.
        painter->drawText(
            textRect, alignment | Qt::TextSingleLine, elideLine(index.data().toString(), font, textRect.width()).shown);
        break;
    }
    }
    painter->restore();
}

bool PricingGridDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only mouse presses, releases and double-clicks are handled here; every other event goes to
    // the default handling.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress
        && event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Other buttons are not consumed, so the view keeps its own handling of them.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const auto *pricingModel = qobject_cast<const PricingReturnsModel *>(model);
    if (!pricingModel || !index.isValid())
        return false;
    const int column = index.column();
    // Clicks on text columns are left to the view, where they select cells for copying.
    if (column != PricingReturnsModel::selectColumn && column != PricingReturnsModel::actionColumn)
        return false;
    // Presses on the checkbox and the buttons are theirs, not the selection's.
    if (event->type() != QEvent::MouseButtonRelease)
        return true;
    const PricingPriceReturn item = pricingModel->itemAt(index.row());
    if (column == PricingReturnsModel::selectColumn) {
        // Sets the opposite of what the row shows now.
        state_.toggleSelected(item.id, !index.data(PricingReturnsModel::selectedRole).toBool());
        return true;
    }
    // The buttons are rebuilt with the row's current busy flags, exactly as paint built them, so
    // the hit areas match what is on screen and a disabled button is passed over.
    const auto buttons =
        pricingActionButtons(option.rect, item, index.data(PricingReturnsModel::approvingRole).toBool(),
            index.data(PricingReturnsModel::rejectingRole).toBool(),
            index.data(PricingReturnsModel::deletingRole).toBool(), orvella(option.widget));
    for (const PricingCompactActionButton &button : buttons) {
        if (!button.rect.contains(mouse->position().toPoint()) || !button.enabled)
            continue;
        switch (button.kind) {
        case PricingCompactActionButton::Kind::approve:
            (void)state_.approve(item);
            break;
        case PricingCompactActionButton::Kind::reject:
            (void)state_.reject(item);
            break;
        case PricingCompactActionButton::Kind::remove:
            (void)state_.deleteReturn(item);
            break;
        }
        return true;
    }
    // A release that lands between or beside the buttons is still consumed, so the action cell
    // never takes part in the view's selection.
    return true;
}

bool PricingGridDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *model = qobject_cast<const PricingReturnsModel *>(index.model());
    // In the action column the button under the cursor gives the tooltip; anywhere else in the
    // cell, any tooltip shown is hidden.
    if (event->type() == QEvent::ToolTip && model && index.column() == PricingReturnsModel::actionColumn) {
        const auto buttons = pricingActionButtons(option.rect, model->itemAt(index.row()),
            index.data(PricingReturnsModel::approvingRole).toBool(),
            index.data(PricingReturnsModel::rejectingRole).toBool(),
            index.data(PricingReturnsModel::deletingRole).toBool(), orvella(option.widget));
        for (const PricingCompactActionButton &button : buttons) {
            if (button.rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), button.tooltip, view);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    // Text columns pass their text, font and padded width to showCutCellToolTip. The select and
    // status columns go to the default handling, which reads the model's ToolTipRole.
    if (event->type() == QEvent::ToolTip && model && index.column() != PricingReturnsModel::selectColumn
        && index.column() != PricingReturnsModel::statusColumn) {
        const QRect textRect = option.rect.adjusted(pricingCellPadding, 0, -pricingCellPadding, 0);
        showCutCellToolTip(event, view, index.data().toString(),
            pricingCellFont(option.widget, pricingCellWeight(index.column())), textRect.width());
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

PricingGridHeader::PricingGridHeader(PricingViewState &state, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , state_(state)
{
    // Sections are fixed and do not sort. The select-all toggle is handled in mouseReleaseEvent,
    // not through section clicks.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedHeight(PricingReturnsModel::headerHeight);
}

void PricingGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const AppOrvellaColors &colors = orvella(this);
    painter->save();
    painter->fillRect(rect, colors.surfaceMuted);
    if (logicalIndex == PricingReturnsModel::selectColumn) {
        // The header checkbox shows whether every listed row is selected. It is read from the
        // state at each paint, so it needs the repaint that sync() asks for.
        paintPricingCheck(painter, rect, state_.allListedSelected(), this);
    } else {
        const QFont font = themeOf(this).text.labelSmall.withWeight(700).font();
        painter->setFont(font);
        painter->setPen(colors.textSoft);
        const QRect textRect = rect.adjusted(pricingCellPadding, 0, -pricingCellPadding, 0);
        const QString text = QFontMetrics(font).elidedText(
            PricingReturnsModel::columnLabel(logicalIndex), Qt::ElideRight, textRect.width());
        const auto alignment = PricingReturnsModel::rightAligned(logicalIndex) ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(textRect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}

void PricingGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton
        && logicalIndexAt(event->position().toPoint()) == PricingReturnsModel::selectColumn) {
        // Selects every visible row unless all are already selected, in which case it clears them.
        state_.toggleAllVisible(!state_.allListedSelected());
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

PricingReturnsGrid::PricingReturnsGrid(PricingViewState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
    , model_(new PricingReturnsModel(state, this))
    , table_(new QTableView(this))
    , spinner_(new QTimer(this))
{
    setObjectName(QStringLiteral("pricingReturnsGrid"));
    auto *layout = new QVBoxLayout(this);
    // The 1 px margin keeps the table inside the rounded border that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(table_);
    table_->setObjectName(QStringLiteral("pricingReturnsTable"));
    table_->setHorizontalHeader(new PricingGridHeader(state, table_));
    table_->setModel(model_);
    table_->setItemDelegate(new PricingGridDelegate(state, table_));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(PricingReturnsModel::rowHeight);
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setWordWrap(false);
    table_->setMouseTracking(true);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setContextMenuPolicy(Qt::DefaultContextMenu);
    table_->viewport()->setAutoFillBackground(false);
    table_->setAutoFillBackground(false);
    // The table and its viewport stay transparent, so the grid's rounded surface shows through
    // under the delegate's row fills.
    table_->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    QHeaderView *header = table_->horizontalHeader();
    int total = 0;
    // Each width comes from pricingColumnWidth, so the EAN and date columns may be wider than the
    // table's usual widths. The total tells how far the columns fall short of the content's
    // minimum.
    for (int column = 0; column < PricingReturnsModel::columnTotal; ++column) {
        const int width = pricingColumnWidth(table_, column);
        header->resizeSection(column, width);
        total += width;
    }
    // The last column takes what the screen has beyond the columns, so the
    // content is never narrower than its minimum.
    header->setStretchLastSection(true);
    // The minimum section size of 1 lets the header accept any width given here instead of raising
    // it to the style's default minimum.
    header->setMinimumSectionSize(1);
    // The action column takes any shortfall below minimumContentWidth. If the columns already
    // reach the minimum, it keeps its usual width.
    header->resizeSection(PricingReturnsModel::actionColumn,
        PricingReturnsModel::columnWidth(PricingReturnsModel::actionColumn)
            + std::max(0, PricingReturnsModel::minimumContentWidth - total));
    // Copy keys reach the table itself, while context-menu events are sent to the viewport, so
    // both need a filter.
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);

    // While a row is busy its spinner turns: only the action column repaints.
    connect(spinner_, &QTimer::timeout, this, [this] {
        // Only the action column's strip is repainted, across the viewport's full height.
        const int x = table_->columnViewportPosition(PricingReturnsModel::actionColumn);
        table_->viewport()->update(
            QRect(x, 0, table_->columnWidth(PricingReturnsModel::actionColumn), table_->viewport()->height()));
    });
    spinner_->setInterval(pricingSpinnerMs);
    sync();
}

void PricingReturnsGrid::sync()
{
    // Called after the state changes. It refreshes the model and repaints the header for the
    // select-all check, which the model's signals do not cover.
    model_->sync();
    table_->horizontalHeader()->viewport()->update();
    const bool busy =
        !state_.approvingIds().isEmpty() || !state_.rejectingIds().isEmpty() || !state_.deletingIds().isEmpty();
    // The timer turns only while at least one approval, rejection or deletion is running, so an
    // idle grid does not keep repainting.
    if (busy && !spinner_->isActive())
        spinner_->start();
    else if (!busy)
        spinner_->stop();
}

QString PricingReturnsGrid::selectedText() const
{
    // The nested std::map sorts rows and then columns, so the text follows the grid's order
    // whatever order selectedIndexes returns them in. For example, row 0 columns 1 and 3 and row 2
    // column 1 give "A\tB\nC"; unselected cells leave no gap.
    std::map<int, std::map<int, QString>> cells;
    for (const QModelIndex &index : table_->selectionModel()->selectedIndexes())
        cells[index.row()][index.column()] = index.data().toString();
    QStringList lines;
    for (const auto &[row, columns] : cells) {
        QStringList texts;
        for (const auto &[column, text] : columns)
            texts.append(text);
        lines.append(texts.join(u'\t'));
    }
    return lines.join(u'\n');
}

bool PricingReturnsGrid::copySelection() const
{
    // With nothing selected, the clipboard is left as it was.
    if (!table_->selectionModel() || !table_->selectionModel()->hasSelection())
        return false;
    platform::clipboard().setText(selectedText());
    return true;
}

// Draws the grid's frame: a rounded surface with a 1 px border, inset by half a pixel to keep the
// line sharp.
void PricingReturnsGrid::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

bool PricingReturnsGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The copy shortcut is always consumed, even when nothing is selected.
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
    }
    if (watched == table_->viewport() && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // A menu with a single "Copiar" entry, enabled only while cells are selected. exec blocks
        // until the menu closes, and the copy runs only if that entry was chosen.
        QMenu menu(table_);
        QAction *copy = menu.addAction(QStringLiteral("Copiar"));
        copy->setEnabled(table_->selectionModel()->hasSelection());
        if (menu.exec(menuEvent->globalPos()) == copy)
            copySelection();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace varno
