// The bash completion of contrib/bash-completion, run by a real bash: the completion
// function is called as bash calls it on Tab, and what it offers is read back.
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace orvix::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

const std::string kCompletions = std::string(ORVIX_SOURCE_DIR) + "/contrib/bash-completion/";

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        // The add-in lists its commands in the registry once it has been connected.
        RunResult r = Env({ORVIX_CLI_FILE, "exec", "OrvixStopCVS"});
        ASSERT_EQ(r.exitCode, 0) << r.out;
    }

    RunResult Env(std::vector<std::string> argv, const std::string& cwd = {}) {
        std::vector<std::string> full = {"/usr/bin/env", "ORVIX_REGISTRY=" + registry_,
                                         "XDG_RUNTIME_DIR=" + dir_.path(),
                                         "XDG_DATA_HOME=" + dir_ / "data", "HOME=" + dir_.path()};
        full.insert(full.end(), argv.begin(), argv.end());
        return test::Run(full, cwd.empty() ? dir_.path() : cwd);
    }

    // What the completion offers for the words typed, the last being completed (empty
    // after a blank). prelude runs first, in the same bash.
    std::vector<std::string> Complete(const std::string& function, std::vector<std::string> words,
                                      const std::string& prelude, const std::string& cwd = {}) {
        std::string script = prelude + "\nCOMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1));\n" +
                             "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE};\n" + function +
                             " \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\" 2>/dev/null\n" +
                             "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        std::vector<std::string> argv = {"bash", "--norc", "--noprofile", "-c", script, "bash"};
        argv.insert(argv.end(), words.begin(), words.end());
        RunResult r = Env(argv, cwd);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        std::vector<std::string> offers;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                offers.push_back(line);
        return offers;
    }

    std::vector<std::string> Orvix(std::vector<std::string> words, const std::string& cwd = {}) {
        words.insert(words.begin(), ORVIX_CLI_FILE);
        return Complete("_orvix", words, "source " + kCompletions + "orvix", cwd);
    }

    TempDir dir_;
    std::string registry_ = dir_ / "registry.db";
};

TEST_F(Completion, OffersTheCommandsThenTheAddInsCommandNames) {
    EXPECT_THAT(Orvix({""}), UnorderedElementsAre("register", "unregister", "exec", "commands", "reg"));
    EXPECT_THAT(Orvix({"ex"}), ElementsAre("exec"));
    const auto names = Orvix({"exec", ""});
    EXPECT_THAT(names, IsSupersetOf({"OrvixUpdate", "OrvixCommit", "OrvixDiff", "OrvixLog",
                                     "OrvixWizard", "OrvixVC8.Connect.OrvixUpdate"}));
    EXPECT_THAT(Orvix({"exec", "OrvixUp"}), ElementsAre("OrvixUpdate"));
    // One command name only: after it come options and files.
    EXPECT_THAT(Orvix({"exec", "OrvixUpdate", "Orvix"}), Not(Contains("OrvixUpdate")));
}

TEST_F(Completion, ReadsTheNamesFromTheRegistryTheLineNames) {
    // Another registry, where the add-in was never connected, has no names.
    const std::string empty = dir_ / "empty.db";
    RunResult r = Env({ORVIX_CLI_FILE, "--registry", empty, "commands"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_THAT(Orvix({"--registry", empty, "exec", "OrvixUp"}), ::testing::IsEmpty());
    // A registry that is not there is not made by completing.
    const std::string missing = dir_ / "missing.db";
    EXPECT_THAT(Orvix({"--registry", missing, "exec", "OrvixUp"}), ::testing::IsEmpty());
    EXPECT_FALSE(FileExists(missing));
    EXPECT_THAT(Orvix({"--registry", registry_, "exec", "OrvixUp"}), ElementsAre("OrvixUpdate"));
}

TEST_F(Completion, OffersTheOptionsOfTheCommand) {
    EXPECT_THAT(Orvix({"exec", "OrvixUpdate", "--"}),
                IsSupersetOf({"--file", "--workspace", "--keys", "--show-status", "--yes",
                              "--ui-script", "--registry"}));
    EXPECT_THAT(Orvix({"commands", "--"}), Not(Contains("--file")));
    EXPECT_THAT(Orvix({"register", "--mo"}), ElementsAre("--module"));
    EXPECT_THAT(Orvix({"exec", "OrvixDiff", "--keys", ""}),
                UnorderedElementsAre("shift", "ctrl", "ctrl+shift"));
    EXPECT_THAT(Orvix({"reg", ""}), UnorderedElementsAre("export", "import"));
}

TEST_F(Completion, OffersFilesForTheFileOptions) {
    MakeDirs(dir_ / "work/src");
    WriteFile(dir_ / "work/main.c", "int main;\n");
    WriteFile(dir_ / "work/make.sln", "\n");
    const std::string work = dir_ / "work";
    EXPECT_THAT(Orvix({"exec", "OrvixUpdate", "--file", "ma"}, work),
                UnorderedElementsAre("main.c", "make.sln"));
    EXPECT_THAT(Orvix({"exec", "OrvixWizard", "--workspace", "s"}, work), ElementsAre("src"));
    EXPECT_THAT(Orvix({"reg", "import", "mai"}, work), ElementsAre("main.c"));
    // "--file=PATH": bash hands the "=" over as a word of its own.
    EXPECT_THAT(Orvix({"exec", "OrvixLog", "--file", "=", "mai"}, work), ElementsAre("main.c"));
}

TEST_F(Completion, OrvixIdeOffersItsOptionsAndFiles) {
    WriteFile(dir_ / "Demo.sln", "\n");
    const std::string prelude = "source " + kCompletions + "orvix-ide";
    EXPECT_THAT(Complete("_orvix_ide", {"orvix-ide", "--re"}, prelude), ElementsAre("--registry"));
    EXPECT_THAT(Complete("_orvix_ide", {"orvix-ide", "De"}, prelude), ElementsAre("Demo.sln"));
}

// Installed where bash-completion looks, the completion is found when orvix is first
// completed, and bash-completion's file helper takes over.
TEST_F(Completion, LoadsFromBashCompletionsFolder) {
    const std::string loader = "/usr/share/bash-completion/bash_completion";
    if (!FileExists(loader))
        GTEST_SKIP() << "bash-completion is not installed (" << loader
                     << " is missing; scripts/install-deps installs it)";
    // The user's completions folder: $XDG_DATA_HOME/bash-completion/completions.
    MakeDirs(dir_ / "data/bash-completion/completions");
    for (const char* name : {"orvix", "orvix-ide"})
        WriteFile(dir_ / "data/bash-completion/completions/" + name,
                  ReadFile(kCompletions + name));
    WriteFile(dir_ / "main.c", "\n");
    const std::string prelude = "source " + loader +
                                "\n__load_completion orvix || exit 3\n"
                                "complete -p orvix | grep -q ' -F _orvix ' || exit 4";
    std::vector<std::string> words = {"orvix", "exec", "OrvixUpdate", "--file", "mai"};
    EXPECT_THAT(Complete("_orvix", words, prelude), ElementsAre("main.c"));
    words = {ORVIX_CLI_FILE, "exec", "OrvixUpd"};
    EXPECT_THAT(Complete("_orvix", words, prelude), ElementsAre("OrvixUpdate"));
}

} // namespace
} // namespace orvix::test
