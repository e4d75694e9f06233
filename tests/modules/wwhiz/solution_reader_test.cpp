/*
 * Feeds solution texts to ParseSolutionText and checks the projects and messages it appends to the
 * two vectors. Problems are reported as "file:line: text" while reading goes on, so a damaged
 * entry does not cost the sound ones after it. The texts are built in memory, in UTF-8 or UTF-16,
 * and the solution paths passed along serve to resolve project paths and to prefix messages. Only
 * the last test goes through ReadSolution and the file system.
 */
#include "solution_reader.h"

#include <gtest/gtest.h>

namespace orvix::wwhiz {
namespace {

constexpr const char* kVc = "{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}";

std::string Solution(const std::string& body) {
    return "\xEF\xBB\xBF\r\nMicrosoft Visual Studio Solution File, Format Version 9.00\r\n"
           "# Visual Studio 2005\r\n" +
           body;
}

TEST(SolutionReader, ListsProjectsWithFullPaths) {
    std::vector<SolutionProject> projects;
    std::vector<std::string> messages;
    ASSERT_TRUE(ParseSolutionText(
        Solution("Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", "
                 "\"app\\app.vcproj\", \"{11111111-1111-1111-1111-111111111111}\"\r\n"
                 "\tProjectSection(ProjectDependencies) = postProject\r\n"
                 "\t\t{22222222-2222-2222-2222-222222222222} = "
                 "{22222222-2222-2222-2222-222222222222}\r\n"
                 "\tEndProjectSection\r\n"
                 "EndProject\r\n"
                 "Project(\"{2150E333-8FDC-42A3-9474-1A3956D46DE8}\") = \"Libs\", \"Libs\", "
                 "\"{33333333-3333-3333-3333-333333333333}\"\r\n"
                 "EndProject\r\n"
                 "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"my lib\", "
                 "\"..\\libs\\my lib\\lib.vcproj\", \"{22222222-2222-2222-2222-222222222222}\"\r\n"
                 "EndProject\r\n"
                 "Global\r\n"
                 "\tGlobalSection(SolutionConfigurationPlatforms) = preSolution\r\n"
                 "\t\tDebug|Win32 = Debug|Win32\r\n"
                 "\tEndGlobalSection\r\n"
                 "EndGlobal\r\n"),
        "/ws/sol/All.sln", projects, messages));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The text has three Project entries, but "Libs" is a solution folder, known by its kind GUID,
    // and is left out.
    ASSERT_EQ(projects.size(), 2U);
    EXPECT_EQ(projects[0].name, "app");
    EXPECT_EQ(projects[0].path, "/ws/sol/app/app.vcproj");
    EXPECT_EQ(projects[0].typeGuid, kVc);
    EXPECT_EQ(projects[0].line, 4);
    EXPECT_EQ(projects[1].name, "my lib");
    // The ".." is taken from the solution's folder: /ws/sol plus "..\libs\my lib\lib.vcproj" gives
    // /ws/libs/my lib/lib.vcproj.
    EXPECT_EQ(projects[1].path, "/ws/libs/my lib/lib.vcproj");
}

struct BadSolutionCase {
    const char* name;
    // Owns its text, since the rows build theirs by concatenation and a pointer into such a
    // temporary would dangle.
    std::string text;
    std::vector<std::string> expectedMessages;
    std::vector<std::string> expectedProjects;
};

class BadSolutionTest : public ::testing::TestWithParam<BadSolutionCase> {};

TEST_P(BadSolutionTest, ReportsTheLineAndKeepsTheRest) {
    std::vector<SolutionProject> projects;
    std::vector<std::string> messages;
    ParseSolutionText(GetParam().text, "/ws/S.sln", projects, messages);
    // Whole vectors are compared, so an additional message or a different order fails as well.
    EXPECT_EQ(messages, GetParam().expectedMessages);
    std::vector<std::string> names;
    for (const auto& p : projects) {
        names.push_back(p.name);
    }
    EXPECT_EQ(names, GetParam().expectedProjects);
}

// Deliberately has no EndProject, so that a row can add it or leave it out. It ends in a bare line
// feed, unlike the header's line ends.
const std::string kGood = "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"good\", "
                          "\"good\\good.vcproj\", \"{1}\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSolutionTest,
    ::testing::Values(
        BadSolutionCase{"NotASolution",
                        "<?xml version=\"1.0\"?>\n",
                        {"/ws/S.sln:1: not a Visual Studio solution file (the first line must "
                         "read \"Microsoft Visual Studio Solution File, Format Version ...\")"},
                        {}},
        BadSolutionCase{
            "Empty", "\n\n", {"/ws/S.sln:2: not a Visual Studio solution file (it is empty)"}, {}},
        BadSolutionCase{"TornProjectLine",
                        Solution("Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"torn\", "
                                 "\"torn.vcproj\"\nEndProject\n" +
                                 kGood + "EndProject\n"),
                        {"/ws/S.sln:4: malformed project entry (expected Project(\"{kind}\") = "
                         "\"name\", \"path\", \"{id}\")"},
                        {"good"}},
        BadSolutionCase{"MissingEndProject",
                        Solution(kGood + kGood + "EndProject\n"),
                        {"/ws/S.sln:4: \"EndProject\" is missing before line 5"},
                        {"good", "good"}},
        BadSolutionCase{"MissingEndAtTheEnd",
                        Solution("Global\n" + kGood),
                        {"/ws/S.sln:4: \"EndGlobal\" is missing before line 5",
                         "/ws/S.sln:5: \"EndProject\" is missing at the end of the file"},
                        {"good"}},
        BadSolutionCase{"StrayText",
                        Solution(kGood + "EndProject\nrubbish here\nEndGlobal\n"),
                        {"/ws/S.sln:6: unexpected text \"rubbish here\"",
                         "/ws/S.sln:7: \"EndGlobal\" without \"Global\""},
                        {"good"}},
        BadSolutionCase{"NoProjectFile",
                        Solution("Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"x\", "
                                 "\"\", \"{1}\"\nEndProject\n"),
                        {"/ws/S.sln:4: project \"x\" names no project file"},
                        {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Visual Studio also writes solutions in UTF-16 with a byte order mark, either way round.
TEST(SolutionReader, ReadsUtf16SolutionsWithAByteOrderMark) {
    const std::string utf8 =
        Solution("Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"caf\xC3\xA9\", "
                 "\"caf\xC3\xA9\\caf\xC3\xA9.vcproj\", \"{1}\"\r\nEndProject\r\n")
            .substr(3); // without the UTF-8 mark
    // Every character of the text is below U+0100, so each byte is one UTF-16 unit.
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed.
        unsigned unit = static_cast<unsigned char>(utf8[i]);
        if (unit == 0xC3) // the two bytes of U+00E9
            unit = 0xE9, ++i;
        // Low byte first here, high byte first in big: "a" becomes 61 00 and 00 61, and U+00E9
        // becomes E9 00 and 00 E9.
        little += static_cast<char>(unit);
        little += '\0';
        big += '\0';
        big += static_cast<char>(unit);
    }
    for (const std::string& text : {little, big}) {
        std::vector<SolutionProject> projects;
        std::vector<std::string> messages;
        // A failed parse might leave no message, hence the test for empty before front().
        ASSERT_TRUE(ParseSolutionText(text, "/ws/S.sln", projects, messages))
            << (messages.empty() ? "" : messages.front());
        EXPECT_TRUE(messages.empty()) << messages.front();
        ASSERT_EQ(projects.size(), 1U);
        // The result is UTF-8 again, whichever byte order came in.
        EXPECT_EQ(projects[0].name, "caf\xC3\xA9");
        EXPECT_EQ(projects[0].path, "/ws/caf\xC3\xA9/caf\xC3\xA9.vcproj");
    }
}

TEST(SolutionReader, ReportsAFileThatCannotBeOpened) {
    std::vector<SolutionProject> projects;
    std::vector<std::string> messages;
    EXPECT_FALSE(ReadSolution("/nonexistent/S.sln", projects, messages));
    ASSERT_EQ(messages.size(), 1U);
    // The reason is the system's own error text for a missing file, so the expected string depends
    // on the platform's wording.
    EXPECT_EQ(messages[0], "/nonexistent/S.sln: cannot open: No such file or directory");
}

} // namespace
} // namespace orvix::wwhiz
