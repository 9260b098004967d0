#include "features/settings/SettingsCards.h"

#include <QWidget>

namespace varno {

// Until the ICMS rules card is built it shows its title and "Em construcao".
QWidget *fiscalRulesCard(SettingsViewSource &, QWidget *parent)
{
    QWidget *card = settingsCardUnderConstruction(QStringLiteral("outlined/rule"), QStringLiteral("Regras fiscais"),
        QStringLiteral("CFOP por operacao, pares CST/CSOSN e regras pendentes."), parent);
    card->setObjectName(QStringLiteral("fiscalRulesCard"));
    return card;
}

} // namespace varno
