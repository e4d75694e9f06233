// The built WWhizInterface2.mod, loaded the way the add-in loads it.
#include "wwhiz_interface.h"

#include "test_source.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace orvix::wwhiz {
namespace {

const std::string kDemo = WWHIZ_DEMO;

template <typename Fn> Fn Symbol(void* module, const char* name) {
    void* address = dlsym(module, name);
    Fn fn = nullptr;
    // dlsym gives an object pointer; copying its bytes avoids a direct cast to a function pointer.
    // A null address becomes a null function, which the callers check.
    std::memcpy(&fn, &address, sizeof(fn));
    return fn;
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW makes an unresolved symbol fail here with a message instead of at the first
        // call, and RTLD_LOCAL keeps the module's symbols out of the lookups of other libraries.
        module_ = dlopen(WWHIZ_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        create_ = Symbol<WWhizInterfaceCreateFn>(module_, kWWhizInterfaceCreateName);
        destroy_ = Symbol<WWhizInterfaceDestroyFn>(module_, kWWhizInterfaceDestroyName);
        ASSERT_NE(create_, nullptr);
        ASSERT_NE(destroy_, nullptr);
    }
    void TearDown() override {
        if (module_) {
            // TearDown also runs after a failed ASSERT in SetUp, so either pointer may still be
            // null. The object must be destroyed before dlclose removes its code.
            if (destroy_) {
                destroy_();
            }
            dlclose(module_);
        }
    }
    void* module_ = nullptr;
    WWhizInterfaceCreateFn create_ = nullptr;
    WWhizInterfaceDestroyFn destroy_ = nullptr;
};

TEST_F(ModuleTest, ExportsOnlyItsEntryPoints) {
    // The mangled name of ResolvePath, an internal C++ helper, must not be found from outside.
    EXPECT_EQ(dlsym(module_, "_ZN5orvix5wwhiz11ResolvePathERKNSt7__cxx1112basic_stringIcSt11char_"
                             "traitsIcESaIcEEES8_"),
              nullptr);
}

TEST_F(ModuleTest, CreateReturnsOneObjectUntilDestroy) {
    test::FakeWorkspaceSource source;
    WWhizInterface* first = create_(kWWhizSdkVersion, &source);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(create_(kWWhizSdkVersion, &source), first);
    destroy_();
    destroy_(); // nothing left to destroy
    // Destroying does not finish the module for good; a later create builds a new object.
    EXPECT_NE(create_(kWWhizSdkVersion, &source), nullptr);
}

TEST_F(ModuleTest, RefusesAnotherSdkVersionOrNoSource) {
    test::FakeWorkspaceSource source;
    // The version must match exactly, so even the next higher number is refused.
    EXPECT_EQ(create_(kWWhizSdkVersion + 1, &source), nullptr);
    EXPECT_EQ(create_(kWWhizSdkVersion, nullptr), nullptr);
}

TEST_F(ModuleTest, ListsTheDemoSolution) {
    test::FakeWorkspaceSource source;
    source.solution = kDemo + "/Demo.sln";
    source.active = kDemo + "/mathlib/vector.c";
    WWhizInterface* wwhiz = create_(kWWhizSdkVersion, &source);
    ASSERT_NE(wwhiz, nullptr);
    wwhiz->RefreshFileList();
    EXPECT_EQ(wwhiz->GetWorkspaceName(), kDemo + "/Demo.sln");
    ASSERT_EQ(wwhiz->GetProjectList().GetCount(), 2);
    // The list spans both projects: six files from hello and three from mathlib.
    EXPECT_EQ(wwhiz->GetActiveFileList().GetCount(), 9);
    ASSERT_NE(wwhiz->GetCurrentProject(), nullptr);
    // The current project follows the active document, here a file of the second project.
    EXPECT_EQ(wwhiz->GetCurrentProject()->GetName(), kDemo + "/mathlib/mathlib.vcproj");
    std::string current;
    wwhiz->GetCurrentFilename(current);
    EXPECT_EQ(current, kDemo + "/mathlib/vector.c");
    wwhiz->ReleaseWorkspace();
    wwhiz->Shutdown();
}

} // namespace
} // namespace orvix::wwhiz
