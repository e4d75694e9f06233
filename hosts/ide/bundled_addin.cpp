/*
 * Makes sure the add-in is registered before it is used: a working registration is left alone,
 * otherwise the bundled module is found, loaded and told to register itself.
 */
#include "bundled_addin.h"

#include "hosts/common/addin_module.h"
#include "hosts/common/bundled_module.h"
#include "hosts/common/host_core.h"
#include "platform/com/hresult.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::ide {

namespace {
constexpr const char* kModuleFile = "ORVIXVC8.so";

// stat follows symbolic links, so a link to a module counts, while a directory or a dangling link
// does not.
bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

std::string BundledAddInModule() {
    return hosting::FindBundledModule();
}

bool EnsureBundledAddInRegistered(platform::Registry& registry, bool& registered,
                                  std::string& error) {
    registered = false;
    hosting::EnsureStandardKeys(registry);
    hosting::AddInRegistration reg;
    std::string ignored;
    // A registration whose module file has gone is treated like a missing one and made again.
    if (hosting::ReadAddInRegistration(registry, kOrvixProgId, reg, ignored) &&
        IsFile(reg.modulePath))
        return true;
    const std::string path = BundledAddInModule();
    if (path.empty()) {
        error = std::string("The Orvix add-in is not registered and no ") + kModuleFile +
                " was found beside orvix-ide.";
        return false;
    }
    hosting::AddInModule module;
    if (!module.Load(path, error))
        return false;
    com::HRESULT hr = com::E_FAIL;
    // Register returning false and a failed hr are separate outcomes; the latter is the module's
    // own answer, reported with its code.
    if (!module.Register(hr, error))
        return false;
    if (com::Failed(hr)) {
        error = "DllRegisterServer of " + path + " failed: " + com::FormatHResult(hr) + ".";
        return false;
    }
    // Set only when this call did the registering, not when a registration was found.
    registered = true;
    return true;
}

} // namespace orvix::ide
