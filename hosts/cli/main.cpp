// orvix: the command-line host. It registers the add-in module, loads and connects it the
// way the IDE does, runs its commands with the output pane on standard output, and reads
// and writes the registry as REGEDIT4 text.
#include "hosts/cli/cli_options.h"
#include "hosts/cli/cli_prompts.h"
#include "hosts/cli/cli_ui.h"
#include "hosts/cli/console_writer.h"
#include "hosts/cli/interrupt.h"
#include "hosts/common/addin_module.h"
#include "hosts/common/bundled_module.h"
#include "hosts/common/host_core.h"
#include "platform/key_modifiers.h"
#include "platform/posix/io.h"
#include "platform/prompts/prompts.h"
#include "platform/registry/registry.h"
#include "platform/ui_part.h"
#include "platform/unique_fd.h"

#include "workspace.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace orvix::cli {

namespace {

constexpr const char* kProgId = "OrvixVC8.Connect";
constexpr const char* kModuleFile = "ORVIXVC8.so";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitModule = 3;

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "orvix: %s\n", message.c_str());
    return code;
}

// True when the registry takes changes; else says why and the command fails.
bool RegistryWritable(std::string what, int& rc) {
    const std::string problem = platform::Registry::Default().WriteProblem();
    if (problem.empty())
        return true;
    rc = Fail(kExitFailure, "cannot " + what + ": " + problem);
    return false;
}

// Made absolute against the current folder, with "." and ".." folded.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// A folder is taken as it is; a solution or project file must read as one. Problems that
// leave some projects readable are warnings.
bool CheckWorkspace(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot open the workspace " + path + ": " + std::generic_category().message(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode))
        return true;
    wwhiz::Workspace workspace;
    wwhiz::LoadWorkspace(path, workspace);
    if (workspace.projects.GetCount() == 0 && !workspace.messages.empty()) {
        error = "cannot open the workspace " + path + ":";
        for (const std::string& message : workspace.messages)
            error += "\n  " + message;
        return false;
    }
    for (const std::string& message : workspace.messages)
        std::fprintf(stderr, "orvix: warning: %s\n", message.c_str());
    return true;
}

// The module built or installed beside this program.
std::string BundledModule() {
    std::string module = hosting::FindBundledModule();
    if (!module.empty())
        return module;
    const std::string folder = hosting::ProgramFolder();
    return folder.empty() ? std::string(kModuleFile) : folder + "/" + kModuleFile;
}

