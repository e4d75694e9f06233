#include "explorer_contents.h"

#include "path_util.h"
#include "workspace.h"

#include "workingcopy/cvs_ignore.h"
#include "workingcopy/file_info.h"

#include <filesystem>
#include <functional>
#include <set>

namespace orvix::ide {

namespace {

// Searches depth first in document order, root included. The result points into the tree, so it
// must not outlive the workspace that owns it.
const wwhiz::XmlNode* FindFirst(const wwhiz::XmlNode& root, const std::string& name) {
    if (root.GetName() == name)
        return &root;
    for (const wwhiz::XmlNode* child = root.GetFirstChild(); child; child = child->GetNextSibling())
        if (const wwhiz::XmlNode* found = FindFirst(*child, name))
            return found;
    return nullptr;
}

// When the path cannot be made absolute, the parent of the path as given is used, which is empty
// for a bare file name.
std::string FolderOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : full).parent_path().string();
}

// The project file's tree: Filters become folders, Files their items, in order.
void AddChildren(const wwhiz::XmlNode& node, const std::string& projectDir,
                 std::vector<ExplorerNode>& out) {
    for (const wwhiz::XmlNode* child = node.GetFirstChild(); child;
         child = child->GetNextSibling()) {
        if (child->GetName() == "Filter") {
            ExplorerNode filter;
            filter.kind = ExplorerNode::Kind::Filter;
            if (const std::string* name = child->FindAttribute("Name"))
                filter.text = *name;
            AddChildren(*child, projectDir, filter.children);
            out.push_back(std::move(filter));
        } else if (child->GetName() == "File") {
            // A File without RelativePath is left out, whereas a Filter without Name is kept with
            // empty text so that its files still appear.
            if (const std::string* relative = child->FindAttribute("RelativePath")) {
                ExplorerNode file;
                file.text = wwhiz::ResolvePath(projectDir, *relative);
                out.push_back(std::move(file));
            }
        }
    }
}

// Drops the files that CVS does not know and that its ignore rules leave out (build
// products, editor backups), and the filters left empty by that.
void DropIgnored(std::vector<ExplorerNode>& nodes, workingcopy::CvsIgnore& ignore) {
    std::erase_if(nodes, [&](ExplorerNode& node) {
        if (node.kind == ExplorerNode::Kind::Filter) {
            const bool hadFiles = !node.children.empty();
            DropIgnored(node.children, ignore);
            return hadFiles && node.children.empty();
        }
        return (node.flags & CVSFILE_UNKNOWN) != 0 && ignore.IsIgnored(node.text);
    });
}

// Every folder a folder workspace shows or may come to show: the folder and those below it,
// except CVS folders, dot-folders and folders reached through a symbolic link.
std::vector<std::string> WorkspaceFolders(const std::string& top) {
    constexpr std::size_t kMaxFolders = 20000;
    std::vector<std::string> folders{top};
    for (std::size_t i = 0; i < folders.size() && folders.size() < kMaxFolders; ++i) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folders[i], ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (name.empty() || name[0] == '.' || name == "CVS" || it->is_symlink(typeError) ||
                !it->is_directory(typeError) || typeError)
                continue;
            folders.push_back(it->path().string());
            if (folders.size() >= kMaxFolders)
                break;
        }
    }
    return folders;
}

void ForEachFile(std::vector<ExplorerNode>& nodes, const std::function<void(ExplorerNode&)>& fn) {
    for (ExplorerNode& node : nodes) {
        if (node.kind == ExplorerNode::Kind::File)
            fn(node);
        else
            ForEachFile(node.children, fn);
    }
}

} // namespace

ExplorerContents ReadExplorerContents(const std::string& location) {
    ExplorerContents contents;
    wwhiz::Workspace workspace;
    wwhiz::LoadWorkspace(location, workspace);
    contents.name = workspace.name;
    contents.messages = workspace.messages;
    if (contents.name.empty())
        return contents;
    for (const auto& project : workspace.projects.projects()) {
        ExplorerProject shown;
        shown.name = project->GetName();
        shown.active = project->IsActive();
        if (shown.active) {
            const std::string projectDir = FolderOf(shown.name);
            const wwhiz::XmlNode* xmlRoot = project->GetXmlRoot();
            const wwhiz::XmlNode* files = xmlRoot ? FindFirst(*xmlRoot, "Files") : nullptr;
            if (files) {
                AddChildren(*files, projectDir, shown.children);
            } else {
                const wwhiz::WWhizFileList& list = project->GetFileList();
                for (int f = 0; f < list.GetCount(); ++f)
                    if (const wwhiz::WWhizFile* file = list.Get(f)) {
                        ExplorerNode node;
                        node.text = file->GetFullName();
                        shown.children.push_back(std::move(node));
                    }
            }
        }
        contents.projects.push_back(std::move(shown));
    }

    // The watches come first: whatever changes from here on is noticed.
    std::set<std::string> folders;
    for (ExplorerProject& project : contents.projects)
        ForEachFile(project.children, [&](ExplorerNode& file) {
            ++contents.fileCount;
            const std::string folder = FolderOf(file.text);
            folders.insert(folder);
            folders.insert(folder + "/CVS");
        });
    contents.watch = std::make_unique<FolderWatch>();
    for (const std::string& folder : folders)
        contents.watch->Watch(folder);
    // What changes the workspace's shape: a file or folder that appears in a folder
    // workspace (a checkout into it), or an edit of the solution or of a project file.
    std::error_code ec;
    if (std::filesystem::is_directory(contents.name, ec)) {
        for (const std::string& folder : WorkspaceFolders(contents.name))
            contents.watch->WatchEntries(folder);
    } else {
        contents.watch->WatchFile(contents.name);
        for (const ExplorerProject& project : contents.projects)
            if (project.name != contents.name)
                contents.watch->WatchFile(project.name);
    }

    // One batch for the whole tree: each folder's Entries is checked once.
    CEntriesBatch batch(CvsFileInfo());
    for (ExplorerProject& project : contents.projects)
        ForEachFile(project.children, [&](ExplorerNode& file) {
            const CFileStatus status = CvsFileInfo().GetFileStatus(file.text, batch);
            file.image = status.image;
            file.label = status.label;
            file.flags = status.flags;
        });
    // A folder is the workspace as cvs sees it: what cvs would not list stays out of view.
    // A project file's own list is the user's and stays whole.
    if (std::filesystem::is_directory(contents.name, ec)) {
        workingcopy::CvsIgnore ignore = workingcopy::ClientCvsIgnore();
        contents.fileCount = 0;
        for (ExplorerProject& project : contents.projects) {
            DropIgnored(project.children, ignore);
            ForEachFile(project.children, [&](ExplorerNode&) { ++contents.fileCount; });
        }
    }
    return contents;
}

// The thread starts while members are still being initialised; this works because thread_ is
// declared last, after location_ and contents_, which it uses.
ExplorerPreload::ExplorerPreload(std::string location)
    : location_(std::move(location)),
      thread_([this] { contents_ = ReadExplorerContents(location_); }) {}

ExplorerPreload::~ExplorerPreload() {
    // Destroying a std::thread that is still joinable would terminate the program, so a preload
    // nobody took is waited for here.
    if (thread_.joinable())
        thread_.join();
}

ExplorerContents ExplorerPreload::take() {
    if (thread_.joinable())
        thread_.join();
    return std::move(contents_);
}

} // namespace orvix::ide
