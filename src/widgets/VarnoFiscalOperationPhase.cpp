/*
 * Maps a routine's activity state to the indicator's phase, and gives each phase its Portuguese
 * title.
 */
#include "widgets/VarnoFiscalOperationPhase.h"

namespace varno {

VarnoFiscalOperationPhase operationPhaseFromActivity(bool active, const QString &key)
{
    if (!active)
        return VarnoFiscalOperationPhase::stopped;
    // Only this one routine key is sending.
    return key == QLatin1String("varnofiscal-sped-0200") ? VarnoFiscalOperationPhase::sending
                                                         : VarnoFiscalOperationPhase::receiving;
}

QString operationPhaseTitle(VarnoFiscalOperationPhase phase)
{
    switch (phase) {
    case VarnoFiscalOperationPhase::sending:
        return QStringLiteral("Enviando produtos");
    case VarnoFiscalOperationPhase::receiving:
        return QStringLiteral("Recebendo/processando retornos");
    case VarnoFiscalOperationPhase::stopped:
        break;
    }
    // stopped, and any value outside the three cases, gets the stopped title.
    return QStringLiteral("Parado");
}

} // namespace varno
