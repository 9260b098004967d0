#pragma once

#include "features/MonitorScreens.h"
#include "features/settings/SettingsViewSource.h"
#include "helpers/Clock.h"
#include "helpers/Json.h"
#include "models/BranchConfig.h"
#include "models/BranchDiagnostic.h"
#include "models/CfopPendingRule.h"
#include "models/FiscalDocumentCertificateStatus.h"
#include "models/Lc224ProductPreview.h"
#include "models/MonitorChanges.h"
#include "models/MonitorView.h"
#include "models/SettingsForm.h"
#include "models/VarnoFiscalActivityTexts.h"
#include "models/VarnoFiscalLockStatus.h"
#include "models/VireveveBootstrapResult.h"
#include "services/AppUpdateTypes.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace varno {

class PreferencesStore;
struct HttpResponse;

// The central controller: the settings form, the branches, the flags of every
// operation it runs, the routine it follows against the service and the
// screen that is selected. It draws nothing; IntegrationMonitor draws it and
// tests drive it without a window. Every change batch ends in one `changed`.
class IntegrationMonitorState final : public SettingsViewSource {
    Q_OBJECT
public:
    // The preferences store may be absent; then nothing is stored.
    explicit IntegrationMonitorState(std::shared_ptr<PreferencesStore> preferences, QObject *parent = nullptr);
    ~IntegrationMonitorState() override;
    IntegrationMonitorState(const IntegrationMonitorState &) = delete;
    IntegrationMonitorState &operator=(const IntegrationMonitorState &) = delete;

    // ----- Callbacks handed to the screens -----------------------------------
    // Validates the ERP login through the backend, then reloads the pending
    // CFOP rules, the branch diagnostics and the lock status. Throws
    // OperationError with the message when the login is missing or the ERP is
    // not ready.
    QCoro::Task<> onRefreshMonitorData();
    // Starts following a routine (also what the 5 s poll does when it finds one busy).
    void onStartActivity(const QString &title, const QString &message,
        std::optional<QString> progressKey = std::nullopt, std::optional<QDateTime> startedAt = std::nullopt);
    // Stops following it and shows its final lines for 8 s.
    void onFinishActivity(const QString &title, const QString &message);
    // The three as values that stop doing anything once the controller is gone.
    MonitorCallbacks callbacks();

    // ----- Navigation and access ---------------------------------------------
    MonitorView view() const { return view_; }
    bool sidebarCollapsed() const { return sidebarCollapsed_; }
    bool settingsDismissed() const { return settingsDismissed_; }
    bool editUnlocked() const override { return editUnlocked_; }
    int versionTapCount() const { return versionTapCount_; }
    static constexpr int versionTapsToUnlock = 7;

    void selectView(MonitorView view);
    void openSettings();
    QCoro::Task<> closeSettings() override;
    void setSidebarCollapsed(bool collapsed);
    void handleVersionTap();

    // ----- Setup checklist ---------------------------------------------------
    QList<BranchConfig> enabledBranchesWithoutToken() const;
    bool hasStartupSetupIssues() const;
    QStringList startupSetupMissingItems() const;
    // The body takes the checklist's place now.
    bool showsSetupChecklist() const;

    // ----- Settings load and ERP connection ----------------------------------
    bool settingsLoaded() const { return settingsLoaded_; }
    bool settingsRecoveryRequired() const { return settingsRecoveryRequired_; }
    bool bootstrapping() const { return bootstrapping_; }
    bool bootstrapRetryPending() const { return bootstrapRetryTimer_->isActive(); }
    bool vireveveReady() const override { return vireveveReady_; }
    bool validatingVireveve() const override { return validatingVireveve_; }
    const QString &vireveveStatusMessage() const override { return vireveveStatusMessage_; }
    bool hasLocalVireveveConfig() const;

    QCoro::Task<> bootstrapStoredSettings();
    QCoro::Task<bool> loadSettingsFromBackend();
    QCoro::Task<> persistLocalSettings();
    QCoro::Task<> loadFiscalDocumentCertificates();
    QCoro::Task<VireveveBootstrapResult> validateVireveveConnection();
    static VireveveBootstrapResult vireveveBootstrapResultFromResponse(const HttpResponse &response);
    QCoro::Task<> validateVireveveOnStartup();
    QCoro::Task<> refreshMonitorData();
    QCoro::Task<VireveveBootstrapResult> saveSettingsOnBackend(QList<BranchConfig> branches);
    QCoro::Task<> saveSettings() override;
    QCoro::Task<> loadCfopPendingRules() override;
    QCoro::Task<> loadBranchDiagnostics();
    QCoro::Task<> loadVarnoFiscalLockStatus();

