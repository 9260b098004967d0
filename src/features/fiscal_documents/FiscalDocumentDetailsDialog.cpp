/*
 * Builds the modal that shows one received fiscal document: a header of fixed-width field boxes
 * flowing in rows, then a table of its item lines. The dialog's constructor makes one
 * FiscalDocumentDetailField per header value and passes the screen's copy handler only to fields
 * marked copyable. The items go into a FiscalDocumentItemsModel shown by a QTableView, whose cells
 * a local delegate paints. Cell text comes from the model's cellText, which turns empty strings
 * and missing amounts into a dash. The table's stylesheet is built from theme colours in
 * styleTable, once at construction and again on each theme change seen by event.
 */
#include "features/fiscal_documents/FiscalDocumentDetailsDialog.h"

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "helpers/Dates.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/FollowingScrollBar.h"
#include "widgets/InlineStates.h"
#include "widgets/StatusChip.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace varno {

namespace {

// Maximum panel size handed to ModalPanel, 1100 by 760.
constexpr int detailsMaxWidth = 1100;
constexpr int detailsMaxHeight = 760;
// Widths of the item columns: the description cell is 280 wide; 14 between
// columns are the cells' side padding.
constexpr int detailsColumnWidths[] = { 64, 110, 280 + 28, 140, 100, 76, 90, 60, 120, 120, 66, 120 };
// The same 7 px as the header sections' side padding in styleTable, so cell text starts under its
// column title; 7 on each side gives the 14 added to each column width.
constexpr int detailsCellPadding = 7;

// Used by both header fields and table cells, so no box or cell is ever left blank.
QString dashIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Only a missing amount becomes a dash; a present 0 is still formatted as currency.
QString moneyOrDash(const std::optional<double> &value)
{
    return value ? formatFiscalDocumentCurrency(*value) : QStringLiteral("-");
}

// The icon is tinted once, with the parent's textSoft at creation time; iconSize sits inside a
// square of side, e.g. 14 in 24 for copy, 20 in 36 for close.
QToolButton *detailsIconButton(QWidget *parent, const QString &icon, int iconSize, int side, const QString &tooltip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(materialIcon(icon, orvella(parent).textSoft));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFixedSize(side, side);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Font and colour are fixed when the heading is made, from the parent's theme at that moment.
QLabel *detailsHeading(QWidget *parent, const QString &text)
{
    auto *heading = plainLabel(text, parent);
    heading->setFont(themeOf(parent).text.titleMedium.withWeight(900).font());
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, orvella(parent).text);
    heading->setPalette(palette);
    return heading;
}

// Cells padded at the sides; the description wraps onto two lines at most,
// the second cut with an ellipsis.
class DetailsItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw background, selection and focus, then draws the text itself so the
    // description can take two lines. Lines are vertically centred as a block: with two lines of
    // height h in a 56 px row, top = row top + (56 - 2h) / 2.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem base(option);
        initStyleOption(&base, index);
        const QString text = base.text;
        // Without clearing, CE_ItemViewItem would draw the text as well and it would appear twice.
        base.text.clear();
        const QWidget *widget = option.widget;
        widget->style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
        // The text area is the cell minus 7 px each side, e.g. 308 - 14 = 294 px for the
        // description column.
        const QRectF area = QRectF(option.rect).adjusted(detailsCellPadding, 0, -detailsCellPadding, 0);
        const int maxLines = index.column() == FiscalDocumentItemsModel::descriptionColumn ? 2 : 1;
        const QStringList lines = elidedLines(text, option.font, area.width(), maxLines);
        const qreal lineHeight = QFontMetricsF(option.font).height();
        const qreal top = area.top() + (area.height() - lineHeight * lines.size()) / 2;
        painter->save();
        // Keeps a line taller than the row from spilling into neighbouring rows.
        painter->setClipRect(option.rect);
        paintLines(*painter, lines, option.font, orvella(widget).text, QPointF(area.left(), top));
        painter->restore();
    }
};

} // namespace

