// An IDE workspace source for the module tests: a solution path and an active document set
// by the test, with a record of the calls made.
#pragma once

#include "platform/ide/workspace_source.h"

#include <string>
#include <vector>

namespace orvix::test {

class FakeWorkspaceSource final : public ide::IWorkspaceSource {
public:
    std::string solution;
    std::string active;
    std::vector<std::string> saved; // every SaveDocument argument, in order
    int calls = 0;

    std::string SolutionFullPath() override {
        ++calls;
        return solution;
    }
    std::string ActiveDocumentFullPath() override {
        ++calls;
        return active;
    }
    std::vector<std::string> OpenDocumentPaths() override {
        ++calls;
        return active.empty() ? std::vector<std::string>{} : std::vector<std::string>{active};
    }
    bool SaveDocument(const std::string& fullPath) override {
        ++calls;
        saved.push_back(fullPath);
        return true;
    }
};

} // namespace orvix::test