    // The merge of branches that came back from the backend with the form.
    // `absent`: the registration fields each returned branch left out, which
    // keep the local branch's values.
    QList<BranchConfig> mergeBranchTokens(const QList<BranchConfig> &returned,
        std::optional<QList<BranchConfig>> localBranches = std::nullopt, bool preserveLocalBranchData = false,
        const QHash<QString, quint32> &absent = {}) const;
    void replaceBranchesFromBackend(const VireveveBootstrapResult &result);
    void syncControllers();
    // The branch list rebuilt from the per-branch form fields.
    QList<BranchConfig> currentBranchSettingsFromControllers() const;
    const std::map<QString, bool> &branchEnabled() const { return form_.branchEnabled; }

    // ----- Data held for the dashboard and the settings screen ---------------
    const QList<BranchConfig> &branches() const override { return form_.branches; }
    const QList<BranchDiagnostic> &branchDiagnostics() const { return branchDiagnostics_; }
    const VarnoFiscalLockStatus &lockStatus() const { return lockStatus_; }
    const QList<FiscalDocumentCertificateStatus> &certificates() const override { return certificates_; }
    const QList<CfopPendingRule> &cfopPendingRules() const override { return cfopPendingRules_; }
    bool loadingCfopPendingRules() const override { return loadingCfopPendingRules_; }
    const QString &lc224BranchId() const override { return lc224BranchId_; }
    const std::optional<QString> &lc224PreviewFingerprint() const { return lc224PreviewFingerprint_; }
    const QString &lc224Message() const override { return lc224Message_; }
    const QList<Lc224ProductPreview> &lc224Preview() const override { return lc224Preview_; }

    // ----- Operations in progress --------------------------------------------
    bool sending0200() const override { return sending0200_; }
    bool sendingPricing() const override { return sendingPricing_; }
    bool checkingProductReturns() const override { return checkingProductReturns_; }
    bool sendingFiscalDocumentsFullLoad() const override { return sendingFiscalDocumentsFullLoad_; }
    bool resendingFiscalDocumentsPeriod() const override { return resendingFiscalDocumentsPeriod_; }
    bool refreshingBranches() const override { return refreshingBranches_; }
    bool previewingLc224() const override { return previewingLc224_; }
    bool applyingLc224() const override { return applyingLc224_; }
    const QSet<QString> &tokenCaptureBranchIds() const override { return tokenCaptureBranchIds_; }
    const QSet<QString> &certificateBusyBranchIds() const override { return certificateBusyBranchIds_; }
    bool checkingForUpdate() const { return checkingForUpdate_; }
    bool installingUpdate() const { return installingUpdate_; }
    bool anyRoutineBusy() const override;
    bool settingsRoutineRunning() const override;

    // ----- Routine tracking --------------------------------------------------
    bool activityRunning() const { return activityRunning_; }
    bool activityStatusAvailable() const { return activityStatusAvailable_; }
    bool activitySyncInProgress() const { return activitySyncInProgress_; }
    bool progressPollInFlight() const { return progressPollInFlight_.has_value(); }
    const QString &activityTitle() const override { return activityTitle_; }
    const QString &activityMessage() const override { return activityMessage_; }
    std::chrono::milliseconds activityElapsed() const override { return activityElapsed_; }
    const std::optional<QDateTime> &activityStartedAt() const { return activityStartedAt_; }
    const Json &activityProgress() const override { return activityProgress_; }
    const std::optional<QString> &activityProgressKey() const { return activityProgressKey_; }
    // The key the shell shows the routine under: the followed key, else the
    // progress document's own.
    std::optional<QString> activityKey() const;
    std::chrono::milliseconds returnCountdown() const { return returnCountdown_; }
    const std::optional<QDateTime> &nextReturnCheckAt() const { return nextReturnCheckAt_; }

