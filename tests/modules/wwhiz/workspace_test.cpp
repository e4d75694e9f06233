#include "path_util.h"
#include "workspace.h"
#include "workspace_index.h"

#include "support/test_support.h"
#include "test_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace orvix::wwhiz {
namespace {

const std::string kFixtures = WWHIZ_FIXTURES;
const std::string kDemo = WWHIZ_DEMO;

// Keeps the list's own order, so comparisons against it check order and duplicates too.
std::vector<std::string> Paths(const WWhizFileList& list) {
    std::vector<std::string> paths;
    for (int i = 0; i < list.GetCount(); ++i) {
        paths.push_back(list.Get(i)->GetFullName());
    }
    return paths;
}

// The suffix lets one comparison check both the order of the projects and which of them could be
// read.
std::vector<std::string> Names(const WWhizProjectList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        names.push_back(list.Get(i)->GetName() + (list.Get(i)->IsActive() ? "" : " (inactive)"));
    }
    return names;
}

// A project file in the VS2005 shape, with the given File and Filter elements.
std::string VcProject(const std::string& files) {
    return "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<VisualStudioProject\r\n"
           "\tProjectType=\"Visual C++\"\r\n\tVersion=\"8.00\"\r\n\tName=\"p\"\r\n\t>\r\n"
           "\t<Files>\r\n" +
           files + "\t</Files>\r\n</VisualStudioProject>\r\n";
}

// Each pair is a project name and its path as written in the solution. Every entry is closed, so a
// loaded workspace has no messages from the solution itself.
std::string SolutionOf(const std::vector<std::pair<std::string, std::string>>& projects) {
    std::string text = "Microsoft Visual Studio Solution File, Format Version 9.00\r\n";
    for (const auto& [name, path] : projects) {
        text += "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"" + name + "\", \"" +
                path + "\", \"{00000000-0000-0000-0000-000000000000}\"\r\nEndProject\r\n";
    }
    return text;
}

TEST(Workspace, ReadsASolutionAndItsProjects) {
    Workspace ws;
    LoadWorkspace(kFixtures + "/basic/Basic.sln", ws);
    const std::string base = kFixtures + "/basic";
    EXPECT_EQ(ws.name, base + "/Basic.sln");
    // A project of an unsupported kind keeps its place in the list, so positions match the
    // solution, but it is marked inactive and explained by a message.
    EXPECT_EQ(Names(ws.projects),
              (std::vector<std::string>{base + "/app/app.vcproj", base + "/my lib/lib.vcproj",
                                        base + "/tool/tool.csproj (inactive)"}));
    EXPECT_EQ(ws.messages, (std::vector<std::string>{
                               base + "/Basic.sln:10: project \"tool\" is not a Visual C++ "
                                      "project; its files are not listed"}));

    const WWhizProject& app = *ws.projects.Get(0);
    // Files come in document order, with nested filters followed where they stand. Paths are taken
    // from the project's folder, so common.c ends up outside app.
    EXPECT_EQ(Paths(app.GetFileList()),
              (std::vector<std::string>{base + "/app/main.c", base + "/app/gen/parser.c",
                                        base + "/shared/common.c", base + "/app/app.rc",
                                        base + "/app/resource.h", base + "/app/notes.txt",
                                        base + "/app/readme.txt"}));
    const WWhizFile& resource = *app.GetFileList().Get(4);
    EXPECT_EQ(resource.GetTitle(), "resource");
    EXPECT_EQ(resource.GetExt(), "h");

    // The lib's project file is in Windows-1252; its names come out in UTF-8.
    EXPECT_EQ(Paths(ws.projects.Get(1)->GetFileList()),
              (std::vector<std::string>{base + "/my lib/r\xC3\xA9sum\xC3\xA9.c", "/abs/x.c"}));
    EXPECT_EQ(ws.projects.Get(2)->GetFileList().GetCount(), 0);
    // A project that was not parsed has no element tree, so callers must expect null here.
    EXPECT_EQ(ws.projects.Get(2)->GetXmlRoot(), nullptr);
}

