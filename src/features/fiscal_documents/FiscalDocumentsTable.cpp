// The documents grid's header row and table view: they draw the rows through
// the grid's cell painting and turn the pointer and the keys into the
// handlers' calls.
#include "features/fiscal_documents/FiscalDocumentsTable.h"

#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace varno {

using namespace fiscal_grid;

// --- header ------------------------------------------------------------------

FiscalDocumentsGridHeader::FiscalDocumentsGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Section clicks are off, so the header never sorts or selects columns; the select-all box
    // gets its clicks from this class's own mouse handlers instead.
    setObjectName(QStringLiteral("fiscalDocumentsGridHeader"));
    setSectionsClickable(false);
    setHighlightSections(false);
    // Fixed sections keep each column at the width the table sets in its constructor and after
    // each model reset.
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setFixedHeight(headerHeight);
    // Tracking delivers moves with no button held, which mouseMoveEvent needs to switch the cursor
    // and refresh the box's hover look.
    setMouseTracking(true);
}

// The header calls this with true when the box was unchecked, and with false when it was checked
// or partly checked.
void FiscalDocumentsGridHeader::setOnSelectPage(std::function<void(std::optional<bool>)> onSelectPage)
{
    onSelectPage_ = std::move(onSelectPage);
}

QRect FiscalDocumentsGridHeader::selectAllRect() const
{
    // The hit area is a 32 by 32 square centred in the select column, wider than the 18 by 18 box
    // paintSection draws, so a near miss still counts.
    const QRect section(sectionViewportPosition(selectColumn), 0, sectionSize(selectColumn), height());
    return centredRect(section, 32, 32);
}

void FiscalDocumentsGridHeader::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The top corners follow the grid's box; the bottom edge runs straight.
    const QRectF area(viewport()->rect());
    QPainterPath shape;
    // The rounded rect reaches one radius below the header, so its bottom corners fall outside
    // `bounds`; intersecting the two keeps only the top corners rounded.
    shape.addRoundedRect(area.adjusted(0, 0, 0, gridCornerRadius), gridCornerRadius - 1, gridCornerRadius - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bounds;
    bounds.addRect(area);
    painter.fillPath(shape.intersected(bounds), orvella(this).surfaceMuted);
    painter.restore();
    // Sections are walked in visual order and mapped to logical indexes; only those that touch the
    // dirty rect are drawn.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        if (rect.intersects(event->rect()))
            paintSection(&painter, rect, logical);
    }
}

void FiscalDocumentsGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex == selectColumn) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = centredRect(rect, 18, 18);
        option.state |= QStyle::State_Enabled;
        // With no model the box shows unchecked; PartiallyChecked becomes State_NoChange, the
        // style's mixed look.
        const auto state = model()
            ? Qt::CheckState(model()->headerData(selectColumn, Qt::Horizontal, Qt::CheckStateRole).toInt())
            : Qt::Unchecked;
        option.state |= state == Qt::Checked ? QStyle::State_On
            : state == Qt::PartiallyChecked  ? QStyle::State_NoChange
                                             : QStyle::State_Off;
        // Hover is drawn only while the pointer is inside the 32 by 32 hit area; mouseMoveEvent
        // repaints that area so this test runs again on each move.
        if (selectAllRect().contains(mapFromGlobal(QCursor::pos())) && underMouse())
            option.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, painter, this);
        return;
    }
    const QString title = FiscalDocumentsTableModel::columnTitle(logicalIndex);
    const QFont font = titleFont();
    const QRect inner = titleRect(rect);
    // This alignment must stay in step with the model's TextAlignmentRole: value on the right,
    // note, issuer and key on the left, every other column centred.
    Qt::Alignment align = Qt::AlignLeft;
    if (logicalIndex == valueColumn)
        align = Qt::AlignRight;
    else if (logicalIndex != noteColumn && logicalIndex != issuerColumn && logicalIndex != keyColumn)
        align = Qt::AlignHCenter;
    painter->save();
    painter->setFont(font);
    painter->setPen(orvella(this).textSoft);
    // The title is cut to the padded width, and drawn in the same font and room that the tooltip
    // check in viewportEvent uses.
    painter->drawText(
        inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, elideLine(title, font, inner.width()).shown);
    painter->restore();
}

QFont FiscalDocumentsGridHeader::titleFont() const
{
    // labelMedium at weight 900, shared by painting and the tooltip so both measure the same text.
    return themeOf(this).text.labelMedium.withWeight(900).font();
}

