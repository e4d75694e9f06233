#include "platform/dialog_host.h"

#include "platform/ui_part.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace orvix::platform {

namespace {
std::atomic<IDialogHost*> gHost{nullptr};
// The thread that loaded the platform layer: a host's main thread, the one that may become
// the UI thread when the UI part is started on demand.
const std::thread::id gMainThread = std::this_thread::get_id();

void ReportNotShown(const DialogModel& model, const std::string& why) {
    std::fprintf(stderr, "orvix: dialog %d cannot be shown: %s\n", model.ResourceId(), why.c_str());
    std::fflush(stderr);
}

// Starts the UI part on this thread for a host that has none yet (orvix without
// --ui-script). A worker cannot make the UI thread.
IDialogHost* StartUiOnDemand(const DialogModel& model) {
    if (std::this_thread::get_id() != gMainThread) {
        ReportNotShown(model, "no user interface is running to show it");
        return nullptr;
    }
    std::string error;
    IUiPart* part = LoadUiPart(&error);
    if (!part) {
        ReportNotShown(model, error);
        return nullptr;
    }
    part->Start();
    IDialogHost* host = gHost.load();
    if (!host)
        ReportNotShown(model, "the user interface did not start");
    return host;
}
} // namespace

IDialogHost* SetDialogHost(IDialogHost* host) {
    return gHost.exchange(host);
}

bool DialogHostRunning() {
    return gHost.load() != nullptr;
}

DialogResult ShowDialog(DialogModel& model) {
    IDialogHost* host = gHost.load();
    if (!host)
        host = StartUiOnDemand(model);
    return host ? host->Show(model) : DialogResult::Cancel;
}

} // namespace orvix::platform
