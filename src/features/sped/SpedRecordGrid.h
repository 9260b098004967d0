#pragma once

#include "features/sped/SpedModels.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

namespace varno {

class IndeterminateAnimation;
class SpedScrollController;
class StatusChip;
class TextController;
class ThemedText;

// The width of a field's column, from its name: names, descriptions and
// addresses widest, then CNPJs, keys and codes, then dates, values and
// quantities, then the short codes; everything else in between.
int fieldColumnWidth(const QString &fieldName);

// A field column of a record group: the group's field names in the order they
// are first met, labelled by the first record that has the field.
struct SpedGridColumn {
    QString name;
    QString label;
    int width = 0;
    bool operator==(const SpedGridColumn &) const = default;
};
QList<SpedGridColumn> spedGroupColumns(const QList<SpedRecord> &records);

// One field cell: the record's field of the column (none when the record has
// no such field: an empty read-only cell), the cell's text and whether its
// save or restore is running.
struct SpedGridCell {
    std::optional<SpedRecordField> field;
    QPointer<TextController> text;
    bool saving = false;
};

// One row: the record, its position on the page, a cell per field column.
struct SpedGridRow {
    int position = 0;
    SpedRecord record;
    QList<SpedGridCell> cells;
};

// A record group as a table: "Registro", a column per field, "Acoes". A new
// page of the same shape changes the cells in place, so an open editor keeps
// its focus and caret; another shape resets the model.
class SpedRecordGroupModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int recordColumnWidth = 150;
    static constexpr int actionsColumnWidth = 44;

    using QAbstractTableModel::QAbstractTableModel;

    void setGroup(QList<SpedGridColumn> columns, QList<SpedGridRow> rows);

    const QList<SpedGridColumn> &fieldColumns() const { return columns_; }
    const QList<SpedGridRow> &rows() const { return rows_; }
    bool isFieldColumn(int column) const { return column >= 1 && column <= columns_.size(); }
    bool isActionsColumn(int column) const { return column == columns_.size() + 1; }
    int columnWidth(int column) const;
    // The widths together: 194 plus the field columns.
    int totalWidth() const;
    // The cell of a field column; null for the other columns.
    const SpedGridCell *cell(const QModelIndex &index) const;
    // What the first column shows: the code, then the document and item keys.
    static QString recordLabel(const SpedRecord &record);
    bool anySaving() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<SpedGridColumn> columns_;
    QList<SpedGridRow> rows_;
};

// What a cell's controls do: submit a field's text, restore a field, restore
// a record. Records are named by their position on the page.
struct SpedFieldCellActions {
    std::function<void(int position, const QString &fieldName, const QString &text)> submit;
    std::function<void(int position, const QString &fieldName)> restore;
    std::function<void(int position)> restoreRecord;
};

// Draws every cell of a group's table and edits one at a time in place: a
// frameless line underlined while it has focus. Enter submits; leaving the
// cell keeps the typed text without saving. An overridden field is tinted and
// bold and carries a restore control; a saving one a spinner.
class SpedFieldCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int trailingSlotWidth = 26;
    static constexpr int rowHeight = 36;

    SpedFieldCellDelegate(SpedFieldCellActions actions, std::function<qint64()> spinnerElapsedMs, QObject *parent);

    // The restore control of a cell (a field's or the record's), in the
    // view's coordinates; empty when the cell shows none.
    static QRect controlRect(const QModelIndex &index, const QRect &cellRect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Runs the restore control of a cell (soon after, not inside the event).
    void runControl(const QModelIndex &index);

private:
    SpedFieldCellActions actions_;
    std::function<qint64()> spinnerElapsedMs_;
    mutable QPersistentModelIndex editing_;
};

// The column labels, drawn in the theme's colours.
class SpedRecordTableHeader final : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int height = 32;
    explicit SpedRecordTableHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// The table of one record group: fixed column widths, the whole height of
// its rows (the page scrolls vertically), and a horizontal bar that is
// always there.
class SpedRecordTable final : public QTableView {
    Q_OBJECT
public:
    SpedRecordTable(SpedRecordGroupModel *model, SpedFieldCellActions actions, QWidget *parent = nullptr);

    SpedRecordGroupModel *groupModel() const { return model_; }
    SpedFieldCellDelegate *cellDelegate() const { return delegate_; }
    void bindScroll(SpedScrollController *controller);
    // Widths, height and the spinner after the model changed.
    void refit();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The cell whose restore control is under a viewport point, if any.
    QModelIndex controlAt(const QPoint &point) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int fittedHeight() const;

    SpedRecordGroupModel *model_;
    SpedFieldCellDelegate *delegate_;
    IndeterminateAnimation *spinner_;
    QPointer<SpedScrollController> scroll_;
    QPersistentModelIndex pressedControl_;
};

// One record group: its code and name, the purpose, a chip with its count,
// and the table.
class SpedRecordGrid final : public QWidget {
    Q_OBJECT
public:
    SpedRecordGrid(SpedFieldCellActions actions, QWidget *parent = nullptr);

    void setGroup(QList<SpedGridColumn> columns, QList<SpedGridRow> rows, SpedScrollController *scroll);

    SpedRecordGroupModel *model() const { return model_; }
    SpedRecordTable *table() const { return table_; }
    QString titleText() const;
    QString purposeText() const;
    QString chipLabel() const;

private:
    SpedRecordGroupModel *model_;
    ThemedText *title_;
    ThemedText *purpose_;
    StatusChip *chip_;
    SpedRecordTable *table_;
};

} // namespace varno
