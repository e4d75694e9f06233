// A module loaded into the process: a shared library, a DLL on Windows. Unloaded when the
// object goes (or kept for the process's life). Move-only; any thread.
#pragma once

#include <cstring>
#include <string>
#include <utility>

namespace orvix::platform {

class LoadableModule {
public:
    LoadableModule() = default;
    ~LoadableModule() { Unload(); }
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;
    LoadableModule(LoadableModule&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)) {}
    LoadableModule& operator=(LoadableModule&& other) noexcept {
        if (this != &other) {
            Unload();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }

    // Loads the module at path with every symbol resolved at once and kept to itself (its
    // own dependencies are looked for beside it on Windows). False with the system's reason
    // in error; the object is then empty.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    bool loaded() const { return handle_ != nullptr; }
    // The address an exported name has; null when the module exports no such name.
    void* Symbol(const char* name) const;
    // An exported function by its name, as the function type it has; null when none.
    template <class Fn> Fn Function(const char* name) const {
        void* symbol = Symbol(name);
        Fn fn = nullptr;
        static_assert(sizeof fn == sizeof symbol);
        std::memcpy(&fn, &symbol, sizeof fn);
        return fn;
    }
    void Unload();
    // Leaves the module loaded for the rest of the process and forgets it.
    void Keep() { handle_ = nullptr; }

private:
    void* handle_ = nullptr;
};

// The file of the loaded module (or of the program) that holds address; empty when the
// system cannot tell.
std::string ModuleFileOf(const void* address);

} // namespace orvix::platform
