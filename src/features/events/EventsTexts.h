#pragma once

#include "helpers/Json.h"
#include "models/AuditLogEntry.h"
#include "models/AuditLogTexts.h"
#include "models/CommunicationEvent.h"

#include <QList>
#include <QString>

#include <optional>

namespace varno {

// The finish line of a return check: the application summary (when the reply
// has counts for one) followed by what was checked.
QString formatReturnCheckActivity(const Json &reply);
// The returned items of a check: its own count, else the items counted per
// endpoint of every branch.
qint64 returnedItemsFromReturnPayload(const Json &reply);

QString communicationStatusLabel(const QString &status);
// The heading of the box that holds an event's detail, by its status.
QString communicationDetailHeading(const QString &status);
// A timeline row's second line: direction, system and when.
QString timelineMetaLine(const CommunicationEvent &event);
// A timeline row's branch: its name, else "Filial " and its id, else empty.
QString timelineBranchLine(const CommunicationEvent &event);
// The Material icon name for a system of the timeline.
QString communicationIconName(const QString &system);

// The status of the newest event of a system; none when it has no event.
std::optional<QString> lastSystemStatus(const QList<CommunicationEvent> &events, const QString &system);
QString lastSystemDetail(const QList<CommunicationEvent> &events, const QString &system);

} // namespace varno
