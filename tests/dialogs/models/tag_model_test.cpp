/*
 * Drives the tag dialog's model through its three modes without a window: a test sets the public
 * fields as the dialog would and then calls OnOK. OnOK refuses an empty name, drops options the
 * mode does not show and puts the name into the remembered list. That list lives in the global
 * settings, which tests share.
 */
#include "dialogs/models/tag_model.h"

#include "settings/mru/mru_list.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

// Resets before each test for a known list and after it so that nothing stays behind for other
// suites.
class TagModel : public ::testing::Test {
protected:
    void SetUp() override { settings::ResetSettingsToDefaults(); }
    void TearDown() override { settings::ResetSettingsToDefaults(); }
};

TEST_F(TagModel, CaptionAndOptionsFollowTheMode) {
    const struct {
        TagMode mode;
        const char* caption;
        bool checkUnmodified;
        bool overwrite;
    } cases[] = {
        {TagMode::CreateTag, "Create Tag", true, true},
        {TagMode::DeleteTag, "Delete Tag", false, false},
        {TagMode::CreateBranch, "Create Branch", true, false},
    };
    for (const auto& c : cases) {
        CTagModel model(c.mode, {"/w/a.c"});
        EXPECT_EQ(model.ResourceId(), 182);
        EXPECT_EQ(model.Caption(), c.caption);
        EXPECT_EQ(model.CheckUnmodifiedVisible(), c.checkUnmodified);
        EXPECT_EQ(model.OverwriteVisible(), c.overwrite);
        EXPECT_TRUE(model.m_tagName.empty());
        EXPECT_FALSE(model.m_checkUnmodified);
        EXPECT_FALSE(model.m_overwrite);
    }
}

TEST_F(TagModel, OkNeedsANameInEveryModeAndRemembersIt) {
    for (TagMode mode : {TagMode::CreateTag, TagMode::DeleteTag, TagMode::CreateBranch}) {
        // Without this reset the second mode would start with HEAD already in front and fail the
        // check of the default list.
        settings::ResetSettingsToDefaults();
        CTagModel model(mode, {});
        EXPECT_FALSE(model.OnOK());
        // A refused OK leaves the list as it was; \a separates its entries.
        EXPECT_EQ(settings::MRUTagName, "1.1.1\aHEAD\abranch-release-1-0");
        model.m_tagName = "HEAD";
        EXPECT_TRUE(model.OnOK());
        // HEAD was the second entry and moves to the front instead of appearing twice.
        EXPECT_EQ(settings::mru::SplitMRUList(settings::MRUTagName),
                  (std::vector<std::string>{"HEAD", "1.1.1", "branch-release-1-0"}));
    }
    EXPECT_EQ(CTagModel::kMissingNameText, "Please enter the tag name.");
}

TEST_F(TagModel, HiddenOptionsStayOff) {
    CTagModel branch(TagMode::CreateBranch, {});
    branch.m_tagName = "B";
    // Set directly, as no visible box could do it; OnOK has to clear it.
    branch.m_overwrite = true;
    branch.m_checkUnmodified = true;
    ASSERT_TRUE(branch.OnOK());
    EXPECT_FALSE(branch.m_overwrite);
    EXPECT_TRUE(branch.m_checkUnmodified);

    CTagModel untag(TagMode::DeleteTag, {});
    untag.m_tagName = "B";
    untag.m_checkUnmodified = true;
    ASSERT_TRUE(untag.OnOK());
    EXPECT_FALSE(untag.m_checkUnmodified);
}

} // namespace
} // namespace orvix::dialogs
