#include "widgets/ResponsiveRow.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace varno {

ResponsiveRow::ResponsiveRow(int rowFromWidth, QWidget *parent)
    : QWidget(parent)
    , rowFromWidth_(rowFromWidth)
    , layout_(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
}

void ResponsiveRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool row = event->size().width() >= rowFromWidth_;
    if (row == isRow())
        return;
    layout_->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (onSwitch_)
        onSwitch_(row);
}

TileGrid::TileGrid(std::function<int(int)> columnsFor, QWidget *parent)
    : QWidget(parent)
    , columnsFor_(std::move(columnsFor))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    place(1);
}

void TileGrid::setSpacingFor(std::function<int(int)> spacingFor)
{
    spacingFor_ = std::move(spacingFor);
    const int columns = columns_;
    columns_ = 0;
    place(columns);
}

int TileGrid::spacing() const
{
    return static_cast<QGridLayout *>(layout())->horizontalSpacing();
}

void TileGrid::addTile(QWidget *tile)
{
    // The new tile takes the next cell; the others stay where they are.
    tiles_.append(tile);
    const int index = int(tiles_.size()) - 1;
    static_cast<QGridLayout *>(layout())->addWidget(tile, index / columns_, index % columns_, Qt::AlignTop);
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(columnsFor_(event->size().width()));
}

void TileGrid::place(int columns)
{
    columns = std::max(columns, 1);
    if (columns == columns_)
        return;
    columns_ = columns;
    auto *grid = static_cast<QGridLayout *>(layout());
    if (spacingFor_)
        grid->setSpacing(spacingFor_(columns));
    // Taken from the end and marked as out of any layout, so that neither the
    // taking nor the adding below searches the layout for each tile: with
    // thousands of tiles that search grows with the square of their number.
    while (grid->count() > 0)
        delete grid->takeAt(grid->count() - 1);
    for (QWidget *tile : std::as_const(tiles_))
        tile->setAttribute(Qt::WA_LaidOut, false);
    const int stretched = std::max(grid->columnCount(), columns);
    for (int column = 0; column < stretched; ++column)
        grid->setColumnStretch(column, column < columns ? 1 : 0);
    for (int i = 0; i < tiles_.size(); ++i)
        grid->addWidget(tiles_[i], i / columns, i % columns, Qt::AlignTop);
}

} // namespace varno
