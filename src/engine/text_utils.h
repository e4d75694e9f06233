// The small text utilities that the engine and the other subsystems share: quoting, path
// splitting and ordering, redirection and detach marks, line ends, quote escaping and the
// time stamp. Functions that look at paths take a path style, native by default.
#pragma once

#include "platform/launch_process.h"
#include "platform/path_style.h"
#include "platform/system_error.h"

#include <ctime>
#include <string>
#include <vector>

namespace orvix {

using platform::FormatSystemError;
using platform::LaunchProcess;
using platform::PathStyle;

// Wraps the text in one pair of double quotes when it holds a blank, or always when asked.
// Leading and trailing quotes are removed first. An empty text is left alone. Returns
// whether the text was quoted.
bool QuoteIfNeeded(std::string& text, bool always);

// Removes white space at both ends; appends one blank when anything is left.
void TrimAndSpace(std::string& text);

// name gets the whole path; with a separator, directory gets the part before the last one
// (with the separator when keepSeparator is set) and name the part after it.
bool SplitPath(const std::string& path, std::string& name, std::string& directory,
               bool keepSeparator, PathStyle style = PathStyle::Native);

// At the last period: base gets the text before it, extension the text after it.
bool SplitExtension(const std::string& path, std::string& base, std::string& extension);

// Cuts a standalone ">" word and the words after it off the command; they become the file.
void SplitRedirection(std::string& command, std::string& file);

// Removes a leading "*" and returns true when there was one.
bool StripDetachMark(std::string& command);

// Folder first, then file name; both compared as the style's file system does.
int ComparePaths(const std::string& a, const std::string& b, PathStyle style = PathStyle::Native);
void SortPaths(std::vector<std::string>& paths, bool descending,
               PathStyle style = PathStyle::Native);

// Removes every CR; unless keepBareLF, turns every LF into CR LF.
void NormalizeLineEnds(std::string& text, bool keepBareLF);
// Removes every CR and shows every LF as the two characters "\n".
void EscapeNewlines(std::string& text);
// Escapes double quotes for a command line; protocol mode also doubles every backslash.
void EscapeQuotes(std::string& text, bool protocolMode);

// The local time as "YYYY/MM/DD hh:mm:ss" or, with milliseconds, "YYYY/MM/DD hh:mm:ss.mmm".
// When time is given it receives the broken-down time used.
std::string FormatTimestamp(std::tm* time, bool withMilliseconds);

// Always false: the system is not of the Windows NT family.
bool IsWindowsNT();

} // namespace orvix
