#pragma once

#include "features/fiscal_documents/FiscalDocumentsGridPainting.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "features/fiscal_documents/FiscalDocumentsTableModel.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QList>
#include <QRect>
#include <QTableView>

#include <functional>
#include <optional>

class QTimer;

namespace varno {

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
    // A column title cut at its width reads whole in the tooltip.
    bool viewportEvent(QEvent *event) override;

private:
    QFont titleFont() const;
    QRect titleRect(const QRect &section) const;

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

} // namespace varno
