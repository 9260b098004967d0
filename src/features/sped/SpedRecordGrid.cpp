/*
 * Shows one group of SPED records as an editable grid: a model holding the group's columns and
 * rows, a delegate that paints cells and edits field text, a fixed header, a table view that
 * handles restore clicks and sideways scrolling, and a widget that puts a title, purpose and count
 * chip above the table. SpedRecordGrid::setGroup is the entry point: it updates the texts, binds
 * the shared scroll controller, hands columns and rows to the model, then refits the table. Column
 * 0 holds the record label, field column n reads columns_[n-1] and row.cells[n-1], and the
 * remaining column holds the record's restore control. Typing writes straight into a cell's
 * TextController; Enter calls actions.submit, and restore controls call the restore actions when
 * the mouse is released. The delegate's editing_ index, set by createEditor and cleared by
 * destroyEditor, tells paint which cell's text to skip.
 */
#include "features/sped/SpedRecordGrid.h"

#include "features/sped/SpedRecordsPreviewState.h"
#include "features/sped/SpedTexts.h"
#include "helpers/PlainText.h"
#include "helpers/TextController.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <set>

namespace varno {

namespace {

// Horizontal inset of cell and header text. The editor is inset two pixels less, and its
// stylesheet adds 2px of padding, so typed text starts where the painted value did (6 + 2 = 8).
constexpr int gridCellPadding = 8;
constexpr int gridFieldIconSize = 18;
constexpr int gridRecordIconSize = 20;
// Opacity of the orange wash painted behind an overridden field cell.
constexpr double gridOverriddenTint = 0.09;
const QString gridRestoreIcon = QStringLiteral("outlined/restore");
const QString gridRecordRestoreTooltip = QStringLiteral("Restaurar todos os campos alterados deste registro.");

// Takes the theme's bodySmall style, raised to weight 700 for the record code and for overridden
// values.
QFont gridCellFont(const QWidget *widget, bool bold)
{
    const TextStyle style = themeOf(widget).text.bodySmall;
    return (bold ? style.withWeight(700) : style).font();
}

// Null when the index has no model or its model is not a SpedRecordGroupModel.
const SpedRecordGroupModel *gridModelOf(const QModelIndex &index)
{
    return qobject_cast<const SpedRecordGroupModel *>(index.model());
}

// A live text controller wins over the field's stored value, so text still being typed is what
// shows. With neither, the text is empty.
QString gridCellText(const SpedGridCell &cell)
{
    if (cell.text)
        return cell.text->text();
    return cell.field ? cell.field->value : QString();
}

// True when the cell's right end holds a spinner (saving) or a restore icon (overridden). Painting
// and editor geometry then end the value area trailingSlotWidth short of the cell edge.
bool gridShowsTrailingSlot(const SpedGridCell &cell)
{
    return cell.saving || (cell.field && cell.field->isOverridden);
}

// Precondition: the index is a field column of a SpedRecordGroupModel. Column 3 maps to
// fieldColumns()[2].
QString gridFieldName(const QModelIndex &index)
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    return model->fieldColumns().at(index.column() - 1).name;
}

} // namespace

// Checks the lowercased name against the rules in order, and the first match wins. "VL_DOC"
// becomes "vl_doc", misses the name and id rules, starts with "vl_" and gets 132. "NOME_CNPJ"
// matches "nome" first and gets 220. A name matching no rule gets 136.
int fieldColumnWidth(const QString &fieldName)
{
    const QString name = fieldName.toLower();
    const auto has = [&name](const char *part) { return name.contains(QLatin1String(part)); };
    if (has("nome") || has("descr") || has("fantasia") || name == QLatin1String("end")
        || name == QLatin1String("email"))
        return 220;
    if (has("cnpj") || has("chv") || has("cod_item") || has("cod_part"))
        return 190;
    if (name.startsWith(QLatin1String("dt_")) || has("valor") || name.startsWith(QLatin1String("vl_")) || has("qtd"))
        return 132;
    if (name == QLatin1String("uf") || name == QLatin1String("num") || name == QLatin1String("ser"))
        return 82;
    return 136;
}

