/*
 * Builds the text of a client command line and keeps the HOME handed to child processes. A command
 * that starts with the word "cvs" gets the client program and the options from the settings in
 * place of that word; its remaining text follows unchanged. CaptureHome must run before ApplyHome,
 * because both work on the same child environment: a later capture would read back the value that
 * ApplyHome put there.
 */
#include "engine/cmd_args.h"

#include "engine/text_utils.h"
#include "platform/child_environment.h"
#include "platform/command_line.h"
#include "settings/settings.h"

#include <cstdio>
#include <mutex>

namespace orvix {

namespace {
// A fixed ASCII set, so the bytes of a UTF-8 sequence never count as blanks, whatever the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The right-hand scan stops at begin, so a text of blanks only becomes empty when both sides are
// trimmed.
void Trim(std::string& text, bool left, bool right) {
    size_t begin = 0;
    size_t end = text.size();
    if (left)
        while (begin < end && IsSpace(text[begin]))
            ++begin;
    if (right)
        while (end > begin && IsSpace(text[end - 1]))
            --end;
    text = text.substr(begin, end - begin);
}

std::mutex gHomeMutex;
std::string gCapturedHome;
} // namespace

CCmdArgs::CCmdArgs(const std::vector<std::string>& paths, int isCvs_, std::string command_,
                   std::string options_, std::string preOptions_)
    : isCvs(isCvs_), command(std::move(command_)), options(std::move(options_)),
      preOptions(std::move(preOptions_)) {
    for (const auto& path : paths) {
        // Leading and trailing quotes go; a quote inside the name stays part of it.
        std::string stripped = path;
        if (QuoteIfNeeded(stripped, true))
            stripped = stripped.substr(1, stripped.size() - 2);
        targetPaths.push_back(std::move(stripped));
    }
}

std::string QuotedTargets(const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& path : paths) {
        text += platform::QuoteArgument(path, true);
        text += ' ';
    }
    return text;
}

std::string CCmdArgs::GetCommand() const {
    // No blank is put between the parts: preOptions must end with one and options must start with
    // one.
    if (isCvs)
        return "cvs " + preOptions + command + options;
    return command;
}

std::string ExpandCvsPrefix(const std::string& command, const std::string& client) {
    std::string text = command;
    Trim(text, true, true);
    // The added blank lets a bare "cvs" pass the test below: it becomes "cvs " with a blank at
    // index 3, while "cvsup" has 'u' there and is left alone.
    text += ' ';
    if (text.size() >= 4 && IsSpace(text[3])) {
        Trim(text, false, true);
        if (text.compare(0, 3, "cvs") == 0)
            return GetClientPrefix(client) + GetGlobalOptions() + text.substr(3);
    }
    return text;
}

std::string GetGlobalOptions() {
    using namespace settings;
    std::string text;
    if (CVSCheckoutReadOnly)
        text += "-r ";
    // 0 adds no option, 1 adds "-q", and every other value adds "-Q".
    if (CVSMessages == 1)
        text += "-q ";
    else if (CVSMessages != 0)
        text += "-Q ";
    if (CVSTCP_IP) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "-z%d ", CVSCompressionLevel);
        text += buffer;
    }
    text += CVSOtherOptions;
    TrimAndSpace(text);
    return text;
}

std::string GetClientPrefix(const std::string& client) {
    std::string text = client;
    QuoteIfNeeded(text, false);
    TrimAndSpace(text);
    return text;
}

void CaptureHome() {
    std::string home = platform::ChildEnvironment::Instance().Get("HOME").value_or("");
    // An unset HOME is kept as empty text, which ApplyHome turns into no HOME at all.
    if (home.size() > 259)
        home.resize(259);
    std::lock_guard lock(gHomeMutex);
    gCapturedHome = std::move(home);
}

void ApplyHome() {
    std::string home;
    if (settings::CVSCvsUseEnvHome) {
        std::lock_guard lock(gHomeMutex);
        home = gCapturedHome;
    } else {
        home = settings::CVSCvsHome;
    }
    // An empty HOME is no folder at all: the client would look for its files at the root.
    // Without one it asks the password database instead.
    if (home.empty())
        platform::ChildEnvironment::Instance().Unset("HOME");
    else
        platform::ChildEnvironment::Instance().Set("HOME", home);
}

std::string CapturedHome() {
    std::lock_guard lock(gHomeMutex);
    return gCapturedHome;
}

} // namespace orvix
