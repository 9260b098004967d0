/*
 * Reads a branch's certificate status; a missing status keeps "missing", and the validity date
 * stays empty when absent.
 */
#include "models/FiscalDocumentCertificateStatus.h"

#include "helpers/Dates.h"

namespace varno {

FiscalDocumentCertificateStatus FiscalDocumentCertificateStatus::fromJson(const Json &object)
{
    FiscalDocumentCertificateStatus certificate;
    certificate.branchId = textOf(object, "branchId");
    certificate.hasCertificate = isTrue(object, "hasCertificate");
    // The member default "missing" is passed as the fallback.
    certificate.status = textOf(object, "status", certificate.status);
    certificate.message = textOf(object, "message");
    certificate.validTo = readDate(jsonAt(object, "validTo"));
    return certificate;
}

std::optional<QString> FiscalDocumentCertificateStatus::nullableText(const Json &value)
{
    // Null returns nothing before jsonText is called; "  " also gives nothing, and " x " gives
    // "x".
    if (value.is_null())
        return std::nullopt;
    const QString trimmed = jsonText(value).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace varno
