/*
 * Backs the settings widgets in tests with plain values instead of a controller. Each getter
 * returns a reference to a public member, so a test edits that member, calls notify with the
 * change flags and lets the view read again; edits the view makes go straight into the same
 * members. Form-level text fields and flags live in form, and the per-branch text fields live in
 * fifteen maps kept in step with branchList by setBranches. Every action appends a formatted
 * string to calls and, when a task is expected, returns one from record, so tests assert on the
 * strings and their order.
 */
#pragma once

// A settings-screen source for widget tests: every value is a public member
// the test sets, every action is recorded in `calls` (with its arguments) and
// does nothing else. `notify` emits `changed` as the controller would.

#include "features/settings/SettingsViewSource.h"

#include <QStringList>

#include <functional>

namespace varno::testing {

class FakeSettingsViewSource final : public SettingsViewSource {
public:
    FakeSettingsViewSource() = default;

    // The only way the view learns of an edited member: nothing here emits changed by itself.
    void notify(MonitorChanges what) { Q_EMIT changed(what); }

    // Sets the branch list and gives every branch its field controllers with
    // the branch's values, as the controller does.
    void setBranches(QList<BranchConfig> list)
    {
        // The list is moved in; sync then only adds or updates entries, so ids seen before keep
        // their existing TextController objects and ids dropped from the list keep their entries
        // in the maps.
        branchList = std::move(list);
        // as_const keeps the range-for from detaching the list that was just moved in.
        for (const BranchConfig &branch : std::as_const(branchList)) {
            sync(names, branch.id, branch.name);
            sync(cnpjs, branch.id, branch.cnpj);
            sync(cities, branch.id, branch.city);
            sync(ufs, branch.id, branch.uf);
            sync(tokens, branch.id, branch.tokenAlias);
            sync(testTokens, branch.id, branch.testToken);
            sync(squareMeters, branch.id, branch.squareMeters);
            sync(municipalCodes, branch.id, branch.municipalCode);
            sync(taxRegimes, branch.id, branch.taxRegime);
            sync(spedProfiles, branch.id, branch.spedProfile);
            sync(activityTypes, branch.id, branch.activityType);
            sync(stateRegistrations, branch.id, branch.stateRegistration);
            sync(streets, branch.id, branch.street);
            sync(numbers, branch.id, branch.number);
            sync(districts, branch.id, branch.district);
        }
    }

    // ----- Values --------------------------------------------------------
    bool routineRunning = false;
    // Title, message, progress and elapsed are returned as set, with no formatting here.
    QString title;
    QString message;
    // Starts as an empty JSON object rather than a null value.
    Json progress = Json::object();
    std::chrono::milliseconds elapsed { 0 };
    QList<BranchConfig> branchList;
    SettingsForm form;
    bool ready = false;
    bool validating = false;
    bool send0200 = false;
    bool sendPricing = false;
    bool checkingReturns = false;
    bool fullLoad = false;
    bool periodResend = false;
    bool busy = false;
    bool refreshing = false;
    bool previewing = false;
    bool applying = false;
    // Defaults to "all", the branch choice the LC224 area starts on.
    QString lc224Branch = QStringLiteral("all");
    QString lc224Text;
    QList<Lc224ProductPreview> lc224Rows;
    QList<CfopPendingRule> pendingRules;
    bool loadingPendingRules = false;
    // Default status text the view shows until a test replaces it.
    QString statusMessage = QStringLiteral("Configure e valide o Vireveve para liberar o monitor.");
    QList<FiscalDocumentCertificateStatus> certificateList;
    // Branch ids whose certificate action counts as in progress; the certificate actions below
    // never touch it, so a test sets it by hand.
    QSet<QString> certificateBusy;
    // Branch ids whose token capture counts as in progress, set only by the test, not by
    // captureVarnoToken.
    QSet<QString> captures;
    bool unlocked = false;
    // Filled only through setBranches, one entry per branch id, so a branch the test adds directly
    // to branchList has no controllers.
    BranchTextControllers names, cnpjs, cities, ufs, tokens, testTokens, squareMeters, municipalCodes, taxRegimes,
        spedProfiles, activityTypes, stateRegistrations, streets, numbers, districts;

    // Every action called, as "name" or "name:argument,argument".
    QStringList calls;