    QCoro::Task<> syncVarnoFiscalActivityState();
    void startVarnoFiscalActivity(const QString &title, const QString &message,
        std::optional<QString> progressKey = std::nullopt, std::optional<QDateTime> startedAt = std::nullopt);
    void finishVarnoFiscalActivity(const QString &title, const QString &message);
    QCoro::Task<> pollVarnoFiscalActivityProgress();
    QCoro::Task<std::optional<VarnoFiscalLockStatus>> readVarnoFiscalLockStatus();
    void scheduleNextVarnoFiscalReturnCheck(bool notifyChange = true);
    QDateTime nextScheduledReturnCheck() const;

    // ----- Settings form -----------------------------------------------------
    const SettingsForm &settingsForm() const { return form_; }
    TextController &webhookController() { return form_.webhookController; }
    TextController &returnCheckTimeController() override { return form_.returnCheckTimeController; }
    TextController &send0200Time1Controller() override { return form_.send0200Time1Controller; }
    TextController &send0200Time2Controller() override { return form_.send0200Time2Controller; }
    TextController &pricingIntervalController() override { return form_.pricingIntervalController; }
    TextController &fiscalEntryIntervalController() override { return form_.fiscalEntryIntervalController; }
    TextController &fiscalEntryPageSizeController() override { return form_.fiscalEntryPageSizeController; }
    TextController &icmsCfopRulesController() override { return form_.icmsCfopRulesController; }
    TextController &icmsCstCsosnMappingsController() override { return form_.icmsCstCsosnMappingsController; }
    TextController &lc224InclusionController() override { return form_.lc224InclusionController; }
    TextController &lc224ExceptionController() override { return form_.lc224ExceptionController; }
    TextController &pricingBaseUrlController() override { return form_.pricingBaseUrlController; }
    TextController &pricingPriceCheckIntervalController() override { return form_.pricingPriceCheckIntervalController; }
    TextController &vireveveUserController() override { return form_.vireveveUserController; }
    TextController &virevevePasswordController() override { return form_.virevevePasswordController; }

    bool pricingEnabled() const override { return form_.pricingEnabled; }
    bool skipFiscalDocumentsWithoutAccessKey() const override { return form_.skipFiscalDocumentsWithoutAccessKey; }
    bool applyReleasedProductPrices() const override { return form_.applyReleasedProductPrices; }
    bool requireProductPriceApproval() const override { return form_.requireProductPriceApproval; }
    bool storeInVireveveManifestTables() const override { return form_.storeInVireveveManifestTables; }
    bool fiscalDocumentsMonitoringEnabled() const override { return form_.fiscalDocumentsMonitoringEnabled; }
    bool applyTaxCorrectionsToItems() const override { return form_.applyTaxCorrectionsToItems; }
    bool fiscalEntryEnabled() const override { return form_.fiscalEntryEnabled; }
    bool fiscalEntryAutomaticMode() const override { return form_.fiscalEntryAutomaticMode; }

    const BranchTextControllers &branchNameControllers() const override { return form_.branchNameControllers; }
    const BranchTextControllers &branchCnpjControllers() const override { return form_.branchCnpjControllers; }
    const BranchTextControllers &branchCityControllers() const override { return form_.branchCityControllers; }
    const BranchTextControllers &branchUfControllers() const override { return form_.branchUfControllers; }
    const BranchTextControllers &branchTokenAliasControllers() const override
    {
        return form_.branchTokenAliasControllers;
    }
    const BranchTextControllers &branchTestTokenControllers() const override
    {
        return form_.branchTestTokenControllers;
    }
    const BranchTextControllers &branchSquareMetersControllers() const override
    {
        return form_.branchSquareMetersControllers;
    }
    const BranchTextControllers &branchMunicipalCodeControllers() const override
    {
        return form_.branchMunicipalCodeControllers;
    }
    const BranchTextControllers &branchTaxRegimeControllers() const override
    {
        return form_.branchTaxRegimeControllers;
    }
    const BranchTextControllers &branchSpedProfileControllers() const override
    {
        return form_.branchSpedProfileControllers;
    }
    const BranchTextControllers &branchActivityTypeControllers() const override
    {
        return form_.branchActivityTypeControllers;
    }
    const BranchTextControllers &branchStateRegistrationControllers() const override
    {
        return form_.branchStateRegistrationControllers;
    }
    const BranchTextControllers &branchStreetControllers() const override { return form_.branchStreetControllers; }
    const BranchTextControllers &branchNumberControllers() const override { return form_.branchNumberControllers; }
    const BranchTextControllers &branchDistrictControllers() const override { return form_.branchDistrictControllers; }

