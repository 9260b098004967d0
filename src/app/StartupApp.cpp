#include "app/StartupApp.h"

#include "api/LocalControlHttpClient.h"
#include "app/ApplicationThemeMode.h"
#include "app/StartupSurface.h"
#include "app/VarnoFiscalApp.h"
#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStackedLayout>

namespace varno {

using namespace std::chrono_literals;

namespace {
constexpr auto keyReadLimit = 5s;
} // namespace

StartupSteps StartupSteps::standard()
{
    StartupSteps steps;
    steps.loadKey = [] { return runInThread([] { return LocalControlHttpClient::readInstalledKey(); }); };
    steps.loadPreferences = [] { return StartupPreferences::load(); };
    return steps;
}

StartupAppState::StartupAppState(StartupSteps steps, QObject *parent)
    : QObject(parent)
    , steps_(std::move(steps))
{
    initialize();
}

QCoro::Task<> StartupAppState::initialize()
{
    QPointer<StartupAppState> self(this);
    // Copies, so that nothing of this object is touched once it may be gone.
    const StartupSteps steps = steps_;

    std::optional<QString> key;
    try {
        auto reading = steps.loadKey();
        key = co_await withTimeout(std::move(reading), keyReadLimit);
    } catch (...) {
        // A slow or failing read only means no key for now: the client reads
        // the file again before each request.
        key.reset();
    }
    if (!self)
        co_return;

    StartupPreferencesLoadResult loaded;
    bool failed = false;
    try {
        loaded = co_await steps.loadPreferences();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        loaded = StartupPreferencesLoadResult();
        loaded.message = StartupPreferences::unavailableMessage();
    }

    setLocalMonitorHttp(std::make_unique<LocalControlHttpClient>(key));
    result_ = std::move(loaded);
    Q_EMIT changed();
}

StartupApp::StartupApp(StartupSteps steps, QWidget *parent)
    : QWidget(parent)
    , state_(new StartupAppState(std::move(steps), this))
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("startupApp"));
    setWindowTitle(VarnoFiscalApp::windowTitleText());
    // Qt's own texts (dialog buttons, calendars) stay in English; the
    // console's texts are its own.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    stack_->setContentsMargins(0, 0, 0, 0);
    // The application view is shown above the splash before the splash is
    // hidden (see showApplicationView), where one-at-a-time stacking would
    // hide the splash first.
    stack_->setStackingMode(QStackedLayout::StackAll);
    stack_->addWidget(new StartupSurface(this));
    connect(state_, &StartupAppState::changed, this, &StartupApp::showApplicationView);
    if (state_->result())
        showApplicationView();
}

void StartupApp::showApplicationView()
{
    if (application_ || !state_->result())
        return;
    const StartupPreferencesLoadResult &result = *state_->result();
    application_ = new VarnoFiscalApp(result.preferences, result.message, this);
    // Showing or hiding a widget under the pointer makes the toolkit ask the
    // window system where the pointer is, a round trip that waits until the
    // splash's frame has been drawn. Shown first, above the splash, the view
    // asks once, after it has been laid out; the splash, no longer under the
    // pointer then, is hidden (as it leaves the stack) without asking.
    stack_->addWidget(application_);
    stack_->setCurrentWidget(application_);
    QWidget *splash = stack_->widget(0);
    stack_->removeWidget(splash);
    splash->deleteLater();
    Q_EMIT applicationViewShown();
}

void StartupApp::configureToolkit()
{
    installApplicationStyle();
    installApplicationThemeMode();
}

StartupApp *StartupApp::openWindow(QSize size)
{
    auto *window = new StartupApp();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size);
    window->show();
    return window;
}

} // namespace varno
