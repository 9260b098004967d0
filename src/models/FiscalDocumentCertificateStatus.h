#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

// A branch's A1 certificate as the monitor API reports it.
struct FiscalDocumentCertificateStatus {
    QString branchId;
    bool hasCertificate = false;
    QString status = QStringLiteral("missing");
    QString message;
    std::optional<QDateTime> validTo; // local time

    static FiscalDocumentCertificateStatus fromJson(const Json &object);

    // An optional text: nothing for null or absent, else the text form
    // trimmed, nothing when that is empty.
    static std::optional<QString> nullableText(const Json &value);

    bool operator==(const FiscalDocumentCertificateStatus &) const = default;
};

} // namespace varno
