#include "features/MonitorScreens.h"

#include "models/MonitorViewTitles.h"

namespace varno {

// Until this screen has its own view it shows its title and "Em construcao".
QWidget *buildSpedView(SpedModuleKind module, const QList<BranchConfig> &, QWidget *parent)
{
    return buildScreenUnderConstruction(
        monitorViewTitle(module == SpedModuleKind::icmsIpi ? MonitorView::spedIcmsIpi : MonitorView::spedContribuicoes),
        parent);
}

} // namespace varno