TEST(Workspace, TheParsedProjectFileIsTheWholeElementTree) {
    Workspace ws;
    LoadWorkspace(kFixtures + "/basic/Basic.sln", ws);
    const XmlNode* root = ws.projects.Get(0)->GetXmlRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "VisualStudioProject");
    EXPECT_EQ(*root->FindAttribute("ProjectType"), "Visual C++");
    EXPECT_NE(FindElement(*root, "Configurations"), nullptr);
    const XmlNode* files = FindElement(*root, "Files");
    ASSERT_NE(files, nullptr);
    // What a walker sees: the filters with their names, a filter without a name, a File
    // without RelativePath, and a File whose configuration holds an element named File.
    std::vector<std::string> children;
    for (const XmlNode* c = files->GetFirstChild(); c; c = c->GetNextSibling()) {
        const std::string* name = c->FindAttribute("Name");
        // A dash marks an element without a Name attribute, which keeps it apart from one with an
        // empty name.
        children.push_back(c->GetName() + ":" + (name ? *name : "-"));
    }
    EXPECT_EQ(children, (std::vector<std::string>{"Filter:Source Files", "Filter:Resource Files",
                                                  "File:-", "Filter:-", "File:-"}));
    // The second child of the first filter, reached the way a caller would walk the tree.
    const XmlNode* generated = files->GetFirstChild()->GetFirstChild()->GetNextSibling();
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(*generated->FindAttribute("Name"), "Generated");
    // The tree keeps the path as written in the file; it is turned into a native full path only
    // when files are listed.
    EXPECT_EQ(*generated->GetFirstChild()->FindAttribute("RelativePath"), ".\\gen\\parser.c");
}

TEST(Workspace, ProjectFilesFollowNestedFiltersAndSkipEmptyPaths) {
    std::string error;
    auto root = ParseXmlText(VcProject("\t\t<Filter Name=\"a\">\r\n"
                                       "\t\t\t<Filter Name=\"b\"><File RelativePath=\"b\\x.c\"/>"
                                       "</Filter>\r\n"
                                       "\t\t\t<File RelativePath=\"\"/>\r\n"
                                       "\t\t\t<File RelativePath=\"..\\up.h\"/>\r\n"
                                       "\t\t</Filter>\r\n"
                                       "\t\t<File RelativePath=\"/abs/z.c\"/>\r\n"),
                             "/ws/p/p.vcproj", "VisualStudioProject", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(ListProjectFiles(*root, "/ws/p/"),
              (std::vector<std::string>{"/ws/p/b/x.c", "/ws/up.h", "/abs/z.c"}));
}

TEST(Workspace, BrokenFilesAreReportedAndTheReadableProjectsListed) {
    Workspace ws;
    LoadWorkspace(kFixtures + "/broken/Broken.sln", ws);
    const std::string base = kFixtures + "/broken";
    EXPECT_EQ(
        Names(ws.projects),
        (std::vector<std::string>{base + "/good/good.vcproj", base + "/bad/bad.vcproj (inactive)",
                                  base + "/missing/missing.vcproj (inactive)"}));
    // The solution's own messages come first, followed by those of its projects in list order.
    ASSERT_EQ(ws.messages.size(), 4U);
    EXPECT_EQ(ws.messages[0], base + "/Broken.sln:4: \"EndProject\" is missing before line 5");
    EXPECT_EQ(ws.messages[1].rfind(base + "/Broken.sln:5: malformed project entry", 0), 0U)
        << ws.messages[1];
    // Only the beginning is compared, which leaves the parser's detailed reason open.
    EXPECT_EQ(ws.messages[2].rfind(base + "/bad/bad.vcproj:66: not well-formed XML", 0), 0U)
        << ws.messages[2];
    EXPECT_EQ(ws.messages[3], base + "/missing/missing.vcproj: cannot open: No such file or "
                                     "directory");
    EXPECT_EQ(Paths(ws.projects.Get(0)->GetFileList()),
              (std::vector<std::string>{base + "/good/good.c"}));
}

// A solution or project that is a FIFO, a device or a runaway file is refused at once
// with a message, never read without end.
TEST(Workspace, OnlyPlainFilesWithinTheLimitAreRead) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.sln").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.vcproj").c_str(), 0600), 0);
    test::WriteFile(dir / "huge.sln", "");
    ASSERT_EQ(
        ::truncate((dir / "huge.sln").c_str(), static_cast<off_t>(kMaxWorkspaceFileBytes) + 1), 0);
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {{dir / "fifo.sln", "not a plain file"},
                 {dir / "fifo.vcproj", "not a plain file"},
                 {dir / "huge.sln", "larger than 64 MiB"}};
    for (const Case& c : cases) {
        Workspace ws;
        LoadWorkspace(c.path, ws);
        // A project file is refused alike a solution: no workspace at all.
        EXPECT_EQ(ws.projects.GetCount(), 0) << c.path;
        bool said = false;
        for (const auto& m : ws.messages)
            said = said || m.find(c.path + ": " + c.says) != std::string::npos;
        EXPECT_TRUE(said) << c.path;
    }
}

