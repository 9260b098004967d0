#include "features/MonitorScreens.h"

#include "models/MonitorViewTitles.h"

namespace varno {

// Until this screen has its own view it shows its title and "Em construcao".
QWidget *buildSettingsView(SettingsViewSource &, QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::settings), parent);
}

} // namespace varno