    // ----- Settings-screen actions -------------------------------------------
    void setBranchMonitoring(const QString &branchId, bool enabled) override;
    void setBranchDefaultEntryOrigin(const QString &branchId, const QString &code) override;
    void setBranchDefaultOutputScenario(const QString &branchId, const QString &code) override;
    void setBranchTaxRegime(const QString &branchId, const QString &code) override;
    void onLc224BranchChanged(const QString &branchId) override;
    void onPricingEnabledChanged(bool value) override;
    void onSkipFiscalDocumentsWithoutAccessKeyChanged(bool value) override;
    void onApplyReleasedProductPricesChanged(bool value) override;
    void onRequireProductPriceApprovalChanged(bool value) override;
    void onStoreInVireveveManifestTablesChanged(bool value) override;
    void onFiscalDocumentsMonitoringChanged(bool value) override;
    void onApplyTaxCorrectionsToItemsChanged(bool value) override;
    void onFiscalEntryEnabledChanged(bool value) override;
    void onFiscalEntryAutomaticModeChanged(bool value) override;

    // Service key capture, certificates and LC 224
    // (IntegrationMonitorSettingsActions.cpp); the routines started by hand
    // (IntegrationMonitorRoutines.cpp). None of them throws.
    QCoro::Task<> captureVarnoToken(BranchConfig branch) override;
    QCoro::Task<> uploadFiscalDocumentCertificate(BranchConfig branch) override;
    QCoro::Task<> deleteFiscalDocumentCertificate(BranchConfig branch) override;
    QCoro::Task<> send0200Now() override;
    QCoro::Task<> sendPricingNow() override;
    QCoro::Task<> checkProductReturnsNow() override;
    QCoro::Task<> sendFiscalDocumentsFullLoad() override;
    QCoro::Task<> resendFiscalDocumentsPeriod() override;
    QCoro::Task<> refreshBranchesFromVireveve() override;
    QCoro::Task<> onImportLc224Inclusion() override;
    QCoro::Task<> onImportLc224Exception() override;
    QCoro::Task<> previewLc224() override;
    QCoro::Task<> applyLc224() override;
    // The application update (ApplicationUpdateFlow.cpp): one check 2 s
    // after start, the offer, the download and the hand-over.
    QCoro::Task<> checkForApplicationUpdate();
    // Where the check looks; the build's channel unless a test names another.
    void setApplicationUpdateChannel(AppUpdateChannel channel) { updateChannel_ = std::move(channel); }

    // The LC 224 request body for the branch the card shows and the two list
    // texts as typed.
    Json lc224Payload() const;
    // A branch that is monitored and has a service key typed, on the list
    // rebuilt from the form.
    bool hasActiveVarnoFiscalToken() const;
    // The refusal text of a settings-screen request: the body, or the status.
    static QString httpBodyMessage(const HttpResponse &response);

Q_SIGNALS:
    // A toast for the window the controller is drawn in.
    void toastRequested(varno::MonitorToast kind, const QString &title, const QString &message);
    // A message in the window's bottom message bar.
    void snackBarRequested(const QString &message);

private:
    void notify(MonitorChanges what) { Q_EMIT changed(what); }
    void showAppUpdateDialog(const AppUpdateInfo &info);
    QCoro::Task<> downloadAndInstallApplicationUpdate(AppUpdateInfo info);
    QWidget *updateDialogOwner() const;
    void showSettingsAutomatically();
    void setFlag(bool &flag, bool value);
    void replaceBranch(const QString &branchId, const BranchConfig::Changes &changes);
    void disposeBranchControllers();

    void showVarnoFiscalStatusUnavailable();
    void startVarnoFiscalActivityProgressPolling();
    void updateVarnoFiscalActivityElapsed();
    void setVarnoFiscalReturnCountdown(std::chrono::milliseconds remaining, bool notifyChange = true);
    void updateVarnoFiscalReturnCountdown();
    void startProgressPollTask();
    ClockTimer *makeTimer(bool singleShot);

