#include "features/events/EventsListModels.h"

#include "features/events/EventsTexts.h"
#include "helpers/Dates.h"
#include "widgets/PageListView.h"

#include <QStringList>

namespace varno {

namespace {

// The texts of a row, top to bottom, as one text to copy.
QString joinedRowTexts(const QStringList &texts)
{
    QStringList shown;
    for (const QString &text : texts)
        if (!text.isEmpty())
            shown << text;
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QVariant CommunicationTimelineModel::data(const QModelIndex &index, int role) const
{
    const CommunicationEvent *found = recordAt(index);
    if (!found)
        return {};
    const CommunicationEvent &event = *found;
    switch (role) {
    case Qt::DisplayRole:
        return event.title;
    case statusRole:
        return event.status;
    case statusLabelRole:
        return communicationStatusLabel(event.status);
    case systemIconRole:
        return communicationIconName(event.system);
    case metaRole:
        return timelineMetaLine(event);
    case branchRole:
        return timelineBranchLine(event);
    case detailRole:
        return event.detail;
    case detailHeadingRole:
        return event.detail.isEmpty() || event.isSuccess() ? QString() : communicationDetailHeading(event.status);
    case Qt::AccessibleTextRole:
    case PageListView::copyTextRole:
        return joinedRowTexts(
            { event.title + QStringLiteral(" (") + communicationStatusLabel(event.status) + QLatin1Char(')'),
                timelineMetaLine(event), timelineBranchLine(event), event.detail });
    default:
        return {};
    }
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    const AuditLogEntry *found = recordAt(index);
    if (!found)
        return {};
    const AuditLogEntry &entry = *found;
    switch (role) {
    case Qt::DisplayRole:
        return auditActionTitle(entry.actionType);
    case dateRole:
        return formatDateTimeShort(entry.occurredAt);
    case changeRole:
        return auditChangeLine(entry);
    case Qt::AccessibleTextRole:
    case PageListView::copyTextRole:
        return joinedRowTexts(
            { auditActionTitle(entry.actionType), formatDateTimeShort(entry.occurredAt), auditChangeLine(entry) });
    default:
        return {};
    }
}

} // namespace varno
