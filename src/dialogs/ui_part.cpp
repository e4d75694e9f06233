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
#include <QTimer>

#include <memory>
#include <optional>

#include <poll.h>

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
        // The host's stop cancels what is open; dialogs run their own event loops, so a
        // look now and then from the loop finds them.
        stopWatch_ = std::make_unique<QTimer>();
        QObject::connect(stopWatch_.get(), &QTimer::timeout, [] {
            if (!StopAsked())
                return;
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        stopWatch_->start(kStopLook);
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
        stopWatch_.reset();
        dialogs_.reset();
        platform::ui::UnloadUiScript();
        platform::ui::ReleaseApplication();
    }

private:
    static constexpr std::chrono::milliseconds kStopLook{50};

    static bool StopAsked() {
        const int fd = platform::UiStopDescriptor();
        if (fd < 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
    }

    QtPrompts prompts_;
    std::optional<platform::ui::ScopedQtDialogHost> dialogs_;
    std::unique_ptr<QTimer> stopWatch_;
};
} // namespace

} // namespace orvix::dialogs

orvix::platform::IUiPart* OrvixUiPart() {
    static orvix::dialogs::UiPart part;
    return &part;
}
