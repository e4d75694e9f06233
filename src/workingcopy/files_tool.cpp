#include "workingcopy/files_tool.h"

#include "engine/text_utils.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvix {

namespace {
constexpr std::size_t kScanBlock = 4096;
constexpr std::size_t kMaxReasonLength = 512;

char Separator(platform::PathStyle style) {
    return platform::PathSeparator(style);
}

// The administrative folder's name as each style writes it in these paths.
std::string_view AdminDir(platform::PathStyle style) {
    return style == platform::PathStyle::Windows ? std::string_view("Cvs") : platform::kCvsAdminDir;
}

void SetLabel(std::string* label, std::string_view text) {
    if (label)
        label->assign(text);
}

std::string FileNameOf(const std::string& path, platform::PathStyle style) {
    const std::size_t pos = path.rfind(Separator(style));
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string SystemReason(int code) {
    char buffer[kMaxReasonLength + 1] = {};
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    std::string reason = text ? text : "";
    if (reason.size() > kMaxReasonLength)
        reason.resize(kMaxReasonLength);
    return reason;
}

// directory + admin folder + item (+ the file name): a path below the administrative folder
// of the file's directory. Whether it exists; false with out untouched for a path without a
// separator.
bool AdminFilePath(const std::string& path, platform::PathStyle style, std::string_view admin,
                   std::string_view item, bool withName, std::string& out) {
    std::string name;
    std::string directory;
    if (!SplitPath(path, name, directory, false, style))
        return false;
    const char sep = Separator(style);
    out = directory;
    out.append(1, sep).append(admin).append(1, sep).append(item);
    if (withName)
        out.append(1, sep).append(name);
    struct stat st {};
    return ::stat(out.c_str(), &st) == 0;
}

// The scan's one problem, raised as the exception that ends it.
[[noreturn]] void Fail(const char* message, const std::string& path) {
    throw CFilesToolException(message, path);
}

constexpr const char* kBinary = "Binary";
constexpr const char* kBadLineEndings = "Bad line endings";

// Reads a file byte by byte, carrying its state across blocks, and fails at the first byte
// that a text file of the style cannot hold.
class TextScanner {
public:
    TextScanner(platform::PathStyle style, const std::string& path)
        : windows_(style == platform::PathStyle::Windows), path_(path) {}

    void Scan(unsigned char c) {
        if (windows_)
            ScanWindows(c);
        else
            ScanUtf8(c);
    }

    // The end of the file: a UTF-8 sequence cut short is no text.
    void Finish() const {
        if (continuations_ > 0)
            Fail(kBinary, path_);
    }

private:
    // ASCII with CR LF line ends; a CR as the very last byte passes.
    void ScanWindows(unsigned char c) {
        if (afterCarriageReturn_) {
            if (c != 0x0A)
                Fail(kBadLineEndings, path_);
            afterCarriageReturn_ = false;
        } else if ((c >= 0x20 && c <= 0x7E) || c == 0x09) {
            return;
        } else if (c == 0x0D) {
            afterCarriageReturn_ = true;
        } else if (c == 0x0A) {
            Fail(kBadLineEndings, path_);
        } else {
            Fail(kBinary, path_);
        }
    }

    // Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) with LF
    // line ends.
    void ScanUtf8(unsigned char c) {
        if (continuations_ > 0) {
            if (c < low_ || c > high_)
                Fail(kBinary, path_);
            --continuations_;
            low_ = 0x80;
            high_ = 0xBF;
            return;
        }
        if (c < 0x80) {
            if ((c >= 0x20 && c <= 0x7E) || c == 0x09 || c == 0x0A)
                return;
            Fail(c == 0x0D ? kBadLineEndings : kBinary, path_);
        }
        low_ = 0x80;
        high_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            continuations_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            continuations_ = 2;
            if (c == 0xE0)
                low_ = 0xA0; // overlong below U+0800
            else if (c == 0xED)
                high_ = 0x9F; // the surrogates U+D800 to U+DFFF
        } else if (c >= 0xF0 && c <= 0xF4) {
            continuations_ = 3;
            if (c == 0xF0)
                low_ = 0x90; // overlong below U+10000
            else if (c == 0xF4)
                high_ = 0x8F; // above U+10FFFF
        } else {
            Fail(kBinary, path_); // a continuation byte out of place, C0, C1, F5 to FF
        }
    }

    bool windows_;
    const std::string& path_;
    bool afterCarriageReturn_ = false;
    int continuations_ = 0;           // continuation bytes still expected
    unsigned char low_ = 0x80;        // the range of the next continuation byte
    unsigned char high_ = 0xBF;
};
} // namespace

bool CFilesToolException::GetErrorMessage(char* buffer, std::size_t size) const {
    if (!buffer || size == 0)
        return false;
    const std::string& text = message_.empty() ? std::string("Unknown") : message_;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return true;
}

bool CFilesTool::GetAttributesLabel(const std::string& path, std::string& label) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    const bool readOnly = (st.st_mode & S_IWUSR) == 0;
    const std::string name = FileNameOf(path, platform::PathStyle::Native);
    const bool hidden = !name.empty() && name.front() == '.';
    label = "[";
    label += readOnly ? 'r' : '-';
    label += '-'; // archive: not kept by Linux file systems
    label += hidden ? 'h' : '-';
    label += '-'; // system: not kept by Linux file systems
    label += ']';
    return true;
}

