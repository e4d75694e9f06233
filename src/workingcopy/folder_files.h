// The files of a working-copy folder, walked as cvs walks it: the folder's own files and
// those of every subfolder that is itself a working copy (it has a CVS/Entries), at any
// depth; CVS folders are never entered. Only files present on disk are listed, each with
// its CVS status. Used where a command on a folder needs the files it reaches (the checks
// before a commit, the per-file diffs, the unknown files a folder's Add adds).
// Any thread; the status object is thread-safe.
#pragma once

#include "workingcopy/file_info.h"

#include <string>
#include <vector>

namespace orvix {

struct FolderFile {
    std::string path;
    CFileStatus status;
};

// True when the path names a folder (a symbolic link to one counts).
bool IsFolderPath(const std::string& path);

// The files below the folder in path order; empty when the folder is not a working copy.
std::vector<FolderFile> WorkingCopyFiles(const std::string& folder);

} // namespace orvix
