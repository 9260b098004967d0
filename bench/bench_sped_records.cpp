// The SPED records editor's heaviest page: 4 MB of records with thousands of
// fields each, decoded, then every cell of every record group looked up by
// its column's name, as each rebuild of the grid does (and the cell's text
// once more). Looked up by a scan of the fields this took 85 s; by name it
// stays linear in the fields.

#include "features/sped/SpedModels.h"
#include "features/sped/SpedRecordGrid.h"
#include "features/sped/SpedRecordsPreviewState.h"

#include <benchmark/benchmark.h>

namespace {

// Ten records of one code, 4,000 fields each, about 4 MB.
QByteArray spedRecordsPage()
{
    using varno::Json;
    Json records = Json::array();
    for (int r = 0; r < 10; ++r) {
        Json fields = Json::array();
        for (int f = 0; f < 4000; ++f) {
            fields.push_back(Json { { "name", "CAMPO_" + std::to_string(f) }, { "label", "Campo " + std::to_string(f) },
                { "originalValue", "1234,56" }, { "value", "1234,56" }, { "editable", true },
                { "isOverridden", f % 97 == 0 } });
        }
        records.push_back(Json { { "code", "C170" }, { "name", "Itens do documento" },
            { "documentKey", "35250511222333000181550010000482131000481237" }, { "itemCode", std::to_string(r + 1) },
            { "fields", std::move(fields) } });
    }
    return varno::jsonBytes(Json { { "page", 1 }, { "totalRecords", 10 }, { "records", std::move(records) } });
}

void lookUpEveryCellOfABigRecordsPage(benchmark::State &state)
{
    using namespace varno;
    static const QByteArray body = spedRecordsPage();
    qint64 found = 0;
    for (auto _ : state) {
        const SpedRecordPage page = SpedRecordPage::fromJson(parseJson(body));
        for (const QList<int> &group : SpedRecordsPreviewState::recordGroups(page.records)) {
            QList<SpedRecord> records;
            for (const int position : group)
                records.append(page.records.at(position));
            const QList<SpedGridColumn> columns = spedGroupColumns(records);
            for (const SpedRecord &record : records)
                for (const SpedGridColumn &column : columns)
                    if (record.fieldByName(column.name) && record.fieldByName(column.name))
                        ++found;
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetBytesProcessed(qint64(state.iterations()) * body.size());
}
BENCHMARK(lookUpEveryCellOfABigRecordsPage)->Unit(benchmark::kMillisecond);

} // namespace