// Builds the union of field names across records in first-seen order. A field that appears again
// in a later record adds no column, and its label and width come from its first occurrence.
// Records {A,B} and {B,C} give columns A, B, C.
QList<SpedGridColumn> spedGroupColumns(const QList<SpedRecord> &records)
{
    QList<SpedGridColumn> columns;
    std::set<QString> seen;
    for (const SpedRecord &record : records)
        for (const SpedRecordField &field : record.fields)
            if (seen.insert(field.name).second)
                columns.append({ field.name, field.label, fieldColumnWidth(field.name) });
    return columns;
}

// ---- Model ----

void SpedRecordGroupModel::setGroup(QList<SpedGridColumn> columns, QList<SpedGridRow> rows)
{
    // A different column set or row count resets the model, so views re-query everything and
    // persistent indexes are dropped. The same shape only swaps the rows and signals one
    // dataChanged over the whole range, so an open editor and its index survive a reload.
    if (columns != columns_ || rows.size() != rows_.size()) {
        beginResetModel();
        columns_ = std::move(columns);
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Column 0 is the record label and field column n reads columns_[n-1]. Any other column gets the
// actions width.
int SpedRecordGroupModel::columnWidth(int column) const
{
    if (column == 0)
        return recordColumnWidth;
    if (isFieldColumn(column))
        return columns_.at(column - 1).width;
    return actionsColumnWidth;
}

// The table reports this sum as its preferred width.
int SpedRecordGroupModel::totalWidth() const
{
    int width = recordColumnWidth + actionsColumnWidth;
    for (const SpedGridColumn &column : columns_)
        width += column.width;
    return width;
}

// Returns null for invalid or foreign indexes, for the record and actions columns, and for a row
// whose cells list is shorter than the column list.
const SpedGridCell *SpedRecordGroupModel::cell(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || !isFieldColumn(index.column()))
        return nullptr;
    const SpedGridRow &row = rows_.at(index.row());
    const int column = index.column() - 1;
    return column < row.cells.size() ? &row.cells.at(column) : nullptr;
}

// A record with code "C100" and display key "X" reads "C100 X". Without a key, the label is the
// code alone.
QString SpedRecordGroupModel::recordLabel(const SpedRecord &record)
{
    const std::optional<QString> key = record.displayKey();
    return key ? record.code + u' ' + *key : record.code;
}

// The spinner animation runs only while this scan finds a saving cell.
bool SpedRecordGroupModel::anySaving() const
{
    for (const SpedGridRow &row : rows_)
        for (const SpedGridCell &cell : row.cells)
            if (cell.saving)
                return true;
    return false;
}

int SpedRecordGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int SpedRecordGroupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size()) + 2;
}

// Column 0 gives the record label, escaped when used as a tooltip. Field cells give their text for
// display and edit only: their tooltips come from the delegate's helpEvent. The actions column
// gives nothing.
QVariant SpedRecordGroupModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SpedGridRow &row = rows_.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        if (index.column() == 0)
            return role == Qt::ToolTipRole ? plainToolTip(recordLabel(row.record)) : recordLabel(row.record);
        if (const SpedGridCell *found = cell(index); found && role != Qt::ToolTipRole)
            return gridCellText(*found);
    }
    return {};
}

// "Acoes" is the default label, so any column that is neither column 0 nor a field column gets it.
// The size hint pairs the column width with the fixed header height.
QVariant SpedRecordGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        QString label = QStringLiteral("Acoes");
        if (section == 0)
            label = QStringLiteral("Registro");
        else if (isFieldColumn(section))
            label = columns_.at(section - 1).label;
        // A field's label comes from the reply: as a tooltip, escaped.
        return role == Qt::ToolTipRole ? plainToolTip(label) : label;
    }
    if (role == Qt::SizeHintRole)
        return QSize(columnWidth(section), SpedRecordTableHeader::height);
    return {};
}

// A field cell is editable only while its field is editable and it is not saving. Record and
// actions cells are enabled but never editable.
Qt::ItemFlags SpedRecordGroupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (const SpedGridCell *found = cell(index); found && found->field && found->field->editable && !found->saving)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// ---- Delegate ----

