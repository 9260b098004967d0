#include "features/settings/SettingsCards.h"

#include <QWidget>

namespace varno {

// Until the tax deduplication panel is built it shows its title and
// "Em construcao".
QWidget *fiscalMaintenanceCard(SettingsViewSource &, QWidget *parent)
{
    QWidget *card = settingsCardUnderConstruction(QStringLiteral("outlined/cleaning_services"),
        QStringLiteral("Manutencao tributaria"), QStringLiteral("Deduplicacao de tributacao dos produtos."), parent);
    card->setObjectName(QStringLiteral("fiscalMaintenanceCard"));
    return card;
}

} // namespace varno
