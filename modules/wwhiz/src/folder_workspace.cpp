/*
 * Walks a folder on disk and builds XML trees shaped like project files, so that its contents can
 * be loaded the way a real project is. ReadFolderWorkspace lists the top folder, makes one project
 * of the files found there, then has Fill recurse into each subfolder for a project of its own.
 * Both routes count files through Take on the same FolderReader, so the file limit spans the whole
 * workspace and not a single project. A folder that cannot be read leaves a message and the walk
 * goes on with the others.
 */
#include "folder_workspace.h"

#include "path_util.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace orvix::wwhiz {
namespace {

struct Entries {
    std::vector<std::string> files;   // names of regular files
    std::vector<std::string> folders; // names of real folders
};

bool Skipped(const std::string& name) {
    // Dot-files and dot-folders; a backslash would be read back as a separator.
    return name.empty() || name[0] == '.' || name.find('\\') != std::string::npos;
}

// The file names that the folder's CVS/Entries lists ("/name/revision/..."), so that a file
// removed or lost from the disk is still listed while CVS knows it.
std::vector<std::string> EntriesFileNames(const std::string& folder) {
    std::vector<std::string> names;
    const fs::path entries = fs::path(folder) / "CVS" / "Entries";
    std::error_code ec;
    if (!fs::is_regular_file(entries, ec) || ec) {
        return names;
    }
    std::ifstream in(entries);
    std::string line;
    while (std::getline(in, line)) {
        // Entries of subfolders start with "D", not with a slash, and are passed over here.
        if (line.size() < 2 || line[0] != '/') {
            continue;
        }
        const std::size_t end = line.find('/', 1);
        if (end == std::string::npos) {
            continue;
        }
        // For "/main.cpp/1.4/..." the second slash is at 9, so 8 characters from position 1 give
        // "main.cpp".
        std::string name = line.substr(1, end - 1);
        if (!Skipped(name) && name.find('/') == std::string::npos) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Holds the state of one walk: the file count and whether the limit was already reported. The
// messages vector is kept by reference and must outlive the reader.
class FolderReader {
public:
    explicit FolderReader(std::vector<std::string>& messages) : messages_(messages) {}

    Entries List(const std::string& folder) {
        Entries entries;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) {
            messages_.push_back(folder + ": cannot read the folder: " + ec.message());
            return entries;
        }
        // A failed increment sets the iterator to the end and leaves the error in ec, so the loop
        // stops and the check after it reports the failure. The names gathered until then are
        // kept.
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (Skipped(name)) {
                continue;
            }
            // The entry's own type comes with the listing; only a symbolic link costs a
            // stat, to see whether it leads to a file (links to folders are left out).
            std::error_code typeError;
            const bool link = it->is_symlink(typeError);
            if (typeError) {
                continue;
            }
            if (link) {
                // The link is listed under its own name. Following links to folders could lead
                // back to a parent and make Fill go round in a loop.
                if (fs::is_regular_file(it->status(typeError)) && !typeError) {
                    entries.files.push_back(name);
                }
            } else if (it->is_directory(typeError)) {
                // Only a folder called CVS is dropped; a regular file of that name is listed.
                if (!typeError && name != "CVS") {
                    entries.folders.push_back(name);
                }
            } else if (it->is_regular_file(typeError) && !typeError) {
                entries.files.push_back(name);
            }
        }
        if (ec) {
            messages_.push_back(folder + ": cannot read the folder: " + ec.message());
        }
        // A copy of the names found on disk, so files can grow in the loop below without
        // disturbing the lookup.
        const std::unordered_set<std::string> listed(entries.files.begin(), entries.files.end());
        for (std::string& name : EntriesFileNames(folder)) {
            if (listed.count(name) > 0) {
                continue;
            }
            std::error_code statusError;
            const fs::file_status own = fs::symlink_status(fs::path(folder) / name, statusError);
            // Only a name that is absent from the disk is added. If it exists as a folder, a
            // broken link or a special file, the listing above left it out on purpose, and
            // symlink_status sees the link itself instead of its target.
            if (own.type() == fs::file_type::not_found) {
                entries.files.push_back(std::move(name));
            }
        }
        // Directory order is unspecified; sorting gives the same tree on every run. The order is
        // by byte value, so "Zoo" comes before "abc".
        std::sort(entries.files.begin(), entries.files.end());
        std::sort(entries.folders.begin(), entries.folders.end());
        return entries;
    }

    // Adds the files of a folder and, as filters, its subfolders that hold files.
    // Returns the number of files added below target.
    int Fill(const std::string& folder, XmlElement& target, int depth) {
        const Entries entries = List(folder);
        int added = 0;
        for (const std::string& sub : entries.folders) {
            const std::string path = folder + "/" + sub;
            // With the root at level 1 and "Files" at 2, a filter would sit at depth + 1 and its
            // File elements one level below that. Stopping here keeps those within kMaxXmlDepth.
            if (depth + 1 >= kMaxXmlDepth) {
                messages_.push_back(path + ": folders nested too deeply; left out");
                continue;
            }
            // The filter is built detached and adopted only if files turned up below it; otherwise
            // it is destroyed with its unique_ptr and leaves no empty filter in the tree.
            auto filter = std::make_unique<XmlElement>("Filter");
            filter->AddAttribute("Name", sub);
            const int below = Fill(path, *filter, depth + 1);
            if (below > 0) {
                target.AdoptChild(std::move(filter));
                added += below;
            }
        }
        for (const std::string& file : entries.files) {
            // Subfolders were filled first, so they use up the shared limit before the files of
            // this folder do.
            if (!Take()) {
                break;
            }
            target.AddChild("File").AddAttribute("RelativePath", folder + "/" + file);
            ++added;
        }
        return added;
    }

    // Counts one more file; false once the limit is reached.
    bool Take() {
        if (count_ < kMaxFolderFiles) {
            ++count_;
            return true;
        }
        // Take is called again for later folders once the limit is reached; the flag keeps the
        // message to one per walk.
        if (!full_) {
            full_ = true;
            messages_.push_back(root_ + ": more than " + std::to_string(kMaxFolderFiles) +
                                " files; the others are not listed");
        }
        return false;
    }

    // Sets the name used in the limit message, so it has to be called before the first Take.
    void SetRoot(const std::string& root) { root_ = root; }

private:
    std::vector<std::string>& messages_;
    std::string root_;
    int count_ = 0;
    bool full_ = false;
};

std::unique_ptr<XmlElement> ProjectTree(const std::string& name) {
    auto root = std::make_unique<XmlElement>("VisualStudioProject");
    root->AddAttribute("ProjectType", "Visual C++");
    root->AddAttribute("Version", "8.00");
    root->AddAttribute("Name", name);
    return root;
}

} // namespace