TEST(Workspace, TheDemoSolutionReadsCleanly) {
    Workspace ws;
    LoadWorkspace(kDemo + "/Demo.sln", ws);
    EXPECT_TRUE(ws.messages.empty()) << ws.messages.front();
    ASSERT_EQ(ws.projects.GetCount(), 2);
    const std::vector<std::string> hello = Paths(ws.projects.Get(0)->GetFileList());
    const std::vector<std::string> math = Paths(ws.projects.Get(1)->GetFileList());
    EXPECT_EQ(hello.size(), 6U);
    EXPECT_EQ(math.size(), 3U);
    for (const auto& paths : {hello, math}) {
        for (const std::string& path : paths) {
            // Existing files prove that the relative paths in the project files were resolved
            // against the right folders.
            EXPECT_TRUE(test::FileExists(path)) << path;
        }
    }
    EXPECT_NE(std::find(hello.begin(), hello.end(), kDemo + "/hello/hello.rc"), hello.end());
    // An icon in a subfolder is listed too, so the list is not limited to source files.
    EXPECT_NE(std::find(hello.begin(), hello.end(), kDemo + "/hello/res/hello.ico"), hello.end());
}

// A project file opened without a solution acts as a workspace with that one project.
TEST(Workspace, OpensASingleProjectFile) {
    Workspace ws;
    LoadWorkspace(kFixtures + "/broken/good/good.vcproj", ws);
    EXPECT_TRUE(ws.messages.empty());
    ASSERT_EQ(ws.projects.GetCount(), 1);
    EXPECT_TRUE(ws.projects.Get(0)->IsActive());
}

TEST(Workspace, RefusesWhatIsNeitherSolutionNorProjectNorFolder) {
    test::TempDir dir;
    test::WriteFile(dir / "notes.txt", "x");
    for (const std::string& location : {dir / "notes.txt", dir / "absent.sln"}) {
        Workspace ws;
        LoadWorkspace(location, ws);
        EXPECT_EQ(ws.projects.GetCount(), 0);
        ASSERT_EQ(ws.messages.size(), 1U);
        // The message starts with the location as it was given, without a line number, because
        // nothing was parsed.
        EXPECT_EQ(ws.messages[0].rfind(location + ": ", 0), 0U) << ws.messages[0];
    }
}

