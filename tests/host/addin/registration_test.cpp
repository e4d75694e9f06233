// The registration scripts of the module as they land in the registry: every key and
// value, the module variables, and unregistration giving the shared keys back untouched.
#include "host/orvix_app.h"
#include "host/registration.h"
#include "platform/com/registrar.h"
#include "platform/registry/registry.h"
#include "resources/string_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>

namespace orvix {
namespace {

using platform::Hive;
using platform::RegValue;
using platform::RegValueType;

// Checks what registering the add-in module writes to the registry, first through the scripts
// alone and then through the server entry functions. A module file name is turned into script
// variables, the two script resources are parsed with them and registered, and one shared table of
// expected values is compared with the result. The script tests write to a registry object of
// their own, while the server tests go through the process-wide default registry, whose path has
// to be set before a test touches it. Unregistration is judged by comparing text exports taken
// before and after.
constexpr const char* kClsidKey = "CLSID\\{16AE9B51-5E1E-455C-AA6A-7662BED42682}";
constexpr const char* kTypeLibKey = "TypeLib\\{C381B1FD-BECD-403D-9B5D-8D80D2AF3780}";
constexpr const char* kAddInKey =
    "SOFTWARE\\Microsoft\\VisualStudio\\8.0\\AddIns\\OrvixVC8.Connect";

// One row of the table: where a value lives and what it must hold. An empty name stands for the
// key's default value.
struct Expected {
    Hive hive;
    std::string key;
    std::string name;
    // Its presence picks the type, not its number: LoadBehavior is 0u and is still checked as a
    // Dword, whereas {} sends the check to text.
    std::optional<std::uint32_t> dword; // else a string
    std::string text;
};

// Builds the rows for one module file. The folder is passed separately because it ends up in
// values of its own, SatelliteDllPath and HELPDIR. For /a/b/m.so with folder /a/b, AboutBoxIcon is
// expected to be "/a/b/m.so,1" and HELPDIR "/a/b".
std::vector<Expected> ExpectedValues(const std::string& module, const std::string& folder) {
    const std::string clsid = kClsidKey;
    const std::string addIn = kAddInKey;
    const std::string typeLib = kTypeLibKey;
    return {
        {Hive::ClassesRoot, "OrvixVC8.Connect.1", "", {}, "Orvix .NET Addin"},
        {Hive::ClassesRoot,
         "OrvixVC8.Connect.1\\CLSID",
         "",
         {},
         "{16AE9B51-5E1E-455C-AA6A-7662BED42682}"},
        {Hive::ClassesRoot, "OrvixVC8.Connect", "", {}, "Orvix .NET Addin"},
        {Hive::ClassesRoot,
         "OrvixVC8.Connect\\CLSID",
         "",
         {},
         "{16AE9B51-5E1E-455C-AA6A-7662BED42682}"},
        {Hive::ClassesRoot, "OrvixVC8.Connect\\CurVer", "", {}, "OrvixVC8.Connect.1"},
        {Hive::ClassesRoot, clsid, "", {}, "Connect Class"},
        {Hive::ClassesRoot, clsid + "\\ProgID", "", {}, "OrvixVC8.Connect.1"},
        {Hive::ClassesRoot, clsid + "\\VersionIndependentProgID", "", {}, "OrvixVC8.Connect"},
        {Hive::ClassesRoot, clsid + "\\InprocServer32", "", {}, module},
        {Hive::ClassesRoot, clsid + "\\InprocServer32", "ThreadingModel", {}, "Apartment"},
        {Hive::ClassesRoot, clsid + "\\TypeLib", "", {}, "{C381B1FD-BECD-403D-9B5D-8D80D2AF3780}"},
        {Hive::CurrentUser, addIn, "LoadBehavior", 0u, {}},
        {Hive::CurrentUser, addIn, "CommandLineSafe", 0u, {}},
        {Hive::CurrentUser, addIn, "CommandPreload", 1u, {}},
        {Hive::CurrentUser, addIn, "FriendlyName", {}, "OrvixVC8 Net"},
        {Hive::CurrentUser, addIn, "Description", {}, "Orvix - CVS addin for Visual Sutdio 2005"},
        {Hive::CurrentUser, addIn, "AboutBoxIcon", {}, module + ",1"},
        {Hive::CurrentUser, addIn, "SatelliteDllName", {}, "OrvixUI.dll"},
        {Hive::CurrentUser, addIn, "SatelliteDllPath", {}, folder},
        {Hive::ClassesRoot, typeLib + "\\1.0", "", {}, "OrvixVC8.NET 1.0 Type Library"},
        {Hive::ClassesRoot, typeLib + "\\1.0\\0\\win32", "", {}, module},
        {Hive::ClassesRoot, typeLib + "\\1.0\\FLAGS", "", {}, "0"},
        {Hive::ClassesRoot, typeLib + "\\1.0\\HELPDIR", "", {}, folder},
    };
}

// Walks the table and then checks what the table cannot express: a key without values, the number
// of values in the add-in key, and AboutBoxDetails, of which only the type is checked. A failed
// ASSERT leaves this helper only, so the calling test carries on after it.
void ExpectRegistered(platform::Registry& registry, const std::string& module,
                      const std::string& folder) {
    for (const Expected& e : ExpectedValues(module, folder)) {
        SCOPED_TRACE(e.key + " : " + e.name);
        std::optional<RegValue> v = registry.GetValue(e.hive, e.key, e.name);
        // The comparisons below dereference the value, so a missing one has to end the check here.
        // The trace above tells which key and name were being looked up.
        ASSERT_TRUE(v);
        if (e.dword) {
            EXPECT_EQ(v->type, RegValueType::Dword);
            EXPECT_EQ(v->dword, *e.dword);
        } else {
            EXPECT_EQ(v->type, RegValueType::String);
            EXPECT_EQ(v->text, e.text);
        }
    }
    // Programmable is a key without a value; the add-in key holds exactly its nine values.
    EXPECT_TRUE(registry.KeyExists(Hive::ClassesRoot, std::string(kClsidKey) + "\\Programmable"));
    EXPECT_TRUE(
        registry.EnumValues(Hive::ClassesRoot, std::string(kClsidKey) + "\\Programmable").empty());
    // Eight of the nine are rows of the table and the ninth is AboutBoxDetails. A value added to
    // the script therefore needs this number changed as well as a new row.
    EXPECT_EQ(registry.EnumValues(Hive::CurrentUser, kAddInKey).size(), 9u);
    EXPECT_EQ(registry.GetValue(Hive::CurrentUser, kAddInKey, "AboutBoxDetails")->type,
              RegValueType::String);
}

// Both scripts registered with the given module file, into a registry of the test's own.
class ScriptTest : public ::testing::Test {
protected:
    // Runs the way from file name to registry by hand: variables, parsing, registration. It
    // returns void because the ASSERT macros need that.
    void Register(const std::string& module) {
        const ModuleVariables vars = VariablesFor(module);
        const std::map<std::string, std::string> variables = {{"MODULE", vars.module},
                                                              {"MODULE_PATH", vars.modulePath}};
        for (int id : {resources::IDR_CONNECT, resources::IDR_TYPELIB}) {
            com::RegistrationScript script;
            std::string error;
            // The variables go in at parse time, so each parsed script is tied to the module name
            // given here.
            ASSERT_TRUE(script.Parse(resources::LoadScriptResource(id), variables, error)) << error;
            ASSERT_EQ(script.Register(registry), com::S_OK);
            scripts.push_back(std::move(script));
        }
    }