// The whole of a file, or of standard input for an empty path. False with the reason.
bool ReadAll(const std::string& path, std::string& text, std::string& error) {
    platform::UniqueFd file;
    if (!path.empty()) {
        file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file) {
            error = std::generic_category().message(errno);
            return false;
        }
    }
    const int fd = path.empty() ? STDIN_FILENO : file.get();
    text.clear();
    char buffer[65536];
    while (true) {
        const ssize_t n = platform::ReadSome(fd, buffer, sizeof buffer);
        if (n < 0) {
            error = std::generic_category().message(errno);
            return false;
        }
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Writes the output pane to standard output, byte for byte, and, when asked, the status
// bar to standard error; called from the add-in's threads too. Neither write holds up a
// stop for long (ConsoleWriter).
class ConsoleObserver final : public hosting::IIdeObserver {
public:
    ConsoleObserver(bool showStatus, int stopFd)
        : showStatus_(showStatus), out_(STDOUT_FILENO, stopFd), status_(STDERR_FILENO, stopFd) {}
    void OnPaneText(const std::string&, const std::string& text) override { out_.Write(text); }
    // Why the pane's text did not all reach standard output (an errno value); 0 when it did.
    int OutputFailure() { return out_.Failure(); }
    void OnStatusText(const std::string& text) override {
        if (showStatus_)
            status_.Write("status: " + text + "\n");
    }

private:
    bool showStatus_;
    ConsoleWriter out_;
    ConsoleWriter status_;
};

int RegisterModule(const std::string& path, bool quietSuccess) {
    hosting::AddInModule module;
    std::string error;
    if (!module.Load(path, error))
        return Fail(kExitModule, error);
    com::HRESULT hr = com::E_FAIL;
    if (!module.Register(hr, error))
        return Fail(kExitModule, error);
    if (com::Failed(hr))
        return Fail(kExitFailure,
                    "DllRegisterServer of " + path + " failed: " + com::FormatHResult(hr) + ".");
    if (!quietSuccess)
        std::printf("Registered %s.\n", path.c_str());
    return 0;
}

int Register(const Options& o) {
    if (!o.arguments.empty())
        return Fail(kExitUsage, "register takes no arguments");
    if (int rc = 0; !RegistryWritable("register the add-in", rc))
        return rc;
    platform::Registry& registry = platform::Registry::Default();
    hosting::EnsureStandardKeys(registry);
    return RegisterModule(Absolute(o.module.value_or(BundledModule())), false);
}

int Unregister(const Options& o) {
    if (!o.arguments.empty())
        return Fail(kExitUsage, "unregister takes no arguments");
    if (int rc = 0; !RegistryWritable("unregister the add-in", rc))
        return rc;
    platform::Registry& registry = platform::Registry::Default();
    hosting::EnsureStandardKeys(registry);
    std::string path;
    if (o.module) {
        path = Absolute(*o.module);
    } else {
        hosting::AddInRegistration reg;
        std::string ignored;
        path = hosting::ReadAddInRegistration(registry, kProgId, reg, ignored) ? reg.modulePath
                                                                               : BundledModule();
    }
    hosting::AddInModule module;
    std::string error;
    if (!module.Load(path, error)) {
        // A registered module that is gone (an old build deleted) would keep its
        // registration for good: the bundled module removes the same keys.
        const std::string bundled = BundledModule();
        if (o.module || bundled == path)
            return Fail(kExitModule, error);
        std::fprintf(stderr, "orvix: %s\norvix: unregistering with %s instead\n", error.c_str(),
                     bundled.c_str());
        path = bundled;
        if (!module.Load(path, error))
            return Fail(kExitModule, error);
    }
    com::HRESULT hr = com::E_FAIL;
    if (!module.Unregister(hr, error))
        return Fail(kExitModule, error);
    std::printf("Unregistered %s.\n", path.c_str());
    return 0;
}

int Exec(const Options& o, CliPrompts& prompts, CliUi* ui) {
    if (o.arguments.size() != 1)
        return Fail(kExitUsage, "exec needs exactly one COMMAND (see orvix --help)");
    std::string name = o.arguments[0];
    if (name.find('.') == std::string::npos)
        name = std::string(kProgId) + "." + name;
    // Checked before anything is registered or connected.
    std::string error;
    const std::string workspace = o.workspace ? Absolute(*o.workspace) : std::string();
    if (o.workspace && !CheckWorkspace(workspace, error))
        return Fail(kExitUsage, error);
    platform::KeyModifiers keys;
    if (o.keys && !platform::ParseKeyModifiers(o.keys->c_str(), keys))
        return Fail(kExitUsage, "--keys takes shift, ctrl or ctrl+shift, not " + *o.keys);
    // The keys are held for the whole of the command, whoever asks.
    struct HeldKeys {
        bool held;
        ~HeldKeys() {
            if (held)
                platform::SetKeyModifiersOverride(std::nullopt);
        }
    } heldKeys{o.keys.has_value()};
    if (o.keys)
        platform::SetKeyModifiersOverride(keys);

    platform::Registry& registry = platform::Registry::Default();
    hosting::EnsureStandardKeys(registry);
    hosting::AddInRegistration reg;
    if (!hosting::ReadAddInRegistration(registry, kProgId, reg, error)) {
        if (int rc = 0; !RegistryWritable("register the add-in", rc))
            return rc;
        const std::string module = Absolute(o.module.value_or(BundledModule()));
        std::fprintf(stderr, "orvix: the add-in is not registered yet; registering %s\n",
                     module.c_str());
        if (int rc = RegisterModule(module, true); rc != 0)
            return rc;
    }

    InterruptHandlers interrupts;
    // A question on the terminal ends with the first signal.
    prompts.SetStopDescriptor(interrupts.StopFd());
    // So does a dialog of the add-in (the Commit dialog, its editor monitor).
    platform::SetUiStopDescriptor(interrupts.StopFd());
    struct ForgetStop {
        CliPrompts& prompts;
        ~ForgetStop() {
            prompts.SetStopDescriptor(-1);
            platform::SetUiStopDescriptor(-1);
        }
    } forgetStop{prompts};
    std::fflush(stdout); // the pane's bytes go straight to the descriptor
    hosting::HostCore core(registry, &prompts);
    ConsoleObserver console(o.showStatus, interrupts.StopFd());
    core.model().AddObserver(&console);
    struct Detach {
        hosting::HostCore& core;
        ConsoleObserver& console;
        ~Detach() {
            core.DisconnectAll();
            core.model().RemoveObserver(&console);
        }
    } detach{core, console};

    if (o.workspace)
        core.model().SetSolution(workspace);
    if (o.file)
        core.model().OpenDocument(Absolute(*o.file));

    if (!core.ConnectAddIn(kProgId, error))
        return Fail(kExitModule, error);
    if (const int signo = InterruptHandlers::Received())
        return 128 + signo;

    switch (core.ExecuteCommand(name)) {
    case hosting::HostCore::ExecResult::Done:
        break;
    case hosting::HostCore::ExecResult::Unknown:
    case hosting::HostCore::ExecResult::NotHandled:
        return Fail(kExitUsage, "the add-in has no command " + name);
    case hosting::HostCore::ExecResult::Failed:
        return Fail(kExitFailure, "the command " + name + " failed");
    }
    int exitCode = 0;
    bool stopped = false;
    const auto stopWanted = [&] { return !stopped && InterruptHandlers::Received() != 0; };
    while (true) {
        if (ui) {
            // The client's questions come from a worker thread and are shown on this one:
            // wait while showing them.
            ui->WaitUntil([&] { return stopWanted() || core.WaitForAddIn(kProgId, 0, exitCode); });
        } else {
            while (!stopWanted() && !core.WaitForAddIn(kProgId, 200, exitCode)) {
            }
        }
        if (!stopWanted())
            break;
        stopped = true;
        std::fprintf(stderr, "orvix: interrupted: stopping the CVS run\n");
        (void)core.ExecuteCommand(std::string(kProgId) + ".OrvixStopCVS");
    }
    if (const int signo = InterruptHandlers::Received())
        return 128 + signo;
    // The add-in saves its settings as it disconnects, and says so in the pane if it cannot.
    if (!core.DisconnectAll()) {
        std::fprintf(stderr, "orvix: the add-in's settings could not be saved\n");
        if (exitCode == 0)
            exitCode = kExitFailure;
    }
    if (const int failure = console.OutputFailure())
        return Fail(kExitFailure,
                    "cannot write the output: " + std::generic_category().message(failure));
    return exitCode;
}

int Commands(const Options& o) {
    if (!o.arguments.empty())
        return Fail(kExitUsage, "commands takes no arguments");
    hosting::EnsureStandardKeys(platform::Registry::Default());
    hosting::IdeModel model(platform::Registry::Default());
    std::printf("Commands:\n");
    for (const auto& c : model.Commands())
        std::printf("  %s\t\"%s\"\tbitmap %u\n", c.name.c_str(), c.buttonText.c_str(), c.bitmapId);
    for (const auto& bar : model.CommandBars()) {
        std::printf("Command bar \"%s\":\n", bar.name.c_str());
        for (std::size_t i = 0; i < bar.controls.size(); ++i)
            std::printf("  %zu\t%s\n", i + 1, bar.controls[i].c_str());
    }
    return 0;
}

int Reg(const Options& o) {
    platform::Registry& registry = platform::Registry::Default();
    if (o.arguments.empty())
        return Fail(kExitUsage, "reg needs export or import");
    const std::string& verb = o.arguments[0];
    if (verb == "export" && o.arguments.size() <= 2) {
        // An export of what could not be read would be an empty backup that looks good.
        if (const std::string problem = registry.ReadProblem(); !problem.empty())
            return Fail(kExitFailure, "cannot export the registry: " + problem);
        std::string text, error;
        if (!registry.ExportText(o.arguments.size() == 2 ? o.arguments[1] : std::string(), text,
                                 error))
            return Fail(kExitFailure, error);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0)
            return Fail(kExitFailure,
                        "cannot write the export: " + std::generic_category().message(errno));
        return 0;
    }
    if (verb == "import" && o.arguments.size() == 2) {
        const std::string& file = o.arguments[1];
        const bool standardInput = file == "-";
        const std::string source = standardInput ? std::string("standard input") : file;
        if (int rc = 0; !RegistryWritable("import " + source, rc))
            return rc;
        std::string text, error;
        if (!ReadAll(standardInput ? std::string() : file, text, error))
            return Fail(kExitFailure, "cannot read " + source + ": " + error);
        if (!registry.ImportText(text, error))
            return Fail(kExitFailure, source + ": " + error);
        return 0;
    }
    return Fail(kExitUsage, "usage: orvix reg export [KEY] | orvix reg import FILE");
}

} // namespace

