// The Login and Logout builders: the pserver root of the file's folder, handed to the client
// as its -d option; the password is the client's own question, never part of a command.
#include "commands/cmd_batch.h"
#include "engine/text_utils.h"
#include "host/services/output_services.h"
#include "platform/command_line.h"
#include "workingcopy/cvs_root.h"

namespace orvix {

namespace {
int LoginOrLogout(CCmdBatch& batch, const std::vector<std::string>& files, bool login) {
    if (files.empty())
        return 0;
    std::string name;
    std::string folder;
    if (!SplitPath(files.front(), name, folder, false))
        folder = ".";
    if (folder.empty())
        folder = "/";
    const std::optional<std::string> root = workingcopy::ReadCvsRoot(folder);
    if (!root) {
        const std::string text = "No CVSROOT to log " + std::string(login ? "in to" : "out of") +
                                 ": " + folder + " has no CVS/Root.";
        OutputServices::OutputLine(text, true);
        OutputServices::SetStatusText(text);
        return 0;
    }
    if (!workingcopy::IsPserverRoot(*root)) {
        const std::string text = "No " + std::string(login ? "login" : "logout") +
                                 " is needed for " + *root +
                                 ": only pserver roots take a password.";
        OutputServices::OutputLine(text, true);
        OutputServices::SetStatusText(text);
        return 0;
    }
    // The folder itself is the target: the client runs there, on no file.
    std::string target = folder;
    if (target.back() != '/')
        target += '/';
    batch.Append({target}, 1, login ? "login " : "logout ", {},
                 "-d " + platform::QuoteArgument(*root) + " ");
    return 1;
}
} // namespace

int CCmdBatch::Login(const std::vector<std::string>& files) {
    return LoginOrLogout(*this, files, true);
}

int CCmdBatch::Logout(const std::vector<std::string>& files) {
    return LoginOrLogout(*this, files, false);
}

} // namespace orvix
