// The fixture of the `orvix exec` tests: a registry of the test's own, the workspace module
// registered, a repository made with the real cvs and a working copy opened as the
// workspace.
#pragma once

#include "platform/child_environment.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvix {

using test::FileExists;
using test::ReadFile;
using test::RunResult;
using test::WriteFile;

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class OrvixExecTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& environment = platform::ChildEnvironment::Instance();
        environment.Set("ORVIX_REGISTRY", state / "registry.db");
        environment.Set("HOME", state.path());
        // The workspace module is found through its registered folder.
        WriteFile(state / "wwhiz.reg", test::WorkspaceModuleRegistration(WWHIZ_MODULE_FILE));
        test::RunOk({ORVIX_CLI, "reg", "import", state / "wwhiz.reg"});
    }
    void TearDown() override { platform::ChildEnvironment::Instance().Reset(); }

    RunResult Exec(const std::string& command, const std::string& file,
                   std::vector<std::string> extra = {}) {
        std::vector<std::string> argv = {ORVIX_CLI, "exec", command, "--workspace", cvs.work()};
        if (!file.empty()) {
            argv.push_back("--file");
            argv.push_back(file);
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        return test::Run(argv);
    }

    // Runs the command and fails the test unless cvs ended with code 0.
    std::string ExecOk(const std::string& command, const std::string& file,
                       std::vector<std::string> extra = {}) {
        RunResult r = Exec(command, file, std::move(extra));
        EXPECT_EQ(r.exitCode, 0) << command << " " << file << "\n" << r.out;
        return r.out;
    }

    void CommitElsewhere(const std::string& name, const std::string& content) {
        const std::string other = cvs.CheckoutAgain("other" + std::to_string(++checkouts));
        WriteFile(other + "/" + name, content);
        test::RunOk({"cvs", "-Q", "-d", cvs.root(), "commit", "-m", "change", "./" + name}, other);
    }

    test::TempDir state;
    test::CvsFixture cvs{{{"main.c", "int main;\n"},
                          {"-rHEAD.c", "dash\n"},
                          {"a;b $(x).c", "shell\n"},
                          {"sub/two words.c", "two\n"}}};
    int checkouts = 0;
};

} // namespace orvix
