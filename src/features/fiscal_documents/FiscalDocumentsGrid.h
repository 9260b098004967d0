#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "features/fiscal_documents/FiscalDocumentsTable.h"
#include "features/fiscal_documents/FiscalDocumentsTableModel.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace varno {

class FollowingScrollBar;

// The documents grid: a box in the surface colour, outlined, with rounded
// corners, holding the header and one 58-high row per document. The columns
// keep their widths; the grid is as tall as its rows and scrolls sideways
// (its scrollbar always shown then) when narrower than the columns.
class FiscalDocumentsGrid final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentsGrid(QWidget *parent = nullptr);

    void setHandlers(FiscalDocumentsGridHandlers handlers);
    // A new page: the model is replaced, the sideways position kept.
    void setDocuments(QList<FiscalDocumentItem> documents);
    void setMarks(FiscalDocumentsGridMarks marks);
    void setScrollOffset(int offset);
    int scrollOffset() const;
    void setOnScrolled(std::function<void(int)> onScrolled) { onScrolled_ = std::move(onScrolled); }

    FiscalDocumentsTable *table() const { return table_; }
    FiscalDocumentsTableModel *model() const { return model_; }
    // The sideways bar that stands at the bottom of the visible rows while
    // the grid's own bar, under its last row, is out of view.
    FollowingScrollBar *followingBar() const { return followingBar_; }

    // The columns' widths together: 1424, or more when the page's amounts
    // widen their column.
    int contentWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    FiscalDocumentsTableModel *model_;
    FiscalDocumentsTable *table_;
    FollowingScrollBar *followingBar_;
    std::function<void(int)> onScrolled_;
    int wantedOffset_ = 0;
};

} // namespace varno