#include "features/MonitorScreens.h"

#include "models/MonitorViewTitles.h"

namespace varno {

// Until this screen has its own view it shows its title and "Em construcao".
QWidget *buildFiscalEntryView(const QList<BranchConfig> &, RefreshMonitorData, FinishActivity, QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::fiscalEntry), parent);
}

} // namespace varno
