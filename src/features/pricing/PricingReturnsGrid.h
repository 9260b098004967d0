#pragma once

#include "features/pricing/PricingModels.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class QTimer;

namespace varno {

class PricingViewState;

// The price returns as the grid's rows, read from the screen's state: one
// column per grid column; the marks (selection, busy) come from the state.
class PricingReturnsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        selectColumn,
        productColumn,
        barcodeColumn,
        branchColumn,
        groupColumn,
        subgroupColumn,
        previousPriceColumn,
        releasedPriceColumn,
        differenceColumn,
        returnedAtColumn,
        statusColumn,
        actionColumn,
        columnTotal
    };
    // The row's record, its selection flag and busy flags (approving,
    // rejecting, deleting), for the delegate.
    enum Role { itemRole = Qt::UserRole + 1, selectedRole, approvingRole, rejectingRole, deletingRole };

    explicit PricingReturnsModel(const PricingViewState &state, QObject *parent = nullptr);

    // Takes the state: a new list resets the model; otherwise only the marks
    // changed and the rows are repainted.
    void sync();

    static int columnWidth(int column);
    static QString columnLabel(int column);
    static bool rightAligned(int column);
    // The columns add up to this; the content is never narrower.
    static constexpr int minimumContentWidth = 1598;
    static constexpr int rowHeight = 42;
    static constexpr int headerHeight = 34;

    const PricingPriceReturn &itemAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString cellText(const PricingPriceReturn &item, int column) const;

    const PricingViewState &state_;
    QList<PricingPriceReturn> items_;
    quint64 revision_ = 0;
};

// One compact row button of the action cell, as the delegate draws it.
struct PricingCompactActionButton {
    enum class Kind { approve, reject, remove };
    Kind kind;
    QString tooltip;
    QColor color;
    QString icon;
    bool busy = false;
    bool enabled = true;
    bool outlined = false;
    QRect rect;

    void paint(QPainter &painter, qint64 elapsedMs) const;
    static constexpr int width = 32;
    static constexpr int height = 28;
};

// The buttons of a row's action cell laid out in its rectangle: approve and
// reject only for a return awaiting review, delete always.
QList<PricingCompactActionButton> pricingActionButtons(const QRect &cell, const PricingPriceReturn &item,
    bool approving, bool rejecting, bool deleting, const AppOrvellaColors &colors);

// Draws every cell of the grid and turns clicks on the checkbox and the row
// buttons into the state's actions.
class PricingGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    PricingGridDelegate(PricingViewState &state, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    PricingViewState &state_;
    QElapsedTimer spin_;
};

// The header row: the select-all checkbox and the bold column labels.
class PricingGridHeader final : public QHeaderView {
    Q_OBJECT
public:
    PricingGridHeader(PricingViewState &state, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PricingViewState &state_;
};

// The grid of returns in its rounded frame: it scrolls sideways when the
// screen is narrower than its content and vertically through its rows (only
// the rows in view are painted). Cells can be selected and copied (Ctrl+C
// or the context menu).
class PricingReturnsGrid final : public QWidget {
    Q_OBJECT
public:
    PricingReturnsGrid(PricingViewState &state, QWidget *parent = nullptr);

    void sync();
    QTableView *table() const { return table_; }
    PricingReturnsModel *model() const { return model_; }
    // The selected cells' texts, one line per row, cells apart by tabs.
    QString selectedText() const;
    bool copySelection() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PricingViewState &state_;
    PricingReturnsModel *model_;
    QTableView *table_;
    QTimer *spinner_;
};

} // namespace varno
