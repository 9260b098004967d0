#pragma once

#include "widgets/PageListView.h"

#include <QAbstractItemView>
#include <QHash>
#include <QRectF>
#include <QStringList>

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

struct TimelineRowLayout {
    int height = 0;
    QRectF box;
    QRectF circle;
    QStringList title;
    QRectF titleRect;
    QRectF chip;
    QStringList meta;
    QRectF metaRect;
    QStringList branch;
    QRectF branchRect;
    bool boxed = false;
    QRectF detailBox;
    QRectF heading;
    QStringList detail;
    QRectF detailRect;
};

// Draws a row of the communication timeline: the system's icon in a tinted
// circle, the title with the status chip, the direction, system and time,
// the branch, and the detail as plain text (a success) or in a box headed by
// what it tells (anything else).
class CommunicationTimelineDelegate final : public CachedRowDelegate<TimelineRowLayout> {
    Q_OBJECT
public:
    using CachedRowDelegate::CachedRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    TimelineRowLayout layOut(const QModelIndex &index, int width) const override;
};

struct AuditRowLayout {
    int height = 0;
    QRectF box;
    QStringList title;
    QRectF titleRect;
    QStringList date;
    QRectF dateRect;
    QStringList change;
    QRectF changeRect;
};

// Draws a row of the audit log: what kind of change, when, and the field with
// its old and new value.
class AuditLogDelegate final : public CachedRowDelegate<AuditRowLayout> {
    Q_OBJECT
public:
    using CachedRowDelegate::CachedRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    AuditRowLayout layOut(const QModelIndex &index, int width) const override;
};

} // namespace varno
