#include "app/IntegrationMonitor.h"

#include "app/IntegrationMonitorState.h"
#include "app/MessageBar.h"
#include "app/MonitorScreens.h"
#include "app/MonitorViewTitles.h"
#include "app/MonitorWaitingView.h"
#include "app/VireveveRequiredView.h"
#include "orvella_gallery/feedback/OAlert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace varno {

namespace {

// The navigation list until the application shell takes its place.
QString navigationLabel(MonitorView view)
{
    switch (view) {
    case MonitorView::products:
        return QStringLiteral("Produtos");
    case MonitorView::pricing:
        return QStringLiteral("Pricing");
    case MonitorView::fiscalEntry:
        return QStringLiteral("Escrituracao");
    case MonitorView::fiscalDocuments:
        return QStringLiteral("Documentos fiscais");
    case MonitorView::spedIcmsIpi:
        return QStringLiteral("SPED ICMS/IPI");
    case MonitorView::spedContribuicoes:
        return QStringLiteral("EFD Contribuicoes");
    case MonitorView::dashboard:
        return QStringLiteral("Painel geral");
    case MonitorView::events:
        return QStringLiteral("Eventos");
    case MonitorView::settings:
        return QStringLiteral("Configurar voriderado");
    }
    return {};
}

constexpr MonitorView navigationOrder[] = {
    MonitorView::products,        MonitorView::pricing,     MonitorView::fiscalEntry,
    MonitorView::fiscalDocuments, MonitorView::spedIcmsIpi, MonitorView::spedContribuicoes,
    MonitorView::dashboard,       MonitorView::events,      MonitorView::settings,
};

QString clockText(std::chrono::milliseconds duration)
{
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

IntegrationMonitor::IntegrationMonitor(std::shared_ptr<PreferencesStore> preferences, ThemeMode themeMode,
                                       ThemeModeCallback onThemeModeChanged, std::optional<QString> startupMessage,
                                       QWidget *parent)
    : QWidget(parent), preferences_(std::move(preferences)), themeMode_(themeMode),
      onThemeModeChanged_(std::move(onThemeModeChanged)), startupMessage_(std::move(startupMessage)),
      state_(new IntegrationMonitorState(preferences_, this))
{
    setObjectName(QStringLiteral("integrationMonitor"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    navigation_ = new QListWidget(this);
    navigation_->setObjectName(QStringLiteral("monitorNavigation"));
    navigation_->setFixedWidth(220);
    for (MonitorView view : navigationOrder) {
        auto *item = new QListWidgetItem(navigationLabel(view), navigation_);
        item->setData(Qt::UserRole, int(view));
    }
    connect(navigation_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        state_->selectView(MonitorView(item->data(Qt::UserRole).toInt()));
    });
    layout->addWidget(navigation_);

    auto *main = new QWidget(this);
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    routineLine_ = new QLabel(main);
    routineLine_->setObjectName(QStringLiteral("routineLine"));
    routineLine_->setContentsMargins(16, 8, 16, 8);
    routineLine_->setTextFormat(Qt::PlainText);
    routineLine_->setWordWrap(true);
    mainLayout->addWidget(routineLine_);
    auto *body = new QWidget(main);
    body->setObjectName(QStringLiteral("monitorBody"));
    bodyLayout_ = new QVBoxLayout(body);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(body, 1);
    layout->addWidget(main, 1);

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
    bodyLayout_->addWidget(waiting_);
    bodyLayout_->addWidget(checklist_);
    waiting_->hide();
    checklist_->hide();

    connect(state_, &IntegrationMonitorState::changed, this, &IntegrationMonitor::stateChanged);
    connect(state_, &IntegrationMonitorState::toastRequested, this, &IntegrationMonitor::showToast);
    connect(state_, &IntegrationMonitorState::snackBarRequested, this,
            [this](const QString &message) { MessageBar::show(this, message); });

    composeBody(~MonitorChanges());
    updateRoutineLine();
}

IntegrationMonitor::~IntegrationMonitor()
{
    // The screens go before the controller they may still be bound to.
    delete screen_;
}

void IntegrationMonitor::setThemeMode(ThemeMode mode) { themeMode_ = mode; }

void IntegrationMonitor::stateChanged(MonitorChanges what)
{
    if (what & (MonitorChange::activity | MonitorChange::elapsed | MonitorChange::countdown))
        updateRoutineLine();
    // A clock tick touches the routine line only.
    if (what & ~tickChanges)
        composeBody(what);
}

void IntegrationMonitor::composeBody(MonitorChanges what)
{
    const IntegrationMonitorState &state = *state_;
    if (what & MonitorChange::navigation)
        syncNavigation();

    if (!state.settingsLoaded()) {
        waiting_->setState(!state.settingsRecoveryRequired(), state.vireveveStatusMessage());
        showBody(BodyKind::waiting);
        return;
    }
    if (state.showsSetupChecklist()) {
        checklist_->setState(state.validatingVireveve(), state.vireveveStatusMessage(),
                             state.startupSetupMissingItems());
        showBody(BodyKind::checklist);
        return;
    }
    if (bodyKind_ == BodyKind::screen && screen_ && screenView_ == state.view()) {
        // The same screen stays; it takes the newer values it was built with.
        if (what & MonitorChange::branches)
            if (auto *consumer = dynamic_cast<BranchListConsumer *>(screen_.data()))
                consumer->setBranches(state.branches());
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
    if (kind != BodyKind::screen && screen_) {
        // The screen's state goes with it; selecting it again starts afresh.
        screen_->deleteLater();
        screen_ = nullptr;
    }
    bodyKind_ = kind;
    waiting_->setVisible(kind == BodyKind::waiting);
    checklist_->setVisible(kind == BodyKind::checklist);
}

void IntegrationMonitor::buildScreen()
{
    if (screen_) {
        screen_->hide();
        screen_->deleteLater();
    }
    IntegrationMonitorState &state = *state_;
    QWidget *body = bodyLayout_->parentWidget();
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
        screen = buildFiscalEntryView(state.branches(), callbacks.onRefreshMonitorData, callbacks.onFinishActivity,
                                      body);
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
    bodyLayout_->addWidget(screen, 1);
    screen->show();
}

void IntegrationMonitor::updateRoutineLine()
{
    const IntegrationMonitorState &state = *state_;
    const QString title = state.activityTitle().trimmed();
    QString text;
    if (state.activityRunning() || !title.isEmpty()) {
        text = title;
        if (state.activityRunning())
            text += QStringLiteral(" - ") + clockText(state.activityElapsed());
        if (const QString message = state.activityMessage().trimmed(); !message.isEmpty())
            text += QStringLiteral(" · ") + message;
    } else {
        text = clockText(state.returnCountdown());
    }
    if (routineLine_->text() != text)
        routineLine_->setText(text);
}

void IntegrationMonitor::syncNavigation()
{
    for (int row = 0; row < navigation_->count(); ++row) {
        QListWidgetItem *item = navigation_->item(row);
        if (MonitorView(item->data(Qt::UserRole).toInt()) == state_->view()) {
            navigation_->setCurrentItem(item);
            return;
        }
    }
}

void IntegrationMonitor::showToast(MonitorToast kind, const QString &title, const QString &message)
{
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
    if (firstFramePainted_)
        return;
    firstFramePainted_ = true;
    // After the frame is on screen, not inside its painting.
    QPointer<IntegrationMonitor> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->showStartupMessage();
    });
}

void IntegrationMonitor::showStartupMessage()
{
    const std::optional<QString> message = std::exchange(startupMessage_, std::nullopt);
    if (!message || message->isEmpty())
        return;
    MessageBar::show(this, *message);
}

} // namespace varno
