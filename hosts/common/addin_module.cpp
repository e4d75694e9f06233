/*
 * Loads an add-in module with dlopen and reaches its COM entry points by name. Load resolves the
 * two entries needed for creating objects and for unloading, and keeps them in the object;
 * Register and Unregister look theirs up on each call, so a module without them still loads.
 * Unload closes the module only after its own CanUnloadNow agrees, and the destructor goes the
 * same way.
 */
#include "hosts/common/addin_module.h"

#include "platform/system_error.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

namespace orvix::hosting {

namespace {
template <class Fn> Fn Entry(void* handle, const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle, name));
}
} // namespace

// Unload may refuse here; the handle is then dropped without dlclose, so the module's code stays
// mapped for objects still alive.
AddInModule::~AddInModule() {
    Unload();
}

bool AddInModule::Load(const std::string& path, std::string& error) {
    if (handle_) {
        error = "The add-in module " + path_ + " is loaded already.";
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "The add-in module " + path + " cannot be loaded: " +
                (errno == ENOENT ? std::string("the file is missing.")
                                 : platform::FormatSystemError(errno, path.c_str()));
        return false;
    }
    // Clears an older error, so that the text read below belongs to this dlopen.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "The add-in module " + path +
                " cannot be loaded: " + (reason ? reason : "unknown reason") + ".";
        return false;
    }
    auto getClassObject = Entry<com::DllGetClassObjectFn>(handle, "DllGetClassObject");
    auto canUnloadNow = Entry<com::DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
    if (!getClassObject || !canUnloadNow) {
        error = "The add-in module " + path + " lacks the entry point " +
                (getClassObject ? "DllCanUnloadNow" : "DllGetClassObject") + ".";
        dlclose(handle);
        return false;
    }
    // Members are set only once both entries are found: after a failed Load the object is still
    // empty and can try another path.
    handle_ = handle;
    path_ = path;
    getClassObject_ = getClassObject;
    canUnloadNow_ = canUnloadNow;
    return true;
}

com::HRESULT AddInModule::GetClassObject(const com::CLSID& clsid, const com::IID& iid,
                                         void** object) {
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    return getClassObject_ ? getClassObject_(clsid, iid, object) : com::E_FAIL;
}

com::HRESULT AddInModule::CanUnloadNow() {
    return canUnloadNow_ ? canUnloadNow_() : com::E_FAIL;
}

// True means only that the entry ran; its own success or failure is in result, which stays
// untouched on false.
bool AddInModule::Register(com::HRESULT& result, std::string& error) {
    auto entry = handle_ ? Entry<com::DllRegisterServerFn>(handle_, "DllRegisterServer") : nullptr;
    if (!entry) {
        error = "The add-in module " + path_ + " lacks the entry point DllRegisterServer.";
        return false;
    }
    result = entry();
    return true;
}

bool AddInModule::Unregister(com::HRESULT& result, std::string& error) {
    auto entry =
        handle_ ? Entry<com::DllUnregisterServerFn>(handle_, "DllUnregisterServer") : nullptr;
    if (!entry) {
        error = "The add-in module " + path_ + " lacks the entry point DllUnregisterServer.";
        return false;
    }
    result = entry();
    return true;
}

bool AddInModule::Unload() {
    if (!handle_)
        return true;
    // S_FALSE and failures alike keep the module loaded.
    if (CanUnloadNow() != com::S_OK)
        return false;
    dlclose(handle_);
    handle_ = nullptr;
    getClassObject_ = nullptr;
    canUnloadNow_ = nullptr;
    return true;
}

} // namespace orvix::hosting
