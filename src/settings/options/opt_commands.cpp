/*
 * Binds the field skipDiff to the setting CommandsSkipDiff and lists a click on IDC_SKIP_DIFF as
 * the page's one modification rule.
 */
#include "settings/options/opt_commands.h"

#include "settings/settings.h"

#include <array>

namespace orvix::settings::options {

namespace {
constexpr std::array<ModifiedRule, 1> kRules = {{
    {COptCommands::IDC_SKIP_DIFF, ControlChange::Click},
}};
} // namespace

COptCommands::COptCommands() : COptionPageModel(IDD, "Commands") {
    BindInts({{&skipDiff, &CommandsSkipDiff}});
}

// The span refers to the static table, so it may outlive the page.
std::span<const ModifiedRule> COptCommands::ModifiedRules() const {
    return kRules;
}

} // namespace orvix::settings::options
