// One add-in module file loaded into the host: dlopen, its COM entry points, and dlclose
// once the module says it can be unloaded. Every failure is a message that names the file
// and the reason.
#pragma once

#include "platform/com/unknown.h"

#include <string>

namespace orvix::hosting {

class AddInModule {
public:
    AddInModule() = default;
    ~AddInModule();
    AddInModule(const AddInModule&) = delete;
    AddInModule& operator=(const AddInModule&) = delete;

    // Loads the file and finds its entry points. False with a message when the file is
    // missing, cannot be loaded or lacks DllGetClassObject or DllCanUnloadNow.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    bool loaded() const { return handle_ != nullptr; }
    const std::string& path() const { return path_; }

    com::HRESULT GetClassObject(const com::CLSID& clsid, const com::IID& iid, void** object);
    // S_OK or S_FALSE; E_FAIL when not loaded.
    com::HRESULT CanUnloadNow();
    // DllRegisterServer / DllUnregisterServer; false with a message when it lacks the entry.
    [[nodiscard]] bool Register(com::HRESULT& result, std::string& error);
    [[nodiscard]] bool Unregister(com::HRESULT& result, std::string& error);

    // Asks DllCanUnloadNow and closes the module when it agrees. False (module kept) when
    // objects of it are still alive.
    bool Unload();

private:
    void* handle_ = nullptr;
    std::string path_;
    com::DllGetClassObjectFn getClassObject_ = nullptr;
    com::DllCanUnloadNowFn canUnloadNow_ = nullptr;
};

} // namespace orvix::hosting
