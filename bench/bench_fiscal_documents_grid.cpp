// A page of 200 fiscal documents on the overview's grid: the reply decoded,
// modelled and painted once, as a new page arrives. The whole should fit in
// one frame (40 ms) on a busy machine.

#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "helpers/Json.h"
#include "theme/ApplicationStyle.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray fiscalDocumentsPage(int firstNumber)
{
    using varno::Json;
    Json documents = Json::array();
    for (int i = 0; i < 200; ++i)
        documents.push_back(Json { { "branchId", "1" }, { "branchName", "Loja Centro" },
            { "accessKey",
                QStringLiteral("352612112223330001815500200000%1")
                    .arg(firstNumber + i, 14, 10, QLatin1Char('0'))
                    .toStdString() },
            { "documentModel", "55" }, { "issuerName", "Distribuidora Horizonte Ltda" },
            { "issuerCnpj", "11222333000181" }, { "number", firstNumber + i }, { "series", "1" },
            { "issuedAt", "2026-03-01T10:00:00-03:00" }, { "totalValue", 1234.56 }, { "hasXml", true },
            { "nsu", "000000000004300" }, { "manifestationStatus", "confirmed" } });
    return varno::jsonBytes(Json { { "documents", documents }, { "documentsTotalFiltered", 900 } });
}

void twoHundredFiscalDocumentsDecodedModelledPainted(benchmark::State &state)
{
    using namespace varno;
    applyApplicationTheme(Brightness::light);
    // Two pages in turn, so that no pass repaints what the last one left.
    const QByteArray pages[] = { fiscalDocumentsPage(0), fiscalDocumentsPage(1000) };
    FiscalDocumentsGrid grid;
    grid.resize(1280, 800);
    grid.show();
    // The first page loads the fonts and icons, as the screen's first load does.
    grid.setDocuments(FiscalDocumentsOverview::fromJson(parseJson(pages[1])).documents);
    grid.grab();
    int page = 0;
    for (auto _ : state) {
        const auto overview = FiscalDocumentsOverview::fromJson(parseJson(pages[page]));
        grid.setDocuments(overview.documents);
        grid.resize(1280, 800);
        benchmark::DoNotOptimize(grid.grab());
        page = 1 - page;
    }
}

} // namespace

BENCHMARK(twoHundredFiscalDocumentsDecodedModelledPainted)->Unit(benchmark::kMillisecond);
