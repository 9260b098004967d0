/*
 * Builds the texts of the events screen from reply data and communication events. These are the
 * finish line of a return check, status labels and detail headings, the timeline's meta and branch
 * lines, the icon name for a system, and the status and detail of a system's latest event. Status
 * matching ignores case. The per-system lookups report the first matching event in list order.
 */
#include "features/events/EventsTexts.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"
#include "helpers/RelativeTime.h"
#include "helpers/Texts.h"
#include "models/VarnoFiscalActivityTexts.h"

namespace varno {

QString formatReturnCheckActivity(const Json &reply)
{
    // Each count is read from the reply's top level. For example, counts of 2, 5, 4 and 1 give "2
    // filial(is), 5 busca(s), 4 com resposta, 1 falha(s)."
    const QString checked = QStringLiteral("%1 filial(is), %2 busca(s), %3 com resposta, %4 falha(s).")
                                .arg(jsonInt(reply, { "branchesChecked" }))
                                .arg(jsonInt(reply, { "endpointsCalled" }))
                                .arg(jsonInt(reply, { "successes" }))
                                .arg(jsonInt(reply, { "failures" }));
    const QString summary = formatReturnApplicationSummary(reply, returnedItemsFromReturnPayload(reply));
    // With no summary the checked line stands alone; otherwise the summary comes first, joined to
    // it by one space.
    return summary.isEmpty() ? checked : summary + QLatin1Char(' ') + checked;
}

qint64 returnedItemsFromReturnPayload(const Json &reply)
{
    const qint64 returned = jsonInt(reply, { "returnedItems" });
    // A positive top-level count wins outright. Zero or less falls back to summing the
    // per-endpoint counts.
    if (returned > 0)
        return returned;
    const Json &branches = jsonAt(reply, "branches");
    // A reply whose branches value is not an array counts as having no returned items.
    if (!branches.is_array())
        return 0;
    qint64 total = 0;
    // Items add up across every endpoint of every branch. For example, one branch with endpoints
    // of 3 and 4 and another with 5 give 12.
    for (const Json &branch : objectItems(branches)) {
        const Json &endpoints = jsonAt(branch, "endpoints");
        for (const Json &endpoint : objectItems(endpoints))
            total = saturatingAdd(total, jsonInt(endpoint, { "itemsCount" }));
    }
    return total;
}

QString communicationStatusLabel(const QString &status)
{
    const QString key = status.toLower();
    if (key == QLatin1String("success"))
        return QStringLiteral("OK");
    if (key == QLatin1String("sent"))
        return QStringLiteral("Enviado");
    if (key == QLatin1String("attention"))
        return QStringLiteral("Atenção");
    if (key == QLatin1String("processing"))
        return QStringLiteral("Processando");
    if (key == QLatin1String("pending"))
        return QStringLiteral("Pendente");
    if (key == QLatin1String("failed"))
        return QStringLiteral("Falha");
    // An unknown status is shown as it came, and an empty one as a dash.
    return status.isEmpty() ? QStringLiteral("-") : status;
}

QString communicationDetailHeading(const QString &status)
{
    const QString key = status.toLower();
    if (key == QLatin1String("attention"))
        return QStringLiteral("Detalhes da atenção");
    if (key == QLatin1String("processing") || key == QLatin1String("pending"))
        return QStringLiteral("Detalhes do processamento");
    // Failed and every unrecognised status share the failure heading. The model asks for a heading
    // only when the event is not a success.
    return QStringLiteral("Detalhes da falha");
}

QString timelineMetaLine(const CommunicationEvent &event)
{
    return event.direction + QStringLiteral(" - ") + event.system + QStringLiteral(" - ")
        + formatDateTimeShort(event.occurredAt);
}

QString timelineBranchLine(const CommunicationEvent &event)
{
    if (!event.branchName.isEmpty())
        return event.branchName;
    // A branch name wins over its id. With neither, the line is empty and the delegate lays out no
    // branch line.
    if (!event.branchId.isEmpty())
        return QStringLiteral("Filial ") + event.branchId;
    return {};
}

QString communicationIconName(const QString &system)
{
    // Matching is by case-sensitive substring, checked in this order. Anything else falls back to
    // the generic hub icon.
    if (system.contains(QLatin1String("VarnoFiscal")))
        return QStringLiteral("cloud_sync");
    if (system.contains(QLatin1String("Tallyra")))
        return QStringLiteral("dataset");
    if (system.contains(QLatin1String("Vireveve")))
        return QStringLiteral("storage");
    return QStringLiteral("hub");
}

namespace {
const CommunicationEvent *firstOfSystem(const QList<CommunicationEvent> &events, const QString &system)
{
    // Returns the first match in list order, so both callers report the event nearest the list's
    // front.
    for (const auto &event : events)
        if (event.system == system)
            return &event;
    return nullptr;
}
} // namespace

std::optional<QString> lastSystemStatus(const QList<CommunicationEvent> &events, const QString &system)
{
    if (const auto *event = firstOfSystem(events, system))
        return event->status;
    return std::nullopt;
}

QString lastSystemDetail(const QList<CommunicationEvent> &events, const QString &system)
{
    const auto *event = firstOfSystem(events, system);
    // A system with no event at all gets a fixed text instead of a time and status.
    if (!event)
        return QStringLiteral("sem comunicacao");
    // The relative time is computed when this is called, so calling it again later gives fresher
    // text.
    return relativeTime(event->occurredAt) + QStringLiteral(" - ") + communicationStatusLabel(event->status);
}

} // namespace varno