QRect FiscalDocumentsGridHeader::titleRect(const QRect &section) const
{
    // The padding is taken off both sides, so the title's room is the section width less two
    // gridCellPadding.
    return section.adjusted(gridCellPadding, 0, -gridCellPadding, 0);
}

bool FiscalDocumentsGridHeader::viewportEvent(QEvent *event)
{
    // Only tooltip events are handled here; all other events keep QHeaderView's handling.
    if (event->type() != QEvent::ToolTip)
        return QHeaderView::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const int logical = logicalIndexAt(help->pos());
    // An empty spot or the select-all box hides any tooltip, and the event is still consumed so no
    // default header tooltip appears.
    if (logical < 0 || logical == selectColumn) {
        QToolTip::hideText();
        return true;
    }
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    const QString title = FiscalDocumentsTableModel::columnTitle(logical);
    // It gets the same font and padded width that paintSection draws with, so the tooltip decision
    // matches what is drawn.
    showCutCellToolTip(help, this, title, titleFont(), titleRect(section).width());
    return true;
}

void FiscalDocumentsGridHeader::mousePressEvent(QMouseEvent *event)
{
    // The press is remembered only for a left button inside the box; accepting it keeps
    // QHeaderView from starting its own section press.
    pressed_ = event->button() == Qt::LeftButton && selectAllRect().contains(event->position().toPoint());
    event->accept();
}

void FiscalDocumentsGridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs both the press and the release inside the box, so dragging off the box cancels
    // it.
    const bool clicked = pressed_ && selectAllRect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (!clicked || !onSelectPage_ || !model())
        return;
    const auto state = Qt::CheckState(model()->headerData(selectColumn, Qt::Horizontal, Qt::CheckStateRole).toInt());
    // Unchecked asks to select the page (true); checked or partly checked asks to empty the
    // selection (false).
    onSelectPage_(state == Qt::Unchecked);
}

void FiscalDocumentsGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    // Only the box's area is repainted, which refreshes the hover look paintSection draws.
    setCursor(selectAllRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update(selectAllRect());
    event->accept();
}

void FiscalDocumentsGridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click counts as a new press, so its release toggles the box again.
    mousePressEvent(event);
}

// --- table -------------------------------------------------------------------

