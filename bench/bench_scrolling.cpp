// A wheel step on the long pages, to its repaint, against a bare Qt page of
// as many framed rows with a title, a wrapped text and a button in the same
// run: 500 fiscal-entry tiles, 500 SPED critiques, "Conexoes" with 100
// branches. Target: at most twice the bare page. The steps alternate, one on
// the page and one on the bare page, so that both see the same load; the
// counters give the median of each and their ratio.

#include "FiscalEntrySamples.h"
#include "ScreenSamples.h"
#include "features/FakeSettingsViewSource.h"
#include "features/fiscal_entry/FiscalEntryDocumentsCard.h"
#include "features/fiscal_entry/FiscalEntryModels.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsView.h"
#include "features/sped/SpedBlockDetail.h"
#include "features/sped/SpedCritiquesPanel.h"
#include "features/sped/SpedWorkspace.h"
#include "helpers/JsonReaders.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewRebuild.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace varno;

// One notch of the wheel over the middle of the area, down until the end
// and then back up; returns the milliseconds to the repaint.
class WheelSteps final {
public:
    explicit WheelSteps(QScrollArea *area)
        : area_(area)
    {
    }

    double step()
    {
        QScrollBar *bar = area_->verticalScrollBar();
        if (bar->value() >= bar->maximum())
            down_ = false;
        else if (bar->value() <= bar->minimum())
            down_ = true;
        QWidget *viewport = area_->viewport();
        const QPointF at = QRectF(viewport->rect()).center();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down_ ? -120 : 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(viewport, &wheel);
        // The update request the step posted: the repaint.
        QCoreApplication::processEvents();
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    QScrollArea *area_;
    bool down_ = true;
};

// A window of the size of the console's page holding `page`, which fills it.
std::unique_ptr<QWidget> pageWindow(QWidget *page)
{
    auto window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    page->setParent(window.get());
    column->addWidget(page);
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// A screen's page: the scroll area the screens fill themselves with.
QScrollArea *screenPage(QWidget *host, QWidget *content)
{
    QScrollArea *scroll = makeViewScrollArea(host);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

// The bare Qt page: framed rows of a title, a wrapped text and a button.
QScrollArea *barePage(QWidget *host, int rows)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    for (int i = 0; i < rows; ++i) {
        auto *frame = new QFrame(content);
        frame->setFrameShape(QFrame::StyledPanel);
        auto *inner = new QVBoxLayout(frame);
        inner->addWidget(new QLabel(QStringLiteral("Documento %1 - Distribuidora Sul Alimentos").arg(i), frame));
        auto *text = new QLabel(QStringLiteral("Campo obrigatorio VL_%1 do registro C100 ausente na nota %2 da "
                                               "filial, confira o documento antes de consolidar de novo.")
                                    .arg(i)
                                    .arg(1000 + i),
            frame);
        text->setWordWrap(true);
        inner->addWidget(text);
        inner->addWidget(new QPushButton(QStringLiteral("Revalidar"), frame));
        column->addWidget(frame);
    }
    scroll->setWidget(content);
    layout->addWidget(scroll);
    return scroll;
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Alternates a step on the page and one on the bare page of `bareRows`.
void stepPairs(benchmark::State &state, QScrollArea *page, int bareRows)
{
    auto *bareHost = new QWidget;
    QScrollArea *bare = barePage(bareHost, bareRows);
    const std::unique_ptr<QWidget> bareWindow = pageWindow(bareHost);
    WheelSteps pageSteps(page);
    WheelSteps bareSteps(bare);
    // The first steps build what comes into sight once.
    for (int i = 0; i < 5; ++i) {
        pageSteps.step();
        bareSteps.step();
    }
    std::vector<double> pageMs;
    std::vector<double> bareMs;
    for (auto _ : state) {
        const double ms = pageSteps.step();
        pageMs.push_back(ms);
        bareMs.push_back(bareSteps.step());
        state.SetIterationTime(ms / 1000);
    }
    const double pageMedian = median(pageMs);
    const double bareMedian = median(bareMs);
    state.counters["page_ms"] = pageMedian;
    state.counters["bare_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0 ? pageMedian / bareMedian : 0;
    // The median hides the steps that build what comes near; the means show them.
    state.counters["page_mean_ms"] = mean(pageMs);
    state.counters["bare_mean_ms"] = mean(bareMs);
}

void fiscalEntryTilesWheelStep(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    auto *host = new QWidget;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    auto *card = new FiscalEntryDocumentsCard([](const QString &) {}, FiscalEntryDocumentActions {}, content);
    column->addWidget(card);
    column->addStretch(1);
    QScrollArea *page = screenPage(host, content);
    const std::unique_ptr<QWidget> window = pageWindow(host);
    FiscalEntryDocumentsCard::Data data;
    data.documents = readObjectList(parseJson(bench::fiscalEntryDocumentsReply()), FiscalEntryDocument::fromJson);
    card->setData(std::move(data));
    QCoreApplication::processEvents();
    stepPairs(state, page, 500);
}

void spedCritiquesWheelStep(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    auto *host = new QWidget;
    auto *workspace = new SpedWorkspace;
    QScrollArea *page = screenPage(host, workspace);
    const std::unique_ptr<QWidget> window = pageWindow(host);
    workspace->setInputs(
        bench::critiqueInputs({ bench::critiqueBlock("0", 0), bench::critiqueBlock("C", 500) }, QStringLiteral("C")));
    SpedCritiqueList *list = workspace->blockDetail()->critiquesPanel()->list();
    while (list->height() < 500 * 60)
        QCoreApplication::processEvents();
    stepPairs(state, page, 500);
}

void settingsConnectionsWheelStep(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    testing::FakeSettingsViewSource source;
    source.unlocked = true;
    source.setBranches(bench::sampleBranches(100));
    auto *view = new SettingsView(source);
    const std::unique_ptr<QWidget> window = pageWindow(view);
    view->tabs()->select(0);
    QTest::qWait(300); // the cross-fade ends
    auto *page = view->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    stepPairs(state, page, 100);
}

} // namespace

BENCHMARK(fiscalEntryTilesWheelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(spedCritiquesWheelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(settingsConnectionsWheelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
