// The fiscal-entry screen's heaviest reply: the documents list at its limit
// of 500, decoded into documents, then the queue, its count and the counts per
// effective status worked out as each redraw does. The whole should stay far
// below one frame (5 ms).

#include "features/fiscal_entry/FiscalEntryModels.h"
#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "helpers/JsonReaders.h"

#include <QHash>

#include <benchmark/benchmark.h>

namespace {

QByteArray fiscalEntryDocumentsReply()
{
    using varno::Json;
    static const char *statuses[] = { "received", "waiting_operation_link", "waiting_product_link", "waiting_tax_rule",
        "already_registered", "rejected", "ready", "ready_to_launch", "launched" };
    Json items = Json::array();
    for (int i = 0; i < 500; ++i) {
        Json item = Json::object();
        item["id"] = 1000 + i;
        item["branchId"] = std::to_string(1 + i % 3);
        item["branchName"] = "Loja Centro";
        item["companyCnpj"] = "27586543000199";
        item["supplierCnpj"] = "11222333000181";
        item["supplierName"] = "Distribuidora Sul Alimentos " + std::to_string(i);
        item["accessKey"] = "35261211222333000181550010000482131000481237";
        item["varnoFiscalStatus"] = "classified";
        item["workflowStatus"] = statuses[i % 9];
        item["reason"] = i % 5 == 0 ? "Falta Regra ICMS de compra para o CFOP 1403" : "CFOP 5403 sem regra de entrada";
        item["mainCfop"] = "5403";
        item["model"] = "55";
        item["series"] = "1";
        item["number"] = std::to_string(48000 + i);
        item["issueDate"] = "2026-12-14T10:12:00-03:00";
        item["totalValue"] = 1520.40 + i;
        item["attempts"] = i % 4;
        item["manualReleased"] = i % 7 == 0;
        item["updatedAt"] = "2026-12-15T08:50:00-03:00";
        items.push_back(std::move(item));
    }
    return varno::jsonBytes(items);
}

void decodeAndCountFiscalEntryQueue(benchmark::State &state)
{
    using namespace varno;
    static const QByteArray body = fiscalEntryDocumentsReply();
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
