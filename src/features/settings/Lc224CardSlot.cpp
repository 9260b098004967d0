/*
 * Builds the LC 224/2025 settings card: a branch dropdown with preview and apply buttons, two NCM
 * list boxes bound to the source's text controllers, a message row and a preview table. All of its
 * state is read from SettingsViewSource, and every user action goes back to it through the
 * source's callbacks. sync() runs once at construction and again whenever the source reports a
 * change to branches, operations, data or navigation. Each run works out the busy and enabled
 * states, the button labels, the message, the table rows and the table's sizes. The table's model
 * keeps one copy of the preview list and resets only when that list differs, and its delegate
 * paints each cell directly from the theme.
 */
#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsViewSource.h"

#include "helpers/PlainText.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace varno {

namespace {

// Widths handed to the two ResponsiveRow containers for the controls row and the lists row.
constexpr int lc224ControlsRowWidth = 760;
constexpr int lc224BoxesRowWidth = 900;
constexpr int lc224DropdownWidth = 360;
// Both the table's maximum width and the total its four columns share. The product column takes
// what is left: 760 - 90 - 110 - 120 = 440, less the frame.
constexpr int lc224TableWidth = 760;
// Caps the height of the rows area: 360 / 48 shows seven and a half rows before the table scrolls.
constexpr int lc224ListMaxHeight = 360;
// Tall enough for the product column's two stacked lines.
constexpr int lc224RowHeight = 48;
constexpr int lc224StatusWidth = 90;
constexpr int lc224CodeWidth = 110;
constexpr int lc224NcmWidth = 120;

// The order must match the header titles in headerData.
enum Lc224Column { lc224StatusColumn, lc224CodeColumn, lc224NcmColumn, lc224ProductColumn, lc224ColumnCount };
// Custom roles carrying the row's applies flag and its current NCM; only the delegate reads them.
constexpr int lc224AppliesRole = Qt::UserRole + 1;
constexpr int lc224OriginalNcmRole = Qt::UserRole + 2;

// The preview rows as a table: one copy of the list, nothing built per row.
class Lc224PreviewModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Compares the whole list first, so the frequent sync() calls reset the model, and so lose
    // scroll position, only when the preview really changed.
    void setRows(const QList<Lc224ProductPreview> &rows)
    {
        if (rows == rows_)
            return;
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : lc224ColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards against a stale index that outlives a smaller list.
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        // Each cell's tooltip is its own display text, fetched by a recursive call and passed
        // through plainToolTip.
        if (role == Qt::ToolTipRole)
            return plainToolTip(data(index, Qt::DisplayRole).toString());
        const Lc224ProductPreview &row = rows_.at(index.row());
        // The custom roles answer for any column, not only the status column.
        if (role == lc224AppliesRole)
            return row.applies;
        if (role == lc224OriginalNcmRole)
            return row.ncmOriginal;
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        switch (index.column()) {
        case lc224StatusColumn:
            return row.status;
        case lc224CodeColumn:
            return row.codProduto;
        case lc224NcmColumn:
            return row.ncmCanonical;
        case lc224ProductColumn:
            return row.description;
        }
        // A column past the four known ones shows nothing.
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QStringList titles { QStringLiteral("Situacao"), QStringLiteral("Codigo"), QStringLiteral("NCM"),
            QStringLiteral("Produto") };
        // value() returns an empty string for a section with no title.
        return titles.value(section);
    }

private:
    QList<Lc224ProductPreview> rows_;
};

