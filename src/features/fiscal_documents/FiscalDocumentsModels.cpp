/*
 * Builds the inbox records from the monitor API's JSON through small readers that give each
 * field's default when a value is missing or unreadable. It also derives the display texts that
 * the list rows and the details dialog share. When a reply leaves the model empty, the model falls
 * back to the digits of the access key. Rows and details use the same event test and the same
 * number label, so their wording matches. offline gives an overview that holds only a message and
 * the paging the screen asked for.
 */
#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "helpers/Dates.h"
#include "helpers/Decimals.h"
#include "helpers/JsonReaders.h"

namespace varno {

namespace {

std::optional<QString> optionalText(const Json &object, const char *key)
{
    const Json &value = jsonAt(object, key);
    // A JSON null gives no value, so it stays distinct from an empty text; any other value goes
    // through jsonText.
    if (value.is_null())
        return std::nullopt;
    return jsonText(value);
}

qint64 countOf(const Json &object, const char *key, qint64 fallback)
{
    // The fallback is used whenever readNullableInt gives no value; for example, the overview
    // reader passes 1 for its page.
    return readNullableInt(jsonAt(object, key)).value_or(fallback);
}

std::optional<QDateTime> dateOf(const Json &object, const char *key)
{
    return readDate(jsonAt(object, key));
}

std::optional<double> amountOf(const Json &object, const char *key)
{
    return readDecimal(jsonAt(object, key));
}

// The model as sent, else the one the access key carries.
QString modelOf(const Json &object, const QString &accessKey)
{
    const QString model = textOf(object, "documentModel");
    // For example, an empty documentModel with a 44-digit key takes that key's model digits, while
    // a shorter key leaves the model empty.
    return model.isEmpty() ? fiscalDocumentModelFromAccessKey(accessKey) : model;
}

bool isEventType(const QString &documentType)
{
    // This is a case-insensitive substring match, so any type that contains "evento" in any case
    // marks an event file.
    return documentType.toLower().contains(QLatin1String("evento"));
}

} // namespace

QString fiscalDocumentModelFromAccessKey(const QString &accessKey)
{
    QString digits;
    digits.reserve(accessKey.size());
    // Only ASCII digits are kept, so spaces or punctuation in a formatted key do not shift the
    // positions.
    for (const QChar c : accessKey)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Takes the 21st and 22nd digits (index 20, length 2). A key that has 43 digits after
    // stripping gives the empty text.
    return digits.size() == 44 ? digits.mid(20, 2) : QString();
}

QString fiscalDocumentNumberLabel(const QString &number, const QString &series)
{
    QString label = number.isEmpty() ? QStringLiteral("NFe") : QStringLiteral("NF ") + number;
    if (!series.isEmpty())
        label += QStringLiteral(" serie ") + series;
    return label;
}

FiscalDocumentsBranch FiscalDocumentsBranch::fromJson(const Json &object)
{
    FiscalDocumentsBranch branch;
    branch.branchId = textOf(object, "branchId");
    branch.branchName = textOf(object, "branchName");
    branch.cnpj = textOf(object, "cnpj");
    branch.uf = textOf(object, "uf");
    branch.enabled = isTrue(object, "enabled");
    branch.hasCertificate = isTrue(object, "hasCertificate");
    // Passing the field's own default keeps a missing status at "missing", so ready() stays false.
    branch.certificateStatus = textOf(object, "certificateStatus", branch.certificateStatus);
    branch.certificateMessage = textOf(object, "certificateMessage");
    branch.certificateValidTo = dateOf(object, "certificateValidTo");
    branch.ultNsu = optionalText(object, "ultNsu");
    branch.maxNsu = optionalText(object, "maxNsu");
    branch.lastStatusCode = optionalText(object, "lastStatusCode");
    branch.lastStatusMessage = optionalText(object, "lastStatusMessage");
    branch.lastDistributionAt = dateOf(object, "lastDistributionAt");
    return branch;
}

bool FiscalDocumentsBranch::ready() const
{
    // All three must hold, and a certificate status other than exactly "ready" fails even when
    // both flags are set.
    return enabled && hasCertificate && certificateStatus == QLatin1String("ready");
}

FiscalDocumentItem FiscalDocumentItem::fromJson(const Json &object)
{
    FiscalDocumentItem item;
    item.branchId = textOf(object, "branchId");
    item.branchName = textOf(object, "branchName");
    item.accessKey = textOf(object, "accessKey");
    item.documentType = textOf(object, "documentType");
    // Read after accessKey, because the fallback needs the key.
    item.documentModel = modelOf(object, item.accessKey);
    // A missing status keeps the row default "pending"; the details reader below passes no
    // fallback, so there the status reads empty.
    item.manifestationStatus = textOf(object, "manifestationStatus", item.manifestationStatus);
    item.issuerName = textOf(object, "issuerName");
    item.issuerCnpj = textOf(object, "issuerCnpj");
    item.recipientCnpj = textOf(object, "recipientCnpj");
    item.series = textOf(object, "series");
    item.number = textOf(object, "number");
    item.issuedAt = dateOf(object, "issuedAt");
    item.totalValue = amountOf(object, "totalValue");
    item.nsu = optionalText(object, "nsu");
    item.mainCfop = textOf(object, "mainCfop");
    item.hasXml = isTrue(object, "hasXml");
    item.mdeStoredInVireveve = isTrue(object, "mdeStoredInVireveve");
    item.mdeImportedToFiscalEntry = isTrue(object, "mdeImportedToFiscalEntry");
    item.fiscalEntryStatus = textOf(object, "fiscalEntryStatus", item.fiscalEntryStatus);
    // Read as a nullable integer, so an absent entry id stays absent instead of becoming 0.
    item.vireveveEntryId = readNullableInt(jsonAt(object, "vireveveEntryId"));
    item.fiscalEntryUpdatedAt = dateOf(object, "fiscalEntryUpdatedAt");
    return item;
}

QString FiscalDocumentItem::selectionKey() const
{
    // The branch is part of the key, so the same access key under two branches gives two distinct
    // selections.
    return branchId + u'|' + accessKey;
}

QString FiscalDocumentItem::displayNumber() const
{
    return fiscalDocumentNumberLabel(number, series);
}

bool FiscalDocumentItem::isEventFile() const
{
    return isEventType(documentType);
}

bool FiscalDocumentItem::canSendToFiscalEntry() const
{
    // An event file is never sendable, even when it carries model 55.
    return documentModel == QLatin1String("55") && !isEventFile();
}

bool FiscalDocumentItem::isFiscalEntryWritten() const
{
    // Only the exact text "written" counts, so the row default "pending" reads as not written.
    return fiscalEntryStatus == QLatin1String("written");
}

bool FiscalDocumentItem::isBonusCfop() const
{
    return mainCfop == QLatin1String("5910") || mainCfop == QLatin1String("6910");
}

QString FiscalDocumentItem::valueLabel() const
{
    // A total of zero is still formatted as money; only a missing total gives "-".
    return totalValue ? formatFiscalDocumentCurrency(*totalValue) : QStringLiteral("-");
}

FiscalDocumentDetailItem FiscalDocumentDetailItem::fromJson(const Json &object)
{
    FiscalDocumentDetailItem item;
    // A line without a number reads as item 0.
    item.itemNumber = countOf(object, "itemNumber", 0);
    item.productCode = textOf(object, "productCode");
    item.ean = textOf(object, "ean");
    item.description = textOf(object, "description");
    item.ncm = textOf(object, "ncm");
    item.cfop = textOf(object, "cfop");
    item.unit = textOf(object, "unit");
    item.quantity = amountOf(object, "quantity");
    item.unitValue = amountOf(object, "unitValue");
    item.totalValue = amountOf(object, "totalValue");
    item.cst = textOf(object, "cst");
    item.icmsValue = amountOf(object, "icmsValue");
    return item;
}

FiscalDocumentDetails FiscalDocumentDetails::fromJson(const Json &object)
{
    FiscalDocumentDetails details;
    details.branchName = textOf(object, "branchName");
    details.accessKey = textOf(object, "accessKey");
    details.documentModel = modelOf(object, details.accessKey);
    details.documentType = textOf(object, "documentType");
    // Unlike the row reader, no fallback is given, so a missing status reads as empty.
    details.manifestationStatus = textOf(object, "manifestationStatus");
    details.fiscalEntryStatus = textOf(object, "fiscalEntryStatus");
    details.issuerName = textOf(object, "issuerName");
    details.issuerCnpj = textOf(object, "issuerCnpj");
    details.recipientName = textOf(object, "recipientName");
    details.recipientCnpj = textOf(object, "recipientCnpj");
    details.series = textOf(object, "series");
    details.number = textOf(object, "number");
    details.issuedAt = dateOf(object, "issuedAt");
    details.totalValue = amountOf(object, "totalValue");
    details.protocol = optionalText(object, "protocol");
    details.nsu = optionalText(object, "nsu");
    details.mainCfop = textOf(object, "mainCfop");
    details.hasXml = isTrue(object, "hasXml");
    // The item lines are read with the same per-object reader that is used for a single line.
    details.items = readObjectList(jsonAt(object, "items"), FiscalDocumentDetailItem::fromJson);
    return details;
}

QString FiscalDocumentDetails::modelLabel() const
{
    // The event test comes first, so an event reads "Evento" even when its model is 55.
    if (isEventType(documentType))
        return QStringLiteral("Evento");
    if (documentModel == QLatin1String("55"))
        return QStringLiteral("55 - NF-e");
    if (documentModel == QLatin1String("65"))
        return QStringLiteral("65 - NFC-e");
    if (documentModel == QLatin1String("57"))
        return QStringLiteral("57 - CT-e");
    if (documentModel.isEmpty())
        return QStringLiteral("-");
    return documentModel;
}

QString FiscalDocumentDetails::displayNumber() const
{
    // For example, number 123, series 1, no issuer name and the branch "Loja" give "NF 123 serie 1
    // - Loja".
    return fiscalDocumentNumberLabel(number, series) + QStringLiteral(" - ")
        + (issuerName.isEmpty() ? branchName : issuerName);
}

FiscalDocumentsOverview FiscalDocumentsOverview::fromJson(const Json &object)
{
    FiscalDocumentsOverview overview;
    overview.engineOnline = isTrue(object, "engineOnline");
    overview.engineMessage = textOf(object, "engineMessage");
    overview.branchesMissingCertificate = countOf(object, "branchesMissingCertificate", 0);
    overview.documentsTotal = countOf(object, "documentsTotal", 0);
    overview.documentsPendingManifestation = countOf(object, "documentsPendingManifestation", 0);
    overview.documentsManifested = countOf(object, "documentsManifested", 0);
    // Page and page size fall back to 1 and 50, the same values as the struct defaults and the
    // pagination defaults.
    overview.documentsPage = countOf(object, "documentsPage", 1);
    overview.documentsPageSize = countOf(object, "documentsPageSize", 50);
    overview.documentsTotalFiltered = countOf(object, "documentsTotalFiltered", 0);
    overview.documentsHasNextPage = isTrue(object, "documentsHasNextPage");
    overview.lastDistributionAt = dateOf(object, "lastDistributionAt");
    overview.branches = readObjectList(jsonAt(object, "branches"), FiscalDocumentsBranch::fromJson);
    overview.documents = readObjectList(jsonAt(object, "documents"), FiscalDocumentItem::fromJson);
    return overview;
}

FiscalDocumentsOverview FiscalDocumentsOverview::offline(const QString &message, qint64 page, qint64 pageSize)
{
    // Everything except the message and the paging keeps its default, so the engine reads offline,
    // every counter is zero and there are no branches or documents.
    FiscalDocumentsOverview overview;
    overview.engineMessage = message;
    overview.documentsPage = page;
    overview.documentsPageSize = pageSize;
    return overview;
}

} // namespace varno