    // ----- SettingsViewSource --------------------------------------------
    bool settingsRoutineRunning() const override { return routineRunning; }
    const QString &activityTitle() const override { return title; }
    const QString &activityMessage() const override { return message; }
    const Json &activityProgress() const override { return progress; }
    std::chrono::milliseconds activityElapsed() const override { return elapsed; }
    const QList<BranchConfig> &branches() const override { return branchList; }
    // The form-level controllers are the ones inside form, so text typed in the view can be read
    // back from form.
    TextController &returnCheckTimeController() override { return form.returnCheckTimeController; }
    TextController &send0200Time1Controller() override { return form.send0200Time1Controller; }
    TextController &send0200Time2Controller() override { return form.send0200Time2Controller; }
    TextController &pricingIntervalController() override { return form.pricingIntervalController; }
    TextController &fiscalEntryIntervalController() override { return form.fiscalEntryIntervalController; }
    TextController &fiscalEntryPageSizeController() override { return form.fiscalEntryPageSizeController; }
    TextController &icmsCfopRulesController() override { return form.icmsCfopRulesController; }
    TextController &icmsCstCsosnMappingsController() override { return form.icmsCstCsosnMappingsController; }
    TextController &lc224InclusionController() override { return form.lc224InclusionController; }
    TextController &lc224ExceptionController() override { return form.lc224ExceptionController; }
    TextController &pricingBaseUrlController() override { return form.pricingBaseUrlController; }
    TextController &pricingPriceCheckIntervalController() override { return form.pricingPriceCheckIntervalController; }
    TextController &vireveveUserController() override { return form.vireveveUserController; }
    TextController &virevevePasswordController() override { return form.virevevePasswordController; }
    bool vireveveReady() const override { return ready; }
    bool validatingVireveve() const override { return validating; }
    bool sending0200() const override { return send0200; }
    bool sendingPricing() const override { return sendPricing; }
    bool checkingProductReturns() const override { return checkingReturns; }
    bool sendingFiscalDocumentsFullLoad() const override { return fullLoad; }
    bool resendingFiscalDocumentsPeriod() const override { return periodResend; }
    bool anyRoutineBusy() const override { return busy; }
    bool refreshingBranches() const override { return refreshing; }
    bool previewingLc224() const override { return previewing; }
    bool applyingLc224() const override { return applying; }
    // Flags come from form and the change handlers below do not write them, so a toggle in the
    // view leaves these values unchanged unless the test updates form.
    bool pricingEnabled() const override { return form.pricingEnabled; }
    bool skipFiscalDocumentsWithoutAccessKey() const override { return form.skipFiscalDocumentsWithoutAccessKey; }
    bool applyReleasedProductPrices() const override { return form.applyReleasedProductPrices; }
    bool requireProductPriceApproval() const override { return form.requireProductPriceApproval; }
    bool storeInVireveveManifestTables() const override { return form.storeInVireveveManifestTables; }
    bool fiscalDocumentsMonitoringEnabled() const override { return form.fiscalDocumentsMonitoringEnabled; }
    bool applyTaxCorrectionsToItems() const override { return form.applyTaxCorrectionsToItems; }
    bool fiscalEntryEnabled() const override { return form.fiscalEntryEnabled; }
    bool fiscalEntryAutomaticMode() const override { return form.fiscalEntryAutomaticMode; }
    const QString &lc224BranchId() const override { return lc224Branch; }
    const QString &lc224Message() const override { return lc224Text; }
    const QList<Lc224ProductPreview> &lc224Preview() const override { return lc224Rows; }
    const QList<CfopPendingRule> &cfopPendingRules() const override { return pendingRules; }
    bool loadingCfopPendingRules() const override { return loadingPendingRules; }
    const QString &vireveveStatusMessage() const override { return statusMessage; }
    const QList<FiscalDocumentCertificateStatus> &certificates() const override { return certificateList; }
    const QSet<QString> &certificateBusyBranchIds() const override { return certificateBusy; }
    // Returned by const reference to the maps setBranches fills, so the view reaches the same
    // TextController objects the test can read.
    const BranchTextControllers &branchNameControllers() const override { return names; }
    const BranchTextControllers &branchCnpjControllers() const override { return cnpjs; }
    const BranchTextControllers &branchCityControllers() const override { return cities; }
    const BranchTextControllers &branchUfControllers() const override { return ufs; }
    const BranchTextControllers &branchTokenAliasControllers() const override { return tokens; }
    const QSet<QString> &tokenCaptureBranchIds() const override { return captures; }
    // Records only the branch id; the branch's other values are not kept.
    QCoro::Task<> captureVarnoToken(BranchConfig branch) override { return record("captureVarnoToken:" + branch.id); }
    const BranchTextControllers &branchTestTokenControllers() const override { return testTokens; }
    const BranchTextControllers &branchSquareMetersControllers() const override { return squareMeters; }
    const BranchTextControllers &branchMunicipalCodeControllers() const override { return municipalCodes; }
    const BranchTextControllers &branchTaxRegimeControllers() const override { return taxRegimes; }
    const BranchTextControllers &branchSpedProfileControllers() const override { return spedProfiles; }
    const BranchTextControllers &branchActivityTypeControllers() const override { return activityTypes; }
    const BranchTextControllers &branchStateRegistrationControllers() const override { return stateRegistrations; }
    const BranchTextControllers &branchStreetControllers() const override { return streets; }
    const BranchTextControllers &branchNumberControllers() const override { return numbers; }
    const BranchTextControllers &branchDistrictControllers() const override { return districts; }
    bool editUnlocked() const override { return unlocked; }
    // Booleans are written as the words "true" and "false".
    void setBranchMonitoring(const QString &branchId, bool enabled) override
    {
        calls << QStringLiteral("setBranchMonitoring:%1,%2").arg(branchId, enabled ? "true" : "false");
    }
    void setBranchDefaultEntryOrigin(const QString &branchId, const QString &code) override
    {
        calls << QStringLiteral("setBranchDefaultEntryOrigin:%1,%2").arg(branchId, code);
    }
    void setBranchDefaultOutputScenario(const QString &branchId, const QString &code) override
    {
        calls << QStringLiteral("setBranchDefaultOutputScenario:%1,%2").arg(branchId, code);
    }
    void setBranchTaxRegime(const QString &branchId, const QString &code) override
    {
        calls << QStringLiteral("setBranchTaxRegime:%1,%2").arg(branchId, code);
    }
    // Upload and delete record only the id and never change certificateList or certificateBusy.
    QCoro::Task<> uploadFiscalDocumentCertificate(BranchConfig branch) override
    {
        return record("uploadFiscalDocumentCertificate:" + branch.id);
    }
    QCoro::Task<> deleteFiscalDocumentCertificate(BranchConfig branch) override
    {
        return record("deleteFiscalDocumentCertificate:" + branch.id);
    }
    // Each routine action returns a task that does nothing beyond recording, so the view's loading
    // state depends only on the flags the test sets.
    QCoro::Task<> send0200Now() override { return record("send0200Now"); }
    QCoro::Task<> sendPricingNow() override { return record("sendPricingNow"); }
    QCoro::Task<> checkProductReturnsNow() override { return record("checkProductReturnsNow"); }
    QCoro::Task<> sendFiscalDocumentsFullLoad() override { return record("sendFiscalDocumentsFullLoad"); }
    QCoro::Task<> resendFiscalDocumentsPeriod() override { return record("resendFiscalDocumentsPeriod"); }
    QCoro::Task<> refreshBranchesFromVireveve() override { return record("refreshBranchesFromVireveve"); }
    // A plain call, not a task, so it appends directly; lc224Branch is not changed.
    void onLc224BranchChanged(const QString &branchId) override { calls << "onLc224BranchChanged:" + branchId; }
    QCoro::Task<> onImportLc224Inclusion() override { return record("onImportLc224Inclusion"); }
    QCoro::Task<> onImportLc224Exception() override { return record("onImportLc224Exception"); }
    QCoro::Task<> previewLc224() override { return record("previewLc224"); }
    QCoro::Task<> applyLc224() override { return record("applyLc224"); }
    QCoro::Task<> loadCfopPendingRules() override { return record("loadCfopPendingRules"); }
    // Each toggle handler records its own name with the new value through setting.
    void onPricingEnabledChanged(bool value) override { setting("onPricingEnabledChanged", value); }
    void onSkipFiscalDocumentsWithoutAccessKeyChanged(bool value) override
    {
        setting("onSkipFiscalDocumentsWithoutAccessKeyChanged", value);
    }
    void onApplyReleasedProductPricesChanged(bool value) override
    {
        setting("onApplyReleasedProductPricesChanged", value);
    }
    void onRequireProductPriceApprovalChanged(bool value) override
    {
        setting("onRequireProductPriceApprovalChanged", value);
    }
    void onStoreInVireveveManifestTablesChanged(bool value) override
    {
        setting("onStoreInVireveveManifestTablesChanged", value);
    }
    void onFiscalDocumentsMonitoringChanged(bool value) override
    {
        setting("onFiscalDocumentsMonitoringChanged", value);
    }
    void onApplyTaxCorrectionsToItemsChanged(bool value) override
    {
        setting("onApplyTaxCorrectionsToItemsChanged", value);
    }
    void onFiscalEntryEnabledChanged(bool value) override { setting("onFiscalEntryEnabledChanged", value); }
    void onFiscalEntryAutomaticModeChanged(bool value) override { setting("onFiscalEntryAutomaticModeChanged", value); }
    // Save and close are recorded like any other action; nothing is validated or stored.
    QCoro::Task<> saveSettings() override { return record("saveSettings"); }
    QCoro::Task<> closeSettings() override { return record("closeSettings"); }

private:
    // operator[] inserts an empty pointer for a new id, so a controller is made once per id and
    // only its text is replaced on later calls.
    static void sync(BranchTextControllers &map, const QString &id, const QString &text)
    {
        auto &controller = map[id];
        if (!controller)
            controller = std::make_unique<TextController>();
        controller->setText(text);
    }
    // The string is taken by value, so the coroutine keeps its own copy even when the caller
    // passes a temporary built by concatenation.
    QCoro::Task<> record(QString call)
    {
        calls << call;
        co_return;
    }
    // Same format as the other calls, "name:true" or "name:false".
    void setting(const char *name, bool value)
    {
        calls << QStringLiteral("%1:%2").arg(QLatin1String(name), value ? "true" : "false");
    }
};

} // namespace varno::testing
