#include "integration/wwhiz/wwhiz_loader.h"

#include "platform/loadable_module.h"
#include "platform/registry/registry.h"

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace orvix {
namespace {

struct LoaderState {
    std::mutex mutex;
    platform::LoadableModule module;
    std::string modulePath;
    wwhiz::WWhizInterfaceCreateFn create = nullptr;
    wwhiz::WWhizInterfaceDestroyFn destroy = nullptr;
    wwhiz::WWhizInterface* object = nullptr;
    std::string report;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

// The folder part of a path, with its trailing '/'; empty when the path has none.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The registered folder with a trailing '/', or empty when none is registered.
std::string RegisteredFolder() {
    const std::optional<platform::RegValue> value = platform::Registry::Default().GetValue(
        platform::Hive::LocalMachine, kWWhizRegistryKey, kWWhizRegistryValue);
    if (!value || value->type != platform::RegValueType::String) {
        return {};
    }
    std::string folder = value->text;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// Loads one candidate file; the reason for a failure goes to the report.
bool OpenModule(const std::string& file, platform::LoadableModule& module, std::string& report) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        report += file + ": not found\n";
        return false;
    }
    std::string why;
    if (!module.Load(file, why)) {
        report += file + ": cannot be loaded: " + why + "\n";
        return false;
    }
    return true;
}

// Unloads the module: its destroy entry first, when it has one. Forgets the entry points
// and the object in every case. False when the destroy entry threw.
bool UnloadModule(LoaderState& state) {
    bool clean = true;
    if (state.module.loaded()) {
        if (state.destroy) {
            try {
                state.destroy();
            } catch (...) {
                // The module's failure must not reach the IDE; it is unloaded all the same.
                clean = false;
            }
        }
        state.module.Unload();
        state.modulePath.clear();
    }
    state.create = nullptr;
    state.destroy = nullptr;
    state.object = nullptr;
    return clean;
}

// Any function of this file: its address tells which loaded file holds the loader.
void AnchorInThisModule() {}

} // namespace

wwhiz::WWhizInterface* LoadWWhizInterface(const std::string& addinModulePath,
                                          ide::IWorkspaceSource* application) {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.object) {
        return state.object;
    }
    state.report.clear();
    if (!application) {
        state.report = "no IDE workspace source to hand to the module\n";
        return nullptr;
    }
    const std::string fileName = wwhiz::kWWhizModuleFileName;

    // A copy beside the add-in wins over the registered one.
    const std::string ownFolder = FolderOf(addinModulePath);
    if (ownFolder.empty()) {
        state.report += "the add-in's own folder is not known\n";
    } else {
        if (OpenModule(ownFolder + fileName, state.module, state.report)) {
            state.modulePath = ownFolder + fileName;
        }
    }
    if (!state.module.loaded()) {
        // Without a registered folder there is no second place to look: the bare file name
        // would name a module in the root folder.
        const std::string registered = RegisteredFolder();
        if (registered.empty()) {
            state.report += std::string("no folder registered under HKEY_LOCAL_MACHINE\\") +
                            kWWhizRegistryKey + ", value \"" + kWWhizRegistryValue + "\"\n";
        } else if (registered.front() != '/') {
            state.report += "the registered folder \"" + registered + "\" is not a full path\n";
        } else {
            if (OpenModule(registered + fileName, state.module, state.report)) {
                state.modulePath = registered + fileName;
            }
        }
    }
    if (!state.module.loaded()) {
        return nullptr;
    }

    state.create =
        state.module.Function<wwhiz::WWhizInterfaceCreateFn>(wwhiz::kWWhizInterfaceCreateName);
    state.destroy =
        state.module.Function<wwhiz::WWhizInterfaceDestroyFn>(wwhiz::kWWhizInterfaceDestroyName);
    for (const auto& [present, name] :
         {std::pair{state.create != nullptr, wwhiz::kWWhizInterfaceCreateName},
          std::pair{state.destroy != nullptr, wwhiz::kWWhizInterfaceDestroyName}}) {
        if (!present) {
            state.report += state.modulePath + ": has no entry point \"" + name + "\"\n";
        }
    }
    // Without a destroy entry the object could never be released: such a module is refused.
    if (!state.create || !state.destroy) {
        UnloadModule(state);
        return nullptr;
    }

    try {
        state.object = state.create(wwhiz::kWWhizSdkVersion, application);
    } catch (...) {
        state.object = nullptr;
    }
    if (!state.object) {
        state.report += state.modulePath + ": \"" + wwhiz::kWWhizInterfaceCreateName +
                        "\" returned no interface (the module may be built for another version "
                        "of the interface, " +
                        std::to_string(wwhiz::kWWhizSdkVersion) + " expected)\n";
        UnloadModule(state);
        return nullptr;
    }
    state.report.clear();
    return state.object;
}

wwhiz::WWhizInterface* LoadWWhizInterface(ide::IWorkspaceSource* application) {
    return LoadWWhizInterface(AddinModulePath(), application);
}

bool UnloadWWhizInterface() {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    bool clean = true;
    if (state.object) {
        try {
            state.object->ReleaseWorkspace();
            state.object->Shutdown();
        } catch (...) {
            // The module goes away all the same; the caller tells the user.
            clean = false;
        }
    }
    return UnloadModule(state) && clean;
}

wwhiz::WWhizInterface* WWhizInterfaceObject() {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    return state.object;
}

std::string WWhizInterfaceModulePath() {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    return state.modulePath;
}

std::string WWhizInterfaceLoadReport() {
    LoaderState& state = State();
    std::lock_guard lock(state.mutex);
    return state.report;
}

std::string AddinModulePath() {
    void (*self)() = &AnchorInThisModule;
    void* address = nullptr;
    std::memcpy(&address, &self, sizeof(address));
    return platform::ModuleFileOf(address);
}

} // namespace orvix
