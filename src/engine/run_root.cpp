#include "engine/run_root.h"

#include "platform/child_environment.h"
#include "platform/read_file.h"

#include <string_view>

namespace orvix {

namespace {

// cvs's global options that take the next word as their value.
bool TakesValue(std::string_view option) {
    return option == "-d" || option == "-e" || option == "-s" || option == "-T" ||
           option == "-z";
}

// The -d value among the global options, and where the subcommand is.
std::string RootOption(const std::vector<std::string>& argv, std::size_t* subcommand) {
    std::string root;
    std::size_t i = 1;
    for (; i < argv.size(); ++i) {
        const std::string& word = argv[i];
        if (word.size() < 2 || word[0] != '-')
            break;
        if (TakesValue(word)) {
            if (i + 1 < argv.size() && word == "-d")
                root = argv[i + 1];
            ++i;
        } else if (word.compare(0, 2, "-d") == 0) {
            root = word.substr(2);
        }
    }
    if (subcommand)
        *subcommand = i;
    return root;
}

std::string FirstLine(std::string text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

} // namespace

std::string WithoutPassword(const std::string& root) {
    // [:method:][user[:password]@]host[:[port]]/path
    std::size_t userStart = 0;
    if (!root.empty() && root[0] == ':') {
        const std::size_t methodEnd = root.find(':', 1);
        if (methodEnd == std::string::npos)
            return root;
        userStart = methodEnd + 1;
    }
    const std::size_t at = root.find('@', userStart);
    if (at == std::string::npos)
        return root;
    const std::string_view user(root.data() + userStart, at - userStart);
    if (user.find('/') != std::string_view::npos)
        return root; // the '@' is part of the path
    const std::size_t colon = user.find(':');
    if (colon == std::string_view::npos)
        return root;
    return root.substr(0, userStart + colon) + root.substr(at);
}

bool RootUsesSsh(const std::string& root) {
    if (root.empty())
        return true;
    if (root[0] == ':') {
        const std::size_t methodEnd = root.find(':', 1);
        if (methodEnd == std::string::npos)
            return false;
        const std::string_view method(root.data() + 1, methodEnd - 1);
        return method == "ext";
    }
    // Without a method, a root with "host:" before its path is a remote one, which cvs
    // reaches through CVS_RSH; a plain path (even one holding a colon after a slash) is
    // local.
    const std::size_t colon = root.find(':');
    const std::size_t slash = root.find('/');
    return colon != std::string::npos && (slash == std::string::npos || colon < slash);
}

std::string RunCvsroot(const std::vector<std::string>& argv, const std::string& directory) {
    std::string root = RootOption(argv, nullptr);
    if (root.empty() && !directory.empty()) {
        std::string text;
        constexpr std::size_t kRootFileLimit = 64 * 1024;
        if (platform::ReadPlainFile(directory + "/CVS/Root", kRootFileLimit, text) ==
            platform::ReadFileResult::Done)
            root = FirstLine(std::move(text));
    }
    if (root.empty())
        root = platform::ChildEnvironment::Instance().Get("CVSROOT").value_or(std::string());
    return WithoutPassword(root);
}

std::string CvsSubcommand(const std::vector<std::string>& argv) {
    std::size_t at = 0;
    RootOption(argv, &at);
    return at < argv.size() ? argv[at] : std::string();
}

} // namespace orvix
