// The workspace as the module hands it out: projects with their parsed project files and
// file lists, read from a solution, a single project file or a plain folder.
#pragma once

#include "wwhiz_interface.h"
#include "xml_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace orvix::wwhiz {

class FileEntry final : public WWhizFile {
public:
    explicit FileEntry(std::string fullName);
    const std::string& GetTitle() const override { return title_; }
    const std::string& GetExt() const override { return ext_; }
    const std::string& GetFullName() const override { return fullName_; }

private:
    std::string fullName_;
    std::string title_;
    std::string ext_;
};

class FileList final : public WWhizFileList {
public:
    int GetCount() const override { return static_cast<int>(files_.size()); }
    const WWhizFile* Get(int index) const override;
    void Add(const FileEntry* file) { files_.push_back(file); }
    void Clear() { files_.clear(); }

private:
    std::vector<const FileEntry*> files_;
};

class Project final : public WWhizProject {
public:
    // An active project: its files are taken from the tree's Files element.
    Project(std::string name, std::unique_ptr<XmlElement> root);
    // A project whose file could not be read.
    explicit Project(std::string name);

    const std::string& GetName() const override { return name_; }
    bool IsActive() const override { return root_ != nullptr; }
    const WWhizFileList& GetFileList() const override { return fileList_; }
    const XmlNode* GetXmlRoot() const override { return root_.get(); }

    bool Contains(const std::string& fullPath) const;

private:
    std::string name_;
    std::unique_ptr<XmlElement> root_;
    std::vector<std::unique_ptr<FileEntry>> files_;
    FileList fileList_;
};

class ProjectList final : public WWhizProjectList {
public:
    int GetCount() const override { return static_cast<int>(projects_.size()); }
    const WWhizProject* Get(int index) const override;

    void Add(std::unique_ptr<Project> project) { projects_.push_back(std::move(project)); }
    const std::vector<std::unique_ptr<Project>>& projects() const { return projects_; }
    void Clear() { projects_.clear(); }

private:
    std::vector<std::unique_ptr<Project>> projects_;
};

struct Workspace {
    std::string name; // the solution file or folder; empty when nothing is open
    ProjectList projects;
    std::vector<std::string> messages;
};

// Reads what `location` names: a .sln file, a .vcproj file or a folder. An empty location
// gives an empty workspace.
void LoadWorkspace(const std::string& location, Workspace& workspace);

// The files that a project tree lists: below its first "Files" element (depth-first), every
// "File" with a non-empty "RelativePath", through any nesting of "Filter" elements, resolved
// against projectDir. Other elements and what lies below them are not visited.
std::vector<std::string> ListProjectFiles(const XmlNode& root, const std::string& projectDir);

// Depth-first search in document order for the first element with that name.
const XmlNode* FindElement(const XmlNode& root, const std::string& name);

} // namespace orvix::wwhiz
