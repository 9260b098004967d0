/*
 * Builds the records editor's screen from a SpedRecordsPreviewState: a pager, then a body holding
 * an error row, a loading row, an empty row, or one SpedRecordGrid per run of records that share a
 * code, and a message row at the very end. Whenever the state emits changed, sync works out every
 * piece again from the state, so the widget keeps no page data of its own beyond the grids it
 * reuses. syncGrids reuses grids by index, deleting extras and appending new ones, and hands each
 * grid its columns, its rows with their text controllers, and a scroll controller kept by the
 * state. Cell actions reach the state through a guarded pointer, so an action fired after the
 * state is gone does nothing.
 */
#include "features/sped/SpedRecordsPreview.h"

#include "features/sped/SpedRecordGrid.h"
#include "helpers/Saturating.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/InlineStates.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace varno {

namespace {

using RecordsState = SpedRecordsPreviewState;

// A row of the grid's model for every record of a group, each field cell
// with its text brought in line with the engine's value.
QList<SpedGridRow> previewGroupRows(
    RecordsState &state, const QList<int> &positions, const QList<SpedGridColumn> &columns)
{
    // Positions index into state.records(), so each row carries its place on the page, and the
    // cell actions later name the record by that place.
    QList<SpedGridRow> rows;
    rows.reserve(positions.size());
    for (const int position : positions) {
        SpedGridRow row;
        row.position = position;
        row.record = state.records().at(position);
        row.cells.reserve(columns.size());
        for (const SpedGridColumn &column : columns) {
            SpedGridCell cell;
            // A record without the column's field gets no controller and no saving flag and stays
            // an empty read-only cell; controllerFor is asked only for fields that exist, so it
            // makes no controller for absent ones.
            cell.field = row.record.fieldByName(column.name);
            if (cell.field) {
                // controllerFor also resets an existing controller to the engine's value unless
                // that cell is saving, which is how a cell keeps its text during a save.
                cell.text = state.controllerFor(position, column.name);
                cell.saving = state.isSaving(position, column.name);
            }
            row.cells.append(std::move(cell));
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Replaces an information row when its text changes (none when the text is
// absent).
void previewSetInfoRow(InlineInfoState *&row, const std::optional<QString> &text, const QString &icon,
    QVBoxLayout *layout, int index, QWidget *parent)
{
    // The row is rebuilt only when its text goes away or differs: the error "X" followed again by
    // "X" keeps the same widget, while "Y" replaces it.
    if (row && (!text || row->text() != *text)) {
        delete row;
        row = nullptr;
    }
    // The layout index chooses where a new row lands: 0 puts the error above the loading and empty
    // rows, and column_->count() puts the message after everything else.
    if (text && !row) {
        row = new InlineInfoState(icon, *text, parent);
        layout->insertWidget(index, row);
        row->show(); // at once, not after the event: the row is what the editor says now
    }
}

} // namespace

// ---- Pager ----

SpedRecordPager::SpedRecordPager(std::function<void()> onPrevious, std::function<void()> onNext, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedRecordPager"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *frame = TintedBox::muted(this);
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(8);
    range_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(600); },
        [](const QWidget *w) { return orvella(w).text; }, 1, frame);
    range_->setObjectName(QStringLiteral("spedRecordRange"));
    row->addWidget(range_, 0, Qt::AlignVCenter);
    spinner_ = new CircularSpinner(frame, 14, 2);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    // The stretch pushes the page label and both buttons to the right edge, leaving the range and
    // spinner on the left.
    row->addStretch(1);
    page_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, frame);
    page_->setObjectName(QStringLiteral("spedRecordPage"));
    row->addWidget(page_, 0, Qt::AlignVCenter);
    // An empty std::function would throw when called, so each button checks its callback before
    // running it.
    previous_ = new OActionButton(
        QStringLiteral("outlined/chevron_left"),
        [onPrevious] {
            if (onPrevious)
                onPrevious();
        },
        QStringLiteral("Pagina anterior"), frame);
    previous_->setObjectName(QStringLiteral("spedRecordPreviousPage"));
    row->addWidget(previous_);
    next_ = new OActionButton(
        QStringLiteral("outlined/chevron_right"),
        [onNext] {
            if (onNext)
                onNext();
        },
        QStringLiteral("Proxima pagina"), frame);
    next_->setObjectName(QStringLiteral("spedRecordNextPage"));
    row->addWidget(next_);
}

qint64 SpedRecordPager::shownPage(qint64 page, qint64 total)
{
    // A page the engine reports beyond the last (or below the first) would
    // write a range past the total.
    return std::clamp<qint64>(page, 1, RecordsState::lastPage(total));
}

// Example with a page size of 10 and 37 records: page 2 gives first = 1*10+1 = 11 and last =
// min(37, 20) = 20, so "11-20 de 37 registro(s)"; page 4 gives 31 and min(37, 40) = 37.
QString SpedRecordPager::rangeText(qint64 page, qint64 total)
{
    // With no records the range would read "1-0", so the empty case gets its own text before any
    // arithmetic.
    if (total == 0)
        return QStringLiteral("0 registro");
    page = shownPage(page, total);
    const qint64 size = RecordsState::pageSize;
    // The saturating helpers keep a huge page number from wrapping around to a negative range.
    const qint64 first = saturatingAdd(saturatingMultiply(saturatingSubtract(page, 1), size), 1);
    const qint64 last = std::min(total, saturatingMultiply(page, size));
    return QString::number(first) + u'-' + QString::number(last) + QStringLiteral(" de ") + QString::number(total)
        + QStringLiteral(" registro(s)");
}

QString SpedRecordPager::pageText(qint64 page, qint64 total)
{
    return QStringLiteral("Pagina ") + QString::number(shownPage(page, total)) + u'/'
        + QString::number(RecordsState::lastPage(total));
}

void SpedRecordPager::sync(qint64 page, qint64 total, bool loading, bool canGoPrevious, bool canGoNext)
{
    range_->setText(rangeText(page, total));
    page_->setText(pageText(page, total));
    spinner_->setVisible(loading);
    previous_->setLogicalEnabled(canGoPrevious);
    next_->setLogicalEnabled(canGoNext);
}

QString SpedRecordPager::range() const
{
    return range_->text();
}

QString SpedRecordPager::pageLabel() const
{
    return page_->text();
}

bool SpedRecordPager::spinnerShown() const
{
    // isHidden is true only when the spinner itself was hidden, so the answer does not depend on
    // whether the pager is on screen.
    return !spinner_->isHidden();
}

// ---- Editor ----

SpedRecordsPreview::SpedRecordsPreview(SpedRecordsPreviewInputs inputs, QWidget *parent)
    : QWidget(parent)
    , state_(new SpedRecordsPreviewState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("spedRecordsPreview"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    title_ = new SectionTitle(QStringLiteral("outlined/table_chart"), title, subtitle, this);
    column_->addWidget(title_);
    // The returned tasks are dropped; the state's own changed signal brings the new page to the
    // screen.
    pager_ = new SpedRecordPager([this] { state_->goPrevious(); }, [this] { state_->goNext(); }, this);
    column_->addWidget(pager_);
    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(16);
    // The loading and empty rows are made once and only toggled; the error and message rows are
    // made and deleted on demand by previewSetInfoRow.
    loadingRow_ = new InlineLoadingState(RecordsState::loadingText, body_);
    emptyRow_ = new InlineEmptyState(QStringLiteral("outlined/table_rows"), RecordsState::emptyText, body_);
    bodyLayout_->addWidget(loadingRow_);
    bodyLayout_->addWidget(emptyRow_);
    column_->addWidget(body_);
    // The state's constructor has already started loading page 1 and emitted changed before this
    // connection exists, so sync is called once by hand to show that loading state.
    connect(state_, &SpedRecordsPreviewState::changed, this, &SpedRecordsPreview::sync);
    sync();
}

SpedRecordsPreview::~SpedRecordsPreview() = default;

void SpedRecordsPreview::setInputs(SpedRecordsPreviewInputs inputs)
{
    state_->setInputs(std::move(inputs));
}

const SpedRecordsPreviewInputs &SpedRecordsPreview::inputs() const
{
    return state_->inputs();
}

QList<SpedRecordGrid *> SpedRecordsPreview::grids() const
{
    // Grids stay in grids_ while hidden for a load or an error, so only the visible ones count as
    // on screen.
    QList<SpedRecordGrid *> shown;
    for (SpedRecordGrid *grid : grids_)
        if (!grid->isHidden())
            shown.append(grid);
    return shown;
}

QWidget *SpedRecordsPreview::placeholder() const
{
    // Checked in this order, so an error wins over loading and loading wins over empty; errorRow_
    // is null when no error has been shown.
    for (QWidget *row :
        { static_cast<QWidget *>(errorRow_), static_cast<QWidget *>(loadingRow_), static_cast<QWidget *>(emptyRow_) })
        if (row && !row->isHidden())
            return row;
    return nullptr;
}

QString SpedRecordsPreview::messageText() const
{
    return messageRow_ ? messageRow_->text() : QString();
}

void SpedRecordsPreview::sync()
{
    const RecordsState &state = *state_;
    pager_->sync(state.page(), state.totalRecords(), state.loading(), state.canGoPrevious(), state.canGoNext());

    const bool showGrids = !state.error() && !state.loading() && !state.records().isEmpty();
    // While a page reloads, the body keeps the height of the tables it hides,
    // so the page around the editor does not jump up and back.
    const bool gridsWereShown = !grids().isEmpty();
    // Example: grids 600 pixels tall are on screen and the next page starts loading, so the body
    // keeps a 600 minimum. When the page arrives, or loading ends in an error or an empty page,
    // the minimum goes back to 0. While loading with no grids shown, neither branch runs and any
    // held height stays.
    if (!showGrids && gridsWereShown && state.loading())
        body_->setMinimumHeight(body_->height());
    else if (showGrids || !state.loading())
        body_->setMinimumHeight(0);

    previewSetInfoRow(errorRow_, state.error(), QStringLiteral("outlined/error_outline"), bodyLayout_, 0, body_);
    loadingRow_->setVisible(!state.error() && state.loading());
    emptyRow_->setVisible(!state.error() && !state.loading() && state.records().isEmpty());
    // Grids are refilled only when they will be shown, so while hidden they keep the previous
    // page's content.
    if (showGrids)
        syncGrids();
    for (SpedRecordGrid *grid : std::as_const(grids_))
        grid->setVisible(showGrids);

    previewSetInfoRow(messageRow_, state.message(), QStringLiteral("outlined/info"), column_, column_->count(), this);
}

void SpedRecordsPreview::syncGrids()
{
    RecordsState &state = *state_;
    const QList<QList<int>> groups = RecordsState::recordGroups(state.records());
    // Surplus grids go from the end; deleting a widget also takes it out of the layout.
    while (grids_.size() > groups.size())
        delete grids_.takeLast();
    SpedFieldCellActions actions;
    // The actions may outlive the state, so each one checks the guarded pointer before calling it.
    QPointer<SpedRecordsPreviewState> target(state_);
    actions.submit = [target](int position, const QString &fieldName, const QString &text) {
        if (target)
            target->saveField(position, fieldName, text);
    };
    actions.restore = [target](int position, const QString &fieldName) {
        if (target)
            target->rollbackField(position, fieldName);
    };
    actions.restoreRecord = [target](int position) {
        if (target)
            target->rollbackRecord(position);
    };
    // New grids are appended after the rows already in the body, so grid order follows group
    // order.
    while (grids_.size() < groups.size()) {
        auto *grid = new SpedRecordGrid(actions, body_);
        bodyLayout_->addWidget(grid);
        grids_.append(grid);
    }
    for (int index = 0; index < groups.size(); ++index) {
        QList<SpedRecord> records;
        for (const int position : groups.at(index))
            records.append(state.records().at(position));
        const QList<SpedGridColumn> columns = spedGroupColumns(records);
        // Scroll controllers are keyed by group index, so the horizontal position of the nth table
        // survives a resync or a new page.
        grids_.at(index)->setGroup(
            columns, previewGroupRows(state, groups.at(index), columns), state.scrollControllerFor(index));
    }
}

} // namespace varno
