#include "features/settings/IcmsRulesEditors.h"

#include "features/settings/SettingsViewSource.h"
#include "helpers/PlainText.h"
#include "models/IcmsRules.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/InlineStates.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace varno {

namespace {

constexpr int icmsTableRowHeight = 36;
constexpr int icmsFieldHeight = 30;
// Rows above and below the window whose fields stay open.
constexpr int icmsEditorRowsMargin = 12;
// Tiles a screen can take in several times over; a longer pending list shows
// its first ones and says how many there are.
constexpr int pendingCfopTilesShown = 60;
// Whether an editor cell is read-only now (a CST summary).
constexpr int icmsReadOnlyRole = Qt::UserRole + 1;

ThemedText *icmsText(const QString &text, bool bold, bool small, std::function<QColor(const QWidget *)> color,
    QWidget *parent, int maxLines = 0)
{
    return new ThemedText(
        text,
        [bold, small](const QWidget *w) {
            TextStyle style = small ? themeOf(w).text.bodySmall : themeOf(w).text.bodyMedium;
            return bold ? style.withWeight(QFont::Bold) : style;
        },
        std::move(color), maxLines, parent);
}

QColor icmsHintColor(const QWidget *w)
{
    return orvella(w).textHint;
}
QColor icmsSoftColor(const QWidget *w)
{
    return orvella(w).textSoft;
}
QColor icmsTextColor(const QWidget *w)
{
    return orvella(w).text;
}
QColor icmsErrorColor(const QWidget *w)
{
    return themeOf(w).scheme.error;
}

// What a column's editor is: a dense field, a choice or action buttons.
struct IcmsCellEditor {
    enum Kind { field, choice, buttons } kind = field;
    QString hint;
    int maxLength = 0;
    bool digitsOnly = false;
    QStringList keys;
    QStringList labels;
    QList<std::pair<QString, QString>> actions; // icon, tooltip
    std::function<void(int row, int action)> onAction;
};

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

void icmsBindTable(IcmsRulesTableView *table, QAbstractTableModel *model, IcmsRulesDelegate *delegate)
{
    table->setModel(model);
    table->setItemDelegate(delegate);
    QList<int> columns;
    for (int column = 0; column < model->columnCount(); ++column)
        if (delegate->hasEditor(column))
            columns.append(column);
    table->setEditorColumns(columns);
}

QWidget *icmsHeading(const QString &title, ThemedText **count, QList<QWidget *> buttons, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(icmsText(title, true, false, icmsTextColor, line, 1));
    *count = icmsText(QString(), false, false, icmsHintColor, line, 1);
    row->addWidget(*count, 1);
    for (QWidget *button : buttons) {
        button->setParent(line);
        row->addWidget(button);
    }
    return line;
}

} // namespace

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

// ---- CFOP rules model

IcmsCfopRulesModel::IcmsCfopRulesModel(IcmsCfopRulesEditorState &state, QObject *parent)
    : QAbstractTableModel(parent)
    , state_(state)
{
}

void IcmsCfopRulesModel::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    reset();
}

void IcmsCfopRulesModel::reset()
{
    beginResetModel();
    endResetModel();
}

void IcmsCfopRulesModel::refreshCells()
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}

int IcmsCfopRulesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(state_.rows().size());
}

int IcmsCfopRulesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant IcmsCfopRulesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const EditableIcmsCfopRule &rule = *state_.rows().at(index.row());
    const bool custom = rule.cstProfile == QLatin1String(icmsProfileCustom);
    if (role == icmsReadOnlyRole)
        return index.column() == csts && !custom;
    if (role == Qt::FontRole && index.column() == number) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case number:
        return QString::number(index.row() + 1);
    case operation:
        return role == Qt::EditRole ? validIcmsOperation(rule.operation) : icmsOperationLabel(rule.operation);
    case cfopEstadual:
        return rule.cfopEstadualController.text();
    case cfopInterestadual:
        return rule.cfopInterestadualController.text();
    case profile:
        return role == Qt::EditRole ? validIcmsCstProfile(rule.cstProfile) : icmsCstProfileLabel(rule.cstProfile);
    case csts: {
        if (custom)
            return rule.cstsController.text();
        const QStringList list = rule.effectiveCsts();
        return icmsCstProfileLabel(rule.cstProfile) + QStringLiteral(": ")
            + (list.isEmpty() ? QStringLiteral("-") : list.join(QStringLiteral(", ")));
    }
    default:
        return {};
    }
}

