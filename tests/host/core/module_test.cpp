// The module file itself: exactly the COM and AIC entry points are exported, the class
// factory answers only the connect class, and the module may be unloaded only while no
// object or lock of it is outstanding.
#include "hosts/common/addin_module.h"
#include "platform/com/com_ptr.h"
#include "platform/ide/addin.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace orvix::hosting {
namespace {

constexpr com::CLSID kConnect = com::GuidLiteral("{16AE9B51-5E1E-455C-AA6A-7662BED42682}");

TEST(Module, ExportsExactlyTheComAndAicEntryPoints) {
    const std::string nm = test::Which("nm");
    ASSERT_FALSE(nm.empty()) << "nm (binutils) is needed";
    // The dynamic table is what a loader sees, and --defined-only leaves out the symbols the
    // module merely imports. The posix format puts the name first and the type second, so two
    // extractions per line are enough.
    auto result = test::Run({nm, "-D", "--defined-only", "--format=posix", ORVIX_MODULE_FILE});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::vector<std::string> names;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, type;
        fields >> name >> type;
        // Upper-case letters mark global symbols: code, weak symbols and data. The small "i" is
        // the exception, an indirect function.
        if (type == "T" || type == "W" || type == "D" || type == "B" || type == "V" || type == "i")
            names.push_back(name);
    }
    // The expected list is written in sorted order, so the names must be sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "AICGetAddIn",        "AICGetAddInCount",         "AICGetAddInList",    "AICGetAddInName",
        "AICGetAddInVersion", "AICGetAddInVersionString", "AICGetDllVersion",   "AICRegisterAddIn",
        "AICSendCommand",     "AICSetAddInVersionString", "AICUnregisterAddIn", "DllCanUnloadNow",
        "DllGetClassObject",  "DllRegisterServer",        "DllUnregisterServer"};
    EXPECT_EQ(names, expected) << result.out;
}

TEST(Module, CanUnloadOnlyWithoutObjectsOrLocks) {
    AddInModule module;
    std::string error;
    ASSERT_TRUE(module.Load(ORVIX_MODULE_FILE, error)) << error;
    EXPECT_EQ(module.CanUnloadNow(), com::S_OK);

    com::ComPtr<com::IClassFactory> factory;
    EXPECT_EQ(module.GetClassObject(com::GuidLiteral("{00000000-1111-2222-3333-444444444444}"),
                                    com::IClassFactory::kIid, factory.ReceiveVoid()),
              com::CLASS_E_CLASSNOTAVAILABLE);
    // A refused request must leave the pointer empty, not merely return an error.
    EXPECT_FALSE(factory);
    ASSERT_EQ(module.GetClassObject(kConnect, com::IClassFactory::kIid, factory.ReceiveVoid()),
              com::S_OK);
    ASSERT_TRUE(factory);
    // The cached factory alone does not keep the module.
    EXPECT_EQ(module.CanUnloadNow(), com::S_OK);

    com::ComPtr<com::IUnknown> unknown;
    // Aggregation needs some non-null outer object; the factory itself serves as one.
    com::ComPtr<com::IUnknown> outer = factory.As<com::IUnknown>();
    EXPECT_EQ(factory->CreateInstance(outer.get(), com::IUnknown::kIid, unknown.ReceiveVoid()),
              com::CLASS_E_NOAGGREGATION);
    // Here the class is right and the interface is unknown, so an object made for the request has
    // to be destroyed again.
    EXPECT_EQ(factory->CreateInstance(nullptr,
                                      com::GuidLiteral("{00000000-1111-2222-3333-444444444444}"),
                                      unknown.ReceiveVoid()),
              com::E_NOINTERFACE);
    EXPECT_FALSE(unknown);
    // Drops the extra reference to the factory before the count is looked at.
    outer.Reset();
    EXPECT_EQ(module.CanUnloadNow(), com::S_OK); // the refused object is gone again

    com::ComPtr<ide::IDTExtensibility2> connect;
    ASSERT_EQ(factory->CreateInstance(nullptr, ide::IDTExtensibility2::kIid, connect.ReceiveVoid()),
              com::S_OK);
    EXPECT_EQ(module.CanUnloadNow(), com::S_FALSE);
    // The second interface holds a reference of its own, so resetting the first pointer below does
    // not end the object.
    auto target = connect.As<ide::IDTCommandTarget>();
    ASSERT_TRUE(target);
    connect.Reset();
    EXPECT_EQ(module.CanUnloadNow(), com::S_FALSE); // the same object, through another interface
    target.Reset();
    EXPECT_EQ(module.CanUnloadNow(), com::S_OK);

    // A server lock holds the module without any object. Unload has to refuse and leave the module
    // loaded, so that the unlocking call below still has code to run.
    EXPECT_EQ(factory->LockServer(true), com::S_OK);
    EXPECT_EQ(module.CanUnloadNow(), com::S_FALSE);
    EXPECT_FALSE(module.Unload());
    EXPECT_TRUE(module.loaded());
    EXPECT_EQ(factory->LockServer(false), com::S_OK);
    // The factory's code lives in the module. Its pointer must be released before Unload, as a
    // release afterwards would call into code that is no longer mapped.
    factory.Reset();
    EXPECT_TRUE(module.Unload());
    EXPECT_FALSE(module.loaded());
}

} // namespace
} // namespace orvix::hosting
