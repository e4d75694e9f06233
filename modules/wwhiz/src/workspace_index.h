// The interface object of the module: the workspace that the IDE has open, read again on
// each refresh.
#pragma once

#include "workspace.h"
#include "wwhiz_interface.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace orvix::wwhiz {

class WorkspaceIndex final : public WWhizInterface {
public:
    explicit WorkspaceIndex(ide::IWorkspaceSource* source) : source_(source) {}

    void RefreshFileList() override;
    void GetCurrentFilename(std::string& filename) override;
    const WWhizProjectList& GetProjectList() override;
    const WWhizProject* GetCurrentProject() override;
    const std::string& GetWorkspaceName() override;
    const WWhizFileList& GetActiveFileList() override;
    void ResolveFilename(const std::string& rootDir, std::string& filename) override;
    const std::vector<std::string>& GetLoadMessages() override { return workspace_.messages; }
    void ReleaseWorkspace() override;
    void Shutdown() override;

private:
    // The lists are read on first use when no refresh has happened yet.
    void EnsureLoaded();

    ide::IWorkspaceSource* source_;
    bool loaded_ = false;
    Workspace workspace_;
    FileList activeFiles_;
};

} // namespace orvix::wwhiz
