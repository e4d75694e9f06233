/*
 * Holds the UI part for one script run: Start must have loaded the part before Prompts or
 * WaitUntil is called, because both go through part_, which is null until then.
 */
#include "hosts/cli/cli_ui.h"

#include "platform/ui_part.h"

#include <chrono>
#include <cstdio>

namespace orvix::cli {

CliUi::~CliUi() {
    if (!part_)
        return;
    if (const std::size_t unused = part_->UnusedScriptSteps(); unused > 0) {
        std::fprintf(stderr, "orvix: ui script: %zu step%s not used\n", unused,
                     unused == 1 ? " was" : "s were");
        std::fflush(stderr);
    }
    part_->Stop();
}

bool CliUi::Start(const std::string& scriptPath, std::string& error) {
    platform::IUiPart* part = platform::LoadUiPart(&error);
    if (!part)
        return false;
    part->Start();
    // Kept before the script is read, so that the destructor stops the started part even when
    // LoadScript fails.
    part_ = part;
    return part->LoadScript(scriptPath, error);
}

platform::IPrompts& CliUi::Prompts() {
    return part_->Prompts();
}

void CliUi::WaitUntil(const std::function<bool()>& done) {
    // The hour only bounds one round; a false result starts the next.
    while (!part_->WaitWhilePumping(done, std::chrono::hours(1))) {
    }
}

void StopUiStartedOnDemand() {
    if (platform::IUiPart* part = platform::LoadedUiPart())
        part->Stop();
}

} // namespace orvix::cli
