/*
 * Loads a DLL at run time, hands out addresses from it and frees it again, and finds the file of
 * the module that holds a given address. Load, Symbol and Unload share the one handle, and an
 * address from Symbol is good only while the module stays loaded.
 */
#include "platform/loadable_module.h"

#include "platform/portable_calls.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace orvix::platform {

namespace {
HMODULE AsModule(void* handle) {
    return static_cast<HMODULE>(handle);
}
} // namespace

bool LoadableModule::Load(const std::string& path, std::string& error) {
    Unload();
    // The module's own dependencies are looked for in its folder first.
    handle_ = ::LoadLibraryExW(win32::Widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle_) {
        const DWORD code = ::GetLastError();
        error = SystemMessage(static_cast<int>(code));
        if (error.empty())
            error = "error " + std::to_string(code);
        return false;
    }
    return true;
}

void* LoadableModule::Symbol(const char* name) const {
    if (!handle_)
        return nullptr;
    FARPROC procedure = ::GetProcAddress(AsModule(handle_), name);
    void* symbol = nullptr;
    static_assert(sizeof procedure == sizeof symbol);
    // The bytes are copied because C++ does not promise a cast from a function pointer to void*.
    std::memcpy(&symbol, &procedure, sizeof symbol);
    return symbol;
}

void LoadableModule::Unload() {
    if (handle_)
        ::FreeLibrary(AsModule(std::exchange(handle_, nullptr)));
}

std::string ModuleFileOf(const void* address) {
    // A null module name would name the program itself.
    if (!address)
        return {};
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module))
        return {};
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A full buffer means the name was cut off: the call then returns the buffer's size, not
        // the length needed. So the buffer doubles, from 260 to 520 to 1040 characters, until the
        // result is shorter than it.
        if (length < path.size()) {
            path.resize(length);
            return win32::Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace orvix::platform
