// Reading the dates of a big reply: 200 dates as a page of fiscal documents
// carries them (offsets, "Z", no offset, a date alone), each into the local
// time the screens show. Beside it, the same texts only copied out of the
// reply, and the same texts through Qt's own ISO reader, which converts only
// the texts without an offset to local time; the ratios to the copy are
// printed as counters.

#include "helpers/Dates.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const std::vector<varno::Json> &dateValues()
{
    static const std::vector<varno::Json> values = [] {
        std::vector<varno::Json> list;
        for (int i = 0; i < 200; ++i) {
            const int day = 1 + i % 28;
            const int month = 1 + i % 12;
            const QString date =
                QStringLiteral("2026-%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
            const QString time =
                QStringLiteral("T%1:%2:07").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
            switch (i % 4) {
            case 0:
                list.push_back(varno::jsonString(date + time + QStringLiteral("-03:00")));
                break;
            case 1:
                list.push_back(varno::jsonString(date + time + QStringLiteral(".123Z")));
                break;
            case 2:
                list.push_back(varno::jsonString(date + time));
                break;
            default:
                list.push_back(varno::jsonString(date));
                break;
            }
        }
        return list;
    }();
    return values;
}

double secondsPerIteration(void (*body)(qint64 &), int rounds)
{
    qint64 checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        body(checksum);
    benchmark::DoNotOptimize(checksum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void copyTexts(qint64 &checksum)
{
    for (const varno::Json &value : dateValues())
        checksum += varno::jsonText(value).size();
}

void readDates(qint64 &checksum)
{
    for (const varno::Json &value : dateValues())
        checksum += varno::readDate(value).value_or(QDateTime()).time().minute();
}

void qtIsoReader(qint64 &checksum)
{
    for (const varno::Json &value : dateValues())
        checksum += QDateTime::fromString(varno::jsonText(value), Qt::ISODateWithMs).time().minute();
}

void run(benchmark::State &state, void (*body)(qint64 &))
{
    qint64 checksum = 0;
    for (auto _ : state)
        body(checksum);
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * qint64(dateValues().size()));
    // The reference of the same run: copying the texts alone.
    const double copy = secondsPerIteration(copyTexts, 200);
    const double self = secondsPerIteration(body, 200);
    state.counters["x_copy"] = copy > 0 ? self / copy : 0;
}

void readTwoHundredDates(benchmark::State &state)
{
    run(state, readDates);
}

void copyTwoHundredDateTexts(benchmark::State &state)
{
    run(state, copyTexts);
}

void qtIsoReaderTwoHundredDates(benchmark::State &state)
{
    run(state, qtIsoReader);
}

} // namespace

BENCHMARK(readTwoHundredDates)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyTwoHundredDateTexts)->Unit(benchmark::kMicrosecond);
BENCHMARK(qtIsoReaderTwoHundredDates)->Unit(benchmark::kMicrosecond);
