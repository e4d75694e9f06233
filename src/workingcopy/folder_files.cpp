/*
 * Walks the disk under a working-copy folder and pairs each regular file found with its CVS
 * status. WorkingCopyFiles checks the root and creates one entries batch; Walk passes that batch
 * to every status query and appends to one shared vector, a folder's own files first and then its
 * subfolders, depth first.
 */
#include "workingcopy/folder_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvix {

namespace fs = std::filesystem;

namespace {
bool IsWorkingCopy(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "CVS" / "Entries", ec);
}

void Walk(const fs::path& folder, CEntriesBatch& batch, std::vector<FolderFile>& out) {
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    std::error_code ec;
    // An error while opening or advancing ends the loop without a report; the entries gathered
    // before it are still listed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // A link is followed as cvs follows it; a folder link is not walked, as cvs does not.
        const fs::file_status status = it->status(kindError);
        if (kindError)
            continue;
        if (fs::is_regular_file(status))
            files.push_back(it->path());
        else if (fs::is_directory(status) && !it->is_symlink(kindError) &&
                 it->path().filename() != "CVS" && IsWorkingCopy(it->path()))
            folders.push_back(it->path());
    }
    // Directory iteration has no guaranteed order, so sorting is what makes the result repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& file : files) {
        FolderFile entry{file.string(), {}};
        entry.status = CvsFileInfo().GetFileStatus(entry.path, batch);
        out.push_back(std::move(entry));
    }
    for (const fs::path& sub : folders)
        Walk(sub, batch, out);
}
} // namespace

bool IsFolderPath(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::vector<FolderFile> WorkingCopyFiles(const std::string& folder) {
    std::vector<FolderFile> files;
    fs::path root(folder);
    // "/" also has no file name, but it is its own parent and stays "/".
    if (root.has_filename() == false && root.has_parent_path())
        root = root.parent_path(); // "dir/" is the folder itself
    if (!IsWorkingCopy(root))
        return files;
    CEntriesBatch batch(CvsFileInfo());
    Walk(root, batch, files);
    return files;
}

} // namespace orvix
