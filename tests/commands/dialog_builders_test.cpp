// The builders that show a dialog first: what they compose from the dialog's fields, that
// every typed value reaches the client as one argument byte for byte, and that anything but
// OK appends nothing.
#include "commands/cmd_batch.h"
#include "commands/cmd_exec.h"
#include "commands/dialog_args.h"
#include "commands/dialog_host_fake.h"
#include "commands/fake_runner.h"
#include "commands/recording_output.h"
#include "dialogs/models/files_warning_model.h"
#include "dialogs/models/message_file.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "platform/registry/registry.h"
#include "settings/mru/mru_list.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

using dialogs::CCommitModel;
using dialogs::CFilesWarningModel;
using dialogs::CTagModel;
using dialogs::CUpdateSettingsModel;
using platform::DialogResult;
using platform::SplitCommandLine;
using Args = std::vector<std::string>;

// Runs the CCmdBatch builders with a FakeDialogHost in place of real dialogs: a lambda fills the
// model and answers, and the resulting command is compared as split arguments through Command or
// as exact text through Rendered. The host installs itself when constructed and puts the previous
// one back when destroyed, so it has to be alive while the builder runs. The settings and the last
// commit message outlive a single test, so they are reset both before and after it.
class DialogBuilders : public ::testing::Test {
protected:
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        // Assigned through the returned reference. Without this the message offered to a test
        // would depend on which commits ran before it.
        LastCommitMessage() = std::string(dialogs::kNoMessage);
    }
    void TearDown() override {
        settings::ResetSettingsToDefaults();
        LastCommitMessage() = std::string(dialogs::kNoMessage);
        platform::ChildEnvironment::Instance().Reset();
    }

    // The invocation as the client's argv (without the target).
    static Args Command(const CCmdBatch& batch) {
        // A failed EXPECT does not leave the function, so the count is tested again below. With no
        // entry or several, the empty Args make the caller's comparison fail without reading a
        // missing entry.
        EXPECT_EQ(batch.GetCount(), 1u);
        return batch.GetCount() == 1 ? SplitCommandLine(batch.GetAt(0).GetCommand()) : Args{};
    }
    // Keeps the quoting and spaces that Command splits away, and adds the targets. It reads entry
    // 0 unchecked, so callers first assert that the builder returned 1.
    static std::string Rendered(const CCmdBatch& batch) {
        return batch.GetAt(0).GetCommand() + batch.GetAt(0).GetTargets();
    }

    // A commit whose dialog gets the message typed (or keeps the offered one when null) and
    // is confirmed as the view confirms it.
    Args CommitWith(const std::string* typed, std::string* offered = nullptr) {
        // The fake host just returns the answer, so the lambda itself has to take the steps of a
        // confirmed dialog: CheckOk first, then StoreOnOk.
        test::FakeDialogHost host(test::Fill<CCommitModel>([&](CCommitModel& m) {
            // Read before the typed text replaces it, otherwise the caller would get its own
            // message back.
            if (offered)
                *offered = m.m_message;
            // Null and empty differ: null leaves the offered message in place, while a pointer to
            // an empty string clears it.
            if (typed)
                m.m_message = *typed;
            EXPECT_EQ(m.CheckOk(true), CCommitModel::OkStep::Close);
            m.StoreOnOk();
        }));
        CCmdBatch batch;
        EXPECT_EQ(batch.Commit({"/w/main.c"}), 1);
        return Command(batch);
    }
};

TEST_F(DialogBuilders, EveryCommitMessageIsOneArgumentByteForByte) {
    // Each entry strains a different part of the quoting: inner quotes, a backslash before a quote
    // or at the very end, shell characters, a leading dash, blank lines, tabs and doubled spaces,
    // multi-byte UTF-8, a lone quote and no text at all.
    const std::string messages[] = {
        "He said \"hello\" to me",
        "back\\slash \\\"quoted\\\" and a trailing backslash\\",
        "$(rm -rf /) `id` ; | & > out.txt < in",
        "-n looks like an option",
        "first line\n\nthird line after a blank one\n",
        "\ttabs\tand  two  blanks ",
        "UTF-8: caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
        "\"",
        "",
    };
    // The arguments must be the same for both values of the protocol setting.
    for (int protocol : {0, 1}) {
        settings::CVSUseCvsguiProtocol = protocol;
        for (const std::string& message : messages) {
            SCOPED_TRACE(message);
            // The dialog's editor hands CR LF line ends; cvs receives LF.
            std::string typed = message;
            std::string crlf;
            // Expands every LF on its own, so a blank line survives: "a\n\nb" becomes
            // "a\r\n\r\nb". The samples hold no CR of their own, which is why turning CR LF back
            // into LF must give exactly the original message.
            for (char c : typed)
                crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            EXPECT_EQ(CommitWith(&crlf), (Args{"cvs", "commit", "-m", message}));
            // The remembered message is the LF form that went to cvs, not the CR LF text from the
            // editor.
            EXPECT_EQ(LastCommitMessage(), message);
        }
    }
}

