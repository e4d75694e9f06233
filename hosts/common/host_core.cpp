/*
 * Connects add-in modules to one IDE model and sends commands to them. ConnectAddIn follows the
 * registry from a ProgID to a module file, loads it, and keeps the module and its objects in
 * connections_ under the lower-case ProgID; the dispatch methods search that map. Add-ins call
 * back through the application object, whose router ends in ExecuteCommand. Channel requests
 * arrive in Answer on another thread; handOverMutex_ guards the hand-over handler and the host
 * commands, but not connections_. The destructor takes things down in a fixed order: channel,
 * add-ins, router, prompts.
 */
#include "hosts/common/host_core.h"

#include "hosts/common/dte.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/ide/extensions.h"
#include "platform/ide/host_channel.h"
#include "platform/path_style.h"
#include "platform/prompts/prompts.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

namespace orvix::hosting {

using platform::Hive;
using platform::RegValueType;

namespace {
std::string AddInsKey() {
    return std::string(kIdeKey) + "\\AddIns";
}
std::string PreloadKey() {
    return std::string(kIdeKey) + "\\PreloadAddinState";
}

// A missing value and one of another type both give empty text, so callers need a single check for
// either.
std::string DefaultText(platform::Registry& r, Hive hive, const std::string& key) {
    auto v = r.GetValue(hive, key, "");
    return v && v->type == RegValueType::String ? v->text : std::string();
}

// Missing and wrongly typed values read as 0, so an absent CommandPreload means no preload and an
// absent marker means not set up yet.
std::uint32_t Dword(platform::Registry& r, const std::string& key, const char* name) {
    auto v = r.GetValue(Hive::CurrentUser, key, name);
    return v && v->type == RegValueType::Dword ? v->dword : 0;
}

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

void EnsureStandardKeys(platform::Registry& registry) {
    const std::pair<Hive, std::string> keys[] = {
        {Hive::ClassesRoot, "CLSID"},
        {Hive::ClassesRoot, "TypeLib"},
        {Hive::CurrentUser, AddInsKey()},
    };
    // They are there but the first time: a read costs far less than a write transaction,
    // which waits for every other writer.
    {
        // The inner block ends the snapshot before the batch below begins.
        platform::Registry::ReadSnapshot snapshot(registry);
        if (std::all_of(std::begin(keys), std::end(keys),
                        [&](const auto& key) { return registry.KeyExists(key.first, key.second); }))
            return;
    }
    // Another process may create the keys between the check and this batch, so CreateKey can meet
    // a key that is already there.
    platform::Registry::Batch batch(registry);
    for (const auto& [hive, key] : keys)
        registry.CreateKey(hive, key);
}

bool ReadAddInRegistration(platform::Registry& registry, const std::string& progId,
                           AddInRegistration& out, std::string& error) {
    // On failure the caller's struct keeps what was read up to that point, so only a true result
    // makes it usable.
    out = {};
    out.progId = progId;
    const platform::Registry::ReadSnapshot snapshot(registry); // one read transaction
    const std::string key = AddInsKey() + "\\" + progId;
    if (!registry.KeyExists(Hive::CurrentUser, key)) {
        error =
            "The add-in " + progId + " is not registered (no key HKEY_CURRENT_USER\\" + key + ").";
        return false;
    }
    out.loadBehavior = Dword(registry, key, "LoadBehavior");
    out.commandPreload = Dword(registry, key, "CommandPreload");
    auto friendly = registry.GetValue(Hive::CurrentUser, key, "FriendlyName");
    if (friendly && friendly->type == RegValueType::String)
        out.friendlyName = friendly->text;
    out.clsid = DefaultText(registry, Hive::ClassesRoot, progId + "\\CLSID");
    com::GUID clsid;
    if (!com::ParseGuid(out.clsid, clsid)) {
        error =
            "The ProgID " + progId + " names no class (HKEY_CLASSES_ROOT\\" + progId + "\\CLSID).";
        return false;
    }
    // The text is written back in the standard form, so the CLSID key looked up next does not
    // depend on how the ProgID's entry was spelled.
    out.clsid = com::FormatGuid(clsid);
    out.modulePath =
        DefaultText(registry, Hive::ClassesRoot, "CLSID\\" + out.clsid + "\\InprocServer32");
    if (out.modulePath.empty()) {
        error = "The class " + out.clsid + " of " + progId +
                " has no module (HKEY_CLASSES_ROOT\\CLSID\\" + out.clsid + "\\InprocServer32).";
        return false;
    }
    return true;
}

HostCore::HostCore(platform::Registry& registry, platform::IPrompts* prompts)
    : registry_(registry), prompts_(prompts) {
    EnsureStandardKeys(registry_);
    model_ = std::make_shared<IdeModel>(registry_);
    DteParts parts;
    parts.model = model_;
    parts.prompts = prompts_;
    // The router captures this while add-ins may hold the application object longer than the core
    // lives; the destructor's DetachRouter cuts that link.
    parts.router = [this](const std::string& name, const std::string& args) {
        return Route(name, args);
    };
    application_ = CreateApplicationObject(std::move(parts));
    // The add-ins share the platform layer with the host: its prompts are theirs.
    if (prompts_)
        previousPrompts_ = platform::SetPrompts(prompts_);
}

HostCore::~HostCore() {
    // The channel stops first because its thread calls Answer, which uses the model and the
    // handlers. The router stays attached through DisconnectAll, so add-ins can still run commands
    // while they disconnect.
    StopChannel();
    DisconnectAll();
    DetachRouter(application_.get());
    // Back to what was there, unless another core installed its own meanwhile.
    if (prompts_) {
        // SetPrompts returns what was installed before, so the only way to look is to swap. If
        // core B installed its prompts after this one, the swap returns B's, and they are put
        // back.
        platform::IPrompts* current = platform::SetPrompts(previousPrompts_);
        if (current != prompts_)
            platform::SetPrompts(current);
    }
}

bool HostCore::ConnectAddIn(const std::string& progId, std::string& error,
                            std::optional<ide::ext_ConnectMode> mode) {
    const std::string id = Lower(progId);
    if (connections_.count(id)) {
        error = "The add-in " + progId + " is connected already.";
        return false;
    }
    AddInRegistration reg;
    if (!ReadAddInRegistration(registry_, progId, reg, error))
        return false;
    // The module is the first member of Connection and so is destroyed last, after the objects
    // whose code lives in it. The failure paths below keep the same order by hand: release the
    // objects, then Unload, which keeps the module while any of them is alive.
    auto c = std::make_unique<Connection>();
    if (!c->module.Load(reg.modulePath, error))
        return false;
    // The result can be ignored: the text was produced by FormatGuid in ReadAddInRegistration.
    com::CLSID clsid;
    (void)com::ParseGuid(reg.clsid, clsid);
    com::HRESULT hr =
        c->module.GetClassObject(clsid, com::IClassFactory::kIid, c->factory.ReceiveVoid());
    if (com::Failed(hr) || !c->factory) {
        error = "The add-in module " + reg.modulePath + " has no class " + reg.clsid + ": " +
                com::FormatHResult(hr) + ".";
        c->factory.Reset();
        c->module.Unload();
        return false;
    }
    hr =
        c->factory->CreateInstance(nullptr, ide::IDTExtensibility2::kIid, c->connect.ReceiveVoid());
    if (com::Failed(hr) || !c->connect) {
        error = "The add-in module " + reg.modulePath +
                " could not create its connect object: " + com::FormatHResult(hr) + ".";
        c->connect.Reset();
        c->factory.Reset();
        c->module.Unload();
        return false;
    }
    // The connection's writes (the commands and the toolbar a first connection makes) and
    // the marker that the add-in has set up its user interface land as one transaction:
    // another host starting at the same time sees none of it or all of it, never an empty
    // toolbar to ask about, and waits for it before it decides how to connect.
    platform::Registry::Batch batch(registry_);
    // The marker is read inside the batch so that it reflects a setup another host has just
    // finished. With CommandPreload 1 and no marker the mode is UISetup; once the marker is 1 it
    // is Startup. A mode given by the caller wins over both.
    const bool preloaded = Dword(registry_, PreloadKey(), progId.c_str()) != 0;
    const ide::ext_ConnectMode connectMode =
        mode ? *mode
             : (reg.commandPreload == 1 && !preloaded ? ide::ext_cm_UISetup : ide::ext_cm_Startup);
    c->addIn = CreateAddInObject(progId, reg.friendlyName);
    hr = c->connect->OnConnection(application_.get(), connectMode, c->addIn.get(), nullptr);
    if (com::Failed(hr)) {
        error = "The add-in " + progId + " refused the connection: " + com::FormatHResult(hr) + ".";
        // What it took until the failure is given back as at a disconnection.
        c->connect->OnDisconnection(ide::ext_dm_HostShutdown, nullptr);
        c->connect.Reset();
        c->addIn.Reset();
        c->factory.Reset();
        c->module.Unload();
        return false;
    }
    // The marker is set only after OnConnection has succeeded, so a refused setup is tried again
    // as UISetup next time. It is also set when the caller asked for UISetup explicitly.
    if (connectMode == ide::ext_cm_UISetup)
        registry_.SetDword(Hive::CurrentUser, PreloadKey(), progId, 1);
    (void)batch.Commit();
    // The add-in enters the map only now. A command of its own that it runs by name during
    // OnConnection finds no candidate and comes back as E_INVALIDARG.
    connections_[id] = std::move(c);
    return true;
}

bool HostCore::IsConnected(const std::string& progId) const {
    return connections_.count(Lower(progId)) != 0;
}

// The result holds its own reference. Release it before disconnecting the add-in, or the module
// still has a live object and stays loaded.
com::ComPtr<ide::IDTExtensibility2> HostCore::ConnectObject(const std::string& progId) const {
    auto it = connections_.find(Lower(progId));
    return it == connections_.end() ? nullptr : it->second->connect;
}

bool HostCore::DisconnectAddIn(const std::string& progId, ide::ext_DisconnectMode mode) {
    auto it = connections_.find(Lower(progId));
    // An add-in that is not connected counts as disconnected successfully.
    if (it == connections_.end())
        return true;
    // The connection leaves the map before the add-in is told, so a call it makes back into the
    // core during OnDisconnection no longer finds it and cannot disconnect it twice.
    std::unique_ptr<Connection> c = std::move(it->second);
    connections_.erase(it);
    const bool ok = com::Succeeded(c->connect->OnDisconnection(mode, nullptr));
    c->connect.Reset();
    c->addIn.Reset();
    c->factory.Reset();
    c->module.Unload();
    return ok;
}

bool HostCore::DisconnectAll() {
    bool ok = true;
    while (!connections_.empty()) {
        // The id is copied because DisconnectAddIn erases the map node that holds it.
        std::string id = connections_.begin()->first;
        // The call stands left of && so that an earlier failure does not skip the remaining
        // add-ins.
        ok = DisconnectAddIn(id) && ok;
    }
    return ok;
}

void HostCore::SetHostCommand(const std::string& name, HostCommand command) {
    std::lock_guard lock(handOverMutex_);
    if (command)
        hostCommands_[Lower(name)] = std::move(command);
    else
        hostCommands_.erase(Lower(name));
}

// Names are tried in a fixed order: FileSaveAll, the host's own commands, then the add-ins. A host
// command registered as FileSaveAll is therefore never reached.
HostCore::ExecResult HostCore::ExecuteCommand(const std::string& name,
                                              const std::string& arguments) {
    if (platform::CompareNoCase(name, "FileSaveAll") == 0)
        return model_->SaveAllDocuments() ? ExecResult::Done : ExecResult::Failed;
    HostCommand hostCommand;
    {
        // The handler is copied out and run without the lock, so it may call SetHostCommand or
        // ExecuteCommand itself.
        std::lock_guard lock(handOverMutex_);
        if (auto it = hostCommands_.find(Lower(name)); it != hostCommands_.end())
            hostCommand = it->second;
    }
    if (hostCommand)
        return hostCommand(arguments) ? ExecResult::Done : ExecResult::Failed;
    // The owner by registration, else every add-in whose ProgID begins the name.
    std::vector<Connection*> candidates;
    if (auto command = model_->FindCommand(name)) {
        auto it = connections_.find(Lower(command->addIn));
        if (it != connections_.end())
            candidates.push_back(it->second.get());
    }
    // Without a connected registered owner the name's prefix decides: "Tools.Connect.Update"
    // matches the id "tools.connect". The added dot keeps an id "tools.conn" from matching as
    // well.
    if (candidates.empty())
        for (auto& [id, c] : connections_)
            if (Lower(name).rfind(id + ".", 0) == 0)
                candidates.push_back(c.get());
    if (candidates.empty())
        return ExecResult::Unknown;
    // The first candidate that supports the command settles the result, even when it is disabled
    // or fails; only those that do not support it are passed over.
    for (Connection* c : candidates) {
        auto target = c->connect.As<ide::IDTCommandTarget>();
        if (!target)
            continue;
        com::Bstr bstrName(name);
        auto status = ide::vsCommandStatusUnsupported;
        target->QueryStatus(bstrName.get(), ide::vsCommandStatusTextWantedNone, &status, nullptr);
        if (!(status & ide::vsCommandStatusSupported))
            continue;
        if (!(status & ide::vsCommandStatusEnabled))
            return ExecResult::NotHandled;
        com::Variant in{std::string_view(arguments)};
        com::Variant out;
        com::VARIANT_BOOL handled = com::VARIANT_FALSE;
        com::HRESULT hr =
            target->Exec(bstrName.get(), ide::vsCommandExecOptionDoDefault, &in, &out, &handled);
        if (com::Failed(hr))
            return ExecResult::Failed;
        return handled ? ExecResult::Done : ExecResult::NotHandled;
    }
    return ExecResult::Unknown;
}

com::HRESULT HostCore::Route(const std::string& name, const std::string& arguments) {
    // NotHandled and Failed both become E_FAIL, so an add-in can tell an unknown name from a
    // command that did not run, but not those two apart.
    switch (ExecuteCommand(name, arguments)) {
    case ExecResult::Done:
        return com::S_OK;
    case ExecResult::Unknown:
        return com::E_INVALIDARG;
    default:
        return com::E_FAIL;
    }
}

std::vector<HostCore::TargetCommand> HostCore::TargetCommands() const {
    std::vector<TargetCommand> commands;
    // Add-ins come in the map's order, sorted by lower-case ProgID, and that lower-case form is
    // what progId receives.
    for (const auto& [id, c] : connections_) {
        auto targets = c->connect.As<ide::IOrvixTargetCommands>();
        if (!targets)
            continue;
        // The interface gives no count: indexes are asked from 0 until one does not return S_OK.
        for (std::uint32_t i = 0;; ++i) {
            com::BSTR name = nullptr;
            com::BSTR text = nullptr;
            if (targets->GetTargetCommand(i, &name, &text) != com::S_OK)
                break;
            // Adopt takes ownership of the returned strings, which are then freed at the end of
            // each round.
            const com::Bstr ownName = com::Bstr::Adopt(name);
            const com::Bstr ownText = com::Bstr::Adopt(text);
            commands.push_back(
                {id, com::Utf8FromBstr(ownName.get()), com::Utf8FromBstr(ownText.get())});
        }
    }
    return commands;
}

HostCore::ExecResult HostCore::ExecuteOnTargets(const std::string& name,
                                                const std::vector<std::string>& paths) {
    // These pointers borrow from paths, so they are valid only for the length of this call.
    std::vector<const char*> pointers;
    pointers.reserve(paths.size());
    for (const std::string& path : paths)
        pointers.push_back(path.c_str());
    bool known = false;
    for (auto& [id, c] : connections_) {
        if (Lower(name).rfind(id + ".", 0) != 0)
            continue;
        auto targets = c->connect.As<ide::IOrvixTargetCommands>();
        if (!targets)
            continue;
        // This separates the two results at the end: NotHandled when a matching add-in was asked
        // but did not take the command, Unknown when there was none to ask.
        known = true;
        com::VARIANT_BOOL handled = com::VARIANT_FALSE;
        const com::HRESULT hr =
            targets->ExecOnTargets(com::Bstr(name).get(), pointers.data(),
                                   static_cast<std::uint32_t>(pointers.size()), &handled);
        if (com::Failed(hr))
            return ExecResult::Failed;
        if (handled == com::VARIANT_TRUE)
            return ExecResult::Done;
    }
    return known ? ExecResult::NotHandled : ExecResult::Unknown;
}

HostCore::EditOffer HostCore::EditBeforeTyping(const std::string& path) {
    for (auto& [id, c] : connections_) {
        auto targets = c->connect.As<ide::IOrvixTargetCommands>();
        com::VARIANT_BOOL started = com::VARIANT_FALSE;
        // The first add-in that takes the question answers it.
        if (targets && targets->EditBeforeTyping(path.c_str(), &started) == com::S_OK)
            return started == com::VARIANT_TRUE ? EditOffer::Started : EditOffer::Declined;
    }
    return EditOffer::NotOffered;
}

bool HostCore::WaitForAddIn(const std::string& progId, std::uint32_t timeoutMs, int& exitCode) {
    exitCode = 0;
    auto connect = ConnectObject(progId);
    auto wait = connect.As<ide::IOrvixRunWait>();
    if (!wait)
        return true;
    std::int32_t code = 0;
    com::HRESULT hr = wait->WaitForIdle(timeoutMs, &code);
    // The code is passed on even when the wait did not end in S_OK, so check the return value
    // before using it.
    exitCode = code;
    return hr == com::S_OK;
}

bool HostCore::AnyRunActive() const {
    for (const auto& [progId, connection] : connections_) {
        auto wait = connection->connect.As<ide::IOrvixRunWait>();
        std::int32_t code = 0;
        // A limit of 0 only asks: S_FALSE means a run is still active. An error is not counted as
        // an active run.
        if (wait && wait->WaitForIdle(0, &code) == com::S_FALSE)
            return true;
    }
    return false;
}

std::string HostCore::Answer(const ide::HostRequest& request) {
    switch (request.kind) {
    case ide::HostRequest::DeleteCommand:
        return model_->DeleteCommand(request.name) ? "ok" : "missing";
    case ide::HostRequest::DeleteBar:
        return model_->DeleteCommandBar(request.name) ? "ok" : "missing";
    case ide::HostRequest::OpenWorkspace:
    case ide::HostRequest::OpenFile:
    case ide::HostRequest::Raise: {
        // The lock is held while the handler runs, so SetHandOverHandler returns only when no old
        // handler is still at work. The handler must not call SetHandOverHandler, SetHostCommand
        // or ExecuteCommand on this thread, nor wait for a thread that is blocked in one of them.
        std::lock_guard lock(handOverMutex_);
        return handOver_ ? handOver_(request) : "error unknown request";
    }
    default:
        return "error unknown request";
    }
}

void HostCore::SetHandOverHandler(HandOverHandler handler) {
    std::lock_guard lock(handOverMutex_);
    handOver_ = std::move(handler);
}

bool HostCore::StartChannel(std::string& error) {
    // The lambda runs on the channel's thread and uses this, so the channel must be stopped before
    // the core's other members go.
    return channel_.Start(
        ide::HostChannelPath(), [this](const ide::HostRequest& r) { return Answer(r); }, error);
}

void HostCore::StopChannel() {
    // This waits for a request that is being answered, so it must not be called from the hand-over
    // handler. Calling it again, or without a started channel, does nothing.
    channel_.Stop();
}

} // namespace orvix::hosting