// Paints every cell from the theme's colours, so a theme change needs no
// rebuild: the status with its mark, the plain codes, and the product in bold
// over the NCM the register holds now.
class Lc224PreviewDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Does not call the base paint, so no selection, hover or focus decoration is drawn. Text is
    // inset 8 px on each side and elided to fit.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const AppOrvellaColors &colors = orvella(option.widget);
        painter->save();
        const QRect area = option.rect.adjusted(8, 0, -8, 0);
        QFont font = option.font;
        painter->setFont(font);
        painter->setPen(colors.text);
        const QString text = index.data().toString();
        switch (index.column()) {
        case lc224StatusColumn: {
            // A green check or a red block icon, 16 px, on the left and vertically centred; the
            // status text starts 20 px in.
            const bool applies = index.data(lc224AppliesRole).toBool();
            const int iconSize = 16;
            // The pixmap is made at the device's pixel ratio, so it stays sharp on high-DPI
            // screens.
            const QPixmap mark =
                materialPixmap(applies ? QStringLiteral("outlined/check_circle") : QStringLiteral("outlined/block"),
                    applies ? colors.success : colors.danger, iconSize, painter->device()->devicePixelRatioF());
            painter->drawPixmap(area.left(), area.center().y() - iconSize / 2, mark);
            const QRect textArea = area.adjusted(iconSize + 4, 0, 0, 0);
            painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(text, Qt::ElideRight, textArea.width()));
            break;
        }
        case lc224ProductColumn: {
            QFont bold = font;
            bold.setBold(true);
            const QFontMetrics boldMetrics(bold);
            const int lineHeight = boldMetrics.height();
            // The two lines use the bold line height and meet at the row's centre. With a 48 px
            // row and 17 px lines, the first runs from centre-17 to centre and the second from
            // centre to centre+17.
            const int top = area.center().y() - lineHeight;
            painter->setFont(bold);
            painter->drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                boldMetrics.elidedText(text, Qt::ElideRight, area.width()));
            painter->setFont(font);
            painter->setPen(colors.textHint);
            // The second line shows the NCM currently stored, in the hint colour, under the
            // product name.
            const QString original = QStringLiteral("NCM no Vireveve: ") + index.data(lc224OriginalNcmRole).toString();
            painter->drawText(QRect(area.left(), top + lineHeight, area.width(), lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(original, Qt::ElideRight, area.width()));
            break;
        }
        // The code and NCM columns are plain single-line text.
        default:
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
        }
        // The 1 px divider under each row.
        painter->setPen(colors.border);
        // Drawn last and in the border colour, so the divider sits over any text that reaches the
        // bottom edge.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// Builds a read-only, non-selectable table with fixed-height rows and fixed column widths that
// scrolls per pixel.
QTableView *lc224PreviewTable(Lc224PreviewModel *model, QWidget *parent)
{
    auto *table = new QTableView(parent);
    table->setObjectName(QStringLiteral("lc224PreviewTable"));
    table->setModel(model);
    table->setItemDelegate(new Lc224PreviewDelegate(table));
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->verticalHeader()->hide();
    // One height for every row, so a long preview scrolls without measuring rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(lc224RowHeight);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->resizeSection(lc224StatusColumn, lc224StatusWidth);
    header->resizeSection(lc224CodeColumn, lc224CodeWidth);
    header->resizeSection(lc224NcmColumn, lc224NcmWidth);
    // The frame on both sides is taken out of the product column, so the four columns fill the
    // table exactly. With a 1 px frame it gets 760 - 2 - 320 = 438.
    const int frame = 2 * table->frameWidth();
    header->resizeSection(
        lc224ProductColumn, lc224TableWidth - frame - lc224StatusWidth - lc224CodeWidth - lc224NcmWidth);
    // 760 px wide at most; a narrower card scrolls the columns sideways.
    table->setMaximumWidth(lc224TableWidth);
    // A zero minimum width lets the card shrink below 760; the table then scrolls sideways.
    table->setMinimumWidth(0);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return table;
}

// Bold labels are treated as titles and kept on one line; other labels wrap. A hint label uses the
// palette's placeholder colour.
QLabel *lc224Text(const QString &text, bool bold, bool hint, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (hint)
        label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(!bold);
    return label;
}

// One of the two NCM lists: its title and import button, what it is for, and
// the eight-line field bound to the controller's list.
struct Lc224TextBox {
    TintedBox *box = nullptr;
    OButton *import = nullptr;
    LabeledTextInput *input = nullptr;
};