TEST_F(DialogBuilders, ARememberedQuotedMessageAcceptedAgainGivesTheSameArgument) {
    for (int protocol : {0, 1}) {
        settings::CVSUseCvsguiProtocol = protocol;
        const std::string typed = "Fix the \"quoted\" word\r\nsecond line";
        // The first commit stores the message; the second accepts it untouched. If quotes were
        // escaped in the remembered copy, the second command would escape them again and the
        // arguments would differ.
        EXPECT_EQ(CommitWith(&typed),
                  (Args{"cvs", "commit", "-m", "Fix the \"quoted\" word\nsecond line"}));
        std::string offered;
        EXPECT_EQ(CommitWith(nullptr, &offered),
                  (Args{"cvs", "commit", "-m", "Fix the \"quoted\" word\nsecond line"}));
        // The next dialog shows the text as it was typed, with CR LF line ends.
        EXPECT_EQ(offered, typed);
    }
}

// The message is in the registry file once OK is pressed, before anything runs: a host
// killed during the commit does not lose it.
TEST_F(DialogBuilders, TheCommitMessageReachesTheRegistryBeforeTheRun) {
    test::TempDir dir;
    // Set before LoadSettings, so that the settings are read from and stored to the file in the
    // test's own folder.
    platform::Registry::SetDefaultPath(dir / "registry.db");
    settings::LoadSettings();
    const std::string typed = "Keep this message\r\nwith its second line";
    CommitWith(&typed);
    {
        // A second Registry object on the same file finds the value only if it was really written,
        // not merely held in memory by the first.
        platform::Registry other(dir / "registry.db"); // as the next process reads it
        auto stored = other.GetValue(platform::Hive::CurrentUser, settings::SettingsKey(),
                                     "MRUPreviousMessage");
        ASSERT_TRUE(stored);
        const auto entries = settings::mru::SplitMRUList(stored->text);
        // front() on an empty list is undefined, so this has to stop the test and not just record
        // a failure.
        ASSERT_FALSE(entries.empty());
        // The newest message comes first, and the registry keeps the CR LF line ends that
        // LastCommitMessage() drops.
        EXPECT_EQ(entries.front(), typed);
    }
    platform::Registry::SetDefaultPath(dir / "closed.db");
}

TEST_F(DialogBuilders, CommitOptionsInOrder) {
    test::FakeDialogHost host(test::Fill<CCommitModel>([](CCommitModel& m) {
        m.m_message = "msg";
        m.m_checkValidEdits = true;
        m.m_forceCommit = true;
        m.m_useRevision = true;
        // The space makes the revision need quotes in the command; a plain name such as REL_1 is
        // written without them.
        m.m_revision = "my branch";
        m.m_noModuleProgram = true;
        m.m_forceRecurse = true; // yields nothing
    }));
    CCmdBatch batch;
    ASSERT_EQ(batch.Commit({"/w/main.c"}), 1);
    // The order is fixed whatever order the fields were set in: message, -c, -f, -r with its
    // value, -n, then the quoted target with a trailing space. The message is quoted even when it
    // is a single word.
    EXPECT_EQ(Rendered(batch), "cvs commit -m \"msg\" -c -f -r \"my branch\" -n \"/w/main.c\" ");
}

