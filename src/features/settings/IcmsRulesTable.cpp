// The table of the ICMS rules editors and the editors in its cells: the view
// sized to its rows that keeps fields open only around the rows in sight, and
// the delegate that makes a cell a dense field, a choice or action buttons.
#include "features/settings/IcmsRulesTable.h"

#include "features/settings/IcmsRulesModels.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "theme/AppOrvellaTheme.h"
#include "helpers/PlainText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace varno {

namespace {

constexpr int icmsTableRowHeight = 36;
constexpr int icmsFieldHeight = 30;
// Rows above and below the window whose fields stay open.
constexpr int icmsEditorRowsMargin = 12;

// A choice whose shown text is cut with an ellipsis to its width, the whole
// text in its tooltip: the operation and profile names are longer than their
// columns.
class IcmsElidedComboBox final : public QComboBox {
public:
    explicit IcmsElidedComboBox(QWidget *parent)
        : QComboBox(parent)
    {
        connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) { setToolTip(text); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// A read-only field shows the start of its text cut with an ellipsis, the
// whole text in its tooltip, instead of scrolling to its end.
void icmsElideReadOnly(QLineEdit *edit, const QString &value)
{
    // The room is the field's own text area, as its style lays it out (its
    // padding differs between the themes), less the margin the field keeps.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    const int room = area.width() - margins.left() - margins.right() - 4;
    const QString shown = room > 0 ? edit->fontMetrics().elidedText(value, Qt::ElideRight, room) : value;
    if (edit->text() != shown)
        edit->setText(shown);
    edit->setCursorPosition(0);
    setPlainToolTip(edit, value);
}

class IcmsRulesDelegate final : public QStyledItemDelegate {
public:
    IcmsRulesDelegate(QHash<int, IcmsCellEditor> cells, std::function<bool()> enabled, QObject *parent)
        : QStyledItemDelegate(parent)
        , cells_(std::move(cells))
        , enabled_(std::move(enabled))
    {
    }

    bool hasEditor(int column) const { return cells_.contains(column); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const IcmsCellEditor cell = cells_.value(index.column());
        QWidget *editor = nullptr;
        if (cell.kind == IcmsCellEditor::choice) {
            auto *combo = new IcmsElidedComboBox(parent);
            for (int i = 0; i < cell.keys.size(); ++i)
                combo->addItem(cell.labels.value(i), cell.keys.at(i));
            // Every choice counts, the shown one included: "Normal" chosen
            // again puts its CSTs back.
            connect(combo, &QComboBox::activated, this,
                [this, combo] { Q_EMIT const_cast<IcmsRulesDelegate *>(this)->commitData(combo); });
            editor = combo;
        } else if (cell.kind == IcmsCellEditor::buttons) {
            auto *box = new QWidget(parent);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(2, 0, 2, 0);
            row->setSpacing(2);
            row->addStretch();
            const QPersistentModelIndex where(index);
            for (int i = 0; i < cell.actions.size(); ++i) {
                auto *button = new QToolButton(box);
                button->setAutoRaise(true);
                button->setIcon(materialIcon(cell.actions.at(i).first, orvella(parent).textSoft));
                button->setToolTip(cell.actions.at(i).second);
                button->setAccessibleName(cell.actions.at(i).second);
                button->setFixedSize(28, 28);
                auto action = cell.onAction;
                connect(button, &QToolButton::clicked, this, [where, action, i] {
                    // Later, so the button is not deleted under its own click.
                    QTimer::singleShot(0, [where, action, i] {
                        if (where.isValid() && action)
                            action(where.row(), i);
                    });
                });
                row->addWidget(button);
            }
            editor = box;
        } else {
            auto *edit = new QLineEdit(parent);
            edit->setPlaceholderText(cell.hint);
            if (cell.maxLength > 0)
                edit->setMaxLength(cell.maxLength);
            if (cell.digitsOnly) {
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
                edit->setInputMethodHints(Qt::ImhDigitsOnly);
            }
            connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { Q_EMIT const_cast<IcmsRulesDelegate *>(this)->commitData(edit); });
            editor = edit;
        }
        editor->setEnabled(enabled_());
        editor->setFixedHeight(icmsFieldHeight);
        return editor;
    }

    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QRect area = option.rect.adjusted(3, 0, -3, 0);
        area.setTop(option.rect.top() + (option.rect.height() - icmsFieldHeight) / 2);
        area.setHeight(icmsFieldHeight);
        editor->setGeometry(area);
        // The cut of a read-only text follows the width of its column.
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && edit->isReadOnly())
            icmsElideReadOnly(edit, index.data(Qt::EditRole).toString());
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString value = index.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(combo->findData(value));
            // The blocker also holds back the change that sets the tooltip.
            combo->setToolTip(combo->currentText());
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setReadOnly(index.data(icmsReadOnlyRole).toBool());
            if (edit->isReadOnly()) {
                icmsElideReadOnly(edit, value);
                return;
            }
            if (edit->text() != value)
                edit->setText(value); // only a real change moves the caret
            edit->setToolTip(QString());
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentData(), Qt::EditRole);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !edit->isReadOnly())
            model->setData(index, edit->text(), Qt::EditRole);
    }

