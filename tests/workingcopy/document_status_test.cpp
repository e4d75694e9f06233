/*
 * Checks the text that the status bar shows for the active document and the warning boxes that go
 * with it. The tests write a file into a temporary folder, set its attributes and the warning
 * settings, and pass its path to Show. Show runs ShowActiveDocumentStatus and returns the text,
 * while the boxes stay in prompts_ for the test to look at. The settings are global, so the
 * fixture resets them around each test.
 */
#include "workingcopy/document_status.h"

#include "settings/settings.h"
#include "support/test_support.h"
#include "wc_test_util.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvix {
namespace {

using platform::MessageButtons;
using platform::MessageIcon;

class DocumentStatusTest : public ::testing::Test {
protected:
    void SetUp() override { settings::ResetSettingsToDefaults(); }
    void TearDown() override { settings::ResetSettingsToDefaults(); }

    std::string Show(const std::string& path) {
        output_.statusTexts.clear();
        prompts_.boxes.clear();
        ShowActiveDocumentStatus(path, info_);
        return output_.statusTexts.empty() ? std::string("<none>") : output_.statusTexts.back();
    }

    test::TempDir temp_;
    test::RecordingOutput output_;
    test::RecordingPrompts prompts_;
    CCvsFileInfo info_;
};

TEST_F(DocumentStatusTest, ReadOnlyResourceFileUnderCvs) {
    settings::OrvixWarningResFilesReadOnly = 1;
    const std::string dir = temp_ / "app";
    const std::string stamp = test::CvsTime(test::kFeb5th2006);
    // The fields are name, revision, time, options and tag. The last two are empty here, which
    // gives the ", , )" in the expected text.
    test::WriteEntries(dir, "/app.rc/1.7/" + stamp + "//\n");
    const std::string path = dir + "/app.rc";
    test::WriteFile(path, "x");
    test::SetMtime(path, test::kFeb5th2006);
    // Comes after the writing and the time stamp, since the file is to be read-only from here on.
    // It shows as the r in "[r---]".
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    EXPECT_EQ(Show(path), "CVS File(app.rc, 1.7, " + stamp + ", , ) -> " + path + " [r---]" +
                              kReadOnlyResourceWarning);
    EXPECT_TRUE(prompts_.boxes.empty());

    // Writable, or the warning off: no warning.
    settings::OrvixWarningResFilesReadOnly = 0;
    EXPECT_EQ(Show(path), "CVS File(app.rc, 1.7, " + stamp + ", , ) -> " + path + " [r---]");
    settings::OrvixWarningResFilesReadOnly = 1;
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(Show(path), "CVS File(app.rc, 1.7, " + stamp + ", , ) -> " + path + " [----]");
}

TEST_F(DocumentStatusTest, CvsBaseCopyShowsOneBox) {
    const std::string path = temp_ / "app/CVS/Base/main.cpp";
    test::WriteFile(path, "x");
    const std::string warning = std::string(kCvsBaseWarning) + path;

    // The folder has no Entries file, hence "Unknown". The same warning goes into the status text
    // and into the box.
    EXPECT_EQ(Show(path), "Unknown -> " + path + " [----] " + warning);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, warning);
    EXPECT_EQ(prompts_.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(prompts_.boxes[0].buttons, MessageButtons::Ok);

    // Soft warnings drop the box but keep the text.
    settings::OrvixSoftWarnings = 1;
    EXPECT_EQ(Show(path), "Unknown -> " + path + " [----] " + warning);
    EXPECT_TRUE(prompts_.boxes.empty());

    settings::OrvixSoftWarnings = 0;
    // Switching off this one warning removes both the box and the text.
    settings::OrvixWarningCvsBaseFile = 0;
    EXPECT_EQ(Show(path), "Unknown -> " + path + " [----]");
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(DocumentStatusTest, BackupCopyInsideCvsBaseShowsTwoBoxes) {
    // The name starts with ".#", which makes it a backup copy and, through the leading dot, a
    // hidden file: the h in "[--h-]".
    const std::string path = temp_ / "app/CVS/Base/.#main.cpp.1.4";
    test::WriteFile(path, "x");
    const std::string base = std::string(kCvsBaseWarning) + path;
    const std::string backup = std::string(kBackupWarning) + path;

    const std::string status = Show(path);
    ASSERT_EQ(prompts_.boxes.size(), 2u);
    EXPECT_EQ(prompts_.boxes[0].text, base);
    // The second box repeats the first warning and adds its own after a blank line, because the
    // warnings pile up in one text.
    EXPECT_EQ(prompts_.boxes[1].text, base + "\n\n" + backup);
    EXPECT_EQ(status, "Unknown -> " + path + " [--h-] " + base + "\n\n" + backup);
}

TEST_F(DocumentStatusTest, BackupCopyAndReadOnlyResource) {
    settings::OrvixWarningResFilesReadOnly = 1;
    const std::string path = temp_ / "app/.#app.rc";
    test::WriteFile(path, "x");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string backup = std::string(kBackupWarning) + path;
    // The read-only warning is joined with a period when another warning stands before it, and it
    // brings up no box of its own.
    EXPECT_EQ(Show(path),
              "Unknown -> " + path + " [r-h-] " + backup + "." + kReadOnlyResourceWarning);
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    EXPECT_EQ(prompts_.boxes[0].text, backup);
}

TEST_F(DocumentStatusTest, NothingWhenSwitchedOffOrWithoutDocument) {
    // This path would raise both warnings, so the silence below comes from the switch alone.
    const std::string path = temp_ / "app/CVS/Base/.#main.cpp";
    test::WriteFile(path, "x");
    settings::OrvixUseStatusBar = 0;
    EXPECT_EQ(Show(path), "<none>");
    EXPECT_TRUE(prompts_.boxes.empty());
    settings::OrvixUseStatusBar = 1;
    EXPECT_EQ(Show(""), "<none>");
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(DocumentStatusTest, FileThatCannotBeExamined) {
    const std::string path = temp_ / "gone.c";
    // Without a file there are no attributes to show, so the brackets are missing too.
    EXPECT_EQ(Show(path), "Absent -> " + path);
    EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(DocumentStatusTest, TheSharedStatusObject) {
    const std::string path = temp_ / "plain.c";
    test::WriteFile(path, "x");
    output_.statusTexts.clear();
    // Called without a status object, the function still sets the text. CvsFileInfo() must return
    // the same object at every call for it to be shared.
    ShowActiveDocumentStatus(path);
    ASSERT_EQ(output_.statusTexts.size(), 1u);
    EXPECT_EQ(output_.statusTexts[0], "Unknown -> " + path + " [----]");
    EXPECT_EQ(&CvsFileInfo(), &CvsFileInfo());
}

} // namespace
} // namespace orvix
