/*
 * Loads a resource module with dlopen and copies bitmaps out of it through one C function. Open
 * sets the handle and the function pointer together and Close clears both, so Bitmap tests only
 * the pointer.
 */
#include "resources/images/satellite_module.h"

#include <dlfcn.h>

namespace orvix::resources {

std::string SatelliteFileName(const std::string& dllName) {
    std::string base = dllName;
    if (base.size() >= 4) {
        std::string ext = base.substr(base.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // The comparison uses a lowercased copy, so "OrvixUI.DLL" becomes "OrvixUI.so" and the
        // base name keeps its case.
        if (ext == ".dll")
            base.resize(base.size() - 4);
    }
    return base + ".so";
}

SatelliteModule::~SatelliteModule() {
    Close();
}

bool SatelliteModule::Open(const std::string& folder, const std::string& dllName,
                           std::string& error) {
    // The old module goes first, so a failed Open leaves the object closed even if it was open
    // before.
    Close();
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += SatelliteFileName(dllName);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load the resource module " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    void* symbol = dlsym(handle, "OrvixSatelliteGetBitmap");
    if (!symbol) {
        dlclose(handle);
        error = path + " is not a resource module (no OrvixSatelliteGetBitmap)";
        return false;
    }
    handle_ = handle;
    get_ = reinterpret_cast<int (*)(int, const unsigned char**, unsigned long*)>(symbol);
    return true;
}

void SatelliteModule::Close() {
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
    get_ = nullptr;
}

std::string SatelliteModule::Bitmap(int id) const {
    const unsigned char* data = nullptr;
    unsigned long size = 0;
    if (!get_ || !get_(id, &data, &size))
        return {};
    // Copies the bytes, so the result outlives Close, which may unmap the module's data.
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace orvix::resources
