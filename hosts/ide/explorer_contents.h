// ExplorerContents is what the Solution Explorer shows of a workspace, read ahead of the tree
// as plain data: the solution, its projects with their filters and files in the project
// file's order, each file's CVS state, the messages of the load, and a FolderWatch set on
// every listed folder and its CVS folder before the states were read, so that a change made
// while or after they were read is noticed.
//
// ReadExplorerContents may run on any thread (the workspace reader and the status cache are
// thread-safe); the tree is then built from the result on the UI thread. ExplorerPreload
// reads one workspace on a thread of its own while the window starts; take() waits for it.
#pragma once

#include "folder_watch.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvix::ide {

struct ExplorerNode {
    enum class Kind { Filter, File };
    Kind kind = Kind::File;
    std::string text; // a filter's name, a file's full path
    int image = 0;    // a file's status image
    std::string label; // a file's status label
    unsigned flags = 0;                 // a file's status flags
    std::vector<ExplorerNode> children; // a filter's filters and files
};

struct ExplorerProject {
    std::string name; // the project file
    bool active = false;
    std::vector<ExplorerNode> children;
};

struct ExplorerContents {
    std::string name; // the solution file or folder; empty when nothing is open
    std::vector<ExplorerProject> projects;
    std::vector<std::string> messages;
    std::unique_ptr<FolderWatch> watch;
    std::size_t fileCount = 0;
};

// Reads the workspace at location (a .sln, a .vcproj or a folder; empty: nothing) and the
// states of its files.
ExplorerContents ReadExplorerContents(const std::string& location);

class ExplorerPreload {
public:
    explicit ExplorerPreload(std::string location);
    ~ExplorerPreload();
    ExplorerPreload(const ExplorerPreload&) = delete;
    ExplorerPreload& operator=(const ExplorerPreload&) = delete;

    const std::string& location() const { return location_; }
    // Waits for the read and hands its result over (once).
    ExplorerContents take();

private:
    std::string location_;
    ExplorerContents contents_;
    std::thread thread_;
};

} // namespace orvix::ide