// The width is fixed by the caller and the height follows from sizeHint. The value wraps onto two
// lines at most and keeps its whole text as tooltip. Monospace only swaps the font family for the
// system fixed font.
FiscalDocumentDetailField::FiscalDocumentDetailField(
    const QString &label, const QString &value, int width, bool monospace, CopyHandler onCopy, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , value_(value)
{
    setObjectName(QStringLiteral("fiscalDocumentDetailField"));
    setFixedWidth(width);
    // Fixed horizontally so the flow layout places the box at exactly its given width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(6);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *labelText = new ThemedText(
        label, [](const QWidget *w) { return themeOf(w).text.labelSmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, this);
    labelText->setObjectName(QStringLiteral("detailFieldLabel"));
    column->addWidget(labelText);
    auto *valueText = new ThemedText(
        value,
        [monospace](const QWidget *w) {
            TextStyle style = themeOf(w).text.bodyMedium.withWeight(700);
            if (monospace)
                style.families = { QFontDatabase::systemFont(QFontDatabase::FixedFont).family() };
            return style;
        },
        [](const QWidget *w) { return orvella(w).text; }, 2, this);
    valueText->setObjectName(QStringLiteral("detailFieldValue"));
    setPlainToolTip(valueText, value);
    column->addWidget(valueText);
    row->addLayout(column, 1);
    // A button exists only when a non-empty handler was passed; hasCopyButton reports this through
    // copyButton_.
    if (onCopy) {
        QToolButton *copy =
            detailsIconButton(this, QStringLiteral("outlined/content_copy"), 14, 24, QStringLiteral("Copiar"));
        copy->setObjectName(QStringLiteral("detailFieldCopy"));
        // Captures the full value, not the possibly clipped display text, so copying always yields
        // the whole value.
        connect(copy, &QToolButton::clicked, this, [onCopy, value] { onCopy(value); });
        copyButton_ = copy;
        row->addWidget(copy, 0, Qt::AlignVCenter);
    }
}

// Height is the layout's total height at the box's own width, so a value that wraps makes the box
// taller; minimumSizeHint returns the same, so layouts never squeeze it.
QSize FiscalDocumentDetailField::sizeHint() const
{
    return { width(), layout()->totalHeightForWidth(width()) };
}

// The half-pixel inset puts the 1 px border on pixel centres so it is not cut at the widget's
// edges; the fill is the surface colour at 70% opacity.
void FiscalDocumentDetailField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(withOpacity(colors.surface, 0.7));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// The items are moved in and never changed afterwards; the model has no setData or row insertion.
FiscalDocumentItemsModel::FiscalDocumentItemsModel(QList<FiscalDocumentDetailItem> items, QObject *parent)
    : QAbstractTableModel(parent)
    , items_(std::move(items))
{
}

// Built once on first call. Its size is the column count, and its order must match cellText's
// switch and detailsColumnWidths, which both have twelve entries.
const QStringList &FiscalDocumentItemsModel::columnTitles()
{
    static const QStringList titles { QStringLiteral("Item"), QStringLiteral("Codigo"), QStringLiteral("Descricao"),
        QStringLiteral("EAN"), QStringLiteral("NCM"), QStringLiteral("CFOP"), QStringLiteral("Qtd"),
        QStringLiteral("Un"), QStringLiteral("Unitario"), QStringLiteral("Total"), QStringLiteral("CST"),
        QStringLiteral("ICMS") };
    return titles;
}

int FiscalDocumentItemsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(items_.size());
}

int FiscalDocumentItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnTitles().size());
}

// Does no bounds check on row, so callers keep it in range, as data does. A column past 11 gives
// an empty string. Quantity is always formatted and never becomes a dash.
QString FiscalDocumentItemsModel::cellText(int row, int column) const
{
    const FiscalDocumentDetailItem &item = items_.at(row);
    switch (column) {
    case 0:
        return QString::number(item.itemNumber);
    case 1:
        return dashIfEmpty(item.productCode);
    case 2:
        return dashIfEmpty(item.description);
    case 3:
        return dashIfEmpty(item.ean);
    case 4:
        return dashIfEmpty(item.ncm);
    case 5:
        return dashIfEmpty(item.cfop);
    case 6:
        return formatFiscalDocumentNumber(item.quantity);
    case 7:
        return dashIfEmpty(item.unit);
    case 8:
        return moneyOrDash(item.unitValue);
    case 9:
        return moneyOrDash(item.totalValue);
    case 10:
        return dashIfEmpty(item.cst);
    case 11:
        return moneyOrDash(item.icmsValue);
    default:
        return {};
    }
}

