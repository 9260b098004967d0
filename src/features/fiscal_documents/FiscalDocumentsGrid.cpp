// The documents grid as the screen places it: the outlined box around the
// table, its height for a width, and the sideways position kept through new
// pages.
#include "features/fiscal_documents/FiscalDocumentsGrid.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/FollowingScrollBar.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace varno {

using namespace fiscal_grid;

FiscalDocumentsGrid::FiscalDocumentsGrid(QWidget *parent)
    : QWidget(parent)
    , model_(new FiscalDocumentsTableModel(this))
    , table_(new FiscalDocumentsTable(model_, this))
    , followingBar_(new FollowingScrollBar(table_))
{
    setObjectName(QStringLiteral("fiscalDocumentsGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // No layout: the grid answers its height for a width itself, and the
    // table fills it inside the outline.
    table_->setGeometry(rect().adjusted(1, 1, -1, -1));
    QScrollBar *bar = table_->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        wantedOffset_ = value;
        if (onScrolled_)
            onScrolled_(value);
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        // Once the columns fit again the position asked for is reachable.
        if (bar->value() != wantedOffset_ && wantedOffset_ <= max) {
            const QSignalBlocker block(bar);
            bar->setValue(wantedOffset_);
            table_->viewport()->update();
            table_->gridHeader()->viewport()->update();
        }
    });
    fitHeight();
}

void FiscalDocumentsGrid::setHandlers(FiscalDocumentsGridHandlers handlers)
{
    table_->setHandlers(std::move(handlers));
}

void FiscalDocumentsGrid::setDocuments(QList<FiscalDocumentItem> documents)
{
    const int offset = wantedOffset_;
    QScrollBar *bar = table_->horizontalScrollBar();
    {
        // The reset shrinks the columns for a moment: the sideways position
        // the operator left stays what it was.
        const QSignalBlocker block(bar);
        model_->setDocuments(std::move(documents));
        bar->setValue(offset);
    }
    wantedOffset_ = offset;
    fitHeight();
    table_->syncSpinners();
}

void FiscalDocumentsGrid::setMarks(FiscalDocumentsGridMarks marks)
{
    model_->setMarks(std::move(marks));
    table_->syncSpinners();
}

void FiscalDocumentsGrid::setScrollOffset(int offset)
{
    wantedOffset_ = std::max(0, offset);
    table_->horizontalScrollBar()->setValue(wantedOffset_);
}

int FiscalDocumentsGrid::scrollOffset() const
{
    return table_->horizontalScrollBar()->value();
}

int FiscalDocumentsGrid::contentWidth() const
{
    return table_->horizontalHeader()->length();
}

int FiscalDocumentsGrid::heightForWidth(int width) const
{
    const bool scrolls = width - 2 < contentWidth();
    const int bar =
        scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_->horizontalScrollBar()) : 0;
    return 2 + headerHeight + model_->rowCount() * fiscal_grid::rowHeight + bar;
}

QSize FiscalDocumentsGrid::sizeHint() const
{
    return { contentWidth() + 2, heightForWidth(contentWidth() + 2) };
}

QSize FiscalDocumentsGrid::minimumSizeHint() const
{
    return { 120, heightForWidth(width() > 0 ? width() : contentWidth() + 2) };
}

void FiscalDocumentsGrid::fitHeight()
{
    updateGeometry();
    const int wanted = heightForWidth(width());
    if (height() != wanted && width() > 0)
        resize(width(), wanted);
}

void FiscalDocumentsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    table_->setGeometry(rect().adjusted(1, 1, -1, -1));
    // Whether the scrollbar shows changes the height the rows need.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void FiscalDocumentsGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), gridCornerRadius, gridCornerRadius);
    const AppOrvellaColors &colors = orvella(this);
    painter.fillPath(shape, colors.surface);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(shape);
}

} // namespace varno
