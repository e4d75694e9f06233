/*
 * Checks that GetCurrentFile hands on the file name reported by the workspace interface, and gives
 * an empty string when the interface is null.
 */
#include "commands/current_file.h"

#include "wwhiz_interface.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

// Only the current file matters here; the lists stay empty.
class OneFileWorkspace final : public wwhiz::WWhizInterface {
public:
    explicit OneFileWorkspace(std::string file) : file_(std::move(file)) {}
    void RefreshFileList() override {}
    // The one answer the tests depend on; it is written through the reference, replacing whatever
    // the caller's string held.
    void GetCurrentFilename(std::string& filename) override { filename = file_; }
    const wwhiz::WWhizProjectList& GetProjectList() override { return projects_; }
    const wwhiz::WWhizProject* GetCurrentProject() override { return nullptr; }
    const std::string& GetWorkspaceName() override { return name_; }
    const wwhiz::WWhizFileList& GetActiveFileList() override { return files_; }
    void ResolveFilename(const std::string&, std::string&) override {}
    const std::vector<std::string>& GetLoadMessages() override { return messages_; }
    void ReleaseWorkspace() override {}
    void Shutdown() override {}

private:
    // The interface returns its lists by reference, so these empty lists are kept as members that
    // live as long as the fake itself.
    struct NoProjects final : wwhiz::WWhizProjectList {
        int GetCount() const override { return 0; }
        const wwhiz::WWhizProject* Get(int) const override { return nullptr; }
    };
    struct NoFiles final : wwhiz::WWhizFileList {
        int GetCount() const override { return 0; }
        const wwhiz::WWhizFile* Get(int) const override { return nullptr; }
    };
    std::string file_;
    std::string name_;
    NoProjects projects_;
    NoFiles files_;
    std::vector<std::string> messages_;
};

TEST(CurrentFileTest, ComesFromTheWorkspaceModule) {
    OneFileWorkspace workspace("/w/a b.c");
    EXPECT_EQ(GetCurrentFile(&workspace), "/w/a b.c");
    // A workspace that reports an empty name gives the same result as having no workspace at all.
    OneFileWorkspace none("");
    EXPECT_EQ(GetCurrentFile(&none), "");
}

TEST(CurrentFileTest, IsEmptyWithoutTheModule) {
    EXPECT_EQ(GetCurrentFile(nullptr), "");
}

} // namespace
} // namespace orvix
