#include "features/MonitorScreens.h"

#include "models/MonitorViewTitles.h"

namespace varno {

// Until this screen has its own view it shows its title and "Em construcao".
QWidget *buildProductsView(const QList<BranchConfig> &, RefreshMonitorData, QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::products), parent);
}

} // namespace varno
