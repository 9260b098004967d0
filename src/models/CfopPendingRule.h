#pragma once

#include "helpers/Json.h"

#include <QString>
#include <QStringList>

namespace varno {

// An operation type and CST group of a branch for which the ICMS CFOP rules
// give no CFOP, so the service's returns for it stay unapplied. Items are kept
// as received, neither trimmed nor normalised.
struct CfopPendingRule {
    QString branchId;
    QString branchName;
    QString operation = QStringLiteral("V");
    QStringList csts;
    qint64 products = 0;
    qint64 returns = 0;
    QString reason;
    QStringList sampleProducts;

    static CfopPendingRule fromJson(const Json &object);
    bool operator==(const CfopPendingRule &) const = default;
};

} // namespace varno
