// The state of the "AIC Integration" dialog (162): the partner add-ins found through AIC,
// one line "name version" each, in the order the integration manager keeps them. With no
// AIC library bound none is present and the list is empty. Built on the IDE's thread by
// whoever opens the dialog; the view only shows it.
#pragma once

#include "integration/integration_manager.h"
#include "platform/dialog_host.h"

#include <span>
#include <string>
#include <vector>

namespace orvix {

class AicIntegrationModel final : public platform::DialogModel {
public:
    static constexpr int kResourceId = 162;
    static constexpr const char* kCaption = "AIC Integration";
    static constexpr const char* kGroupText = "Detected integrated Add-ins:";
    static constexpr const char* kLinkText = "Use AIC version 1.3.0 or later";
    static constexpr const char* kLinkUrl = "https://www.wndtabs.com/";

    // Lists each partner that is present, in the given order.
    explicit AicIntegrationModel(std::span<const CInterfaceBase* const> partners);
    // The integration manager's partners.
    AicIntegrationModel();

    int ResourceId() const override { return kResourceId; }
    [[nodiscard]] const std::vector<std::string>& DetectedAddins() const { return detected_; }

private:
    std::vector<std::string> detected_;
};

// "%s %s" of the partner's name and version text.
[[nodiscard]] std::string FormatDetectedAddin(const std::string& name, const std::string& version);

} // namespace orvix
