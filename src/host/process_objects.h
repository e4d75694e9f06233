// The process-wide objects a connection creates and a disconnection destroys — the
// workspace module's interface, the command executor and the CVS runner — and the other
// subsystems the connect object calls: the settings store and the integration manager.
// Everything here runs on the IDE's thread, except the run wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace orvix {

class CCommands;
namespace ide {
class IWorkspaceSource;
}

// The settings store, keyed by the module's file name ("ORVIXVC8").
void LoadAddInSettings(const std::string& applicationName);
// True when what this connection changed reached the registry; else false with the reason.
bool SaveAddInSettings(std::string& error);

// The integration manager's display text (empty) and its sign-off at disconnection.
std::string IntegrationDisplayText();
void DisconnectIntegration();

// Creates the workspace interface (absent without the module), the executor and the
// runner, which the command table's actions use. Removes the diff copies that earlier
// connections left and no program shows.
void CreateAddInObjects(CCommands& owner, ide::IWorkspaceSource* workspace);
// Stops a running command (stop, a second's wait, stop again), then destroys the executor
// and the runner, and removes this connection's diff copies unless a program shows them.
// The workspace module stays until UnloadWorkspaceModule.
void DestroyAddInObjects();
// Shuts the workspace interface down and unloads its module. False when it threw.
[[nodiscard]] bool UnloadWorkspaceModule();

// The current file as the workspace module reports it; empty without one.
std::string WorkspaceCurrentFile();

// The IDE's command that opens a folder as the workspace, with the folder as its argument.
inline constexpr const char* kOpenFolderCommand = "File.OpenFolder";
// The IDE's command that shows an annotation beside a document. Without arguments it only
// answers whether the IDE has that view; with them it shows "FILE\nREVISION\nANNOTATION
// FILE\nLOG FILE" (the two files are read during the call).
inline constexpr const char* kAnnotateViewCommand = "View.Annotate";
// Once no run is active, what the last command left for the IDE: the folder of a check out
// that ended with code 0 becomes its workspace (kOpenFolderCommand), an annotation goes to
// its view (kAnnotateViewCommand). A host without them just keeps the runs' output. IDE
// thread.
void FinishAfterRun();
// Runs the target command of that name (without the add-in's prefix) on the paths; false
// when no command of that name takes targets. Nothing runs without a connection.
bool RunTargetCommand(std::string_view name, const std::vector<std::string>& paths);
// The cvs edit offered before typing into a read-only file: 0 not offered, 1 declined (or
// not started), 2 an edit run started.
int EditBeforeTyping(const std::string& path);

// Waits up to the time limit until no run is active; true when idle.
bool WaitForRunEnd(std::chrono::milliseconds limit);
// The exit code of the last run that ended; 0 when none has; 1 when the last command ran
// nothing because of an error.
int LastRunExitCode();

} // namespace orvix
