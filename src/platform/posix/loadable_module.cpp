#include "platform/loadable_module.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace orvix::platform {

bool LoadableModule::Load(const std::string& path, std::string& error) {
    Unload();
    dlerror();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error = why ? why : "unknown error";
        return false;
    }
    return true;
}

void* LoadableModule::Symbol(const char* name) const {
    if (!handle_)
        return nullptr;
    dlerror();
    return ::dlsym(handle_, name);
}

void LoadableModule::Unload() {
    if (handle_)
        ::dlclose(std::exchange(handle_, nullptr));
}

std::string ModuleFileOf(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    if (!path.empty() && path.front() == '/')
        return path;
    // Only the main program is named relatively (or not at all); the kernel knows its file.
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace orvix::platform
