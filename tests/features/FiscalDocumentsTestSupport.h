/*
 * Helpers for fiscal-documents tests: FiscalToasts records, in arrival order, each toast a
 * FiscalDocumentsViewState requests, and loadedFiscalState builds a state and waits for its first
 * load. A test that reads last() must first see at least one toast recorded, since back() on an
 * empty vector is undefined.
 */
#pragma once

#include "features/fiscal_documents/FiscalDocumentsViewState.h"

#include <QTest>

#include <memory>
#include <vector>

namespace varno::testing {

// The toasts a fiscal-documents state asked for, in order.
struct FiscalToasts {
    struct Shown {
        MonitorToast kind;
        QString message;
        QString title;
    };
    std::vector<Shown> shown;
    void watch(FiscalDocumentsViewState &state)
    {
        QObject::connect(&state, &FiscalDocumentsViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message, const QString &title) {
                shown.push_back({ kind, message, title });
            });
    }
    const Shown &last() const { return shown.back(); }
};

// A state whose first load has ended.
inline std::unique_ptr<FiscalDocumentsViewState> loadedFiscalState()
{
    auto state = std::make_unique<FiscalDocumentsViewState>();
    // The result of qWaitFor is ignored, so after 10 seconds the state is returned even if it is
    // still loading.
    QTest::qWaitFor([&] { return !state->loading(); }, 10000);
    return state;
}

} // namespace varno::testing
