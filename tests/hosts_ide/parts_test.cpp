// The GUI host's parts on their own: the command line, the window settings, the prompts
// while the UI thread waits, and the command texts.
#include "code_editor.h"
#include "command_bars.h"
#include "command_icons.h"
#include "command_window.h"
#include "document_tabs.h"
#include "explorer_contents.h"
#include "folder_watch.h"
#include "host_prompts.h"
#include "ide_options.h"
#include "ide_test_support.h"
#include "keyboard_dialog.h"
#include "shortcut_scheme.h"
#include "solution_explorer.h"
#include "window_settings.h"

#include "platform/registry/registry.h"
#include "platform/ui/ui_thread.h"
#include "support/param_name.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include "workingcopy/file_info.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvix::ide {
namespace {

// One command line and its outcome. An argument that starts with @ stands for a path in the test's
// temporary folder, and workspace and files are compared only when ok is true.
struct OptionsCase {
    std::vector<std::string> args;
    bool ok;
    std::string workspace;
    std::vector<std::string> files;
};

class IdeOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(IdeOptionsTest, Parses) {
    orvix::test::TempDir dir;
    // This folder is the one path the test creates. The .sln and .vcproj arguments name nothing
    // made here, so they are taken as workspaces by their ending, while a folder is taken as one
    // because it exists.
    orvix::test::MakeDirs(dir / "folder");
    // Turns "@folder/x.c" into that path under the temporary folder and leaves other texts, the
    // empty one included, as they are. The same function is used on the arguments and on the
    // expected values, so both sides agree.
    auto resolve = [&](std::string s) {
        if (s.rfind("@", 0) == 0)
            s = dir / s.substr(1);
        return s;
    };
    std::vector<std::string> args;
    for (const auto& a : GetParam().args)
        args.push_back(resolve(a));
    IdeOptions options;
    std::string error;
    ASSERT_EQ(ParseIdeOptions(args, options, error), GetParam().ok) << error;
    // A refused command line must say why. The options are not looked at after a failure.
    if (!GetParam().ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(options.workspace, resolve(GetParam().workspace));
    std::vector<std::string> files;
    for (const auto& f : GetParam().files)
        files.push_back(resolve(f));
    EXPECT_EQ(options.files, files);
}

// An option's value may follow as the next argument or after an equals sign, and neither form
// leaves the value among the files. A missing value, an empty one after the equals sign and a
// longer name such as --registryx are refused. After "--" even --help is a file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdeOptionsTest,
    ::testing::Values(
        OptionsCase{{}, true, "", {}}, OptionsCase{{"demo.sln"}, true, "demo.sln", {}},
        OptionsCase{{"Demo.SLN", "a.c", "b.c"}, true, "Demo.SLN", {"a.c", "b.c"}},
        OptionsCase{{"hello.vcproj"}, true, "hello.vcproj", {}},
        OptionsCase{{"@folder", "@folder/x.c"}, true, "@folder", {"@folder/x.c"}},
        // A plain file first is a file to open, not a workspace.
        OptionsCase{{"a.c", "demo.sln"}, true, "", {"a.c", "demo.sln"}},
        OptionsCase{{"--", "--help"}, true, "", {"--help"}},
        OptionsCase{{"--registry", "r.db", "a.c"}, true, "", {"a.c"}},
        OptionsCase{{"--ui-script=s.json", "b.c"}, true, "", {"b.c"}},
        OptionsCase{{"--registry"}, false, "", {}}, OptionsCase{{"--ui-script"}, false, "", {}},
        OptionsCase{{"--registryx"}, false, "", {}}, OptionsCase{{"--registry="}, false, "", {}},
        OptionsCase{{"--frobnicate"}, false, "", {}}),
    [](const auto& row) {
        // The arguments of a row make its test name readable. The row number is passed too,
        // because names must differ within a suite.
        std::string text;
        for (const std::string& a : row.param.args)
            text += a + " ";
        return orvix::test::CaseName(row.index, text);
    });

TEST(IdeUsageTest, NamesEveryOptionAndTheRegistryFallback) {
    const std::string usage = IdeUsageText();
    for (const char* option : {"--registry FILE", "--ui-script FILE", "-h, --help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Where the registry is without $ORVIX_REGISTRY and $XDG_CONFIG_HOME.
    EXPECT_NE(usage.find("~/.config/orvix/registry.db"), std::string::npos) << usage;
}

TEST(WindowSettingsTest, RecentWorkspacesAreMostRecentFirstAndBounded) {
    orvix::test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    WindowSettings settings(registry);
    // Adds three more than the limit. With a limit of 10, for example, /w/0 to /w/12 are added and
    // /w/3 to /w/12 remain.
    for (int i = 0; i < kMaxRecentWorkspaces + 3; ++i)
        settings.addRecentWorkspace(QString("/w/%1").arg(i));
    // Adding a workspace that is already listed moves it to the front, without a second entry.
    settings.addRecentWorkspace("/w/5");
    QStringList recent = settings.recentWorkspaces();
    ASSERT_EQ(recent.size(), kMaxRecentWorkspaces);
    EXPECT_EQ(recent.front(), "/w/5");
    // The last one the loop added now comes second, right behind the one added again.
    EXPECT_EQ(recent[1], QString("/w/%1").arg(kMaxRecentWorkspaces + 2));
    EXPECT_EQ(recent.count("/w/5"), 1);
    settings.removeRecentWorkspace("/w/5");
    EXPECT_FALSE(settings.recentWorkspaces().contains("/w/5"));

    // The geometry starts with two bytes that are not printable, so it must be stored as bytes and
    // come back unchanged.
    settings.saveLayout(QByteArray("\x01\x02geometry", 10), QByteArray("state"));
    // A second object on the same registry shows that the values were stored there and not just
    // kept in the first object.
    WindowSettings again(registry);
    EXPECT_EQ(again.geometry(), QByteArray("\x01\x02geometry", 10));
    EXPECT_EQ(again.windowState(), QByteArray("state"));
    // A name with nothing stored counts as loaded at startup.
    EXPECT_TRUE(again.loadAtStartup("Any.Connect"));
    again.setLoadAtStartup("Any.Connect", false);
    // Asked through the first object and in other letter case: the change made through the second
    // one is seen, and the case of the name does not matter.
    EXPECT_FALSE(settings.loadAtStartup("any.connect"));
}

// A worker's question is shown (here: answered by the hook) while the UI thread runs its
// event loop, and answered as closed at once while the UI thread waits without one.
TEST(HostPromptsTest, WorkerQuestionsNeverWaitForABlockedUiThread) {
    idetest::App();
    idetest::RecordingAutomation automation;
    // The answer is queued before the question is asked, since the hook has to have it ready when
    // the box would appear.
    automation.QueueAnswer(platform::MessageAnswer::Yes);
    HostPrompts prompts;
    platform::MessageBoxRequest request;
    request.text = "Proceed?";
    request.buttons = platform::MessageButtons::YesNo;

    // launch::async makes sure that the question comes from another thread. A deferred call would
    // run on this one.
    auto asked = std::async(std::launch::async, [&] { return prompts.ShowMessageBox(request); });
    // Looks at the future with a zero timeout, so that this thread can go on running its event
    // loop, where the question is handled. Calling get() at once would block the loop that the
    // worker depends on.
    ASSERT_TRUE(idetest::WaitUntil(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(asked.get(), platform::MessageAnswer::Yes);

    {
        // While this object lives, questions from other threads are answered as closed instead of
        // being handed to this thread.
        HostPrompts::UiBlockedScope blocked(prompts);
        // The UI thread does not run its event loop here, as in a disconnection.
        std::string password;
        // The thread writes into password by reference. The string is declared before the future,
        // and a future from std::async waits for its thread when it is destroyed, so the string
        // outlives the writer.
        auto password_asked = std::async(
            std::launch::async, [&] { return prompts.AskPassword("user@host", password); });
        auto box_asked =
            std::async(std::launch::async, [&] { return prompts.ShowMessageBox(request); });
        // wait_for blocks without running events, so an answer can arrive here only if the prompts
        // give it by themselves.
        EXPECT_EQ(box_asked.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        // Closing a box with Yes and No counts as No.
        EXPECT_EQ(box_asked.get(), platform::MessageAnswer::No);
        EXPECT_EQ(password_asked.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        // A closed password prompt returns false, which means that no password was given.
        EXPECT_FALSE(password_asked.get());
    }
    // The password and the box in the blocked scope are both counted, while the first question was
    // answered and is not.
    EXPECT_EQ(prompts.unansweredCount(), 2);
    // The hook saw just the first box, so the second was settled without being shown.
    EXPECT_EQ(automation.boxes().size(), 1u);
}

TEST(CommandTextTest, SplitsNamesAndDropsMnemonics) {
    QString name, arguments;
    // Blanks around the line and between name and arguments are dropped, but the two blanks inside
    // the arguments stay, since they may matter to the command.
    CommandWindow::Split("  OrvixVC8.Connect.OrvixUpdate   -d  x ", name, arguments);
    EXPECT_EQ(name, "OrvixVC8.Connect.OrvixUpdate");
    EXPECT_EQ(arguments, "-d  x");
    // The same strings are passed again, so Split has to empty the arguments left over from the
    // call before.
    CommandWindow::Split("FileSaveAll", name, arguments);
    EXPECT_EQ(name, "FileSaveAll");
    EXPECT_TRUE(arguments.isEmpty());
    EXPECT_EQ(CommandBarsView::PlainText("&Update File"), "Update File");
    EXPECT_EQ(CommandBarsView::PlainText("Lo&g File"), "Log File");
    // A doubled ampersand stands for a real one, so one of the two must remain when the mnemonic
    // marks are removed.
    EXPECT_EQ(CommandBarsView::PlainText("Save && Run"), "Save & Run");
}

// A file is written back with its own encoding, byte order mark and line ends, and with
// every character it held, whether or not the text was edited.
struct FileBytesCase {
    const char* name;
    std::string original;
    QString typed;        // appended at the end of the text
    std::string expected; // the file after saving the edited text
};

class DocumentBytesTest : public ::testing::TestWithParam<FileBytesCase> {};

TEST_P(DocumentBytesTest, SavingKeepsTheFilesBytes) {
    idetest::App();
    orvix::test::TempDir dir;
    const std::string file = dir / "file.c";
    orvix::test::WriteFile(file, GetParam().original);
    DocumentTabs tabs;
    QString error;
    ASSERT_TRUE(tabs.openDocument(QString::fromStdString(file), error)) << error.toStdString();
    // Saves before anything is typed: opening and saving alone must give back the same bytes.
    ASSERT_TRUE(tabs.saveDocument(QString::fromStdString(file)));
    EXPECT_EQ(orvix::test::ReadFile(file), GetParam().original);

    CodeEditor* editor = tabs.editor(QString::fromStdString(file));
    // The cursor goes behind the last line end, so the typed text begins a new line in each case.
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(GetParam().typed);
    ASSERT_TRUE(tabs.saveDocument(QString::fromStdString(file)));
    EXPECT_EQ(orvix::test::ReadFile(file), GetParam().expected);
}

// Typed line ends take the file's style: "int z;\n" typed into a file with CRLF is saved as "int
// z;\r\n". The no-break spaces matter because Qt's toPlainText turns them into ordinary spaces. In
// the Latin-1 case the typed U+00FC becomes the single byte FC, not the two bytes of UTF-8. The
// literals are split after \xA0 because a following "a" would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentBytesTest,
    ::testing::Values(FileBytesCase{"Utf8", "int a; /* \xC3\xA9 */\n", "int z;\n",
                                    "int a; /* \xC3\xA9 */\nint z;\n"},
                      FileBytesCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBFint a;\r\n", "int z;\n",
                                    "\xEF\xBB\xBFint a;\r\nint z;\r\n"},
                      FileBytesCase{"NoBreakSpaces",
                                    "int\xC2\xA0"
                                    "a;\n",
                                    "/*\u00A0*/",
                                    "int\xC2\xA0"
                                    "a;\n/*\xC2\xA0*/"},
                      FileBytesCase{"Latin1", "/* caf\xE9\xA0 */\r\n", "/* \u00FC */",
                                    "/* caf\xE9\xA0 */\r\n/* \xFC */"}),
    [](const ::testing::TestParamInfo<FileBytesCase>& row) { return row.param.name; });

TEST(DocumentTabsTest, ALatin1FileIsNotSavedWithCharactersItCannotHold) {
    idetest::App();
    idetest::RecordingAutomation automation;
    orvix::test::TempDir dir;
    const std::string file = dir / "file.c";
    orvix::test::WriteFile(file, "/* caf\xE9 */\n");
    DocumentTabs tabs;
    QString error;
    ASSERT_TRUE(tabs.openDocument(QString::fromStdString(file), error));
    CodeEditor* editor = tabs.editor(QString::fromStdString(file));
    editor->moveCursor(QTextCursor::End);
    // The euro sign has no code in Latin-1, so the text can no longer be written in the file's own
    // encoding.
    editor->insertPlainText("/* \u20AC */");
    QByteArray bytes;
    // bytes only reports the failure to its caller, and saveDocument is the one that shows a
    // message. That is why a single box is expected after both calls.
    EXPECT_FALSE(tabs.bytes(QString::fromStdString(file), bytes, error));
    EXPECT_FALSE(tabs.saveDocument(QString::fromStdString(file)));
    // The refusal comes before the file is touched, and the document stays modified, so neither
    // the old contents nor the edit is lost.
    EXPECT_EQ(orvix::test::ReadFile(file), "/* caf\xE9 */\n");
    EXPECT_TRUE(tabs.isModified(QString::fromStdString(file)));
    ASSERT_EQ(automation.boxes().size(), 1u);
    EXPECT_NE(automation.boxes()[0].text.find("Latin-1"), std::string::npos)
        << automation.boxes()[0].text;
}

// What the file check calls binary (an icon, say) is shown read-only with a note in its tab
// and never written back; Latin-1 text, which the check also refuses, stays editable.
TEST(DocumentTabsTest, ABinaryFileIsReadOnlyAndNeverWritten) {
    idetest::App();
    idetest::RecordingAutomation automation;
    orvix::test::TempDir dir;
    const std::string icon = dir / "hello.ico";
    // The length is given because the data contains zero bytes, and a plain C string would end at
    // the first one.
    const std::string iconBytes("\0\0\1\0\1\0\x10\x10\0\0\x01\0 \0", 14);
    orvix::test::WriteFile(icon, iconBytes);
    const std::string latin1 = dir / "latin1.c";
    orvix::test::WriteFile(latin1, "/* caf\xE9 */\n");
    DocumentTabs tabs;
    QString error;
    ASSERT_TRUE(tabs.openDocument(QString::fromStdString(icon), error));
    ASSERT_TRUE(tabs.openDocument(QString::fromStdString(latin1), error));

    CodeEditor* editor = tabs.editor(QString::fromStdString(icon));
    EXPECT_TRUE(tabs.isBinary(QString::fromStdString(icon)));
    EXPECT_TRUE(editor->isReadOnly());
    // Calls the QTabWidget lookup by name, which finds the tab by its widget.
    EXPECT_TRUE(tabs.tabText(tabs.QTabWidget::indexOf(editor)).contains("binary"));
    // The reason can be asked for without trying to save, and the attempt below then fails and
    // leaves the bytes as they were.
    EXPECT_FALSE(tabs.saveProblem(QString::fromStdString(icon)).isEmpty());
    EXPECT_FALSE(tabs.saveDocument(QString::fromStdString(icon)));
    EXPECT_EQ(orvix::test::ReadFile(icon), iconBytes);

    EXPECT_FALSE(tabs.isBinary(QString::fromStdString(latin1)));
    EXPECT_FALSE(tabs.editor(QString::fromStdString(latin1))->isReadOnly());
}

// A file changed by someone else while the editor has changes: the user decides, and a
// reload can be undone.
TEST(DocumentTabsTest, AFileChangedOutsideIsReloadedWhenTheUserAgrees) {
    idetest::App();
    idetest::RecordingAutomation automation;
    orvix::test::TempDir dir;
    const QString file = QString::fromStdString(dir / "file.c");
    orvix::test::WriteFile(file.toStdString(), "int a;\n");
    DocumentTabs tabs;
    QString error;
    ASSERT_TRUE(tabs.openDocument(file, error));
    CodeEditor* editor = tabs.editor(file);
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText("int mine;\n");

    // Queued before the write, because the box may come up as soon as the change is noticed.
    automation.QueueAnswer(platform::MessageAnswer::No);
    orvix::test::WriteFile(file.toStdString(), "int theirs;\n");
    ASSERT_TRUE(idetest::WaitUntil([&] { return automation.boxes().size() == 1; }));
    EXPECT_NE(automation.boxes()[0].text.find("has been changed outside the editor"),
              std::string::npos);
    // Checks again after the user said No. The same change must not be asked about a second time,
    // which the count of two boxes at the end confirms.
    tabs.checkChangedFiles();
    EXPECT_EQ(editor->toPlainText(), "int a;\nint mine;\n");
    EXPECT_TRUE(tabs.isModified(file));

    automation.QueueAnswer(platform::MessageAnswer::Yes);
    // The file changes once more, so there is a new question in spite of the earlier No.
    orvix::test::WriteFile(file.toStdString(), "int theirs;\nint again;\n");
    ASSERT_TRUE(idetest::WaitUntil([&] { return automation.boxes().size() == 2; }));
    tabs.checkChangedFiles();
    EXPECT_EQ(editor->toPlainText(), "int theirs;\nint again;\n");
    EXPECT_FALSE(tabs.isModified(file));
    // The reload is a single undo step: one undo brings back the user's whole text, including the
    // line that was never saved.
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), "int a;\nint mine;\n");
    EXPECT_EQ(automation.boxes().size(), 2u);
}

} // namespace
} // namespace orvix::ide

namespace orvix::ide {
namespace {

// One text typed as a command and what it resolves to. The ambiguous flag tells apart two kinds of
// empty result, a name that fits several commands and one that fits none.
struct ResolveCase {
    const char* name;
    const char* typed;
    const char* resolved; // "" when nothing is resolved
    bool ambiguous;
};

class CommandResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(CommandResolveTest, FindsTheFullName) {
    // Two commands share the last part OrvixStatus, which gives the ambiguous case. The other last
    // parts occur once.
    const QStringList names{"FileSaveAll", "OrvixVC8.Connect.OrvixUpdate",
                            "OrvixVC8.Connect.OrvixStatus", "Other.Connect.OrvixStatus"};
    QString problem;
    EXPECT_EQ(CommandWindow::Resolve(GetParam().typed, names, problem).toStdString(),
              GetParam().resolved);
    // A problem text is expected for the ambiguous name alone. An unknown name gives an empty
    // result and an empty problem, so a caller can handle it differently.
    EXPECT_EQ(!problem.isEmpty(), GetParam().ambiguous) << problem.toStdString();
}

// Letter case is ignored. A name without a dot may match the whole last part of a command, so
// orvixupdate finds one, but Update is only a piece of such a part and finds nothing. A name with
// a dot has to match in full, so X.OrvixUpdate is unknown although its last part exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandResolveTest,
    ::testing::Values(ResolveCase{"FullName", "orvixvc8.connect.orvixupdate",
                                  "OrvixVC8.Connect.OrvixUpdate", false},
                      ResolveCase{"UniqueShortName", "orvixupdate", "OrvixVC8.Connect.OrvixUpdate",
                                  false},
                      ResolveCase{"SharedShortName", "OrvixStatus", "", true},
                      ResolveCase{"HostCommand", "filesaveall", "FileSaveAll", false},
                      ResolveCase{"Unknown", "OrvixNothing", "", false},
                      ResolveCase{"PartOfAName", "Update", "", false},
                      ResolveCase{"DottedUnknown", "X.OrvixUpdate", "", false}),
    [](const ::testing::TestParamInfo<ResolveCase>& row) { return row.param.name; });

// The defaults are chords that the window's own shortcuts leave free; a change is kept in the
// registry, a removed default stays removed, and a default brought back is not stored.
TEST(ShortcutSchemeTest, StoresOnlyWhatDiffersFromTheDefaults) {
    orvix::test::TempDir dir;
    platform::Registry registry(dir / "registry.db");
    // One name is written in lower case and the other in mixed case, to show that looking up a
    // shortcut ignores case.
    const QString update = "orvixvc8.connect.orvixupdate";
    const QString status = "OrvixVC8.Connect.OrvixStatus";
    {
        ShortcutScheme scheme(registry);
        EXPECT_EQ(scheme.shortcut(update), QKeySequence("Ctrl+Alt+V, U"));
        // The map is keyed by lower-case names. The first name already has that form, and the
        // second is lowered by hand before it is inserted, since the map itself compares exactly.
        auto changed = scheme.shortcuts();
        changed.remove(update);
        changed.insert(status.toLower(), QKeySequence("Ctrl+Shift+F9"));
        scheme.setShortcuts(changed);
    }
    // A new scheme on the same registry sees what the first one stored before it went out of
    // scope.
    ShortcutScheme again(registry);
    // The removal itself has to be stored: with no trace of it in the registry, the default would
    // come back here.
    EXPECT_TRUE(again.shortcut(update).isEmpty());
    EXPECT_EQ(again.shortcut(status), QKeySequence("Ctrl+Shift+F9"));
    // A command that was not changed still has its default.
    EXPECT_EQ(again.shortcut("OrvixVC8.Connect.OrvixLog"), QKeySequence("Ctrl+Alt+V, L"));

    // Going back to the defaults must also delete the stored changes, so that the key has no
    // values left.
    again.setShortcuts(ShortcutScheme::Defaults());
    EXPECT_TRUE(registry.EnumValues(platform::Hive::CurrentUser, "Software\\Orvix\\IDE\\Shortcuts")
                    .empty());
}

TEST(KeyboardDialogTest, AssigningTakesTheKeysFromTheCommandThatHadThem) {
    idetest::App();
    // The commands come with their names as displayed, while the shortcuts are keyed by the
    // lower-case name.
    KeyboardDialog dialog({{"A.Connect.One", ""}, {"A.Connect.Two", ""}},
                          {{"a.connect.one", QKeySequence("Ctrl+Alt+V, U")}}, {});
    // Returns the command that lost the keys, under its displayed name although the map holds it
    // in lower case.
    EXPECT_EQ(dialog.assign("A.Connect.Two", QKeySequence("Ctrl+Alt+V, U")), "A.Connect.One");
    // The first command has no entry left, not even one with an empty key sequence.
    EXPECT_EQ(dialog.shortcuts(),
              (QMap<QString, QKeySequence>{{"a.connect.two", QKeySequence("Ctrl+Alt+V, U")}}));
    dialog.remove("A.Connect.Two");
    EXPECT_TRUE(dialog.shortcuts().isEmpty());
}

} // namespace
} // namespace orvix::ide

