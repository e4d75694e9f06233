// CFilesTool: small stateless checks on one file of a working copy (text or binary, a copy
// kept by CVS, a resource file, its attributes, where its CVS/Base copy and its directory's
// CVS/Template are) and the creation of temporary files. "true" means the file passes.
// Optional label arguments may be null; nothing is written then.
#pragma once

#include "platform/path_style.h"

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace orvix {

// Ends a text scan; thrown and caught inside CheckTextFile only.
class CFilesToolException : public std::exception {
public:
    CFilesToolException(std::string message, std::string path)
        : message_(std::move(message)), path_(std::move(path)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    const std::string& Path() const { return path_; }
    // Copies the message, or "Unknown" when it is empty, cut to the buffer's size.
    bool GetErrorMessage(char* buffer, std::size_t size) const;

private:
    std::string message_;
    std::string path_;
};

class CFilesTool {
public:
    using PathStyle = platform::PathStyle;

    // "[rahs]" with "-" for each attribute not set. On Linux: "r" when the owner may not
    // write the file, "h" when its name begins with "."; "a" and "s" do not exist and
    // always read "-". False, with the label untouched, when the file cannot be examined.
    static bool GetAttributesLabel(const std::string& path, std::string& label);
    // False when the file cannot be examined; otherwise sets readOnly to true when the
    // owner may not write it (and leaves it alone when writable).
    static bool IsReadOnly(const std::string& path, bool& readOnly);

    // False, with "Edit backup copy", when the path lies inside a CVS/Base folder.
    static bool IsNotCvsBaseCopy(const std::string& path, std::string* label = nullptr,
                                 PathStyle style = PathStyle::Native);
    // False, with "CVS backup copy", when the file name begins with ".#".
    static bool IsNotBackupCopy(const std::string& path, std::string* label = nullptr,
                                PathStyle style = PathStyle::Native);
    // The CVS/Base test and then, only when it passed, the ".#" test.
    static bool IsNotCvsCopy(const std::string& path, std::string* label = nullptr,
                             PathStyle style = PathStyle::Native);

    // basePath = directory + "/CVS/Base/" + name; whether that file exists. False with
    // basePath untouched for a path without a separator.
    static bool GetBasePath(const std::string& path, std::string& basePath,
                            PathStyle style = PathStyle::Native);
    // templatePath = directory + "/CVS/Template"; whether that file exists.
    static bool GetTemplatePath(const std::string& path, std::string& templatePath,
                                PathStyle style = PathStyle::Native);

    // "resource" with "h", or any other title with "rc", compared without regard to case.
    static bool IsResourceName(std::string_view title, std::string_view extension);
    static bool IsResourceFile(const std::string& path, PathStyle style = PathStyle::Native);

    // Scans the file for bytes and line ends that a text file of the style cannot hold.
    // Native: UTF-8 text with LF line ends; a CR anywhere is "Bad line endings", and a NUL,
    // another control byte (tab and LF aside) or malformed UTF-8 is "Binary". Windows: ASCII
    // text with CR LF line ends; a lone LF or CR is "Bad line endings", any byte outside
    // printable ASCII, tab and the line ends "Binary". Passes for clean text unless
    // expectBinary is set; then it passes for anything but clean text. A file that cannot be
    // read never passes ("Read error, <reason>").
    static bool CheckTextFile(const std::string& path, bool expectBinary,
                              std::string* label = nullptr, PathStyle style = PathStyle::Native);
    static bool CanAddAsText(const std::string& path, std::string* label = nullptr,
                             PathStyle style = PathStyle::Native);
    static bool CanAddAsBinary(const std::string& path, std::string* label = nullptr,
                               PathStyle style = PathStyle::Native);

    // Creates a new empty file "Orv<unique>.tmp" in $TMPDIR (default: the system's
    // temporary folder) and returns its full path; empty when none could be created.
    static std::string MakeTempFileName();
};

} // namespace orvix
