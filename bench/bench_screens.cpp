// Screens under their heaviest lists: a soft shadow under a tall box (under
// 100 ms for ten new heights), "Conexoes" with 100 branches (shown in 150 ms,
// a refresh of the controller in 2 ms), a SPED block of 500 critiques (shown
// in 1000 ms; its scroll steps are in bench_scrolling.cpp) and a records page
// of ten records of forty fields (built and painted in 250 ms).

#include "ScreenSamples.h"
#include "features/FakeSettingsViewSource.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsView.h"
#include "features/sped/SpedBlockDetail.h"
#include "features/sped/SpedCritiquesPanel.h"
#include "features/sped/SpedRecordGrid.h"
#include "features/sped/SpedWorkspace.h"
#include "helpers/Json.h"
#include "orvella_gallery/painting/Painting.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using namespace varno;

// The image and painter live across iterations; only the shadow calls inside the loop are timed.
void softShadowUnderATallBox(benchmark::State &state)
{
    QImage image(QSize(400, 400), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (auto _ : state) {
        // Clearing the pixmap cache each iteration stops shadows made in an earlier iteration from
        // being reused, and heights 7000 to 7009 give ten distinct sizes.
        QPixmapCache::clear();
        // What is painted is clipped to a small picture: the time is the
        // shadow's making, once per new height of the box.
        for (int height = 7000; height < 7010; ++height)
            paintSoftShadow(painter, QRectF(10, 10, 1300, height), 12, QColor(0, 0, 0, 60), QPointF(0, 2), 4);
    }
}

// Building, showing and destroying the view all run with timing paused. Only select(0) and the
// events it queued are measured.
void connectionsTabWithHundredBranchesShown(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    testing::FakeSettingsViewSource source;
    source.unlocked = true;
    source.setBranches(bench::sampleBranches(100));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<SettingsView>(source);
        view->resize(1400, 900);
        view->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // Tab 0 is the one pressed as "Conexoes" in the settings benchmarks.
        view->tabs()->select(0);
        QCoreApplication::processEvents();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// The view is built and shown once, before the loop.
void settingsRefreshWithHundredBranches(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    testing::FakeSettingsViewSource source;
    source.unlocked = true;
    source.setBranches(bench::sampleBranches(100));
    SettingsView view(source);
    view.resize(1400, 900);
    view.show();
    view.tabs()->select(0);
    QCoreApplication::processEvents();
    // With no processEvents inside the loop, only the work notify does before returning is timed,
    // not anything it queues.
    for (auto _ : state)
        source.notify(MonitorChange::branches | MonitorChange::data | MonitorChange::operations
            | MonitorChange::connection | MonitorChange::form);
    state.SetLabel("a refresh of the controller");
}

// setWidget hands the workspace to the scroll area, and widgetResizable makes its width follow the
// 1280 px frame.
struct WorkspaceWindow {
    QScrollArea frame;
    SpedWorkspace *workspace = new SpedWorkspace;
    WorkspaceWindow()
    {
        frame.setWidgetResizable(true);
        frame.setWidget(workspace);
        frame.resize(1280, 800);
        frame.show();
    }
};

void spedBlockOfFiveHundredCritiquesShown(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    // Each iteration first resets to the "few" inputs with "0" selected, untimed, so every timed
    // setInputs goes from empty critique lists to block C with 500.
    const QList<SpedBlock> few { bench::critiqueBlock("0", 0), bench::critiqueBlock("C", 0) };
    const QList<SpedBlock> many { bench::critiqueBlock("0", 0), bench::critiqueBlock("C", 500) };
    WorkspaceWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        window.workspace->setInputs(bench::critiqueInputs(few, QStringLiteral("0")));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.workspace->setInputs(bench::critiqueInputs(many, QStringLiteral("C")));
        // The loop ends once the list is at least 500 × 60 = 30,000 px tall, which is taken as all
        // 500 critiques being laid out.
        SpedCritiqueList *list = window.workspace->blockDetail()->critiquesPanel()->list();
        // Laid out and painted: what the operator waits for.
        while (list->height() < 500 * 60)
            QCoreApplication::processEvents();
        // repaint paints synchronously, so the frame is inside the timing.
        window.frame.viewport()->repaint();
    }
}

// Builds 10 records of 40 fields, each valued at*100+column (record 2, column 7 gives "207"). Only
// record 3's F5 takes `changed`, and columns 0, 7, …, 35 are marked overridden.
QList<SpedRecord> wideRecords(const QString &changed)
{
    QList<SpedRecord> records;
    for (int at = 0; at < 10; ++at) {
        Json fields = Json::array();
        for (int column = 0; column < 40; ++column) {
            const std::string name = "F" + std::to_string(column);
            const std::string value =
                at == 3 && column == 5 ? changed.toStdString() : std::to_string(at * 100 + column);
            fields.push_back(Json { { "name", name }, { "label", name }, { "originalValue", value }, { "value", value },
                { "isOverridden", column % 7 == 0 } });
        }
        records.append(SpedRecord::fromJson(
            Json { { "code", "C170" }, { "name", "Registro C170" }, { "fields", fields }, { "documentKey", "3525" } }));
    }
    return records;
}

// Builds one row per record, with cells in the order of `columns`, looked up by field name.
QList<SpedGridRow> rowsOf(const QList<SpedRecord> &records, const QList<SpedGridColumn> &columns)
{
    QList<SpedGridRow> rows;
    for (int at = 0; at < records.size(); ++at) {
        SpedGridRow row { at, records.at(at), {} };
        for (const SpedGridColumn &column : columns)
            row.cells.append(SpedGridCell { records.at(at).fieldByName(column.name), nullptr, false });
        rows.append(row);
    }
    return rows;
}

void spedRecordsPageOfTenByFortyPainted(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    // The two pages differ only in record 3's F5 ("1" versus "novo"), and they alternate so each
    // setGroup brings a change.
    const QList<SpedRecord> pages[] = { wideRecords(QStringLiteral("1")), wideRecords(QStringLiteral("novo")) };
    // The columns are computed once from page 0; both pages have the same field names.
    const QList<SpedGridColumn> columns = spedGroupColumns(pages[0]);
    SpedRecordGrid grid(SpedFieldCellActions {});
    grid.resize(1100, 600);
    grid.show();
    int page = 0;
    for (auto _ : state) {
        grid.setGroup(columns, rowsOf(pages[page], columns), nullptr);
        // grab renders the grid into a pixmap, forcing a full paint inside the timing.
        benchmark::DoNotOptimize(grid.grab());
        // page alternates between 0 and 1.
        page = 1 - page;
    }
}

} // namespace

BENCHMARK(softShadowUnderATallBox)->Unit(benchmark::kMillisecond);
BENCHMARK(connectionsTabWithHundredBranchesShown)->Unit(benchmark::kMillisecond);
BENCHMARK(settingsRefreshWithHundredBranches)->Unit(benchmark::kMillisecond);
BENCHMARK(spedBlockOfFiveHundredCritiquesShown)->Unit(benchmark::kMillisecond);
BENCHMARK(spedRecordsPageOfTenByFortyPainted)->Unit(benchmark::kMillisecond);
