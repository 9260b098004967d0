#pragma once

#include "helpers/TextController.h"
#include "models/BranchConfig.h"
#include "models/IcmsRules.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

namespace varno {

// The classification service's integration API: the pricing base address
// when none is typed, and the fixed fiscal-entry base address.
inline const QString varnoFiscalIntegrationUrl = QStringLiteral("https://api.varnofiscal.com.br/v1");
// Host of the service's retired pricing API; an address on it is replaced.
inline const QString retiredVarnoFiscalPricingHost = QStringLiteral("pricing.varnofiscal.com.br");

// One text controller per branch, keyed by branch id. The controllers live as
// long as the form: a branch that leaves the list keeps its entry.
using BranchTextControllers = std::map<QString, std::unique_ptr<TextController>>;

// The settings form the central controller owns: one text controller per
// setting, the flags, the branch list and the per-branch fields. The settings
// screen binds its inputs to these; the settings document is built from them
// and a stored document is applied to them.
struct SettingsForm final {
    // The credentials start with the legacy preferences, when there are any.
    explicit SettingsForm(const QString &legacyVireveveUser = {}, const QString &legacyVirevevePassword = {})
        : vireveveUserController(legacyVireveveUser)
        , virevevePasswordController(legacyVirevevePassword)
    {
    }
    SettingsForm(const SettingsForm &) = delete;
    SettingsForm &operator=(const SettingsForm &) = delete;

    TextController webhookController { QString() };
    TextController returnCheckTimeController { QStringLiteral("01:00") };
    TextController send0200Time1Controller { QStringLiteral("08:00") };
    TextController send0200Time2Controller { QStringLiteral("18:00") };
    TextController pricingIntervalController { QStringLiteral("20") };
    TextController fiscalEntryIntervalController { QStringLiteral("30") };
    TextController fiscalEntryPageSizeController { QStringLiteral("100") };
    TextController icmsCfopRulesController { defaultIcmsCfopRulesJsonText };
    TextController icmsCstCsosnMappingsController { defaultIcmsCstCsosnMappingsJsonText };
    TextController lc224InclusionController { QString() };
    TextController lc224ExceptionController { QString() };
    TextController pricingBaseUrlController { varnoFiscalIntegrationUrl };
    TextController pricingPriceCheckIntervalController { QStringLiteral("5") };
    TextController vireveveUserController;
    TextController virevevePasswordController;

    bool pricingEnabled = false;
    bool skipFiscalDocumentsWithoutAccessKey = false;
    bool applyReleasedProductPrices = false;
    bool requireProductPriceApproval = false;
    bool storeInVireveveManifestTables = false;
    bool fiscalDocumentsMonitoringEnabled = true;
    bool applyTaxCorrectionsToItems = true;
    bool fiscalEntryEnabled = false;
    bool fiscalEntryAutomaticMode = false;

    QList<BranchConfig> branches;

    BranchTextControllers branchNameControllers;
    BranchTextControllers branchCnpjControllers;
    BranchTextControllers branchCityControllers;
    BranchTextControllers branchUfControllers;
    BranchTextControllers branchTokenAliasControllers;
    BranchTextControllers branchTestTokenControllers;
    BranchTextControllers branchSquareMetersControllers;
    BranchTextControllers branchMunicipalCodeControllers;
    BranchTextControllers branchTaxRegimeControllers;
    BranchTextControllers branchSpedProfileControllers;
    BranchTextControllers branchActivityTypeControllers;
    BranchTextControllers branchStateRegistrationControllers;
    BranchTextControllers branchStreetControllers;
    BranchTextControllers branchNumberControllers;
    BranchTextControllers branchDistrictControllers;
    std::map<QString, bool> branchEnabled;
};

// The controller of a branch in a map, or null when the branch has none.
TextController *branchController(const BranchTextControllers &controllers, const QString &branchId);

// The branch's controller, created empty when missing; its text becomes the
// value only when it differs, so a bound field keeps its caret otherwise.
TextController &syncControllerText(BranchTextControllers &controllers, const QString &branchId, const QString &text);

// Brings every per-branch controller and enabled flag in line with the
// form's branch list.
void syncControllers(SettingsForm &form);

// The branch list rebuilt from the per-branch fields, in list order; a branch
// without a controller for a field keeps its own value.
QList<BranchConfig> currentBranchSettingsFromControllers(const SettingsForm &form);

} // namespace varno
