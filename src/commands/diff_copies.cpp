/*
 * Keeps one temporary folder per connection and clears away those left by earlier ones. The first
 * Create makes the folder through OpenFolder, which also locks its session file; later calls reuse
 * it. That lock is the sign of life: RemoveStale tries it without waiting, and deletes a folder
 * only when it gets the lock and FolderInUse finds no process there. Release puts its own folder
 * to the same process test, then closes the descriptors, which frees the lock.
 */
#include "commands/diff_copies.h"

#include "platform/system_error.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvix {

namespace {
constexpr std::string_view kFolderPrefix = "orvix-diff-";
constexpr const char* kLockName = ".session";

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// The cast matters where char is signed: bytes from 0x80 up would count as negative and be
// replaced, which would spoil UTF-8 names.
bool SafeInName(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f && c != '/';
}

// Stricter than the rule for file names, since a label comes from revision text: "a b" becomes
// "a_b".
bool SafeInLabel(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '+' || c == '_';
}

// The whole contents of a small file under /proc; empty when it cannot be read.
std::string ReadProcFile(const std::string& path) {
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return {};
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both end the loop, so an error after some data returns the
        // part read so far.
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

bool IsInside(std::string_view path, const std::string& folder) {
    // The character after the prefix must be a slash: "/tmp/d1/main.c" is inside "/tmp/d1", but
    // "/tmp/d12/main.c" is not.
    return path == folder ||
           (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
            path[folder.size()] == '/');
}

// Whether a running process of this user names a file of the folder in its arguments, or
// works in the folder.
bool FolderInUse(const std::string& folder) {
    DirPtr proc(::opendir("/proc"));
    if (!proc)
        return false;
    const uid_t uid = ::getuid();
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string pid = entry->d_name;
        // Only the all-digit entries of /proc are processes.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string base = "/proc/" + pid;
        struct stat st {};
        // A process may end between the listing and this call; it is then skipped like one of
        // another user.
        if (::stat(base.c_str(), &st) != 0 || st.st_uid != uid)
            continue;
        const std::string arguments = ReadProcFile(base + "/cmdline");
        std::size_t start = 0;
        while (start < arguments.size()) {
            // The arguments are separated by null bytes: in "diff", null, "/tmp/x", null, the
            // first runs from 0 to 4 and the next starts at 5. Each is compared from its first
            // character, so a relative file name is noticed only through the working folder below.
            std::size_t end = arguments.find('\0', start);
            if (end == std::string::npos)
                end = arguments.size();
            if (IsInside(std::string_view(arguments).substr(start, end - start), folder))
                return true;
            start = end + 1;
        }
        char cwd[4096];
        // readlink writes no terminating null, so the returned length has to bound the text.
        const ssize_t n = ::readlink((base + "/cwd").c_str(), cwd, sizeof cwd);
        if (n > 0 && IsInside(std::string_view(cwd, static_cast<std::size_t>(n)), folder))
            return true;
    }
    return false;
}

// Removes the files of the open folder, then the folder (name inside parent). A folder
// inside (none of ours) stays, and so does the folder then.
void RemoveFolder(int parentFd, const std::string& name, int folderFd) {
    // A second descriptor for the same folder, because closedir closes the one it was given, while
    // folderFd is still needed for the deletions.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd >= 0) {
        DirPtr dir(::fdopendir(listFd));
        if (!dir) {
            ::close(listFd);
        } else {
            // The names are collected before anything is deleted, so that the listing is not
            // changed while readdir walks it.
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir.get())) {
                const std::string file = entry->d_name;
                if (file != "." && file != "..")
                    names.push_back(file);
            }
            for (const auto& file : names)
                ::unlinkat(folderFd, file.c_str(), 0);
        }
    }
    ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

std::pair<std::string, std::string> SplitLast(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    // "/tmp/a" gives "/tmp" and "a"; "/a" gives "/" and "a", where cutting at the slash would
    // leave an empty parent.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}
} // namespace

// Deletes nothing on disk: a folder that Release has not ended by now is left for a later
// RemoveStale.
DiffCopies::~DiffCopies() = default;

std::string DiffCopies::TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string root = (tmp && *tmp) ? tmp : P_tmpdir;
    // "/tmp//" becomes "/tmp", while a lone "/" stays. Paths built from the root are compared as
    // text later, so extra slashes at its end must not get in.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string DiffCopies::CopyName(std::string_view fileName, std::string_view revisionLabel) {
    std::string name;
    for (char c : fileName)
        name += SafeInName(c) ? c : '_';
    std::string label;
    for (char c : revisionLabel)
        label += SafeInLabel(c) ? c : '_';
    std::string extension;
    const std::size_t dot = name.rfind('.');
    // A dot at the very start or end marks no extension: ".cvsignore" at 1.2 becomes
    // ".cvsignore.1.2", with nothing repeated at the end.
    if (dot != std::string::npos && dot > 0 && dot + 1 < name.size())
        extension = name.substr(dot);
    if (label.empty())
        return name + extension;
    return name + "." + label + extension;
}

