#pragma once

#include "models/AuditLogEntry.h"
#include "models/CommunicationEvent.h"

#include <QAbstractListModel>
#include <QList>

namespace varno {

// A flat list of records as selectable rows; the models below say what each
// row shows.
template <typename Record> class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<Record> records)
    {
        beginResetModel();
        records_ = std::move(records);
        endResetModel();
    }
    const QList<Record> &records() const { return records_; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(records_.size()); }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

protected:
    // The record of a valid row, or none.
    const Record *recordAt(const QModelIndex &index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &records_.at(index.row());
    }

private:
    QList<Record> records_;
};

// The rows of the communication timeline: one per event, in list order, each
// giving the texts its row shows under a role of its own.
class CommunicationTimelineModel final : public RecordListModel<CommunicationEvent> {
    Q_OBJECT
public:
    enum Role {
        statusRole = Qt::UserRole + 1, // the event's own status, for the colours
        statusLabelRole, // "OK", "Enviado", ...
        systemIconRole, // the Material icon of the system
        metaRole, // direction - system - date
        branchRole, // the branch name, "Filial " and the id, or empty
        detailRole, // the detail, or empty
        detailHeadingRole, // the heading of the detail's box; empty for plain text
    };

    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// The rows of the audit log: one per entry, in list order.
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

} // namespace varno