    // Manual routines.
    using BusyFlag = bool IntegrationMonitorState::*;
    using RoutineBody = std::function<Json(const SettingsForm &, const QList<BranchConfig> &)>;
    void warn(const QString &message);
    bool documentSendGuardsPass();
    QCoro::Task<std::optional<QList<BranchConfig>>> saveBeforeRoutine(QString pausedTitle);
    QCoro::Task<> sendFiscalDocumentsManual(QString activityMessage, QString activityTitle, RoutineBody body,
        QString nothingSentTitle, QString path, BusyFlag flag, QString successTitle);

    // Settings-screen actions.
    QCoro::Task<> importLc224Csv(TextController *controller);
    QCoro::Task<std::optional<QString>> askCertificatePassphrase(QString branchName);
    void showInlineMessage(const QString &text);

    std::shared_ptr<PreferencesStore> preferences_;

    // Navigation and access.
    MonitorView view_ = MonitorView::products;
    bool sidebarCollapsed_ = false;
    bool settingsDismissed_ = false;
    bool editUnlocked_ = false;
    int versionTapCount_ = 0;

    // Settings form: the settings texts, the flags, the branch list and the
    // per-branch fields.
    SettingsForm form_;

    // Settings load and ERP connection.
    bool settingsLoaded_ = false;
    bool settingsRecoveryRequired_ = false;
    // Why the last read of the stored settings was refused, when its reply
    // was: the waiting line names it.
    std::optional<QString> settingsRefusal_;
    bool bootstrapping_ = false;
    bool vireveveReady_ = false;
    bool validatingVireveve_ = false;
    QString vireveveStatusMessage_ = QStringLiteral("Configure e valide o Vireveve para liberar o monitor.");

    // Operations in progress.
    bool sending0200_ = false;
    bool sendingPricing_ = false;
    bool checkingProductReturns_ = false;
    bool sendingFiscalDocumentsFullLoad_ = false;
    bool resendingFiscalDocumentsPeriod_ = false;
    bool refreshingBranches_ = false;
    bool previewingLc224_ = false;
    bool applyingLc224_ = false;
    QSet<QString> tokenCaptureBranchIds_;
    QSet<QString> certificateBusyBranchIds_;
    bool checkingForUpdate_ = false;
    bool installingUpdate_ = false;
    AppUpdateChannel updateChannel_ = AppUpdateChannel::fromBuild();

    // Data for the dashboard and the settings screen.
    QList<BranchDiagnostic> branchDiagnostics_;
    VarnoFiscalLockStatus lockStatus_; // "not loaded yet" until the first read
    QList<FiscalDocumentCertificateStatus> certificates_;
    QList<CfopPendingRule> cfopPendingRules_;
    bool loadingCfopPendingRules_ = false;
    quint64 cfopPendingRulesLoad_ = 0;
    QString lc224BranchId_ = QStringLiteral("all");
    std::optional<QString> lc224PreviewFingerprint_;
    QString lc224Message_;
    QList<Lc224ProductPreview> lc224Preview_;

    // Routine tracking.
    bool activityRunning_ = false;
    bool activityStatusAvailable_ = false;
    bool activitySyncInProgress_ = false;
    QString activityTitle_;
    QString activityMessage_;
    std::chrono::milliseconds activityElapsed_ { 0 };
    std::optional<QDateTime> activityStartedAt_;
    Json activityProgress_ = Json::object();
    std::optional<QString> activityProgressKey_;
    std::chrono::milliseconds returnCountdown_ { 0 };
    std::optional<QDateTime> nextReturnCheckAt_;
    // The key whose progress request is under way, so a 2 s tick never sends
    // a second one for the same routine while the first is unanswered.
    std::optional<QString> progressPollInFlight_;

    // Timers, children of this object: the destructor stops them with it.
    ClockTimer *activitySyncTimer_;
    ClockTimer *updateCheckTimer_;
    ClockTimer *returnCountdownTimer_;
    ClockTimer *activityElapsedTimer_;
    ClockTimer *activityProgressTimer_;
    ClockTimer *activityClearTimer_;
    ClockTimer *bootstrapRetryTimer_;
};

} // namespace varno
