/*
 * Runs IdeModel on a registry file in a fresh temporary folder and checks commands, command bars,
 * documents and pane output. Commands and bars go through the registry, so a second model built on
 * it has to find them again. Documents go to real files, where links, permissions and refused
 * writes matter. The last test hands an observer's plain counters to a model that several threads
 * write to, and so relies on the model calling its observers one at a time.
 */
#include "hosts/common/ide_model.h"

#include "platform/registry/registry.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvix::hosting {
namespace {

// The button text is the name with "&" in front, so a test can tell that the text came back from
// the registry along with the name.
NamedCommand Command(const std::string& name) {
    NamedCommand c;
    c.name = name;
    c.addIn = "Some.AddIn";
    c.buttonText = "&" + name;
    return c;
}

TEST(IdeModel, KeepsCommandsAndBarsAcrossARestart) {
    test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    {
        // The block ends the first model before the second is built, so the second can know the
        // commands and the bar only through the registry.
        IdeModel model(registry);
        ASSERT_TRUE(model.AddCommand(Command("Some.AddIn.One")));
        ASSERT_TRUE(model.AddCommand(Command("Some.AddIn.Two")));
        ASSERT_TRUE(model.AddCommandBar("Bar", 23));
        // Positions count from 1 and the call returns the one used. Two at 1 gives [Two], One at 1
        // pushes it back to [One, Two], and 99 is past the end, so the button is appended at 3.
        EXPECT_EQ(model.AddControl("Bar", "some.addin.two", 1), 1);
        EXPECT_EQ(model.AddControl("Bar", "Some.AddIn.One", 1), 1);
        EXPECT_EQ(model.AddControl("Bar", "Some.AddIn.One", 99), 3);
    }
    IdeModel model(registry);
    EXPECT_EQ(model.Commands().size(), 2u);
    auto bar = model.FindCommandBar("bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->controls,
              (std::vector<std::string>{"Some.AddIn.One", "Some.AddIn.Two", "Some.AddIn.One"}));
    EXPECT_EQ(model.FindCommand("SOME.ADDIN.ONE")->buttonText, "&Some.AddIn.One");
}

TEST(IdeModel, DeletingACommandTakesItsButtonsAway) {
    test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    IdeModel model(registry);
    ASSERT_TRUE(model.AddCommand(Command("A.B.C")));
    ASSERT_TRUE(model.AddCommandBar("Bar", 23));
    model.AddControl("Bar", "A.B.C", 1);
    EXPECT_FALSE(model.AddCommand(Command("a.b.c"))); // exists, in another case
    EXPECT_TRUE(model.DeleteCommand("a.b.C"));
    EXPECT_TRUE(model.FindCommandBar("Bar")->controls.empty());
    EXPECT_FALSE(model.DeleteCommand("A.B.C"));
    // A backslash separates keys in a registry path, and a name holding one is refused.
    EXPECT_FALSE(model.AddCommand(Command("Bad\\Name")));
}

TEST(IdeModel, SavesModifiedDocuments) {
    test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    IdeModel model(registry);
    const std::string file = dir / "a.c";
    model.OpenDocument(file);
    // The file does not exist on disk yet; saving creates it from the text set here.
    model.SetDocumentText(file, "int x;\n");
    EXPECT_EQ(model.ActiveDocumentFullPath(), file);
    EXPECT_TRUE(model.SaveAllDocuments());
    EXPECT_EQ(test::ReadFile(file), "int x;\n");
    EXPECT_FALSE(model.SaveDocument(dir / "not-open.c"));
}

TEST(IdeModel, SavingReplacesTheFileWholeAndRespectsReadOnlyFiles) {
    test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    IdeModel model(registry);
    const std::string file = dir / "a.c";
    test::WriteFile(file, "old\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::string link = dir / "link.c";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);

    // Through the link: the link stays a link, the file keeps its permissions.
    model.OpenDocument(link);
    model.SetDocumentText(link, "new\n");
    EXPECT_TRUE(model.SaveDocument(link));
    EXPECT_EQ(test::ReadFile(file), "new\n");
    struct stat st {};
    // lstat looks at the link itself, while stat below follows it to the file whose permissions
    // count.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A read-only file (cvs -r, watch on) is not written, and nothing is lost or left over.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    model.SetDocumentText(link, "must not land\n");
    EXPECT_FALSE(model.SaveDocument(link));
    EXPECT_EQ(test::ReadFile(file), "new\n");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".orvix-save-"), std::string::npos) << e.path();
}

class Recorder final : public IIdeObserver {
public:
    void OnPaneText(const std::string&, const std::string& text) override {
        // Plain additions, with no lock of their own: two calls at once could lose a count.
        bytes += text.size();
        ++lines;
    }
    std::size_t bytes = 0;
    std::size_t lines = 0; // guarded by the model's output lock
};

TEST(IdeModel, TakesPaneLinesFromManyThreads) {
    test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    IdeModel model(registry);
    model.AddPane("Orvix");
    Recorder recorder;
    model.AddObserver(&recorder);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                model.PaneOutput("Orvix", "line\n");
        });
    // Status changes from this thread run among the pane writes of the other four.
    for (int i = 0; i < 100; ++i)
        model.SetStatusText("busy");
    for (auto& w : writers)
        w.join();
    // The recorder is declared after the model and so destroyed before it; the model must let go
    // of the pointer first.
    model.RemoveObserver(&recorder);
    // 4 threads with 500 lines each make 2000 calls, and "line\n" has 5 bytes. The pane is found
    // under "orvix" although it was added as "Orvix".
    EXPECT_EQ(recorder.lines, 2000u);
    EXPECT_EQ(model.PaneText("orvix").size(), 2000u * 5);
}

} // namespace
} // namespace orvix::hosting