bool CFilesTool::IsReadOnly(const std::string& path, bool& readOnly) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    if ((st.st_mode & S_IWUSR) == 0)
        readOnly = true;
    return true;
}

bool CFilesTool::IsNotCvsBaseCopy(const std::string& path, std::string* label, PathStyle style) {
    if (path.empty())
        return true;
    const char sep = Separator(style);
    std::string folder;
    folder.append(AdminDir(style)).append(1, sep).append("Base").append(1, sep);
    const bool noCase = style == PathStyle::Windows;
    // The folder must be a whole path component: "MyCVS/Base/" is an ordinary folder.
    for (std::size_t pos = 0; pos + folder.size() <= path.size(); ++pos) {
        if (pos > 0 && path[pos - 1] != sep)
            continue;
        const std::string_view part(path.data() + pos, folder.size());
        const bool same = noCase ? platform::CompareNoCase(part, folder) == 0 : part == folder;
        if (same) {
            SetLabel(label, "Edit backup copy");
            return false;
        }
    }
    return true;
}

bool CFilesTool::IsNotBackupCopy(const std::string& path, std::string* label, PathStyle style) {
    const std::size_t pos = path.rfind(Separator(style));
    if (pos == std::string::npos)
        return true;
    const std::string_view name = std::string_view(path).substr(pos + 1);
    if (name.size() >= 2 && name[0] == '.' && name[1] == '#') {
        SetLabel(label, "CVS backup copy");
        return false;
    }
    return true;
}

bool CFilesTool::IsNotCvsCopy(const std::string& path, std::string* label, PathStyle style) {
    return IsNotCvsBaseCopy(path, label, style) && IsNotBackupCopy(path, label, style);
}

bool CFilesTool::GetBasePath(const std::string& path, std::string& basePath, PathStyle style) {
    return AdminFilePath(path, style, AdminDir(style), "Base", true, basePath);
}

bool CFilesTool::GetTemplatePath(const std::string& path, std::string& templatePath,
                                 PathStyle style) {
    return AdminFilePath(path, style, platform::kCvsAdminDir, "Template", false, templatePath);
}

bool CFilesTool::IsResourceName(std::string_view title, std::string_view extension) {
    if (platform::CompareNoCase(title, "resource") == 0)
        return platform::CompareNoCase(extension, "h") == 0;
    return platform::CompareNoCase(extension, "rc") == 0;
}

bool CFilesTool::IsResourceFile(const std::string& path, PathStyle style) {
    std::string name;
    std::string directory;
    if (!SplitPath(path, name, directory, false, style))
        return false;
    std::string title;
    std::string extension;
    if (!SplitExtension(name, title, extension))
        return false;
    return IsResourceName(title, extension);
}

bool CFilesTool::CheckTextFile(const std::string& path, bool expectBinary, std::string* label,
                               PathStyle style) {
    // Only a plain file is scanned: a pipe or a terminal could block the scan for ever, so
    // the open does not wait for a pipe's writer and such files count as unreadable.
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    int readErrno = fd ? 0 : errno;
    bool readable = static_cast<bool>(fd);
    if (fd) {
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            readErrno = errno;
            readable = false;
        } else if (S_ISDIR(st.st_mode)) {
            readErrno = EISDIR;
            readable = false;
        } else if (!S_ISREG(st.st_mode)) {
            readable = false;
        }
    }
    try {
        if (readable) {
            std::vector<unsigned char> block(kScanBlock);
            TextScanner scanner(style, path);
            for (;;) {
                const ssize_t n = ::read(fd.get(), block.data(), block.size());
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    readErrno = errno;
                    break;
                }
                if (n == 0) {
                    scanner.Finish();
                    break;
                }
                for (ssize_t i = 0; i < n; ++i)
                    scanner.Scan(block[static_cast<std::size_t>(i)]);
            }
        }
    } catch (const CFilesToolException& e) {
        SetLabel(label, e.Message());
        return expectBinary;
    }

    if (!readable || readErrno != 0) {
        std::string text = "Read error";
        const std::string reason = readErrno ? SystemReason(readErrno) : std::string();
        if (!reason.empty())
            text.append(", ").append(reason);
        SetLabel(label, text);
        return false;
    }
    if (expectBinary) {
        SetLabel(label, "Text");
        return false;
    }
    return true;
}

bool CFilesTool::CanAddAsText(const std::string& path, std::string* label, PathStyle style) {
    return IsNotCvsCopy(path, label, style) && CheckTextFile(path, false, label, style);
}

bool CFilesTool::CanAddAsBinary(const std::string& path, std::string* label, PathStyle style) {
    return IsNotCvsCopy(path, label, style) && CheckTextFile(path, true, label, style);
}

std::string CFilesTool::MakeTempFileName() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp && *tmp) ? tmp : P_tmpdir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // mkostemps takes the first three characters of "Orvix" as the prefix, makes the
    // unique part and keeps the extension.
    std::string pattern = folder + "/Orv" + "XXXXXX" + ".tmp";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return std::string(buffer.data());
}

} // namespace orvix