private:
    QHash<int, IcmsCellEditor> cells_;
    std::function<bool()> enabled_;
};

} // namespace

IcmsCellEditor icmsFieldCell(const QString &hint, int maxLength, bool digitsOnly)
{
    IcmsCellEditor cell;
    cell.hint = hint;
    cell.maxLength = maxLength;
    cell.digitsOnly = digitsOnly;
    return cell;
}

IcmsCellEditor icmsKindCell(IcmsCellEditor::Kind kind)
{
    IcmsCellEditor cell;
    cell.kind = kind;
    return cell;
}

void icmsBindTable(IcmsRulesTableView *table, QAbstractTableModel *model, QHash<int, IcmsCellEditor> cells,
    std::function<bool()> enabled)
{
    auto *delegate = new IcmsRulesDelegate(std::move(cells), std::move(enabled), table);
    table->setModel(model);
    table->setItemDelegate(delegate);
    QList<int> columns;
    for (int column = 0; column < model->columnCount(); ++column)
        if (delegate->hasEditor(column))
            columns.append(column);
    table->setEditorColumns(columns);
}

// ---- table view

IcmsRulesTableView::IcmsRulesTableView(int wideFrom, QWidget *parent)
    : QTableView(parent)
    , wideFrom_(wideFrom)
{
    setObjectName(QStringLiteral("icmsRulesTable"));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(icmsTableRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void IcmsRulesTableView::setColumnWidths(QList<int> wideWidths, QList<int> compactWidths)
{
    wideWidths_ = std::move(wideWidths);
    compactWidths_ = std::move(compactWidths);
    applyLayout();
}

void IcmsRulesTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyLayout();
}

void IcmsRulesTableView::applyLayout()
{
    wide_ = width() >= wideFrom_;
    horizontalHeader()->setVisible(wide_);
    const QList<int> &widths = wide_ ? wideWidths_ : compactWidths_;
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) < 0) {
            horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
            horizontalHeader()->resizeSection(column, widths.at(column));
        }
    }
    fitHeight();
}

void IcmsRulesTableView::setEditorColumns(QList<int> columns)
{
    editorColumns_ = std::move(columns);
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        // A reset closes every editor; the rows in view get theirs again.
        openRows_.clear();
        syncEditors();
        fitHeight();
    });
    syncEditors();
    fitHeight();
}

void IcmsRulesTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The page scrolled rows into view that have no fields yet: open them
    // after this paint (an editor opened inside a paint would not show).
    if (syncQueued_ || !model() || model()->rowCount() == 0)
        return;
    const int first = std::max(rowAt(event->rect().top()), 0);
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = model()->rowCount() - 1;
    for (int row = first; row <= last; ++row)
        if (!openRows_.contains(row)) {
            syncQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                syncQueued_ = false;
                syncEditors();
            });
            return;
        }
}

void IcmsRulesTableView::syncEditors()
{
    QAbstractItemModel *rows = model();
    if (!rows || editorColumns_.isEmpty())
        return;
    const int count = rows->rowCount();
    // The rows the window shows, and a margin, have their fields open; a row
    // far from them gives its fields back, so a list of thousands of rules
    // keeps a screenful of editors instead of five per rule.
    const QRect shown = viewport()->visibleRegion().boundingRect();
    int first = 0;
    int last = std::min(count, icmsEditorRowsMargin * 2) - 1;
    if (!shown.isEmpty()) {
        first = std::max(rowAt(shown.top()), 0);
        last = rowAt(shown.bottom());
        if (last < 0)
            last = count - 1;
        first = std::max(first - icmsEditorRowsMargin, 0);
        last = std::min(last + icmsEditorRowsMargin, count - 1);
    }
    const QWidget *focus = QApplication::focusWidget();
    const QList<int> open(openRows_.begin(), openRows_.end());
    for (const int row : open) {
        if (row >= first - icmsEditorRowsMargin * 3 && row <= last + icmsEditorRowsMargin * 3 && row < count)
            continue;
        bool focused = false;
        for (const int column : std::as_const(editorColumns_))
            if (QWidget *editor = indexWidget(rows->index(row, column)); editor && focus && editor->isAncestorOf(focus))
                focused = true;
        if (focused)
            continue;
        for (const int column : std::as_const(editorColumns_))
            closePersistentEditor(rows->index(row, column));
        openRows_.remove(row);
    }
    for (int row = first; row <= last; ++row) {
        if (openRows_.contains(row))
            continue;
        for (const int column : std::as_const(editorColumns_)) {
            const QModelIndex index = rows->index(row, column);
            openPersistentEditor(index);
            // The view selects a fresh line edit's text; a row of fields
            // should look at rest.
            if (auto *edit = qobject_cast<QLineEdit *>(indexWidget(index)))
                edit->deselect();
        }
        openRows_.insert(row);
    }
}

int IcmsRulesTableView::openEditorRows() const
{
    return int(openRows_.size());
}

void IcmsRulesTableView::fitHeight()
{
    const int rows = model() ? model()->rowCount() : 0;
    const int header = wide_ ? horizontalHeader()->sizeHint().height() : 0;
    setFixedHeight(header + rows * icmsTableRowHeight + 2 * frameWidth());
}

} // namespace varno
