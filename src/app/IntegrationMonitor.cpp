/*
 * Shows the central controller's state: it owns the controller, builds the shell with callbacks
 * that route each action into it, and keeps one body widget holding the waiting view, the setup
 * checklist or one screen. Each changed signal carries a set of change flags; stateChanged uses
 * them to update the shell values and to recompose the body. A screen for the same view is kept
 * and given newer data, while any other case builds a new screen. Toast requests become alerts,
 * snack-bar requests go to the message bar, and the start-up message waits for the first paint.
 */
#include "app/IntegrationMonitor.h"

#include "app/IntegrationMonitorState.h"
#include "widgets/MessageBar.h"
#include "app/MonitorWaitingView.h"
#include "app/VireveveRequiredView.h"
#include "features/MonitorScreens.h"
#include "layout/ApplicationShell.h"
#include "models/MonitorViewTitles.h"
#include "orvella_gallery/feedback/OAlert.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace varno {

// preferences_ is declared before state_, so the controller is built from the already moved-in
// store.
IntegrationMonitor::IntegrationMonitor(std::shared_ptr<PreferencesStore> preferences, ThemeMode themeMode,
    ThemeModeCallback onThemeModeChanged, std::optional<QString> startupMessage, QWidget *parent)
    : QWidget(parent)
    , preferences_(std::move(preferences))
    , themeMode_(themeMode)
    , onThemeModeChanged_(std::move(onThemeModeChanged))
    , startupMessage_(std::move(startupMessage))
    , state_(new IntegrationMonitorState(preferences_, this))
{
    setObjectName(QStringLiteral("integrationMonitor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Every interaction of the shell is a call into the controller; the
    // callbacks stop doing anything once the controller is gone.
    QPointer<IntegrationMonitorState> guard(state_);
    QPointer<IntegrationMonitor> self(this);
    ShellActions actions;
    actions.selectView = [guard](MonitorView view) {
        if (guard)
            guard->selectView(view);
    };
    actions.setSidebarCollapsed = [guard](bool collapsed) {
        if (guard)
            guard->setSidebarCollapsed(collapsed);
    };
    actions.versionTap = [guard] {
        if (guard)
            guard->handleVersionTap();
    };
    actions.openSettings = [guard] {
        if (guard)
            guard->openSettings();
    };
    // Goes to the view's own callback rather than the controller, so it is guarded by the view's
    // pointer instead.
    actions.setThemeMode = [self](ThemeMode mode) {
        if (self && self->onThemeModeChanged_)
            self->onThemeModeChanged_(mode);
    };
    shell_ = new ApplicationShell(std::move(actions), this);
    layout->addWidget(shell_);

    // One body for the life of the view: it moves between the desktop and the
    // compact shell, and the screen inside it keeps its state.
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("monitorBody"));
    bodyLayout_ = new QVBoxLayout(body);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    shell_->setBody(body);

    QPointer<IntegrationMonitorState> state(state_);
    waiting_ = new MonitorWaitingView(
        [state] {
            if (state)
                state->bootstrapStoredSettings();
        },
        body);
    checklist_ = new VireveveRequiredView(
        [state] {
            if (state)
                state->openSettings();
        },
        body);
    // Both views live as long as the body and are only shown or hidden; only the screen is built
    // and deleted.
    bodyLayout_->addWidget(waiting_);
    bodyLayout_->addWidget(checklist_);
    waiting_->hide();
    checklist_->hide();

    connect(state_, &IntegrationMonitorState::changed, this, &IntegrationMonitor::stateChanged);
    connect(state_, &IntegrationMonitorState::toastRequested, this, &IntegrationMonitor::showToast);
    connect(state_, &IntegrationMonitorState::snackBarRequested, this,
        [this](const QString &message) { MessageBar::show(this, message); });

    // The complement of an empty set holds every flag, so the first compose acts as if everything
    // had changed.
    composeBody(~MonitorChanges());
    updateShell();
}

IntegrationMonitor::~IntegrationMonitor()
{
    // The screens go before the controller they may still be bound to.
    delete screen_;
}

void IntegrationMonitor::setThemeMode(ThemeMode mode)
{
    themeMode_ = mode;
    updateShell();
}

void IntegrationMonitor::stateChanged(MonitorChanges what)
{
    // The shell is rebuilt only for flags that touch its values; updateShell itself skips a redraw
    // when nothing differs.
    if (what
        & (MonitorChange::navigation | MonitorChange::branches | MonitorChange::activity | MonitorChange::elapsed
            | MonitorChange::countdown))
        updateShell();
    // A clock tick touches the shell's routine pill only.
    if (what & ~tickChanges)
        composeBody(what);
}

void IntegrationMonitor::composeBody(MonitorChanges what)
{
    const IntegrationMonitorState &state = *state_;
    // Precedence: unloaded settings show the waiting view, then the setup checklist, and only
    // after both the selected screen.
    if (!state.settingsLoaded()) {
        waiting_->setState(!state.settingsRecoveryRequired(), state.vireveveStatusMessage());
        showBody(BodyKind::waiting);
        return;
    }
    if (state.showsSetupChecklist()) {
        checklist_->setState(
            state.validatingVireveve(), state.vireveveStatusMessage(), state.startupSetupMissingItems());
        showBody(BodyKind::checklist);
        return;
    }
    // Reuse needs a screen in the body for the same view; any other case falls through to a fresh
    // build.
    if (bodyKind_ == BodyKind::screen && screen_ && screenView_ == state.view()) {
        // The same screen stays; it takes the newer values it was built with.
        if (what & MonitorChange::branches)
            if (auto *consumer = dynamic_cast<BranchListConsumer *>(screen_.data()))
                consumer->setBranches(state.branches());
        // A dashboard that cannot take new data is rebuilt instead, so it never shows old values.
        if (screenView_ == MonitorView::dashboard && (what & (MonitorChange::branches | MonitorChange::data))) {
            if (auto *dashboard = dynamic_cast<DashboardDataConsumer *>(screen_.data()))
                dashboard->setDashboardData(state.branches(), state.branchDiagnostics(), state.lockStatus());
            else
                buildScreen();
        }
        return;
    }
    buildScreen();
    showBody(BodyKind::screen);
}

void IntegrationMonitor::showBody(BodyKind kind)
{
    // Leaving the screen for the waiting view or the checklist drops it; showing a screen keeps
    // the one buildScreen made.
    if (kind != BodyKind::screen && screen_) {
        // The screen's state goes with it; selecting it again starts afresh.
        // Hidden at once, so that it never shows for a frame over the view
        // that takes its place before the deferred delete.
        screen_->hide();
        screen_->deleteLater();
        screen_ = nullptr;
    }
    bodyKind_ = kind;
    waiting_->setVisible(kind == BodyKind::waiting);
    checklist_->setVisible(kind == BodyKind::checklist);
}

void IntegrationMonitor::buildScreen()
{
    // The old screen is replaced in screen_ below; its deferred delete runs after this call
    // returns.
    if (screen_) {
        screen_->hide();
        screen_->deleteLater();
    }
    IntegrationMonitorState &state = *state_;
    QWidget *body = bodyLayout_->parentWidget();
    // Taken once, so each builder gets the controller's callbacks as they are at build time.
    const MonitorCallbacks callbacks = state.callbacks();
    const MonitorView view = state.view();
    QWidget *screen = nullptr;
    switch (view) {
    case MonitorView::dashboard:
        screen = buildDashboardView(state.branches(), state.branchDiagnostics(), state.lockStatus(), body);
        break;
    case MonitorView::products:
        screen = buildProductsView(state.branches(), callbacks.onRefreshMonitorData, body);
        break;
    case MonitorView::pricing:
        screen = buildPricingView(body);
        break;
    case MonitorView::fiscalEntry:
        screen =
            buildFiscalEntryView(state.branches(), callbacks.onRefreshMonitorData, callbacks.onFinishActivity, body);
        break;
    case MonitorView::fiscalDocuments:
        screen = buildFiscalDocumentsView(body);
        break;
    case MonitorView::spedIcmsIpi:
        screen = buildSpedView(SpedModuleKind::icmsIpi, state.branches(), body);
        break;
    case MonitorView::spedContribuicoes:
        screen = buildSpedView(SpedModuleKind::contribuicoes, state.branches(), body);
        break;
    case MonitorView::events:
        screen = buildEventsView(state.branches(), callbacks.onStartActivity, callbacks.onFinishActivity, body);
        break;
    case MonitorView::settings:
        screen = buildSettingsView(state, body);
        break;
    }
    screen_ = screen;
    screenView_ = view;
    // Stretch 1 lets the screen take the body's remaining height.
    bodyLayout_->addWidget(screen, 1);
    screen->show();
}

void IntegrationMonitor::updateShell()
{
    const IntegrationMonitorState &state = *state_;
    ShellValues values;
    values.view = state.view();
    values.branchCount = state.branches().size();
    values.sidebarCollapsed = state.sidebarCollapsed();
    values.routine.countdown = state.returnCountdown();
    values.routine.title = state.activityTitle();
    values.routine.message = state.activityMessage();
    values.routine.elapsed = state.activityElapsed();
    values.routine.running = state.activityRunning();
    values.routine.activityKey = state.activityKey();
    values.routine.statusAvailable = state.activityStatusAvailable();
    values.themeMode = themeMode_;
    // Comparing first avoids pushing identical values to the shell on each change.
    if (values != shell_->values())
        shell_->setValues(values);
}

void IntegrationMonitor::showToast(MonitorToast kind, const QString &title, const QString &message)
{
    // Only the info alert carries the title; the other kinds show the message alone.
    switch (kind) {
    case MonitorToast::error:
        OAlert::showError(this, message);
        break;
    case MonitorToast::warning:
        OAlert::showWarning(this, message);
        break;
    case MonitorToast::success:
        OAlert::showSuccess(this, message);
        break;
    case MonitorToast::info:
        OAlert::showInfo(this, message, title);
        break;
    }
}

void IntegrationMonitor::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Runs only for the first paint of the widget's life.
    if (firstFramePainted_)
        return;
    firstFramePainted_ = true;
    // After the frame is on screen, not inside its painting.
    QPointer<IntegrationMonitor> self(this);
    // A zero-delay timer runs after control returns to the event loop, so the message bar is not
    // shown inside painting.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->showStartupMessage();
    });
}

void IntegrationMonitor::showStartupMessage()
{
    // The stored message is cleared as it is read, so it appears at most once.
    const std::optional<QString> message = std::exchange(startupMessage_, std::nullopt);
    if (!message || message->isEmpty())
        return;
    MessageBar::show(this, *message);
}

} // namespace varno
