// The product detail opened over a 1280 x 800 window, to its first frame,
// beside a bare Qt dialog of the card's size (a label and a button) opened
// over the same window in the same run. Target: the first frame within
// 100 ms. The history answers at once, so the frame holds the whole summary.

#include "features/products/ProductDetailDialog.h"
#include "support/ProductSamples.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace varno;
using Clock = std::chrono::steady_clock;

// Notes the first paint of the dialog it watches.
class FirstPaint final : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

// Opens the dialog `make` builds and returns the milliseconds to the end of
// its first frame; the dialog is gone afterwards.
template <typename Make> double openedToFirstFrame(Make make)
{
    FirstPaint paint;
    const auto start = Clock::now();
    QPointer<QDialog> dialog = make();
    dialog->installEventFilter(&paint);
    dialog->open();
    // The paint is one of the frame's; the frame ends when the events it
    // posted have run.
    while (!paint.seen)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    delete dialog;
    QCoreApplication::processEvents();
    return ms;
}

void productDetailFirstFrame(benchmark::State &state)
{
    applyApplicationTheme(Brightness::light);
    QWidget owner;
    owner.resize(1280, 800);
    owner.show();
    QCoreApplication::processEvents();
    const QSize card = ProductDetailDialog::cardRect(owner.size()).size();
    double subject = 0;
    double reference = 0;
    for (auto _ : state) {
        reference += openedToFirstFrame([&owner, card] {
            auto *bare = new QDialog(&owner);
            auto *column = new QVBoxLayout(bare);
            column->addWidget(new QLabel(QStringLiteral("Arroz tipo 1 5 kg"), bare));
            column->addWidget(new QPushButton(QStringLiteral("Fechar"), bare));
            bare->resize(card);
            return bare;
        });
        const double ms = openedToFirstFrame([&owner] {
            ProductDetailContext context;
            context.product = testing::sampleProduct();
            context.loadHistory = [](ProductIntegration) -> QCoro::Task<ProductHistoryData> {
                co_return ProductHistoryData {};
            };
            return new ProductDetailDialog(&owner, std::move(context));
        });
        subject += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double runs = double(state.iterations());
    state.counters["detail_ms"] = subject / runs;
    state.counters["bare_dialog_ms"] = reference / runs;
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(productDetailFirstFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
