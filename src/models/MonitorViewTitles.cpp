/*
 * Gives the title each screen is shown under. The switch has one case for each of the nine
 * MonitorView values, so a screen added to the enum also needs a case here, just as it does in
 * monitorViewName.
 */
#include "models/MonitorViewTitles.h"

namespace varno {

QString monitorViewTitle(MonitorView view)
{
    switch (view) {
    case MonitorView::dashboard:
        return QStringLiteral("Painel da voriderado fiscal");
    case MonitorView::products:
        return QStringLiteral("Painel dos produtos");
    case MonitorView::pricing:
        return QStringLiteral("Pricing");
    case MonitorView::fiscalEntry:
        return QStringLiteral("Escrituracao fiscal");
    case MonitorView::fiscalDocuments:
        return QStringLiteral("Documentos fiscais");
    case MonitorView::spedIcmsIpi:
        return QStringLiteral("SPED ICMS/IPI");
    case MonitorView::spedContribuicoes:
        return QStringLiteral("EFD Contribuicoes");
    case MonitorView::events:
        return QStringLiteral("Eventos da voriderado");
    case MonitorView::settings:
        return QStringLiteral("Configuracao da voriderado");
    }
    // Only a value outside the enumerators reaches this point, and it gets an empty title.
    return {};
}

} // namespace varno
