// The builders that show a dialog, against the real cvs client: the executor and the real
// runner on a repository made for each test, the dialog answered by a fake host. The
// working copy afterwards is what cvs documents for the options given.
#include "commands/real_runner_fixture.h"
#include "commands/dialog_args.h"
#include "commands/dialog_host_fake.h"
#include "dialogs/models/files_warning_model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>


namespace orvix {
namespace {

using dialogs::CFilesWarningModel;
using dialogs::CUpdateSettingsModel;
using platform::DialogResult;
using test::ReadFile;
using test::WriteFile;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DialogCvsTest : public test::RealRunnerTest {
protected:
    // UpdateWithSettings with the sheet filled by fill and confirmed.
    void UpdateWith(const std::string& path, std::function<void(CUpdateSettingsModel&)> fill) {
        test::FakeDialogHost host(test::Fill<CUpdateSettingsModel>(std::move(fill)));
        Run(CommandKind::UpdateWithSettings, path);
        EXPECT_EQ(host.shown, std::vector<int>{184});
        EXPECT_EQ(glue.LastExitCode(), 0) << output.Raw();
    }
    std::string Cvs(const std::vector<std::string>& args, const std::string& dir = {}) {
        std::vector<std::string> argv = {"cvs", "-Q", "-d", cvs.root()};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::RunOk(argv, dir.empty() ? cvs.work() : dir);
    }
    std::string EntryOf(const std::string& dir, const std::string& name) {
        for (const std::string& line : Split(ReadFile(dir + "/CVS/Entries")))
            if (line.rfind("/" + name + "/", 0) == 0)
                return line;
        return {};
    }
    static std::vector<std::string> Split(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }

    test::CvsFixture cvs{{{"main.c", "a\nb\nc\n"}}};
};

TEST_F(DialogCvsTest, StickyRevisionDateResetAndCleanCopy) {
    const std::string file = cvs.Path("main.c");
    Cvs({"tag", "REL_1", "main.c"});
    WriteFile(file, "a\nb\nc\nd\n");
    Cvs({"commit", "-m", "second", "main.c"});

    // -r REL_1 -f: the old text, sticky to the tag.
    UpdateWith(file, [](CUpdateSettingsModel& m) {
        m.sticky.m_useRevision = true;
        m.sticky.m_revision = "REL_1";
        m.sticky.m_mostRecent = true;
    });
    EXPECT_TRUE(Contains(output.Raw(), "update -r REL_1 -f main.c")) << output.Raw();
    EXPECT_EQ(ReadFile(file), "a\nb\nc\n");
    // Imported files start on the vendor branch: REL_1 is 1.1.1.1.
    EXPECT_TRUE(Contains(EntryOf(cvs.work(), "main.c"), "/1.1.1.1/")) << EntryOf(cvs.work(), "main.c");
    EXPECT_TRUE(EntryOf(cvs.work(), "main.c").ends_with("/TREL_1"));

    // -A: back to the head, nothing sticky.
    UpdateWith(file, [](CUpdateSettingsModel& m) { m.main.m_resetSticky = true; });
    EXPECT_EQ(ReadFile(file), "a\nb\nc\nd\n");
    EXPECT_TRUE(EntryOf(cvs.work(), "main.c").ends_with("//")) << EntryOf(cvs.work(), "main.c");

    // -D "2 days ago" -f: no revision is that old, so the file is kept (at a revision cvs
    // chooses) instead of being dropped, and the date is sticky.
    UpdateWith(file, [](CUpdateSettingsModel& m) {
        m.sticky.m_useDate = true;
        m.sticky.m_date = "2 days ago";
        m.sticky.m_mostRecent = true;
    });
    EXPECT_TRUE(Contains(output.Raw(), "update -D \"2 days ago\" -f main.c")) << output.Raw();
    EXPECT_TRUE(test::FileExists(file));
    EXPECT_TRUE(Contains(EntryOf(cvs.work(), "main.c"), "//D")) << EntryOf(cvs.work(), "main.c");
    UpdateWith(file, [](CUpdateSettingsModel& m) { m.main.m_resetSticky = true; });

    // -C: the local change is replaced by the clean copy and kept as a backup.
    WriteFile(file, "local change\n");
    UpdateWith(file, [](CUpdateSettingsModel& m) { m.main.m_cleanCopy = true; });
    EXPECT_EQ(ReadFile(file), "a\nb\nc\nd\n");
    EXPECT_EQ(ReadFile(cvs.Path(".#main.c.1.2")), "local change\n");
}

TEST_F(DialogCvsTest, OneAndTwoMergesBringTheBranchChange) {
    Cvs({"tag", "REL_1", "main.c"});
    WriteFile(cvs.Path("main.c"), "a\nb\nc\nd\n");
    Cvs({"commit", "-m", "trunk", "main.c"});
    Cvs({"rtag", "-b", "-r", "REL_1", "B", "proj"}, cvs.root());
    const std::string branch = cvs.CheckoutAgain("branch");
    Cvs({"update", "-r", "B"}, branch);
    WriteFile(branch + "/main.c", "A\nb\nc\n");
    Cvs({"commit", "-m", "on the branch", "main.c"}, branch);
    Cvs({"tag", "B_1", "main.c"}, branch);

    // -jB: the branch's changes since it left the trunk.
    UpdateWith(cvs.Path("main.c"), [](CUpdateSettingsModel& m) {
        m.merge.m_mergeKind = 1;
        m.merge.m_merge1 = "B";
    });
    EXPECT_EQ(ReadFile(cvs.Path("main.c")), "A\nb\nc\nd\n");

    // -jREL_1 -jB_1 in another trunk copy: the changes between the two.
    const std::string trunk = cvs.CheckoutAgain("trunk");
    UpdateWith(trunk + "/main.c", [](CUpdateSettingsModel& m) {
        m.merge.m_mergeKind = 2;
        m.merge.m_merge1 = "REL_1";
        m.merge.m_merge2 = "B_1";
    });
    EXPECT_TRUE(Contains(output.Raw(), "update -jREL_1 -jB_1 main.c")) << output.Raw();
    EXPECT_EQ(ReadFile(trunk + "/main.c"), "A\nb\nc\nd\n");
}

TEST_F(DialogCvsTest, AddAsksOnlyForSuspiciousFilesAndAddsBinaryWithKb) {
    WriteFile(cvs.Path("clean.c"), "int clean;\n");
    WriteFile(cvs.Path("utf8.txt"), "caf\xC3\xA9\n");
    WriteFile(cvs.Path("dos.txt"), "a\r\nb\r\n");
    WriteFile(cvs.Path("logo.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    WriteFile(cvs.Path(".#main.c.1.1"), "a\n");

    std::vector<std::vector<dialogs::FilesListRow>> listed;
    DialogResult answer = DialogResult::Cancel;
    test::FakeDialogHost host([&](platform::DialogModel& model) {
        listed.push_back(dynamic_cast<CFilesWarningModel&>(model).List().Rows());
        return answer;
    });
    // A clean text file and a UTF-8 file: no dialog.
    Run(CommandKind::Add, cvs.Path("clean.c"));
    Run(CommandKind::Add, cvs.Path("utf8.txt"));
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(EntryOf(cvs.work(), "clean.c").rfind("/clean.c/0/", 0), 0u);
    EXPECT_EQ(EntryOf(cvs.work(), "utf8.txt").rfind("/utf8.txt/0/", 0), 0u);
    EXPECT_FALSE(Contains(EntryOf(cvs.work(), "utf8.txt"), "-kb"));

    // Suspicious for text: listed with the remark; "No" adds nothing.
    for (const char* name : {"dos.txt", "logo.png", ".#main.c.1.1"}) {
        Run(CommandKind::Add, cvs.Path(name));
        EXPECT_EQ(EntryOf(cvs.work(), name), "") << name;
    }
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].at(0).remark, "Bad line endings");
    EXPECT_EQ(listed[1].at(0).remark, "Binary");
    EXPECT_EQ(listed[2].at(0).remark, "CVS backup copy");

    // As binary: the image adds with -kb and no question; the backup copy is still listed.
    Run(CommandKind::AddBinary, cvs.Path("logo.png"));
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_TRUE(Contains(EntryOf(cvs.work(), "logo.png"), "/-kb/")) << EntryOf(cvs.work(), "logo.png");
    EXPECT_TRUE(Contains(output.Raw(), "cvs -z8 add -kb logo.png")) << output.Raw();
    Run(CommandKind::AddBinary, cvs.Path(".#main.c.1.1"));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[3].at(0).remark, "CVS backup copy");

    // "Yes" adds the listed file as asked.
    answer = DialogResult::Ok;
    Run(CommandKind::Add, cvs.Path("dos.txt"));
    EXPECT_EQ(EntryOf(cvs.work(), "dos.txt").rfind("/dos.txt/0/", 0), 0u);
}

} // namespace
} // namespace orvix
