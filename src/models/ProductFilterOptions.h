#pragma once

#include "helpers/Json.h"

#include <QList>
#include <QString>

namespace varno {

// One entry of the product classification tree (a group, subgroup,
// department or section) offered as a filter.
struct ProductFilterOption {
    QString id;
    QString description;

    static ProductFilterOption fromJson(const Json &object);
    bool operator==(const ProductFilterOption &) const = default;
};

// The classification tree the product and pricing screens filter by. Options
// without an id are left out; before the first load the four lists are empty.
struct ProductFilterOptionsData {
    QList<ProductFilterOption> groups;
    QList<ProductFilterOption> subgroups;
    QList<ProductFilterOption> departments;
    QList<ProductFilterOption> sections;

    // Never throws: every field is read through its text form.
    static ProductFilterOptionsData fromJson(const Json &object);
    bool operator==(const ProductFilterOptionsData &) const = default;
};

} // namespace varno