QVariant FiscalDocumentItemsModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid or out-of-range indexes before cellText indexes items_.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    // Only the description column carries a tooltip, with its full text.
    if (role == Qt::ToolTipRole && index.column() == descriptionColumn)
        return plainToolTip(cellText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant FiscalDocumentItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal sections have titles; the vertical header is hidden by the dialog anyway.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return columnTitles().at(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// Builds a top row (icon, title, document number, close), then a scroll area holding the header
// fields and the items section. fields_ keeps every header field in the order added; table_ stays
// null when there are no items.
FiscalDocumentDetailsDialog::FiscalDocumentDetailsDialog(
    const FiscalDocumentDetails &details, CopyHandler onCopy, QWidget *parent)
    : ModalPanel(parent, QSize(detailsMaxWidth, detailsMaxHeight), 24)
{
    setObjectName(QStringLiteral("fiscalDocumentDetailsDialog"));
    QWidget *card = panel();
    auto *column = new QVBoxLayout;
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    panelLayout()->addLayout(column);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new ThemedIcon(
        QStringLiteral("receipt_long"), 28, [](const QWidget *w) { return orvella(w).success; }, card));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new ThemedText(
        QStringLiteral("Visualizar nota fiscal"),
        [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(900); },
        [](const QWidget *w) { return orvella(w).text; }, 1, card);
    title->setObjectName(QStringLiteral("detailsTitle"));
    auto *subtitle = new ThemedText(
        details.displayNumber(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, card);
    subtitle->setObjectName(QStringLiteral("detailsSubtitle"));
    // Ignored horizontally, so a long document number cannot widen the top row or the dialog.
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    top->addLayout(titles, 1);
    QToolButton *close = detailsIconButton(card, QStringLiteral("close"), 20, 36, QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("detailsClose"));
    // The close button rejects the dialog rather than accepting it.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *scroll = new ModalScrollArea(card);
    scroll->setObjectName(QStringLiteral("detailsScroll"));
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("detailsBody"));
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // Without the full XML only the SEFAZ summary is known, so a note is shown above the header.
    if (!details.hasXml) {
        content->addWidget(new InlineEmptyState(QStringLiteral("outlined/info"),
            QStringLiteral("XML completo indisponivel; exibindo apenas os dados do resumo SEFAZ."), body));
        content->addSpacing(12);
    }
    content->addWidget(detailsHeading(body, QStringLiteral("Cabecalho")));
    content->addSpacing(10);
    auto *fieldsBox = new QWidget(body);
    fieldsBox->setObjectName(QStringLiteral("detailsFields"));
    auto *flow = new FlowLayout(fieldsBox, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    // Captures locals by reference and is used only inside this constructor. A non-copyable field
    // gets an empty handler and so no copy button.
    const auto addField = [&](const QString &label, const QString &value, int width, bool monospace, bool copyable) {
        auto *field =
            new FiscalDocumentDetailField(label, value, width, monospace, copyable ? onCopy : CopyHandler(), fieldsBox);
        fields_.append(field);
        flow->addWidget(field);
    };
    // A missing value and an empty one both read as a dash.
    const auto optionalOrDash = [](const std::optional<QString> &text) {
        return text ? dashIfEmpty(*text) : QStringLiteral("-");
    };
    addField(QStringLiteral("Modelo"), details.modelLabel(), 220, false, false);
    // Copyable only when there is a number, so a dash is never offered for copying.
    addField(QStringLiteral("Numero"), dashIfEmpty(details.number), 220, false, !details.number.isEmpty());
    addField(QStringLiteral("Serie"), dashIfEmpty(details.series), 220, false, false);
    addField(QStringLiteral("Emissao"), details.issuedAt ? formatDateTimeShort(*details.issuedAt) : QStringLiteral("-"),
        220, false, false);
    addField(QStringLiteral("Valor total"), moneyOrDash(details.totalValue), 220, false, false);
    addField(QStringLiteral("CFOP principal"), dashIfEmpty(details.mainCfop), 220, false, false);
    addField(QStringLiteral("Manifestacao"), manifestStatusLabel(details.manifestationStatus), 220, false, false);
    // Only the exact value "written" reads "Ja escriturada"; any other value, empty included,
    // reads "Nao lancada".
    addField(QStringLiteral("Escrituracao"),
        details.fiscalEntryStatus == QLatin1String("written") ? QStringLiteral("Ja escriturada")
                                                              : QStringLiteral("Nao lancada"),
        220, false, false);
    addField(QStringLiteral("Emitente"), dashIfEmpty(details.issuerName), 350, false, !details.issuerName.isEmpty());
    addField(
        QStringLiteral("CNPJ emitente"), dashIfEmpty(details.issuerCnpj), 220, true, !details.issuerCnpj.isEmpty());
    addField(QStringLiteral("Destinatario"), dashIfEmpty(details.recipientName), 350, false, false);
    addField(QStringLiteral("CNPJ destinatario"), dashIfEmpty(details.recipientCnpj), 220, true, false);
    addField(QStringLiteral("Chave"), details.accessKey, 460, true, true);
    addField(QStringLiteral("NSU"), optionalOrDash(details.nsu), 220, true, false);
    addField(QStringLiteral("Protocolo"), optionalOrDash(details.protocol), 220, true, false);
    content->addWidget(fieldsBox);
    content->addSpacing(18);

    auto *itemsHeader = new QHBoxLayout;
    itemsHeader->setSpacing(8);
    itemsHeader->addWidget(detailsHeading(body, QStringLiteral("Itens")), 1);
    // The chip counts the items, e.g. three items read "3 item(ns)".
    auto *count =
        new StatusChip(QString::number(details.items.size()) + QStringLiteral(" item(ns)"), orvella(parent).info, body);
    count->setObjectName(QStringLiteral("detailsItemCount"));
    itemsHeader->addWidget(count);
    content->addLayout(itemsHeader);
    content->addSpacing(10);
    // With no items an empty state replaces the table and table_ stays null, which styleTable
    // checks.
    if (details.items.isEmpty()) {
        content->addWidget(new InlineEmptyState(QStringLiteral("outlined/inventory"),
            QStringLiteral("Itens indisponiveis para este documento fiscal."), body));
    } else {
        table_ = new QTableView(body);
        table_->setObjectName(QStringLiteral("detailsItemsTable"));
        // The model and delegate are parented to the table and go with it.
        table_->setModel(new FiscalDocumentItemsModel(details.items, table_));
        table_->setItemDelegate(new DetailsItemDelegate(table_));
        table_->verticalHeader()->hide();
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table_->verticalHeader()->setDefaultSectionSize(itemRowHeight);
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table_->horizontalHeader()->setFixedHeight(itemHeaderHeight);
        table_->horizontalHeader()->setHighlightSections(false);
        // Widths are set from the array, whose length matches the model's twelve columns.
        for (int i = 0; i < int(std::size(detailsColumnWidths)); ++i)
            table_->setColumnWidth(i, detailsColumnWidths[i]);
        table_->setShowGrid(false);
        table_->setWordWrap(true);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        table_->setFrameShape(QFrame::NoFrame);
        // All the rows stand in the dialog's own scroll: no second vertical
        // scroller inside it. The sideways bar under the last row has a copy
        // at the bottom of the dialog while the rows run below it.
        table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tall enough for the header, every row and the sideways bar, so the table never scrolls
        // vertically: e.g. 3 items give 38 + 3 × 56 = 206, plus the scroll bar extent and 2.
        table_->setFixedHeight(itemHeaderHeight + int(details.items.size()) * itemRowHeight
            + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
        new FollowingScrollBar(table_);
        styleTable();
        content->addWidget(table_);
    }
    // Keeps the content at the top when it is shorter than the scroll area.
    content->addStretch(1);
    scroll->setContent(body);
    column->addWidget(scroll, 1);
}

// Rebuilds the whole stylesheet from the current theme: %1 text, %2 border, %3 the header tint
// (brand at 8% opacity). Does nothing without a table.
void FiscalDocumentDetailsDialog::styleTable()
{
    if (!table_)
        return;
    const AppOrvellaColors &colors = orvella(this);
    const QColor header = withOpacity(colors.brand, 0.08);
    table_->setStyleSheet(
        QStringLiteral("QTableView { background: transparent; color: %1; border: 1px solid %2; border-radius: 8px; }"
                       "QTableView::item { border-bottom: 1px solid %2; }"
                       "QHeaderView { background: transparent; }"
                       "QHeaderView::section { background: %3; color: %1; border: none; border-bottom: 1px solid %2;"
                       " padding: 0 7px; font-weight: 700; }")
            .arg(cssColor(colors.text), cssColor(colors.border), cssColor(header)));
}

// Restyles on a theme change and still passes every event on, so ModalPanel's own handling runs.
bool FiscalDocumentDetailsDialog::event(QEvent *event)
{
    if (isThemeChange(event))
        styleTable();
    return ModalPanel::event(event);
}

} // namespace varno
