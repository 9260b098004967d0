#include "api/LocalControlHttpClient.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // Widgets are measured offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The screens reach the monitor through the process's client; in the
    // benchmarks nothing answers it.
    if (!varno::hasLocalMonitorHttp())
        varno::setLocalMonitorHttp(std::make_unique<varno::LocalControlHttpClient>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
