#include "features/settings/SettingsCards.h"

#include <QWidget>

namespace varno {

// Until the LC 224 card is built it shows its title and "Em construcao".
QWidget *lc224Card(SettingsViewSource &, QWidget *parent)
{
    QWidget *card = settingsCardUnderConstruction(QStringLiteral("outlined/gavel"), QStringLiteral("LC 224"),
        QStringLiteral("Marcacao de produtos por NCM, com conferencia antes de aplicar."), parent);
    card->setObjectName(QStringLiteral("lc224Card"));
    return card;
}

} // namespace varno