std::vector<FolderProject> ReadFolderWorkspace(const std::string& folder,
                                               std::vector<std::string>& messages) {
    std::string top = folder;
    // "/src//" becomes "/src"; with a trailing slash FileNameOf would return an empty project
    // name. A lone "/" is kept.
    while (top.size() > 1 && top.back() == '/') {
        top.pop_back();
    }
    FolderReader reader(messages);
    reader.SetRoot(top);
    // For "/" the prefix is empty, so joining gives "/file" and not "//file".
    const std::string prefix = top == "/" ? std::string() : top;

    std::vector<FolderProject> projects;
    const Entries entries = reader.List(top);
    if (!entries.files.empty()) {
        auto root = ProjectTree(FileNameOf(top));
        XmlElement& files = root->AddChild("Files");
        for (const std::string& file : entries.files) {
            if (!reader.Take()) {
                break;
            }
            files.AddChild("File").AddAttribute("RelativePath", prefix + "/" + file);
        }
        projects.push_back({top, std::move(root)});
    }
    for (const std::string& sub : entries.folders) {
        const std::string path = prefix + "/" + sub;
        auto root = ProjectTree(sub);
        XmlElement& files = root->AddChild("Files");
        // The 2 is the level of the "Files" element being filled. A folder without files below it
        // returns 0 and yields no project.
        if (reader.Fill(path, files, 2) > 0) {
            projects.push_back({path, std::move(root)});
        }
    }
    return projects;
}

} // namespace orvix::wwhiz
