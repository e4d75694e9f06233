#include "integration/wwhiz/wwhiz_info.h"

#include "integration/wwhiz/wwhiz_loader.h"
#include "platform/prompts/prompts.h"

#include <mutex>
#include <utility>

namespace orvix {
namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

WWhizInfoHandler& Handler() {
    static WWhizInfoHandler handler;
    return handler;
}

} // namespace

WWhizInfoHandler SetWWhizInterfaceInfoHandler(WWhizInfoHandler handler) {
    std::lock_guard lock(HandlerMutex());
    return std::exchange(Handler(), std::move(handler));
}

void ShowWWhizInterfaceInfo() {
    WWhizInfoHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    WWhizInfoRequest request;
    request.loadReport = WWhizInterfaceLoadReport();
    if (handler) {
        handler(request);
        return;
    }
    std::string text = std::string(kWWhizInfoNotFound) + "\n\n" + kWWhizInfoHeading + "\n" +
                       kWWhizInfoExplanation + "\n\n" + kWWhizInfoFree;
    if (!request.loadReport.empty()) {
        text += "\n\n" + request.loadReport;
    }
    platform::MessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Information,
                         kWWhizInfoCaption);
}

} // namespace orvix
