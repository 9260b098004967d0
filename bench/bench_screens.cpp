// Screens under their heaviest lists: a soft shadow under a tall box (under
// 100 ms for ten new heights), "Conexoes" with 100 branches (shown in 150 ms,
// a refresh of the controller in 2 ms), a SPED block of 500 critiques (shown
// in 1000 ms, a scroll step with its repaint in 100 ms) and a records page of
// ten records of forty fields (built and painted in 250 ms).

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
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

using namespace varno;

void softShadowUnderATallBox(benchmark::State &state)
{
    QImage image(QSize(400, 400), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (auto _ : state) {
        QPixmapCache::clear();
        // What is painted is clipped to a small picture: the time is the
        // shadow's making, once per new height of the box.
        for (int height = 7000; height < 7010; ++height)
            paintSoftShadow(painter, QRectF(10, 10, 1300, height), 12, QColor(0, 0, 0, 60), QPointF(0, 2), 4);
    }
}

BranchConfig branchNumber(int i)
{
    BranchConfig branch;
    branch.id = QString::number(i);
    branch.name = QStringLiteral("Filial %1").arg(i);
    branch.enabled = i % 3 != 0;
    branch.tokenAlias = i % 5 ? QStringLiteral("k") : QString();
    branch.cnpj = QStringLiteral("27586543000199");
    branch.city = QStringLiteral("Cidade");
    branch.uf = QStringLiteral("SP");
    return branch;
}

void connectionsTabWithHundredBranchesShown(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    testing::FakeSettingsViewSource source;
    source.unlocked = true;
    QList<BranchConfig> branches;
    for (int i = 0; i < 100; ++i)
        branches.append(branchNumber(i));
    source.setBranches(branches);
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<SettingsView>(source);
        view->resize(1400, 900);
        view->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view->tabs()->select(0);
        QCoreApplication::processEvents();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void settingsRefreshWithHundredBranches(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    testing::FakeSettingsViewSource source;
    source.unlocked = true;
    QList<BranchConfig> branches;
    for (int i = 0; i < 100; ++i)
        branches.append(branchNumber(i));
    source.setBranches(branches);
    SettingsView view(source);
    view.resize(1400, 900);
    view.show();
    view.tabs()->select(0);
    QCoreApplication::processEvents();
    for (auto _ : state)
        source.notify(MonitorChange::branches | MonitorChange::data | MonitorChange::operations
            | MonitorChange::connection | MonitorChange::form);
    state.SetLabel("a refresh of the controller");
}

SpedBlock critiqueBlock(const QString &code, int critiques)
{
    SpedBlock block;
    block.code = code;
    block.name = QStringLiteral("Bloco ") + code;
    block.description = QStringLiteral("Descricao do bloco ") + code;
    block.frequency = QStringLiteral("Mensal");
    for (int i = 0; i < critiques; ++i) {
        SpedCritique critique;
        critique.severity = i % 3 == 0 ? QStringLiteral("error") : QStringLiteral("warning");
        critique.message =
            QStringLiteral("Campo obrigatorio VL_%1 do registro C100 ausente na nota %2 da filial, confira o "
                           "documento no Vireveve antes de consolidar de novo.")
                .arg(i)
                .arg(1000 + i);
        critique.howToFix = QStringLiteral("Revise no Vireveve.");
        block.critiques.append(critique);
    }
    return block;
}

SpedWorkspaceInputs critiqueInputs(const QList<SpedBlock> &blocks, const QString &selected)
{
    SpedWorkspaceInputs inputs;
    inputs.blocks = blocks;
    inputs.visibleBlocks = blocks;
    inputs.selectedBlock = blocks.front();
    int critiqueBlocks = 0;
    for (const SpedBlock &each : blocks) {
        if (each.code == selected)
            inputs.selectedBlock = each;
        if (each.blockingCritiques() > 0)
            ++critiqueBlocks;
    }
    for (const char *id : { "1", "2", "3" }) {
        BranchConfig branch;
        branch.id = QString::fromLatin1(id);
        branch.enabled = true;
        inputs.enabledBranches.append(branch);
    }
    inputs.critiqueBlockCount = critiqueBlocks;
    inputs.onFilterChanged = [](bool) {};
    inputs.onRevalidate = []() -> QCoro::Task<> { co_return; };
    inputs.onChooseBlock = [](const QString &) {};
    inputs.moduleKind = SpedModuleKind::icmsIpi;
    inputs.activeCnpjRoot = QStringLiteral("12345678");
    inputs.onRecordsChanged = []() -> QCoro::Task<> { co_return; };
    return inputs;
}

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
    const QList<SpedBlock> few { critiqueBlock("0", 0), critiqueBlock("C", 0) };
    const QList<SpedBlock> many { critiqueBlock("0", 0), critiqueBlock("C", 500) };
    WorkspaceWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        window.workspace->setInputs(critiqueInputs(few, QStringLiteral("0")));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.workspace->setInputs(critiqueInputs(many, QStringLiteral("C")));
        SpedCritiqueList *list = window.workspace->blockDetail()->critiquesPanel()->list();
        // Laid out and painted: what the operator waits for.
        while (list->height() < 500 * 60)
            QCoreApplication::processEvents();
        window.frame.viewport()->repaint();
    }
}

void spedCritiquesScrollStep(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    WorkspaceWindow window;
    window.workspace->setInputs(
        critiqueInputs({ critiqueBlock("0", 0), critiqueBlock("C", 500) }, QStringLiteral("C")));
    SpedCritiqueList *list = window.workspace->blockDetail()->critiquesPanel()->list();
    while (list->height() < 500 * 60)
        QCoreApplication::processEvents();
    QScrollBar *bar = window.frame.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        bar->setValue(bar->maximum() * step / 40);
        window.frame.viewport()->repaint();
    }
    state.SetLabel("one scroll step with its repaint");
}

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
    const QList<SpedRecord> pages[] = { wideRecords(QStringLiteral("1")), wideRecords(QStringLiteral("novo")) };
    const QList<SpedGridColumn> columns = spedGroupColumns(pages[0]);
    SpedRecordGrid grid(SpedFieldCellActions {});
    grid.resize(1100, 600);
    grid.show();
    int page = 0;
    for (auto _ : state) {
        grid.setGroup(columns, rowsOf(pages[page], columns), nullptr);
        benchmark::DoNotOptimize(grid.grab());
        page = 1 - page;
    }
}

} // namespace

BENCHMARK(softShadowUnderATallBox)->Unit(benchmark::kMillisecond);
BENCHMARK(connectionsTabWithHundredBranchesShown)->Unit(benchmark::kMillisecond);
BENCHMARK(settingsRefreshWithHundredBranches)->Unit(benchmark::kMillisecond);
BENCHMARK(spedBlockOfFiveHundredCritiquesShown)->Unit(benchmark::kMillisecond);
BENCHMARK(spedCritiquesScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(spedRecordsPageOfTenByFortyPainted)->Unit(benchmark::kMillisecond);
