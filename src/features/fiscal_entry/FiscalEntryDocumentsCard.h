#pragma once

#include "features/fiscal_entry/FiscalEntryDocumentTile.h"

#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;

namespace varno {

class InlineEmptyState;
class LinearProgressBar;
template <typename T> class LabeledDropdown;

// The documents' tiles, one under the other, built only as they come near
// the part of the screen's scroll that shows: a queue of hundreds costs a
// few tiles at a time. A tile keeps its place (its height at the width it
// was measured at) once built; the others stand in with the average
// height, and those below what shows take up the difference a tile's
// measured height makes, so that scrolling leaves the list's height alone.
// A new list keeps the tiles of the documents that did not change.
class FiscalEntryTileList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 10;
    static constexpr int estimatedHeight = 280;

    explicit FiscalEntryTileList(FiscalEntryDocumentActions actions, QWidget *parent = nullptr);

    void setDocuments(const QList<FiscalEntryDocument> &documents, std::optional<qint64> busyDocumentId);
    void setBusyDocument(std::optional<qint64> busyDocumentId);
    // The tiles built so far, in the documents' order.
    QList<FiscalEntryDocumentTile *> tiles() const;
    int documentCount() const { return int(slots_.size()); }
    int builtCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        FiscalEntryDocument document;
        FiscalEntryDocumentTile *tile = nullptr;
        int height = 0;
        int measuredAt = -1; // the width the height was measured at
    };

    void watchScroll();
    // Builds, measures and places the tiles near the shown part.
    void relayout();
    // Gives the documents not built yet from `firstBelow` on the height
    // that keeps the list `before` tall.
    void settleStandIns(size_t firstBelow, int before);
    int totalHeight() const;
    int standInHeight() const;

    FiscalEntryDocumentActions actions_;
    std::vector<Slot> slots_;
    std::optional<qint64> busyDocumentId_;
    QPointer<QObject> scrollArea_;
    QPointer<QWidget> viewport_;
    QPointer<QScrollBar> scrollBar_;
    int laidOutWidth_ = -1;
    // The stand-ins are to take the measured average at the next layout.
    bool rebase_ = true;
    bool relayingOut_ = false;
    bool relayoutAgain_ = false;
};

// The last card of the fiscal-entry screen: the queue under a status filter,
// one tile per document (see FiscalEntryTileList).
class FiscalEntryDocumentsCard final : public QWidget {
    Q_OBJECT
public:
    // The title and the filter share one row from here on.
    static constexpr int rowFrom = 760;
    // The filter keeps its own width from here on; below it takes the row.
    static constexpr int fixedFilterFrom = 520;
    static constexpr int filterWidth = 280;

    struct Data {
        QList<FiscalEntryDocument> documents;
        QString statusFilter;
        bool loading = false;
        std::optional<qint64> busyDocumentId;
    };

    FiscalEntryDocumentsCard(std::function<void(const QString &filter)> filterChanged,
        FiscalEntryDocumentActions actions, QWidget *parent = nullptr);
    ~FiscalEntryDocumentsCard() override;

    // The filter values in the order the dropdown offers them.
    static const QStringList &filterOptions();

    void setData(Data data);
    const Data &data() const { return data_; }

    LabeledDropdown<QString> *filter() const { return filter_; }
    bool showsProgress() const;
    bool showsEmpty() const;
    bool filterBesideTitle() const;
    FiscalEntryTileList *list() const { return list_; }
    // The tiles built so far, in the documents' order.
    QList<FiscalEntryDocumentTile *> tiles() const { return list_->tiles(); }
    // Documents whose tiles are still to come.
    int pendingTiles() const { return list_->documentCount() - list_->builtCount(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyHeaderLayout();

    std::function<void(const QString &)> filterChanged_;
    Data data_;

    QBoxLayout *header_;
    QWidget *title_;
    LabeledDropdown<QString> *filter_;
    LinearProgressBar *progress_;
    InlineEmptyState *empty_;
    FiscalEntryTileList *list_;
};

} // namespace varno
