#include "workingcopy/commit_checks.h"

#include "platform/read_file.h"
#include "workingcopy/file_info.h"
#include "workingcopy/folder_files.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace orvix {

namespace {
// A file larger than this is not scanned: nobody keeps such a text under CVS by mistake,
// and the commit should not wait for it.
constexpr std::size_t kScanLimit = 64 * 1024 * 1024;

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

int RevisionParts(const std::string& revision) {
    return revision.empty() ? 0 : int(std::count(revision.begin(), revision.end(), '.')) + 1;
}

// The number of a revision's branch (the part before its last): even for a branch made by
// "cvs tag -b", odd for a vendor branch made by an import.
bool OnMadeBranch(const std::string& revision) {
    if (RevisionParts(revision) < 4)
        return false;
    const std::size_t last = revision.rfind('.');
    const std::size_t before = revision.rfind('.', last - 1);
    const std::string_view number(revision.data() + before + 1, last - before - 1);
    return !number.empty() && (number.back() - '0') % 2 == 0;
}

bool StartsLine(std::string_view line, std::string_view marker) {
    return line.substr(0, marker.size()) == marker;
}

void Check(const std::string& path, const CFileStatus& status, std::vector<CommitFinding>& out) {
    const unsigned flags = status.flags;
    // Only what the commit sends: a changed, added or conflicting file that is present.
    if (!(flags & CVSFILE_MODIFIED) ||
        (flags & (CVSFILE_REMOVED | CVSFILE_MISSING | CVSFILE_UNKNOWN)))
        return;
    if (flags & CVSFILE_CONFLICT)
        out.push_back({path, "in conflict: not edited since the merge"});
    const std::string sticky =
        StickyTagRemark(status.tagdate, status.revision, ReadFolderTag(FolderOf(path)));
    if (!sticky.empty())
        out.push_back({path, sticky});
    const std::string content = ContentRemark(path, (flags & CVSFILE_BINARY) != 0);
    if (!content.empty())
        out.push_back({path, content});
}
} // namespace

FolderTag ReadFolderTag(const std::string& folder) {
    FolderTag tag;
    std::string text;
    std::string error;
    if (!platform::ReadPlainFile(folder + "/CVS/Tag", 64 * 1024, text, error) || text.empty())
        return tag;
    const std::size_t end = text.find_first_of("\r\n");
    tag.kind = text[0];
    tag.name = text.substr(1, end == std::string::npos ? end : end - 1);
    return tag;
}

std::string StickyTagRemark(const std::string& tagdate, const std::string& revision,
                            const FolderTag& folderTag) {
    if (tagdate.size() < 2 || tagdate[1] != '=')
        return {};
    const std::string name = tagdate.substr(2);
    if (tagdate[0] == 'D')
        return "sticky date " + name;
    if (tagdate[0] != 'T')
        return {};
    // The entry writes every tag with "T"; CVS/Tag tells a branch ("T") from a plain tag
    // ("N") when the folder was updated to it. A revision on a made branch shows it too.
    if (folderTag.name == name && folderTag.kind == 'T')
        return {};
    if (folderTag.name == name && folderTag.kind == 'N')
        return "sticky tag " + name + " is not a branch";
    if (OnMadeBranch(revision))
        return {};
    return "sticky tag " + name + ": not known to be a branch";
}

std::string ContentRemark(const std::string& path, bool binary) {
    std::string text;
    std::string error;
    if (!platform::ReadPlainFile(path, kScanLimit, text, error))
        return {};
    bool crlf = false;
    bool binaryBytes = false;
    std::size_t line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view body(text.data() + start, end - start);
        if (!body.empty() && body.back() == '\r') {
            crlf = crlf || end < text.size();
            body.remove_suffix(1);
        }
        if (!binary &&
            (StartsLine(body, "<<<<<<< ") || StartsLine(body, ">>>>>>> ") || body == "======="))
            return "conflict markers (line " + std::to_string(line) + ")";
        for (char c : body) {
            const auto byte = static_cast<unsigned char>(c);
            // Controls that no text holds; tab, form feed and escape do occur in sources.
            if (byte == 0 || (byte < 0x20 && byte != '\t' && byte != '\f' && byte != 0x1b &&
                              byte != '\v' && byte != '\r'))
                binaryBytes = true;
        }
        start = end + 1;
    }
    if (binary)
        return {};
    if (binaryBytes)
        return "binary bytes without -kb";
    if (crlf)
        return "CR LF line ends without -kb";
    return {};
}

std::vector<CommitFinding> CheckBeforeCommit(const std::vector<std::string>& targets) {
    std::vector<CommitFinding> findings;
    for (const std::string& target : targets) {
        if (IsFolderPath(target)) {
            for (const FolderFile& file : WorkingCopyFiles(target))
                Check(file.path, file.status, findings);
        } else {
            Check(target, CvsFileInfo().GetFileStatus(target), findings);
        }
    }
    return findings;
}

} // namespace orvix
