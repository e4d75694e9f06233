#include "hosts/cli/cli_ui.h"

#include "dialogs/qt_prompts.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog_views.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_thread.h"
#include "settings/ui/mru_combo_box.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace orvix::cli {

struct CliUi::State {
    dialogs::QtPrompts prompts;
    // The add-in's dialogs: top-level windows, or offscreen without a display.
    std::optional<platform::ui::ScopedQtDialogHost> dialogs;
    bool started = false;
};

CliUi::CliUi() : state_(std::make_unique<State>()) {}

CliUi::~CliUi() {
    if (!state_->started)
        return;
    if (const std::size_t unused = platform::ui::UnusedUiScriptSteps(); unused > 0) {
        std::fprintf(stderr, "orvix: ui script: %zu step%s not used\n", unused,
                     unused == 1 ? " was" : "s were");
        std::fflush(stderr);
    }
    // A worker still waiting for an answer gets Cancel rather than a prompt that is gone.
    platform::ui::CancelUiRequests();
    state_->dialogs.reset();
    platform::ui::UnloadUiScript();
    platform::ui::ReleaseApplication();
}

bool CliUi::Start(const std::string& scriptPath, std::string& error) {
    platform::ui::EnsureApplication();
    state_->started = true;
    state_->dialogs.emplace();
    settings::ui::UseSettingsKeyForUi();
    return platform::ui::LoadUiScript(scriptPath, error);
}

platform::IPrompts& CliUi::Prompts() {
    return state_->prompts;
}

void CliUi::WaitUntil(const std::function<bool()>& done) {
    while (!platform::ui::WaitWhilePumping(done, std::chrono::hours(1))) {
    }
}

} // namespace orvix::cli
