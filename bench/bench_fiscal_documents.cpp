// The fiscal-documents screen: a page of 200 documents decoded (under 50 ms),
// then decoded, modelled and painted on the overview's grid as a new page
// arrives (one frame, 40 ms); a document's details with 990 items opened and
// painted (250 ms).

#include "features/fiscal_documents/FiscalDocumentDetailsDialog.h"
#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "helpers/Json.h"
#include "support/FiscalDocumentSamples.h"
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

void twoHundredFiscalDocumentsDecoded(benchmark::State &state)
{
    using namespace varno;
    const QByteArray page = fiscalDocumentsPage(0);
    for (auto _ : state) {
        const auto overview = FiscalDocumentsOverview::fromJson(parseJson(page));
        benchmark::DoNotOptimize(overview.documents.size());
    }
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

void detailsOfNineHundredNinetyItemsOpened(benchmark::State &state)
{
    using namespace varno;
    applyApplicationTheme(Brightness::light);
    const FiscalDocumentDetails details =
        testing::sampleFiscalDocumentDetails(990, QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    QWidget parent;
    parent.resize(1280, 800);
    parent.show();
    for (auto _ : state) {
        FiscalDocumentDetailsDialog dialog(details, {}, &parent);
        dialog.open();
        benchmark::DoNotOptimize(dialog.grab());
    }
}

} // namespace

BENCHMARK(twoHundredFiscalDocumentsDecoded)->Unit(benchmark::kMillisecond);
BENCHMARK(twoHundredFiscalDocumentsDecodedModelledPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(detailsOfNineHundredNinetyItemsOpened)->Unit(benchmark::kMillisecond);