namespace orvix::ide {
namespace {

// On a dark palette a black shape gets a light rim, so that it stays visible; the shape
// itself is unchanged.
TEST(CommandIconsTest, ADarkPaletteGivesIconsALightRim) {
    idetest::App();
    // The square covers pixels 4 to 11 in both directions. So (3, 8) lies just outside its left
    // edge, where a rim would be, (8, 8) is inside the shape, and (0, 0) is too far away for the
    // rim to reach.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                            "<rect x='4' y='4' width='8' height='8' fill='black'/></svg>";
    const QImage plain = IconFromSvg(svg, false).pixmap(16, 16).toImage();
    const QImage rimmed = IconFromSvg(svg, true).pixmap(16, 16).toImage();
    // Without the rim the pixel beside the shape is fully transparent.
    EXPECT_EQ(qAlpha(plain.pixel(3, 8)), 0);
    EXPECT_GT(qAlpha(rimmed.pixel(3, 8)), 100);
    EXPECT_GT(rimmed.pixelColor(3, 8).lightness(), 200);
    // The middle stays black, so the rim must not cover the shape.
    EXPECT_LT(rimmed.pixelColor(8, 8).lightness(), 30);
    EXPECT_EQ(qAlpha(rimmed.pixel(0, 0)), 0);

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x30));
    EXPECT_TRUE(PaletteIsDark(dark));
    EXPECT_FALSE(PaletteIsDark(QPalette(QColor(0xef, 0xef, 0xef))));
}

} // namespace
} // namespace orvix::ide

