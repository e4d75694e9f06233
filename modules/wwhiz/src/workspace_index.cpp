/*
 * Keeps one loaded workspace for the module and answers every query from it. The list getters go
 * through EnsureLoaded, so the first one triggers RefreshFileList, which reads the workspace and
 * then builds the merged list of active files. That list borrows its entries from the projects, so
 * the two must be emptied and rebuilt together. ReleaseWorkspace allows a later reload, while
 * Shutdown does not.
 */
#include "workspace_index.h"

#include "path_util.h"

#include "platform/ide/workspace_source.h"

#include <unordered_set>

namespace orvix::wwhiz {

void WorkspaceIndex::RefreshFileList() {
    // The list holds bare pointers to entries that the projects own, so it is emptied before
    // loading can replace them.
    activeFiles_.Clear();
    if (!source_) {
        LoadWorkspace({}, workspace_);
        loaded_ = true;
        return;
    }
    LoadWorkspace(source_->SolutionFullPath(), workspace_);
    loaded_ = true;

    // A file listed by several active projects appears once, at the place where the first of them
    // lists it.
    std::unordered_set<std::string> seen;
    for (const auto& project : workspace_.projects.projects()) {
        if (!project->IsActive()) {
            continue;
        }
        const WWhizFileList& files = project->GetFileList();
        for (int i = 0; i < files.GetCount(); ++i) {
            const auto* file = static_cast<const FileEntry*>(files.Get(i));
            if (seen.insert(file->GetFullName()).second) {
                activeFiles_.Add(file);
            }
        }
    }
}

void WorkspaceIndex::EnsureLoaded() {
    if (!loaded_) {
        RefreshFileList();
    }
}

void WorkspaceIndex::GetCurrentFilename(std::string& filename) {
    filename = source_ ? source_->ActiveDocumentFullPath() : std::string();
}

const WWhizProjectList& WorkspaceIndex::GetProjectList() {
    EnsureLoaded();
    return workspace_.projects;
}

// The first active project containing the active document wins; failing that the first active
// project, or null when there is none.
const WWhizProject* WorkspaceIndex::GetCurrentProject() {
    EnsureLoaded();
    const Project* first = nullptr;
    const std::string active = source_ ? source_->ActiveDocumentFullPath() : std::string();
    for (const auto& project : workspace_.projects.projects()) {
        if (!project->IsActive()) {
            continue;
        }
        if (!active.empty() && project->Contains(active)) {
            return project.get();
        }
        if (!first) {
            first = project.get();
        }
    }
    return first;
}

const std::string& WorkspaceIndex::GetWorkspaceName() {
    EnsureLoaded();
    return workspace_.name;
}

const WWhizFileList& WorkspaceIndex::GetActiveFileList() {
    EnsureLoaded();
    return activeFiles_;
}

void WorkspaceIndex::ResolveFilename(const std::string& rootDir, std::string& filename) {
    filename = ResolvePath(rootDir, filename);
}

void WorkspaceIndex::ReleaseWorkspace() {
    activeFiles_.Clear();
    workspace_.projects.Clear();
    workspace_.messages.clear();
    workspace_.name.clear();
    // With the flag down, the next list getter reads the workspace again.
    loaded_ = false;
}

void WorkspaceIndex::Shutdown() {
    ReleaseWorkspace();
    source_ = nullptr;
    loaded_ = true; // stays empty: nothing is read any more
}

} // namespace orvix::wwhiz