SpedFieldCellDelegate::SpedFieldCellDelegate(
    SpedFieldCellActions actions, std::function<qint64()> spinnerElapsedMs, QObject *parent)
    : QStyledItemDelegate(parent)
    , actions_(std::move(actions))
    , spinnerElapsedMs_(std::move(spinnerElapsedMs))
{
}

// Static, so the table can hit-test without a delegate. A field cell gets a 22×22 box centred in
// its trailing slot, only when overridden and not saving. The actions column gets a 28×28 box
// centred in the cell, only when the record has overrides. Anything else gets an empty rect,
// meaning no control. Each offset is the box's own integer centre (10 for 22, 13 for 28), so the
// box centre lands on the target centre.
QRect SpedFieldCellDelegate::controlRect(const QModelIndex &index, const QRect &cellRect)
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    if (!model)
        return {};
    if (const SpedGridCell *cell = model->cell(index)) {
        if (cell->saving || !cell->field || !cell->field->isOverridden)
            return {};
        const QRect slot(
            cellRect.right() - trailingSlotWidth + 1, cellRect.top(), trailingSlotWidth, cellRect.height());
        return QRect(0, 0, 22, 22).translated(slot.center() - QPoint(10, 10));
    }
    if (model->isActionsColumn(index.column()) && model->rows().at(index.row()).record.hasOverrides())
        return QRect(0, 0, 28, 28).translated(cellRect.center() - QPoint(13, 13));
    return {};
}

void SpedFieldCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    if (!model)
        return;
    const QWidget *widget = option.widget;
    const AppOrvellaColors &colors = orvella(widget);
    const QRect rect = option.rect;
    const SpedGridRow &row = model->rows().at(index.row());
    const SpedGridCell *cell = model->cell(index);
    const bool overridden = cell && cell->field && cell->field->isOverridden;

    painter->save();
    // The wash goes first so the borders and text draw over it.
    if (overridden)
        painter->fillRect(rect, withOpacity(spedOrange(), gridOverriddenTint));
    // Only the right and bottom edges are drawn; the neighbouring cells supply the others. With
    // showGrid off, this gives single-pixel lines.
    painter->setPen(colors.border);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QRect textArea = rect.adjusted(gridCellPadding, 0, -gridCellPadding, 0);
    if (index.column() == 0) {
        const QFont bold = gridCellFont(widget, true);
        const QFontMetrics boldMetrics(bold);
        painter->setFont(bold);
        painter->setPen(colors.text);
        const QString code = boldMetrics.elidedText(row.record.code, Qt::ElideRight, textArea.width());
        painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, code);
        // The key follows the elided code with a 6px gap. max(0) keeps the elide width
        // non-negative when the code fills the area.
        if (const std::optional<QString> key = row.record.displayKey()) {
            const int used = boldMetrics.horizontalAdvance(code) + 6;
            const QRect keyArea = textArea.adjusted(used, 0, 0, 0);
            const QFont regular = gridCellFont(widget, false);
            painter->setFont(regular);
            painter->setPen(colors.textSoft);
            painter->drawText(keyArea, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(regular).elidedText(*key, Qt::ElideRight, std::max(0, keyArea.width())));
        }
    } else if (cell) {
        QRect valueArea = textArea;
        // Keeps the value text clear of the spinner or restore icon.
        if (gridShowsTrailingSlot(*cell))
            valueArea.setRight(rect.right() - trailingSlotWidth);
        // The editor is transparent, so the painted text is skipped under it to avoid showing
        // twice.
        const bool editing = editing_.isValid() && editing_ == index;
        if (!editing) {
            const QFont font = gridCellFont(widget, overridden);
            painter->setFont(font);
            // Read-only and saving cells draw in the soft colour, matching their missing edit
            // flag.
            const bool enabled = cell->field && cell->field->editable && !cell->saving;
            painter->setPen(enabled ? colors.text : colors.textSoft);
            painter->drawText(valueArea, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(font).elidedText(gridCellText(*cell), Qt::ElideRight, valueArea.width()));
        }
        const QRect slot(rect.right() - trailingSlotWidth + 1, rect.top(), trailingSlotWidth, rect.height());
        if (cell->saving) {
            painter->setRenderHint(QPainter::Antialiasing);
            // A 13px box centred in the trailing slot. Without an elapsed-time callback, the
            // spinner draws its frame at 0.
            const QRectF box(slot.center().x() - 6, slot.center().y() - 6, 13, 13);
            paintCircularSpinner(
                *painter, box, themeOf(widget).scheme.primary, 2, spinnerElapsedMs_ ? spinnerElapsedMs_() : 0);
        } else if (overridden) {
            // The restore icon fills the same rect that hit-testing uses, inset by 2px.
            paintMaterialIcon(
                *painter, QRectF(controlRect(index, rect)).adjusted(2, 2, -2, -2), gridRestoreIcon, spedOrange());
        }
    } else if (model->isActionsColumn(index.column()) && row.record.hasOverrides()) {
        // Centres a 20px icon on the 28px control, with a half-pixel shift to land on the pixel
        // grid.
        const QRect control = controlRect(index, rect);
        const QPoint centre = control.center();
        paintMaterialIcon(*painter,
            QRectF(centre.x() - gridRecordIconSize / 2.0 + 0.5, centre.y() - gridRecordIconSize / 2.0 + 0.5,
                gridRecordIconSize, gridRecordIconSize),
            gridRestoreIcon, spedOrange());
    }
    painter->restore();
}

