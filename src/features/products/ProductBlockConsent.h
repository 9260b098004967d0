#pragma once

#include "features/products/ProductModels.h"
#include "helpers/Json.h"
#include "models/BranchConfig.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

// The signature that goes with a change of the block list: who signed and
// which statement they accepted. It lives only between the dialog and the
// requests that carry it.
struct ProductBlockConsent {
    QString signedBy; // the full name typed, trimmed
    QString acknowledgementVersion; // trimmed
    bool operator==(const ProductBlockConsent &) const = default;
};

// What the consent dialog is opened with: the products the change covers,
// whether they are blocked or released, and the backend's statement.
struct ProductBlockConsentRequest {
    QList<ProductIntegration> products;
    bool block = true;
    QString version;
    QString statement;
};

// Opens the consent dialog and gives the signature, or nothing when the
// operator cancels. The products screen's view installs the real dialog;
// tests install a script.
using ProductBlockConsentAsker =
    std::function<QCoro::Task<std::optional<ProductBlockConsent>>(ProductBlockConsentRequest)>;

// "Voce vai bloquear o envio do produto 10022 para a VarnoFiscal." for one
// product, "Voce vai liberar o envio de 3 produtos para a VarnoFiscal." for
// several.
QString productBlockConsentSentence(const QList<ProductIntegration> &products, bool block);
// "Assinar e bloquear" or "Assinar e liberar".
QString productBlockSignLabel(bool block);
// Signing is possible once the box is ticked and the trimmed name, split at
// every run of white space, has at least two words.
bool productBlockSignatureComplete(const QString &name, bool accepted);

// The body of the block-list change of one product, its keys in the order
// the backend records them; "branchCnpj" is the CNPJ of the screen's branch
// with the product's branch id (empty when there is none), "reason" is null
// when the product is released.
Json productBlockBody(const ProductIntegration &product, bool block, const ProductBlockConsent &consent,
    const QList<BranchConfig> &branches);

} // namespace varno
