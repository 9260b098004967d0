#pragma once

#include <QString>

namespace varno {

// The two modules of the SPED engine, in order.
enum class SpedModuleKind { icmsIpi, contribuicoes };

// The engine's key of a module.
inline QString spedModuleKey(SpedModuleKind kind)
{
    return kind == SpedModuleKind::icmsIpi ? QStringLiteral("icms-ipi") : QStringLiteral("contribuicoes");
}

} // namespace varno
