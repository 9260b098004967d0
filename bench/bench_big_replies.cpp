// Big replies and long lists, each timed beside a reference of the same run:
// - 5,000 price returns decoded into the screen's model values (what now runs
//   on a worker thread), beside the JSON library's own parse of the same bytes;
// - a product's 990 tax values laid out and painted as the detail shows them,
//   beside a bare Qt page of one label of the same size.
// Both figures and their ratio are printed as counters.

#include "features/pricing/PricingModels.h"
#include "features/products/ProductTaxesSection.h"
#include "helpers/Json.h"
#include "helpers/JsonReaders.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Returns elapsed milliseconds as a fraction, read on the steady clock so that wall-clock
// adjustments during a run cannot skew the sums.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds `count` price-return objects as one JSON array of bytes. Prices step by 0.1 over a cycle
// of 100: item 57 gets previous 9.99 + 5.7 = 15.69 and released 16.19. Every third item, from the
// first, is pending, and appliedAt is null on each.
QByteArray priceReturns(int count)
{
    using varno::Json;
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        Json item = Json::object();
        item["id"] = i + 1;
        item["branchId"] = 1 + i % 3;
        item["branchCnpj"] = "12345678000190";
        item["branchName"] = "Loja " + std::to_string(1 + i % 3);
        item["productCode"] = std::to_string(100000 + i);
        item["productDescription"] = "REFRIGERANTE COLA PET 2L UNIDADE " + std::to_string(i);
        item["barcode"] = "789" + std::to_string(1000000000 + i);
        item["groupId"] = "10";
        item["groupDescription"] = "Bebidas";
        item["subgroupId"] = "101";
        item["subgroupDescription"] = "Refrigerantes";
        item["previousPrice"] = 9.99 + (i % 100) / 10.0;
        item["releasedPrice"] = 10.49 + (i % 100) / 10.0;
        item["status"] = i % 3 == 0 ? "pending" : "applied";
        item["statusLabel"] = i % 3 == 0 ? "Pendente" : "Aplicado";
        item["returnedAt"] = "2026-03-10T08:04:51-03:00";
        item["message"] = "Preco liberado pela VarnoFiscal.";
        item["appliedAt"] = nullptr;
        items.push_back(std::move(item));
    }
    return varno::jsonBytes(items);
}

void priceReturnsDecoded(benchmark::State &state)
{
    // Static, so the 5,000-item body is built once per process and no run times its construction.
    static const QByteArray body = priceReturns(5000);
    double subject = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The reference is the JSON library's parse alone, kept alive by DoNotOptimize so that the
        // compiler cannot drop it.
        const varno::Json library = varno::Json::parse(body.constData(), body.constData() + body.size());
        benchmark::DoNotOptimize(library.size());
        reference += millisecondsSince(start);
        start = Clock::now();
        // The subject parses the same bytes again and then reads each object through fromJson, so
        // its time includes a parse of its own.
        const QList<varno::PricingPriceReturn> items =
            varno::readObjectList(varno::parseJson(body), &varno::PricingPriceReturn::fromJson);
        benchmark::DoNotOptimize(items.size());
        subject += millisecondsSince(start);
    }
    const double runs = double(state.iterations());
    state.counters["decode_ms"] = subject / runs;
    state.counters["library_parse_ms"] = reference / runs;
    // Both sums cover the same iterations, so this ratio equals the ratio of the two averages.
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(priceReturnsDecoded)->Unit(benchmark::kMillisecond);

// Makes three rules, each with values/3/10 conditions of ten values. For 990 that gives 33
// conditions per rule and 3 × 33 × 10 = 990 values. A count not divisible by 30 rounds down, so
// 1000 also gives 990.
QList<varno::ProductTaxRuleDetail> taxRules(int values)
{
    static const char *types[] = { "ICMS", "PIS/COFINS", "IBS/CBS" };
    QList<varno::ProductTaxRuleDetail> rules;
    for (int r = 0; r < 3; ++r) {
        varno::ProductTaxRuleDetail rule;
        rule.taxType = QString::fromLatin1(types[r]);
        rule.description = QStringLiteral("Regra de tributacao %1").arg(r + 1);
        for (int c = 0; c < values / 3 / 10; ++c) {
            varno::ProductTaxConditionDetail condition;
            condition.scope = QStringLiteral("Saida UF %1").arg(c);
            for (int v = 0; v < 10; ++v)
                condition.values.append(
                    { QStringLiteral("Aliquota do item %1").arg(v), QStringLiteral("%1.0").arg(v) });
            rule.conditions.append(condition);
        }
        rules.append(rule);
    }
    return rules;
}

// Built, laid out at the card's width and painted once, as the detail's
// section shows it.
double shown(QWidget *page)
{
    const auto start = Clock::now();
    // Both pages get the same fixed size, so the subject and the reference are painted over equal
    // areas.
    page->resize(1100, 700);
    page->ensurePolished();
    // Activating the layout here gives the children their geometry before the render. Otherwise
    // that would wait for a posted layout request.
    if (page->layout())
        page->layout()->activate();
    // Rendering into an offscreen image paints the page and its children without showing a window.
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    page->render(&frame);
    return millisecondsSince(start);
}

void productTaxValuesShown(benchmark::State &state)
{
    // Built before the loop, so the construction of the rules is not timed.
    const QList<varno::ProductTaxRuleDetail> rules = taxRules(990);
    double subject = 0;
    double reference = 0;
    for (auto _ : state) {
        {
            const auto start = Clock::now();
            QWidget bare;
            auto *column = new QVBoxLayout(&bare);
            column->addWidget(new QLabel(QStringLiteral("Tributacao"), &bare));
            // Adds construction time to the layout and paint time. The widget is destroyed at the
            // closing brace, outside both timings.
            reference += millisecondsSince(start) + shown(&bare);
        }
        {
            const auto start = Clock::now();
            // The subject is timed the same way as the reference, from its construction from the
            // rules through its paint.
            varno::ProductTaxesSection section(rules);
            subject += millisecondsSince(start) + shown(&section);
        }
    }
    const double runs = double(state.iterations());
    state.counters["taxes_ms"] = subject / runs;
    state.counters["bare_page_ms"] = reference / runs;
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(productTaxValuesShown)->Unit(benchmark::kMillisecond);

} // namespace
