// Helpers for the working copy suites: file times, Entries timestamps, admin files, and
// recorders for the message boxes and the status bar.
#pragma once

#include "host/services/output_services.h"
#include "platform/prompts/prompts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvix::test {

// Sets a file's last-write time to whole seconds since 1970 (UTC).
void SetMtime(const std::string& path, std::int64_t seconds);
std::int64_t GetMtime(const std::string& path);
// The time as CVS writes it into Entries: "Sun Feb  5 10:11:12 2006".
std::string CvsTime(std::int64_t seconds);
// Writes directory/CVS/Entries (and Entries.Log when log is not null), creating folders.
void WriteEntries(const std::string& directory, const std::string& entries,
                  const char* log = nullptr);
// Replaces a file the way CVS does: write a new file, then rename it over the old one.
void ReplaceByRename(const std::string& path, const std::string& content);

inline constexpr std::int64_t kFeb5th2006 = 1139134272; // Sun Feb  5 10:11:12 2006 UTC

class RecordingPrompts final : public platform::IPrompts {
public:
    RecordingPrompts() { previous_ = platform::SetPrompts(this); }
    ~RecordingPrompts() override { platform::SetPrompts(previous_); }
    platform::MessageAnswer ShowMessageBox(const platform::MessageBoxRequest& request) override {
        boxes.push_back(request);
        return platform::MessageAnswer::Ok;
    }
    bool AskPassword(const std::string&, std::string&) override { return false; }

    std::vector<platform::MessageBoxRequest> boxes;

private:
    platform::IPrompts* previous_ = nullptr;
};

class RecordingOutput final : public IOutputTarget {
public:
    RecordingOutput() { OutputServices::Attach(this); }
    ~RecordingOutput() override { OutputServices::Attach(nullptr); }
    bool HasPane() const override { return true; }
    void PaneOutputString(const std::string& text) override { lines.push_back(text); }
    void SetStatusBarText(const std::string& text) override { statusTexts.push_back(text); }
    bool ExecuteCommand(const std::string&, const std::string&) override { return true; }

    std::vector<std::string> lines;
    std::vector<std::string> statusTexts;
};

} // namespace orvix::test
