#pragma once

#include "features/fiscal_documents/FiscalDocumentsListTexts.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFont>
#include <QHeaderView>
#include <QList>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace varno {

class FollowingScrollBar;

// What the grid's rows and header call; each handler may be empty.
struct FiscalDocumentsGridHandlers {
    // true selects the page, false empties the selection.
    std::function<void(std::optional<bool> selected)> onSelectPage;
    std::function<void(const QString &selectionKey, bool selected)> onSelectDocument;
    std::function<void(const FiscalDocumentItem &document)> onViewDetails;
    std::function<void(const FiscalDocumentItem &document, const QString &kind)> onDownload;
    std::function<void(const FiscalDocumentItem &document, const QString &eventCode)> onManifest;
    std::function<void(const QString &text)> onCopy;
};

// The busy marks and selection the rows are drawn with.
struct FiscalDocumentsGridMarks {
    QSet<QString> selectedKeys;
    std::optional<QString> manifestingKey;
    std::optional<QString> detailsKey;
    bool operator==(const FiscalDocumentsGridMarks &) const = default;
};

// The twelve fixed columns of the documents grid.
namespace fiscal_grid {
enum Column {
    selectColumn,
    noteColumn,
    viewColumn,
    issuerColumn,
    keyColumn,
    valueColumn,
    sefazColumn,
    manifestationColumn,
    mdeColumn,
    entryColumn,
    filesColumn,
    manifestColumn,
    columnCount
};
inline constexpr std::array<int, columnCount> columnWidths = { 42, 210, 44, 218, 246, 92, 112, 78, 64, 82, 88, 148 };
inline constexpr int contentWidth = 1424; // the columns' own widths together
inline constexpr int headerHeight = 34;
inline constexpr int rowHeight = 58;
} // namespace fiscal_grid

// One text of a cell as it is drawn: cut to its room and placed (its
// baseline), relative to the cell's top left.
struct FiscalGridDrawnText {
    QPointF at;
    QString shown;
    QFont font;
    qreal width = 0;
};

// What a row shows, worked out when it is first drawn or asked for, then kept
// for the page rather than worked out at each paint. Its selection key and
// value label are read for every row with the page, so the model holds them
// itself (`valueLabel`).
struct FiscalGridRowTexts {
    QString number;
    QString issued;
    QString issuer;
    QString cnpjLine;
    FiscalModelBadge badge;
    QList<FiscalStatusIcon> sefaz;
    FiscalStatusIcon manifestation;
    FiscalStatusIcon mde;
    FiscalStatusIcon entry;
    // Each cell's texts, laid out once for the grid's fonts and the cell's
    // width and only drawn from then on.
    mutable std::array<QList<FiscalGridDrawnText>, fiscal_grid::columnCount> drawn;
    mutable std::array<int, fiscal_grid::columnCount> drawnWidths {};
    mutable QString drawnFonts;
};

// One page of documents as a table model: one row per document in the
// page's order, twelve columns. Each cell's display text is what a copy of
// it gives; its tooltip is the cell's main tooltip; the first column carries
// the document's selection as its check state and the header the select-all
// state. The marks change without a reset, so a selection or a busy mark
// repaints the rows and keeps the view where it was.
class FiscalDocumentsTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FiscalDocumentsTableModel(QObject *parent = nullptr);

    void setDocuments(QList<FiscalDocumentItem> documents);
    void setMarks(FiscalDocumentsGridMarks marks);
    const QList<FiscalDocumentItem> &documents() const { return documents_; }
    const FiscalDocumentsGridMarks &marks() const { return marks_; }
    const FiscalDocumentItem &document(int row) const { return documents_.at(row); }
    // Worked out at the first question and kept until the next page.
    const FiscalGridRowTexts &rowTexts(int row) const;
    const QString &valueLabel(int row) const { return values_.at(row); }
    bool isSelected(int row) const;
    bool isManifesting(int row) const;
    bool isLoadingDetails(int row) const;
    bool anyDetailsLoading() const { return marks_.detailsKey.has_value(); }
    Qt::CheckState selectAllState() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString columnTitle(int column);

private:
    QList<FiscalDocumentItem> documents_;
    mutable std::vector<std::optional<FiscalGridRowTexts>> texts_;
    QStringList keys_;
    QStringList values_;
    FiscalDocumentsGridMarks marks_;
};

// A place of a cell that reacts to the mouse or shows a tooltip.
struct FiscalGridHit {
    enum Kind {
        select,
        copyNumber,
        details,
        copyIssuer,
        copyCnpj,
        copyKey,
        xml,
        danfe,
        manifest,
        // A text, a badge or a status icon: a tooltip only.
        tip,
    };
    Kind kind = tip;
    QRect rect;
    QString tooltip;
    bool enabled = true;
    // The manifestation event of a manifest button; the text a copy passes.
    QString argument;
    bool clickable() const { return kind != tip; }
};

// The header row: the select-all box and the column titles.
class FiscalDocumentsGridHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit FiscalDocumentsGridHeader(QWidget *parent = nullptr);
    void setOnSelectPage(std::function<void(std::optional<bool>)> onSelectPage);
    // Where the select-all box stands, in the header's coordinates.
    QRect selectAllRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::function<void(std::optional<bool>)> onSelectPage_;
    bool pressed_ = false;
};

// The grid's table: the rows painted in one delegate-free pass over the
// visible rows, every control of a row a hit area of its cell; a press on a
// control never selects cells, a press elsewhere selects them for copying.
class FiscalDocumentsTable final : public QTableView {
    Q_OBJECT
public:
    explicit FiscalDocumentsTable(FiscalDocumentsTableModel *model, QWidget *parent = nullptr);

    void setHandlers(FiscalDocumentsGridHandlers handlers);
    FiscalDocumentsGridHeader *gridHeader() const { return header_; }
    FiscalDocumentsTableModel *documentsModel() const { return model_; }

    // The hit areas of a cell, in viewport coordinates.
    QList<FiscalGridHit> hitsAt(int row, int column) const;
    std::optional<FiscalGridHit> hitAt(const QPoint &viewportPos) const;
    // The texts of the selected cells: columns by tabs, rows by new lines.
    QString selectedText() const;
    void copySelection();
    // Starts or stops the spinners' frames after a change of marks.
    void syncSpinners();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct HitRef {
        int row = -1;
        int column = -1;
        int index = -1;
        bool operator==(const HitRef &) const = default;
    };
    std::optional<HitRef> hitRefAt(const QPoint &pos) const;
    void setHovered(std::optional<HitRef> hit);
    void run(const FiscalGridHit &hit, int row);
    void updateCell(int row, int column);

    FiscalDocumentsTableModel *model_;
    FiscalDocumentsGridHeader *header_;
    FiscalDocumentsGridHandlers handlers_;
    std::optional<HitRef> hovered_;
    std::optional<HitRef> pressed_;
    QTimer *spinnerFrames_;
    QElapsedTimer spinnerClock_;
};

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
