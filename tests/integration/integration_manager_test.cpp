/*
 * Checks the exported entry points and the integration manager as they behave with no partner
 * present: calls give fixed neutral results instead of failing. The manager is one shared object,
 * so the fixture installs a hook that records its operations as text and removes it after each
 * test. The facet classes are also called directly, which gives the same results without reaching
 * the hook.
 */
#include "integration/aic_exports.h"
#include "integration/integration_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvix {
namespace {

using ::testing::ElementsAre;

// The arguments vary in number and type and include null, so no entry point may depend on them.
// Those that return a pointer give null as their zero.
TEST(AicExportsTest, EveryEntryPointReturnsZeroForAnyArguments) {
    EXPECT_EQ(AICRegisterAddIn(), 0);
    EXPECT_EQ(AICRegisterAddIn("Orvix", 1, 2.5), 0);
    EXPECT_EQ(AICUnregisterAddIn(nullptr), 0);
    EXPECT_EQ(AICGetAddInCount(), 0);
    EXPECT_EQ(AICGetAddInList(nullptr, 10), 0);
    EXPECT_EQ(AICGetAddIn("WndTabs"), nullptr);
    EXPECT_EQ(AICGetAddIn(nullptr), nullptr);
    EXPECT_EQ(AICGetAddInName(nullptr, nullptr, 0), 0);
    EXPECT_EQ(AICGetAddInVersion(nullptr), 0);
    EXPECT_EQ(AICSendCommand(nullptr, "Force_Tab_Update"), 0);
    EXPECT_EQ(AICGetDllVersion(), 0);
    EXPECT_EQ(AICGetAddInVersionString(nullptr), nullptr);
    EXPECT_EQ(AICSetAddInVersionString(nullptr, "1.0"), 0);
}

class IntegrationManagerTest : public ::testing::Test {
protected:
    IntegrationManagerTest() {
        CAICIntegrationManager::SetTestHook(
            [this](std::string_view operation) { operations.emplace_back(operation); });
    }
    // The hook holds this fixture's address; left in place, it would write into a destroyed
    // object.
    ~IntegrationManagerTest() override { CAICIntegrationManager::SetTestHook(nullptr); }
    std::vector<std::string> operations;
};

TEST_F(IntegrationManagerTest, WithoutAnAicLibraryFlashGivesZeroAndTabUpdateMinusOne) {
    CAICIntegrationManager& manager = IntegrationManager();
    EXPECT_EQ(manager.FlashMargin(0x00FF00, 500), 0);
    EXPECT_EQ(manager.FlashMargin(0x0000FF, 3000), 0);
    EXPECT_EQ(manager.ForceTabUpdate(), -1);
    manager.Disconnect();
    // Colours are recorded in hexadecimal without leading zeros, times in decimal: 0x00FF00 and
    // 500 give "ff00 500".
    EXPECT_THAT(operations, ElementsAre("FlashMargin ff00 500", "FlashMargin ff 3000",
                                        "ForceTabUpdate", "Disconnect"));
}

TEST_F(IntegrationManagerTest, NoPartnerIsPresentAndTheNamesAreFixed) {
    const CAICIntegrationManager& manager = IntegrationManager();
    EXPECT_EQ(manager.GetOwnAicName(), "Orvix");
    EXPECT_EQ(manager.GetDisplayText(), "");
    const CInterfaceBase* partners[] = {&manager.VisualAssist(), &manager.WndTabs(),
                                        &manager.WorkspaceWhiz()};
    const char* names[] = {"VisualAssist", "WndTabs", "WorkspaceWhiz"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(partners[i]->GetName(), names[i]);
        EXPECT_FALSE(partners[i]->IsPresent());
        EXPECT_EQ(partners[i]->GetVersionString(), "");
    }
    EXPECT_EQ(&IntegrationManager(), &manager);
}

TEST_F(IntegrationManagerTest, FacetsWorkOnTheirOwn) {
    EXPECT_EQ(CVAInterface().FlashMargin(0xFF, 500), 0);
    EXPECT_EQ(CWTInterface().ForceTabUpdate(), -1);
    // The facets are not the manager: the hook sees nothing.
    EXPECT_TRUE(operations.empty());
}

} // namespace
} // namespace orvix
