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

// The module screen's heading.
inline QString spedModuleTitle(SpedModuleKind kind)
{
    return kind == SpedModuleKind::icmsIpi ? QStringLiteral("SPED ICMS/IPI") : QStringLiteral("EFD Contribuicoes");
}

inline QString spedModuleSubtitle(SpedModuleKind kind)
{
    return kind == SpedModuleKind::icmsIpi
        ? QStringLiteral("Arquivo fiscal, blocos de documentos, apuracao e inventario.")
        : QStringLiteral("Arquivo de PIS/COFINS, documentos, bases, creditos e apuracao.");
}

} // namespace varno
