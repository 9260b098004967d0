/*
 * Builds one LC 224 preview row by copying each named key of a JSON object into the matching
 * field.
 */
#include "models/Lc224ProductPreview.h"

namespace varno {

Lc224ProductPreview Lc224ProductPreview::fromJson(const Json &object)
{
    Lc224ProductPreview row;
    row.codProduto = textOf(object, "codProduto");
    row.description = textOf(object, "description");
    row.ncmOriginal = textOf(object, "ncmOriginal");
    row.ncmCanonical = textOf(object, "ncmCanonical");
    // Only applies is read as a flag; every other field goes through textOf.
    row.applies = isTrue(object, "applies");
    row.status = textOf(object, "status");
    return row;
}

} // namespace varno
