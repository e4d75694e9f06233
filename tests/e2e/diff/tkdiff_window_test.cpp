// The real tkdiff as the external diff program, on an X display of the test's own (Xvfb with
// openbox): `orvix exec OrvixDiff` fetches the working revision into a copy and tkdiff's
// window appears with both files in its title. Its copies stay while it is open and go at
// the first connection after it has closed.
#include "platform/child_environment.h"
#include "platform/window/client_windows.h"
#include "support/test_support.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace orvix {
namespace {

using platform::window::ClientWindows;
using platform::window::WindowOwner;
using platform::window::WindowTitle;
using test::WriteFile;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

TEST(TkdiffWindowTest, TkdiffShowsTheRepositoryCopyAndTheWorkingFile) {
    if (test::Which("tkdiff").empty())
        GTEST_SKIP() << "tkdiff is not installed (scripts/install-deps)";
    test::XSession& session = test::SharedXSession();
    ASSERT_TRUE(session.ok()) << session.error();

    test::TempDir state;
    test::TempDir temp;
    test::CvsFixture cvs{{{"main.c", "int main;\n"}}};
    WriteFile(cvs.Path("main.c"), "int main;\nint local;\n");

    auto& environment = platform::ChildEnvironment::Instance();
    environment.Set("ORVIX_REGISTRY", state / "registry.db");
    environment.Set("HOME", state.path());
    environment.Set("TMPDIR", temp.path());
    const std::string moduleDir = std::filesystem::path(WWHIZ_MODULE_FILE).parent_path();
    WriteFile(state / "settings.reg",
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\WWhizInterface\\NET]\n\"Path\"=\"" +
                  moduleDir +
                  "\"\n\n[HKEY_CURRENT_USER\\Software\\CVSDravn\\ORVIXVC8]\n"
                  "\"CommandsSkipDiff\"=dword:00000001\n\"CVSExternalDiff\"=dword:00000002\n");
    test::RunOk({ORVIX_CLI, "reg", "import", state / "settings.reg"});

    // The default external program is tkdiff.
    const test::RunResult r = test::Run(
        {ORVIX_CLI, "exec", "OrvixDiff", "--workspace", cvs.work(), "--file", cvs.Path("main.c")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Contains(r.out, "tkdiff " + temp.path() + "/orvix-diff-")) << r.out;

    platform::window::WindowId window = 0;
    const bool shown = test::WaitUntil(
        [&] {
            for (auto w : ClientWindows()) {
                const std::string title = WindowTitle(w);
                if (Contains(title, "main.c.1.1.1.1.c") && Contains(title, "main.c"))
                    window = w;
            }
            return window != 0;
        },
        std::chrono::seconds(30));
    std::string titles;
    for (auto w : ClientWindows())
        titles += "\"" + WindowTitle(w) + "\" ";
    ASSERT_TRUE(shown) << "windows: " << titles;
    const std::string title = WindowTitle(window);
    EXPECT_TRUE(Contains(title, "main.c.1.1.1.1.c")) << title;
    RecordProperty("title", title);
    const auto owner = WindowOwner(window);
    ASSERT_TRUE(owner.has_value());

    // While tkdiff shows it, the copy stays, also across another connection.
    test::Run({ORVIX_CLI, "exec", "OrvixStatus", "--workspace", cvs.work(), "--file",
               cvs.Path("main.c")});
    ASSERT_EQ(Entries(temp.path()).size(), 1u);
    const std::string folder = temp / Entries(temp.path()).front();
    EXPECT_EQ(Entries(folder).size(), 2u); // the copy and the session's lock file

    ::kill(*owner, SIGTERM);
    EXPECT_TRUE(test::WaitUntil([&] { return ::kill(*owner, 0) != 0; }));
    test::Run({ORVIX_CLI, "exec", "OrvixStatus", "--workspace", cvs.work(), "--file",
               cvs.Path("main.c")});
    EXPECT_TRUE(Entries(temp.path()).empty());
    environment.Reset();
}

} // namespace
} // namespace orvix
