/*
 * Builds the texts and the request body for a signed change to the product block list. It supplies
 * the sentence and the button label shown in the consent dialog, and the check that decides when
 * signing is possible. It also builds the JSON object sent for each product, which pairs the
 * product's identifying fields with the operator's signature.
 */
#include "features/products/ProductBlockConsent.h"

#include "models/BranchLookups.h"

#include <QRegularExpression>

namespace varno {

QString productBlockConsentSentence(const QList<ProductIntegration> &products, bool block)
{
    const QString verb = block ? QStringLiteral("bloquear") : QStringLiteral("liberar");
    // Only a list of exactly one product names the code; an empty list falls to the counted form
    // and reads "de 0 produtos".
    if (products.size() == 1)
        return QStringLiteral("Voce vai ") + verb + QStringLiteral(" o envio do produto ")
            + products.constFirst().productCode + QStringLiteral(" para a VarnoFiscal.");
    return QStringLiteral("Voce vai ") + verb + QStringLiteral(" o envio de ") + QString::number(products.size())
        + QStringLiteral(" produtos para a VarnoFiscal.");
}

QString productBlockSignLabel(bool block)
{
    return block ? QStringLiteral("Assinar e bloquear") : QStringLiteral("Assinar e liberar");
}

bool productBlockSignatureComplete(const QString &name, bool accepted)
{
    if (!accepted)
        return false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Example: "  Ana   Souza " trims and splits into two words and passes. "Ana" alone, or a name
    // of only blanks, gives fewer than two words. Tabs and newlines also separate words.
    return name.trimmed().split(blanks, Qt::SkipEmptyParts).size() >= 2;
}

Json productBlockBody(const ProductIntegration &product, bool block, const ProductBlockConsent &consent,
    const QList<BranchConfig> &branches)
{
    const std::optional<BranchConfig> branch = branchById(branches, product.branchId);
    Json body = Json::object();
    body["branchId"] = jsonString(product.branchId);
    body["branchName"] = jsonString(product.branchName);
    // When branchById finds no branch for the product's id, the key is still sent, holding an
    // empty string.
    body["branchCnpj"] = jsonString(branch ? branch->cnpj : QString());
    body["productCode"] = jsonString(product.productCode);
    body["productDescription"] = jsonString(product.description);
    body["ean"] = jsonString(product.ean);
    body["ncm"] = jsonString(product.ncm);
    body["barcode"] = jsonString(product.barcode);
    body["doNotSend"] = block;
    body["reason"] = block ? jsonString(QStringLiteral("Marcado manualmente no monitor")) : Json(nullptr);
    body["signedBy"] = jsonString(consent.signedBy);
    // Set to true whatever the arguments are; the consent struct itself carries only the name and
    // the version.
    body["acknowledgedConsequences"] = true;
    body["acknowledgementVersion"] = jsonString(consent.acknowledgementVersion);
    return body;
}

} // namespace varno
