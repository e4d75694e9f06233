/*
 * Exercises the update settings sheet, whose main, sticky and merge pages are plain members that
 * can be filled in without a window. A sheet takes its history lists from the global settings, and
 * ApplyShownPages writes them back, but just for pages marked with MarkShown beforehand. The
 * sticky and merge pages share the tag list, so the order in which they store decides what
 * remains.
 */
#include "dialogs/models/update_settings_model.h"

#include "settings/mru/mru_list.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace orvix::dialogs {
namespace {

using settings::mru::SplitMRUList;
using List = std::vector<std::string>;

class UpdateSettingsModel : public ::testing::Test {
protected:
    // The lists are seeded after the reset, which would otherwise wipe them, and before a test
    // builds its sheet. Each entry ends with \a.
    void SetUp() override {
        settings::ResetSettingsToDefaults();
        settings::MRUTagName = "HEAD\aREL_0\a";
        settings::MRUTagDate = "yesterday\a";
    }
    void TearDown() override { settings::ResetSettingsToDefaults(); }
};

TEST_F(UpdateSettingsModel, EverythingStartsOffAndTheListsComeFromTheSettings) {
    CUpdateSettingsModel sheet;
    EXPECT_EQ(sheet.ResourceId(), 184);
    EXPECT_EQ(CUpdateSettingsModel::kCaption, "Update settings");
    EXPECT_FALSE(sheet.main.m_toStdout || sheet.main.m_noRecurse || sheet.main.m_resetSticky ||
                 sheet.main.m_createDirs || sheet.main.m_cleanCopy);
    // Asked of the class, not of the sheet, so the boxes of this sheet cannot influence the
    // answer.
    EXPECT_FALSE(CUpdateMainModel::NoRecurseEnabled());
    EXPECT_FALSE(CUpdateMainModel::CreateDirsEnabled());
    EXPECT_FALSE(sheet.sticky.DateEnabled());
    EXPECT_FALSE(sheet.sticky.RevisionEnabled());
    EXPECT_EQ(sheet.sticky.m_revisionHistory, "HEAD\aREL_0\a");
    EXPECT_EQ(sheet.sticky.m_dateHistory, "yesterday\a");
    EXPECT_EQ(sheet.merge.m_merge1History, "HEAD\aREL_0\a");
    EXPECT_EQ(sheet.merge.m_merge2History, "HEAD\aREL_0\a");
    EXPECT_EQ(sheet.merge.m_mergeKind, 0);
}

TEST_F(UpdateSettingsModel, EnablingFollowsTheBoxesAndTheMergeKind) {
    CUpdateSettingsModel sheet;
    sheet.sticky.m_useDate = true;
    EXPECT_TRUE(sheet.sticky.DateEnabled());
    EXPECT_FALSE(sheet.sticky.RevisionEnabled());
    sheet.sticky.m_useRevision = true;
    EXPECT_TRUE(sheet.sticky.RevisionEnabled());
    // Kind 0 comes last on purpose of the check: after kind 2 enabled both fields, going back must
    // disable them again, so the answer follows the current value.
    const struct {
        int kind;
        bool first;
        bool second;
    } kinds[] = {{1, true, false}, {2, true, true}, {0, false, false}};
    for (const auto& k : kinds) {
        sheet.merge.m_mergeKind = k.kind;
        EXPECT_EQ(sheet.merge.Merge1Enabled(), k.first) << k.kind;
        EXPECT_EQ(sheet.merge.Merge2Enabled(), k.second) << k.kind;
    }
}

TEST_F(UpdateSettingsModel, OnlyShownPagesStoreTheirListsAndTheMergePageComesLast) {
    {
        // Each block builds a new sheet, which loads the lists as the block before left them.
        CUpdateSettingsModel sheet;
        sheet.sticky.m_revision = "REL_1";
        sheet.sticky.m_date = "2 days ago";
        ASSERT_TRUE(sheet.ApplyShownPages()); // no page was shown
    }
    EXPECT_EQ(settings::MRUTagName, "HEAD\aREL_0\a");
    {
        CUpdateSettingsModel sheet;
        // Marking the sticky page is what lets its revision reach MRUTagName and its date
        // MRUTagDate.
        sheet.MarkShown(CUpdateSettingsModel::StickyPage);
        sheet.sticky.m_revision = "REL_1";
        sheet.sticky.m_date = "2 days ago";
        ASSERT_TRUE(sheet.ApplyShownPages());
    }
    EXPECT_EQ(SplitMRUList(settings::MRUTagName), (List{"REL_1", "HEAD", "REL_0"}));
    EXPECT_EQ(SplitMRUList(settings::MRUTagDate), (List{"2 days ago", "yesterday"}));
    {
        CUpdateSettingsModel sheet;
        sheet.MarkShown(CUpdateSettingsModel::StickyPage);
        sheet.MarkShown(CUpdateSettingsModel::MergePage);
        // STICKY is stored first but is missing from the result, because the merge page's lists
        // were loaded with the sheet, before STICKY was stored.
        sheet.sticky.m_revision = "STICKY";
        sheet.merge.m_merge1 = "A";
        sheet.merge.m_merge2 = "B";
        ASSERT_TRUE(sheet.ApplyShownPages());
    }
    // The merge page's list replaces the sticky page's: its second list (B, REL_1, HEAD,
    // REL_0) with the first's missing entry A in front.
    EXPECT_EQ(SplitMRUList(settings::MRUTagName), (List{"A", "B", "REL_1", "HEAD", "REL_0"}));
}

} // namespace
} // namespace orvix::dialogs