namespace orvix::ide {
namespace {

// One change in a watched folder (or its CVS folder) of a working copy, and whether it
// must be noticed.
struct FolderChangeCase {
    // The name of the test case. The change runs after the watch is set up, so what it does is the
    // only thing there to notice.
    std::string name;
    std::function<void(const orvix::test::TempDir&)> change;
    bool noticed;
};

class FolderWatchTest : public ::testing::TestWithParam<FolderChangeCase> {};

// Waits until the descriptor has something to read. An elapsed timeout gives 0 from poll and an
// error gives -1, and both count as not readable.
bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

TEST_P(FolderWatchTest, NoticesWhatChangesAFilesState) {
    orvix::test::TempDir dir;
    orvix::test::MakeDirs(dir / "src/CVS");
    orvix::test::WriteFile(dir / "src/a.c", "int a;\n");
    orvix::test::WriteFile(dir / "src/CVS/Entries", "/a.c/1.1/Sun Feb  5 10:11:12 2006//\nD\n");
    FolderWatch watch;
    ASSERT_TRUE(watch.valid());
    // The folder and its CVS folder are each put under watch by a call of their own.
    ASSERT_TRUE(watch.Watch(dir / "src"));
    ASSERT_TRUE(watch.Watch(dir / "src/CVS"));
    // Creating the files above happened before the watch was set and must not be reported.
    EXPECT_FALSE(watch.Drain());

    GetParam().change(dir);
    // Five seconds is only an upper limit, as poll returns as soon as there is an event. Where
    // nothing may be noticed the full wait has to pass, so it is kept to 300 milliseconds.
    EXPECT_EQ(Readable(watch.fd(), GetParam().noticed ? 5000 : 300), GetParam().noticed);
    EXPECT_EQ(watch.Drain(), GetParam().noticed);
    // The first Drain took what had gathered, so a second one finds nothing.
    EXPECT_FALSE(watch.Drain());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderWatchTest,
    ::testing::Values(
        // An editor that writes the file where it is (no new file, no rename).
        FolderChangeCase{"WrittenInPlace",
                         [](const orvix::test::TempDir& d) {
                             // Opened without O_CREAT, so the existing file is written and no
                             // folder entry appears or goes.
                             const int fd = ::open((d / "src/a.c").c_str(), O_WRONLY | O_APPEND);
                             ASSERT_GE(fd, 0);
                             ASSERT_EQ(::write(fd, "int b;\n", 7), 7);
                             ::close(fd);
                         },
                         true},
        FolderChangeCase{"Touched",
                         [](const orvix::test::TempDir& d) {
                             // Null times set the file's times to now. The contents stay the same,
                             // so this checks that a new time alone is noticed.
                             ASSERT_EQ(::utimensat(AT_FDCWD, (d / "src/a.c").c_str(), nullptr, 0), 0);
                         },
                         true},
        FolderChangeCase{"ReplacedByRename",
                         [](const orvix::test::TempDir& d) {
                             // The new file is written outside the watched folder, so the rename
                             // is the only event inside it.
                             orvix::test::WriteFile(d / "a.c.new", "int c;\n");
                             ASSERT_EQ(std::rename((d / "a.c.new").c_str(), (d / "src/a.c").c_str()), 0);
                         },
                         true},
        FolderChangeCase{"Deleted",
                         [](const orvix::test::TempDir& d) {
                             ASSERT_EQ(::unlink((d / "src/a.c").c_str()), 0);
                         },
                         true},
        FolderChangeCase{"Created",
                         [](const orvix::test::TempDir& d) {
                             orvix::test::WriteFile(d / "src/b.c", "int b;\n");
                         },
                         true},
        FolderChangeCase{"EntriesLogAppended",
                         [](const orvix::test::TempDir& d) {
                             // This file is in the CVS folder, so it is the second watch that has
                             // to notice it.
                             orvix::test::WriteFile(d / "src/CVS/Entries.Log", "A /b.c/0/dummy//\n");
                         },
                         true},
        FolderChangeCase{"FileOnlyRead",
                         [](const orvix::test::TempDir& d) {
                             // Reading must stay unnoticed. Otherwise whoever reads the files
                             // again after a change would set off the watch by doing so.
                             EXPECT_EQ(orvix::test::ReadFile(d / "src/a.c"), "int a;\n");
                         },
                         false},
        FolderChangeCase{"OtherFolderWritten",
                         [](const orvix::test::TempDir& d) {
                             // Written in the parent folder, which is not watched although it
                             // contains the watched one.
                             orvix::test::WriteFile(d / "elsewhere.c", "int e;\n");
                         },
                         false}),
    orvix::test::NameFrom<&FolderChangeCase::name>);

TEST(FolderWatchTest, AFolderThatIsNotThereIsNotWatched) {
    orvix::test::TempDir dir;
    orvix::test::WriteFile(dir / "file.c", "int f;\n");
    FolderWatch watch;
    // A path that does not exist and a path that is a plain file are both refused, and neither is
    // left in the list of folders.
    EXPECT_FALSE(watch.Watch(dir / "missing"));
    EXPECT_FALSE(watch.Watch(dir / "file.c"));
    EXPECT_TRUE(watch.folders().empty());
}

// What the Solution Explorer is given for a working copy read ahead (on another thread):
// every file with its state, and a watch on its folder and CVS folder that was set before
// the states were read.
TEST(ExplorerContentsTest, APreloadReadsTheFilesTheirStatesAndWatchesTheirFolders) {
    orvix::test::CvsFixture cvs(std::vector<std::pair<std::string, std::string>>{
        {"main.c", "int x;\n"}, {"lib/util.c", "int u;\n"}});
    orvix::test::WriteFile(cvs.Path("main.c"), "int x = 2;\n");
    // Another time than the checkout's (the states compare whole seconds).
    const timespec old[2] = {{1139134272, 0}, {1139134272, 0}};
    // Sets the access and the modification time. With the checkout's own time the file could pass
    // for unchanged in spite of its new text.
    ASSERT_EQ(::utimensat(AT_FDCWD, cvs.Path("main.c").c_str(), old, 0), 0);
    ExplorerPreload preload(cvs.work());
    EXPECT_EQ(preload.location(), cvs.work());
    // Hands over the finished contents, including the watch, to the caller.
    ExplorerContents contents = preload.take();
    EXPECT_EQ(contents.name, cvs.work());
    EXPECT_TRUE(contents.messages.empty());
    std::map<std::string, int> images;
    // A std::function instead of auto, because the lambda has to call itself by name to go down
    // the tree.
    std::function<void(const std::vector<ExplorerNode>&)> collect =
        [&](const std::vector<ExplorerNode>& nodes) {
            for (const ExplorerNode& node : nodes) {
                // A node that is not a file gets no entry, but its children are still visited.
                if (node.kind == ExplorerNode::Kind::File)
                    images[node.text] = node.image;
                collect(node.children);
            }
        };
    for (const ExplorerProject& project : contents.projects)
        collect(project.children);
    EXPECT_EQ(images[cvs.Path("main.c")], ImageModifiedText);
    EXPECT_EQ(images[cvs.Path("lib/util.c")], ImageUnchangedText);
    // The map holds each path once, so equal numbers also mean that no file was counted twice.
    EXPECT_EQ(contents.fileCount, images.size());

    ASSERT_TRUE(contents.watch);
    const std::vector<std::string>& folders = contents.watch->folders();
    // The root and lib are both needed, each with its CVS folder, since a change in either CVS
    // folder can alter a file's state.
    for (const std::string& folder : {cvs.work(), cvs.work() + "/CVS", cvs.Path("lib"),
                                      cvs.Path("lib/CVS")})
        EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end()) << folder;
    // Nothing changed since the watch was set; a change now is noticed.
    EXPECT_FALSE(contents.watch->Drain());
    orvix::test::WriteFile(cvs.Path("lib/util.c"), "int u = 1;\n");
    EXPECT_TRUE(Readable(contents.watch->fd(), 5000));
}

// A folder opened as the workspace shows what cvs would list: files cvs ignores and does not
// know (build products, names of the folder's .cvsignore) stay out, and so does a folder
// that holds nothing else; a file under CVS stays whatever its name.
TEST(ExplorerContentsTest, AFolderLeavesOutWhatCvsIgnores) {
    orvix::test::CvsFixture cvs(std::vector<std::pair<std::string, std::string>>{
        {"main.c", "int x;\n"}, {"lib/util.c", "int u;\n"}});
    // The name fits a pattern that cvs ignores by default, but the add below makes it known to
    // cvs, and that counts more than the pattern.
    orvix::test::WriteFile(cvs.Path("kept.o"), "o\n");
    ASSERT_EQ(cvs.Cvs({"add", "-kb", "kept.o"}).exitCode, 0);
    orvix::test::WriteFile(cvs.Path(".cvsignore"), "*.log\n");
    // The .o files fall under cvs's built-in patterns and build.log under the .cvsignore written
    // above. obj holds nothing but an ignored file, so the folder goes too. notes.txt is unknown
    // to cvs but matches no pattern, so it stays.
    for (const char* name : {"main.o", "lib/util.o", "build.log", "obj/x.o", "notes.txt"})
        orvix::test::WriteFile(cvs.Path(name), "x\n");
    ExplorerContents contents = ReadExplorerContents(cvs.work());
    std::set<std::string> files;
    std::function<void(const std::vector<ExplorerNode>&)> collect =
        [&](const std::vector<ExplorerNode>& nodes) {
            for (const ExplorerNode& node : nodes) {
                // The node's text is the full path. The length of the working folder plus one for
                // the slash is cut off, so "lib/util.c" remains.
                if (node.kind == ExplorerNode::Kind::File)
                    files.insert(node.text.substr(cvs.work().size() + 1));
                collect(node.children);
            }
        };
    std::set<std::string> projects;
    for (const ExplorerProject& project : contents.projects) {
        collect(project.children);
        // Only projects with something in them are collected here, so the check on obj below is
        // about a project that has contents.
        if (!project.children.empty())
            projects.insert(project.name);
    }
    EXPECT_EQ(files, (std::set<std::string>{"main.c", "lib/util.c", "kept.o", "notes.txt"}));
    EXPECT_EQ(contents.fileCount, files.size());
    EXPECT_EQ(projects.count(cvs.Path("obj")), 0U);
}

// A folder workspace changes shape when a file or folder appears in it or goes; a solution
// when it or a project file is written. Anything else changes a file's state at most.
TEST(FolderWatchTest, TellsAChangeOfShapeFromAChangeOfState) {
    using Change = FolderWatch::Change;
    // A change and the strongest kind of notice it should cause. The name is used in the failure
    // messages alone.
    struct Case {
        const char* name;
        std::function<void(const orvix::test::TempDir&)> change;
        Change expected;
    };
    // The swap file and the CVS folder are new entries too, but they are not shown in the tree, so
    // they count as a change of state at most. An empty new folder does count as a change of
    // shape.
    const std::vector<Case> cases = {
        {"a new file", [](auto& d) { orvix::test::WriteFile(d / "top/new.c", "n\n"); },
         Change::Layout},
        {"a new folder", [](auto& d) { orvix::test::MakeDirs(d / "top/lib"); }, Change::Layout},
        {"a file in a subfolder", [](auto& d) { orvix::test::WriteFile(d / "top/sub/x.c", "x\n"); },
         Change::Layout},
        {"a file removed", [](auto& d) { ::unlink((d / "top/a.c").c_str()); }, Change::Layout},
        {"a file written", [](auto& d) { orvix::test::WriteFile(d / "top/a.c", "changed\n"); },
         Change::States},
        {"a dot-file", [](auto& d) { orvix::test::WriteFile(d / "top/.a.c.swp", "s\n"); },
         Change::States},
        {"a CVS folder", [](auto& d) { orvix::test::MakeDirs(d / "top/CVS"); }, Change::States},
        {"the solution written",
         [](auto& d) { orvix::test::WriteFile(d / "sln/All.sln", "changed\n"); }, Change::Layout},
        {"a project saved by rename",
         [](auto& d) {
             // Creating the .new file is no change of shape by itself. The rename onto the
             // project's name is, so the watch has to recognise the name a file arrives under as
             // well as direct writes.
             orvix::test::WriteFile(d / "sln/app/app.vcproj.new", "<x/>\n");
             ::rename((d / "sln/app/app.vcproj.new").c_str(), (d / "sln/app/app.vcproj").c_str());
         },
         Change::Layout},
        {"another file beside the solution",
         [](auto& d) { orvix::test::WriteFile(d / "sln/notes.txt", "n\n"); }, Change::States},
    };
    for (const Case& c : cases) {
        // A fresh folder and watch for each case, so that no events carry over from one to the
        // next.
        orvix::test::TempDir dir;
        orvix::test::WriteFile(dir / "top/a.c", "a\n");
        orvix::test::MakeDirs(dir / "top/sub");
        orvix::test::WriteFile(dir / "sln/All.sln", "s\n");
        orvix::test::WriteFile(dir / "sln/app/app.vcproj", "<p/>\n");
        FolderWatch watch;
        ASSERT_TRUE(watch.valid());
        // In these two folders entries that come and go matter. The two WatchFile calls below are
        // for single files, so other names beside them change no shape.
        ASSERT_TRUE(watch.WatchEntries(dir / "top"));
        ASSERT_TRUE(watch.WatchEntries(dir / "top/sub"));
        ASSERT_TRUE(watch.WatchFile(dir / "sln/All.sln"));
        ASSERT_TRUE(watch.WatchFile(dir / "sln/app/app.vcproj"));
        EXPECT_EQ(watch.DrainChanges(), Change::None) << c.name;
        c.change(dir);
        // Read at once without waiting: the events are expected to be queued by the time the file
        // calls have returned. Where a case causes several events, the result is the strongest of
        // them.
        EXPECT_EQ(watch.DrainChanges(), c.expected) << c.name;
        EXPECT_EQ(watch.DrainChanges(), Change::None) << c.name;
    }
}

// Runs this thread's event loop until the condition holds, and gives up with false after 30
// seconds. The condition is tested first, so one that already holds returns without handling
// events.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The Solution Explorer shows a checkout into the folder it shows, and a file added to a
// project of its solution, without the workspace being opened again.
TEST(SolutionExplorerTest, ShowsWhatAppearsWithoutReopening) {
    idetest::App();
    orvix::test::CvsFixture cvs(std::vector<std::pair<std::string, std::string>>{
        {"main.c", "int x;\n"}, {"lib/util.c", "int u;\n"}});
    orvix::test::TempDir place;
    const std::string folder = place / "calc";
    orvix::test::MakeDirs(folder);

    SolutionExplorer explorer;
    // The folder is still empty, so it is shown with no projects, yet it must be watched for what
    // comes later.
    explorer.showContents(ReadExplorerContents(folder));
    EXPECT_EQ(explorer.topLevelItem(0)->text(0), "calc (0 projects)");
    // A checkout into the open folder, as a user would make it.
    ASSERT_EQ(orvix::test::Run({"cvs", "-Q", "-d", cvs.root(), "checkout", "-d", "calc", "proj"},
                               place.path())
                  .exitCode,
              0);
    // The file lies in a subfolder that does not exist yet, so the explorer has to follow the
    // checkout into new folders. Waiting also gives it the event loop it needs to refresh.
    EXPECT_TRUE(WaitFor([&] {
        return explorer.findFile(QString::fromStdString(folder + "/lib/util.c")) != nullptr;
    }));
    EXPECT_NE(explorer.findFile(QString::fromStdString(folder + "/main.c")), nullptr);
    // The opened folder and lib both hold files, and each counts as a project.
    EXPECT_EQ(explorer.topLevelItem(0)->text(0), "calc (2 projects)");

    // A solution whose project gains a file.
    const auto project = [](const std::string& files) {
        // Builds a minimal project file around the given file entries, so that the two versions
        // below differ in those entries alone.
        return "<?xml version=\"1.0\"?>\n<VisualStudioProject Name=\"app\"><Files>" + files +
               "</Files></VisualStudioProject>\n";
    };
    // The relative path uses backslashes and starts at the project's folder, so calc\main.c is the
    // main.c of the checkout.
    orvix::test::WriteFile(place / "app.vcproj", project("<File RelativePath=\"calc\\main.c\"/>"));
    orvix::test::WriteFile(
        place / "All.sln",
        "Microsoft Visual Studio Solution File, Format Version 9.00\n"
        "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", "
        "\"app.vcproj\", \"{11111111-1111-1111-1111-111111111111}\"\nEndProject\n");
    explorer.showContents(ReadExplorerContents(place / "All.sln"));
    // The file is on disk, but the project does not list it, so a solution shows what its projects
    // name and not what the folders hold.
    EXPECT_EQ(explorer.findFile(QString::fromStdString(folder + "/lib/util.c")), nullptr);
    // Only the project file is written here. The explorer has to read it again by itself to show
    // the added file.
    orvix::test::WriteFile(place / "app.vcproj",
                           project("<File RelativePath=\"calc\\main.c\"/>"
                                   "<File RelativePath=\"calc\\lib\\util.c\"/>"));
    EXPECT_TRUE(WaitFor([&] {
        return explorer.findFile(QString::fromStdString(folder + "/lib/util.c")) != nullptr;
    }));
}

TEST(ExplorerContentsTest, NothingOpenReadsNothing) {
    // An empty path means that no workspace is open. The result has no name and no projects, so
    // the empty path is not taken for the current folder.
    ExplorerContents contents = ReadExplorerContents("");
    EXPECT_TRUE(contents.name.empty());
    EXPECT_TRUE(contents.projects.empty());
}

} // namespace
} // namespace orvix::ide
