/*
 * Checks how a snapshot built from the text of Entries and an optional log splits that text into
 * lines and finds the line for a name. A table fixes the answers for hand-written cases, and a
 * seeded random run adds mixtures of them. Both use one helper, which compares the index with a
 * walk over the lines for each name.
 */
#include "workingcopy/entries_snapshot.h"

#include <gtest/gtest.h>

#include <random>

namespace orvix {
namespace {

using platform::PathStyle;

// A null log means no log at all, while an empty string is a log without lines. The answer is
// copied because the snapshot ends with this call.
std::string Find(const char* entries, const char* log, const char* name,
                 PathStyle style = PathStyle::Native) {
    CEntriesSnapshot snapshot(entries, FileStamp{},
                              log ? std::optional<std::string>(log) : std::nullopt, FileStamp{},
                              style);
    const std::string viaIndex(snapshot.FindLine(name));
    // The index must give what walking the lines gives.
    EXPECT_EQ(viaIndex, std::string(FindEntryLineIn(snapshot.EntriesLines(), snapshot.LogLines(),
                                                    name, style)))
        << name;
    return viaIndex;
}

TEST(EntriesSnapshotTest, LinesWithoutLineEnds) {
    CEntriesSnapshot s("/a/1.1///\r\n/b/1.1///\nD\n\n/c/1.1///", FileStamp{}, std::nullopt,
                       FileStamp{});
    // Both kinds of line end are stripped, and the empty line after D keeps its place at index 3.
    ASSERT_EQ(s.EntriesLines().size(), 5u);
    EXPECT_EQ(s.EntriesLines()[0], "/a/1.1///");
    EXPECT_EQ(s.EntriesLines()[3], "");
    EXPECT_EQ(s.EntriesLines()[4], "/c/1.1///"); // no final line end
    EXPECT_TRUE(s.LogLines().empty());
    EXPECT_FALSE(s.HasLog());
}

TEST(EntriesSnapshotTest, FindLineRules) {
    // The log is not simply replayed in order: an R after an A leaves the added line in force, yet
    // two R lines before one A leave nothing.
    struct Case {
        const char* what;
        const char* entries;
        const char* log;
        const char* name;
        const char* expected;
        PathStyle style = PathStyle::Native;
    } cases[] = {
        {"plain", "/a.c/1.1/t//\n/b.c/1.2/t//\n", nullptr, "b.c", "/b.c/1.2/t//"},
        {"the later of two lines wins", "/a.c/1.1/t//\n/a.c/1.5/t//\n", nullptr, "a.c",
         "/a.c/1.5/t//"},
        {"longer name is another file", "/main.cpp.bak/1.1/t//\n", nullptr, "main.cpp", ""},
        {"case differs natively", "/main.cpp/1.1/t//\n", nullptr, "Main.CPP", ""},
        {"case ignored for Windows", "/main.cpp/1.1/t//\n", nullptr, "Main.CPP",
         "/main.cpp/1.1/t//", PathStyle::Windows},
        {"D lines never match", "D/sub////\nD\n", nullptr, "sub", ""},
        {"A adds", "/a.c/1.1/t//\n", "A /n.c/0/Initial n.c//\n", "n.c", "/n.c/0/Initial n.c//"},
        {"A replaces", "/a.c/1.1/t//\n", "A /a.c/1.2/u//\n", "a.c", "/a.c/1.2/u//"},
        {"R removes", "/a.c/1.1/t//\n", "R /a.c/1.1/t//\n", "a.c", ""},
        {"A then R", "", "A /a.c/0/x//\nR /a.c/0/x//\n", "a.c", "/a.c/0/x//"},
        {"R then A", "/a.c/1.1/t//\n", "R /a.c/1.1/t//\nA /a.c/1.2/u//\n", "a.c", "/a.c/1.2/u//"},
        {"two R and one A", "/a.c/1.1/t//\n", "R /a.c/1.1/t//\nR /a.c/1.1/t//\nA /a.c/1.3/v//\n",
         "a.c", ""},
        {"empty and odd log lines", "/a.c/1.1/t//\n", "\nX /a.c/9/x//\nA\nR \n", "a.c",
         "/a.c/1.1/t//"},
        {"log directory lines never match", "", "A D/sub////\n", "sub", ""},
        {"log case for Windows", "/a.c/1.1/t//\n", "R /A.C/1.1/t//\n", "a.C", "",
         PathStyle::Windows},
        {"CR LF file", "/a.c/1.1/t//\r\n", "A /b.c/0/x//\r\n", "b.c", "/b.c/0/x//"},
        {"empty name", "//1.1/t//\n", nullptr, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.entries, c.log, c.name, c.style), c.expected) << c.what;
}

// Random lines over a few names: the index and the line walk agree on every name.
TEST(EntriesSnapshotTest, IndexAgreesWithLineWalk) {
    std::mt19937 random(12345);
    // Names that differ only in case are two files natively but duplicates for Windows.
    const char* names[] = {"a", "A", "b", "B.c", "b.c", "x y", ""};
    const char* prefixes[] = {"A ", "R ", "X ", "A", "", "AR"};
    for (int round = 0; round < 300; ++round) {
        std::string entries, log;
        // Zero to seven lines, about one in five a D line. The counter in the revision tells
        // duplicates of a name apart, so picking the wrong one shows.
        for (int i = 0, n = static_cast<int>(random() % 8); i < n; ++i)
            entries += std::string(random() % 5 ? "/" : "D/") + names[random() % 7] + "/1." +
                       std::to_string(i) + "/t//\n";
        // Revisions start with 2 here, so an answer from the log cannot pass for one from Entries.
        for (int i = 0, n = static_cast<int>(random() % 8); i < n; ++i)
            log += std::string(prefixes[random() % 6]) + "/" + names[random() % 7] + "/2." +
                   std::to_string(i) + "/t//\n";
        for (PathStyle style : {PathStyle::Native, PathStyle::Windows})
            for (const char* name : names)
                Find(entries.c_str(), log.c_str(), name, style);
    }
}

} // namespace
} // namespace orvix