// Every row has the same height; the width follows the model's column.
QSize SpedFieldCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    return QSize(model ? model->columnWidth(index.column()) : 0, rowHeight);
}

// Cells without a field get no editor.
QWidget *SpedFieldCellDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    const SpedGridCell *cell = model ? model->cell(index) : nullptr;
    if (!cell || !cell->field)
        return nullptr;
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("spedFieldEditor"));
    edit->setFrame(false);
    const AppOrvellaColors &colors = orvella(parent);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; "
                                       "border-bottom: 2px solid %1; padding: 0 2px; color: %2; }")
                            .arg(themeOf(parent).scheme.primary.name(), colors.text.name()));
    edit->setFont(gridCellFont(parent, cell->field->isOverridden));
    edit->setText(gridCellText(*cell));
    // The editor and the cell's text are one: what is typed stays in the
    // state, and a text the state puts back shows at once.
    if (TextController *text = cell->text) {
        connect(edit, &QLineEdit::textEdited, text, [text](const QString &typed) { text->setText(typed); });
        connect(text, &TextController::textChanged, edit, [edit](const QString &value) {
            if (edit->text() != value)
                edit->setText(value);
        });
    }
    // Persistent, so a later Enter still finds the row after a same-shape reload. After a reset
    // the index is invalid and Enter does nothing.
    const QPersistentModelIndex where(index);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit, where] {
        const SpedRecordGroupModel *owner = gridModelOf(where);
        // The editor is read-only while saving, so Enter cannot resubmit a value already in
        // flight.
        if (!where.isValid() || !owner || edit->isReadOnly() || !actions_.submit)
            return;
        // Submits the row's record position, the column's field name and the typed text.
        actions_.submit(owner->rows().at(where.row()).position, gridFieldName(where), edit->text());
    });
    // Mutable state shared with paint and destroyEditor; it is cleared only when that same cell's
    // editor is destroyed.
    editing_ = index;
    return edit;
}

void SpedFieldCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editing_ == index)
        editing_ = QPersistentModelIndex();
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Keeps an open editor in line with its cell after a reload: new text, read-only while saving, and
// bold once overridden.
void SpedFieldCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const SpedRecordGroupModel *model = gridModelOf(index);
    const SpedGridCell *cell = model ? model->cell(index) : nullptr;
    if (!edit || !cell)
        return;
    const QString value = gridCellText(*cell);
    if (edit->text() != value)
        edit->setText(value); // only a real change moves the caret
    // Read-only rather than disabled while saving, so the focus stays put.
    edit->setReadOnly(!(model->flags(index) & Qt::ItemIsEditable));
    edit->setFont(gridCellFont(edit, cell->field && cell->field->isOverridden));
}