// The title stretches with a 160 px minimum next to the import button. The input is a multiline
// field of up to eight lines writing into the given controller.
Lc224TextBox lc224TextBox(const QString &title, const QString &description, TextController &controller,
    std::function<QCoro::Task<>()> importAction, QWidget *parent)
{
    Lc224TextBox made;
    made.box = TintedBox::muted(parent);
    auto *column = new QVBoxLayout(made.box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    QLabel *titleLabel = lc224Text(title, true, false, made.box);
    titleLabel->setMinimumWidth(160);
    top->addWidget(titleLabel, 1);
    made.import = OButton::outlined(QStringLiteral("outlined/upload"), QStringLiteral("Importar CSV"),
        std::move(importAction), std::nullopt, false, made.box);
    top->addWidget(made.import);
    column->addLayout(top);
    column->addWidget(lc224Text(description, false, true, made.box));
    made.input = new LabeledTextInput(&controller,
        { .hint = QStringLiteral("03.02\n0302.51.00\n0713.33"),
            .maxLines = 8,
            .keyboardType = KeyboardType::multiline },
        made.box);
    column->addWidget(made.input);
    return made;
}

class Lc224Card final : public QWidget {
public:
    Lc224Card(SettingsViewSource &source, QWidget *parent)
        : QWidget(parent)
        , source_(source)
    {
        setObjectName(QStringLiteral("lc224Card"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        // The card's own layout holds only the settings card box; every section goes into the
        // box's column.
        const SettingsCardBox box = makeSettingsCard(this);
        outer->addWidget(box.card);
        column_ = box.column;
        column_->addWidget(new SectionTitle(QStringLiteral("outlined/gavel"), QStringLiteral("LC 224/2025"),
            QStringLiteral("Marque produtos pelo NCM gravando participa_lei_224_2025 no Vireveve."), box.card));

        auto *controls = new ResponsiveRow(lc224ControlsRowWidth, box.card);
        controls->setObjectName(QStringLiteral("lc224Controls"));
        QBoxLayout *row = controls->boxLayout();
        row->setSpacing(12);
        // "all" is a pseudo-branch placed first in the list, with its own label and icon; every
        // other id is labelled from the loaded branches.
        branch_ = new LabeledDropdown<QString>(
            { { .labelBuilder = [this](const QString &id) { return branchLabel(id); },
                  .iconBuilder =
                      [](const QString &id) {
                          return id == QStringLiteral("all") ? QStringLiteral("outlined/domain")
                                                             : QStringLiteral("outlined/store");
                      } },
                QStringLiteral("Cadastro usado") },
            controls);
        branch_->setObjectName(QStringLiteral("lc224Branch"));
        branch_->setMaximumWidth(lc224DropdownWidth);
        // Only forwards the choice; the card shows the new branch once the source reports a change
        // and sync() runs.
        branch_->setOnChanged([this](const QString &id) { source_.onLc224BranchChanged(id); });
        row->addWidget(branch_, 0, Qt::AlignBottom);

        auto *buttons = new QWidget(controls);
        auto *buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(8);
        // Preview is the filled primary action and apply the outlined secondary one. Both run the
        // source's coroutines.
        preview_ = new OButton(
            QStringLiteral("Conferir"), [this]() { return source_.previewLc224(); }, QStringLiteral("outlined/search"),
            OButtonVariant::filled, std::nullopt, false, buttons);
        preview_->setObjectName(QStringLiteral("lc224Preview"));
        apply_ = OButton::outlined(
            QStringLiteral("outlined/done_all"), QStringLiteral("Aplicar"), [this]() { return source_.applyLc224(); },
            std::nullopt, false, buttons);
        apply_->setObjectName(QStringLiteral("lc224Apply"));
        buttonRow->addWidget(preview_);
        buttonRow->addWidget(apply_);
        buttonRow->addStretch();
        row->addWidget(buttons, 0, Qt::AlignBottom);
        row->addStretch();
        column_->addWidget(controls);

        auto *lists = new ResponsiveRow(lc224BoxesRowWidth, box.card);
        lists->setObjectName(QStringLiteral("lc224Lists"));
        lists->boxLayout()->setSpacing(12);
        inclusion_ = lc224TextBox(
            QStringLiteral("NCMs que entram"),
            QStringLiteral("Cole o anexo ou importe CSV. Pontos sao ignorados; codigo curto vale como prefixo."),
            source_.lc224InclusionController(), [this]() { return source_.onImportLc224Inclusion(); }, lists);
        inclusion_.box->setObjectName(QStringLiteral("lc224Inclusion"));
        exception_ = lc224TextBox(
            QStringLiteral("Excecoes"), QStringLiteral("NCMs que ficam fora mesmo quando casam com a lista principal."),
            source_.lc224ExceptionController(), [this]() { return source_.onImportLc224Exception(); }, lists);
        exception_.box->setObjectName(QStringLiteral("lc224Exception"));
        lists->boxLayout()->addWidget(inclusion_.box, 1, Qt::AlignTop);
        lists->boxLayout()->addWidget(exception_.box, 1, Qt::AlignTop);
        column_->addWidget(lists);

        // A layout of its own, so the message can be swapped without touching the widgets around
        // it.
        messageSlot_ = new QVBoxLayout;
        messageSlot_->setContentsMargins(0, 0, 0, 0);
        column_->addLayout(messageSlot_);

        // Parented to the card, so the model lives exactly as long as the card does.
        model_ = new Lc224PreviewModel(this);
        table_ = lc224PreviewTable(model_, box.card);
        column_->addWidget(table_);
        // Given more height than it needs, the card keeps its rows at the top.
        column_->addStretch(1);

        // Changes of other kinds leave the card as it is.
        connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
            if (what
                & (MonitorChanges(MonitorChange::branches) | MonitorChange::operations | MonitorChange::data
                    | MonitorChange::navigation))
                sync();
        });
        // Shows the source's current state before any change arrives.
        sync();
    }

private:
    // An id that is neither "all" nor a loaded branch is shown as the raw id.
    QString branchLabel(const QString &id) const
    {
        if (id == QStringLiteral("all"))
            return QStringLiteral("Primeira filial carregada");
        if (const auto branch = branchById(source_.branches(), id))
            return branchDisplayName(*branch);
        return id;
    }

    // Reads all state from the source each time, so calling it repeatedly or with nothing changed
    // is harmless.
    void sync()
    {
        const bool previewing = source_.previewingLc224();
        const bool applying = source_.applyingLc224();
        const bool busy = previewing || applying;
        const QList<Lc224ProductPreview> &rows = source_.lc224Preview();
        // Apply needs the card to be idle and at least one previewed row that applies; an empty
        // preview never enables it.
        const bool canApply =
            !busy && std::any_of(rows.begin(), rows.end(), [](const Lc224ProductPreview &row) { return row.applies; });

        // The items are rebuilt on every run so that added or removed branches appear, with "all"
        // always first.
        std::vector<QString> items { QStringLiteral("all") };
        for (const BranchConfig &branch : source_.branches())
            items.push_back(branch.id);
        branch_->setItems(std::move(items));
        branch_->setValue(validBranchSelection(source_.branches(), source_.lc224BranchId()));
        branch_->setLogicalEnabled(!busy);

        preview_->setLogicalEnabled(!busy);
        preview_->setLoading(previewing);
        preview_->setLabel(previewing ? QStringLiteral("Conferindo") : QStringLiteral("Conferir"));
        apply_->setLogicalEnabled(canApply);
        apply_->setLoading(applying);
        apply_->setLabel(applying ? QStringLiteral("Aplicando") : QStringLiteral("Aplicar"));
        // While previewing or applying, the lists can be neither edited nor imported.
        for (const Lc224TextBox *list : { &inclusion_, &exception_ }) {
            list->import->setLogicalEnabled(!busy);
            list->input->setLogicalEnabled(!busy);
        }

        // Only the message row is rebuilt; the fields keep focus and caret.
        const QString message = source_.lc224Message().trimmed();
        // message_ is null when there is no widget, or when it was deleted. The old widget goes
        // only when the text differs, and a new one is made only for a non-empty message, so an
        // empty message just clears the row.
        if (!message_ || message_->text() != message) {
            delete message_;
            if (!message.isEmpty()) {
                message_ = new InlineInfoState(QStringLiteral("outlined/info"), message, column_->parentWidget());
                message_->setObjectName(QStringLiteral("lc224Message"));
                messageSlot_->addWidget(message_);
            }
        }

        // Resets only on a real change, as setRows compares the lists.
        model_->setRows(rows);
        // Hidden while there is no preview.
        table_->setVisible(!rows.isEmpty());
        // Rows times 48, capped at 360: 5 rows give 240 and 10 rows give 360.
        const int listHeight = std::min(int(rows.size()) * lc224RowHeight, lc224ListMaxHeight);
        // A list taller than its box shows its vertical bar inside the 760
        // px: the last column gives up that width, so the columns still fit
        // and no sideways bar appears at full width.
        const bool scrolls = qint64(rows.size()) * lc224RowHeight > lc224ListMaxHeight;
        const int verticalBar = scrolls ? table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_) : 0;
        // Repeats the column fit from lc224PreviewTable, now less the vertical bar when one shows.
        table_->horizontalHeader()->resizeSection(lc224ProductColumn,
            lc224TableWidth - 2 * table_->frameWidth() - lc224StatusWidth - lc224CodeWidth - lc224NcmWidth
                - verticalBar);
        // The height of a horizontal bar is always reserved, shown or not, so a narrow card's
        // sideways bar never covers the last row.
        const int scrollBar = table_->horizontalScrollBar()->sizeHint().height();
        table_->setFixedHeight(
            table_->horizontalHeader()->sizeHint().height() + listHeight + 2 * table_->frameWidth() + scrollBar);
    }

    SettingsViewSource &source_;
    QVBoxLayout *column_ = nullptr;
    QVBoxLayout *messageSlot_ = nullptr;
    LabeledDropdown<QString> *branch_ = nullptr;
    OButton *preview_ = nullptr;
    OButton *apply_ = nullptr;
    Lc224TextBox inclusion_;
    Lc224TextBox exception_;
    // Becomes null by itself when the message widget is deleted, which the check in sync() relies
    // on.
    QPointer<InlineInfoState> message_;
    Lc224PreviewModel *model_ = nullptr;
    QTableView *table_ = nullptr;
};

} // namespace

// Hands out the card as a plain widget, keeping its type private to this file.
QWidget *lc224Card(SettingsViewSource &source, QWidget *parent)
{
    return new Lc224Card(source, parent);
}

} // namespace varno
