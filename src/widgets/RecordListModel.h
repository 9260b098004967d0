#pragma once

#include <QAbstractListModel>
#include <QList>

namespace varno {

// A flat list of records as selectable rows; the models built on it say what
// each row shows.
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

} // namespace varno