// Empty on purpose, since commitData has nothing to write back.
void SpedFieldCellDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The typed text already lives in the cell's text; leaving saves nothing.
}

// Insets the editor 5px vertically and 6px horizontally. It stops before the trailing slot so the
// spinner or restore icon stays visible and clickable.
void SpedFieldCellDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    const SpedGridCell *cell = model ? model->cell(index) : nullptr;
    QRect area = option.rect.adjusted(gridCellPadding - 2, 5, -gridCellPadding + 2, -5);
    if (cell && gridShowsTrailingSlot(*cell))
        area.setRight(option.rect.right() - trailingSlotWidth);
    editor->setGeometry(area);
}

// The restore control comes first: a field control shows the original value, and the actions
// control shows the record text. A control exists on a field cell only when its field is set and
// overridden. Column 0 falls back to the model's label tooltip. The actions column and field cells
// with empty text hide any tip and return true, so no stale tip lingers.
bool SpedFieldCellDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const SpedRecordGroupModel *model = gridModelOf(index);
    if (model && event->type() == QEvent::ToolTip) {
        const QRect control = controlRect(index, option.rect);
        if (!control.isEmpty() && control.contains(event->pos())) {
            const SpedGridCell *cell = model->cell(index);
            const QString tip = cell ? QStringLiteral("Restaurar valor original: ") + cell->field->originalValue
                                     : gridRecordRestoreTooltip;
            QToolTip::showText(event->globalPos(), plainToolTip(tip), view->viewport(), control);
            return true;
        }
        if (!model->isFieldColumn(index.column()) || !model->cell(index)) {
            if (index.column() == 0)
                return QStyledItemDelegate::helpEvent(event, view, option, index);
            QToolTip::hideText();
            return true;
        }
        // A value cut by its column reads whole in the tooltip.
        const QString value = gridCellText(*model->cell(index));
        if (!value.isEmpty()) {
            QToolTip::showText(event->globalPos(), plainToolTip(value), view->viewport(), option.rect);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Runs the restore control under index: the actions column restores the whole record at that row's
// position, and a field column restores only that field.
void SpedFieldCellDelegate::runControl(const QModelIndex &index)
{
    const SpedRecordGroupModel *owner = gridModelOf(index);
    if (!owner || !index.isValid())
        return;
    const int position = owner->rows().at(index.row()).position;
    const bool wholeRecord = owner->isActionsColumn(index.column());
    // An empty field name marks a whole-record restore.
    const QString fieldName = wholeRecord ? QString() : gridFieldName(index);
    // After the event: the restore rebuilds the model under it.
    QTimer::singleShot(0, this, [this, position, wholeRecord, fieldName] {
        if (wholeRecord && actions_.restoreRecord)
            actions_.restoreRecord(position);
        else if (!wholeRecord && actions_.restore)
            actions_.restore(position, fieldName);
    });
}

// ---- Header ----

SpedRecordTableHeader::SpedRecordTableHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Widths come only from the model through refit, so sections are fixed and cannot be clicked
    // or highlighted.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(0);
    setStretchLastSection(false);
    setHighlightSections(false);
    setSectionsClickable(false);
    setFixedHeight(height);
}

void SpedRecordTableHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const AppOrvellaColors &colors = orvella(this);
    painter->save();
    painter->fillRect(rect, colors.surfaceMuted);
    painter->setPen(colors.border);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // "Acoes" is hardly narrower than its 44 wide column: a size smaller,
    // centred with less padding, it reads whole instead of as "A...".
    const auto *group = qobject_cast<const SpedRecordGroupModel *>(model());
    const bool actions = group && group->isActionsColumn(logicalIndex);
    const Theme &theme = themeOf(this);
    // The actions label uses the smaller labelSmall style, bold like the others.
    const QFont font = (actions ? theme.text.labelSmall : theme.text.labelMedium).withWeight(700).font();
    painter->setFont(font);
    painter->setPen(colors.textSoft);
    const int padding = actions ? 1 : gridCellPadding;
    const QRect area = rect.adjusted(padding, 0, -padding, 0);
    // Reads the label from the model, which returns "Acoes", "Registro" or the field label.
    const QString label = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    painter->drawText(area, Qt::AlignVCenter | (actions ? Qt::AlignHCenter : Qt::AlignLeft),
        QFontMetrics(font).elidedText(label, Qt::ElideRight, area.width()));
    painter->restore();
}

