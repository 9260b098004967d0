/*
 * Declares the abstract QObject that the settings screen is written against. Each read is a pure
 * virtual const getter grouped by card, each edit field is a TextController handed out by
 * reference, and each action is either a plain void call or a QCoro::Task. A concrete subclass
 * owns all of the state. The screen reads that state on demand and redraws when `changed` is
 * emitted with the MonitorChanges flags of what moved. Nothing is implemented here, so a subclass
 * must supply every member before it can be instantiated.
 */
#pragma once

#include "helpers/Json.h"
#include "helpers/TextController.h"
#include "models/BranchConfig.h"
#include "models/CfopPendingRule.h"
#include "models/FiscalDocumentCertificateStatus.h"
#include "models/Lc224ProductPreview.h"
#include "models/MonitorChanges.h"
#include "models/SettingsForm.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <map>
#include <memory>

namespace varno {

// What the settings screen reads of the central controller and the actions it
// calls, in the order the screen takes them. The screen keeps no copy of this
// state: it redraws from here whenever `changed` says something it shows moved.
// Asynchronous actions report their own outcome (toasts, status line) and never
// throw to the screen.
class SettingsViewSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Virtual through QObject, so deleting a concrete source through this base runs the subclass
    // destructor.
    ~SettingsViewSource() override = default;

    // Routine card.
    virtual bool settingsRoutineRunning() const = 0;
    // The activity lines are const references to the source's own values, so reading them again
    // after `changed` gives the current text with no copy to refresh.
    virtual const QString &activityTitle() const = 0;
    virtual const QString &activityMessage() const = 0;
    virtual const Json &activityProgress() const = 0;
    virtual std::chrono::milliseconds activityElapsed() const = 0;

    // A const reference, so the screen cannot change the branch list directly; branch edits go
    // through the setters and controllers below.
    virtual const QList<BranchConfig> &branches() const = 0;

    // The settings form.
    virtual TextController &returnCheckTimeController() = 0;
    // These are non-const references with no setter per field, so whatever edits a controller
    // edits the source's own text in place.
    virtual TextController &send0200Time1Controller() = 0;
    virtual TextController &send0200Time2Controller() = 0;
    virtual TextController &pricingIntervalController() = 0;
    virtual TextController &fiscalEntryIntervalController() = 0;
    virtual TextController &fiscalEntryPageSizeController() = 0;
    virtual TextController &icmsCfopRulesController() = 0;
    virtual TextController &icmsCstCsosnMappingsController() = 0;
    virtual TextController &lc224InclusionController() = 0;
    virtual TextController &lc224ExceptionController() = 0;
    virtual TextController &pricingBaseUrlController() = 0;
    virtual TextController &pricingPriceCheckIntervalController() = 0;
    virtual TextController &vireveveUserController() = 0;
    virtual TextController &virevevePasswordController() = 0;

    virtual bool vireveveReady() const = 0;
    virtual bool validatingVireveve() const = 0;

    // Busy state of the matching buttons.
    virtual bool sending0200() const = 0;
    // Each flag is read only here; a button stays busy until the source changes the flag and
    // reports it through `changed`.
    virtual bool sendingPricing() const = 0;
    virtual bool checkingProductReturns() const = 0;
    virtual bool sendingFiscalDocumentsFullLoad() const = 0;
    virtual bool resendingFiscalDocumentsPeriod() const = 0;
    virtual bool anyRoutineBusy() const = 0;
    virtual bool refreshingBranches() const = 0;
    virtual bool previewingLc224() const = 0;
    virtual bool applyingLc224() const = 0;

    // Switches.
    virtual bool pricingEnabled() const = 0;
    virtual bool skipFiscalDocumentsWithoutAccessKey() const = 0;
    virtual bool applyReleasedProductPrices() const = 0;
    virtual bool requireProductPriceApproval() const = 0;
    virtual bool storeInVireveveManifestTables() const = 0;
    virtual bool fiscalDocumentsMonitoringEnabled() const = 0;
    virtual bool applyTaxCorrectionsToItems() const = 0;
    virtual bool fiscalEntryEnabled() const = 0;
    virtual bool fiscalEntryAutomaticMode() const = 0;

    // LC 224 card.
    virtual const QString &lc224BranchId() const = 0;
    virtual const QString &lc224Message() const = 0;
    virtual const QList<Lc224ProductPreview> &lc224Preview() const = 0;

    // Fiscal rules card.
    virtual const QList<CfopPendingRule> &cfopPendingRules() const = 0;
    virtual bool loadingCfopPendingRules() const = 0;

    virtual const QString &vireveveStatusMessage() const = 0;

