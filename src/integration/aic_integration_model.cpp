/*
 * Fills the dialog's list once, at construction, so a partner that appears later is not shown;
 * null and absent partners are skipped without leaving an empty line.
 */
#include "integration/aic_integration_model.h"

namespace orvix {

std::string FormatDetectedAddin(const std::string& name, const std::string& version) {
    return name + " " + version;
}

AicIntegrationModel::AicIntegrationModel(std::span<const CInterfaceBase* const> partners) {
    for (const CInterfaceBase* partner : partners)
        if (partner && partner->IsPresent())
            detected_.push_back(FormatDetectedAddin(partner->GetName(), partner->GetVersionString()));
}

AicIntegrationModel::AicIntegrationModel()
    : AicIntegrationModel(IntegrationManager().Partners()) {}

} // namespace orvix
