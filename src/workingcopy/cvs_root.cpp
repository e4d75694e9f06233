/*
 * Reads a folder's CVS root from disk and classifies root strings by their access method. The two
 * functions share no state.
 */
#include "workingcopy/cvs_root.h"

#include "platform/path_style.h"
#include "platform/read_file.h"

namespace orvix::workingcopy {

namespace {
// A CVS/Root is one line; anything near this size is not one.
constexpr std::size_t kMaxRootFile = 64 * 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

std::optional<std::string> ReadCvsRoot(const std::string& folder) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += "CVS/Root";
    std::string text;
    if (platform::ReadPlainFile(path, kMaxRootFile, text) != platform::ReadFileResult::Done)
        return std::nullopt;
    std::string_view line(text);
    // Without a newline, find gives npos and substr keeps the whole text.
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    // Later lines are not tried, so a blank first line means no root.
    if (line.empty())
        return std::nullopt;
    return std::string(line);
}

bool IsPserverRoot(std::string_view root) {
    constexpr std::string_view kMethod = ":pserver";
    // Requiring more than the method's length also makes the read of the following character
    // valid.
    if (root.size() <= kMethod.size() ||
        platform::CompareNoCase(root.substr(0, kMethod.size()), kMethod) != 0)
        return false;
    const char next = root[kMethod.size()];
    // The delimiter check rejects longer method names: ":pserverx:" fails, ":PServer:" passes.
    return next == ':' || next == ';';
}

} // namespace orvix::workingcopy
