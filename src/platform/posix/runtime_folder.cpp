#include "platform/runtime_folder.h"

#include "platform/system_error.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::platform {

std::string PrivateRuntimeFolder() {
    return "/tmp/orvix-" + std::to_string(::getuid());
}

std::string UserRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return runtime;
    return PrivateRuntimeFolder();
}

bool CheckRuntimeFolder(const std::string& folder, std::string& error) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        error = FormatSystemError(errno, folder.c_str());
        return false;
    }
    // Only a folder of this user that nobody else can write to keeps others from putting a
    // socket of their own in our place.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 022) != 0) {
        error = "The folder " + folder +
                " must be a folder of this user that nobody else can write to.";
        return false;
    }
    return true;
}

bool PrepareRuntimeFolder(const std::string& folder, std::string& error) {
    if (folder == PrivateRuntimeFolder() && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = FormatSystemError(errno, folder.c_str());
        return false;
    }
    return CheckRuntimeFolder(folder, error);
}

} // namespace orvix::platform
