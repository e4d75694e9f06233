// The core every host shares: the IDE model with its automation objects, the add-ins it
// loads the way the IDE does, command dispatch, and the host channel through which
// unregistration reaches it. The command-line host and the GUI host present it.
//
// Loading an add-in: its key under the IDE's AddIns key (LoadBehavior, CommandPreload);
// ProgID -> CLSID -> InprocServer32 in HKEY_CLASSES_ROOT; the module's class factory
// creates the connect object, which is connected with mode 5 (user-interface setup) the
// first time an add-in that asks for command preload is connected, and with mode 1 after
// that (remembered under the IDE's key, PreloadAddinState).
#pragma once

#include "hosts/common/addin_module.h"
#include "hosts/common/channel_server.h"
#include "hosts/common/ide_model.h"
#include "platform/com/com_ptr.h"
#include "platform/ide/addin.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvix::platform {
class IPrompts;
class Registry;
} // namespace orvix::platform

namespace orvix::hosting {

// What the registry says about an add-in.
struct AddInRegistration {
    std::string progId;
    std::uint32_t loadBehavior = 0;
    std::uint32_t commandPreload = 0;
    std::string friendlyName;
    std::string clsid; // "{...}"
    std::string modulePath;
};

// Creates the keys every installation has (HKEY_CLASSES_ROOT\CLSID and \TypeLib, the
// IDE's AddIns key), so that registering and unregistering find them as they expect.
void EnsureStandardKeys(platform::Registry& registry);

// Reads an add-in's registration. False with a message naming what is missing.
[[nodiscard]] bool ReadAddInRegistration(platform::Registry& registry, const std::string& progId,
                                         AddInRegistration& out, std::string& error);

class HostCore {
public:
    // The prompts are handed to the add-ins; borrowed, must outlive the core.
    HostCore(platform::Registry& registry, platform::IPrompts* prompts);
    ~HostCore(); // disconnects every add-in and closes the channel
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    IdeModel& model() { return *model_; }
    ide::IDTE2* application() { return application_.get(); }
    platform::Registry& registry() { return registry_; }

    // Connects a registered add-in; without a mode, 5 or 1 as described above.
    [[nodiscard]] bool ConnectAddIn(const std::string& progId, std::string& error,
                                    std::optional<ide::ext_ConnectMode> mode = std::nullopt);
    bool IsConnected(const std::string& progId) const;
    // OnDisconnection, release, DllCanUnloadNow, dlclose. False when the add-in reported
    // that its disconnection failed (its settings did not reach the registry; it has said
    // so in its pane).
    bool DisconnectAddIn(const std::string& progId,
                         ide::ext_DisconnectMode mode = ide::ext_dm_HostShutdown);
    // Every add-in; false when one of them failed.
    bool DisconnectAll();
    // The connect object of a connected add-in (null otherwise).
    com::ComPtr<ide::IDTExtensibility2> ConnectObject(const std::string& progId) const;

    enum class ExecResult { Done, NotHandled, Unknown, Failed };
    // "FileSaveAll", or a command of a connected add-in (asked with QueryStatus first).
    ExecResult ExecuteCommand(const std::string& name, const std::string& arguments = {});

    // A command an add-in offers on a list of targets (IOrvixTargetCommands): the
    // Solution Explorer's solution, project and folder nodes.
    struct TargetCommand {
        std::string progId; // the add-in's
        std::string name;   // what ExecuteOnTargets takes
        std::string text;   // the menu text, "&" before the access key
    };
    // Every connected add-in's, in connection order and each add-in's menu order.
    std::vector<TargetCommand> TargetCommands() const;
    // Runs a target command of a connected add-in on the paths (files and folders).
    ExecResult ExecuteOnTargets(const std::string& name, const std::vector<std::string>& paths);
    // The user began typing into a read-only file: each connected add-in may offer cvs edit.
    enum class EditOffer { NotOffered, Declined, Started };
    EditOffer EditBeforeTyping(const std::string& path);

    // Waits until the add-in has no CVS run active (through its IOrvixRunWait). True when
    // idle within the limit; exitCode gets the last run's code (0 when none ran, or when
    // the add-in does not answer the interface).
    bool WaitForAddIn(const std::string& progId, std::uint32_t timeoutMs, int& exitCode);
    // Whether any connected add-in has a CVS run active now (asked without waiting).
    bool AnyRunActive() const;

    // The host's own named commands beside "FileSaveAll" (orvix-ide's "File.OpenFolder"),
    // matched without regard to case; the handler says whether it was carried out. A null
    // handler removes the command. Any thread; the handler runs on the caller's.
    using HostCommand = std::function<bool(const std::string& arguments)>;
    void SetHostCommand(const std::string& name, HostCommand command);

    // What a second instance hands over through the channel (open-workspace, open-file,
    // raise): called on the channel's thread; returns the answer line ("ok", "error ...").
    // Without a handler such requests are answered "error unknown request".
    using HandOverHandler = std::function<std::string(const ide::HostRequest&)>;
    void SetHandOverHandler(HandOverHandler handler);

    // Listens on the host channel (ide::HostChannelPath()) for unregistration requests.
    [[nodiscard]] bool StartChannel(std::string& error);
    void StopChannel();

private:
    struct Connection {
        AddInModule module;
        com::ComPtr<com::IClassFactory> factory;
        com::ComPtr<ide::IDTExtensibility2> connect;
        com::ComPtr<ide::IAddIn> addIn;
    };

    com::HRESULT Route(const std::string& name, const std::string& arguments);
    std::string Answer(const ide::HostRequest& request);

    platform::Registry& registry_;
    platform::IPrompts* prompts_;
    platform::IPrompts* previousPrompts_ = nullptr;
    std::shared_ptr<IdeModel> model_;
    com::ComPtr<ide::IDTE2> application_;
    std::map<std::string, std::unique_ptr<Connection>> connections_; // by ProgID
    std::mutex handOverMutex_;
    HandOverHandler handOver_;
    std::map<std::string, HostCommand> hostCommands_; // by lower-case name, under handOverMutex_
    ChannelServer channel_;
};

} // namespace orvix::hosting
