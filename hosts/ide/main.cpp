// orvix-ide: the GUI host. A Qt main window around the host core that loads the registered
// add-ins as the IDE does; see main_window.h.
#include "bundled_addin.h"
#include "document_tabs.h"
#include "explorer_contents.h"
#include "host_prompts.h"
#include "ide_options.h"
#include "main_window.h"
#include "quit_signals.h"
#include "settle_probe.h"

#include "hosts/common/host_core.h"
#include "platform/ide/host_channel.h"
#include "platform/prompts/prompts.h"
#include "platform/registry/registry.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_thread.h"

#include <QApplication>
#include <QIcon>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// How long a second instance waits for the running window to answer.
constexpr int kHandOverTimeoutMs = 2000;

std::string Absolute(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

void Report(const std::string& caption, const std::string& text,
            orvix::platform::MessageIcon icon) {
    std::fprintf(stderr, "orvix-ide: %s\n", text.c_str());
    orvix::platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    orvix::platform::ui::ShowMessageBox(request);
}

// A window of this user runs already: it gets the workspace and the files, and comes to the
// front. One line on standard error says what happened.
int HandOverToRunningWindow(const orvix::ide::IdeOptions& options) {
    using namespace orvix;
    std::vector<std::string> requests;
    if (!options.workspace.empty())
        requests.push_back("open-workspace " + Absolute(options.workspace));
    for (const std::string& file : options.files)
        requests.push_back("open-file " + Absolute(file));
    requests.push_back("raise");
    std::vector<ide::HostReply> replies;
    std::string error;
    if (!ide::SendHostRequests(requests, replies, error, kHandOverTimeoutMs) ||
        replies.size() != requests.size()) {
        std::fprintf(stderr,
                     "orvix-ide: Orvix IDE is running for this user (%s) but did not answer "
                     "within 2 s.\n",
                     ide::HostChannelPath().c_str());
        return kExitFailure;
    }
    std::string refused;
    for (const ide::HostReply& reply : replies)
        if (reply.answer != "ok")
            refused += (refused.empty() ? "" : "; ") + reply.request + ": " +
                       (reply.answer.rfind("error ", 0) == 0 ? reply.answer.substr(6) : reply.answer);
    if (!refused.empty()) {
        std::fprintf(stderr, "orvix-ide: the running Orvix IDE refused: %s\n", refused.c_str());
        return kExitFailure;
    }
    std::fprintf(stderr, "orvix-ide: Orvix IDE is already running for this user; %s\n",
                 requests.size() > 1 ? "handed the workspace and files over to it."
                                     : "brought its window to the front.");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace orvix;

    // What must be known before Qt starts: --help, --version and the registry file. Qt's
    // own options (-platform, ...) are left to it and the rest is parsed afterwards.
    std::vector<std::string> raw(argv + 1, argv + argc);
    for (std::size_t i = 0; i < raw.size() && raw[i] != "--"; ++i) {
        if (raw[i] == "--help" || raw[i] == "-h") {
            std::fputs(ide::IdeUsageText().c_str(), stdout);
            return 0;
        }
        if (raw[i] == "--version") {
            std::printf("orvix-ide %s\n", ORVIX_VERSION);
            return 0;
        }
    }
    for (std::size_t i = 0; i < raw.size() && raw[i] != "--"; ++i) {
        std::string registry;
        if (raw[i] == "--registry" && i + 1 < raw.size())
            registry = raw[i + 1];
        else if (raw[i].rfind("--registry=", 0) == 0)
            registry = raw[i].substr(std::strlen("--registry="));
        if (!registry.empty()) {
            // The add-in shares our registry layer, so it uses the same file.
            platform::Registry::SetDefaultPath(Absolute(registry));
        }
    }
    if (!platform::ui::HasDisplay() && !std::getenv("QT_QPA_PLATFORM")) {
        std::fputs(
            "orvix-ide: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Run it in a desktop session, under xvfb-run, or with QT_QPA_PLATFORM=offscreen.\n",
            stderr);
        return kExitFailure;
    }

    QApplication app(argc, argv);
    // For start-up measurements only: quit once painting has settled (see settle_probe.h).
    ide::InstallSettleProbeFromEnvironment();
    QApplication::setApplicationName("orvix-ide");
    QApplication::setApplicationDisplayName("Orvix IDE");
    QApplication::setApplicationVersion(ORVIX_VERSION);
    QApplication::setOrganizationName("Orvix");
    QApplication::setDesktopFileName("orvix-ide");
    QApplication::setWindowIcon(ide::MainWindow::ApplicationIcon());

    QStringList qtArgs = QApplication::arguments();
    std::vector<std::string> args;
    for (qsizetype i = 1; i < qtArgs.size(); ++i)
        args.push_back(qtArgs[i].toStdString());
    ide::IdeOptions options;
    std::string error;
    if (!ide::ParseIdeOptions(args, options, error)) {
        std::fprintf(stderr, "orvix-ide: %s\n%s", error.c_str(), ide::IdeUsageText().c_str());
        return kExitUsage;
    }

    if (options.uiScript && !platform::ui::LoadUiScript(Absolute(*options.uiScript), error)) {
        std::fprintf(stderr, "orvix-ide: %s\n", error.c_str());
        return kExitUsage;
    }

    ide::HostPrompts prompts;
    platform::IPrompts* previousPrompts = platform::SetPrompts(&prompts);
    struct RestorePrompts {
        platform::IPrompts* previous;
        ~RestorePrompts() {
            platform::SetPrompts(previous);
            platform::ui::CancelUiRequests();
        }
    } restorePrompts{previousPrompts};

    platform::Registry& registry = platform::Registry::Default();
    if (std::string message = registry.TakeRecoveryMessage(); !message.empty())
        Report("Orvix IDE", message, platform::MessageIcon::Warning);

    hosting::HostCore core(registry, &prompts);

    // One window per user: the host channel is the user's socket. Without a private folder
    // for it a second window could not be told apart from the first: refuse.
    if (ide::HostChannelPath().empty()) {
        Report("Orvix IDE",
               "Orvix IDE cannot make sure it runs only once for this user: " +
                   ide::HostChannelFolderProblem(),
               platform::MessageIcon::Error);
        return kExitFailure;
    }
    std::string channelError;
    if (!core.StartChannel(channelError)) {
        std::vector<ide::HostReply> replies;
        std::string ignored;
        if (ide::SendHostRequests({}, replies, ignored))
            return HandOverToRunningWindow(options);
        std::fprintf(stderr, "orvix-ide: unregistration cannot reach this window: %s\n",
                     channelError.c_str());
    }

    bool registered = false;
    if (!ide::EnsureBundledAddInRegistered(registry, registered, error))
        std::fprintf(stderr, "orvix-ide: %s\n", error.c_str());

    // The workspace is read on a thread of its own while the window is made and the add-ins
    // connect; the Solution Explorer takes what it read.
    std::unique_ptr<ide::ExplorerPreload> preload;
    if (!options.workspace.empty())
        preload = std::make_unique<ide::ExplorerPreload>(
            ide::NormalDocumentPath(QString::fromStdString(Absolute(options.workspace)))
                .toStdString());
    ide::MainWindow window(core, &prompts);
    window.setExplorerPreload(std::move(preload));
    window.show();
    ide::QuitSignals quitSignals(window);
    QStringList fileList;
    for (const std::string& f : options.files)
        fileList << QString::fromStdString(Absolute(f));
    window.startUp(QString::fromStdString(Absolute(options.workspace)), fileList);
    const int rc = app.exec();
    window.shutDown();
    if (options.uiScript) {
        if (const std::size_t unused = platform::ui::UnusedUiScriptSteps())
            std::fprintf(stderr, "orvix-ide: %zu step(s) of the UI script were not used\n", unused);
        platform::ui::UnloadUiScript();
    }
    return rc;
}
