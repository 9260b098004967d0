#pragma once

#include "services/StartupPreferences.h"

#include <QObject>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QStackedLayout;

namespace varno {

class VarnoFiscalApp;

// The two reads of the start-up sequence, replaceable so that tests can make
// them slow or failing.
struct StartupSteps {
    std::function<QCoro::Task<std::optional<QString>>()> loadKey;
    std::function<QCoro::Task<StartupPreferencesLoadResult>()> loadPreferences;

    // The installed control key read on a worker thread (so that its limit
    // holds even when the read hangs) and StartupPreferences::load.
    static StartupSteps standard();
};

// The start-up sequence: the control key (limited to 5 s; no key on any
// failure), then the preferences, then the process-wide HTTP client, created
// exactly once. The result is held from then on; there is no way back.
class StartupAppState final : public QObject {
    Q_OBJECT
public:
    explicit StartupAppState(StartupSteps steps = StartupSteps::standard(), QObject *parent = nullptr);

    const std::optional<StartupPreferencesLoadResult> &result() const { return result_; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> initialize();

    StartupSteps steps_;
    std::optional<StartupPreferencesLoadResult> result_;
};

// The console's window: the splash until start-up has finished, then the
// application view.
class StartupApp final : public QWidget {
    Q_OBJECT
public:
    explicit StartupApp(StartupSteps steps = StartupSteps::standard(), QWidget *parent = nullptr);

    StartupAppState *state() const { return state_; }
    // Null while the splash is shown.
    VarnoFiscalApp *applicationView() const { return application_; }

    // Qt settings that hold for the whole process (Fusion style); called
    // before the first window is created.
    static void configureToolkit();
    // The console's window, deleted when it is closed, shown at `size`.
    static StartupApp *openWindow(QSize size = QSize(1280, 800));

Q_SIGNALS:
    void applicationViewShown();

private:
    void showApplicationView();

    StartupAppState *state_;
    QStackedLayout *stack_;
    VarnoFiscalApp *application_ = nullptr;
};

} // namespace varno
