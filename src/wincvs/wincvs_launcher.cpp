/*
 * Starts the client for a file or reuses a running one, and prints the session list. RunWinCvs
 * reduces the file to one session text and uses it for the command line, the lookups and the new
 * record, so later lookups compare like with like. The manager holds all session state; this code
 * keeps none.
 */
#include "wincvs/wincvs_launcher.h"

#include "host/services/output_services.h"
#include "platform/command_line.h"
#include "platform/launch_process.h"
#include "settings/settings.h"

#include <cstdio>

namespace orvix {

namespace {

// Values other than 1 and 2 give a normal window.
int ShowCommandFromRunStyle(int runStyle) {
    if (runStyle == 1)
        return platform::kShowMinimized;
    if (runStyle == 2)
        return platform::kShowMaximized;
    return platform::kShowNormal;
}

} // namespace

std::string SessionFileText(const std::string& file) {
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') {
        // Already a session's text: it reads back as one argument and quotes it the same way.
        const auto words = platform::SplitCommandLine(file);
        // The round trip tells a quoted session text from a name that merely has quotes at both
        // ends. "a b" splits into one word that quotes back to the same text and is kept; "a" "b"
        // splits into two words and is quoted as a whole.
        if (words.size() == 1 && platform::QuoteArgument(words[0]) == file)
            return file;
    }
    return file.empty() ? file : platform::QuoteArgument(file);
}

std::string SessionDisplayText(const std::string& file) {
    return file.empty() ? std::string(kSessionWithNoFile) : file;
}

bool RunWinCvs(CProcessManager& manager, const std::string& file, bool saveFirst,
               const SaveAllDocumentsFunction& saveAllDocuments, bool reuse) {
    // The last test matters because calling an empty std::function throws.
    if (settings::OrvixSaveB4RunWinCvs && saveFirst && saveAllDocuments)
        saveAllDocuments();
    manager.PurgeSessions();

    // Used unquoted, so the setting may carry options after the program name.
    std::string commandLine = settings::WinCvsPath;
    const std::string fileText = SessionFileText(file);
    if (!fileText.empty())
        commandLine += " " + fileText;

    bool reused = false;
    // Liveness is asked first, so an ended session leads to a new start rather than an activation.
    if (reuse && settings::OrvixReuseWinCvs && manager.HasLiveSession(fileText)) {
        manager.ActivateSessions(fileText);
        reused = true;
    }
    if (reuse && settings::OrvixReuseWinCvs4Groups &&
        manager.ActivateGroupSession(fileText, settings::OrvixFileGroupsDelimiter))
        reused = true;
    if (reused)
        return true;

    const std::string directory = settings::WinCvsWorkingDir;
    std::string error;
    auto process =
        platform::LaunchProcess(commandLine, directory.empty() ? nullptr : &directory,
                                ShowCommandFromRunStyle(settings::WinCvsRunStyle), &error);
    // Recorded only after a successful start, under fileText and not file, which is what the
    // lookups above search for.
    if (process) {
        manager.AddSession(std::move(*process), fileText);
        return true;
    }
    OutputServices::OutputLine("RunWincvs command failed, check your Options->WinCvs settings.",
                               true);
    OutputServices::OutputLine("Commnand line: " + commandLine, true);
    OutputServices::OutputLine("Directory: " + directory, true);
    return false;
}

void DumpSessions(CProcessManager& manager) {
    manager.PurgeSessions();
    std::vector<std::string> files;
    const int count = manager.ListLiveSessions(files);
    if (count == 0) {
        OutputServices::OutputLine(kNoActiveSessions, true);
        return;
    }
    // The fixed text and the longest int take under 40 characters.
    char header[64];
    std::snprintf(header, sizeof header, "WinCvs Active Sessions[%d]:", count);
    OutputServices::OutputLine(header, true);
    // The list comes newest first; walking it backwards prints the oldest first.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        OutputServices::OutputLine(SessionDisplayText(*it), false);
}

} // namespace orvix
