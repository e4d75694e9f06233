/*
 * Connects the add-in to the IDE, answers the IDE's calls while connected and takes everything
 * down again. A connection collects the IDE's interfaces, loads settings and images, then sets up
 * commands, toolbar and pane, and creates the process-wide objects last; a command-line connection
 * stops before the commands. Status queries and Exec look the name up in the same command table,
 * and Exec runs the row it finds. Pane and application are also kept behind ideMutex_, so that
 * output from any thread can copy them under the lock and call the IDE after releasing it.
 * Teardown detaches the output services before those pointers are cleared.
 */
#include "host/connect.h"

#include "commands/target_commands.h"
#include "engine/cmd_args.h"
#include "engine/text_utils.h"
#include "host/command_table.h"
#include "host/entry_guard.h"
#include "host/orvix_app.h"
#include "host/process_objects.h"
#include "platform/path_style.h"
#include "platform/prompts/prompts.h"
#include "resources/string_table.h"
#include "workingcopy/file_info.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace orvix {

using com::Bstr;
using com::ComPtr;
using com::E_FAIL;
using com::Failed;
using com::HRESULT;
using com::S_FALSE;
using com::S_OK;
using com::Succeeded;
using com::Variant;

namespace {
// The bar is looked up, created and deleted under this name, so a changed value would no longer
// find a toolbar that already exists.
constexpr const char* kToolbarName = "Orvix";
constexpr const char* kPaneName = "Orvix";

// QueryInterface that keeps the error code.
template <class I> HRESULT Query(com::IUnknown* object, ComPtr<I>& result) {
    if (!object)
        return E_FAIL;
    HRESULT hr = object->QueryInterface(I::kIid, result.ReceiveVoid());
    if (Failed(hr))
        return hr;
    // A success code with a null pointer counts as a failure, so callers may use the result after
    // checking the code alone.
    return result ? S_OK : E_FAIL;
}

// The code that ends the connection: the IDE's error, or E_FAIL for a null result.
HRESULT Checked(HRESULT hr, bool present) {
    // A failure code wins over the missing object. Any success code becomes S_OK when the object
    // is there: S_FALSE with an object gives S_OK, S_OK without one gives E_FAIL.
    return Failed(hr) ? hr : present ? S_OK : E_FAIL;
}
} // namespace

// The module lock is held for the object's whole life. The destructor gives it back as its last
// step, after the teardown that still runs this module's code.
CCommands::CCommands() {
    COrvixApp::Instance().Lock();
}

// Covers an object that goes away without OnDisconnection. After a normal disconnection both
// teardown calls find their flags false and the pointers empty, and do nothing more.
CCommands::~CCommands() {
    DestroyProcessObjects();
    ReleaseIdeObjects();
    COrvixApp::Instance().Unlock();
}

HRESULT STDMETHODCALLTYPE CCommands::OnConnection(com::IUnknown* application,
                                                  ide::ext_ConnectMode connectMode,
                                                  com::IUnknown* addInInst, com::VARIANT*) {
    return GuardedEntry("OnConnection",
                        [&] { return Connect(application, connectMode, addInInst); });
}

HRESULT CCommands::Connect(com::IUnknown* application, ide::ext_ConnectMode connectMode,
                           com::IUnknown* addInInst) {
    // A fresh start; failed queries are not reported here.
    DestroyProcessObjects();
    // The process-wide objects were created with a reference to this object, so they go while the
    // pane and the application are still held. Disconnect and the destructor keep the same order.
    ReleaseIdeObjects();
    // Without a usable application the connection still runs on to GetCommandServices, which ends
    // it with E_FAIL; a command-line connection returns S_OK before that.
    if (application)
        application->QueryInterface(ide::IDTE2::kIid, application_.ReceiveVoid());
    if (addInInst)
        addInInst->QueryInterface(ide::IAddIn::kIid, addIn_.ReceiveVoid());
    {
        // application_ is for the IDE's thread and is read without the lock. This second pointer
        // is the one other threads may copy.
        std::lock_guard lock(ideMutex_);
        sharedApplication_ = application_;
    }
    // HOME as it is now, the settings and the file-status images.
    CaptureHome();
    // Settings and images come before the command-line return because Disconnect saves the one and
    // releases the other after such a connection too.
    LoadAddInSettings(COrvixApp::Instance().ApplicationName());
    CvsFileInfo().CreateImageLists();

    // From the command line nothing else happens.
    if (connectMode == ide::ext_cm_CommandLine)
        return S_OK;

    // A failure here leaves the pointers gathered so far in place; they go with the next
    // connection, the disconnection or the destructor. No process-wide objects exist yet, so
    // ownsProcessObjects_ is still false.
    HRESULT hr = ConnectToIde(connectMode);
    if (Failed(hr))
        return hr;

    // The process-wide objects.
    CreateProcessObjects();

    // The start-up lines.
    char line[600];
    // At most 599 characters and the terminator are written, so a longer text is cut off. The
    // temporary strings behind c_str() live until the end of this statement.
    std::snprintf(line, sizeof line, "%s: %s [%s]", IntegrationDisplayText().c_str(),
                  "Up and running!", FormatTimestamp(nullptr, true).c_str());
    OutputLine(line, false);
    OutputLine("Orvix file: [" + COrvixApp::Instance().ModulePath() + "]", false);
    return S_OK;
}

