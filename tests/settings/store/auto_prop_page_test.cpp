/*
 * Checks how a property page bound to settings variables moves values between three places:
 * controls, fields and settings. Binding copies the settings into the fields and remembers them,
 * Apply goes from controls through fields to settings, and Cancel brings the remembered values
 * back. The settings are three globals that the fixture refills before each test, which has to
 * happen before a page is made.
 */
#include "settings/auto_prop_page.h"

#include <gtest/gtest.h>

namespace orvix::settings {
namespace {

int gLevel = 0;
int gFlag = 0;
std::string gPath;

// A page with one "control" per field; a control is a plain value here.
class TestPage : public CAutoPropPage {
public:
    TestPage() {
        // Binding overwrites the fields at once, so the refresh below has to come after both calls
        // or the controls would show -1 and "unset".
        BindInts({{&level_, &gLevel}, {&flag_, &gFlag}});
        BindStrings({{&path_, &gPath}});
        FieldsToControls(); // what showing the page does
    }

    int levelControl = 0;
    int flagControl = 0;
    std::string pathControl;
    int frameworkApplies = 0;
    int refreshes = 0;

    int level() const { return level_; }

protected:
    bool ControlsToFields() override {
        // Comes before the first assignment, so a refused level keeps the path and the flag out of
        // the fields as well.
        if (levelControl < 0 || levelControl > 9)
            return false; // a range check such as the page makes
        level_ = levelControl;
        flag_ = flagControl;
        path_ = pathControl;
        return true;
    }
    void FieldsToControls() override {
        ++refreshes;
        levelControl = level_;
        flagControl = flag_;
        pathControl = path_;
    }
    bool FrameworkApply() override {
        ++frameworkApplies;
        return true;
    }

private:
    // The starting values differ from the fixture's, so a field that binding missed would show up.
    int level_ = -1;
    int flag_ = -1;
    std::string path_ = "unset";
};

class AutoPropPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLevel = 8;
        gFlag = 1;
        gPath = "cvs";
    }
};

TEST_F(AutoPropPageTest, BindingCopiesTheSettingsIntoTheFields) {
    TestPage page;
    EXPECT_EQ(page.levelControl, 8);
    EXPECT_EQ(page.flagControl, 1);
    EXPECT_EQ(page.pathControl, "cvs");
}

TEST_F(AutoPropPageTest, ApplyTakesTheControlsIntoTheSettings) {
    TestPage page;
    page.levelControl = 3;
    page.pathControl = "/usr/bin/cvs";
    EXPECT_TRUE(page.Apply());
    EXPECT_EQ(gLevel, 3);
    EXPECT_EQ(gFlag, 1);
    EXPECT_EQ(gPath, "/usr/bin/cvs");
    EXPECT_EQ(page.frameworkApplies, 1);
}

TEST_F(AutoPropPageTest, InvalidInputChangesNothing) {
    TestPage page;
    page.levelControl = 42;
    page.pathControl = "other";
    EXPECT_FALSE(page.Apply());
    EXPECT_EQ(gLevel, 8);
    EXPECT_EQ(gPath, "cvs");
    EXPECT_EQ(page.frameworkApplies, 0);
}

TEST_F(AutoPropPageTest, CancelAfterApplyRestoresTheValuesFromBindingTime) {
    TestPage page;
    page.levelControl = 2;
    page.flagControl = 0;
    page.pathControl = "first";
    ASSERT_TRUE(page.Apply());
    page.levelControl = 5;
    page.pathControl = "second";
    ASSERT_TRUE(page.Apply());
    page.levelControl = 6; // typed but not applied

    // After two applies the level must go back to 8 from binding time, not to 2 from the first
    // apply.
    page.Cancel();
    EXPECT_EQ(gLevel, 8);
    EXPECT_EQ(gFlag, 1);
    EXPECT_EQ(gPath, "cvs");
    EXPECT_EQ(page.levelControl, 8); // the controls show the restored values
    EXPECT_EQ(page.pathControl, "cvs");
    // Two applies and the cancel, which also ends in FrameworkApply.
    EXPECT_EQ(page.frameworkApplies, 3);
}

TEST_F(AutoPropPageTest, CancelRestoresEvenWhenTheInitialValuesFailTheChecks) {
    gLevel = 99; // a stored value outside the page's range
    TestPage page;
    page.levelControl = 4;
    ASSERT_TRUE(page.Apply());
    EXPECT_EQ(gLevel, 4);
    // ControlsToFields would refuse 99, so Cancel has to restore the remembered values without
    // reading the controls.
    page.Cancel();
    EXPECT_EQ(gLevel, 99);
    EXPECT_EQ(page.level(), 99);
}

} // namespace
} // namespace orvix::settings
