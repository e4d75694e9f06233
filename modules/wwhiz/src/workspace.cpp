/*
 * Fills a Workspace from a solution, a single project file or a folder, and implements the lists
 * through which it is browsed. LoadWorkspace empties the old content, looks at what the location
 * is and picks the loader; each loader ends in Project objects, which own their XML tree and
 * derive their file entries from it. Failures are not returned but added to the workspace's
 * messages.
 */
#include "workspace.h"

#include "folder_workspace.h"
#include "path_util.h"
#include "solution_reader.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace orvix::wwhiz {
namespace {

constexpr const char* kProjectRoot = "VisualStudioProject";

// Appends in document order; the recursion goes as deep as the Filter elements are nested.
void WalkFiles(const XmlNode& parent, const std::string& projectDir,
               std::vector<std::string>& files) {
    for (const XmlNode* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetName() == "File") {
            // An empty RelativePath names no file.
            const std::string* relative = child->FindAttribute("RelativePath");
            if (relative && !relative->empty()) {
                files.push_back(ResolvePath(projectDir, *relative));
            }
        } else if (child->GetName() == "Filter") {
            WalkFiles(*child, projectDir, files);
        }
    }
}

// A project that cannot be read stays listed, without files, when a solution names it
// (keepUnreadable); a project opened as the workspace itself is then no workspace, as an
// unreadable solution is none.
void AddVcProject(const std::string& path, Workspace& workspace, bool keepUnreadable) {
    std::string error;
    std::unique_ptr<XmlElement> root = ReadXmlFile(path, kProjectRoot, error);
    if (!root) {
        workspace.messages.push_back(error);
        if (keepUnreadable)
            workspace.projects.Add(std::make_unique<Project>(path));
        return;
    }
    workspace.projects.Add(std::make_unique<Project>(path, std::move(root)));
}

// When the solution cannot be read, the project list stays empty and the messages explain why.
void LoadSolution(const std::string& path, Workspace& workspace) {
    std::vector<SolutionProject> entries;
    if (!ReadSolution(path, entries, workspace.messages)) {
        return;
    }
    for (const SolutionProject& entry : entries) {
        // Other kinds of project keep their place in the list but get no tree, so they show as
        // inactive with no files.
        if (!EndsWithNoCase(entry.path, ".vcproj")) {
            workspace.messages.push_back(
                path + ":" + std::to_string(entry.line) + ": project \"" + entry.name +
                "\" is not a Visual C++ project; its files are not listed");
            workspace.projects.Add(std::make_unique<Project>(entry.path));
            continue;
        }
        AddVcProject(entry.path, workspace, true);
    }
}

} // namespace

// The split is done once here, so the getters can return references to stored strings.
FileEntry::FileEntry(std::string fullName) : fullName_(std::move(fullName)) {
    SplitTitleAndExt(fullName_, title_, ext_);
}

const WWhizFile* FileList::Get(int index) const {
    // The test for negatives must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return files_[static_cast<std::size_t>(index)];
}

// root must not be null, as it is dereferenced at once. The body uses name_ and root_ because the
// parameters have already been moved from.
Project::Project(std::string name, std::unique_ptr<XmlElement> root)
    : name_(std::move(name)), root_(std::move(root)) {
    for (std::string& path : ListProjectFiles(*root_, DirectoryOf(name_))) {
        // Each entry has its own allocation, so the raw pointers in fileList_ stay valid while
        // files_ grows.
        files_.push_back(std::make_unique<FileEntry>(std::move(path)));
        fileList_.Add(files_.back().get());
    }
}

// Leaves root_ null, which is what makes IsActive false.
Project::Project(std::string name) : name_(std::move(name)) {}

// The project file itself counts as a member. Paths are compared byte for byte, so fullPath must
// be spelled as ResolvePath would write it: other letter case or a ".." part does not match.
bool Project::Contains(const std::string& fullPath) const {
    if (fullPath == name_) {
        return true;
    }
    for (const auto& file : files_) {
        if (file->GetFullName() == fullPath) {
            return true;
        }
    }
    return false;
}

// The list keeps ownership; the pointer is dead after Clear, and so after the next LoadWorkspace.
const WWhizProject* ProjectList::Get(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return projects_[static_cast<std::size_t>(index)].get();
}

// A node is tested before its children, so an outer match wins over one nested in it. The result
// points into the tree and lives no longer than it.
const XmlNode* FindElement(const XmlNode& root, const std::string& name) {
    if (root.GetName() == name) {
        return &root;
    }
    for (const XmlNode* child = root.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (const XmlNode* found = FindElement(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A tree without a Files element gives an empty list, not an error.
std::vector<std::string> ListProjectFiles(const XmlNode& root, const std::string& projectDir) {
    std::vector<std::string> files;
    if (const XmlNode* filesElement = FindElement(root, "Files")) {
        WalkFiles(*filesElement, projectDir, files);
    }
    return files;
}

void LoadWorkspace(const std::string& location, Workspace& workspace) {
    workspace.name = location;
    // Destroys the projects of the previous load, with their trees and file entries, so pointers
    // handed out earlier must no longer be used.
    workspace.projects.Clear();
    workspace.messages.clear();
    if (location.empty()) {
        return;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(location, ec);
    // The fallback text below serves the case where the path does not exist but the error code is
    // clear.
    if (ec || !fs::exists(status)) {
        workspace.messages.push_back(
            location +
            ": cannot open: " + (ec ? ec.message() : std::string("No such file or directory")));
        return;
    }
    if (fs::is_directory(status)) {
        // "/w/app//" becomes "/w/app", while the size test keeps a lone "/" intact. Only the
        // stored name is shortened; the reader gets the location as given.
        while (workspace.name.size() > 1 && workspace.name.back() == '/') {
            workspace.name.pop_back();
        }
        for (FolderProject& project : ReadFolderWorkspace(location, workspace.messages)) {
            workspace.projects.Add(
                std::make_unique<Project>(std::move(project.name), std::move(project.root)));
        }
        return;
    }
    // Endings are looked at only after the directory test, so a folder named "x.sln" is read as a
    // folder.
    if (EndsWithNoCase(location, ".sln")) {
        LoadSolution(location, workspace);
    } else if (EndsWithNoCase(location, ".vcproj")) {
        AddVcProject(location, workspace, false);
    } else {
        workspace.messages.push_back(location +
                                     ": not a solution (.sln), a project (.vcproj) or a folder");
    }
}

} // namespace orvix::wwhiz