bool DiffCopies::OpenFolder(std::string* error) {
    std::string pattern = TempRoot() + "/" + std::string(kFolderPrefix) + "XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer with a
    // terminating null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        if (error)
            *error = platform::FormatSystemError(errno, pattern.c_str());
        return false;
    }
    const std::string folder = buffer.data();
    platform::UniqueFd folderFd(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    platform::UniqueFd lockFd;
    // Exactly 0700, whatever the umask: the copies are made and filled in it.
    if (folderFd && ::fchmod(folderFd.get(), 0700) == 0)
        lockFd.reset(::openat(folderFd.get(), kLockName,
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The lock can fail even on a file just made, when another process's RemoveStale has taken it
    // in between. The new folder is then given up and removed.
    if (!lockFd || ::flock(lockFd.get(), LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because the calls that follow may overwrite errno.
        const int code = errno;
        if (error)
            *error = platform::FormatSystemError(code, folder.c_str());
        if (folderFd) {
            const auto [parent, name] = SplitLast(folder);
            platform::UniqueFd parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (parentFd)
                RemoveFolder(parentFd.get(), name, folderFd.get());
        }
        return false;
    }
    // The members are set only once everything has succeeded, so after a failure the object still
    // has no folder and the next Create tries again.
    folder_ = folder;
    folderFd_ = std::move(folderFd);
    lockFd_ = std::move(lockFd);
    return true;
}

std::string DiffCopies::Create(std::string_view fileName, std::string_view revisionLabel,
                               std::string* error) {
    if (!folderFd_ && !OpenFolder(error))
        return {};
    const std::string name = CopyName(fileName, revisionLabel);
    // Tries "main.c.1.4.c", then "2-main.c.1.4.c", up to 999 in front. O_EXCL makes the test and
    // the creation one step, so a name taken meanwhile just leads to the next number.
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? name : std::to_string(n) + "-" + name;
        platform::UniqueFd fd(::openat(folderFd_.get(), candidate.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            // Exactly 0600, whatever the umask: the runner must be able to write it.
            ::fchmod(fd.get(), 0600);
            return folder_ + "/" + candidate;
        }
        // Only a taken name is worth another number; other errors would most likely meet each
        // further candidate too.
        if (errno != EEXIST) {
            if (error)
                *error = platform::FormatSystemError(errno, (folder_ + "/" + candidate).c_str());
            return {};
        }
    }
    if (error)
        *error = platform::FormatSystemError(EEXIST, (folder_ + "/" + name).c_str());
    return {};
}

void DiffCopies::RemoveStale(const std::string& root) {
    // Reads the session's object, which belongs to the IDE thread; the overload takes the folder
    // as a value, so it does not touch that object.
    RemoveStale(root.empty() ? TempRoot() : root, SessionDiffCopies().Folder());
}

void DiffCopies::RemoveStale(const std::string& folderRoot, const std::string& keep) {
    platform::UniqueFd rootFd(::open(folderRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd)
        return;
    std::vector<std::string> candidates;
    {
        // closedir will close the descriptor handed to fdopendir, and rootFd is still needed
        // below, so the listing gets a duplicate.
        const int listFd = ::dup(rootFd.get());
        DirPtr dir(listFd >= 0 ? ::fdopendir(listFd) : nullptr);
        if (!dir) {
            if (listFd >= 0)
                ::close(listFd);
            return;
        }
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name.size() > kFolderPrefix.size() && name.starts_with(kFolderPrefix))
                candidates.push_back(name);
        }
    }
    const uid_t uid = ::getuid();
    for (const auto& name : candidates) {
        const std::string path = folderRoot + "/" + name;
        // A comparison of text, so it relies on both paths being spelled alike. If they differ,
        // the lock test below still refuses the connection's own folder, since flock treats
        // separate opens as rivals even within one process.
        if (path == keep)
            continue;
        struct stat st {};
        // Symbolic links are not followed here, so a link to a folder does not count as one.
        if (::fstatat(rootFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode) || st.st_uid != uid)
            continue;
        platform::UniqueFd folderFd(
            ::openat(rootFd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folderFd)
            continue;
        // Only a folder that Orvix made: the session file, the user's own, is inside.
        // Anything else of that name is the user's, or one that is just being made.
        platform::UniqueFd lockFd(
            ::openat(folderFd.get(), kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // Asks the opened file itself, so the answer holds for the very file that is locked next,
        // whatever happens to its name.
        struct stat lock {};
        if (!lockFd || ::fstat(lockFd.get(), &lock) != 0 || !S_ISREG(lock.st_mode) ||
            lock.st_uid != uid)
            continue;
        if (::flock(lockFd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // its connection is still there
        // A free lock only says that the connection has ended; a diff program it started may still
        // be showing the copies.
        if (FolderInUse(path))
            continue;
        RemoveFolder(rootFd.get(), name, folderFd.get());
    }
}

void DiffCopies::Release() {
    if (folder_.empty())
        return;
    // Deletion comes before the lock is let go, so another connection's RemoveStale keeps off the
    // folder meanwhile. If a program still uses it, only the lock goes.
    if (!FolderInUse(folder_)) {
        const auto [parent, name] = SplitLast(folder_);
        platform::UniqueFd parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parentFd)
            RemoveFolder(parentFd.get(), name, folderFd_.get());
    }
    // With the descriptor and the name cleared, a second Release does nothing, and a later Create
    // opens a new folder.
    folderFd_.reset();
    lockFd_.reset();
    folder_.clear();
}

DiffCopies& SessionDiffCopies() {
    static DiffCopies copies;
    return copies;
}

} // namespace orvix
