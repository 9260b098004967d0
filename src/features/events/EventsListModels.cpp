/*
 * Answers each timeline role for one communication event, turning the event's fields into the
 * texts and names the row delegate draws. An index with no record yields an empty value for every
 * role.
 */
#include "features/events/EventsListModels.h"

#include "features/events/EventsTexts.h"
#include "helpers/Dates.h"
#include "widgets/PageRowDrawing.h"

#include <QStringList>

namespace varno {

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
        // The heading is empty when there is no detail or the event succeeded. An empty heading
        // tells the delegate to draw the detail as plain text instead of in a box.
        return event.detail.isEmpty() || event.isSuccess() ? QString() : communicationDetailHeading(event.status);
    case Qt::AccessibleTextRole:
    case PageListView::copyTextRole:
        // Screen readers and copying get one joined text: the title with its status label in
        // parentheses, then the meta line, the branch and the detail.
        return joinedRowTexts(
            { event.title + QStringLiteral(" (") + communicationStatusLabel(event.status) + QLatin1Char(')'),
                timelineMetaLine(event), timelineBranchLine(event), event.detail });
    default:
        return {};
    }
}

} // namespace varno
