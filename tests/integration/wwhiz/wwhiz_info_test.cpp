/*
 * Checks how the WWhizInterface information reaches the user: through a dialog model when a dialog
 * host is installed, and through one message box when none is. Both routes use process-wide hooks,
 * so each test swaps in a recording object, makes the call, puts the former hook back and then
 * looks at what was recorded. The last test needs no hook and compares the fixed texts, control
 * ids and resource id directly.
 */
#include "integration/wwhiz/wwhiz_info.h"

#include "integration/wwhiz/wwhiz_loader.h"
#include "platform/dialog_host.h"
#include "platform/prompts/prompts.h"

#include <gtest/gtest.h>

namespace orvix {
namespace {

class CapturingPrompts final : public platform::IPrompts {
public:
    std::vector<platform::MessageBoxRequest> shown;
    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override {
        shown.push_back(request);
        return platform::MessageAnswer::Ok;
    }
    bool AskPassword(const std::string&, std::string&) override { return false; }
};

// Stands in for the Qt dialogs: records what would be shown.
class RecordingDialogHost final : public platform::IDialogHost {
public:
    // Installing in the constructor and restoring in the destructor ties the host to a scope, so
    // the global pointer never outlives this object even when an ASSERT ends the test early.
    RecordingDialogHost() : previous_(platform::SetDialogHost(this)) {}
    ~RecordingDialogHost() override { platform::SetDialogHost(previous_); }
    platform::DialogResult Show(platform::DialogModel& model) override {
        ids.push_back(model.ResourceId());
        // Other models add only their id, so ids and reports can differ in length.
        if (auto* info = dynamic_cast<WWhizInfoModel*>(&model))
            reports.push_back(info->LoadReport());
        return platform::DialogResult::Ok;
    }
    std::vector<int> ids;
    std::vector<std::string> reports;

private:
    platform::IDialogHost* previous_;
};

TEST(WWhizInfo, TheDialogIsShownWithTheLoadersReport) {
    RecordingDialogHost host;
    CapturingPrompts prompts;
    // The former prompts go back before the first ASSERT, because a failed ASSERT returns at once
    // and would leave the global pointer on a dead local.
    platform::IPrompts* before = platform::SetPrompts(&prompts);
    // A load that finds nothing leaves a report saying so.
    EXPECT_EQ(LoadWWhizInterface("/nonexistent/ORVIXVC8.so", nullptr), nullptr);
    ShowWWhizInterfaceInfo();
    platform::SetPrompts(before);
    // With a host installed, the message box route must stay unused.
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(host.ids, (std::vector<int>{189}));
    ASSERT_EQ(host.reports.size(), 1U);
    EXPECT_EQ(host.reports[0], WWhizInterfaceLoadReport());
    EXPECT_FALSE(host.reports[0].empty());
}

TEST(WWhizInfo, WithoutADialogHostAMessageBoxCarriesTheTexts) {
    CapturingPrompts prompts;
    platform::IPrompts* before = platform::SetPrompts(&prompts);
    ShowWWhizInterfaceInfo();
    platform::SetPrompts(before);
    ASSERT_EQ(prompts.shown.size(), 1U);
    const platform::MessageBoxRequest& box = prompts.shown[0];
    EXPECT_EQ(box.caption, "WWhizInterface Information");
    EXPECT_EQ(box.icon, platform::MessageIcon::Information);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this string.
    EXPECT_EQ(box.text.rfind("WWhizInterface not found.\nPlease make sure it is installed.", 0),
              0U);
    EXPECT_NE(box.text.find("WWhizInterface is free.\nWorkspace Whiz! is a shareware. It "
                            "includes WWhizInterface."),
              std::string::npos);
}

TEST(WWhizInfo, TheModelCarriesTheTextsAndLinks) {
    EXPECT_EQ(std::string(kWWhizInfoCaption), "WWhizInterface Information");
    EXPECT_EQ(std::string(kWWhizInfoNotFound).rfind(
                  "WWhizInterface not found.\nPlease make sure it is installed.", 0),
              0U);
    EXPECT_EQ(std::string(kWWhizInfoFree),
              "WWhizInterface is free.\nWorkspace Whiz! is a shareware. It includes "
              "WWhizInterface.");
    EXPECT_EQ(WWhizInfoModel::kHomeLink.controlId, 1206);
    EXPECT_EQ(WWhizInfoModel::kDownloadLink.controlId, 1207);
    EXPECT_EQ(WWhizInfoModel("why").ResourceId(), 189);
}

} // namespace
} // namespace orvix