// ---- Table ----

SpedRecordTable::SpedRecordTable(SpedRecordGroupModel *model, SpedFieldCellActions actions, QWidget *parent)
    : QTableView(parent)
    , model_(model)
{
    setObjectName(QStringLiteral("spedRecordTable"));
    setHorizontalHeader(new SpedRecordTableHeader(this));
    setModel(model_);
    // The spinner's elapsed time feeds the delegate's paint, and the dataChanged and reset
    // handlers start and stop it.
    spinner_ = new IndeterminateAnimation(viewport());
    delegate_ = new SpedFieldCellDelegate(
        std::move(actions), [this] { return spinner_->elapsedMs(); }, this);
    setItemDelegate(delegate_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // Fixed at the delegate's row height, which fittedHeight also assumes.
    verticalHeader()->setDefaultSectionSize(SpedFieldCellDelegate::rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // CurrentChanged opens an editor as soon as a cell becomes current. The mouse handlers keep
    // restore-control presses from making a cell current.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The bar is always shown, so the bar height counted in fittedHeight is always really taken.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The table is as tall as all its rows, and the page around it scrolls vertically.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A reset changes the columns or rows, so the widths and height are fitted again.
    connect(model_, &QAbstractItemModel::modelReset, this, &SpedRecordTable::refit);
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { spinner_->setRunning(model_->anySaving()); });
}

// Ties this table's horizontal offset to a controller that other grids may share. The old
// controller's links are dropped first.
void SpedRecordTable::bindScroll(SpedScrollController *controller)
{
    if (scroll_ == controller)
        return;
    QScrollBar *bar = horizontalScrollBar();
    if (scroll_) {
        disconnect(bar, nullptr, scroll_, nullptr);
        disconnect(scroll_, nullptr, bar, nullptr);
    }
    scroll_ = controller;
    if (!controller)
        return;
    // Takes the shared offset before linking both ways. QScrollBar emits valueChanged only on a
    // real change, which lets the loop settle.
    bar->setValue(controller->value());
    connect(bar, &QScrollBar::valueChanged, controller, &SpedScrollController::setValue);
    connect(controller, &SpedScrollController::valueChanged, bar, &QScrollBar::setValue);
}

// Sets each section to the model's width and the height to fit all rows.
void SpedRecordTable::refit()
{
    for (int column = 0; column < model_->columnCount(); ++column)
        horizontalHeader()->resizeSection(column, model_->columnWidth(column));
    setFixedHeight(fittedHeight());
    spinner_->setRunning(model_->anySaving());
    // Applies the shared offset again, since resizing the sections may have moved the bar's range.
    if (scroll_)
        horizontalScrollBar()->setValue(scroll_->value());
}

// Adds the header height, rowCount × rowHeight, the scroll bar height and the top and bottom frame
// widths (none with NoFrame).
int SpedRecordTable::fittedHeight() const
{
    return SpedRecordTableHeader::height + model_->rowCount() * SpedFieldCellDelegate::rowHeight
        + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
}

QSize SpedRecordTable::sizeHint() const
{
    return QSize(model_->totalWidth(), fittedHeight());
}

// Zero minimum width lets the grid narrow and scroll sideways.
QSize SpedRecordTable::minimumSizeHint() const
{
    return QSize(0, fittedHeight());
}

// Returns a valid index only when the point falls inside that cell's restore control.
QModelIndex SpedRecordTable::controlAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !SpedFieldCellDelegate::controlRect(index, visualRect(index)).contains(point))
        return {};
    return index;
}