// Serves both the connection and RecreateToolbar. On S_OK both results are set; after a failure
// commands2 may be set while bars is not, so the code has to be checked before either is used.
HRESULT CCommands::GetCommandServices(ComPtr<ide::ICommands2>& commands2,
                                      ComPtr<ide::ICommandBars>& bars) {
    if (!application_)
        return E_FAIL;
    ComPtr<ide::ICommands> commands;
    HRESULT hr = application_->get_Commands(commands.Receive());
    hr = Checked(hr, bool(commands));
    if (Failed(hr))
        return hr;
    // get_Commands hands out the older interface, while AddNamedCommand2 belongs to ICommands2.
    if (Failed(hr = Query(commands.get(), commands2)))
        return hr;
    ComPtr<com::IUnknown> barsObject;
    hr = application_->get_CommandBars(barsObject.Receive());
    hr = Checked(hr, bool(barsObject));
    if (Failed(hr))
        return hr;
    return Query(barsObject.get(), bars);
}

// The order matters: the toolbar question needs the command bars, and the pane is opened last, so
// a failed registration ends the connection with nothing attached to the output services.
HRESULT CCommands::ConnectToIde(ide::ext_ConnectMode connectMode) {
    // Commands and command bars.
    ComPtr<ide::ICommands2> commands2;
    ComPtr<ide::ICommandBars> bars;
    HRESULT hr = GetCommandServices(commands2, bars);
    if (Failed(hr))
        return hr;

    // A missing toolbar is rebuilt; an empty one when the user agrees.
    bool rebuild = false;
    ComPtr<ide::ICommandBar> bar;
    if (Failed(bars->Item(Variant(kToolbarName), bar.Receive())) || !bar) {
        rebuild = true;
    } else {
        ComPtr<ide::ICommandBarControls> controls;
        // The question is asked only when the IDE really delivers a count of 0. If any step of the
        // chain below fails, the toolbar is taken as it is and rebuild stays false.
        std::int32_t count = -1;
        if (Succeeded(bar->get_Controls(controls.Receive())) && controls &&
            Succeeded(controls->get_Count(&count)) && count == 0) {
            std::string question(resources::LoadStringResource(resources::IDS_TOOLBAR_MISSING));
            rebuild = platform::MessageBox(question, platform::MessageButtons::YesNo,
                                           platform::MessageIcon::Question) ==
                      platform::MessageAnswer::Yes;
        }
    }

    // The commands and their buttons.
    if (connectMode == ide::ext_cm_UISetup || rebuild) {
        // An ordinary start with a filled toolbar skips this and relies on the commands the IDE
        // has kept. After a "No" to the question the bar stays empty and the next connection asks
        // again.
        if (Failed(hr = RegisterCommands(*commands2.get(), *bars.get())))
            return hr;
    }

    // The output pane.
    return OpenOutputPane();
}

