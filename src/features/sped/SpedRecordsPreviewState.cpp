/*
 * Keeps one page of a block's records fetched from the SPED engine, with a TextController per
 * field cell, a scroll controller per record group, the set of cells being saved, and the last
 * error and message; every visible change emits changed. Each page load takes a new run number,
 * and only the reply of the latest run is applied. Switching to another block bumps inputsRun_,
 * which is part of every cell key, so earlier controllers and saving flags no longer match any
 * cell. Saves and restores share runCellEdit: it marks the cell saving, sends the request, lets
 * the host reload the module and then reloads the page. It reports the outcome only while the
 * EditOrigin taken at the start is still current.
 */
#include "features/sped/SpedRecordsPreviewState.h"

#include "features/sped/SpedEngineClient.h"
#include "helpers/Saturating.h"
#include "helpers/TextController.h"

#include <QPointer>

#include <algorithm>

namespace varno {

namespace {

// An absent key becomes JSON null rather than an empty string.
Json recordsNullableText(const std::optional<QString> &text)
{
    return text ? jsonString(*text) : Json();
}

// How a request names a field: by the record's code and keys, as the engine
// knows it.
Json recordsFieldTarget(const QString &blockCode, const SpedRecord &record, const QString &fieldName)
{
    Json body = Json::object();
    body["blockCode"] = jsonString(blockCode);
    body["recordCode"] = jsonString(record.code);
    body["fieldName"] = jsonString(fieldName);
    body["documentKey"] = recordsNullableText(record.documentKey);
    body["itemCode"] = recordsNullableText(record.itemCode);
    return body;
}

} // namespace

SpedRecordsPreviewState::SpedRecordsPreviewState(SpedRecordsPreviewInputs inputs, QObject *parent)
    : QObject(parent)
    , inputs_(std::move(inputs))
{
    // The block's own count gives the pager a total while page 1 is still loading; the reply
    // replaces it.
    totalRecords_ = inputs_.block.effectiveRecordCount();
    loadPage(1);
}

SpedRecordsPreviewState::~SpedRecordsPreviewState()
{
    qDeleteAll(controllers_);
    qDeleteAll(scrollControllers_);
}

void SpedRecordsPreviewState::setInputs(SpedRecordsPreviewInputs inputs)
{
    // Only the block code, module key and CNPJ root decide whether this is the same block; any
    // other change to the inputs is kept but starts nothing.
    const SpedRecordsPreviewInputs previous = std::exchange(inputs_, std::move(inputs));
    const bool sameBlock = previous.block.code == inputs_.block.code && previous.moduleKey == inputs_.moduleKey
        && previous.cnpjRoot == inputs_.cnpjRoot;
    if (!sameBlock) {
        startOver();
        return;
    }
    const qint64 count = inputs_.block.effectiveRecordCount();
    // The same block with the same count changes nothing on screen, so no changed signal is
    // emitted.
    if (count == previous.block.effectiveRecordCount())
        return;
    totalRecords_ = count;
    // The page on screen stays: a save or restore reloads it itself.
    if (page_ > lastPage())
        loadPage(lastPage());
    else
        Q_EMIT changed();
}

void SpedRecordsPreviewState::startOver()
{
    // The run is bumped before disposal, and records_ is cleared, so disposeUnusedControllers
    // finds no live cell and deletes every text and scroll controller.
    ++inputsRun_;
    page_ = 1;
    records_.clear();
    totalRecords_ = inputs_.block.effectiveRecordCount();
    message_.reset();
    error_.reset();
    disposeUnusedControllers();
    loadPage(1);
}

qint64 SpedRecordsPreviewState::lastPage(qint64 total)
{
    return pagesFor(total, pageSize);
}

QCoro::Task<> SpedRecordsPreviewState::goPrevious()
{
    if (canGoPrevious())
        co_await loadPage(page_ - 1);
}

QCoro::Task<> SpedRecordsPreviewState::goNext()
{
    if (canGoNext())
        co_await loadPage(page_ + 1);
}

QCoro::Task<> SpedRecordsPreviewState::loadPage(qint64 page)
{
    // The run number taken here is compared after the await: when next is clicked twice, the first
    // reply carries run 1 while loadRun_ is already 2, so that reply is dropped.
    const quint64 run = ++loadRun_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();

    // The object may be destroyed while the fetch is pending, so every step after an await checks
    // this guarded pointer first.
    QPointer<SpedRecordsPreviewState> self(this);
    std::exception_ptr failure;
    try {
        SpedRecordPage reply = co_await fetchSpedRecordPage(
            inputs_.moduleKey, inputs_.block.code, std::max<qint64>(page, 1), pageSize, inputs_.cnpjRoot);
        if (!self || run != loadRun_)
            co_return;
        // A page shows at most what it asked for, whatever the engine sends.
        reply.records.resize(std::min<qsizetype>(reply.records.size(), pageSize));
        records_ = std::move(reply.records);
        // The reply's page and total replace the local ones, with the page held to at least 1.
        page_ = std::max<qint64>(reply.page, 1);
        totalRecords_ = reply.totalRecords;
        loading_ = false;
        Q_EMIT changed();
        disposeUnusedControllers();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || run != loadRun_)
        co_return;
    // A failed load clears the records and shows the engine's error message in place of the grids.
    records_.clear();
    loading_ = false;
    error_ = spedErrorMessage(failure);
    Q_EMIT changed();
    disposeUnusedControllers();
}

QString SpedRecordsPreviewState::cellKeyOf(quint64 inputsRun, qint64 page, int position, const QString &fieldName)
{
    // Example: run 2, page 3, position 5 and field name F give "2|3|5|F". The page and run are
    // part of the key, so the same position on another page or block gets its own controller.
    return QString::number(inputsRun) + u'|' + QString::number(page) + u'|' + QString::number(position) + u'|'
        + fieldName;
}

QString SpedRecordsPreviewState::cellKey(int position, const QString &fieldName) const
{
    return cellKeyOf(inputsRun_, page_, position, fieldName);
}

TextController *SpedRecordsPreviewState::controllerFor(int position, const QString &fieldName)
{
    const QString key = cellKey(position, fieldName);
    std::optional<SpedRecordField> field;
    if (position >= 0 && position < records_.size())
        field = records_.at(position).fieldByName(fieldName);
    const QString serverValue = field ? field->value : QString();
    TextController *controller = controllers_.value(key);
    if (!controller) {
        // The controller has no parent; the map owns it, and disposeUnusedControllers or the
        // destructor deletes it.
        controller = new TextController(serverValue);
        controllers_.insert(key, controller);
        return controller;
    }
    // An existing controller is reset to the engine's value on every call unless its cell is
    // saving, so the typed text stays during a save and reverts after a failed one once the cell
    // leaves savingCells_.
    if (controller->text() != serverValue && !savingCells_.contains(key))
        controller->setText(serverValue);
    return controller;
}

TextController *SpedRecordsPreviewState::existingController(int position, const QString &fieldName) const
{
    return controllers_.value(cellKey(position, fieldName));
}

SpedScrollController *SpedRecordsPreviewState::scrollControllerFor(int groupIndex)
{
    SpedScrollController *controller = scrollControllers_.value(groupIndex);
    if (!controller) {
        controller = new SpedScrollController;
        scrollControllers_.insert(groupIndex, controller);
    }
    return controller;
}

// Live cells are the fields of the current records under the current run and page; every other
// text controller is deleted. A scroll controller is kept only while its index is below the group
// count: with 3 groups, indexes 0 to 2 stay.
void SpedRecordsPreviewState::disposeUnusedControllers()
{
    QSet<QString> liveCells;
    for (int position = 0; position < records_.size(); ++position)
        for (const SpedRecordField &field : records_.at(position).fields)
            liveCells.insert(cellKey(position, field.name));
    for (auto it = controllers_.begin(); it != controllers_.end();) {
        if (liveCells.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = controllers_.erase(it);
    }
    const qsizetype groups = recordGroups(records_).size();
    for (auto it = scrollControllers_.begin(); it != scrollControllers_.end();) {
        if (it.key() < groups) {
            ++it;
            continue;
        }
        delete it.value();
        it = scrollControllers_.erase(it);
    }
}

QList<QList<int>> SpedRecordsPreviewState::recordGroups(const QList<SpedRecord> &records)
{
    QList<QList<int>> groups;
    for (int position = 0; position < records.size(); ++position) {
        // Only adjacent records of one code share a group. Codes C100, C170, C170, C100 give [[0],
        // [1, 2], [3]].
        if (!groups.isEmpty() && records.at(groups.last().front()).code == records.at(position).code)
            groups.last().append(position);
        else
            groups.append(QList<int> { position });
    }
    return groups;
}

QCoro::Task<> SpedRecordsPreviewState::saveField(int position, QString fieldName, QString text)
{
    if (position < 0 || position >= records_.size())
        co_return;
    const SpedRecord record = records_.at(position);
    const std::optional<SpedRecordField> field = record.fieldByName(fieldName);
    // Nothing is sent for a missing or read-only field, or when the text equals the engine's
    // current value.
    if (!field || !field->editable || text == field->value)
        co_return;
    // The origin is taken before any await, so the request names the block and module on screen
    // when the operator pressed Enter.
    const EditOrigin origin = currentOrigin();
    Json body = recordsFieldTarget(origin.blockCode, record, fieldName);
    body["originalValue"] = jsonString(field->originalValue);
    body["value"] = jsonString(text);
    body["updatedBy"] = jsonString(updatedBy);
    body["reason"] = jsonString(editReason);
    // Built before the await: a temporary inside a co_await expression is
    // destroyed twice by the compiler this builds with.
    std::function<QCoro::Task<>()> request = [moduleKey = origin.moduleKey, body] {
        return putSpedField(moduleKey, body);
    };
    QString doneText = QStringLiteral("Campo ") + field->label + QStringLiteral(" salvo.");
    co_await runCellEdit(origin, position, fieldName, std::move(request), std::move(doneText));
}

QCoro::Task<> SpedRecordsPreviewState::rollbackField(int position, QString fieldName)
{
    if (position < 0 || position >= records_.size())
        co_return;
    SpedRecord record = records_.at(position);
    // Named, not a temporary in the awaited call (see saveField).
    EditOrigin origin = currentOrigin();
    co_await rollbackFieldOf(std::move(origin), position, std::move(record), std::move(fieldName));
}

QCoro::Task<> SpedRecordsPreviewState::rollbackFieldOf(
    EditOrigin origin, int position, SpedRecord record, QString fieldName)
{
    const std::optional<SpedRecordField> field = record.fieldByName(fieldName);
    // Only overridden fields have anything to restore; any other field returns at once without
    // marking the cell saving.
    if (!field || !field->isOverridden)
        co_return;
    Json body = recordsFieldTarget(origin.blockCode, record, fieldName);
    body["updatedBy"] = jsonString(updatedBy);
    std::function<QCoro::Task<>()> request = [moduleKey = origin.moduleKey, body] {
        return postSpedFieldRollback(moduleKey, body);
    };
    QString doneText = QStringLiteral("Campo ") + field->label + QStringLiteral(" restaurado.");
    co_await runCellEdit(std::move(origin), position, fieldName, std::move(request), std::move(doneText));
}

QCoro::Task<> SpedRecordsPreviewState::runCellEdit(
    EditOrigin origin, int position, QString fieldName, std::function<QCoro::Task<>()> request, QString doneText)
{
    // The key is built from the origin, not the current page, so the remove after the awaits
    // matches the insert even when the page changed meanwhile.
    const QString key = cellKeyOf(origin.inputsRun, origin.page, position, fieldName);
    savingCells_.insert(key);
    // The previous outcome line disappears as soon as a new save or restore starts.
    message_.reset();
    Q_EMIT changed();

    QPointer<SpedRecordsPreviewState> self(this);
    std::optional<QString> outcome;
    try {
        co_await request();
        if (!self)
            co_return;
        // The success text is set only after the host reload and the page reload have finished.
        co_await afterEdit(origin);
        outcome = doneText;
    } catch (...) {
        // A failure of the request becomes the message in place of the success text.
        outcome = spedErrorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // Another block's editor says nothing of this one's fields.
    if (isCurrent(origin))
        message_ = outcome;
    // After a failure this puts the engine's value back into the cell.
    savingCells_.remove(key);
    Q_EMIT changed();
}

QCoro::Task<> SpedRecordsPreviewState::rollbackRecord(int position)
{
    if (position < 0 || position >= records_.size())
        co_return;
    // The record as the operator saw it, and the block, module and page it
    // was on: each field is named by them even after the first restore has
    // reloaded the page.
    const SpedRecord record = records_.at(position);
    const EditOrigin origin = currentOrigin();
    QPointer<SpedRecordsPreviewState> self(this);
    // Overridden fields are restored one after another, each awaiting its reload before the next
    // starts.
    for (const SpedRecordField &field : record.fields) {
        if (!field.isOverridden)
            continue;
        co_await rollbackFieldOf(origin, position, record, field.name);
        // The operator chose another block (or module, or root): the rest of
        // this record is no longer what the editor shows.
        if (!self || !isCurrent(origin))
            co_return;
    }
}

QCoro::Task<> SpedRecordsPreviewState::afterEdit(EditOrigin origin)
{
    QPointer<SpedRecordsPreviewState> self(this);
    // The module reload is the host's: whatever it meets is its own to show.
    if (const auto onChanged = inputs_.onChanged) {
        try {
            co_await onChanged();
        } catch (...) {
        }
    }
    // Nothing more is loaded when the editor is gone or now shows another block.
    if (!self || !isCurrent(origin))
        co_return;
    // Limited to the last page: when the module reload has shrunk the count,
    // this and the host's own last-page load ask for the same page.
    co_await loadPage(std::min(page_, lastPage()));
}

} // namespace varno
