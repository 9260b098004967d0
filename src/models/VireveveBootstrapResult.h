#pragma once

#include "helpers/Json.h"
#include "models/BranchConfig.h"

#include <QList>
#include <QString>

namespace varno {

// The answer of an ERP validation, a settings save or a branch refresh.
struct VireveveBootstrapResult {
    bool vireveveConnected = false;
    bool supportDatabaseReady = false;
    QString message;
    QList<BranchConfig> branches;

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