// Follows one index through its life: first use, a change of the active document, resolving a
// name, and a refresh after a project file has changed. Both projects list common.h, so that the
// merged list can show how a shared file is treated.
TEST(WorkspaceIndex, AnswersFromTheIdesSolutionAndActiveDocument) {
    test::TempDir dir;
    test::MakeDirs(dir / "a");
    test::MakeDirs(dir / "b");
    test::WriteFile(dir / "W.sln", SolutionOf({{"a", "a\\a.vcproj"}, {"b", "b\\b.vcproj"}}));
    test::WriteFile(dir / "a/a.vcproj", VcProject("\t\t<File RelativePath=\".\\a.c\"/>\r\n"
                                                  "\t\t<File RelativePath=\"..\\common.h\"/>\r\n"));
    test::WriteFile(dir / "b/b.vcproj", VcProject("\t\t<File RelativePath=\"..\\common.h\"/>\r\n"
                                                  "\t\t<File RelativePath=\"b.rc\"/>\r\n"));
    test::FakeWorkspaceSource source;
    source.solution = dir / "W.sln";
    // The index keeps this pointer and asks it again later, so the source has to outlive the
    // index.
    WorkspaceIndex index(&source);

    EXPECT_EQ(index.GetWorkspaceName(), dir / "W.sln"); // read on first use
    // The projects are merged in solution order and a path already present is skipped: common.h
    // comes in with project a and is not repeated for b, leaving three entries out of four.
    EXPECT_EQ(Paths(index.GetActiveFileList()),
              (std::vector<std::string>{dir / "a/a.c", dir / "common.h", dir / "b/b.rc"}));
    // With no active document the first project is the current one.
    ASSERT_NE(index.GetCurrentProject(), nullptr);
    EXPECT_EQ(index.GetCurrentProject()->GetName(), dir / "a/a.vcproj");

    source.active = dir / "b/b.rc";
    std::string current;
    index.GetCurrentFilename(current);
    EXPECT_EQ(current, dir / "b/b.rc");
    // The current project changes without a refresh, since it is worked out from the active
    // document at the time of the call.
    EXPECT_EQ(index.GetCurrentProject()->GetName(), dir / "b/b.vcproj");

    std::string relative = "..\\x\\y.c";
    // The name is rewritten in place and need not exist on disk: ".." removes "a", leaving "x/y.c"
    // under the temporary folder.
    index.ResolveFilename(dir / "a/", relative);
    EXPECT_EQ(relative, dir / "x/y.c");

    // A refresh picks up a changed project file.
    test::WriteFile(dir / "b/b.vcproj", VcProject("\t\t<File RelativePath=\"c.c\"/>\r\n"));
    // The old two files are still there, so changes on disk are not seen before a refresh.
    EXPECT_EQ(index.GetProjectList().Get(1)->GetFileList().GetCount(), 2);
    index.RefreshFileList();
    // The project is fetched from the list again, since a refresh may replace the project objects.
    EXPECT_EQ(Paths(index.GetProjectList().Get(1)->GetFileList()),
              (std::vector<std::string>{dir / "b/c.c"}));
    EXPECT_TRUE(index.GetLoadMessages().empty());
}

TEST(WorkspaceIndex, NothingOpenGivesEmptyLists) {
    test::FakeWorkspaceSource source;
    WorkspaceIndex index(&source);
    index.RefreshFileList();
    EXPECT_EQ(index.GetWorkspaceName(), "");
    EXPECT_EQ(index.GetProjectList().GetCount(), 0);
    EXPECT_EQ(index.GetActiveFileList().GetCount(), 0);
    EXPECT_EQ(index.GetCurrentProject(), nullptr);
    std::string current = "stale";
    // The output is cleared when no document is active, so a caller does not go on with an old
    // name.
    index.GetCurrentFilename(current);
    EXPECT_EQ(current, "");
}

TEST(WorkspaceIndex, AfterShutdownItNoLongerAsksTheIde) {
    test::FakeWorkspaceSource source;
    source.solution = kDemo + "/Demo.sln";
    source.active = kDemo + "/hello/main.c";
    WorkspaceIndex index(&source);
    index.RefreshFileList();
    ASSERT_EQ(index.GetProjectList().GetCount(), 2);

    // The same order the add-in's loader uses when it unloads the module: release first, then
    // shutdown.
    index.ReleaseWorkspace();
    index.Shutdown();
    // The count is taken after the shutdown, so calls made up to then are allowed and only later
    // ones fail the final check.
    const int calls = source.calls;
    // A refresh after the shutdown is harmless and leaves everything empty, although the source
    // still names an open solution.
    index.RefreshFileList();
    std::string current = "stale";
    index.GetCurrentFilename(current);
    EXPECT_EQ(current, "");
    EXPECT_EQ(index.GetProjectList().GetCount(), 0);
    EXPECT_EQ(index.GetActiveFileList().GetCount(), 0);
    EXPECT_EQ(index.GetWorkspaceName(), "");
    EXPECT_EQ(source.calls, calls);
}

} // namespace
} // namespace orvix::wwhiz
