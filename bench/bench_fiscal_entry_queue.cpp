// The fiscal-entry screen's heaviest reply: the documents list at its limit
// of 500, decoded into documents, then the queue, its count and the counts per
// effective status worked out as each redraw does. The whole should stay far
// below one frame (5 ms).

#include "FiscalEntrySamples.h"
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "helpers/JsonReaders.h"

#include <QHash>

#include <benchmark/benchmark.h>

namespace {

void decodeAndCountFiscalEntryQueue(benchmark::State &state)
{
    using namespace varno;
    static const QByteArray body = varno::bench::fiscalEntryDocumentsReply();
    qint64 checksum = 0;
    for (auto _ : state) {
        const QList<FiscalEntryDocument> documents = readObjectList(parseJson(body), FiscalEntryDocument::fromJson);
        int queued = 0;
        QHash<QString, int> counts;
        for (const FiscalEntryDocument &document : documents) {
            if (isFiscalEntryQueueStatus(document))
                ++queued;
            ++counts[fiscalEntryEffectiveStatus(document)];
        }
        checksum += queued + counts.size();
    }
    benchmark::DoNotOptimize(checksum);
}

} // namespace

BENCHMARK(decodeAndCountFiscalEntryQueue)->Unit(benchmark::kMillisecond);
