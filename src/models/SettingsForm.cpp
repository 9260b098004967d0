/*
 * Keeps the form's per-branch text controllers and enabled flags in step with its branch list, in
 * both directions. One table of member-pointer pairs links each controller map to the branch field
 * it edits. syncControllers pushes branch values into the controllers, and
 * currentBranchSettingsFromControllers reads their trimmed texts back into a rebuilt list. Both
 * walk the same table, so a new per-branch text field needs one entry there plus its map in the
 * form.
 */
#include "models/SettingsForm.h"

namespace varno {

namespace {

// Which branch field each per-branch controller map edits, in sync order.
struct BranchFieldBinding {
    BranchTextControllers SettingsForm::*controllers;
    QString BranchConfig::*field;
};

// Each entry pairs a map with a field through pointers to members: form.*controllers picks the map
// and branch.*field the value, so the loops below never name a field.
constexpr BranchFieldBinding branchFieldBindings[] = {
    { &SettingsForm::branchNameControllers, &BranchConfig::name },
    { &SettingsForm::branchCnpjControllers, &BranchConfig::cnpj },
    { &SettingsForm::branchCityControllers, &BranchConfig::city },
    { &SettingsForm::branchUfControllers, &BranchConfig::uf },
    { &SettingsForm::branchTokenAliasControllers, &BranchConfig::tokenAlias },
    { &SettingsForm::branchTestTokenControllers, &BranchConfig::testToken },
    { &SettingsForm::branchSquareMetersControllers, &BranchConfig::squareMeters },
    { &SettingsForm::branchMunicipalCodeControllers, &BranchConfig::municipalCode },
    { &SettingsForm::branchTaxRegimeControllers, &BranchConfig::taxRegime },
    { &SettingsForm::branchSpedProfileControllers, &BranchConfig::spedProfile },
    { &SettingsForm::branchActivityTypeControllers, &BranchConfig::activityType },
    { &SettingsForm::branchStateRegistrationControllers, &BranchConfig::stateRegistration },
    { &SettingsForm::branchStreetControllers, &BranchConfig::street },
    { &SettingsForm::branchNumberControllers, &BranchConfig::number },
    { &SettingsForm::branchDistrictControllers, &BranchConfig::district },
};

} // namespace

TextController *branchController(const BranchTextControllers &controllers, const QString &branchId)
{
    const auto found = controllers.find(branchId);
    return found == controllers.end() ? nullptr : found->second.get();
}

TextController &syncControllerText(BranchTextControllers &controllers, const QString &branchId, const QString &text)
{
    // operator[] inserts a null entry for an unknown id, which is then filled with a new
    // controller; an existing controller is reused, so a bound input keeps the same object.
    auto &controller = controllers[branchId];
    if (!controller)
        controller = std::make_unique<TextController>();
    controller->setText(text);
    return *controller;
}

void syncControllers(SettingsForm &form)
{
    for (const BranchConfig &branch : std::as_const(form.branches)) {
        // The flag is overwritten even when the entry exists, so the list's value replaces an
        // earlier toggle.
        form.branchEnabled[branch.id] = branch.enabled;
        for (const auto &binding : branchFieldBindings)
            syncControllerText(form.*binding.controllers, branch.id, branch.*binding.field);
    }
}

QList<BranchConfig> currentBranchSettingsFromControllers(const SettingsForm &form)
{
    QList<BranchConfig> rebuilt;
    rebuilt.reserve(form.branches.size());
    for (const BranchConfig &branch : form.branches) {
        BranchConfig current = branch;
        for (const auto &binding : branchFieldBindings)
            if (const TextController *controller = branchController(form.*binding.controllers, branch.id))
                current.*binding.field = controller->text().trimmed();
        // Upper-casing follows only an edited UF; a branch without a UF controller keeps its
        // stored value unchanged. Entry origin and output scenario come from the branch itself,
        // not from any controller.
        if (branchController(form.branchUfControllers, branch.id))
            current.uf = current.uf.toUpper();
        current.taxRegime = normalizeTaxRegimeText(current.taxRegime);
        current.defaultEntryOrigin = normalizeEntryOriginText(branch.defaultEntryOrigin);
        current.defaultOutputScenario = normalizeOutputScenarioText(branch.defaultOutputScenario);
        if (const auto enabled = form.branchEnabled.find(branch.id); enabled != form.branchEnabled.end())
            current.enabled = enabled->second;
        current.testCnpj.clear();
        rebuilt.append(current);
    }
    return rebuilt;
}

} // namespace varno
