#pragma once

#include "features/sped/SpedModels.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

class TextController;

// What the chosen block's card hands its records editor.
struct SpedRecordsPreviewInputs {
    SpedBlock block;
    // "icms-ipi" or "contribuicoes".
    QString moduleKey;
    std::optional<QString> cnpjRoot;
    // Awaited after each saved or restored field: the module screen's reload.
    std::function<QCoro::Task<>()> onChanged;
};

// The horizontal offset of one record group's table, kept while the group
// stays on the page so that a reload does not scroll the table back.
class SpedScrollController final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int value() const { return value_; }
    void setValue(int value)
    {
        if (value == value_)
            return;
        value_ = value;
        Q_EMIT valueChanged(value_);
    }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int value_ = 0;
};

// The records editor's state: one page of the chosen block's records, the
// text of every cell on it, the cells whose save or restore is running and
// the outcome of the last one. It sends its own requests; after every
// awaited step it checks that it still exists.
//
// Cells are keyed by the record's position on the page (with the page and
// the inputs it belongs to) and the field name, not by the record's code and
// keys: keyless participants and the analytic
// records of one document share those, and a key of them would show one
// record's text in another's row. The requests still name records by their
// code, document key and item code, as the engine knows them.
class SpedRecordsPreviewState final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 pageSize = 10;
    static inline const QString loadingText = QStringLiteral("Carregando registros do bloco...");
    static inline const QString emptyText = QStringLiteral("Nenhum registro retornado para este bloco.");
    static inline const QString updatedBy = QStringLiteral("VorideradoVarno");
    static inline const QString editReason = QStringLiteral("Edicao direta na grade SPED");

    // Keeps the inputs and loads page 1 (the block's count stands for the
    // total until the reply gives one).
    explicit SpedRecordsPreviewState(SpedRecordsPreviewInputs inputs, QObject *parent = nullptr);
    ~SpedRecordsPreviewState() override;
    SpedRecordsPreviewState(const SpedRecordsPreviewState &) = delete;
    SpedRecordsPreviewState &operator=(const SpedRecordsPreviewState &) = delete;

    // Newer inputs from the host. The same block, module and root change only
    // the count (and load the last page when the one on screen is now past
    // it); anything else starts over on page 1.
    void setInputs(SpedRecordsPreviewInputs inputs);
    const SpedRecordsPreviewInputs &inputs() const { return inputs_; }

    qint64 page() const { return page_; }
    qint64 totalRecords() const { return totalRecords_; }
    const QList<SpedRecord> &records() const { return records_; }
    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    const std::optional<QString> &message() const { return message_; }
    const QSet<QString> &savingCells() const { return savingCells_; }
    bool isSaving(int position, const QString &fieldName) const
    {
        return savingCells_.contains(cellKey(position, fieldName));
    }

    // The larger of 1 and the total over the page size, rounded up.
    static qint64 lastPage(qint64 total);
    qint64 lastPage() const { return lastPage(totalRecords_); }
    bool canGoPrevious() const { return page_ >= 2 && !loading_; }
    bool canGoNext() const { return page_ < lastPage() && !loading_; }
    QCoro::Task<> goPrevious();
    QCoro::Task<> goNext();

    // Loads one page (at least 1); the newest load wins, an older reply that
    // ends later touches nothing. Never fails: a failure empties the page and
    // shows in error(), keeping the page number and total.
    QCoro::Task<> loadPage(qint64 page);

    // A cell of the page on screen: the page and the inputs it was loaded
    // for, the record's position and the field name. A save that is still
    // running when the operator pages on or picks another block marks its
    // own cell only, not the cell at the same place of the next page.
    QString cellKey(int position, const QString &fieldName) const;
    // The cell's text, brought in line with the engine's value: text typed
    // and not submitted gives way to it, except while the cell is saving.
    // Called at every rebuild of the grid.
    TextController *controllerFor(int position, const QString &fieldName);
    // The cell's text as it stands, without syncing; null when none exists.
    TextController *existingController(int position, const QString &fieldName) const;
    SpedScrollController *scrollControllerFor(int groupIndex);
    // Drops the texts and scroll offsets of cells and groups that left the page.
    void disposeUnusedControllers();
    int controllerCount() const { return int(controllers_.size()); }
    int scrollControllerCount() const { return int(scrollControllers_.size()); }

    // Runs of consecutive records of one code, as positions on the page; a
    // code that comes back after another starts a group of its own.
    static QList<QList<int>> recordGroups(const QList<SpedRecord> &records);

    // Saves a submitted cell: nothing happens when the field is missing, not
    // editable or unchanged. Then the module and the page reload.
    QCoro::Task<> saveField(int position, QString fieldName, QString text);
    // Restores the engine's value of an overridden field.
    QCoro::Task<> rollbackField(int position, QString fieldName);
    // Restores every overridden field of the record, one after another, in
    // field order, all for the block, module, root and page on screen when it
    // starts; it stops, with no outcome line, when the operator leaves them.
    QCoro::Task<> rollbackRecord(int position);

Q_SIGNALS:
    // Once per batch of changes.
    void changed();

private:
    // What a save or restore takes once, when it starts: where its requests
    // go and which inputs and page its cells belong to.
    struct EditOrigin {
        QString moduleKey;
        QString blockCode;
        quint64 inputsRun = 0;
        qint64 page = 1;
    };
    EditOrigin currentOrigin() const { return { inputs_.moduleKey, inputs_.block.code, inputsRun_, page_ }; }
    // Still the block, module and root the edit started on.
    bool isCurrent(const EditOrigin &origin) const { return origin.inputsRun == inputsRun_; }
    static QString cellKeyOf(quint64 inputsRun, qint64 page, int position, const QString &fieldName);

    QCoro::Task<> rollbackFieldOf(EditOrigin origin, int position, SpedRecord record, QString fieldName);
    // One save or restore of a cell: the request, then the reloads and the
    // outcome line, the cell marked as saving throughout. The outcome is
    // shown only while the editor still shows the edit's block.
    QCoro::Task<> runCellEdit(
        EditOrigin origin, int position, QString fieldName, std::function<QCoro::Task<>()> request, QString doneText);
    // The module reload, then the page on screen again (when it is still the
    // edit's block).
    QCoro::Task<> afterEdit(EditOrigin origin);
    void startOver();

    SpedRecordsPreviewInputs inputs_;
    qint64 page_ = 1;
    qint64 totalRecords_ = 0;
    QList<SpedRecord> records_;
    bool loading_ = true;
    std::optional<QString> error_;
    std::optional<QString> message_;
    QHash<QString, TextController *> controllers_;
    QHash<int, SpedScrollController *> scrollControllers_;
    QSet<QString> savingCells_;
    quint64 loadRun_ = 0;
    // Counts the starts over (another block, module or root).
    quint64 inputsRun_ = 0;
};

} // namespace varno
