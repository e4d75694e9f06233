// COrvixApp: the module's application object. It lives from module load to unload, knows
// the module's file (found with dladdr) and the registry key of the add-in's settings,
// and counts the module's outstanding objects and locks for DllCanUnloadNow.
#pragma once

#include <atomic>
#include <string>

namespace orvix {

class COrvixApp {
public:
    // The settings live under HKEY_CURRENT_USER\Software\<kRegistryKey>\<application name>.
    static constexpr const char* kRegistryKey = "CVSDravn";

    static COrvixApp& Instance();

    // Module load and unload.
    void InitInstance();
    void ExitInstance();

    // Full path of the module file; its folder (no trailing slash); its file name without
    // the extension ("ORVIXVC8"), which names the settings key.
    const std::string& ModulePath() const { return modulePath_; }
    std::string ModuleFolder() const;
    const std::string& ApplicationName() const { return applicationName_; }
    // "Software\CVSDravn\ORVIXVC8".
    std::string SettingsKey() const;

    void Lock() { locks_.fetch_add(1, std::memory_order_relaxed); }
    void Unlock() { locks_.fetch_sub(1, std::memory_order_acq_rel); }
    bool CanUnload() const { return locks_.load(std::memory_order_acquire) == 0; }

private:
    std::string modulePath_;
    std::string applicationName_;
    std::atomic<long> locks_{0};
};

} // namespace orvix