bool IcmsCfopRulesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!enabled_ || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    EditableIcmsCfopRule &rule = *state_.rows().at(index.row());
    const QString text = value.toString();
    switch (index.column()) {
    case operation:
        rule.operation = validIcmsOperation(text);
        state_.syncController();
        break;
    case cfopEstadual:
        rule.cfopEstadualController.setText(text);
        break;
    case cfopInterestadual:
        rule.cfopInterestadualController.setText(text);
        break;
    case profile:
        rule.setCstProfile(text);
        state_.syncController();
        break;
    case csts:
        if (rule.cstProfile != QLatin1String(icmsProfileCustom))
            return false;
        rule.cstsController.setText(text);
        break;
    default:
        return false;
    }
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount_ - 1));
    return true;
}

QVariant IcmsCfopRulesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList labels = { QStringLiteral("#"), QStringLiteral("Operacao"), QStringLiteral("CFOP UF"),
        QStringLiteral("CFOP fora"), QStringLiteral("CST"), QStringLiteral("Lista de CSTs"), QStringLiteral("Acoes") };
    return labels.value(section);
}

Qt::ItemFlags IcmsCfopRulesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (enabled_ && index.column() != number)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void IcmsCfopRulesModel::duplicateAt(int row)
{
    if (!enabled_ || row < 0 || row >= rowCount())
        return;
    beginResetModel();
    state_.duplicateRule(state_.rows().at(row).get());
    endResetModel();
}

void IcmsCfopRulesModel::removeAt(int row)
{
    if (!enabled_ || row < 0 || row >= rowCount())
        return;
    beginResetModel();
    state_.removeRule(state_.rows().at(row).get());
    endResetModel();
}

// ---- CST/CSOSN model

IcmsCstCsosnMappingsModel::IcmsCstCsosnMappingsModel(IcmsCstCsosnMappingsEditorState &state, QObject *parent)
    : QAbstractTableModel(parent)
    , state_(state)
{
}

void IcmsCstCsosnMappingsModel::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    reset();
}

void IcmsCstCsosnMappingsModel::reset()
{
    beginResetModel();
    endResetModel();
}

int IcmsCstCsosnMappingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(state_.rows().size());
}

int IcmsCstCsosnMappingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant IcmsCstCsosnMappingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::FontRole && index.column() == number) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const EditableIcmsCstCsosnMapping &pair = *state_.rows().at(index.row());
    switch (index.column()) {
    case number:
        return QString::number(index.row() + 1);
    case cst:
        return pair.cstController.text();
    case csosn:
        return pair.csosnController.text();
    case descricao:
        return pair.descricaoController.text();
    default:
        return {};
    }
}

bool IcmsCstCsosnMappingsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!enabled_ || role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    EditableIcmsCstCsosnMapping &pair = *state_.rows().at(index.row());
    switch (index.column()) {
    case cst:
        pair.cstController.setText(value.toString());
        break;
    case csosn:
        pair.csosnController.setText(value.toString());
        break;
    case descricao:
        pair.descricaoController.setText(value.toString());
        break;
    default:
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant IcmsCstCsosnMappingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList labels = { QStringLiteral("#"), QStringLiteral("CST"), QStringLiteral("CSOSN"),
        QStringLiteral("Descricao"), QString() };
    return labels.value(section);
}

Qt::ItemFlags IcmsCstCsosnMappingsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (enabled_ && index.column() != number)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void IcmsCstCsosnMappingsModel::removeAt(int row)
{
    if (!enabled_ || row < 0 || row >= rowCount())
        return;
    beginResetModel();
    state_.removeMapping(state_.rows().at(row).get());
    endResetModel();
}

// ---- pending panel

