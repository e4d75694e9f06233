#include "platform/dialog_host.h"

#include <atomic>
#include <cstdio>

namespace orvix::platform {

namespace {
std::atomic<IDialogHost*> gHost{nullptr};
} // namespace

IDialogHost* SetDialogHost(IDialogHost* host) {
    return gHost.exchange(host);
}

DialogResult ShowDialog(DialogModel& model) {
    IDialogHost* host = gHost.load();
    if (!host) {
        std::fprintf(stderr, "orvix: dialog %d cannot be shown: no user interface\n",
                     model.ResourceId());
        std::fflush(stderr);
        return DialogResult::Cancel;
    }
    return host->Show(model);
}

} // namespace orvix::platform
