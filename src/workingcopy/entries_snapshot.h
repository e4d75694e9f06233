// What was read of one directory's CVS/Entries and CVS/Entries.Log, with an index from file
// name to the line that describes the file once the log has been applied.
#pragma once

#include "platform/path_style.h"
#include "workingcopy/file_stamp.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvix {

class CEntriesSnapshot {
public:
    // Takes the two files' contents; no log text means there was no Entries.Log. Lines are
    // split at line feeds, a carriage return before one is dropped, and a last line without
    // a line end is kept.
    CEntriesSnapshot(std::string entriesText, const FileStamp& entriesTime,
                     std::optional<std::string> logText, const FileStamp& logTime,
                     platform::PathStyle style = platform::PathStyle::Native);
    CEntriesSnapshot(const CEntriesSnapshot&) = delete;
    CEntriesSnapshot& operator=(const CEntriesSnapshot&) = delete;

    // The lines of each file in file order, without line ends (the log's: empty when none).
    const std::vector<std::string_view>& EntriesLines() const { return entriesLines_; }
    const std::vector<std::string_view>& LogLines() const { return logLines_; }
    const FileStamp& EntriesTime() const { return entriesTime_; }
    // present is false when there was no log.
    const FileStamp& LogTime() const { return logTime_; }
    bool HasLog() const { return logTime_.present; }

    // The line describing the file: the last matching Entries line, replaced by the last
    // matching "A " log line; nothing when "R " lines outnumber the "A " lines. The view
    // stays valid as long as the snapshot.
    std::string_view FindLine(std::string_view fileName) const;

private:
    struct Slot {
        std::string_view line;
        int removals = 0;
    };
    void BuildIndex();
    std::string_view Key(std::string_view name, std::string_view source,
                         const std::string& folded) const;

    platform::PathStyle style_;
    std::string entriesText_;
    std::string logText_;
    // Lower-cased copies for a style that compares names without regard to case.
    std::string foldedEntries_;
    std::string foldedLog_;
    FileStamp entriesTime_;
    FileStamp logTime_;
    std::vector<std::string_view> entriesLines_;
    std::vector<std::string_view> logLines_;
    std::unordered_map<std::string_view, Slot> index_;
};

// The same answer by walking the lines in order, as a reference for the index.
std::string_view FindEntryLineIn(const std::vector<std::string_view>& entriesLines,
                                 const std::vector<std::string_view>& logLines,
                                 std::string_view fileName,
                                 platform::PathStyle style = platform::PathStyle::Native);

} // namespace orvix