    test::TempDir dir;
    // Must stay below dir: members are built in the order of their declaration, and the database
    // path comes from the folder. They are destroyed in reverse, so the registry goes before its
    // folder does.
    platform::Registry registry{dir / "registry.db"};
    std::vector<com::RegistrationScript> scripts;
};

TEST_F(ScriptTest, WritesEveryKeyAndValueOfTheConnectClassAndTheAddIn) {
    Register("/opt/orvix/lib/ORVIXVC8.so");
    ExpectRegistered(registry, "/opt/orvix/lib/ORVIXVC8.so", "/opt/orvix/lib");
}

// The apostrophe, the percent sign and the blank have to arrive unchanged in values such as
// InprocServer32, so inserted text must not be read as script syntax.
TEST_F(ScriptTest, TakesAModulePathWithQuotesPercentSignsAndBlanksAsItIs) {
    const std::string module = "/home/o'neil/100% sure/ORVIXVC8.so";
    Register(module);
    ExpectRegistered(registry, module, "/home/o'neil/100% sure");
}

// The slash itself is dropped. With the slash at position 0, or with no slash, the folder is the
// empty string, not "/" or ".".
TEST_F(ScriptTest, TheModuleFolderIsThePathUpToItsLastSlash) {
    EXPECT_EQ(VariablesFor("/a/b/ORVIXVC8.so").modulePath, "/a/b");
    EXPECT_EQ(VariablesFor("/ORVIXVC8.so").modulePath, "");
    EXPECT_EQ(VariablesFor("ORVIXVC8.so").modulePath, "");
}

// RegisterServer and UnregisterServer as the module runs them, with this test program
// standing in for the module file.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1); // no host of the user is reached
        // Points the default registry at a file in the temporary folder, so the tests below leave
        // the user's own registry file alone.
        platform::Registry::SetDefaultPath(dir / "registry.db");
        COrvixApp::Instance().InitInstance();
    }
    platform::Registry& registry() { return platform::Registry::Default(); }
    test::TempDir dir;
};

TEST_F(ServerTest, RegistersTheFileFoundThroughItsOwnAddress) {
    // The code under test is linked into this program, so the file it finds for itself must be the
    // running executable with links resolved.
    char self[PATH_MAX];
    ASSERT_TRUE(realpath("/proc/self/exe", self));
    EXPECT_EQ(COrvixApp::Instance().ModulePath(), self);
    const std::string module = self;
    ASSERT_EQ(RegisterServer(), com::S_OK);
    ExpectRegistered(registry(), module, module.substr(0, module.rfind('/')));
}

TEST_F(ServerTest, UnregisteringGivesBackTheSharedKeysAsTheyWere) {
    // The parent keys and the entries of others exist beforehand, so the test can tell removing
    // one's own subkeys from removing a whole parent.
    registry().CreateKey(Hive::ClassesRoot, "CLSID");
    registry().CreateKey(Hive::ClassesRoot, "TypeLib");
    registry().SetString(Hive::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}", "",
                         "Someone else");
    registry().SetDword(Hive::CurrentUser,
                        "Software\\Microsoft\\VisualStudio\\8.0\\AddIns\\Other.Connect",
                        "LoadBehavior", 1);
    const std::string before = registry().ExportText("");
    ASSERT_EQ(RegisterServer(), com::S_OK);
    // Without this check, a registration that wrote nothing would let the comparison after
    // unregistering pass.
    ASSERT_NE(registry().ExportText(""), before);
    EXPECT_EQ(UnregisterServer(), com::S_OK);
    EXPECT_EQ(registry().ExportText(""), before);
    // Nothing registered: still success, still nothing changed.
    EXPECT_EQ(UnregisterServer(), com::S_OK);
    EXPECT_EQ(registry().ExportText(""), before);
}

} // namespace
} // namespace orvix
