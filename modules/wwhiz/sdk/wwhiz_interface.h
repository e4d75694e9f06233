// The workspace-indexing module's interface: the open workspace's projects, their files and
// parsed project files, and the file active in the editor. The module is a shared object
// (WWhizInterface2.mod) that exports the two C entry points at the end of this header; the
// add-in loads it at run time and calls it through the abstract classes below.
//
// Everything here is used from one thread (the IDE's user-interface thread). Objects and
// texts handed out stay valid until the next RefreshFileList, ReleaseWorkspace or the
// destruction of the interface; the caller never deletes them.
#pragma once

#include <string>
#include <vector>

namespace orvix::ide {
class IWorkspaceSource;
} // namespace orvix::ide

namespace orvix::wwhiz {

// Changed whenever a class below changes its layout; WWhizInterfaceCreate refuses others.
inline constexpr int kWWhizSdkVersion = 1;

// One element of a parsed project file. Only elements are kept (no text or comments).
class XmlNode {
public:
    virtual const std::string& GetName() const = 0;
    virtual int GetAttributeCount() const = 0;
    // Name and value of attribute index (0 ... count-1); empty texts outside that range.
    virtual const std::string& GetAttributeName(int index) const = 0;
    virtual const std::string& GetAttributeValue(int index) const = 0;
    // The value of the attribute with exactly that name, or null when it has none.
    virtual const std::string* FindAttribute(const std::string& name) const = 0;
    virtual const XmlNode* GetFirstChild() const = 0;  // null when it has no children
    virtual const XmlNode* GetNextSibling() const = 0; // null for the last child

protected:
    ~XmlNode() = default;
};

// One file of the workspace.
class WWhizFile {
public:
    virtual const std::string& GetTitle() const = 0;    // name without extension: "resource"
    virtual const std::string& GetExt() const = 0;      // extension without the dot: "h"
    virtual const std::string& GetFullName() const = 0; // full native path

protected:
    ~WWhizFile() = default;
};

class WWhizFileList {
public:
    virtual int GetCount() const = 0;
    virtual const WWhizFile* Get(int index) const = 0; // null outside 0 ... count-1

protected:
    ~WWhizFileList() = default;
};

// One project of the workspace. A project is active when its project file could be read;
// the others are listed so that the caller can name them, with empty file lists.
class WWhizProject {
public:
    // Full path of the project file (for a folder workspace: the project's folder, or the
    // workspace folder for the files at its top).
    virtual const std::string& GetName() const = 0;
    virtual bool IsActive() const = 0;
    // The files that the project file lists, in document order.
    virtual const WWhizFileList& GetFileList() const = 0;
    // The parsed project file: its root element ("VisualStudioProject"); null when the
    // project file could not be read. RelativePath values resolve against the folder of
    // GetName() through WWhizInterface::ResolveFilename.
    virtual const XmlNode* GetXmlRoot() const = 0;

protected:
    ~WWhizProject() = default;
};

class WWhizProjectList {
public:
    virtual int GetCount() const = 0;
    virtual const WWhizProject* Get(int index) const = 0; // null outside 0 ... count-1

protected:
    ~WWhizProjectList() = default;
};

class WWhizInterface {
public:
    // Reads the workspace that the IDE has open again: the solution file and its projects,
    // or the folder opened as a workspace. Problems go to GetLoadMessages.
    virtual void RefreshFileList() = 0;
    // The full path of the file active in the editor; empty when there is none.
    virtual void GetCurrentFilename(std::string& filename) = 0;
    virtual const WWhizProjectList& GetProjectList() = 0;
    // The project that holds the active document, else the first active one; null when the
    // workspace has no active project.
    virtual const WWhizProject* GetCurrentProject() = 0;
    // Full path of the solution file, or of the folder opened as a workspace; empty when
    // nothing is open.
    virtual const std::string& GetWorkspaceName() = 0;
    // Every file of the active projects, each once, in project order.
    virtual const WWhizFileList& GetActiveFileList() = 0;
    // Turns a project file's relative path into a full path, in place: backslashes become
    // the native separator, a relative path is taken relative to rootDir, and "." and ".."
    // parts are folded. An empty filename stays empty: it names no file.
    virtual void ResolveFilename(const std::string& rootDir, std::string& filename) = 0;
    // One line per problem found by the last refresh: "FILE:LINE: what is wrong".
    virtual const std::vector<std::string>& GetLoadMessages() = 0;

    // Shutdown, in this order, before WWhizInterfaceDestroy: ReleaseWorkspace drops the
    // projects and lists; Shutdown detaches from the IDE, after which the lists stay empty
    // and the current file is empty.
    virtual void ReleaseWorkspace() = 0;
    virtual void Shutdown() = 0;

protected:
    ~WWhizInterface() = default;
};

// The module's entry points, exported with C linkage under these names:
//   WWhizInterface* WWhizInterfaceCreate(int sdkVersion, ide::IWorkspaceSource* source);
//   void WWhizInterfaceDestroy();
// Create makes the interface object on the first call and returns the same object from later
// calls until Destroy; it returns null when sdkVersion is not kWWhizSdkVersion or source is
// null. The source must outlive the object. Destroy destroys the object, if there is one.
using WWhizInterfaceCreateFn = WWhizInterface* (*)(int sdkVersion, ide::IWorkspaceSource* source);
using WWhizInterfaceDestroyFn = void (*)();

inline constexpr const char* kWWhizInterfaceCreateName = "WWhizInterfaceCreate";
inline constexpr const char* kWWhizInterfaceDestroyName = "WWhizInterfaceDestroy";
inline constexpr const char* kWWhizModuleFileName = "WWhizInterface2.mod";

} // namespace orvix::wwhiz
