// The Qt UI part's entry point: what a host without Qt of its own (orvix) and ShowDialog
// reach through platform::LoadUiPart.
#include "platform/ui_part.h"

#include "dialogs/qt_prompts.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog_views.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_thread.h"
#include "settings/ui/mru_combo_box.h"

#include <QApplication>

#include <optional>

namespace orvix::dialogs {

namespace {
class UiPart final : public platform::IUiPart {
public:
    void Start() override {
        if (dialogs_)
            return;
        platform::ui::EnsureApplication();
        settings::ui::UseSettingsKeyForUi();
        // A dialog asked while another is open belongs to that one.
        dialogs_.emplace([]() -> QWidget* { return QApplication::activeModalWidget(); });
    }

    bool LoadScript(const std::string& path, std::string& error) override {
        return platform::ui::LoadUiScript(path, error);
    }

    std::size_t UnusedScriptSteps() override { return platform::ui::UnusedUiScriptSteps(); }

    platform::IPrompts& Prompts() override { return prompts_; }

    bool WaitWhilePumping(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout) override {
        return platform::ui::WaitWhilePumping(done, timeout);
    }

    void Stop() override {
        // A worker still waiting for an answer gets Cancel rather than a prompt that is gone.
        platform::ui::CancelUiRequests();
        dialogs_.reset();
        platform::ui::UnloadUiScript();
        platform::ui::ReleaseApplication();
    }

private:
    QtPrompts prompts_;
    std::optional<platform::ui::ScopedQtDialogHost> dialogs_;
};
} // namespace

} // namespace orvix::dialogs

orvix::platform::IUiPart* OrvixUiPart() {
    static orvix::dialogs::UiPart part;
    return &part;
}
