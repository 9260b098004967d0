#pragma once

#include "features/products/ProductModels.h"

namespace varno::testing {

// A monitored product as the list hands it to the detail (its EAN with the
// blanks a reply may carry): the detail's tests and its benchmark open it.
inline ProductIntegration sampleProduct()
{
    ProductIntegration product;
    product.branchId = QStringLiteral("1");
    product.productCode = QStringLiteral("10001");
    product.description = QStringLiteral("Arroz tipo 1 5 kg");
    product.ean = QStringLiteral("  7890000001000 ");
    product.ncm = QStringLiteral("10063021");
    product.branchName = QStringLiteral("Loja Centro");
    return product;
}

} // namespace varno::testing
