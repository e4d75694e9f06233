// What cvs would refuse in a commit, or what is likely a mistake, found before the commit
// runs: a file still in conflict or holding conflict markers, a sticky tag that is not a
// branch or a sticky date, and a text file (no -kb) with CR LF line ends or binary bytes.
// Only the files the commit would send are looked at (changed, added, in conflict); a
// folder stands for the working-copy files below it. Reads files; any thread.
#pragma once

#include <string>
#include <vector>

namespace orvix {

struct CommitFinding {
    std::string path;
    std::string remark; // what is wrong, one line
};

// The sticky tag of a folder, from its CVS/Tag: "T" a branch, "N" a tag that is not one,
// "D" a date; empty without the file.
struct FolderTag {
    char kind = 0;
    std::string name;
};
FolderTag ReadFolderTag(const std::string& folder);

// Whether a file of that sticky tag field ("T=name", "D=date" or empty) and revision may
// take a commit: empty when it may, else the remark. folderTag is the tag of the file's
// folder (CVS/Tag), which tells a branch from a plain tag where the entry cannot.
std::string StickyTagRemark(const std::string& tagdate, const std::string& revision,
                            const FolderTag& folderTag);

// The remark of a text file's content: conflict markers first, then binary bytes, then
// CR LF line ends; empty when nothing was found or the file cannot be read.
std::string ContentRemark(const std::string& path, bool binary);

// Every finding for the targets (files and folders), in target order, one per problem.
std::vector<CommitFinding> CheckBeforeCommit(const std::vector<std::string>& targets);

} // namespace orvix