PendingCfopRulesPanel::PendingCfopRulesPanel(std::function<QCoro::Task<>()> refresh, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pendingCfopRulesPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    box_ = TintedBox::surface(this);
    outer->addWidget(box_);
    auto *column = new QVBoxLayout(box_);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    icon_ = new ThemedIcon(
        QStringLiteral("check_circle"), 22,
        [this](const QWidget *w) { return hasRules_ ? themeOf(w).scheme.error : themeOf(w).scheme.primary; }, box_);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = icmsText(QString(), true, false, icmsTextColor, box_, 1);
    subtitle_ = icmsText(QString(), false, true, icmsSoftColor, box_, 1);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    header->addLayout(texts, 1);
    refresh_ = new OActionButton(QStringLiteral("refresh"), std::move(refresh), QStringLiteral("Atualizar"), box_);
    refresh_->setObjectName(QStringLiteral("pendingCfopRefresh"));
    spinner_ = new CircularSpinner(box_, 16, 2);
    spinner_->setToolTip(QStringLiteral("Atualizando"));
    spinner_->setEnabled(false);
    header->addWidget(refresh_);
    header->addWidget(spinner_);
    column->addLayout(header);

    tiles_ = new QWidget(box_);
    flow_ = new FlowLayout(tiles_, 10, 10);
    flow_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tiles_);
    more_ = icmsText(QString(), false, true, icmsSoftColor, box_);
    more_->setObjectName(QStringLiteral("pendingCfopMore"));
    more_->hide();
    column->addWidget(more_);
}

QString PendingCfopRulesPanel::title() const
{
    return title_->text();
}

int PendingCfopRulesPanel::tileCount() const
{
    return flow_->count();
}

void PendingCfopRulesPanel::showRules(const QList<CfopPendingRule> &rules, bool loading, bool enabled,
    const std::function<void(const CfopPendingRule &)> &create)
{
    create_ = create;
    const bool hasRules = !rules.isEmpty();
    if (hasRules != hasRules_ || !styled_) {
        hasRules_ = hasRules;
        styled_ = true;
        if (hasRules_) {
            const double fill = themeOf(this).isDark() ? 0.18 : 0.32;
            box_->setColors([fill](const QWidget *w) { return withOpacity(themeOf(w).scheme.errorContainer, fill); },
                [](const QWidget *w) { return withOpacity(themeOf(w).scheme.error, 0.35); });
        } else {
            box_->setColors([](const QWidget *w) { return orvella(w).surface; },
                [](const QWidget *w) { return orvella(w).border; });
        }
        icon_->setIcon(hasRules_ ? QStringLiteral("rule") : QStringLiteral("check_circle"));
        title_->setText(hasRules_ ? QStringLiteral("CFOP pendente para aplicar retornos VarnoFiscal")
                                  : QStringLiteral("Sem pendencia de CFOP carregada"));
        subtitle_->setText(hasRules_ ? QStringLiteral("Complete, salve e reprocesse os retornos pendentes.")
                                     : QStringLiteral("O monitor mostra aqui as falhas novas por CFOP."));
        tiles_->setVisible(hasRules_);
    }
    refresh_->setVisible(!loading);
    spinner_->setVisible(loading);

    // The tiles stay while the list shown stays, so a press on one of their
    // buttons survives the controller's batches and the typing in the rules.
    const QList<CfopPendingRule> shown = rules.mid(0, pendingCfopTilesShown);
    if (shown != shownRules_) {
        shownRules_ = shown;
        rebuildTiles();
    }
    if (rules.size() > shown.size()) {
        more_->setText(QStringLiteral("Mostrando ") + QString::number(shown.size()) + QStringLiteral(" de ")
            + QString::number(rules.size())
            + QStringLiteral(" pendencias. As demais aparecem conforme as regras mostradas forem criadas."));
    }
    more_->setVisible(rules.size() > shown.size());
    for (OButton *button : std::as_const(createButtons_))
        button->setLogicalEnabled(enabled);
}

