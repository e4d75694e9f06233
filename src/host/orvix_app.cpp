/*
 * Works out which file this module was loaded from and derives the settings key and folder from
 * that path. InitInstance stores the path and the name, and the other methods only read them, so
 * it has to run first.
 */
#include "host/orvix_app.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace orvix {

namespace {
// An address inside this module, for dladdr.
void ModuleAnchor() {}
} // namespace

COrvixApp& COrvixApp::Instance() {
    static COrvixApp app;
    return app;
}

void COrvixApp::InitInstance() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleAnchor), &info) && info.dli_fname) {
        char resolved[PATH_MAX];
        modulePath_ = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path counts as the
    // file name.
    std::string file = modulePath_.substr(modulePath_.rfind('/') + 1);
    applicationName_ = file.substr(0, file.rfind('.'));
    if (applicationName_.empty())
        applicationName_ = "ORVIXVC8";
}

void COrvixApp::ExitInstance() {}

std::string COrvixApp::ModuleFolder() const {
    std::size_t slash = modulePath_.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : modulePath_.substr(0, slash);
}

std::string COrvixApp::SettingsKey() const {
    return std::string("Software\\") + kRegistryKey + "\\" + applicationName_;
}

} // namespace orvix
