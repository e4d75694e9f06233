#include "host/orvix_app.h"

#include "platform/loadable_module.h"
#include "platform/path_style.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace orvix {

namespace {
// An address inside this module, to ask which file holds it.
void ModuleAnchor() {}
} // namespace

COrvixApp& COrvixApp::Instance() {
    static COrvixApp app;
    return app;
}

void COrvixApp::InitInstance() {
    void (*anchor)() = &ModuleAnchor;
    void* address = nullptr;
    std::memcpy(&address, &anchor, sizeof address);
    if (const std::string file = platform::ModuleFileOf(address); !file.empty()) {
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::canonical(file, error);
        modulePath_ = error ? file : resolved.string();
    }
    std::string file = modulePath_.substr(modulePath_.rfind(platform::PathSeparator()) + 1);
    applicationName_ = file.substr(0, file.rfind('.'));
    if (applicationName_.empty())
        applicationName_ = "ORVIXVC8";
}

void COrvixApp::ExitInstance() {}

std::string COrvixApp::ModuleFolder() const {
    std::size_t slash = modulePath_.rfind(platform::PathSeparator());
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string(1, platform::PathSeparator()) : modulePath_.substr(0, slash);
}

std::string COrvixApp::SettingsKey() const {
    return std::string("Software\\") + kRegistryKey + "\\" + applicationName_;
}

} // namespace orvix
