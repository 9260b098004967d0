#pragma once

#include "orvella_gallery/theme/Theme.h"
#include "widgets/PageListView.h"

#include <QAbstractItemView>
#include <QColor>
#include <QHash>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace varno {

// A row delegate that lays each row out once per width and keeps it until
// the rows change: Layout holds where each part of a row goes, the row's own
// top at 0, and its height.
template <typename Layout> class CachedRowDelegate : public PageRowDelegate {
public:
    explicit CachedRowDelegate(QAbstractItemView *view)
        : PageRowDelegate(view)
        , view_(view)
    {
    }

    int rowHeight(const QModelIndex &index, int width) const override { return layoutFor(index, width).height; }
    void forgetLayouts() override { layouts_.clear(); }

protected:
    virtual Layout layOut(const QModelIndex &index, int width) const = 0;

    const Layout &layoutFor(const QModelIndex &index, int width) const
    {
        if (width != layoutWidth_) {
            layouts_.clear();
            layoutWidth_ = width;
        }
        if (auto found = layouts_.find(index.row()); found != layouts_.end())
            return *found;
        return *layouts_.insert(index.row(), layOut(index, width));
    }

    QAbstractItemView *view_;

private:
    mutable QHash<int, Layout> layouts_;
    mutable int layoutWidth_ = -1;
};

// How the rows of the page lists draw their texts. A backend can send any
// amount of text: a row lays out at most a bounded part of each text and a
// bounded number of its lines (the whole text is still copied).
qreal rowLineStep(const TextStyle &style);
QStringList rowTextLines(const QString &text, const TextStyle &style, qreal width);
qreal rowLinesHeight(const QStringList &lines, const TextStyle &style);
void paintRowLines(
    QPainter *painter, const QStringList &lines, const TextStyle &style, const QColor &color, const QRectF &rect);
// A rounded box with a 1 px outline drawn inside the rectangle.
void paintRowBox(QPainter *painter, const QRectF &box, const QColor &fill, const QColor &border, qreal radius);

// The texts of a row, top to bottom and without the empty ones, as one text
// to copy.
QString joinedRowTexts(const QStringList &texts);

} // namespace varno
