// The test helpers on files and texts that every system has in the same shape.
#include "support/test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvix::test {

namespace fs = std::filesystem;

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only files (cvs -r, watch on) must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& content) {
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

void MakeDirs(const std::string& path) {
    fs::create_directories(path);
}

std::string WorkspaceModuleRegistration(const std::string& moduleFile) {
    const std::string folder = std::filesystem::path(moduleFile).parent_path().string();
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WWhizInterface\\NET]\n\"Path\"=\"" + folder +
           "\"\n";
}

} // namespace orvix::test
