/*
 * Runs the controller's life from start to teardown. The constructor builds seven child timers,
 * connects each to its job, reads the stored credentials and layout preferences, and then starts
 * the bootstrap, the first activity poll, the update check and the 5 s sync. The callbacks handed
 * to the screens hold a QPointer, so they do nothing once the controller is gone. View actions and
 * settings-screen setters change view_ or form_ and then emit changed with a change category. The
 * checklist methods work out what is still missing from the form texts, the branch list and
 * vireveveReady_.
 */
#include "app/IntegrationMonitorState.h"

#include "helpers/Clock.h"
#include "services/StartupPreferences.h"

#include <QPointer>

namespace varno {

using namespace std::chrono_literals;

namespace {

// The constructor reads these keys and closeSettings and setSidebarCollapsed write them, so the
// value read at start is the one last stored.
const QString sidebarCollapsedKey = QStringLiteral("sidebar_collapsed");
const QString settingsDismissedKey = QStringLiteral("settings_dismissed");

// Takes the guard by value, so the copy lives in the coroutine frame for the whole refresh. A
// controller that is already destroyed makes the task finish at once without calling anything.
QCoro::Task<> refreshThrough(QPointer<IntegrationMonitorState> self)
{
    if (!self)
        co_return;
    co_await self->onRefreshMonitorData();
}

} // namespace

// Each timer is parented to this object, so Qt deletes it with the controller. The caller chooses
// one-shot or repeating per job.
ClockTimer *IntegrationMonitorState::makeTimer(bool singleShot)
{
    auto *timer = new ClockTimer(this);
    timer->setSingleShot(singleShot);
    return timer;
}

// form_ reads through preferences_ in the initializer list. That works only because preferences_
// is declared before form_ in the class; reordering those fields would read through a pointer that
// is not yet constructed.
IntegrationMonitorState::IntegrationMonitorState(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : SettingsViewSource(parent),
      preferences_(std::move(preferences)),
      // The credentials come from the legacy keys, read here once and never
      // written; every other field starts with its default text.
      form_(StartupPreferences::readString(preferences_, QStringLiteral("vireveve_user")).value_or(QString()),
            StartupPreferences::readString(preferences_, QStringLiteral("vireveve_password")).value_or(QString())),
      activitySyncTimer_(makeTimer(false)),
      updateCheckTimer_(makeTimer(true)),
      returnCountdownTimer_(makeTimer(false)),
      activityElapsedTimer_(makeTimer(false)),
      activityProgressTimer_(makeTimer(false)),
      activityClearTimer_(makeTimer(true)),
      bootstrapRetryTimer_(makeTimer(true))
{
    // The one-shot and periodic jobs each timer runs; when they start is up to
    // the operation that arms them.
    connect(bootstrapRetryTimer_, &ClockTimer::timeout, this, [this] { bootstrapStoredSettings(); });
    connect(activitySyncTimer_, &ClockTimer::timeout, this, [this] { syncVarnoFiscalActivityState(); });
    connect(updateCheckTimer_, &ClockTimer::timeout, this, [this] { checkForApplicationUpdate(); });
    connect(returnCountdownTimer_, &ClockTimer::timeout, this, [this] { updateVarnoFiscalReturnCountdown(); });
    connect(activityElapsedTimer_, &ClockTimer::timeout, this, [this] { updateVarnoFiscalActivityElapsed(); });
    connect(activityProgressTimer_, &ClockTimer::timeout, this, [this] { startProgressPollTask(); });
    // Fires once after a finish. If a new routine started in the meantime, its texts stay;
    // otherwise the finished routine's title, message, start time and elapsed time are wiped.
    connect(activityClearTimer_, &ClockTimer::timeout, this, [this] {
        if (activityRunning_)
            return;
        activityTitle_.clear();
        activityMessage_.clear();
        activityStartedAt_.reset();
        activityElapsed_ = 0ms;
        notify(MonitorChange::activity | MonitorChange::elapsed);
    });

    // Placeholder text shown until the first lock-status read replaces it.
    lockStatus_.message = QStringLiteral("Status do lock ainda nao carregado.");

    // The branch list starts empty (with the form); the two layout preferences.
    sidebarCollapsed_ = StartupPreferences::readBool(preferences_, sidebarCollapsedKey).value_or(false);
    settingsDismissed_ = StartupPreferences::readBool(preferences_, settingsDismissedKey).value_or(false);

    syncControllers();
    // false is notifyChange: no changed is emitted during construction, when nothing can be
    // connected to it yet.
    scheduleNextVarnoFiscalReturnCheck(false);

    // 6. Not awaited: the bootstrap reports through the state.
    bootstrapStoredSettings();

    // 7. The first routine poll runs once the current work is done, before
    // any timer fires.
    QTimer::singleShot(0, this, [this] { syncVarnoFiscalActivityState(); });

    // 8-9.
    updateCheckTimer_->start(2s);
    // activitySyncTimer_ was made repeating, so this polls every 5 s for the object's life.
    // updateCheckTimer_ is single-shot and checks only once, 2 s after start.
    activitySyncTimer_->start(5s);
}

IntegrationMonitorState::~IntegrationMonitorState()
{
    // Nothing may fire into a half-destroyed object; requests still under way
    // find the controller gone when they answer and touch nothing.
    bootstrapRetryTimer_->stop();
    returnCountdownTimer_->stop();
    activityClearTimer_->stop();
    activityElapsedTimer_->stop();
    activityProgressTimer_->stop();
    activitySyncTimer_->stop();
    updateCheckTimer_->stop();
    // Clears the per-branch field maps after the timers are stopped, so no timer job can reach
    // them half-cleared.
    disposeBranchControllers();
}

void IntegrationMonitorState::disposeBranchControllers()
{
    // One loop over pointers to all fifteen per-branch maps. A new per-branch map added to the
    // form must also be added to this list, or it is left uncleared.
    for (BranchTextControllers *map :
         {&form_.branchNameControllers, &form_.branchCnpjControllers, &form_.branchCityControllers,
          &form_.branchUfControllers, &form_.branchTokenAliasControllers, &form_.branchTestTokenControllers,
          &form_.branchSquareMetersControllers, &form_.branchMunicipalCodeControllers,
          &form_.branchTaxRegimeControllers, &form_.branchSpedProfileControllers,
          &form_.branchActivityTypeControllers, &form_.branchStateRegistrationControllers,
          &form_.branchStreetControllers, &form_.branchNumberControllers, &form_.branchDistrictControllers})
        map->clear();
    form_.branchEnabled.clear();
}

MonitorCallbacks IntegrationMonitorState::callbacks()
{
    // Each lambda copies this guard and checks it before every call, so a screen may keep the
    // callbacks longer than the controller lives.
    QPointer<IntegrationMonitorState> self(this);
    MonitorCallbacks result;
    // Not a coroutine lambda: its captures would die with the callback while
    // the refresh is still under way.
    result.onRefreshMonitorData = [self] { return refreshThrough(self); };
    result.onStartActivity = [self](const QString &title, const QString &message, std::optional<QString> key,
                                    std::optional<QDateTime> startedAt) {
        if (self)
            self->onStartActivity(title, message, std::move(key), std::move(startedAt));
    };
    result.onFinishActivity = [self](const QString &title, const QString &message) {
        if (self)
            self->onFinishActivity(title, message);
    };
    return result;
}

QCoro::Task<> IntegrationMonitorState::onRefreshMonitorData() { return refreshMonitorData(); }

void IntegrationMonitorState::onStartActivity(const QString &title, const QString &message,
                                              std::optional<QString> progressKey, std::optional<QDateTime> startedAt)
{
    startVarnoFiscalActivity(title, message, std::move(progressKey), std::move(startedAt));
}

void IntegrationMonitorState::onFinishActivity(const QString &title, const QString &message)
{
    finishVarnoFiscalActivity(title, message);
}

// ----- View actions ----------------------------------------------------------

void IntegrationMonitorState::selectView(MonitorView view)
{
    // Choosing the screen already shown returns without emitting anything.
    if (view_ == view)
        return;
    view_ = view;
    notify(MonitorChange::navigation);
}

void IntegrationMonitorState::openSettings() { selectView(MonitorView::settings); }

QCoro::Task<> IntegrationMonitorState::closeSettings()
{
    // The store writes before it returns, so the flag is on disk first.
    if (preferences_) {
        // A failed write is only logged. The in-memory flag below is still set, so the checklist
        // stays hidden for this session even when nothing was stored.
        try {
            preferences_->setBool(settingsDismissedKey, true);
        } catch (const std::exception &error) {
            qWarning("Preferencia nao gravada: %s", error.what());
        }
    }
    settingsDismissed_ = true;
    // Leaves the settings screen only if it is the one shown. The navigation change is emitted
    // either way, because settingsDismissed_ changed.
    if (view_ == MonitorView::settings)
        view_ = MonitorView::products;
    notify(MonitorChange::navigation);
    co_return;
}

void IntegrationMonitorState::setSidebarCollapsed(bool collapsed)
{
    sidebarCollapsed_ = collapsed;
    // The view updates before the write, so a store failure leaves the sidebar as chosen for this
    // session only.
    notify(MonitorChange::navigation);
    if (preferences_) {
        try {
            preferences_->setBool(sidebarCollapsedKey, collapsed);
        } catch (const std::exception &error) {
            qWarning("Preferencia nao gravada: %s", error.what());
        }
    }
}

void IntegrationMonitorState::handleVersionTap()
{
    // Once unlocked, further taps are ignored and the counter is not reset. Example: taps 1 to 6
    // only raise the count and emit navigation; the 7th sets editUnlocked_ and shows the toast.
    if (editUnlocked_)
        return;
    ++versionTapCount_;
    if (versionTapCount_ >= versionTapsToUnlock) {
        editUnlocked_ = true;
        notify(MonitorChange::navigation);
        Q_EMIT toastRequested(MonitorToast::info, QStringLiteral("Alteracao liberada"),
                              QStringLiteral("Dados liberados para alteracao nesta sessao."));
        return;
    }
    notify(MonitorChange::navigation);
}

// ----- Setup checklist -------------------------------------------------------

QList<BranchConfig> IntegrationMonitorState::enabledBranchesWithoutToken() const
{
    QList<BranchConfig> result;
    for (const BranchConfig &branch : form_.branches)
        if (branch.enabled && branch.tokenAlias.trimmed().isEmpty())
            result.append(branch);
    return result;
}

bool IntegrationMonitorState::hasLocalVireveveConfig() const
{
    // The user is trimmed but the password is not, so a password made only of spaces counts as
    // filled in.
    return !form_.vireveveUserController.text().trimmed().isEmpty()
           && !form_.virevevePasswordController.text().isEmpty();
}

bool IntegrationMonitorState::hasStartupSetupIssues() const
{
    // An issue is any of three cases: the ERP is not ready and no local login is typed, an enabled
    // branch has no key, or the ERP is ready but no branch is loaded.
    return (!vireveveReady_ && !hasLocalVireveveConfig()) || !enabledBranchesWithoutToken().isEmpty()
           || (vireveveReady_ && form_.branches.isEmpty());
}

QStringList IntegrationMonitorState::startupSetupMissingItems() const
{
    QStringList items;
    const bool userMissing = form_.vireveveUserController.text().trimmed().isEmpty();
    const bool passwordMissing = form_.virevevePasswordController.text().isEmpty();
    if (userMissing)
        items << QStringLiteral("Usuario do Vireveve.");
    if (passwordMissing)
        items << QStringLiteral("Senha do Vireveve.");
    // The validation item appears only when both credentials are typed but the ERP is not ready
    // and no branch has been loaded.
    if (!vireveveReady_ && !userMissing && !passwordMissing && form_.branches.isEmpty())
        items << QStringLiteral("Validar acesso ao Vireveve usando C:\\Brevan\\Vireveve\\conexao.xml.");
    const QList<BranchConfig> withoutToken = enabledBranchesWithoutToken();
    if (!withoutToken.isEmpty()) {
        QStringList names;
        // Names at most four branches. Example: six branches without a key give "A, B, C, D e mais
        // 2.".
        for (qsizetype i = 0; i < withoutToken.size() && i < 4; ++i)
            names << withoutToken[i].name;
        QString item = QStringLiteral("Chave VarnoFiscal das filiais habilitadas: ") + names.join(QStringLiteral(", "));
        if (withoutToken.size() > 4)
            item += QStringLiteral(" e mais ") + QString::number(withoutToken.size() - 4);
        items << item + QLatin1Char('.');
    }
    if (form_.branches.isEmpty() && vireveveReady_)
        items << QStringLiteral("Carregar filiais reais do Vireveve.");
    return items;
}

bool IntegrationMonitorState::showsSetupChecklist() const
{
    // Waits for the settings load, stays off once dismissed, and is hidden while the settings
    // screen itself is shown.
    return settingsLoaded_ && !settingsDismissed_ && hasStartupSetupIssues() && view_ != MonitorView::settings;
}

// ----- Derived flags ---------------------------------------------------------

bool IntegrationMonitorState::anyRoutineBusy() const
{
    // Counts the followed routine and three manual sends only. Full load, period resend, LC 224
    // and token capture do not count here.
    return activityRunning_ || sending0200_ || sendingPricing_ || checkingProductReturns_;
}

bool IntegrationMonitorState::settingsRoutineRunning() const
{
    // True only while the followed routine is the returns check or the 0200 send.
    return activityRunning_
           && (activityProgressKey_ == QLatin1String(activityKeyReturns)
               || activityProgressKey_ == QLatin1String(activityKeySend0200));
}

std::optional<QString> IntegrationMonitorState::activityKey() const
{
    // The followed key wins. Otherwise the "key" field of the progress document is used, and only
    // when that document is an object.
    if (activityProgressKey_)
        return activityProgressKey_;
    if (activityProgress_.is_object() && activityProgress_.contains("key"))
        return jsonText(activityProgress_["key"]);
    return std::nullopt;
}

// ----- Settings-screen setters -----------------------------------------------

void IntegrationMonitorState::replaceBranch(const QString &branchId, const BranchConfig::Changes &changes)
{
    // Rewrites every branch whose id matches. No match changes nothing, yet the callers still emit
    // their change.
    for (BranchConfig &branch : form_.branches)
        if (branch.id == branchId)
            branch = branch.copyWith(changes);
}

void IntegrationMonitorState::setBranchMonitoring(const QString &branchId, bool enabled)
{
    // Writes the enabled map and the branch list, so both agree. The map gets an entry even when
    // no branch has this id.
    form_.branchEnabled[branchId] = enabled;
    BranchConfig::Changes changes;
    changes.enabled = enabled;
    replaceBranch(branchId, changes);
    notify(MonitorChange::branches);
}

void IntegrationMonitorState::setBranchDefaultEntryOrigin(const QString &branchId, const QString &code)
{
    BranchConfig::Changes changes;
    // Stores the normalized text, not the code as given.
    changes.defaultEntryOrigin = normalizeEntryOriginText(code);
    replaceBranch(branchId, changes);
    notify(MonitorChange::branches);
}

void IntegrationMonitorState::setBranchDefaultOutputScenario(const QString &branchId, const QString &code)
{
    BranchConfig::Changes changes;
    changes.defaultOutputScenario = normalizeOutputScenarioText(code);
    replaceBranch(branchId, changes);
    notify(MonitorChange::branches);
}

void IntegrationMonitorState::setBranchTaxRegime(const QString &branchId, const QString &code)
{
    const QString regime = normalizeTaxRegimeText(code);
    // Also updates the per-branch text field, so a list rebuilt from the fields keeps the new
    // regime. The other branch setters touch only the branch list.
    varno::syncControllerText(form_.branchTaxRegimeControllers, branchId, regime);
    BranchConfig::Changes changes;
    changes.taxRegime = regime;
    replaceBranch(branchId, changes);
    notify(MonitorChange::branches);
}

void IntegrationMonitorState::onLc224BranchChanged(const QString &branchId)
{
    lc224BranchId_ = branchId;
    // Drops the preview, its fingerprint and its message, so a preview made for the previous
    // branch is not shown under the new one.
    lc224PreviewFingerprint_.reset();
    lc224Preview_.clear();
    lc224Message_.clear();
    notify(MonitorChange::data);
}

void IntegrationMonitorState::setFlag(bool &flag, bool value)
{
    // Shared by every boolean form setter: it writes the field by reference, then emits a form
    // change.
    flag = value;
    notify(MonitorChange::form);
}

void IntegrationMonitorState::onPricingEnabledChanged(bool value) { setFlag(form_.pricingEnabled, value); }
void IntegrationMonitorState::onSkipFiscalDocumentsWithoutAccessKeyChanged(bool value)
{
    setFlag(form_.skipFiscalDocumentsWithoutAccessKey, value);
}
void IntegrationMonitorState::onApplyReleasedProductPricesChanged(bool value)
{
    setFlag(form_.applyReleasedProductPrices, value);
}
void IntegrationMonitorState::onRequireProductPriceApprovalChanged(bool value)
{
    setFlag(form_.requireProductPriceApproval, value);
}
void IntegrationMonitorState::onStoreInVireveveManifestTablesChanged(bool value)
{
    setFlag(form_.storeInVireveveManifestTables, value);
}
void IntegrationMonitorState::onFiscalDocumentsMonitoringChanged(bool value)
{
    setFlag(form_.fiscalDocumentsMonitoringEnabled, value);
}
void IntegrationMonitorState::onApplyTaxCorrectionsToItemsChanged(bool value)
{
    setFlag(form_.applyTaxCorrectionsToItems, value);
}
void IntegrationMonitorState::onFiscalEntryEnabledChanged(bool value) { setFlag(form_.fiscalEntryEnabled, value); }
void IntegrationMonitorState::onFiscalEntryAutomaticModeChanged(bool value)
{
    setFlag(form_.fiscalEntryAutomaticMode, value);
}

} // namespace varno
