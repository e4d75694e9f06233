/*
 * Checks how a plain folder is read as a workspace. The files directly in the top folder form one
 * project, and each direct subfolder that holds listed files somewhere below it forms another,
 * with deeper folders as nested filters. Projects come back as element trees in the shape of a
 * Visual Studio project file, so the tests build a tree on disk and compare its dump as text.
 * LoadWorkspace is then run on the same tree to check the resulting file lists.
 */
#include "folder_workspace.h"
#include "workspace.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvix::wwhiz {
namespace {

// The tree below an element as "Name[attr=value]{children}" text, for whole-tree checks.
std::string Dump(const XmlNode& node, const std::string& strip) {
    std::string text = node.GetName();
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        std::string value = node.GetAttributeValue(i);
        // The temporary folder differs on each run, so a leading copy of it is shortened: with
        // strip "/t", the value "/t/top.c" becomes "~/top.c". Values that do not start with it,
        // such as "src", stay as they are.
        if (value.rfind(strip, 0) == 0) {
            value = "~" + value.substr(strip.size());
        }
        text += "[" + node.GetAttributeName(i) + "=" + value + "]";
    }
    if (node.GetFirstChild()) {
        text += "{";
        // Children appear in sibling order, so a comparison of the text checks the order as well
        // as the content.
        for (const XmlNode* c = node.GetFirstChild(); c; c = c->GetNextSibling()) {
            text += Dump(*c, strip) + (c->GetNextSibling() ? " " : "");
        }
        text += "}";
    }
    return text;
}

class FolderWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Besides ordinary sources this holds entries that the expected trees leave out: names
        // with a leading dot, CVS and .git contents, and names with a backslash, which on Linux is
        // an ordinary character of a file name.
        for (const char* file :
             {"top.c", "README", ".hidden", "CVS/Entries", "src/main.c", "src/util/a.c",
              "src/util/CVS/Entries", "src/.git/config", "src/util/deep/b.h", "docs/.keep",
              "weird\\name.c", "src/weird\\inner.c"}) {
            test::WriteFile(dir_ / file, "x\n");
        }
        test::MakeDirs(dir_ / "emptydir");
        test::MakeDirs(dir_ / "src/empty");
        // A link to a folder gives no project of its own, while a link to a file is listed like a
        // file.
        std::filesystem::create_directory_symlink(dir_ / "src", dir_ / "link");
        std::filesystem::create_symlink(dir_ / "top.c", dir_ / "alias.c");
    }
    test::TempDir dir_;
};

TEST_F(FolderWorkspaceTest, OneProjectForTheTopAndOnePerFolderWithFiles) {
    std::vector<std::string> messages;
    std::vector<FolderProject> projects = ReadFolderWorkspace(dir_.path() + "/", messages);
    EXPECT_TRUE(messages.empty());
    // Only the top folder and src remain: docs holds nothing but a dot file, emptydir is empty and
    // link is not followed.
    ASSERT_EQ(projects.size(), 2U);
    const std::string top = std::filesystem::path(dir_.path()).filename().string();
    // The path was passed with a trailing slash, which the project name must not keep.
    EXPECT_EQ(projects[0].name, dir_.path());
    EXPECT_EQ(Dump(*projects[0].root, dir_.path()),
              "VisualStudioProject[ProjectType=Visual C++][Version=8.00][Name=" + top +
                  "]{Files{File[RelativePath=~/README] File[RelativePath=~/alias.c] "
                  "File[RelativePath=~/top.c]}}");
    EXPECT_EQ(projects[1].name, dir_ / "src");
    // Subfolders come before files at each level, so util precedes main.c and deep precedes a.c.
    // The empty folder src/empty gets no filter.
    EXPECT_EQ(Dump(*projects[1].root, dir_.path()),
              "VisualStudioProject[ProjectType=Visual C++][Version=8.00][Name=src]{Files{"
              "Filter[Name=util]{Filter[Name=deep]{File[RelativePath=~/src/util/deep/b.h]} "
              "File[RelativePath=~/src/util/a.c]} File[RelativePath=~/src/main.c]}}");
}

TEST_F(FolderWorkspaceTest, TheWorkspaceListsTheFilesAndNamesTheTopProjectLikeTheWorkspace) {
    Workspace ws;
    LoadWorkspace(dir_.path() + "/", ws);
    EXPECT_EQ(ws.name, dir_.path());
    ASSERT_EQ(ws.projects.GetCount(), 2);
    EXPECT_EQ(ws.projects.Get(0)->GetName(), ws.name);
    const WWhizFileList& src = ws.projects.Get(1)->GetFileList();
    ASSERT_EQ(src.GetCount(), 3);
    // The flat list keeps the order of the tree, so the deepest file comes first and main.c last.
    EXPECT_EQ(src.Get(0)->GetFullName(), dir_ / "src/util/deep/b.h");
    EXPECT_EQ(src.Get(2)->GetFullName(), dir_ / "src/main.c");
}

TEST(FolderWorkspace, AFolderWithoutFilesHasNoProjects) {
    test::TempDir dir;
    test::MakeDirs(dir / "a/b");
    // A file inside CVS does not count, so this tree is as good as empty.
    test::WriteFile(dir / "a/CVS/Root", ":local:/cvs\n");
    std::vector<std::string> messages;
    EXPECT_TRUE(ReadFolderWorkspace(dir.path(), messages).empty());
    EXPECT_TRUE(messages.empty());
}

TEST(FolderWorkspace, FilesThatCvsKnowsButTheDiskLacksAreListed) {
    test::TempDir dir;
    test::WriteFile(dir / "a/kept.c", "x\n");
    // The list is the union of disk and Entries: kept.c is in both but appears once, while lost.c
    // and removed.c come from Entries alone, the latter despite its negative revision. The dot
    // file, the D line for a folder and the incomplete line "/bad" add nothing.
    test::WriteFile(dir / "a/CVS/Entries", "/kept.c/1.1/Thu Jan  1 00:00:00 1970//\n"
                                           "/lost.c/1.1/Thu Jan  1 00:00:00 1970//\n"
                                           "/removed.c/-1.1/dummy timestamp//\n"
                                           "/.dot/1.1///\nD/sub////\n/bad\n");
    std::vector<std::string> messages;
    const std::vector<FolderProject> projects = ReadFolderWorkspace(dir.path(), messages);
    ASSERT_EQ(projects.size(), 1U);
    EXPECT_EQ(Dump(*projects[0].root, dir.path()),
              "VisualStudioProject[ProjectType=Visual C++][Version=8.00][Name=a]{Files{"
              "File[RelativePath=~/a/kept.c] File[RelativePath=~/a/lost.c] "
              "File[RelativePath=~/a/removed.c]}}");
}

} // namespace
} // namespace orvix::wwhiz
