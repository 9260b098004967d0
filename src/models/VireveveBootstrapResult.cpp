/*
 * Decodes the ERP validation answer and records, for each returned branch, which registration
 * fields the JSON left out, as a bit mask over AbsentField. success and failure build fixed
 * answers with both flags set alike and no branches.
 */
#include "models/VireveveBootstrapResult.h"

namespace varno {

namespace {

// The keys a branch object may carry each registration field under.
quint32 absentRegistrationFields(const Json &branch)
{
    struct Registration {
        const char *key;
        const char *alias;
        VireveveBootstrapResult::AbsentField flag;
    };
    using R = VireveveBootstrapResult;
    static constexpr Registration registration[] = {
        { "cnpj", nullptr, R::absentCnpj },
        { "city", nullptr, R::absentCity },
        { "uf", nullptr, R::absentUf },
        { "squareMeters", nullptr, R::absentSquareMeters },
        { "municipalCode", "codMunicipio", R::absentMunicipalCode },
        { "taxRegime", "regimeTributario", R::absentTaxRegime },
        { "spedProfile", "perfil", R::absentSpedProfile },
        { "activityType", "tipoAtividade", R::absentActivityType },
        { "stateRegistration", "inscricaoEstadual", R::absentStateRegistration },
        { "street", "logradouro", R::absentStreet },
        { "number", "numero", R::absentNumber },
        { "district", "bairro", R::absentDistrict },
    };
    quint32 absent = 0;
    for (const Registration &field : registration)
        if (jsonAt(branch, field.key).is_null() && (!field.alias || jsonAt(branch, field.alias).is_null()))
            absent |= field.flag;
    return absent;
}

} // namespace

VireveveBootstrapResult VireveveBootstrapResult::fromJson(const Json &object)
{
    VireveveBootstrapResult result;
    result.vireveveConnected = strictBool(object, "vireveveConnected");
    result.supportDatabaseReady = strictBool(object, "supportDatabaseReady");
    result.message =
        strictText(object, "message", QStringLiteral("Nao foi possivel validar a conexao com o Vireveve."));
    const Json &list = jsonAt(object, "branches");
    result.branches = branchesFromJson(list);
    if (list.is_array()) {
        qsizetype decoded = 0;
        // Non-object items are skipped without advancing the count, which pairs the n-th object
        // with the n-th decoded branch. Items beyond the decoded branches are ignored, and for a
        // repeated id the first mask is kept.
        for (const Json &item : list) {
            if (!item.is_object() || decoded >= result.branches.size())
                continue;
            const QString &id = result.branches.at(decoded++).id;
            if (!result.absentBranchFields.contains(id))
                result.absentBranchFields.insert(id, absentRegistrationFields(item));
        }
    }
    return result;
}

VireveveBootstrapResult VireveveBootstrapResult::success(const QString &message)
{
    // The designated initializers leave absentBranchFields at its empty default.
    return { .vireveveConnected = true, .supportDatabaseReady = true, .message = message, .branches = {} };
}

VireveveBootstrapResult VireveveBootstrapResult::failure(const QString &message)
{
    return { .vireveveConnected = false, .supportDatabaseReady = false, .message = message, .branches = {} };
}

} // namespace varno
