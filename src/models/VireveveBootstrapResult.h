#pragma once

#include "helpers/Json.h"
#include "models/BranchConfig.h"

#include <QHash>
#include <QList>
#include <QString>

namespace varno {

// The answer of an ERP validation, a settings save or a branch refresh.
struct VireveveBootstrapResult {
    bool vireveveConnected = false;
    bool supportDatabaseReady = false;
    QString message;
    QList<BranchConfig> branches;
    // The registration fields each returned branch leaves out (a null one
    // counts as left out), by branch id: a merge keeps what is stored for
    // them instead of blanking them.
    enum AbsentField : quint32 {
        absentCnpj = 1u << 0,
        absentCity = 1u << 1,
        absentUf = 1u << 2,
        absentSquareMeters = 1u << 3,
        absentMunicipalCode = 1u << 4,
        absentTaxRegime = 1u << 5,
        absentSpedProfile = 1u << 6,
        absentActivityType = 1u << 7,
        absentStateRegistration = 1u << 8,
        absentStreet = 1u << 9,
        absentNumber = 1u << 10,
        absentDistrict = 1u << 11,
    };
    QHash<QString, quint32> absentBranchFields;

    // The ERP counts as ready only when both flags are.
    bool ready() const { return vireveveConnected && supportDatabaseReady; }

    // The two flags and the message are strict: another JSON type throws
    // FormatError.
    static VireveveBootstrapResult fromJson(const Json &object);
    static VireveveBootstrapResult success(const QString &message);
    static VireveveBootstrapResult failure(const QString &message);

    bool operator==(const VireveveBootstrapResult &) const = default;
};

} // namespace varno
