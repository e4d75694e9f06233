// The text of one CVS/Entries line: its name field, how it matches a file name, and its
// split into the five fields name/revision/timestamp/options/tagdate.
#pragma once

#include "platform/path_style.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvix {

// The fields of a file line. tagdate is "T=" or "D=" followed by the sticky tag or date.
struct EntryFields {
    std::string name;
    std::string revision;
    std::string timestamp;
    std::string options;
    std::string tagdate;
};

// The name field of a file line: the text between its first and second "/". Only a line
// that begins with "/" and has a non-empty name before a second "/" has one ("D" lines
// never do).
std::optional<std::string_view> EntryLineName(std::string_view line);

// Whether the line describes the file name, as the path style compares file names.
bool EntryLineMatches(std::string_view line, std::string_view fileName,
                      platform::PathStyle style = platform::PathStyle::Native);

// Splits a line with five successive reads of one field; absent fields stay empty.
EntryFields SplitEntryLine(std::string_view line);

} // namespace orvix
