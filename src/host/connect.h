// CCommands: the add-in's connect object. The host connects it (IDTExtensibility2),
// queries and executes its commands through it (IDTCommandTarget), may wait for its CVS
// run (IOrvixRunWait) and runs commands on its Solution Explorer's nodes
// (IOrvixTargetCommands). It also carries the add-in's output services: the pane line, the
// status bar text and the named IDE command, which every subsystem reaches through
// OutputServices and which may be called from any thread.
#pragma once

#include "host/services/output_services.h"
#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/ide/addin.h"
#include "platform/ide/extensions.h"

#include <mutex>
#include <string>
#include <string_view>

namespace orvix {

namespace platform {
class IPrompts;
}

// The connect object's class.
inline constexpr com::CLSID CLSID_Connect =
    com::GuidLiteral("{16AE9B51-5E1E-455C-AA6A-7662BED42682}");

class CCommands final : public com::ComObject<ide::IDTExtensibility2, ide::IDTCommandTarget,
                                              ide::IOrvixRunWait, ide::IOrvixTargetCommands>,
                        public IOutputTarget {
public:
    CCommands();

    // IDTExtensibility2
    com::HRESULT STDMETHODCALLTYPE OnConnection(com::IUnknown* application,
                                                ide::ext_ConnectMode connectMode,
                                                com::IUnknown* addInInst,
                                                com::VARIANT* custom) override;
    com::HRESULT STDMETHODCALLTYPE OnDisconnection(ide::ext_DisconnectMode removeMode,
                                                   com::VARIANT* custom) override;
    com::HRESULT STDMETHODCALLTYPE OnAddInsUpdate(com::VARIANT* custom) override;
    com::HRESULT STDMETHODCALLTYPE OnStartupComplete(com::VARIANT* custom) override;
    com::HRESULT STDMETHODCALLTYPE OnBeginShutdown(com::VARIANT* custom) override;

    // IDTCommandTarget
    com::HRESULT STDMETHODCALLTYPE QueryStatus(com::BSTR cmdName,
                                               ide::vsCommandStatusTextWanted neededText,
                                               ide::vsCommandStatus* statusOption,
                                               com::VARIANT* commandText) override;
    com::HRESULT STDMETHODCALLTYPE Exec(com::BSTR cmdName, ide::vsCommandExecOption executeOption,
                                        com::VARIANT* variantIn, com::VARIANT* variantOut,
                                        com::VARIANT_BOOL* handled) override;

    // IOrvixRunWait
    com::HRESULT STDMETHODCALLTYPE WaitForIdle(std::uint32_t timeoutMs,
                                               std::int32_t* exitCode) override;

    // IOrvixTargetCommands
    com::HRESULT STDMETHODCALLTYPE GetTargetCommand(std::uint32_t index, com::BSTR* name,
                                                    com::BSTR* text) override;
    com::HRESULT STDMETHODCALLTYPE ExecOnTargets(com::BSTR name, const char* const* paths,
                                                 std::uint32_t count,
                                                 com::VARIANT_BOOL* handled) override;
    com::HRESULT STDMETHODCALLTYPE EditBeforeTyping(const char* path,
                                                    com::VARIANT_BOOL* started) override;

    // The output services (any thread).
    static void OutputLine(std::string_view text, bool withPrefix = true);
    static void SetStatusText(std::string_view text);
    static bool ExecuteIdeCommand(std::string_view name, std::string_view arguments);

    // The text the IDE passed to the command being executed (empty: none). IDE thread,
    // during Exec.
    const std::string& ExecArguments() const { return execArguments_; }

    // The file current in the IDE, from the workspace module; empty without it.
    std::string GetCurrentFile();

    // Deletes the "Orvix" toolbar and registers every command and button anew, as the first
    // connection did (IDE thread, while connected). message says how it went.
    bool RecreateToolbar(std::string& message);

    // The IDE's application object, null outside a connection (IDE thread).
    ide::IDTE2* application() const { return application_.get(); }

    // IOutputTarget, behind OutputServices.
    bool HasPane() const override;
    void PaneOutputString(const std::string& text) override;
    // One call for the whole block where the host's pane takes bytes (IOrvixPaneText).
    void PaneOutputLines(std::string_view lines) override;
    void SetStatusBarText(const std::string& text) override;
    bool ExecuteCommand(const std::string& name, const std::string& arguments) override;

private:
    ~CCommands() override;

    // Steps 4 to 7 of the connection; any failure ends it with the IDE's code.
    // The bodies of the COM entry points above, which run them through GuardedEntry.
    com::HRESULT Connect(com::IUnknown* application, ide::ext_ConnectMode connectMode,
                         com::IUnknown* addInInst);
    com::HRESULT Disconnect();
    com::HRESULT CommandStatus(com::BSTR cmdName, ide::vsCommandStatusTextWanted neededText,
                               ide::vsCommandStatus* statusOption);
    com::HRESULT ExecCommand(com::BSTR cmdName, ide::vsCommandExecOption executeOption,
                             com::VARIANT_BOOL* handled);
    com::HRESULT WaitForRun(std::uint32_t timeoutMs, std::int32_t* exitCode);
    com::HRESULT ConnectToIde(ide::ext_ConnectMode connectMode);
    com::HRESULT GetCommandServices(com::ComPtr<ide::ICommands2>& commands,
                                    com::ComPtr<ide::ICommandBars>& bars);
    com::HRESULT RegisterCommands(ide::ICommands2& commands, ide::ICommandBars& bars);
    com::HRESULT OpenOutputPane();
    void CreateProcessObjects();
    void DestroyProcessObjects();
    void ReleaseIdeObjects();

    com::ComPtr<ide::IAddIn> addIn_;
    com::ComPtr<ide::IDTE2> application_;
    // The pane and the application are read from any thread by the output services.
    mutable std::mutex ideMutex_;
    com::ComPtr<ide::IOutputWindowPane> pane_;
    com::ComPtr<ide::IOrvixPaneText> paneText_; // the same pane, when it takes blocks
    com::ComPtr<ide::IDTE2> sharedApplication_;

    std::string execArguments_;
    bool attached_ = false;
    // The process-wide objects are this connection's (a stray instance leaves them alone).
    bool ownsProcessObjects_ = false;
};

} // namespace orvix