void PendingCfopRulesPanel::rebuildTiles()
{
    while (QLayoutItem *item = flow_->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    createButtons_.clear();
    for (const CfopPendingRule &rule : std::as_const(shownRules_)) {
        TintedBox *tile = TintedBox::surface(tiles_);
        tile->setObjectName(QStringLiteral("pendingCfopRuleTile"));
        tile->setMinimumWidth(280);
        tile->setMaximumWidth(520);
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 10, 12, 12);
        column->setSpacing(8);
        auto *pills = new QWidget(tile);
        auto *pillFlow = new FlowLayout(pills, 6, 6);
        pillFlow->setContentsMargins(0, 0, 0, 0);
        const QString branch = rule.branchName.trimmed().isEmpty() ? rule.branchId : rule.branchName;
        const QList<std::pair<QString, QString>> pillTexts = { { QStringLiteral("Filial"), branch },
            { QStringLiteral("Operacao"), icmsOperationLabel(rule.operation) },
            { QStringLiteral("CSTs"), rule.csts.join(QStringLiteral(", ")) } };
        for (const auto &[label, value] : pillTexts) {
            TintedBox *pill = TintedBox::muted(pills);
            pill->setObjectName(QStringLiteral("pendingCfopPill"));
            auto *pillRow = new QHBoxLayout(pill);
            pillRow->setContentsMargins(8, 3, 8, 3);
            pillRow->addWidget(
                icmsText(label + QStringLiteral(": ") + (value.trimmed().isEmpty() ? QStringLiteral("-") : value), true,
                    true, icmsTextColor, pill, 1));
            pillFlow->addWidget(pill);
        }
        column->addWidget(pills);
        column->addWidget(icmsText(QString::number(rule.products) + QStringLiteral(" produto(s), ")
                + QString::number(rule.returns) + QStringLiteral(" retorno(s). ") + rule.reason,
            false, true, icmsTextColor, tile));
        if (!rule.sampleProducts.isEmpty())
            column->addWidget(icmsText(QStringLiteral("Exemplos: ") + rule.sampleProducts.join(QStringLiteral(", ")),
                false, true, icmsHintColor, tile));
        auto *button = OButton::outlined(
            QStringLiteral("add"), QStringLiteral("Criar regra sugerida"),
            [this, rule] {
                if (create_)
                    create_(rule);
            },
            std::nullopt, false, tile);
        button->setObjectName(QStringLiteral("pendingCfopCreate"));
        column->addWidget(button, 0, Qt::AlignLeft);
        createButtons_.append(button);
        flow_->addWidget(tile);
    }
    updateGeometry();
}

// ---- CFOP rules editor

