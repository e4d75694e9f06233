/*
 * Locates the running program through /proc and looks for the add-in module beside it, then in the
 * installed library folder; the first regular file wins.
 */
#include "hosts/common/bundled_module.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::hosting {

namespace {
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

std::string ProgramFolder() {
    char self[PATH_MAX];
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string folder(self, static_cast<std::size_t>(n));
    // "/opt/bin/orvix" becomes "/opt/bin".
    folder.erase(folder.rfind('/'));
    return folder;
}

std::string FindBundledModule() {
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return {};
    for (const std::string& candidate :
         {folder + "/" + kBundledModuleFile, folder + "/../lib/orvix/" + kBundledModuleFile}) {
        if (IsFile(candidate)) {
            char resolved[PATH_MAX];
            // Folds the ".." of the installed path; the unresolved candidate still serves if that
            // fails.
            return ::realpath(candidate.c_str(), resolved) ? std::string(resolved) : candidate;
        }
    }
    return {};
}

} // namespace orvix::hosting
