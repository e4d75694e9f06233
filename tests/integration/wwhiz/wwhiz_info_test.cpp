#include "integration/wwhiz/wwhiz_info.h"

#include "integration/wwhiz/wwhiz_loader.h"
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

TEST(WWhizInfo, TheInstalledDialogIsShown) {
    int calls = 0;
    WWhizInfoHandler previous =
        SetWWhizInterfaceInfoHandler([&](const WWhizInfoRequest&) { ++calls; });
    CapturingPrompts prompts;
    platform::IPrompts* before = platform::SetPrompts(&prompts);
    ShowWWhizInterfaceInfo();
    platform::SetPrompts(before);
    SetWWhizInterfaceInfoHandler(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(WWhizInfo, WithoutADialogAMessageBoxCarriesTheTexts) {
    CapturingPrompts prompts;
    platform::IPrompts* before = platform::SetPrompts(&prompts);
    ShowWWhizInterfaceInfo();
    platform::SetPrompts(before);
    ASSERT_EQ(prompts.shown.size(), 1U);
    const platform::MessageBoxRequest& box = prompts.shown[0];
    EXPECT_EQ(box.caption, "WWhizInterface Information");
    EXPECT_EQ(box.icon, platform::MessageIcon::Information);
    EXPECT_EQ(box.text.rfind("WWhizInterface not found.\nPlease make sure it is installed.", 0),
              0U);
    EXPECT_NE(box.text.find("WWhizInterface is free.\nWorkspace Whiz! is a shareware. It "
                            "includes WWhizInterface."),
              std::string::npos);
}

} // namespace
} // namespace orvix
