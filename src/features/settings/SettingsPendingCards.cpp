// The cards of "Conexoes", "Rotinas" and "Diagnostico" until each is built.
#include "features/settings/SettingsCards.h"

#include <QWidget>

namespace varno {

// Each card here leaves the source unnamed, so none of them reads the configuration; each only
// passes a Material icon name, a title, a one-line description and the parent to
// settingsCardUnderConstruction.
QWidget *vireveveCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/storage"), QStringLiteral("Conexao Vireveve"),
        QStringLiteral("Usada para ler o Vireveve e abrir o banco de apoio do monitor."), parent);
}

// In the Conexoes tab this card is stacked under vireveveCard, in the same column that
// SettingsView::contentFor builds for index 0.
QWidget *branchesCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/key"), QStringLiteral("Chaves por filial"),
        QStringLiteral("Cada CNPJ pode usar uma chave propria da VarnoFiscal."), parent);
}

// This and the next three cards fill the Rotinas tab, top to bottom in the order they are defined
// here.
QWidget *routineCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/schedule"), QStringLiteral("Rotina geral"),
        QStringLiteral("Horarios de envio dos produtos e de verificacao na VarnoFiscal."), parent);
}

QWidget *pricingCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/sell"), QStringLiteral("Pricing"),
        QStringLiteral("Consulta precos liberados na VarnoFiscal e controla a aplicacao no Vireveve."), parent);
}

QWidget *documentsCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/send"),
        QStringLiteral("Envio de documentos fiscais - entradas e saídas"),
        QStringLiteral("Envio incremental de precos/ofertas e documentos C100/C170 de compras e vendas."), parent);
}

QWidget *fiscalDocumentMonitoringCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/sensors"),
        QStringLiteral("Monitoramento de documentos fiscais"),
        QStringLiteral("Consulta automaticamente NF-e e CT-e na SEFAZ para as filiais com certificado A1 valido."),
        parent);
}

// Diagnostico holds only this card; contentFor reaches it through its default case for any
// unlocked index other than 0, 1 and 2.
QWidget *diagnosticsCard(SettingsViewSource &, QWidget *parent)
{
    return settingsCardUnderConstruction(QStringLiteral("outlined/fact_check"), QStringLiteral("Diagnostico"),
        QStringLiteral("Checklist rapido para validar se a voriderado pode trabalhar sem surpresas."), parent);
}

} // namespace varno
