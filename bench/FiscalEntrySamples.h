/*
 * Builds one fixed reply in memory: a JSON array of 500 document objects serialized to bytes. Each
 * field is varied by the item's index, so statuses, reasons, attempts and release flags repeat in
 * short cycles.
 */
#pragma once

// The fiscal-entry documents reply at its limit of 500, as the backend sends
// it: the queue's benchmark decodes it, the scrolling one shows its tiles.

#include "helpers/Json.h"

#include <QByteArray>

namespace varno::bench {

// Rebuilds and reserializes the whole array on every call, so callers that time decoding keep the
// bytes in a static. For example, item 10 gets id 1010, branchId "2" (1 + 10 % 3), the second
// status, the ICMS reason (10 % 5 == 0), 2 attempts and manualReleased false (10 % 7 is 3).
inline QByteArray fiscalEntryDocumentsReply()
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
        // There are nine statuses, so index modulo 9 reaches each of them, and indices 0, 9 and 18
        // share the first.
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

} // namespace varno::bench
