// The manual pages say what the programs' --help says: the same options and commands,
// read from the pages as `man` shows them. And the UI-script reference is what the
// dialogs hold today.
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace orvix::test {
namespace {

using ::testing::HasSubstr;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Join(const std::set<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// The options a text names: "--name" and "-h".
std::set<std::string> OptionsIn(const std::string& text) {
    std::set<std::string> options;
    static const std::regex option(R"((^|[\s\[,(/])(--?[a-z][a-z-]*[a-z]|-[a-z])(?=$|[\s\],)=/]))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[2].str());
    return options;
}

// A command's name: its leading lower-case words ("reg export", "exec"), before the
// description that follows two blanks.
std::string CommandName(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    std::istringstream in(start == std::string::npos
                              ? std::string()
                              : line.substr(start, line.find("  ", start) - start));
    std::string name;
    for (std::string word; in >> word;) {
        if (word.empty() || !std::islower(static_cast<unsigned char>(word[0])))
            break;
        name += (name.empty() ? "" : " ") + word;
    }
    return name;
}

// The manual page as man shows it: plain text, lines long enough not to break. A name
// alone is the page's source in docs/man.
std::string Man(const std::string& page) {
    const std::string path =
        page.find('/') == std::string::npos ? std::string(ORVIX_SOURCE_DIR) + "/docs/man/" + page : page;
    RunResult r = Run({"/usr/bin/env", "LC_ALL=C", "MANWIDTH=400", "MAN_KEEP_FORMATTING=",
                       "man", "--local-file", path});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.out;
}

// The tags of a section of a rendered page (the items of .TP lists): the lines at the
// section's first indentation, the descriptions being indented further.
std::vector<std::string> SectionTags(const std::string& rendered, const std::string& section) {
    std::vector<std::string> tags;
    bool inside = false;
    for (const std::string& line : Lines(rendered)) {
        if (!line.empty() && line[0] != ' ') {
            inside = line == section;
            continue;
        }
        if (inside && line.rfind("       ", 0) == 0 && line.size() > 7 && line[7] != ' ')
            tags.push_back(line.substr(7));
    }
    return tags;
}

// The --help text's lines under a heading ("Commands:"), up to the next blank line.
std::vector<std::string> HelpSection(const std::string& help, const std::string& heading) {
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : Lines(help)) {
        if (line.rfind(heading, 0) == 0) {
            inside = true;
            continue;
        }
        if (inside && line.empty())
            break;
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

std::string Help(const std::string& program) {
    RunResult r = Run({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", program, "--help"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.out;
}

// Every option of one is an option of the other, and only those.
void ExpectSameOptions(const std::string& help, const std::vector<std::string>& tags,
                       const std::string& page) {
    const std::set<std::string> helpOptions = OptionsIn(help);
    std::set<std::string> manOptions;
    for (const std::string& tag : tags)
        for (const std::string& o : OptionsIn(tag))
            manOptions.insert(o);
    std::set<std::string> missing, extra;
    for (const std::string& o : helpOptions)
        if (!manOptions.count(o))
            missing.insert(o);
    for (const std::string& o : manOptions)
        if (!helpOptions.count(o))
            extra.insert(o);
    EXPECT_TRUE(missing.empty()) << "docs/man/" << page << " does not describe " << Join(missing)
                                 << ", which --help lists";
    EXPECT_TRUE(extra.empty()) << "docs/man/" << page << " describes " << Join(extra)
                               << ", which --help does not list";
    EXPECT_GT(helpOptions.size(), 3u) << help;
}

TEST(ManPages, OrvixDescribesTheOptionsOfHelp) {
    const std::string help = Help(ORVIX_CLI_FILE);
    const std::string man = Man("orvix.1");
    std::vector<std::string> tags = SectionTags(man, "OPTIONS");
    const std::vector<std::string> commandTags = SectionTags(man, "COMMANDS");
    tags.insert(tags.end(), commandTags.begin(), commandTags.end());
    ExpectSameOptions(help, tags, "orvix.1");
    EXPECT_THAT(OptionsIn(help), ::testing::IsSupersetOf({"--file", "--ui-script", "--help"}));
}

TEST(ManPages, OrvixDescribesTheCommandsOfHelp) {
    std::set<std::string> helpCommands, manCommands;
    for (const std::string& line : HelpSection(Help(ORVIX_CLI_FILE), "Commands:"))
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
            helpCommands.insert(CommandName(line));
    for (const std::string& tag : SectionTags(Man("orvix.1"), "COMMANDS"))
        manCommands.insert(CommandName(tag));
    EXPECT_EQ(Join(manCommands), Join(helpCommands))
        << "the COMMANDS of docs/man/orvix.1 and the commands of orvix --help differ";
    EXPECT_TRUE(helpCommands.count("exec") && helpCommands.count("reg import"))
        << Join(helpCommands);
}

TEST(ManPages, OrvixIdeDescribesTheOptionsOfHelp) {
    const std::string help = Help(ORVIX_IDE_FILE);
    ExpectSameOptions(help, SectionTags(Man("orvix-ide.1"), "OPTIONS"), "orvix-ide.1");
    EXPECT_THAT(OptionsIn(help), ::testing::IsSupersetOf({"--registry", "--version"}));
}

// The page the build makes lists every command that the add-in registers.
TEST(ManPages, OrvixAsBuiltListsEveryCommandOfTheAddIn) {
    TempDir dir;
    const std::vector<std::string> env = {"/usr/bin/env", "ORVIX_REGISTRY=" + dir / "registry.db",
                                          "XDG_RUNTIME_DIR=" + dir.path(), ORVIX_CLI_FILE};
    std::vector<std::string> argv = env;
    argv.insert(argv.end(), {"exec", "OrvixStopCVS"});
    ASSERT_EQ(test::Run(argv, dir.path()).exitCode, 0);
    argv = env;
    argv.push_back("commands");
    const RunResult commands = test::Run(argv, dir.path());
    ASSERT_EQ(commands.exitCode, 0) << commands.out;
    std::set<std::string> registered;
    static const std::regex name(R"(^  OrvixVC8\.Connect\.(\w+)\t)");
    for (const std::string& line : Lines(commands.out))
        if (std::smatch m; std::regex_search(line, m, name))
            registered.insert(m[1].str());
    std::set<std::string> listed;
    // The items are one word each; the paragraph above them is not.
    for (const std::string& tag : SectionTags(Man(ORVIX_BUILT_MAN_PAGE), "ADD-IN COMMANDS"))
        if (tag.find(' ') == std::string::npos)
            listed.insert(tag);
    EXPECT_EQ(Join(listed), Join(registered));
    EXPECT_TRUE(registered.count("OrvixUpdate") && registered.count("OrvixWizard"))
        << commands.out;
    EXPECT_THAT(Man(ORVIX_BUILT_MAN_PAGE), HasSubstr("Update File: CVS update"));
}

TEST(ManPages, ShowTheProgramsAndTheirExitStatus) {
    const std::string orvix = Man("orvix.1");
    EXPECT_THAT(orvix, HasSubstr("orvix - run the Orvix CVS add-in from a terminal"));
    EXPECT_THAT(orvix, HasSubstr("EXIT STATUS"));
    EXPECT_THAT(Man("orvix-ide.1"), HasSubstr("orvix-ide - an IDE shell with the Orvix CVS add-in"));
}

// The reference lists what the dialogs hold; when a view's ids change, `make ui-ids`
// writes it anew.
TEST(UiScriptReference, IsWhatTheDialogsHold) {
    TempDir dir;
    RunResult r = test::Run({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", ORVIX_UI_IDS_FILE,
                       dir / "ui-script.md"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string committed = ReadFile(std::string(ORVIX_SOURCE_DIR) + "/docs/ui-script.md");
    EXPECT_EQ(committed, ReadFile(dir / "ui-script.md"))
        << "docs/ui-script.md is not what the dialogs hold: run `make ui-ids` and commit it";
    EXPECT_THAT(committed, HasSubstr("### 164 \"Commit\""));
    EXPECT_THAT(committed, HasSubstr("| 1108 | text |"));
}

} // namespace
} // namespace orvix::test
