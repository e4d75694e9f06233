/*
 * Drives the commit dialog's model directly and checks the helpers that turn a file or the
 * display's text into a log message. A model copies its starting state from the shared settings
 * when it is built. OnInitDialog then selects the first file and may load the template of that
 * file's folder. CheckOk only answers what OK must do next, and StoreOnOk is the separate step
 * that writes to the settings, so a model dropped before it leaves them alone. Word wrap is the
 * exception and is stored as soon as it changes.
 */
#include "dialogs/models/commit_model.h"

#include "dialogs/models/message_file.h"
#include "host/services/recording_target.h"
#include "settings/mru/mru_list.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace orvix::dialogs {
namespace {

using settings::mru::SplitMRUList;
using Step = CCommitModel::OkStep;

// The models read and write process-wide settings, so both ends of a test put the defaults back.
class CommitModel : public ::testing::Test {
protected:
    void SetUp() override { settings::ResetSettingsToDefaults(); }
    void TearDown() override { settings::ResetSettingsToDefaults(); }

    // A working copy folder with a CVS/Template holding text.
    std::string FolderWithTemplate(const std::string& name, const std::string& text) {
        test::WriteFile(temp / (name + "/CVS/Template"), text);
        return temp / name;
    }
    test::TempDir temp;
};

// The settings are changed before the model is built, since that is when they are read. The
// message history is not set here: "no message" is its default.
TEST_F(CommitModel, TakesItsStartingStateFromTheSettings) {
    settings::CVSCommitDlgWordWrap = 1;
    settings::CVSCommitDlgCheckValidEdits = 1;
    settings::MRUTagName = "REL_1\aHEAD\a";
    CCommitModel model({});
    EXPECT_EQ(model.ResourceId(), 164);
    EXPECT_TRUE(model.m_wordWrap);
    EXPECT_TRUE(model.m_checkValidEdits);
    EXPECT_EQ(model.m_messageHistory, "no message");
    EXPECT_EQ(model.m_revisionHistory, "REL_1\aHEAD\a");
    EXPECT_FALSE(model.RevisionEnabled());
    EXPECT_FALSE(CCommitModel::ForceRecurseEnabled());
}

// The caption counts from 1 while SelectFile counts from 0, so SelectFile(1) shows "2/3". Whether
// a template is offered depends on the selected file's folder, not on the first file or the whole
// list.
TEST_F(CommitModel, PreviewCaptionAndEnablingFollowTheFiles) {
    CCommitModel none({});
    none.OnInitDialog();
    EXPECT_EQ(none.PreviewCaption(), "Preview file changes (0/0):");
    EXPECT_FALSE(none.OfflineDiffEnabled());
    EXPECT_FALSE(none.TemplateEnabled());

    const std::string with = FolderWithTemplate("with", "t\n");
    test::MakeDirs(temp / "without");
    CCommitModel three({temp / "without/a.c", with + "/b.c", temp / "without/c.c"});
    three.OnInitDialog();
    EXPECT_EQ(three.PreviewCaption(), "Preview file changes (1/3):");
    EXPECT_TRUE(three.OfflineDiffEnabled());
    EXPECT_FALSE(three.TemplateEnabled());
    three.SelectFile(1);
    EXPECT_EQ(three.PreviewCaption(), "Preview file changes (2/3):");
    EXPECT_TRUE(three.TemplateEnabled());
    EXPECT_EQ(three.SelectedPath(), with + "/b.c");
}

TEST_F(CommitModel, TheTemplateLoadsByItselfOnlyOverNoMessage) {
    // Mixes both line endings. Each becomes CRLF in the message and the last one is dropped.
    const std::string dir = FolderWithTemplate("w", "Summary:\r\n\nCVS: lines\n");
    CCommitModel first({dir + "/main.c"});
    first.m_message = "no message";
    first.OnInitDialog();
    EXPECT_EQ(first.m_message, "Summary:\r\n\r\nCVS: lines");

    CCommitModel second({dir + "/main.c"});
    second.m_message = "earlier message";
    second.OnInitDialog();
    EXPECT_EQ(second.m_message, "earlier message");
    // LoadTemplate returns an empty string on success and otherwise the text to show. Called
    // explicitly, it replaces whatever message is there, unlike OnInitDialog.
    EXPECT_EQ(second.LoadTemplate(), "");
    EXPECT_EQ(second.m_message, "Summary:\r\n\r\nCVS: lines");

    test::MakeDirs(temp / "plain");
    CCommitModel plain({temp / "plain/main.c"});
    plain.m_message = "no message";
    plain.OnInitDialog();
    EXPECT_EQ(plain.m_message, "no message");
    EXPECT_EQ(plain.LoadTemplate(), "File not found: " + temp / "plain/CVS/Template");
    EXPECT_EQ(plain.m_message, "no message");
}

// The message is "kept", so OnInitDialog does not try the template and only the explicit load
// fails. Something that exists but cannot be read gets "Can't open file", where a missing template
// gets "File not found".
TEST_F(CommitModel, AnUnreadableTemplateLeavesTheMessage) {
    test::MakeDirs(temp / "w/CVS/Template"); // a folder in its place
    CCommitModel model({temp / "w/main.c"});
    model.m_message = "kept";
    model.OnInitDialog();
    EXPECT_EQ(model.LoadTemplate(), "Can't open file: " + temp / "w/CVS/Template");
    EXPECT_EQ(model.m_message, "kept");
}

// A template that should load by itself but cannot be read says why in the pane, instead of
// leaving "no message" without a word.
TEST_F(CommitModel, ATemplateThatCannotLoadByItselfSaysWhy) {
    // Must exist before OnInitDialog runs, as it is there to catch the line written during that
    // call.
    test::RecordingOutputTarget output;
    test::MakeDirs(temp / "w/CVS/Template"); // a folder in its place
    CCommitModel model({temp / "w/main.c"});
    model.m_message = "no message";
    model.OnInitDialog();
    EXPECT_EQ(model.m_message, "no message");
    EXPECT_EQ(output.Lines(),
              std::vector<std::string>{"Orvix: The template " + temp / "w/CVS/Template" +
                                       " could not be loaded: it is not a plain file; the message "
                                       "stays \"no message\"."});
}

TEST_F(CommitModel, AMessageHoldingANulIsRefused) {
    CCommitModel model({});
    // The length is given because a plain C string would end at the NUL. 21 counts 10 characters,
    // the NUL, 9 more characters and the literal's own terminator.
    model.m_message = std::string("first part\0lost part", 21);
    EXPECT_EQ(model.CheckOk(false), Step::MessageHasNul);
    EXPECT_NE(CCommitModel::kNulText.find("NUL"), std::string_view::npos);
    model.m_message = "first part";
    EXPECT_EQ(model.CheckOk(false), Step::Close);
}

// The argument of CheckOk says whether the user has already agreed to an empty message. That
// question comes before the revision check, and agreeing to it does not skip the revision check. A
// revision is required only while m_useRevision is set.
TEST_F(CommitModel, OkAsksAboutAnEmptyMessageThenRequiresTheRevision) {
    CCommitModel model({});
    EXPECT_EQ(model.CheckOk(false), Step::ConfirmEmptyMessage);
    EXPECT_EQ(model.CheckOk(true), Step::Close);
    model.m_useRevision = true;
    EXPECT_TRUE(model.RevisionEnabled());
    EXPECT_EQ(model.CheckOk(true), Step::MissingRevision);
    model.m_message = "text";
    EXPECT_EQ(model.CheckOk(false), Step::MissingRevision);
    model.m_revision = "branch";
    EXPECT_EQ(model.CheckOk(false), Step::Close);
    EXPECT_EQ(CCommitModel::kMissingRevisionText, "Please enter the revision or branch name.");
    EXPECT_EQ(CCommitModel::kConfirmEmptyText,
              "No log message has been entered.\nDo you want to continue?");
}

TEST_F(CommitModel, OkStoresTheListsAndCheckValidEditsCancelStoresNothing) {
    settings::MRUTagName = "HEAD\abranch\a";
    {
        // Goes out of scope without StoreOnOk, so the checks below also hold the destructor to
        // storing nothing.
        CCommitModel cancelled({});
        cancelled.m_message = "first";
        cancelled.m_checkValidEdits = true;
        // Cancel: the view stores nothing.
    }
    EXPECT_EQ(settings::MRUPreviousMessage, "no message");
    EXPECT_EQ(settings::CVSCommitDlgCheckValidEdits, 0);

    CCommitModel model({});
    model.m_message = "line 1\r\nline 2";
    model.m_revision = "BRANCH";
    model.m_checkValidEdits = true;
    model.StoreOnOk();
    // A message of several lines stays one entry, since its line breaks do not separate entries.
    EXPECT_EQ(SplitMRUList(settings::MRUPreviousMessage),
              (std::vector<std::string>{"line 1\r\nline 2", "no message"}));
    // An entry equal but for case moves up in the typed spelling.
    EXPECT_EQ(SplitMRUList(settings::MRUTagName), (std::vector<std::string>{"BRANCH", "HEAD"}));
    EXPECT_EQ(settings::CVSCommitDlgCheckValidEdits, 1);
    EXPECT_TRUE(CCommitModel({}).m_checkValidEdits);
}

TEST_F(CommitModel, WordWrapIsStoredAtOnce) {
    CCommitModel model({});
    model.SetWordWrap(true);
    EXPECT_EQ(settings::CVSCommitDlgWordWrap, 1);
    model.SetWordWrap(false);
    EXPECT_EQ(settings::CVSCommitDlgWordWrap, 0);
}

TEST(CommitLineIndicator, CountsTheCaretsLineAndItsCharacters) {
    const struct {
        std::string text;
        std::size_t caret;
        const char* shown;
    } cases[] = {
        {"", 0, "Line 1 (0 chars)"},           {"abc", 2, "Line 1 (3 chars)"},
        {"abc\ndefgh", 4, "Line 2 (5 chars)"}, {"abc\r\nde\r\n", 6, "Line 2 (2 chars)"},
        {"abc\n", 4, "Line 2 (0 chars)"},      {"caf\xC3\xA9\n", 1, "Line 1 (4 chars)"},
        {"a\nb", 99, "Line 2 (1 chars)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCommitModel::LineIndicator(c.text, c.caret), c.shown) << c.text;
}

// One final line ending is dropped and the rest become CRLF, so "one\ntwo\n\n" keeps a single CRLF
// after "two". On failure the caller's text must stay as it was, which the repeated "old" checks
// show.
TEST(MessageFile, ReadsLinesWithCrLfBetweenThem) {
    test::TempDir temp;
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"", ""},
        {"one", "one"},
        {"one\n", "one"},
        {"one\ntwo\n\n", "one\r\ntwo\r\n"},
        {"a\r\nb\r\n", "a\r\nb"},
        {"caf\xC3\xA9\n", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        test::WriteFile(temp / "m", c.content);
        std::string message = "old";
        ASSERT_TRUE(ReadMessageFile(temp / "m", message));
        EXPECT_EQ(message, c.message) << c.content;
    }
    std::string message = "old";
    EXPECT_FALSE(ReadMessageFile(temp / "missing", message));
    EXPECT_EQ(message, "old");
    // A FIFO, a folder or a runaway file in place of CVS/Template is refused at once.
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears. There is none here, so
    // the kind of file must be found out without waiting or the test would hang.
    EXPECT_FALSE(ReadMessageFile(temp / "fifo", message));
    EXPECT_FALSE(ReadMessageFile(temp.path(), message));
    {
        std::ofstream huge(temp / "huge");
        // Seeking past the limit and writing one byte makes the file kMaxMessageFileBytes + 2
        // bytes long without writing all the data before it.
        huge.seekp(std::streamoff(kMaxMessageFileBytes) + 1);
        huge.put('x');
    }
    EXPECT_FALSE(ReadMessageFile(temp / "huge", message));
    EXPECT_EQ(message, "old");
    // Only a CRLF pair is shortened for display, so a lone CR survives. In the other direction a
    // bare LF gains a CR, and an existing CRLF is not doubled.
    EXPECT_EQ(MessageToDisplay("a\r\nb\rc\n"), "a\nb\rc\n");
    EXPECT_EQ(MessageFromDisplay("a\nb\r\n"), "a\r\nb\r\n");
}

} // namespace
} // namespace orvix::dialogs
