#pragma once

#include <QString>

#include <array>

namespace varno {

// The console's screens, in their fixed order.
enum class MonitorView {
    dashboard,
    products,
    pricing,
    fiscalEntry,
    fiscalDocuments,
    spedIcmsIpi,
    spedContribuicoes,
    events,
    settings,
};

inline constexpr std::array<MonitorView, 9> allMonitorViews {
    MonitorView::dashboard,
    MonitorView::products,
    MonitorView::pricing,
    MonitorView::fiscalEntry,
    MonitorView::fiscalDocuments,
    MonitorView::spedIcmsIpi,
    MonitorView::spedContribuicoes,
    MonitorView::events,
    MonitorView::settings,
};

// The value's own name ("fiscalEntry"), for logs and test output.
QString monitorViewName(MonitorView view);

} // namespace varno
