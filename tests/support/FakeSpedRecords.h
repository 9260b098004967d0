#pragma once

#include "helpers/Json.h"

#include <QString>

#include <memory>
#include <vector>

namespace varno::testing {

class FakeBackend;

// A SPED engine's record pages kept in memory, on a fake backend: GET
// .../blocks/{code}/records by page and pageSize, PUT .../fields keeps an
// override, POST .../fields/rollback drops it (404 when the field has none).
// A field is named the engine's way, by module, block, record code, document
// key, item code and field name, so records that share those share their
// overrides. Edits last as long as this object.
class FakeSpedRecords {
public:
    FakeSpedRecords();

    // A block's records as the engine sends them; a field given with
    // isOverridden true starts as an override of its originalValue.
    void setRecords(const QString &moduleKey, const QString &blockCode, const std::vector<Json> &records);
    // Routes for every block set so far and the edit routes of their modules.
    void serve(FakeBackend &backend) const;
    int overrideCount() const;

    // One record: fields as name/value pairs (label = name, originalValue =
    // value, editable).
    static Json record(const QString &code, const QList<std::pair<QString, QString>> &fields,
        const QString &documentKey = {}, const QString &itemCode = {});

    // The sandbox's pages: blocks C and 0 of both modules with sample
    // records (C100, C170 and C190 interleaved, some overridden; keyless 0150
    // participants), and an empty page for every other block that the
    // folder's block lists name.
    static void serveSandbox(FakeBackend &backend, const QString &sandboxFolder);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace varno::testing