FiscalDocumentsTable::FiscalDocumentsTable(FiscalDocumentsTableModel *model, QWidget *parent)
    : QTableView(parent)
    , model_(model)
    , header_(new FiscalDocumentsGridHeader(this))
    , spinnerFrames_(new QTimer(this))
{
    setObjectName(QStringLiteral("fiscalDocumentsTable"));
    // The header goes in before setModel, so the view hands it the model that paintSection and
    // mouseReleaseEvent read.
    setHorizontalHeader(header_);
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is rowHeight tall; paintEvent lays each row out with that height.
    verticalHeader()->setMinimumSectionSize(fiscal_grid::rowHeight);
    verticalHeader()->setDefaultSectionSize(fiscal_grid::rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells, not whole rows, are selected; this selection feeds copying only and is apart from the
    // documents' own selection marks.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setAutoScroll(false);
    setMouseTracking(true);
    // Click focus lets the Copy keys reach keyPressEvent once the grid has been clicked.
    setFocusPolicy(Qt::ClickFocus);
    // The grid's box shows through: rows and header paint their own fills.
    viewport()->setAutoFillBackground(false);
    header_->viewport()->setAutoFillBackground(false);
    // Base and Window are made transparent so the view's own background does not cover the grid's
    // box.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    header_->setPalette(clear);
    // Each column takes its fixed width, then the value column is widened or narrowed to fit the
    // model's value labels.
    const auto applyWidths = [this] {
        for (int column = 0; column < fiscal_grid::columnCount; ++column)
            setColumnWidth(column, columnWidths[std::size_t(column)]);
        setColumnWidth(valueColumn, fiscalGridValueColumnWidth(gridLookOf(this).value, *model_));
    };
    applyWidths();
    // A reset gives the header its default section sizes back.
    connect(model_, &QAbstractItemModel::modelReset, this, applyWidths);
    // setMarks signals the whole grid, so a full viewport update here repaints every visible row.
    connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    // The select-all box reads headerData on each paint, so a header-data change only needs a
    // repaint.
    connect(model_, &QAbstractItemModel::headerDataChanged, header_->viewport(), qOverload<>(&QWidget::update));
    // The timer runs only between syncSpinners calls; each tick repaints the manifest cell of the
    // manifesting row and the view cell of the row loading details.
    spinnerFrames_->setInterval(gridSpinnerFrameMs);
    connect(spinnerFrames_, &QTimer::timeout, this, [this] {
        for (int row = 0; row < model_->rowCount(); ++row) {
            if (model_->isManifesting(row))
                updateCell(row, manifestColumn);
            if (model_->isLoadingDetails(row))
                updateCell(row, viewColumn);
        }
    });
}

void FiscalDocumentsTable::setHandlers(FiscalDocumentsGridHandlers handlers)
{
    handlers_ = std::move(handlers);
    // The header keeps its own copy of onSelectPage, so each setHandlers call must pass it on
    // again.
    header_->setOnSelectPage(handlers_.onSelectPage);
}

void FiscalDocumentsTable::syncSpinners()
{
    // The scan stops at the first busy row.
    bool spinning = false;
    for (int row = 0; row < model_->rowCount() && !spinning; ++row)
        spinning = model_->isManifesting(row) || model_->isLoadingDetails(row);
    // The clock restarts only when the timer was idle, so a call while spinning keeps the
    // spinner's phase.
    if (spinning && !spinnerFrames_->isActive()) {
        spinnerClock_.start();
        spinnerFrames_->start();
    } else if (!spinning) {
        spinnerFrames_->stop();
    }
}

void FiscalDocumentsTable::updateCell(int row, int column)
{
    // visualRect places the cell in viewport coordinates, so only that cell is repainted.
    viewport()->update(visualRect(model_->index(row, column)));
}

QList<FiscalGridHit> FiscalDocumentsTable::hitsAt(int row, int column) const
{
    // A row or column out of range has no hit areas.
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= fiscal_grid::columnCount)
        return {};
    const GridLook look = gridLookOf(this);
    const QRect cell = visualRect(model_->index(row, column));
    // This is the layout call paintEvent makes, here without a painter, so the areas found match
    // the controls drawn.
    return layOutGridCell(look, *model_, row, cell, column);
}

std::optional<FiscalDocumentsTable::HitRef> FiscalDocumentsTable::hitRefAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return std::nullopt;
    const QList<FiscalGridHit> hits = hitsAt(index.row(), index.column());
    // The first area in list order that holds the point wins; a HitRef keeps its position in that
    // list, not the hit itself.
    for (int i = 0; i < hits.size(); ++i)
        if (hits[i].rect.contains(pos))
            return HitRef { index.row(), index.column(), i };
    return std::nullopt;
}

std::optional<FiscalGridHit> FiscalDocumentsTable::hitAt(const QPoint &viewportPos) const
{
    const auto ref = hitRefAt(viewportPos);
    if (!ref)
        return std::nullopt;
    return hitsAt(ref->row, ref->column).value(ref->index);
}

void FiscalDocumentsTable::setHovered(std::optional<HitRef> hit)
{
    // An unchanged hover repaints nothing; otherwise the old cell and the new cell are both
    // repainted.
    if (hit == hovered_)
        return;
    if (hovered_)
        updateCell(hovered_->row, hovered_->column);
    hovered_ = hit;
    if (hovered_)
        updateCell(hovered_->row, hovered_->column);
}

void FiscalDocumentsTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const GridLook look = gridLookOf(this);
    const QRect area = event->rect();
    const int rows = model_->rowCount();
    // With no rows nothing is drawn and the grid's box shows through.
    if (rows == 0)
        return;
    // The last row's fill follows the grid's rounded bottom corners while no
    // scrollbar stands under the rows. (No clip path over the rows: a path
    // clip makes every fill under it many times slower.)
    const bool barShown = horizontalScrollBar()->isVisible();
    // For the last row with no scrollbar, the rounded rect starts one radius above the line, so
    // only its bottom corners stay inside `bounds` and are rounded.
    const auto fillRow = [&](const QRect &line, int row, const QColor &color) {
        if (barShown || row != rows - 1) {
            painter.fillRect(line, color);
            return;
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(line).adjusted(0, -gridCornerRadius, 0, 0), gridCornerRadius - 1, gridCornerRadius - 1);
        QPainterPath bounds;
        bounds.addRect(QRectF(line));
        painter.fillPath(shape.intersected(bounds), color);
        painter.restore();
    };
    // rowAt gives -1 past the rows: with 3 rows and a dirty rect reaching below them, `last`
    // becomes 2.
    int first = rowAt(area.top());
    int last = rowAt(area.bottom());
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rows - 1;
    const QItemSelectionModel *selection = selectionModel();
    // Every cell gets the same elapsed time, so all spinners turn in step; before the first start
    // the time is 0.
    const qint64 spinnerMs = spinnerClock_.isValid() ? spinnerClock_.elapsed() : 0;
    for (int row = first; row <= last; ++row) {
        const QRect line(0, rowViewportPosition(row), viewport()->width(), fiscal_grid::rowHeight);
        // A selected document gets a green tint, an unselected even row a muted stripe, and an
        // unselected odd row no fill.
        if (model_->isSelected(row))
            fillRow(line, row, withOpacity(look.colors.success, 0.07));
        else if (row % 2 == 0)
            fillRow(line, row, withOpacity(look.colors.surfaceMuted, 0.45));
        // A 1-pixel border runs along the top of each row.
        painter.fillRect(QRect(line.left(), line.top(), line.width(), 1), look.colors.border);
        for (int column = 0; column < fiscal_grid::columnCount; ++column) {
            const QRect cell(columnViewportPosition(column), line.top(), columnWidth(column), fiscal_grid::rowHeight);
            // Cells outside the dirty rect are skipped, so a small update paints only a few cells.
            if (!cell.intersects(area))
                continue;
            const QModelIndex index = model_->index(row, column);
            // The copy selection is drawn over the row fill and one pixel below the top, so the
            // border line stays visible.
            if (selection && selection->isSelected(index))
                painter.fillRect(cell.adjusted(0, 1, 0, 0), withOpacity(look.theme.scheme.primary, 0.12));
            GridCellPaint paint;
            paint.painter = &painter;
            paint.spinnerMs = spinnerMs;
            // The hover and press indexes reach only the cell they belong to, so only that control
            // draws its hover or press look.
            if (hovered_ && hovered_->row == row && hovered_->column == column)
                paint.hovered = hovered_->index;
            if (pressed_ && pressed_->row == row && pressed_->column == column)
                paint.pressed = pressed_->index;
            layOutGridCell(look, *model_, row, cell, column, paint);
        }
    }
}

void FiscalDocumentsTable::run(const FiscalGridHit &hit, int row)
{
    // A disabled hit or a row out of range does nothing.
    if (row < 0 || row >= model_->rowCount() || !hit.enabled)
        return;
    // A copy: the handler may replace the page under the grid.
    const FiscalDocumentItem document = model_->document(row);
    // The handlers are copied too, so the function being called stays alive even if the call
    // replaces handlers_.
    const FiscalDocumentsGridHandlers handlers = handlers_;
    switch (hit.kind) {
    case FiscalGridHit::select:
        if (handlers.onSelectDocument)
            handlers.onSelectDocument(document.selectionKey(), !model_->isSelected(row));
        break;
    case FiscalGridHit::copyNumber:
    case FiscalGridHit::copyIssuer:
    case FiscalGridHit::copyCnpj:
    case FiscalGridHit::copyKey:
        if (handlers.onCopy)
            handlers.onCopy(hit.argument);
        break;
    case FiscalGridHit::details:
        if (handlers.onViewDetails)
            handlers.onViewDetails(document);
        break;
    case FiscalGridHit::xml:
        if (handlers.onDownload)
            handlers.onDownload(document, fiscal_documents::xmlFile);
        break;
    case FiscalGridHit::danfe:
        if (handlers.onDownload)
            handlers.onDownload(document, fiscal_documents::danfeFile);
        break;
    case FiscalGridHit::manifest:
        if (handlers.onManifest)
            handlers.onManifest(document, hit.argument);
        break;
    case FiscalGridHit::tip:
        // A tip area only carries a tooltip and runs nothing.
        break;
    }
}

void FiscalDocumentsTable::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const auto ref = hitRefAt(pos);
    if (ref && event->button() == Qt::LeftButton) {
        const FiscalGridHit hit = hitsAt(ref->row, ref->column).value(ref->index);
        // A clickable hit takes the press even when disabled; a disabled one just stores no
        // pressed state, so the press is swallowed.
        if (hit.clickable()) {
            // A control takes the press: no cell selection starts here.
            pressed_ = hit.enabled ? ref : std::nullopt;
            if (pressed_)
                updateCell(ref->row, ref->column);
            event->accept();
            return;
        }
    }
    // Outside the controls the view's own cell selection runs.
    QTableView::mousePressEvent(event);
}

