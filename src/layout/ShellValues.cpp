/*
 * Supplies the fixed navigation list and the per-screen subtitles that the side panel and top bar
 * show. The list is built on first use and kept for the life of the process. Its order is the
 * order in which SidePanel creates its buttons, and SidePanel::setValues relies on that by
 * indexing this vector in step with its own buttons.
 */
#include "layout/ShellValues.h"

namespace varno {

const std::vector<NavigationItem> &navigationItems()
{
    // A function-local static is built once, thread-safely, on first call, so every caller sees
    // the same vector and the same indices. The settings view has no entry, so showing settings
    // selects no navigation button.
    static const std::vector<NavigationItem> items {
        { MonitorView::products, QStringLiteral("inventory_2"), QStringLiteral("Produtos") },
        { MonitorView::pricing, QStringLiteral("sell"), QStringLiteral("Pricing") },
        { MonitorView::fiscalEntry, QStringLiteral("receipt_long"), QStringLiteral("Escrituracao") },
        { MonitorView::fiscalDocuments, QStringLiteral("description"), QStringLiteral("Documentos fiscais") },
        { MonitorView::spedIcmsIpi, QStringLiteral("checklist"), QStringLiteral("SPED ICMS/IPI") },
        { MonitorView::spedContribuicoes, QStringLiteral("account_balance_wallet"),
            QStringLiteral("EFD Contribuicoes") },
        { MonitorView::dashboard, QStringLiteral("dashboard"), QStringLiteral("Painel geral") },
        { MonitorView::events, QStringLiteral("timeline"), QStringLiteral("Eventos") },
    };
    // Returned by reference; callers must not keep iterators past a change, but the vector is
    // const and is never changed.
    return items;
}

QString monitorViewSubtitle(MonitorView view)
{
    // A value that matches no case skips the switch and ends in the empty string below.
    switch (view) {
    case MonitorView::dashboard:
        return QStringLiteral("VarnoFiscal, Vireveve e rotina fiscal em uma visao simples.");
    case MonitorView::products:
        return QStringLiteral("Veja quais produtos foram enviados, voltaram da VarnoFiscal e foram tratados pelo "
                              "monitor.");
    case MonitorView::pricing:
        return QStringLiteral("Precos liberados pela VarnoFiscal, aplicacao automatica e aprovacoes manuais.");
    case MonitorView::fiscalEntry:
        return QStringLiteral("Notas classificadas, vinculos CFOP/operacao e liberacao para lancamento.");
    case MonitorView::fiscalDocuments:
        return QStringLiteral("Monitoramento de NF-e, manifestacao e documentos fiscais pelo motor fiscal do "
                              "backend.");
    case MonitorView::spedIcmsIpi:
        return QStringLiteral("Geracao, consolidacao e criticas do arquivo fiscal ICMS/IPI.");
    case MonitorView::spedContribuicoes:
        return QStringLiteral("Geracao, consolidacao e criticas da EFD PIS/COFINS.");
    case MonitorView::events:
        return QStringLiteral("Estado atual das comunicacoes entre o monitor, o Vireveve e a VarnoFiscal.");
    case MonitorView::settings:
        return QStringLiteral("Filiais, chaves da VarnoFiscal e horarios das verificacoes.");
    }
    return {};
}

} // namespace varno
