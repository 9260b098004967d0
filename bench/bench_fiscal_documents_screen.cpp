// The fiscal-documents screen with the sample reply of 200 documents and four
// branches: the reply decoded alone (the reference), then decoded and applied
// to the shown screen (state, summary, certificate cards, list card, grid,
// laid out as the next frame needs them; under 5 ms), the repaint that
// follows given beside it. Then a repaint of the
// grid's visible rows with nothing changed, beside a bare table of the same
// size and texts (the texts are laid out once per page, not per paint).

#include "api/LocalControlHttpClient.h"
#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/fiscal_documents/FiscalDocumentsView.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Json.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

QByteArray sampleOverview()
{
    QFile file(
        QStringLiteral(VARNO_SOURCE_DIR "/tests/fixtures/sandbox/GET/api/monitor/fiscal-documents/overview.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the sample overview is missing");
    return file.readAll();
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void fiscalDocumentsReplyDecoded(benchmark::State &state)
{
    const QByteArray body = sampleOverview();
    for (auto _ : state) {
        const auto overview = varno::FiscalDocumentsOverview::fromJson(varno::parseJson(body));
        benchmark::DoNotOptimize(overview.documents.size());
    }
}

void fiscalDocumentsReplyDecodedAndApplied(benchmark::State &state)
{
    using namespace varno;
    applyApplicationTheme(Brightness::light);
    if (!hasLocalMonitorHttp())
        setLocalMonitorHttp(std::make_unique<LocalControlHttpClient>());
    const QByteArray body = sampleOverview();
    FiscalDocumentsView view;
    view.resize(1364, 900);
    view.show();
    // The screen's own first load finds no backend and ends.
    QDeadlineTimer deadline(5000);
    while (view.state().loading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A first page loads the fonts and icons, as the screen's first load does.
    view.state().applyOverview(FiscalDocumentsOverview::fromJson(parseJson(body)), 200);
    settle();
    view.grab();
    // Timed: the decoding, the screen's rebuild (posted by the state's change)
    // and the layouts it asks for. The repaint that follows is a counter.
    double decodeMs = 0;
    double applyMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        FiscalDocumentsOverview overview = FiscalDocumentsOverview::fromJson(parseJson(body));
        const qint64 decoded = clock.nsecsElapsed();
        view.state().applyOverview(std::move(overview), 200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const qint64 applied = clock.nsecsElapsed();
        settle();
        const qint64 painted = clock.nsecsElapsed();
        decodeMs += double(decoded) / 1e6;
        applyMs += double(applied - decoded) / 1e6;
        paintMs += double(painted - applied) / 1e6;
        state.SetIterationTime(double(applied) / 1e9);
    }
    const double runs = double(state.iterations());
    state.counters["decode_ms"] = decodeMs / runs;
    state.counters["apply_ms"] = applyMs / runs;
    state.counters["repaint_ms"] = paintMs / runs;
}

void fiscalDocumentsGridRepainted(benchmark::State &state)
{
    using namespace varno;
    applyApplicationTheme(Brightness::light);
    FiscalDocumentsGrid grid;
    grid.setDocuments(FiscalDocumentsOverview::fromJson(parseJson(sampleOverview())).documents);
    grid.resize(1280, 800);
    grid.show();
    settle();
    grid.table()->viewport()->repaint();
    for (auto _ : state)
        grid.table()->viewport()->repaint();
}

void bareTableRepainted(benchmark::State &state)
{
    using namespace varno;
    applyApplicationTheme(Brightness::light);
    const auto documents = FiscalDocumentsOverview::fromJson(parseJson(sampleOverview())).documents;
    QStandardItemModel model(int(documents.size()), fiscal_grid::columnCount);
    for (int row = 0; row < documents.size(); ++row) {
        const FiscalDocumentItem &document = documents.at(row);
        const QStringList texts = { QString(), document.displayNumber(), QString(), document.issuerName,
            document.accessKey, document.valueLabel(), document.nsu.value_or(QString()), document.manifestationStatus,
            QString(), document.fiscalEntryStatus, QString(), QString() };
        for (int column = 0; column < fiscal_grid::columnCount; ++column)
            model.setItem(row, column, new QStandardItem(texts.value(column)));
    }
    QTableView table;
    table.setModel(&model);
    table.verticalHeader()->setDefaultSectionSize(fiscal_grid::rowHeight);
    for (int column = 0; column < fiscal_grid::columnCount; ++column)
        table.setColumnWidth(column, fiscal_grid::columnWidths[std::size_t(column)]);
    table.resize(1280, 800);
    table.show();
    settle();
    table.viewport()->repaint();
    for (auto _ : state)
        table.viewport()->repaint();
}

} // namespace

BENCHMARK(fiscalDocumentsReplyDecoded)->Unit(benchmark::kMillisecond);
BENCHMARK(fiscalDocumentsReplyDecodedAndApplied)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fiscalDocumentsGridRepainted)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTableRepainted)->Unit(benchmark::kMillisecond);