TEST_F(DialogBuilders, TheCommitDialogsOfflineDiffRunsTheBatchsOwn) {
    std::vector<std::string> diffed;
    test::FakeDialogHost host(test::Fill<CCommitModel>(
        [](CCommitModel& m) {
            // The model is initialised before a file is selected. The index counts from zero, so 1
            // picks /w/b.c.
            m.OnInitDialog();
            m.SelectFile(1);
            m.OfflineDiff();
        },
        DialogResult::Cancel));
    CCmdBatch batch;
    // Has to be set before Commit, because the dialog and its diff run inside that call.
    batch.SetOfflineDiff([&](const std::string& file) { diffed.push_back(file); });
    // The diff runs although the dialog is then cancelled; the cancel only keeps the commit out of
    // the batch.
    EXPECT_EQ(batch.Commit({"/w/a.c", "/w/b.c"}), 0);
    EXPECT_EQ(diffed, std::vector<std::string>{"/w/b.c"});
}

TEST_F(DialogBuilders, AnEmptyMessageStillGivesMinusM) {
    // Without -m the client would start an editor of its own, with nobody to use it.
    const std::string empty;
    EXPECT_EQ(CommitWith(&empty), (Args{"cvs", "commit", "-m", ""}));
}

TEST_F(DialogBuilders, FirstCommitOffersNoMessageAndCancelKeepsTheLastMessage) {
    std::string offered;
    test::FakeDialogHost host(test::Fill<CCommitModel>(
        [&](CCommitModel& m) {
            offered = m.m_message;
            // Changes the model alone: without CheckOk and StoreOnOk the text must not reach
            // LastCommitMessage().
            m.m_message = "typed but cancelled";
        },
        DialogResult::Cancel));
    CCmdBatch batch;
    EXPECT_EQ(batch.Commit({"/w/main.c"}), 0);
    EXPECT_EQ(batch.GetCount(), 0u);
    EXPECT_EQ(offered, "no message");
    EXPECT_EQ(LastCommitMessage(), "no message");
}

TEST_F(DialogBuilders, AMessageTooLongForOneArgumentIsRefusedAndKept) {
    // One character over the limit, the shortest message that must be refused.
    const std::string longMessage(platform::kMaxArgumentLength + 1, 'x');
    test::FakeDialogHost host(test::Fill<CCommitModel>(
        [&](CCommitModel& m) {
            m.m_message = longMessage;
            EXPECT_EQ(m.CheckOk(true), CCommitModel::OkStep::MessageTooLong);
            EXPECT_NE(m.TooLongText().find("131071"), std::string::npos);
        },
        DialogResult::Cancel));
    CCmdBatch batch;
    EXPECT_EQ(batch.Commit({"/w/main.c"}), 0);
    // Unlike the plain cancel in the test before, the text is kept here although StoreOnOk is
    // never called, so the user does not lose a long message by having it refused.
    EXPECT_EQ(LastCommitMessage(), longMessage);

    // CR LF line ends do not count: cvs gets LF alone.
    CCommitModel fits({});
    fits.m_message.assign(platform::kMaxArgumentLength / 2, '\n');
    fits.m_message = dialogs::MessageFromDisplay(fits.m_message) + "x";
    EXPECT_EQ(fits.CheckOk(true), CCommitModel::OkStep::Close);
}

struct TagCase {
    CommandKind kind;
    std::string name;
    // Gives -c for Tag and Fork and is ignored for Untag.
    bool checkUnmodified;
    // Gives -F for Tag; Untag and Fork ignore it.
    bool overwrite;
    std::string rendered;
};

TEST_F(DialogBuilders, TagUntagAndForkCompose) {
    // A name with a space is quoted, an inner quote is doubled, so a"b becomes "a""b", and a name
    // that starts with a dash gets -- in front so that cvs does not read it as an option.
    const TagCase cases[] = {
        {CommandKind::Tag, "REL_1", false, false, "cvs tag REL_1 \"main.c\" "},
        {CommandKind::Tag, "REL_1", true, true, "cvs tag -c -F REL_1 \"main.c\" "},
        {CommandKind::Untag, "REL_1", true, true, "cvs tag -d REL_1 \"main.c\" "},
        {CommandKind::Fork, "REL_1", true, true, "cvs tag -b -c REL_1 \"main.c\" "},
        {CommandKind::Fork, "REL_1", false, true, "cvs tag -b REL_1 \"main.c\" "},
        // Names cvs refuses reach it whole, so that it says why.
        {CommandKind::Tag, "RE L", false, false, "cvs tag \"RE L\" \"main.c\" "},
        {CommandKind::Tag, "-d", false, false, "cvs tag -- -d \"main.c\" "},
        {CommandKind::Untag, "a\"b", false, false, "cvs tag -d \"a\"\"b\" \"main.c\" "},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.rendered);
        test::FakeDialogHost host(test::Fill<CTagModel>([&](CTagModel& m) {
            m.m_tagName = c.name;
            m.m_checkUnmodified = c.checkUnmodified;
            m.m_overwrite = c.overwrite;
            // OK is accepted for the odd names too; the dialog model does not filter them.
            EXPECT_TRUE(m.OnOK());
        }));
        CCmdBatch batch;
        ASSERT_EQ(BuildCommand(batch, c.kind, {"main.c"}), 1);
        EXPECT_EQ(Rendered(batch), c.rendered);
        // The three commands share one dialog and differ by its mode.
        EXPECT_EQ(host.shown, std::vector<int>{182});
    }
    // The last case confirmed was a"b, so it heads the list, and its quote survives being stored
    // and split again.
    EXPECT_EQ(settings::mru::SplitMRUList(settings::MRUTagName).front(), "a\"b");
}

