#include "platform/ui_part.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace orvix::platform {

namespace {
constexpr const char* kUiPartFile = "liborvix_ui_part.so";

std::mutex gMutex;
IUiPart* gPart = nullptr;
std::atomic<int> gStopFd{-1};

// The folder of this library: the UI part is installed beside it.
std::string OwnFolder() {
    // Asks the dynamic loader which file contains the address of LoadUiPart.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&LoadUiPart), &info) == 0 || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

IUiPart* LoadUiPart(std::string* error) {
    std::lock_guard lock(gMutex);
    if (gPart)
        return gPart;
    const std::string folder = OwnFolder();
    // When the folder is unknown, the bare file name leaves the search to dlopen.
    const std::string path = folder.empty() ? std::string(kUiPartFile) : folder + "/" + kUiPartFile;
    // Qt does not survive being unloaded: the part stays for the life of the process.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        if (error) {
            const char* why = ::dlerror();
            *error = "cannot load the user interface " + path + ": " + (why ? why : "unknown error");
        }
        return nullptr;
    }
    using Entry = IUiPart* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "OrvixUiPart"));
    IUiPart* part = entry ? entry() : nullptr;
    if (!part) {
        if (error)
            *error = "the user interface " + path + " has no entry point OrvixUiPart";
        return nullptr;
    }
    gPart = part;
    return part;
}

void SetUiStopDescriptor(int fd) {
    gStopFd = fd;
}

int UiStopDescriptor() {
    return gStopFd.load();
}

IUiPart* LoadedUiPart() {
    std::lock_guard lock(gMutex);
    return gPart;
}

} // namespace orvix::platform
