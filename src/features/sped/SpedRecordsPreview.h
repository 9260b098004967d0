#pragma once

#include "features/sped/SpedModels.h"
#include "features/sped/SpedRecordsPreviewState.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace varno {

class CircularSpinner;
class InlineEmptyState;
class InlineInfoState;
class InlineLoadingState;
class OActionButton;
class SectionTitle;
class SpedRecordGrid;
class ThemedText;

// The records pager: the range on screen, a spinner while a page loads, the
// page over the last page and the two page buttons.
class SpedRecordPager final : public QWidget {
    Q_OBJECT
public:
    SpedRecordPager(std::function<void()> onPrevious, std::function<void()> onNext, QWidget *parent = nullptr);

    // "0 registro", or "11-20 de 37 registro(s)".
    static QString rangeText(qint64 page, qint64 total);
    // "Pagina 2/4".
    static QString pageText(qint64 page, qint64 total);
    // The page both texts speak of: held between the first and the last.
    static qint64 shownPage(qint64 page, qint64 total);

    void sync(qint64 page, qint64 total, bool loading, bool canGoPrevious, bool canGoNext);

    QString range() const;
    QString pageLabel() const;
    OActionButton *previousButton() const { return previous_; }
    OActionButton *nextButton() const { return next_; }
    bool spinnerShown() const;

private:
    ThemedText *range_;
    CircularSpinner *spinner_;
    ThemedText *page_;
    OActionButton *previous_;
    OActionButton *next_;
};

// One page of the chosen block's records, a table per record code, edited
// in place. The block detail keeps one editor and hands it newer inputs, so
// that the page on screen and what the operator typed survive a reload.
class SpedRecordsPreview final : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Registros do bloco");
    static inline const QString subtitle =
        QStringLiteral("Pagina retornada pelo ultimo snapshot consolidado do motor SPED.");

    explicit SpedRecordsPreview(SpedRecordsPreviewInputs inputs, QWidget *parent = nullptr);
    ~SpedRecordsPreview() override;

    void setInputs(SpedRecordsPreviewInputs inputs);
    const SpedRecordsPreviewInputs &inputs() const;

    SpedRecordsPreviewState &state() const { return *state_; }
    SpedRecordPager *pager() const { return pager_; }
    // The grids on screen, one per record group, in order.
    QList<SpedRecordGrid *> grids() const;
    // The row standing in for the grids, or null while they show.
    QWidget *placeholder() const;
    // The outcome line of the last save or restore; empty when none shows.
    QString messageText() const;

private:
    void sync();
    void syncGrids();

    SpedRecordsPreviewState *state_;
    SectionTitle *title_ = nullptr;
    SpedRecordPager *pager_ = nullptr;
    QWidget *body_ = nullptr;
    QVBoxLayout *bodyLayout_ = nullptr;
    InlineInfoState *errorRow_ = nullptr;
    InlineLoadingState *loadingRow_ = nullptr;
    InlineEmptyState *emptyRow_ = nullptr;
    QList<SpedRecordGrid *> grids_;
    InlineInfoState *messageRow_ = nullptr;
    QVBoxLayout *column_ = nullptr;
};

} // namespace varno