TEST_F(DialogBuilders, TheTagDialogsModesAndCancel) {
    std::vector<dialogs::TagMode> modes;
    test::FakeDialogHost host(test::Fill<CTagModel>(
        [&](CTagModel& m) { modes.push_back(m.Mode()); }, DialogResult::Cancel));
    CCmdBatch batch;
    EXPECT_EQ(batch.Tag({"main.c"}), 0);
    EXPECT_EQ(batch.Untag({"main.c"}), 0);
    EXPECT_EQ(batch.Fork({"main.c"}), 0);
    EXPECT_EQ(batch.GetCount(), 0u);
    // The modes arrive in call order, which ties Tag, Untag and Fork to the dialog they open.
    EXPECT_EQ(modes, (std::vector<dialogs::TagMode>{dialogs::TagMode::CreateTag,
                                                    dialogs::TagMode::DeleteTag,
                                                    dialogs::TagMode::CreateBranch}));
}

struct UpdateCase {
    std::function<void(CUpdateSettingsModel&)> fill;
    // Ends with a space unless empty, because the expected command is built by plain joining: "-p
    // -A " gives cvs update -p -A "main.c".
    std::string options;
};

TEST_F(DialogBuilders, UpdateWithSettingsComposes) {
    // A value counts only when its switch is on: a revision without m_useRevision gives nothing,
    // and the merge kind decides how many names are used, none for 0, the first for 1, both for 2
    // if the second is filled. -j and its name form one argument, so the quotes go around both.
    const UpdateCase cases[] = {
        {[](CUpdateSettingsModel&) {}, ""},
        {[](CUpdateSettingsModel& m) {
             m.main.m_cleanCopy = true;
             m.sticky.m_useDate = true;
             m.sticky.m_date = "2 days ago";
         },
         "-C -D \"2 days ago\" "},
        {[](CUpdateSettingsModel& m) {
             m.sticky.m_useRevision = true;
             m.sticky.m_revision = "REL_1";
             m.sticky.m_mostRecent = true;
         },
         "-r REL_1 -f "},
        {[](CUpdateSettingsModel& m) {
             m.main.m_toStdout = m.main.m_resetSticky = true;
             m.sticky.m_useDate = true; // an empty date yields nothing
         },
         "-p -A "},
        {[](CUpdateSettingsModel& m) {
             m.sticky.m_revision = "REL_1"; // not checked: nothing
             m.merge.m_mergeKind = 2;
             m.merge.m_merge1 = "REL_1";
         },
         "-jREL_1 "},
        {[](CUpdateSettingsModel& m) {
             m.merge.m_mergeKind = 2;
             m.merge.m_merge1 = "REL_1";
             m.merge.m_merge2 = "branch one";
         },
         "-jREL_1 \"-jbranch one\" "},
        {[](CUpdateSettingsModel& m) {
             m.merge.m_mergeKind = 1;
             m.merge.m_merge1 = "REL_1";
             m.merge.m_merge2 = "REL_2";
         },
         "-jREL_1 "},
        {[](CUpdateSettingsModel& m) {
             m.merge.m_mergeKind = 0;
             m.merge.m_merge1 = "REL_1";
         },
         ""},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.options);
        test::FakeDialogHost host(test::Fill<CUpdateSettingsModel>(c.fill));
        CCmdBatch batch;
        ASSERT_EQ(batch.UpdateWithSettings({"main.c"}), 1);
        EXPECT_EQ(Rendered(batch), "cvs update " + c.options + "\"main.c\" ");
    }
    test::FakeDialogHost cancel(
        test::Fill<CUpdateSettingsModel>([](CUpdateSettingsModel&) {}, DialogResult::Cancel));
    CCmdBatch batch;
    EXPECT_EQ(batch.UpdateWithSettings({"main.c"}), 0);
    EXPECT_EQ(batch.GetCount(), 0u);
}