    // Certificate panels.
    virtual const QList<FiscalDocumentCertificateStatus> &certificates() const = 0;
    // A set of branch ids, so several certificate panels can be busy at once and each checks only
    // its own id.
    virtual const QSet<QString> &certificateBusyBranchIds() const = 0;

    // Branch forms, one controller per branch and field.
    virtual const BranchTextControllers &branchNameControllers() const = 0;
    virtual const BranchTextControllers &branchCnpjControllers() const = 0;
    virtual const BranchTextControllers &branchCityControllers() const = 0;
    virtual const BranchTextControllers &branchUfControllers() const = 0;
    virtual const BranchTextControllers &branchTokenAliasControllers() const = 0;
    // Also a set of branch ids, tested by membership like certificateBusyBranchIds.
    virtual const QSet<QString> &tokenCaptureBranchIds() const = 0;
    // The branch is taken by value: a coroutine keeps its own copy across suspensions, so the copy
    // stays valid even if branches() is replaced before the task resumes.
    virtual QCoro::Task<> captureVarnoToken(BranchConfig branch) = 0;
    virtual const BranchTextControllers &branchTestTokenControllers() const = 0;
    virtual const BranchTextControllers &branchSquareMetersControllers() const = 0;
    virtual const BranchTextControllers &branchMunicipalCodeControllers() const = 0;
    virtual const BranchTextControllers &branchTaxRegimeControllers() const = 0;
    virtual const BranchTextControllers &branchSpedProfileControllers() const = 0;
    virtual const BranchTextControllers &branchActivityTypeControllers() const = 0;
    virtual const BranchTextControllers &branchStateRegistrationControllers() const = 0;
    virtual const BranchTextControllers &branchStreetControllers() const = 0;
    virtual const BranchTextControllers &branchNumberControllers() const = 0;
    virtual const BranchTextControllers &branchDistrictControllers() const = 0;

    // False: a single "Fiscal" tab with the ICMS rules; true: all four tabs.
    virtual bool editUnlocked() const = 0;

    // Branch form actions.
    virtual void setBranchMonitoring(const QString &branchId, bool enabled) = 0;
    virtual void setBranchDefaultEntryOrigin(const QString &branchId, const QString &code) = 0;
    virtual void setBranchDefaultOutputScenario(const QString &branchId, const QString &code) = 0;
    virtual void setBranchTaxRegime(const QString &branchId, const QString &code) = 0;
    // By value for the same reason as captureVarnoToken: the copy lives in the coroutine frame for
    // the whole upload.
    virtual QCoro::Task<> uploadFiscalDocumentCertificate(BranchConfig branch) = 0;
    virtual QCoro::Task<> deleteFiscalDocumentCertificate(BranchConfig branch) = 0;

    // Routines started by hand.
    virtual QCoro::Task<> send0200Now() = 0;
    virtual QCoro::Task<> sendPricingNow() = 0;
    virtual QCoro::Task<> checkProductReturnsNow() = 0;
    virtual QCoro::Task<> sendFiscalDocumentsFullLoad() = 0;
    virtual QCoro::Task<> resendFiscalDocumentsPeriod() = 0;
    virtual QCoro::Task<> refreshBranchesFromVireveve() = 0;

    // LC 224.
    virtual void onLc224BranchChanged(const QString &branchId) = 0;
    virtual QCoro::Task<> onImportLc224Inclusion() = 0;
    virtual QCoro::Task<> onImportLc224Exception() = 0;
    virtual QCoro::Task<> previewLc224() = 0;
    virtual QCoro::Task<> applyLc224() = 0;
    virtual QCoro::Task<> loadCfopPendingRules() = 0;

    // The nine switches; nothing is stored until the settings are saved.
    virtual void onPricingEnabledChanged(bool value) = 0;
    virtual void onSkipFiscalDocumentsWithoutAccessKeyChanged(bool value) = 0;
    virtual void onApplyReleasedProductPricesChanged(bool value) = 0;
    virtual void onRequireProductPriceApprovalChanged(bool value) = 0;
    virtual void onStoreInVireveveManifestTablesChanged(bool value) = 0;
    virtual void onFiscalDocumentsMonitoringChanged(bool value) = 0;
    virtual void onApplyTaxCorrectionsToItemsChanged(bool value) = 0;
    virtual void onFiscalEntryEnabledChanged(bool value) = 0;
    virtual void onFiscalEntryAutomaticModeChanged(bool value) = 0;

    virtual QCoro::Task<> saveSettings() = 0;
    virtual QCoro::Task<> closeSettings() = 0;

Q_SIGNALS:
    // Once per batch of changes, saying what moved.
    void changed(varno::MonitorChanges what);
};

} // namespace varno
