#include "api/LocalUpdateState.h"

#include "helpers/Json.h"
#include "platform/Platform.h"

namespace varno {

QString localUpdateStatePath()
{
    return platform::joinPath({ platform::programDataFolder(), QStringLiteral("VorideradoVarno"),
        QStringLiteral("Backends"), QStringLiteral("update-state.json") });
}

QCoro::Task<std::optional<LocalUpdateState>> readLocalUpdateState()
{
    // The file is small and local, like the control key read beside it; a
    // broken file must never keep the operator from working, so every
    // failure reads as "no update under way".
    try {
        const Json document = parseJson(platform::files().readBytes(localUpdateStatePath()));
        if (!document.is_object())
            co_return std::nullopt;
        const QString status = textOf(document, "status").trimmed().toLower();
        if (status == LocalUpdateState::updating || status == LocalUpdateState::recoveryRequired)
            co_return LocalUpdateState { status };
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace varno
