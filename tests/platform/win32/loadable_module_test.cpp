// Loading a DLL with LoadLibraryW: its exports, the reason a load fails, and which file
// holds an address.
#include "platform/loadable_module.h"

#include "platform/path_style.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvix::platform {
namespace {

// Takes one LoadableModule through load, lookup, move and unload with a small test DLL, then
// checks a load that fails and uses ModuleFileOf to map addresses back to files. The tests share
// only the module's path.
const std::string kModule = ORVIX_TEST_MODULE;

void AnchorInTheTestProgram() {}

TEST(WindowsLoadableModuleTest, LoadsAModuleAndFindsItsExports) {
    LoadableModule module;
    std::string error;
    ASSERT_TRUE(module.Load(kModule, error)) << error;
    EXPECT_TRUE(module.loaded());
    auto value = module.Function<int (*)()>("OrvixTestModuleValue");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    EXPECT_EQ(module.Symbol("NoSuchExport"), nullptr);
    // Windows paths ignore case, so the reported file may be spelled in another case than kModule
    // and still be the same file.
    EXPECT_EQ(CompareNoCase(ModuleFileOf(module.Symbol("OrvixTestModuleValue")), kModule), 0);

    LoadableModule moved = std::move(module);
    EXPECT_FALSE(module.loaded());
    EXPECT_TRUE(moved.loaded());
    moved.Unload();
    EXPECT_FALSE(moved.loaded());
}

TEST(WindowsLoadableModuleTest, AMissingModuleFailsWithTheSystemsReason) {
    LoadableModule module;
    std::string error;
    EXPECT_FALSE(module.Load(kModule + ".missing", error));
    EXPECT_FALSE(module.loaded());
    EXPECT_FALSE(error.empty());
}

TEST(WindowsLoadableModuleTest, TheProgramHoldsItsOwnFunctions) {
    void (*self)() = &AnchorInTheTestProgram;
    void* address = nullptr;
    // A static_cast cannot turn a function pointer into a void*, so the bytes are copied. This
    // relies on both pointers having the same size, as they do on Windows.
    std::memcpy(&address, &self, sizeof address);
    const std::string file = ModuleFileOf(address);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(CompareNoCase(file.substr(file.size() - 4), ".exe"), 0) << file;
    EXPECT_EQ(ModuleFileOf(nullptr), "");
}

} // namespace
} // namespace orvix::platform
