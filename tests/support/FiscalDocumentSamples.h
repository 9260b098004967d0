/*
 * Builds one fixed NF-e detail record whose header fields are constants. Its only inputs are the
 * item count, the issue moment and whether XML is present, so calls with the same arguments give
 * equal details.
 */
#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include <QDateTime>

namespace varno::testing {

// A received NF-e's details with as many items as asked, issued at the
// given moment: the dialog's tests and its benchmark open the same document.
inline FiscalDocumentDetails sampleFiscalDocumentDetails(int items, const QDateTime &issuedAt, bool hasXml = true)
{
    FiscalDocumentDetails details;
    details.branchName = QStringLiteral("Loja Centro");
    details.accessKey = QStringLiteral("35261211222333000181550020000012001100000006");
    details.documentModel = QStringLiteral("55");
    details.manifestationStatus = QStringLiteral("confirmed");
    details.fiscalEntryStatus = QStringLiteral("written");
    details.issuerName = QStringLiteral("Distribuidora Horizonte Ltda");
    details.issuerCnpj = QStringLiteral("11222333000181");
    details.recipientName = QStringLiteral("Comercial Exemplo Ltda");
    details.recipientCnpj = QStringLiteral("27586543000199");
    details.series = QStringLiteral("2");
    details.number = QStringLiteral("1200");
    details.issuedAt = issuedAt;
    // Fixed, and does not follow the sum of the items.
    details.totalValue = 18734.5;
    details.protocol = QStringLiteral("135260000000001");
    details.nsu = QStringLiteral("000000000004301");
    details.mainCfop = QStringLiteral("5102");
    details.hasXml = hasXml;
    // Items are numbered from 1; with 0 items the document keeps its header and totalValue but
    // lists no items.
    for (int i = 0; i < items; ++i) {
        FiscalDocumentDetailItem item;
        item.itemNumber = i + 1;
        // Product codes are 100 plus the index, padded to six digits: the first is 000100 and the
        // third is 000102.
        item.productCode = QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0'));
        item.ean = QStringLiteral("7891000100103");
        // Even indexes get the long description and odd ones the short one, so the first item
        // carries the long text.
        item.description = i % 2 ? QStringLiteral("Leite integral UHT 1L")
                                 : QStringLiteral("Refrigerante cola 2L garrafa PET retornavel para distribuicao no "
                                                  "varejo regional com tampa de rosca");
        item.ncm = QStringLiteral("04012010");
        item.cfop = QStringLiteral("5102");
        item.unit = QStringLiteral("UN");
        item.quantity = 12;
        item.unitValue = 4.89;
        // Matches 12 times 4.89.
        item.totalValue = 58.68;
        item.cst = QStringLiteral("000");
        // Set for every index not divisible by 3, so items numbered 1, 4, 7 and so on keep
        // whatever FiscalDocumentDetailItem starts with.
        if (i % 3)
            item.icmsValue = 10.56;
        details.items.append(item);
    }
    return details;
}

} // namespace varno::testing
