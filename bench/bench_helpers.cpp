// Helpers over the largest replies: an object of 60,000 keys parsed (under
// 1000 ms: each key looked up among the ones before it made it quadratic),
// and the routine summaries of 10,000 branch items and of a return check of
// 50,000 products (under 100 ms together).

#include "helpers/Json.h"
#include "helpers/RoutineResultTexts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace varno;

void objectOfSixtyThousandKeysParsed(benchmark::State &state)
{
    QByteArray text = "{";
    for (int i = 0; i < 60000; ++i) {
        if (i > 0)
            text += ',';
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    text += '}';
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(text).size());
}

void routineSummariesOfLargeReplies(benchmark::State &state)
{
    Json branches = Json::array();
    for (int i = 0; i < 10000; ++i)
        branches.push_back(Json { { "branchName", "F" + std::to_string(i + 1) },
            { "endpoint", "/rota/" + std::to_string(i % 40) }, { "status", "success" }, { "productsReturned", 2 } });
    const QString response = QString::fromUtf8(jsonBytes(branches));
    Json items = Json::array();
    for (int i = 0; i < 50000; ++i)
        items.push_back(Json { { "Status", "failed" }, { "Message", "Mensagem " + std::to_string(i % 30) },
            { "ProductCode", std::to_string(i % 700) } });
    const Json reply { { "Application", Json { { "Items", items } } } };
    for (auto _ : state) {
        benchmark::DoNotOptimize(format0200ResultDetail(10000, response, QString(), 0, 0));
        benchmark::DoNotOptimize(formatProductReturnIssueSummary(reply));
    }
}

} // namespace

BENCHMARK(objectOfSixtyThousandKeysParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(routineSummariesOfLargeReplies)->Unit(benchmark::kMillisecond);