IcmsCfopRulesEditor::IcmsCfopRulesEditor(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
    , state_(&source.icmsCfopRulesController())
{
    setObjectName(QStringLiteral("icmsCfopRulesEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    panel_ = new PendingCfopRulesPanel([&source] { return source.loadCfopPendingRules(); }, this);
    column->addWidget(panel_);

    TintedBox *banner =
        TintedBox::tone([](const QWidget *w) { return themeOf(w).scheme.errorContainer; }, 1.0, 0.0, this);
    banner->setColors([](const QWidget *w) { return themeOf(w).scheme.errorContainer; },
        [](const QWidget *w) { return themeOf(w).scheme.error; });
    banner->setObjectName(QStringLiteral("icmsCfopRulesBanner"));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    bannerRow->setSpacing(10);
    bannerRow->addWidget(new ThemedIcon(QStringLiteral("warning"), 20, icmsErrorColor, banner), 0, Qt::AlignTop);
    bannerRow->addWidget(icmsText(
                             QStringLiteral("Nao foi possivel ler as regras atuais. Confira as regras salvas ou "
                                            "recrie a lista pelos campos abaixo."),
                             false, false, [](const QWidget *w) { return themeOf(w).scheme.onErrorContainer; }, banner),
        1);
    banner_ = banner;
    column->addWidget(banner_);

    add_ = new OActionButton(
        QStringLiteral("add"),
        [this] {
            state_.addRule();
            model_->reset();
            showRows();
        },
        QStringLiteral("Adicionar regra"));
    add_->setObjectName(QStringLiteral("icmsCfopAddRule"));
    column->addWidget(icmsHeading(QStringLiteral("Regras cadastradas"), &count_, { add_ }, this));

    model_ = new IcmsCfopRulesModel(state_, this);
    table_ = new IcmsRulesTableView(880, this);
    table_->setObjectName(QStringLiteral("icmsCfopRulesTable"));
    QHash<int, IcmsCellEditor> cells;
    IcmsCellEditor operation = icmsKindCell(IcmsCellEditor::choice);
    operation.keys = icmsOperationLetters();
    for (const QString &letter : icmsOperationLetters())
        operation.labels.append(icmsOperationLabel(letter));
    cells.insert(IcmsCfopRulesModel::operation, operation);
    IcmsCellEditor estadual = icmsFieldCell(QStringLiteral("5102"), 4, true);
    cells.insert(IcmsCfopRulesModel::cfopEstadual, estadual);
    IcmsCellEditor interestadual = icmsFieldCell(QStringLiteral("6102"), 4, true);
    cells.insert(IcmsCfopRulesModel::cfopInterestadual, interestadual);
    IcmsCellEditor profile = icmsKindCell(IcmsCellEditor::choice);
    for (const char *key : { icmsProfileNormal, icmsProfileSt, icmsProfileCustom }) {
        profile.keys.append(QString::fromLatin1(key));
        profile.labels.append(icmsCstProfileLabel(QString::fromLatin1(key)));
    }
    cells.insert(IcmsCfopRulesModel::profile, profile);
    IcmsCellEditor csts = icmsFieldCell(QStringLiteral("000, 020, 040"), 160, false);
    cells.insert(IcmsCfopRulesModel::csts, csts);
    IcmsCellEditor actions = icmsKindCell(IcmsCellEditor::buttons);
    actions.actions = { { QStringLiteral("content_copy"), QStringLiteral("Duplicar regra") },
        { QStringLiteral("delete"), QStringLiteral("Remover regra") } };
    actions.onAction = [this](int row, int action) {
        if (action == 0)
            model_->duplicateAt(row);
        else
            model_->removeAt(row);
        showRows();
    };
    cells.insert(IcmsCfopRulesModel::actions, actions);
    auto *delegate = new IcmsRulesDelegate(
        std::move(cells), [this] { return model_->enabled(); }, table_);
    icmsBindTable(table_, model_, delegate);
    table_->setColumnWidths({ 36, 132, 84, 96, 136, -1, 70 }, { 30, 120, 70, 70, 120, -1, 64 });
    column->addWidget(table_);

    empty_ = new InlineEmptyState(QStringLiteral("receipt_long"),
        QStringLiteral("Nenhuma regra cadastrada. Adicione uma regra para informar operacao, CFOPs e CSTs."), this);
    column->addWidget(empty_);
    column->addWidget(icmsText(
        QStringLiteral("Use Normal ou ST para nao repetir listas de CST. Personalizado fica so para excecoes."), false,
        true, icmsHintColor, this));

    // Typing writes back through the rows' listeners; the count and the
    // pending tiles follow every write.
    state_.afterSync = [this] {
        count_->setText(QString::number(state_.rows().size()) + QStringLiteral(" regra(s)"));
        showPending();
    };
    refresh();
    showRows();
}

void IcmsCfopRulesEditor::refresh()
{
    const bool rulesChanged = state_.follow(&source_.icmsCfopRulesController());
    if (rulesChanged) {
        model_->reset();
        showRows();
    }
    const bool enabled = source_.editUnlocked();
    model_->setEnabled(enabled);
    add_->setLogicalEnabled(enabled);
    PendingInputs inputs { source_.cfopPendingRules(), source_.loadingCfopPendingRules(), enabled };
    if (rulesChanged || pendingShownFor_ != inputs) {
        pendingShownFor_ = std::move(inputs);
        showPending();
    }
}

void IcmsCfopRulesEditor::showRows()
{
    const bool any = !state_.rows().empty();
    table_->setVisible(any);
    empty_->setVisible(!any);
    banner_->setVisible(state_.parseError().has_value());
    count_->setText(QString::number(state_.rows().size()) + QStringLiteral(" regra(s)"));
    table_->fitHeight();
}

void IcmsCfopRulesEditor::showPending()
{
    panel_->showRules(state_.visiblePendingRules(source_.cfopPendingRules()), source_.loadingCfopPendingRules(),
        source_.editUnlocked(), [this](const CfopPendingRule &rule) {
            state_.addRuleFromPending(rule);
            model_->reset();
            showRows();
        });
}

// ---- CST/CSOSN editor

IcmsCstCsosnMappingsEditor::IcmsCstCsosnMappingsEditor(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
    , state_(&source.icmsCstCsosnMappingsController())
{
    setObjectName(QStringLiteral("icmsCstCsosnMappingsEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    add_ = new OActionButton(
        QStringLiteral("add"),
        [this] {
            state_.addMapping();
            model_->reset();
            showRows();
        },
        QStringLiteral("Adicionar par"));
    add_->setObjectName(QStringLiteral("icmsCstCsosnAdd"));
    restore_ = new OActionButton(
        QStringLiteral("restore"),
        [this] {
            state_.restoreDefaults();
            model_->reset();
            showRows();
        },
        QStringLiteral("Restaurar padrao"));
    restore_->setObjectName(QStringLiteral("icmsCstCsosnRestore"));
    column->addWidget(icmsHeading(QStringLiteral("Equivalencia CST/CSOSN"), &count_, { add_, restore_ }, this));

    error_ = icmsText(QString(), true, true, icmsErrorColor, this);
    error_->setObjectName(QStringLiteral("icmsCstCsosnError"));
    column->addWidget(error_);

    model_ = new IcmsCstCsosnMappingsModel(state_, this);
    table_ = new IcmsRulesTableView(680, this);
    table_->setObjectName(QStringLiteral("icmsCstCsosnTable"));
    QHash<int, IcmsCellEditor> cells;
    cells.insert(IcmsCstCsosnMappingsModel::cst, icmsFieldCell(QString(), 3, true));
    cells.insert(IcmsCstCsosnMappingsModel::csosn, icmsFieldCell(QString(), 3, true));
    cells.insert(IcmsCstCsosnMappingsModel::descricao, icmsFieldCell(QString(), 120, false));
    IcmsCellEditor remove = icmsKindCell(IcmsCellEditor::buttons);
    remove.actions = { { QStringLiteral("delete"), QStringLiteral("Remover par") } };
    remove.onAction = [this](int row, int) {
        model_->removeAt(row);
        showRows();
    };
    cells.insert(IcmsCstCsosnMappingsModel::remove, remove);
    auto *delegate = new IcmsRulesDelegate(
        std::move(cells), [this] { return model_->enabled(); }, table_);
    icmsBindTable(table_, model_, delegate);
    table_->setColumnWidths({ 40, 90, 100, -1, 40 }, { 34, 82, 88, -1, 40 });
    column->addWidget(table_);

    empty_ = new InlineEmptyState(QStringLiteral("arrow_forward"),
        QStringLiteral("Nenhum par cadastrado. Restaure o padrao ou adicione os pares CST/CSOSN."), this);
    column->addWidget(empty_);
    refresh();
    showRows();
}

QString IcmsCstCsosnMappingsEditor::errorText() const
{
    return error_->isVisibleTo(this) ? error_->text() : QString();
}

void IcmsCstCsosnMappingsEditor::refresh()
{
    if (state_.follow(&source_.icmsCstCsosnMappingsController())) {
        model_->reset();
        showRows();
    }
    const bool enabled = source_.editUnlocked();
    model_->setEnabled(enabled);
    add_->setLogicalEnabled(enabled);
    restore_->setLogicalEnabled(enabled);
}

void IcmsCstCsosnMappingsEditor::showRows()
{
    const bool any = !state_.rows().empty();
    table_->setVisible(any);
    empty_->setVisible(!any);
    error_->setVisible(state_.parseError().has_value());
    error_->setText(
        QStringLiteral("Nao foi possivel ler a equivalencia atual: ") + state_.parseError().value_or(QString()));
    count_->setText(QString::number(state_.rows().size()) + QStringLiteral(" par(es)"));
    table_->fitHeight();
}

} // namespace varno
