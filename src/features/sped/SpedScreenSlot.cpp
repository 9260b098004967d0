/*
 * Builds one SPED module's screen for the given module and branches, parented to the given widget.
 */
#include "features/MonitorScreens.h"

#include "features/sped/SpedView.h"

namespace varno {

QWidget *buildSpedView(SpedModuleKind module, const QList<BranchConfig> &branches, QWidget *parent)
{
    return new SpedView(module, branches, parent);
}

} // namespace varno
