#pragma once

#include "models/AuditLogEntry.h"
#include "widgets/PageRowDrawing.h"
#include "widgets/RecordListModel.h"

namespace varno {

// The rows of an audit log (the event log's and a product's history): one
// per entry, in list order.
class AuditLogModel final : public RecordListModel<AuditLogEntry> {
    Q_OBJECT
public:
    enum Role {
        dateRole = Qt::UserRole + 1, // when, as day, month, year and time
        changeRole, // the field, the old and the new value
    };

    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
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

// Draws an audit entry as a row of the timeline: what kind of change, when,
// and the field with its old and new value; rows stand `gap` apart.
class AuditLogDelegate final : public CachedRowDelegate<AuditRowLayout> {
    Q_OBJECT
public:
    explicit AuditLogDelegate(QAbstractItemView *view, int gap = 12);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    AuditRowLayout layOut(const QModelIndex &index, int width) const override;

private:
    int gap_;
};

} // namespace varno