HRESULT CCommands::RegisterCommands(ide::ICommands2& commands, ide::ICommandBars& bars) {
    ComPtr<ide::ICommandBar> bar;
    if (Failed(bars.Item(Variant(kToolbarName), bar.Receive())) || !bar) {
        ComPtr<com::IUnknown> created;
        // The result of this call is not looked at. The lookup by name that follows decides
        // whether there is a bar, and it delivers the ICommandBar that AddControl needs.
        commands.AddCommandBar(Bstr(kToolbarName).get(), ide::vsCommandBarTypeToolbar, nullptr, 1,
                               created.Receive());
        HRESULT hr = bars.Item(Variant(kToolbarName), bar.Receive());
        if (Failed(hr = Checked(hr, bool(bar))))
            return hr;
    }

    // Positions count from 1 and advance only when a button was placed. If rows 0 and 2 have
    // buttons and row 1 has none, the buttons land at 1 and 2 without a gap.
    std::int32_t position = 1;
    for (std::size_t i = 0; i < CommandCount(); ++i) {
        const CommandRow& row = CommandAt(i);
        const std::string fullName = FullCommandName(row);
        ComPtr<ide::ICommand> existing;
        // The IDE refuses to add a name that is already registered, so the earlier command goes
        // first. The lookup needs the full name, whereas AddNamedCommand2 takes the short one and
        // the IDE puts the ProgID in front.
        if (Succeeded(commands.Item(Variant(fullName), -1, existing.Receive())) && existing)
            existing->Delete();

        CommandTexts texts = LoadCommandTexts(row);
        ComPtr<ide::ICommand> command;
        // VARIANT_FALSE tells the IDE that the bitmap id is a picture from the add-in's resources
        // and not one of its built-in button faces.
        HRESULT hr = commands.AddNamedCommand2(
            addIn_.get(), Bstr(row.name).get(), Bstr(texts.buttonText).get(),
            Bstr(texts.description).get(), com::VARIANT_FALSE,
            Variant(static_cast<std::uint32_t>(row.bitmapId)), nullptr,
            ide::vsCommandStatusSupported | ide::vsCommandStatusEnabled, ide::vsCommandStylePict,
            ide::vsCommandControlTypeButton, command.Receive());
        if (Failed(hr) || !command || !row.hasButton)
            continue; // a command the IDE refused gets no button
        ComPtr<ide::ICommandBarControl> control;
        hr = command->AddControl(bar.get(), position, control.Receive());
        // A refused command costs only itself, but a refused button ends the registration: the
        // rows before it stay registered and the rows after it are not touched.
        if (Failed(hr = Checked(hr, bool(control))))
            return hr;
        ++position;
    }
    return S_OK;
}

bool CCommands::RecreateToolbar(std::string& message) {
    ComPtr<ide::ICommands2> commands;
    ComPtr<ide::ICommandBars> bars;
    HRESULT hr = GetCommandServices(commands, bars);
    if (Succeeded(hr)) {
        // Foreign buttons on the bar go with it: the first connection made it empty.
        ComPtr<ide::ICommandBar> bar;
        // A missing bar is no failure here, since RegisterCommands creates one whenever its own
        // lookup finds none.
        if (Succeeded(bars->Item(Variant(kToolbarName), bar.Receive())) && bar)
            bar->Delete();
        hr = RegisterCommands(*commands.get(), *bars.get());
    }
    if (Failed(hr)) {
        char code[16];
        // The cast gives %X the unsigned value it expects: E_FAIL prints as 0x80004005. These ten
        // characters and the terminator fit the buffer.
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        message =
            std::string("The Orvix toolbar could not be created: the IDE answered ") + code + ".";
        return false;
    }
    message = "The Orvix toolbar was created again.";
    return true;
}

