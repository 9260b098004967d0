#pragma once

#include "helpers/Json.h"

#include <QString>

namespace varno {

// One product row of an LC 224 preview.
struct Lc224ProductPreview {
    QString codProduto;
    QString description;
    QString ncmOriginal;
    QString ncmCanonical;
    bool applies = false;
    QString status;

    static Lc224ProductPreview fromJson(const Json &object);
    bool operator==(const Lc224ProductPreview &) const = default;
};

} // namespace varno
