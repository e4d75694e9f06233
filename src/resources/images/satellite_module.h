// Reading bitmaps from the satellite resource module that the add-in's registration names
// (SatelliteDllName in SatelliteDllPath). The name is a Windows file name; on this
// platform the module carries the same base name with ".so".
#pragma once

#include <string>

namespace orvix::resources {

// "OrvixUI.dll" -> "OrvixUI.so"; a name without ".dll" gets ".so" appended.
[[nodiscard]] std::string SatelliteFileName(const std::string& dllName);

class SatelliteModule {
public:
    SatelliteModule() = default;
    ~SatelliteModule();
    SatelliteModule(const SatelliteModule&) = delete;
    SatelliteModule& operator=(const SatelliteModule&) = delete;

    // Loads folder/SatelliteFileName(dllName). False with a message naming the file.
    [[nodiscard]] bool Open(const std::string& folder, const std::string& dllName,
                            std::string& error);
    void Close();
    [[nodiscard]] bool IsOpen() const { return handle_ != nullptr; }

    // The bitmap's bytes (SVG text); empty when the module has no such bitmap.
    [[nodiscard]] std::string Bitmap(int id) const;

private:
    void* handle_ = nullptr;
    int (*get_)(int, const unsigned char**, unsigned long*) = nullptr;
};

} // namespace orvix::resources
