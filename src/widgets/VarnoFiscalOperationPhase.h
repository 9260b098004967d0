#pragma once

#include <QString>

namespace varno {

enum class VarnoFiscalOperationPhase { sending, receiving, stopped };

// stopped unless a service routine is busy; sending for the product send,
// receiving for any other routine (an unknown or empty key included).
VarnoFiscalOperationPhase operationPhaseFromActivity(bool active, const QString &key);

QString operationPhaseTitle(VarnoFiscalOperationPhase phase);

} // namespace varno
