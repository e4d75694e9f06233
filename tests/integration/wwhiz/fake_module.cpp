// A stand-in WWhizInterface2.mod for the loader tests. It writes what happens to it through
// the workspace source it was created with ("create", "release", "shutdown", "destroy"), so
// that the test can check the order. Compile-time switches leave out an entry point or make
// it fail.
#include "platform/ide/workspace_source.h"
#include "wwhiz_interface.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orvix::wwhiz;

// Gives callers a valid list to go through, with a count of zero.
class EmptyFiles final : public WWhizFileList {
public:
    int GetCount() const override { return 0; }
    const WWhizFile* Get(int) const override { return nullptr; }
};

class EmptyProjects final : public WWhizProjectList {
public:
    int GetCount() const override { return 0; }
    const WWhizProject* Get(int) const override { return nullptr; }
};

class FakeInterface final : public WWhizInterface {
public:
    explicit FakeInterface(orvix::ide::IWorkspaceSource* source) : source_(source) {}
    void RefreshFileList() override {}
    void GetCurrentFilename(std::string& filename) override { filename = "fake"; }
    const WWhizProjectList& GetProjectList() override { return projects_; }
    const WWhizProject* GetCurrentProject() override { return nullptr; }
    const std::string& GetWorkspaceName() override { return name_; }
    const WWhizFileList& GetActiveFileList() override { return files_; }
    void ResolveFilename(const std::string&, std::string&) override {}
    const std::vector<std::string>& GetLoadMessages() override { return messages_; }
    void ReleaseWorkspace() override { Record("release"); }
    void Shutdown() override {
        // Recorded before the throw, so that the test sees the call even when it fails.
        Record("shutdown");
#ifdef FAKE_SHUTDOWN_THROWS
        throw std::runtime_error("shutdown failed");
#endif
    }
    void Record(const std::string& event) {
        // SaveDocument serves as the channel to the test: the event takes the place of the
        // document.
        source_->SaveDocument(event);
    }

private:
    // Not owned. It has to outlive this object, since "destroy" is still written through it.
    orvix::ide::IWorkspaceSource* source_;
    EmptyProjects projects_;
    EmptyFiles files_;
    std::string name_;
    std::vector<std::string> messages_;
};

// The module's one object; null before the first create and after a destroy.
FakeInterface* g_object = nullptr;

} // namespace

#ifndef FAKE_WITHOUT_CREATE
// Unmangled and exported, so that a loader can find it by its plain name.
extern "C" __attribute__((visibility("default"))) WWhizInterface*
WWhizInterfaceCreate(int, orvix::ide::IWorkspaceSource* source) {
#ifdef FAKE_CREATE_FAILS
    // There is no object here to record through, so the source is used directly.
    source->SaveDocument("create");
    return nullptr;
#else
    // A repeated call returns the same object, ignores the new source and records no second
    // "create".
    if (!g_object) {
        g_object = new FakeInterface(source);
        g_object->Record("create");
    }
    return g_object;
#endif
}
#endif

#ifndef FAKE_WITHOUT_DESTROY
extern "C" __attribute__((visibility("default"))) void WWhizInterfaceDestroy() {
    // Without an object nothing is recorded, so a second call leaves no trace.
    if (g_object) {
        // Has to come before the delete, because the object holds the source.
        g_object->Record("destroy");
        delete g_object;
        g_object = nullptr;
    }
}
#endif
