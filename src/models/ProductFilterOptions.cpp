/*
 * Reads the product classification tree from a JSON object. Each of four keys holds a list of
 * objects. Each object becomes an option of id and description, and options whose id is empty are
 * dropped.
 */
#include "models/ProductFilterOptions.h"

#include "helpers/JsonReaders.h"

namespace varno {

namespace {
QList<ProductFilterOption> filterOptionsUnder(const Json &object, const char *key)
{
    QList<ProductFilterOption> options = readObjectList(jsonAt(object, key), ProductFilterOption::fromJson);
    // Removal runs after the whole list is read and keeps the relative order of the remaining
    // options.
    options.removeIf([](const ProductFilterOption &option) { return option.id.isEmpty(); });
    return options;
}
} // namespace

ProductFilterOption ProductFilterOption::fromJson(const Json &object)
{
    return { textOf(object, "id"), textOf(object, "description") };
}

ProductFilterOptionsData ProductFilterOptionsData::fromJson(const Json &object)
{
    ProductFilterOptionsData data;
    data.groups = filterOptionsUnder(object, "groups");
    data.subgroups = filterOptionsUnder(object, "subgroups");
    data.departments = filterOptionsUnder(object, "departments");
    data.sections = filterOptionsUnder(object, "sections");
    return data;
}

} // namespace varno