void FiscalDocumentsTable::mouseReleaseEvent(QMouseEvent *event)
{
    // Without a captured press the release goes to the view, which ends its selection drag.
    if (!pressed_) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const HitRef pressed = *pressed_;
    pressed_.reset();
    updateCell(pressed.row, pressed.column);
    event->accept();
    // The action runs only if the release lands on the same area of the same cell, found again
    // with fresh hits, so dragging off a control cancels it.
    if (hitRefAt(event->position().toPoint()) == pressed)
        run(hitsAt(pressed.row, pressed.column).value(pressed.index), pressed.row);
}

void FiscalDocumentsTable::mouseMoveEvent(QMouseEvent *event)
{
    const auto ref = hitRefAt(event->position().toPoint());
    std::optional<HitRef> control;
    if (ref) {
        const FiscalGridHit hit = hitsAt(ref->row, ref->column).value(ref->index);
        // Only enabled clickable areas get hover and the hand cursor.
        if (hit.clickable() && hit.enabled)
            control = ref;
    }
    setHovered(control);
    viewport()->setCursor(control ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // While a control is held, the view gets no moves, so the drag cannot grow a cell selection.
    if (!pressed_)
        QTableView::mouseMoveEvent(event);
}

void FiscalDocumentsTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto ref = hitRefAt(event->position().toPoint());
    // A double click on a control counts as a second press, so its release runs the control again.
    if (ref && hitsAt(ref->row, ref->column).value(ref->index).clickable()) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void FiscalDocumentsTable::leaveEvent(QEvent *event)
{
    // Leaving the viewport clears any hover look.
    setHovered(std::nullopt);
    QTableView::leaveEvent(event);
}

QString FiscalDocumentsTable::selectedText() const
{
    QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // The rows come first, then the columns, because selectedIndexes gives no set order.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QStringList lines;
    int row = -1;
    QStringList cells;
    for (const QModelIndex &index : std::as_const(indexes)) {
        // A new row closes the previous line: cells (0,1), (0,3) and (2,1) give two lines, the
        // first with two fields and a tab between them. Gaps between rows or columns leave no
        // blank lines or empty fields.
        if (index.row() != row && row >= 0) {
            lines.append(cells.join(u'\t'));
            cells.clear();
        }
        row = index.row();
        cells.append(index.data(Qt::DisplayRole).toString());
    }
    // The last line is closed here; an empty selection leaves row at -1 and gives an empty string.
    if (row >= 0)
        lines.append(cells.join(u'\t'));
    return lines.join(u'\n');
}

void FiscalDocumentsTable::copySelection()
{
    const QString text = selectedText();
    // An empty selection or a missing onCopy handler copies nothing.
    if (!text.isEmpty() && handlers_.onCopy)
        handlers_.onCopy(text);
}

void FiscalDocumentsTable::keyPressEvent(QKeyEvent *event)
{
    // The platform Copy keys go to onCopy rather than to QTableView's own key handling.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FiscalDocumentsTable::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // A right click on an unselected cell makes it the only selected cell; a click on a selected
    // cell keeps the selection as it is.
    if (index.isValid() && selectionModel() && !selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    auto *menu = new QMenu(this);
    // popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(materialIcon(QStringLiteral("outlined/content_copy"), orvella(this).textSoft),
        QStringLiteral("Copiar"), this, [this] { copySelection(); });
    // The shortcut is shown in the menu; the keys themselves reach copySelection through
    // keyPressEvent.
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selectionModel() && selectionModel()->hasSelection());
    // selectAll selects every cell, which then feeds Copy.
    menu->addAction(QStringLiteral("Selecionar tudo"), this, [this] { selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
}

bool FiscalDocumentsTable::viewportEvent(QEvent *event)
{
    // The tooltip comes from the hit area under the pointer, not from the model's ToolTipRole, and
    // is tied to that area's rect.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto hit = hitAt(help->pos());
        if (hit && !hit->tooltip.isEmpty())
            QToolTip::showText(help->globalPos(), plainToolTip(hit->tooltip), viewport(), hit->rect);
        else
            QToolTip::hideText();
        // The event is always consumed, so QTableView never shows a model tooltip.
        return true;
    }
    return QTableView::viewportEvent(event);
}

} // namespace varno
