#pragma once

#include "widgets/PageRowDrawing.h"

#include <QRectF>
#include <QStringList>

namespace varno {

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

} // namespace varno
