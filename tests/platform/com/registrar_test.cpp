/*
 * Checks registration scripts from text to registry. A script is parsed once with its variables,
 * and the result is then applied with Register and taken back with Unregister, both on a registry
 * kept in a temporary directory. The tests look at the keys and values written, at what the key
 * modifiers replace or keep, and at whether unregistering spares entries that others made. A last
 * group feeds faulty scripts to the parser and checks its messages.
 */
#include "platform/com/registrar.h"

#include "support/test_support.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

namespace orvix::com {
namespace {

using platform::Hive;
using platform::Registry;

// A value after a key name sets that key's default value, while "val" sets a named one; "s" marks
// text and "d" a number. NoRemove stands on keys shared with others, ForceRemove on keys that are
// wiped before they are written. %NAME% is replaced from the variables and "%%" stands for one
// percent sign.
constexpr const char* kScript = R"(
HKCR
{
    'Sample.Thing' = s 'A sample'
    {
        CLSID = s '{11111111-2222-3333-4444-555555555555}'
    }
    NoRemove CLSID
    {
        ForceRemove '{11111111-2222-3333-4444-555555555555}' = s 'Thing Class'
        {
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
    }
}
HKCU
{
    NoRemove Software
    {
        ForceRemove 'Sample' { val Count = d 42  val Folder = s '%MODULE_PATH%' val Pct = s '100%%' }
    }
}
)";

const std::map<std::string, std::string> kVars = {{"MODULE", "/opt/x/thing.so"},
                                                  {"MODULE_PATH", "/opt/x"}};

class RegistrarTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Must stay below dir: members are built in order of declaration, so the directory exists
    // before the registry uses its path, and the registry is destroyed first.
    Registry registry{dir / "registry.db"};
    RegistrationScript script;

    void SetUp() override {
        std::string error;
        // A fatal failure here makes the framework skip the test body, so the tests can rely on a
        // parsed script.
        ASSERT_TRUE(script.Parse(kScript, kVars, error)) << error;
    }
};

TEST_F(RegistrarTest, RegistersKeysValuesAndVariables) {
    ASSERT_EQ(script.Register(registry), S_OK);
    // An empty value name reads the key's default value.
    auto v = registry.GetValue(Hive::ClassesRoot, "Sample.Thing", "");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text, "A sample");
    auto server = registry.GetValue(
        Hive::ClassesRoot, "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", "");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->text, "/opt/x/thing.so");
    // The script gives Programmable no value, so the key's existence is the only thing to check.
    EXPECT_TRUE(registry.KeyExists(Hive::ClassesRoot,
                                   "CLSID\\{11111111-2222-3333-4444-555555555555}\\Programmable"));
    auto count = registry.GetValue(Hive::CurrentUser, "Software\\Sample", "Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, platform::RegValueType::Dword);
    EXPECT_EQ(count->dword, 42u);
    EXPECT_EQ(registry.GetValue(Hive::CurrentUser, "Software\\Sample", "Folder")->text, "/opt/x");
    EXPECT_EQ(registry.GetValue(Hive::CurrentUser, "Software\\Sample", "Pct")->text, "100%");
}

TEST_F(RegistrarTest, ReplacesForceRemoveKeysWhole) {
    const std::string clsid = "CLSID\\{11111111-2222-3333-4444-555555555555}";
    // Stale is unknown to the script, while Programmable is in it but gets a foreign value below.
    // Both must go, since ForceRemove on the class key drops the whole subtree before writing.
    registry.SetString(Hive::ClassesRoot, clsid + "\\Stale", "", "old");
    registry.SetString(Hive::ClassesRoot, clsid + "\\Programmable", "Junk", "x");
    ASSERT_EQ(script.Register(registry), S_OK);
    EXPECT_FALSE(registry.KeyExists(Hive::ClassesRoot, clsid + "\\Stale"));
    EXPECT_FALSE(registry.GetValue(Hive::ClassesRoot, clsid + "\\Programmable", "Junk"));
}

TEST_F(RegistrarTest, UnregisteringRestoresWhatWasThereBefore) {
    // What others keep in the shared keys survives.
    registry.SetString(Hive::ClassesRoot, "CLSID\\{99999999-0000-0000-0000-000000000000}", "",
                       "Other");
    registry.SetString(Hive::CurrentUser, "Software\\Other", "Keep", "me");
    // Taken after the foreign entries are in place, so the later comparisons prove both that these
    // survive and that nothing of the script remains.
    const std::string before = registry.ExportText("");
    ASSERT_EQ(script.Register(registry), S_OK);
    // Without this check, a Register that wrote nothing would pass the comparison below.
    ASSERT_NE(registry.ExportText(""), before);
    ASSERT_EQ(script.Unregister(registry), S_OK);
    EXPECT_EQ(registry.ExportText(""), before);
    // A second unregistration finds nothing to do.
    EXPECT_EQ(script.Unregister(registry), S_OK);
    EXPECT_EQ(registry.ExportText(""), before);
}

TEST_F(RegistrarTest, KeepsAPlainKeyThatHoldsSomethingElse) {
    ASSERT_EQ(script.Register(registry), S_OK);
    // Sample.Thing has neither modifier. A foreign subkey keeps the key itself in place, yet the
    // script's own parts, the CLSID subkey and the default value, are still removed.
    registry.SetString(Hive::ClassesRoot, "Sample.Thing\\Shell", "", "someone else's");
    ASSERT_EQ(script.Unregister(registry), S_OK);
    EXPECT_TRUE(registry.KeyExists(Hive::ClassesRoot, "Sample.Thing\\Shell"));
    EXPECT_FALSE(registry.KeyExists(Hive::ClassesRoot, "Sample.Thing\\CLSID"));
    EXPECT_FALSE(registry.GetValue(Hive::ClassesRoot, "Sample.Thing", ""));
}

struct BadScript {
    const char* text;
    const char* message;
};

class RegistrarSyntax : public ::testing::TestWithParam<BadScript> {};

TEST_P(RegistrarSyntax, NamesTheLineAndTheFault) {
    RegistrationScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(GetParam().text, kVars, error));
    // Only part of the message is compared, so rows that give no line number leave it unchecked.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RegistrarSyntax,
    ::testing::Values(BadScript{"HKXX { }", "line 1: expected a hive name"},
                      BadScript{"HKCR {\n Key = s 'x'\n", "line 3: missing '}'"},
                      BadScript{"HKCR {\n Key = s '%NOPE%' }", "unknown variable %NOPE%"},
                      BadScript{"HKCR { Key = x 'y' }", "expected 's' or 'd'"},
                      BadScript{"HKCR { Key { val N = d 12z } }", "bad number '12z'"},
                      BadScript{"HKCR { val N = d 1 }", "a value outside a key"},
                      BadScript{"HKCR { 'a\\b' }", "one non-empty path element"},
                      BadScript{"HKCR { 'open }", "unterminated quoted text"}),
    orvix::test::NameFrom<&BadScript::message>);

} // namespace
} // namespace orvix::com
