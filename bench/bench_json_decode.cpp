// Decoding a large reply (a 5 MB array of product-like objects) the way the
// models do: parse, skip the items that are not objects, read each field with
// the strict and lenient readers into Qt values.

#include "helpers/Json.h"

#include <benchmark/benchmark.h>

namespace {

// The serialized size is refreshed only every 1000 items (at i = 999, 1999, …), so the returned
// array holds a whole number of thousands of items and is at least targetBytes long. The final
// jsonBytes call yields the same bytes as the last refresh.
QByteArray largeReply(qsizetype targetBytes)
{
    using varno::Json;
    using varno::jsonBytes;
    Json items = Json::array();
    QByteArray bytes;
    for (int i = 0; bytes.size() < targetBytes; ++i) {
        Json item = Json::object();
        // branchId cycles through the texts "1", "2", "3", and code is six-digit text counting up
        // from 100000.
        item["branchId"] = std::to_string(1 + i % 3);
        item["code"] = std::to_string(100000 + i);
        item["description"] = "REFRIGERANTE COLA PET 2L UNIDADE " + std::to_string(i);
        item["ncm"] = "22021000";
        item["cest"] = "0300700";
        // i % 100 / 10.0 runs from 0 to 9.9, so prices range from 9.99 to 19.89; for example, i =
        // 37 gives 13.69.
        item["price"] = 9.99 + (i % 100) / 10.0;
        item["stock"] = i % 250;
        item["pendingReturns"] = i % 7;
        // blocked is true for i = 0, 11, 22, …, and classified is true for every even i.
        item["blocked"] = i % 11 == 0;
        item["classified"] = i % 2 == 0;
        item["lastSentAt"] = "2026-03-10T08:04:51-03:00";
        // Every item carries a null here, so the textOf read below meets a null field on each
        // item.
        item["returnStatus"] = nullptr;
        items.push_back(std::move(item));
        if (i % 1000 == 999)
            bytes = jsonBytes(items);
    }
    return jsonBytes(items);
}

void decodeLargeArray(benchmark::State &state)
{
    using varno::Json;
    // The static is built once, on the first call and before the timed loop, so generating the
    // body is never measured.
    static const QByteArray body = largeReply(5 * 1024 * 1024);
    // checksum accumulates over all iterations and goes to DoNotOptimize, so none of the field
    // reads can be dropped.
    qint64 checksum = 0;
    for (auto _ : state) {
        const Json list = varno::parseJson(body);
        for (const Json &item : list) {
            // Every item in this body is an object, so this check costs only the test itself.
            if (!item.is_object())
                continue;
            checksum += varno::strictText(item, "branchId").size();
            checksum += varno::strictText(item, "code").size();
            checksum += varno::strictText(item, "description").size();
            checksum += varno::textOf(item, "ncm").size() + varno::textOf(item, "cest").size();
            checksum += qint64(varno::strictNumber(item, "price"));
            // A null pendingReturns would count as 0 through value_or.
            checksum += varno::strictInt(item, "stock") + varno::strictNullableInt(item, "pendingReturns").value_or(0);
            checksum += varno::strictBool(item, "blocked") + varno::isTrue(item, "classified");
            checksum += varno::textOf(item, "lastSentAt").size() + varno::textOf(item, "returnStatus").size();
        }
        benchmark::DoNotOptimize(checksum);
    }
    // Reports throughput as the input body's bytes per second.
    state.SetBytesProcessed(state.iterations() * body.size());
    // This size can exceed 5 MiB by up to the last thousand items added.
    state.counters["bytes"] = double(body.size());
}

} // namespace

BENCHMARK(decodeLargeArray)->Unit(benchmark::kMillisecond);

namespace {

// The parse alone, and the JSON library's own reader on the same reply for
// comparison.
void parseOnly(benchmark::State &state)
{
    static const QByteArray body = largeReply(5 * 1024 * 1024);
    for (auto _ : state) {
        const varno::Json list = varno::parseJson(body);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

void libraryParseOnly(benchmark::State &state)
{
    static const QByteArray body = largeReply(5 * 1024 * 1024);
    for (auto _ : state) {
        // The library's own reader over the raw byte range, for comparison with parseJson on the
        // same body.
        const varno::Json list = varno::Json::parse(body.constData(), body.constData() + body.size());
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(libraryParseOnly)->Unit(benchmark::kMillisecond);
