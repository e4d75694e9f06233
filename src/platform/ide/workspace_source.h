// What the workspace-indexing module reads from the IDE: the open solution, the active
// document and the open documents. The IDE model of a host implements it.
#pragma once

#include <string>
#include <vector>

namespace orvix::ide {

class IWorkspaceSource {
public:
    virtual ~IWorkspaceSource() = default;
    // Full path of the open solution file or workspace folder; empty when none is open.
    virtual std::string SolutionFullPath() = 0;
    // Full path of the document in the active editor; empty when there is none.
    virtual std::string ActiveDocumentFullPath() = 0;
    // Full paths of every open document.
    virtual std::vector<std::string> OpenDocumentPaths() = 0;
    // Saves one open document; false when it is not open or cannot be written.
    virtual bool SaveDocument(const std::string& fullPath) = 0;
};

} // namespace orvix::ide