// Walks from the application to its Output window and on to the pane. application_ must be set,
// which GetCommandServices has checked by then. No member changes until each step has succeeded.
HRESULT CCommands::OpenOutputPane() {
    ComPtr<ide::IWindows> windows;
    HRESULT hr = application_->get_Windows(windows.Receive());
    hr = Checked(hr, bool(windows));
    if (Failed(hr))
        return hr;
    ComPtr<ide::IWindow> window;
    hr = windows->Item(Variant(ide::kOutputWindowKind), window.Receive());
    hr = Checked(hr, bool(window));
    if (Failed(hr))
        return hr;
    ComPtr<com::IUnknown> object;
    hr = window->get_Object(object.Receive());
    if (Failed(hr = Checked(hr, bool(object))))
        return hr;
    ComPtr<ide::IOutputWindow> outputWindow;
    if (Failed(hr = Query(object.get(), outputWindow)))
        return hr;
    ComPtr<ide::IOutputWindowPanes> panes;
    hr = outputWindow->get_OutputWindowPanes(panes.Receive());
    hr = Checked(hr, bool(panes));
    if (Failed(hr))
        return hr;
    ComPtr<ide::IOutputWindowPane> pane;
    // A pane left by an earlier connection in the same IDE session is used again, so no second one
    // of the same name appears.
    if (Failed(panes->Item(Variant(kPaneName), pane.Receive())) || !pane) {
        hr = panes->Add(Bstr(kPaneName).get(), pane.Receive());
        hr = Checked(hr, bool(pane));
        if (Failed(hr))
            return hr;
    }
    {
        // Both pointers change under one lock, so a writer on another thread never pairs the new
        // pane with an old paneText_.
        std::lock_guard lock(ideMutex_);
        pane_ = pane;
        paneText_ = pane.As<ide::IOrvixPaneText>();
    }
    // Attaching comes after the pane is stored, because output from any thread may arrive from
    // here on. attached_ records that the services were pointed at this object, so that
    // ReleaseIdeObjects detaches only then.
    OutputServices::Attach(this);
    attached_ = true;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::OnDisconnection(ide::ext_DisconnectMode, com::VARIANT*) {
    return GuardedEntry("OnDisconnection", [&] { return Disconnect(); });
}

HRESULT CCommands::Disconnect() {
    // The settings go back to the registry; the integration signs off; the status images
    // go.
    std::string saveError;
    // Saving comes first, while the pane and the status bar can still show the error. A failure
    // does not stop the teardown; it only changes the code returned at the end.
    const bool saved = SaveAddInSettings(saveError);
    if (!saved && attached_) {
        const std::string text = "The settings could not be saved: " + saveError + ".";
        OutputLine(text, true);
        SetStatusText(text);
    }
    DisconnectIntegration();
    CvsFileInfo().ReleaseImageLists();
    // Close the sessions, stop a run, destroy the executor and the runner.
    const bool owned = ownsProcessObjects_;
    // This clears ownsProcessObjects_, so its value was copied beforehand: the workspace module
    // may be unloaded only by the connection that owned the objects, and only after they are gone.
    DestroyProcessObjects();
    // Only into our own pane: the services may belong to another connection.
    if (attached_)
        OutputLine("Bye bye!", true);
    // The workspace module goes last; an exception of its own is reported.
    if (owned && !UnloadWorkspaceModule())
        platform::MessageBox("Workspace Whiz has thrown an exception.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Error);
    // The pane is given up only now because the farewell line above still needed it.
    ReleaseIdeObjects();
    return saved ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CCommands::OnAddInsUpdate(com::VARIANT*) {
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CCommands::OnStartupComplete(com::VARIANT*) {
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CCommands::OnBeginShutdown(com::VARIANT*) {
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::QueryStatus(com::BSTR cmdName,
                                                 ide::vsCommandStatusTextWanted neededText,
                                                 ide::vsCommandStatus* statusOption,
                                                 com::VARIANT*) {
    return GuardedEntry("QueryStatus",
                        [&] { return CommandStatus(cmdName, neededText, statusOption); });
}

HRESULT CCommands::CommandStatus(com::BSTR cmdName, ide::vsCommandStatusTextWanted neededText,
                                 ide::vsCommandStatus* statusOption) {
    // The IDE uses the same call to ask for a command's name or status text. Such a request gets
    // S_OK with nothing written, and so does a name that is not in the table.
    if (neededText != ide::vsCommandStatusTextWantedNone || !statusOption)
        return S_OK;
    const std::string name = com::Utf8FromBstr(cmdName);
    // Every row of that name answers; the add-in never reports a command disabled.
    if (FindCommand(name) >= 0)
        *statusOption = static_cast<ide::vsCommandStatus>(ide::vsCommandStatusSupported |
                                                          ide::vsCommandStatusEnabled);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::Exec(com::BSTR cmdName, ide::vsCommandExecOption executeOption,
                                          com::VARIANT* variantIn, com::VARIANT*,
                                          com::VARIANT_BOOL* handled) {
    // The arguments the IDE passes (a text, or nothing) are the action's for its call.
    const std::string arguments =
        variantIn && variantIn->vt == com::VT_BSTR ? com::Utf8FromBstr(variantIn->bstrVal) : "";
    // Empties the member when Exec returns, so a later command cannot see this call's text.
    // GuardedEntry has turned any exception into a code by then, so failed actions are covered as
    // well.
    struct Scope {
        std::string& held;
        ~Scope() { held.clear(); }
    } scope{execArguments_};
    execArguments_ = arguments;
    return GuardedEntry("Exec", [&] { return ExecCommand(cmdName, executeOption, handled); });
}

HRESULT CCommands::ExecCommand(com::BSTR cmdName, ide::vsCommandExecOption executeOption,
                               com::VARIANT_BOOL* handled) {
    // Set before the checks, so each early return below means "not ours" to the IDE.
    if (handled)
        *handled = com::VARIANT_FALSE;
    if (executeOption != ide::vsCommandExecOptionDoDefault)
        return S_OK;
    int row = FindCommand(com::Utf8FromBstr(cmdName));
    if (row < 0)
        return S_OK;
    // A row without an action counts as handled too. If the action throws, the line after it is
    // not reached: handled stays VARIANT_FALSE and GuardedEntry supplies the result code.
    RunCommandRow(*this, CommandAt(static_cast<std::size_t>(row)));
    if (handled)
        *handled = com::VARIANT_TRUE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::GetTargetCommand(std::uint32_t index, com::BSTR* name,
                                                      com::BSTR* text) {
    if (!name || !text)
        return com::E_POINTER;
    *name = nullptr;
    *text = nullptr;
    // Indexes run from 0, and E_INVALIDARG marks the end of the list: with three commands, 0 to 2
    // answer and 3 is refused.
    const auto commands = TargetCommands();
    if (index >= commands.size())
        return com::E_INVALIDARG;
    // The name is built in the form ExecOnTargets takes apart again, so a host can pass it back
    // unchanged. Both strings are new BSTRs that the caller has to free.
    std::string full(kAddInProgId);
    full += '.';
    full += commands[index].name;
    *name = com::BstrFromUtf8(full);
    *text = com::BstrFromUtf8(commands[index].text);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::ExecOnTargets(com::BSTR name, const char* const* paths,
                                                   std::uint32_t count,
                                                   com::VARIANT_BOOL* handled) {
    if (handled)
        *handled = com::VARIANT_FALSE;
    // A null array is accepted when count is 0; the command then runs with an empty target list.
    if (count && !paths)
        return com::E_POINTER;
    // The name is a full name: the add-in's ProgID, a dot, the command.
    const std::string full = com::Utf8FromBstr(name);
    const std::size_t prefix = kAddInProgId.size();
    // The ProgID has 16 characters, so a valid name has at least 18: the prefix, a dot at index 16
    // and one more character. "OrvixVC8.Connect." with its 17 is turned away. Testing the size
    // first also keeps full[prefix] inside the text.
    if (full.size() <= prefix + 1 || full[prefix] != '.' ||
        platform::CompareNoCase(std::string_view(full).substr(0, prefix), kAddInProgId) != 0)
        return S_OK;
    std::vector<std::string> targets;
    targets.reserve(count);
    // Null entries are skipped, so targets can be shorter than count.
    for (std::uint32_t i = 0; i < count; ++i)
        if (paths[i])
            targets.emplace_back(paths[i]);
    // The command stands first in the condition, so it runs even when the caller passed no handled
    // pointer.
    if (RunTargetCommand(std::string_view(full).substr(prefix + 1), targets) && handled)
        *handled = com::VARIANT_TRUE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::EditBeforeTyping(const char* path,
                                                      com::VARIANT_BOOL* started) {
    if (!path || !started)
        return com::E_POINTER;
    // The qualification picks the free function; without it the name would mean this member. Its
    // answer is split in two: 0 gives S_FALSE, 2 gives S_OK with started true, and any other
    // value, such as 1, gives S_OK with started false.
    const int offer = orvix::EditBeforeTyping(path);
    *started = offer == 2 ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    return offer == 0 ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE CCommands::WaitForIdle(std::uint32_t timeoutMs, std::int32_t* exitCode) {
    return GuardedEntry("WaitForIdle", [&] { return WaitForRun(timeoutMs, exitCode); });
}

HRESULT CCommands::WaitForRun(std::uint32_t timeoutMs, std::int32_t* exitCode) {
    // S_FALSE tells the caller that the time ran out. The exit code is written in that case too,
    // but FinishAfterRun is called only once the run has ended.
    bool idle = WaitForRunEnd(std::chrono::milliseconds(timeoutMs));
    if (exitCode)
        *exitCode = LastRunExitCode();
    if (idle)
        FinishAfterRun();
    return idle ? S_OK : S_FALSE;
}

// Static, so callers need no connect object: the text goes to the output services, which hold the
// attached target.
void CCommands::OutputLine(std::string_view text, bool withPrefix) {
    OutputServices::OutputLine(text, withPrefix);
}

void CCommands::SetStatusText(std::string_view text) {
    OutputServices::SetStatusText(text);
}

bool CCommands::ExecuteIdeCommand(std::string_view name, std::string_view arguments) {
    return OutputServices::ExecuteIdeCommand(name, arguments);
}

std::string CCommands::GetCurrentFile() {
    return WorkspaceCurrentFile();
}

// The answer can be out of date as soon as the lock is released, which is why PaneOutputLines
// tests its own copy again.
bool CCommands::HasPane() const {
    std::lock_guard lock(ideMutex_);
    return bool(pane_);
}

void CCommands::PaneOutputString(const std::string& text) {
    PaneOutputLines(text);
}

void CCommands::PaneOutputLines(std::string_view lines) {
    ComPtr<ide::IOutputWindowPane> pane;
    ComPtr<ide::IOrvixPaneText> paneText;
    {
        // The copies hold references of their own, so the pane outlives a ReleaseIdeObjects on
        // another thread. The IDE is called without the lock because a call back into HasPane
        // would otherwise block on the same mutex.
        std::lock_guard lock(ideMutex_);
        pane = pane_;
        paneText = paneText_;
    }
    if (!pane)
        return;
    if (paneText) {
        pane->Activate();
        while (!lines.empty()) {
            // OutputBytes takes a 32-bit length, so a longer block is split; an ordinary one goes
            // out in a single pass.
            const auto part = static_cast<std::uint32_t>(
                std::min<std::size_t>(lines.size(), std::numeric_limits<std::uint32_t>::max()));
            paneText->OutputBytes(lines.data(), part);
            lines.remove_prefix(part);
        }
        return;
    }
    // A pane of another host: a line at a time, as the IDE's panes take them. The client's
    // bytes go as they are: file names need not be UTF-8.
    while (!lines.empty()) {
        // The line break stays with its line: "ab\ncd" goes out as "ab\n" (end is 3) and then
        // "cd". end is at least 1, so the loop always moves on.
        std::size_t end = lines.find('\n');
        end = end == std::string_view::npos ? lines.size() : end + 1;
        pane->Activate();
        // Adopt takes over the newly made BSTR, which is freed at the end of each pass.
        const Bstr bytes = Bstr::Adopt(com::BstrFromBytes(lines.substr(0, end)));
        pane->OutputString(bytes.get());
        lines.remove_prefix(end);
    }
}

void CCommands::SetStatusBarText(const std::string& text) {
    ComPtr<ide::IDTE2> application;
    {
        std::lock_guard lock(ideMutex_);
        application = sharedApplication_;
    }
    ComPtr<ide::IStatusBar> statusBar;
    // Without an application or a status bar the text is dropped silently.
    if (application && Succeeded(application->get_StatusBar(statusBar.Receive())) && statusBar)
        statusBar->put_Text(Bstr(text).get());
}

bool CCommands::ExecuteCommand(const std::string& name, const std::string& arguments) {
    ComPtr<ide::IDTE2> application;
    {
        std::lock_guard lock(ideMutex_);
        application = sharedApplication_;
    }
    // False covers both a missing connection and a command the IDE refused.
    return application &&
           Succeeded(application->ExecuteCommand(Bstr(name).get(), Bstr(arguments).get()));
}

void CCommands::CreateProcessObjects() {
    // Stays null when the IDE does not fill it in, and is passed on like that.
    ide::IWorkspaceSource* source = nullptr;
    if (application_)
        application_->get_WorkspaceSource(&source);
    CreateAddInObjects(*this, source);
    ownsProcessObjects_ = true;
}

void CCommands::DestroyProcessObjects() {
    // Makes the call repeatable from Connect, Disconnect and the destructor, and keeps an instance
    // that created nothing from destroying another connection's objects.
    if (!ownsProcessObjects_)
        return;
    DestroyAddInObjects();
    ownsProcessObjects_ = false;
}

void CCommands::ReleaseIdeObjects() {
    // Without this check an instance that never opened a pane would cut off the output of the
    // connection that did.
    if (attached_) {
        // After this no thread writes through us any more.
        OutputServices::Attach(nullptr);
        attached_ = false;
    }
    {
        // Writers may be copying these three at this moment, hence the lock. The two pointers
        // released after it belong to the IDE's thread alone.
        std::lock_guard lock(ideMutex_);
        pane_.Reset();
        paneText_.Reset();
        sharedApplication_.Reset();
    }
    addIn_.Reset();
    application_.Reset();
}

} // namespace orvix