TEST_F(DialogBuilders, AddShowsTheWarningsOnlyForSuspiciousFiles) {
    test::TempDir temp;
    const std::string clean = temp / "clean.c";
    const std::string utf8 = temp / "utf8.txt";
    const std::string crlf = temp / "dos.txt";
    const std::string binary = temp / "image.bin";
    test::WriteFile(clean, "int a;\n");
    test::WriteFile(utf8, "caf\xC3\xA9\n");
    test::WriteFile(crlf, "a\r\n");
    // The length is given because the data contains a zero byte; from the bare literal the string
    // would end after four bytes instead of six.
    test::WriteFile(binary, std::string("\x89PNG\0\x01", 6));

    std::vector<dialogs::FilesListRow> listed;
    test::FakeDialogHost host([&](platform::DialogModel& model) {
        // Casting to a reference throws if another dialog is shown, so a wrong dialog cannot pass
        // unnoticed.
        auto& warning = dynamic_cast<CFilesWarningModel&>(model);
        listed = warning.List().Rows();
        // The answer depends on the mode, so one host can refuse the text add and accept the
        // binary one.
        return warning.Mode() == dialogs::AddMode::Binary ? DialogResult::Ok : DialogResult::Cancel;
    });
    CCmdBatch batch;
    ASSERT_EQ(batch.AddFiles({clean, utf8}), 1);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(SplitCommandLine(batch.GetAt(0).GetCommand()), (Args{"cvs", "add"}));

    // As text: the CR LF file and the binary file are listed; "No" adds nothing.
    EXPECT_EQ(batch.AddFiles({clean, crlf, binary}), 0);
    EXPECT_EQ(host.shown, std::vector<int>{172});
    EXPECT_EQ(listed, (std::vector<dialogs::FilesListRow>{{1, crlf, "Bad line endings"},
                                                          {2, binary, "Binary"}}));
    // The refused add leaves the entry of the earlier one untouched.
    EXPECT_EQ(batch.GetCount(), 1u);

    // As binary: the clean text file is listed; "Yes" adds all with -kb.
    ASSERT_EQ(batch.AddBinaryFiles({binary, clean}), 1);
    EXPECT_EQ(listed, (std::vector<dialogs::FilesListRow>{{1, clean, "Text"}}));
    EXPECT_EQ(SplitCommandLine(batch.GetAt(1).GetCommand()), (Args{"cvs", "add", "-kb"}));
    // The dialog listed just the clean file, yet both files are added, in the order they were
    // given.
    EXPECT_EQ(batch.GetAt(1).GetTargets(), "\"" + binary + "\" \"" + clean + "\" ");
}

TEST_F(DialogBuilders, TheMessageSurvivesTheExecutorsQueue) {
    // Through the executor: prefix expansion, the redirection cut and the file list.
    test::RecordingOutput output;
    test::ScriptedPrompts prompts;
    test::FakeRunner runner;
    settings::OrvixSaveB4RunCVS = 0;
    CCmdExec exec(runner, {[] { return std::string("/w/main.c"); }, [](const std::string&) {}});
    // Holds a > that the redirection cut must recognise as quoted text, an escaped quote, and a
    // final backslash that must not swallow the closing quote.
    const std::string message = "a > b \"q\" \\\" end\\";
    test::FakeDialogHost host(
        test::Fill<CCommitModel>([&](CCommitModel& m) { m.m_message = message; }));
    exec.Execute(CommandKind::Commit, "/w/main.c", 0);
    ASSERT_EQ(runner.entries.size(), 1u);
    // The executor puts -z8 before the command and makes the target relative to the folder the run
    // starts in, so /w/main.c becomes main.c in /w.
    EXPECT_EQ(SplitCommandLine(runner.entries[0].first),
              (Args{"cvs", "-z8", "commit", "-m", message, "main.c"}));
    EXPECT_EQ(runner.entries[0].second, "/w");
}

} // namespace
} // namespace orvix
