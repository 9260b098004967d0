#pragma once

#include "models/CommunicationEvent.h"
#include "widgets/AuditLogTimelineRow.h"
#include "widgets/RecordListModel.h"

namespace varno {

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

} // namespace varno
