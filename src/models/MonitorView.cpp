/*
 * Maps each screen value to its own enumerator name as text. The switch has one case for each of
 * the nine values in allMonitorViews.
 */
#include "models/MonitorView.h"

namespace varno {

QString monitorViewName(MonitorView view)
{
    switch (view) {
    case MonitorView::dashboard:
        return QStringLiteral("dashboard");
    case MonitorView::products:
        return QStringLiteral("products");
    case MonitorView::pricing:
        return QStringLiteral("pricing");
    case MonitorView::fiscalEntry:
        return QStringLiteral("fiscalEntry");
    case MonitorView::fiscalDocuments:
        return QStringLiteral("fiscalDocuments");
    case MonitorView::spedIcmsIpi:
        return QStringLiteral("spedIcmsIpi");
    case MonitorView::spedContribuicoes:
        return QStringLiteral("spedContribuicoes");
    case MonitorView::events:
        return QStringLiteral("events");
    case MonitorView::settings:
        return QStringLiteral("settings");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; that
    // value gets an empty name.
    return {};
}

} // namespace varno
