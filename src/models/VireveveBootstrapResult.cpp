#include "models/VireveveBootstrapResult.h"

namespace varno {

VireveveBootstrapResult VireveveBootstrapResult::fromJson(const Json &object)
{
    VireveveBootstrapResult result;
    result.vireveveConnected = strictBool(object, "vireveveConnected");
    result.supportDatabaseReady = strictBool(object, "supportDatabaseReady");
    result.message =
        strictText(object, "message", QStringLiteral("Nao foi possivel validar a conexao com o Vireveve."));
    result.branches = branchesFromJson(jsonAt(object, "branches"));
    return result;
}

VireveveBootstrapResult VireveveBootstrapResult::success(const QString &message)
{
    return { .vireveveConnected = true, .supportDatabaseReady = true, .message = message, .branches = {} };
}

VireveveBootstrapResult VireveveBootstrapResult::failure(const QString &message)
{
    return { .vireveveConnected = false, .supportDatabaseReady = false, .message = message, .branches = {} };
}

} // namespace varno