void SpedRecordTable::mousePressEvent(QMouseEvent *event)
{
    // A press on a restore control belongs to the control: no cell becomes
    // current and no editor opens under it.
    pressedControl_ = event->button() == Qt::LeftButton ? controlAt(event->position().toPoint()) : QModelIndex();
    if (pressedControl_.isValid()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// A double click's second press is delivered as a double-click event. Without this handler, it
// would start a cell edit under the control.
void SpedRecordTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click on a control is one more press.
    if (event->button() == Qt::LeftButton && controlAt(event->position().toPoint()).isValid()) {
        pressedControl_ = controlAt(event->position().toPoint());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// The restore runs only if the release lands on the same control as the press, so dragging off it
// cancels. std::exchange clears the pending press before anything else runs.
void SpedRecordTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressedControl_.isValid()) {
        const QPersistentModelIndex pressed = std::exchange(pressedControl_, QPersistentModelIndex());
        if (event->button() == Qt::LeftButton && controlAt(event->position().toPoint()) == pressed)
            delegate_->runControl(pressed);
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    // A click on the current cell after its editor closed (Enter) opens it
    // again; the restore controls act instead.
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // Reopens only a current, editable cell clicked with the left button while no editor is open.
    if (event->button() != Qt::LeftButton || !index.isValid() || index != currentIndex() || state() == EditingState
        || !(model_->flags(index) & Qt::ItemIsEditable))
        return;
    if (controlAt(point).isValid())
        return;
    edit(index);
}

void SpedRecordTable::wheelEvent(QWheelEvent *event)
{
    // Up and down scroll the page; only a sideways turn moves the table.
    if (std::abs(event->angleDelta().y()) >= std::abs(event->angleDelta().x())) {
        event->ignore();
        return;
    }
    QTableView::wheelEvent(event);
}

// Fills the viewport with the card colour. The scope ends this painter before the base class opens
// its own on the viewport.
void SpedRecordTable::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), orvella(this).card);
    }
    QTableView::paintEvent(event);
}

// ---- Grid ----

SpedRecordGrid::SpedRecordGrid(SpedFieldCellActions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedRecordGrid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The title, the purpose and the chip sit above the framed table.
    title_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(700); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this);
    title_->setObjectName(QStringLiteral("spedRecordGridTitle"));
    purpose_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 2, this);
    purpose_->setObjectName(QStringLiteral("spedRecordGridPurpose"));
    texts->addWidget(title_);
    texts->addWidget(purpose_);
    header->addLayout(texts, 1);
    chip_ = new StatusChip(QString(), QColor::fromRgba(0xFF0F7C66), this);
    chip_->setObjectName(QStringLiteral("spedRecordGridChip"));
    header->addWidget(chip_, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *frame = new TintedBox(
        [](const QWidget *w) { return orvella(w).card; }, [](const QWidget *w) { return orvella(w).border; }, 0, this);
    auto *frameLayout = new QVBoxLayout(frame);
    // The 1px margins keep the table inside the frame's border.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    model_ = new SpedRecordGroupModel(this);
    table_ = new SpedRecordTable(model_, std::move(actions), frame);
    frameLayout->addWidget(table_);
    column->addWidget(frame);
}

void SpedRecordGrid::setGroup(QList<SpedGridColumn> columns, QList<SpedGridRow> rows, SpedScrollController *scroll)
{
    // With no rows, the previous title and purpose stay, while the chip shows 0.
    if (!rows.isEmpty()) {
        const SpedRecord &first = rows.front().record;
        title_->setText(first.code + QStringLiteral(" - ") + first.name);
        purpose_->setText(first.purpose);
        purpose_->setVisible(!first.purpose.isEmpty());
    }
    chip_->setLabel(QString::number(rows.size()) + QStringLiteral(" registro(s)"));
    // Binds the controller before the model update, so the refit that follows a reset applies its
    // offset.
    table_->bindScroll(scroll);
    model_->setGroup(std::move(columns), std::move(rows));
    // Refits here too, since a same-shape update emits no modelReset.
    table_->refit();
}

QString SpedRecordGrid::titleText() const
{
    return title_->text();
}

QString SpedRecordGrid::purposeText() const
{
    return purpose_->text();
}

QString SpedRecordGrid::chipLabel() const
{
    return chip_->label();
}

} // namespace varno
