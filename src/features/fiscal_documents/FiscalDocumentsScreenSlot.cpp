#include "features/MonitorScreens.h"

#include "models/MonitorViewTitles.h"

namespace varno {

// Until this screen has its own view it shows its title and "Em construcao".
QWidget *buildFiscalDocumentsView(QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::fiscalDocuments), parent);
}

} // namespace varno