int Main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "orvix: %s\n%s", error.c_str(), UsageText().c_str());
        return kExitUsage;
    }
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("orvix %s\n", ORVIX_VERSION);
        return 0;
    }
    if (o.subcommand.empty()) {
        std::fputs(UsageText().c_str(), stderr);
        return kExitUsage;
    }
    if (o.uiScript && o.answer)
        return Fail(kExitUsage,
                    "--ui-script answers the questions; it cannot go with --yes or --no");
    if (o.registry) {
        // The add-in shares our registry layer, so it uses the same file.
        platform::Registry::SetDefaultPath(Absolute(*o.registry));
    }
    // The registry layer has said on standard error what was wrong with the file.
    (void)platform::Registry::Default().TakeRecoveryMessage();
    if (platform::Registry::Default().Refused())
        return kExitFailure; // not a registry: nothing of it is read or written
    // What every installation has, so that registering and unregistering find it.
    hosting::EnsureStandardKeys(platform::Registry::Default());

    // Qt is started only for a script: plain use needs no display and no Qt platform.
    std::unique_ptr<CliUi> ui;
    if (o.uiScript) {
        ui = std::make_unique<CliUi>();
        if (!ui->Start(*o.uiScript, error))
            return Fail(kExitUsage, "ui script " + error);
    }
    CliPrompts prompts(o.answer, ui ? &ui->Prompts() : nullptr, InteractiveTerminal());
    platform::IPrompts* previous = platform::SetPrompts(&prompts);
    int rc;
    if (o.subcommand == "register")
        rc = Register(o);
    else if (o.subcommand == "unregister")
        rc = Unregister(o);
    else if (o.subcommand == "exec")
        rc = Exec(o, prompts, ui.get());
    else if (o.subcommand == "commands")
        rc = Commands(o);
    else if (o.subcommand == "reg")
        rc = Reg(o);
    else
        rc = Fail(kExitUsage, "unknown command " + o.subcommand + " (see orvix --help)");
    platform::SetPrompts(previous);
    ui.reset();
    StopUiStartedOnDemand();
    // What went through stdio (reg export, lists, messages) must have reached the stream.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int failure = errno != 0 ? errno : EIO;
        if (rc == 0)
            rc = Fail(kExitFailure,
                      "cannot write the output: " + std::generic_category().message(failure));
    }
    return rc;
}

} // namespace orvix::cli

namespace {
// A standard descriptor that was closed when orvix started must not be taken by the next
// file opened (the registry, a "> file" output), which would then receive what is meant
// for the stream. Standard input and error become /dev/null; standard output becomes a
// pipe that nobody reads, so that writing to it fails as it does to a closed reader.
void OccupyClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO) {
            int ends[2];
            if (::pipe(ends) == 0) {
                // The write end goes on fd (over the read end when that took fd); the read
                // end is closed, so nothing ever reads the pipe.
                if (ends[1] != fd) {
                    ::dup2(ends[1], fd);
                    ::close(ends[1]);
                }
                if (ends[0] != fd)
                    ::close(ends[0]);
                continue;
            }
        }
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}
} // namespace

int main(int argc, char** argv) {
    // A closed standard output (orvix ... | head) must not kill the host in the middle of a
    // run and leave the client behind: writes fail instead, and the run ends normally.
    std::signal(SIGPIPE, SIG_IGN);
    OccupyClosedStandardDescriptors();
    return orvix::cli::Main(argc, argv);
}
