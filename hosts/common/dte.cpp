/*
 * Puts COM objects in front of one shared IdeModel so that add-ins can drive the IDE through
 * automation interfaces. The application object is the entry: its collection getters make a new
 * wrapper on each call, and a collection's Item makes the wrapper for one element. Wrappers of
 * bars, commands and panes keep a name, not a pointer into the model, so they look the element up
 * again when used and can outlive it. Commands that are not built in leave through the router,
 * which is copied under a mutex and can be cut off by DetachRouter while add-ins still hold the
 * application object.
 */
#include "hosts/common/dte.h"

#include "hosts/common/ide_model.h"
#include "platform/com/object.h"
#include "platform/ide/extensions.h"
#include "platform/path_style.h"

#include <mutex>
#include <optional>

namespace orvix::hosting {

using com::Bstr;
using com::ComPtr;
using com::E_FAIL;
using com::E_INVALIDARG;
using com::E_POINTER;
using com::HRESULT;
using com::MakeObject;
using com::S_OK;

namespace {

using Model = std::shared_ptr<IdeModel>;

// The new string belongs to the caller, as usual for a BSTR out parameter. A null out is refused
// before anything is allocated.
HRESULT PutText(const std::string& text, com::BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = com::BstrFromUtf8(text);
    return S_OK;
}

// Automation counts are 32-bit signed, so the size is narrowed here for all the collections.
HRESULT PutCount(std::size_t count, std::int32_t* out) {
    if (!out)
        return E_POINTER;
    *out = static_cast<std::int32_t>(count);
    return S_OK;
}

// A collection's Item(index): a name (VT_BSTR) goes to find, a 1-based position (VT_I4)
// picks from the list that all gives. None for any other index.
template <class Find, class All>
auto LookUpItem(const com::VARIANT& index, Find find, All all)
    -> std::optional<typename decltype(all())::value_type> {
    if (index.vt == com::VT_BSTR)
        return find(com::Utf8FromBstr(index.bstrVal));
    // The list is fetched only for a position, so a lookup by name does not build it. With three
    // items, 1 gives items[0] and 3 gives items[2], while 0 and 4 give none. The lower bound is
    // needed by itself: 0 would pass the size test and then index with -1 converted to a huge
    // unsigned value.
    if (index.vt == com::VT_I4) {
        auto items = all();
        if (index.lVal >= 1 && static_cast<std::size_t>(index.lVal) <= items.size())
            return items[static_cast<std::size_t>(index.lVal - 1)];
    }
    return std::nullopt;
}

// Lets an object of ours be found again behind its interface pointer: it answers its own
// identifier with itself.
template <class T>
bool AnswerSelf(T* self, const com::IID& own, const com::IID& iid, void** object) {
    // Another identifier leaves object untouched and returns false.
    if (!(iid == own))
        return false;
    // The reference added here belongs to the asker, who must release or adopt it. The pointer is
    // stored as T itself, so the asker must cast the void pointer back to exactly that class, not
    // to one of its interfaces.
    self->AddRef();
    *object = self;
    return true;
}

// Hands an object's only local reference to the caller: Detach moves it out without a further
// AddRef or Release. Because object is taken by value, a null out still releases it when the
// function returns, so nothing leaks.
template <class I, class T> HRESULT Give(ComPtr<T> object, I** out) {
    if (!out)
        return E_POINTER;
    *out = object.Detach();
    return S_OK;
}

// Names of panes, windows and built-in commands are compared without regard to case.
bool SameName(const std::string& a, const std::string& b) {
    return platform::CompareNoCase(a, b) == 0;
}

// Identifies an add-in to the application object. AddNamedCommand2 reads the ProgID back through
// the interface to prefix the names of the commands it registers.
class AddInObject final : public com::ComObject<ide::IAddIn> {
public:
    AddInObject(std::string progId, std::string name)
        : progId_(std::move(progId)), name_(std::move(name)) {}
    HRESULT get_ProgID(com::BSTR* out) override { return PutText(progId_, out); }
    HRESULT get_Name(com::BSTR* out) override { return PutText(name_, out); }

private:
    std::string progId_, name_;
};

// A snapshot: caption and index are fixed when the object is made and do not follow later changes
// to the bar or the command.
class ControlObject final : public com::ComObject<ide::ICommandBarControl> {
public:
    ControlObject(std::string caption, std::int32_t index)
        : caption_(std::move(caption)), index_(index) {}
    HRESULT get_Caption(com::BSTR* out) override { return PutText(caption_, out); }
    HRESULT get_Index(std::int32_t* out) override {
        if (!out)
            return E_POINTER;
        *out = index_;
        return S_OK;
    }

private:
    std::string caption_;
    std::int32_t index_;
};

// The caption is the command's button text, or the command's name when the model no longer knows
// the command. The index is the 1-based position to report, not an offset into the controls.
ComPtr<ControlObject> MakeControl(IdeModel& model, const std::string& command, int index) {
    auto c = model.FindCommand(command);
    return MakeObject<ControlObject>(c ? c->buttonText : command, index);
}

// Refers to its bar by name and finds it anew for each call. Once the bar is gone from the model,
// get_Count gives E_FAIL and Item gives E_INVALIDARG.
class ControlsObject final : public com::ComObject<ide::ICommandBarControls> {
public:
    ControlsObject(Model model, std::string bar) : model_(std::move(model)), bar_(std::move(bar)) {}
    HRESULT get_Count(std::int32_t* out) override {
        if (!out)
            return E_POINTER;
        auto bar = model_->FindCommandBar(bar_);
        if (!bar)
            return E_FAIL;
        return PutCount(bar->controls.size(), out);
    }
    HRESULT Item(const com::VARIANT& index, ide::ICommandBarControl** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto bar = model_->FindCommandBar(bar_);
        // Only positions are accepted here, not captions. The missing bar is tested first because
        // the last test reads its controls. Index 2 picks controls[1], and the control made from
        // it reports 2 again.
        if (!bar || index.vt != com::VT_I4 || index.lVal < 1 ||
            static_cast<std::size_t>(index.lVal) > bar->controls.size())
            return E_INVALIDARG;
        return Give(MakeControl(*model_, bar->controls[static_cast<std::size_t>(index.lVal - 1)],
                                index.lVal),
                    out);
    }

private:
    Model model_;
    std::string bar_;
};

// Names a bar in the model without owning it: releasing this object leaves the bar in place, and
// only Delete removes it.
class CommandBarObject final : public com::ComObject<ide::ICommandBar> {
public:
    CommandBarObject(Model model, std::string name)
        : model_(std::move(model)), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    HRESULT get_Name(com::BSTR* out) override { return PutText(name_, out); }
    HRESULT get_Controls(ide::ICommandBarControls** out) override {
        // Checked here so that the caller learns of a deleted bar at once, rather than from the
        // first call on the controls.
        if (!model_->FindCommandBar(name_))
            return E_FAIL;
        return Give(MakeObject<ControlsObject>(model_, name_), out);
    }
    // The wrapper itself stays usable as an object after this; its name can still be read.
    HRESULT Delete() override { return model_->DeleteCommandBar(name_) ? S_OK : E_FAIL; }

    // Lets a command find the bar it is asked to put a control on.
    static constexpr com::IID kSelfIid = com::GuidLiteral("{3F0E8B52-11A4-4C77-9E25-7D6A0B1C9F01}");

protected:
    // Adds the private identifier to those the object answers, which is what
    // CommandObject::AddControl relies on.
    bool QueryExtra(const com::IID& iid, void** object) override {
        return AnswerSelf(this, kSelfIid, iid, object);
    }

private:
    Model model_;
    std::string name_;
};

class CommandBarsObject final : public com::ComObject<ide::ICommandBars> {
public:
    explicit CommandBarsObject(Model model) : model_(std::move(model)) {}
    HRESULT get_Count(std::int32_t* out) override {
        return PutCount(model_->CommandBars().size(), out);
    }
    HRESULT Item(const com::VARIANT& index, ide::ICommandBar** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        std::optional<CommandBarState> bar = LookUpItem(
            index, [&](const std::string& name) { return model_->FindCommandBar(name); },
            [&] { return model_->CommandBars(); });
        if (!bar)
            return E_INVALIDARG;
        // The wrapper takes the name as the model holds it, not as the caller spelled it in the
        // index.
        return Give(MakeObject<CommandBarObject>(model_, bar->name), out);
    }

private:
    Model model_;
};

// Holds the full command name, ProgID included, since that is the key the model and the router
// work with.
class CommandObject final : public com::ComObject<ide::ICommand> {
public:
    CommandObject(Model model, std::string name)
        : model_(std::move(model)), name_(std::move(name)) {}
    HRESULT get_Name(com::BSTR* out) override { return PutText(name_, out); }
    HRESULT Delete() override { return model_->DeleteCommand(name_) ? S_OK : E_FAIL; }
    HRESULT AddControl(com::IUnknown* owner, std::int32_t position,
                       ide::ICommandBarControl** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        void* self = nullptr;
        // An IUnknown could be any object. Only a CommandBarObject answers this identifier, so a
        // foreign owner is turned away here instead of being cast to the wrong class below.
        if (!owner || com::Failed(owner->QueryInterface(CommandBarObject::kSelfIid, &self)))
            return E_INVALIDARG;
        // Adopt takes over the reference that AnswerSelf added. Taking the pointer with another
        // AddRef would keep the bar object alive for good.
        ComPtr<CommandBarObject> bar =
            ComPtr<CommandBarObject>::Adopt(static_cast<CommandBarObject*>(self));
        // The model returns the position the control got, and 0 for failure. That result, not the
        // requested position, becomes the Index of the returned control.
        int used = model_->AddControl(bar->name(), name_, position);
        if (used == 0)
            return E_FAIL;
        return Give(MakeControl(*model_, name_, used), out);
    }

private:
    Model model_;
    std::string name_;
};

class CommandsObject final : public com::ComObject<ide::ICommands2> {
public:
    explicit CommandsObject(Model model) : model_(std::move(model)) {}
    HRESULT get_Count(std::int32_t* out) override {
        return PutCount(model_->Commands().size(), out);
    }
    // The unnamed second parameter has no influence on the lookup.
    HRESULT Item(const com::VARIANT& index, std::int32_t, ide::ICommand** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        std::optional<NamedCommand> command = LookUpItem(
            index, [&](const std::string& name) { return model_->FindCommand(name); },
            [&] { return model_->Commands(); });
        if (!command)
            return E_INVALIDARG;
        return Give(MakeObject<CommandObject>(model_, command->name), out);
    }
    // The parent bar and the position are accepted for the interface's sake but not used; the bar
    // is made from its name and type alone. A refusal by the model is reported as E_FAIL, with the
    // out pointer already null.
    HRESULT AddCommandBar(com::BSTR name, ide::vsCommandBarType type, ide::ICommandBar*,
                          std::int32_t, com::IUnknown** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        const std::string barName = com::Utf8FromBstr(name);
        if (!model_->AddCommandBar(barName, type))
            return E_FAIL;
        // Typed as ICommandBar first, so that the IUnknown handed out is the base of that
        // interface.
        ComPtr<ide::ICommandBar> bar = MakeObject<CommandBarObject>(model_, barName);
        *out = bar.Detach();
        return S_OK;
    }
    // Registers a command under its add-in's ProgID and returns a wrapper for it. The unnamed
    // parameters are ignored.
    HRESULT AddNamedCommand2(ide::IAddIn* addIn, com::BSTR name, com::BSTR buttonText,
                             com::BSTR tooltip, com::VARIANT_BOOL, const com::VARIANT& bitmap,
                             const com::VARIANT*, std::int32_t status, std::int32_t style,
                             std::int32_t controlType, ide::ICommand** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // The add-in is required because its ProgID becomes the first part of the command's name.
        if (!addIn)
            return E_INVALIDARG;
        Bstr progId;
        // An empty ProgID would produce a name starting with a dot and no owner to route it to.
        if (com::Failed(addIn->get_ProgID(progId.Receive())) || progId.size() == 0)
            return E_INVALIDARG;
        NamedCommand c;
        c.addIn = progId.Utf8();
        // An add-in "Tools.Connect" that registers "Build" gets "Tools.Connect.Build". The prefix
        // keeps equal short names of different add-ins apart, and lets HostCore find the add-in
        // from the name.
        c.name = c.addIn + "." + com::Utf8FromBstr(name);
        c.buttonText = com::Utf8FromBstr(buttonText);
        c.tooltip = com::Utf8FromBstr(tooltip);
        // The bitmap identifier may come signed or unsigned; a signed one keeps its bits, so -1
        // becomes 4294967295. A variant of another type leaves the field as NamedCommand
        // initialises it.
        if (bitmap.vt == com::VT_UI4)
            c.bitmapId = bitmap.ulVal;
        else if (bitmap.vt == com::VT_I4)
            c.bitmapId = static_cast<std::uint32_t>(bitmap.lVal);
        c.status = status;
        c.style = style;
        c.controlType = controlType;
        if (!model_->AddCommand(c))
            return E_FAIL;
        return Give(MakeObject<CommandObject>(model_, c.name), out);
    }

private:
    Model model_;
};

// Writes to a pane through two interfaces, one taking a BSTR and one taking raw bytes. Both end in
// PaneOutput under the pane's name, so wrappers with the same name write to the same pane.
class PaneObject final : public com::ComObject<ide::IOutputWindowPane, ide::IOrvixPaneText> {
public:
    PaneObject(Model model, std::string name) : model_(std::move(model)), name_(std::move(name)) {}
    HRESULT get_Name(com::BSTR* out) override { return PutText(name_, out); }
    HRESULT Activate() override {
        model_->ActivatePane(name_);
        return S_OK;
    }
    HRESULT OutputString(com::BSTR text) override {
        model_->PaneOutput(name_, com::BytesFromBstr(text));
        return S_OK;
    }
    // The explicit length lets text hold zero bytes and go without a terminator. At length 0 the
    // pointer is not read, so it may be null then.
    HRESULT OutputBytes(const char* text, std::uint32_t length) override {
        if (length > 0)
            model_->PaneOutput(name_, std::string(text, length));
        return S_OK;
    }
    HRESULT Clear() override {
        model_->ClearPane(name_);
        return S_OK;
    }

private:
    Model model_;
    std::string name_;
};

class PanesObject final : public com::ComObject<ide::IOutputWindowPanes> {
public:
    explicit PanesObject(Model model) : model_(std::move(model)) {}
    HRESULT get_Count(std::int32_t* out) override {
        return PutCount(model_->PaneNames().size(), out);
    }
    HRESULT Item(const com::VARIANT& index, ide::IOutputWindowPane** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Fetched once so that the search by name and the pick by position see the same list.
        const auto names = model_->PaneNames();
        std::optional<std::string> name = LookUpItem(
            index,
            [&](const std::string& wanted) -> std::optional<std::string> {
                // Returns the model's spelling of the first match, so asking for "build" can give
                // a wrapper named "Build". The lambda states its return type because a string and
                // nullopt would not deduce to one.
                for (const auto& n : names)
                    if (SameName(n, wanted))
                        return n;
                return std::nullopt;
            },
            [&] { return names; });
        // An empty name would make a wrapper that addresses no pane; Add refuses one as well.
        if (!name || name->empty())
            return E_INVALIDARG;
        return Give(MakeObject<PaneObject>(model_, *name), out);
    }
    HRESULT Add(com::BSTR name, ide::IOutputWindowPane** out) override {
        // Tested before AddPane so that a call with nowhere to put the result does not change the
        // model.
        if (!out)
            return E_POINTER;
        const std::string paneName = com::Utf8FromBstr(name);
        if (paneName.empty())
            return E_INVALIDARG;
        model_->AddPane(paneName);
        return Give(MakeObject<PaneObject>(model_, paneName), out);
    }

private:
    Model model_;
};

// The step between the output window's frame and its panes; it keeps nothing but the model.
class OutputWindowObject final : public com::ComObject<ide::IOutputWindow> {
public:
    explicit OutputWindowObject(Model model) : model_(std::move(model)) {}
    HRESULT get_OutputWindowPanes(ide::IOutputWindowPanes** out) override {
        return Give(MakeObject<PanesObject>(model_), out);
    }

private:
    Model model_;
};

// The window an add-in gets for "Output". Its get_Object leads on to IOutputWindow and from there
// to the panes.
class OutputWindowFrame final : public com::ComObject<ide::IWindow> {
public:
    explicit OutputWindowFrame(Model model) : model_(std::move(model)) {}
    HRESULT get_Caption(com::BSTR* out) override { return PutText("Output", out); }
    HRESULT get_Object(com::IUnknown** out) override {
        ComPtr<ide::IOutputWindow> window = MakeObject<OutputWindowObject>(model_);
        // Detach and Adopt move the one reference from the typed pointer to the IUnknown pointer,
        // leaving the count unchanged.
        return Give(ComPtr<com::IUnknown>::Adopt(window.Detach()), out);
    }

private:
    Model model_;
};

// Stands for an opened file and knows only its path, so it has no link to the model.
class DocumentWindow final : public com::ComObject<ide::IWindow> {
public:
    explicit DocumentWindow(std::string path) : path_(std::move(path)) {}
    HRESULT get_Caption(com::BSTR* out) override {
        // Keeps what follows the last slash: "/src/main.cpp" gives "main.cpp". Without a slash,
        // npos plus 1 wraps to 0 and the whole path is the caption.
        return PutText(path_.substr(path_.rfind('/') + 1), out);
    }
    // A document window offers no inner object. The out pointer is nulled even so, so that the
    // caller never reads an old value.
    HRESULT get_Object(com::IUnknown** out) override {
        if (out)
            *out = nullptr;
        return E_FAIL;
    }

private:
    std::string path_;
};

class WindowsObject final : public com::ComObject<ide::IWindows> {
public:
    explicit WindowsObject(Model model) : model_(std::move(model)) {}
    HRESULT Item(const com::VARIANT& index, ide::IWindow** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // There is no list of windows to count through, so positions are refused.
        if (index.vt != com::VT_BSTR)
            return E_INVALIDARG;
        const std::string kind = com::Utf8FromBstr(index.bstrVal);
        // The output window answers to its kind identifier and to its caption; other names fail,
        // those of opened documents included.
        if (SameName(kind, ide::kOutputWindowKind) || SameName(kind, "Output"))
            return Give(MakeObject<OutputWindowFrame>(model_), out);
        return E_INVALIDARG;
    }

private:
    Model model_;
};

// The text lives in the model, so every wrapper reads what any other has written.
class StatusBarObject final : public com::ComObject<ide::IStatusBar> {
public:
    explicit StatusBarObject(Model model) : model_(std::move(model)) {}
    HRESULT put_Text(com::BSTR text) override {
        model_->SetStatusText(com::Utf8FromBstr(text));
        return S_OK;
    }
    HRESULT get_Text(com::BSTR* out) override { return PutText(model_->StatusText(), out); }

private:
    Model model_;
};

class ItemOperationsObject final : public com::ComObject<ide::IItemOperations> {
public:
    explicit ItemOperationsObject(Model model) : model_(std::move(model)) {}
    HRESULT OpenFile(com::BSTR fileName, com::BSTR, ide::IWindow** window) override {
        const std::string path = com::Utf8FromBstr(fileName);
        // Only absolute paths are taken, since there is no folder here to resolve a relative one
        // against. The test for empty must come first, because front on an empty string is
        // undefined.
        if (path.empty() || path.front() != '/')
            return E_INVALIDARG;
        model_->OpenDocument(path);
        // Here the out pointer is optional: with null the file is opened all the same and no
        // window object is made.
        if (window)
            *window = MakeObject<DocumentWindow>(path).Detach();
        return S_OK;
    }

private:
    Model model_;
};

// The root of the automation objects. Its shared hold on the model keeps the model alive while an
// add-in still has a reference, even after the host is gone; the router has no such hold on the
// host and must be dropped.
class ApplicationObject final : public com::ComObject<ide::IDTE2> {
public:
    explicit ApplicationObject(DteParts parts) : parts_(std::move(parts)) {}

    HRESULT get_Commands(ide::ICommands** out) override {
        ComPtr<ide::ICommands2> commands = MakeObject<CommandsObject>(parts_.model);
        // Give receives a copy with its own reference and detaches that one; the local pointer
        // releases the first on return.
        return Give(commands, out);
    }
    HRESULT get_CommandBars(com::IUnknown** out) override {
        ComPtr<ide::ICommandBars> bars = MakeObject<CommandBarsObject>(parts_.model);
        return Give(ComPtr<com::IUnknown>::Adopt(bars.Detach()), out);
    }
    HRESULT get_Windows(ide::IWindows** out) override {
        return Give(MakeObject<WindowsObject>(parts_.model), out);
    }
    HRESULT get_StatusBar(ide::IStatusBar** out) override {
        return Give(MakeObject<StatusBarObject>(parts_.model), out);
    }
    HRESULT get_ItemOperations(ide::IItemOperations** out) override {
        return Give(MakeObject<ItemOperationsObject>(parts_.model), out);
    }
    HRESULT ExecuteCommand(com::BSTR commandName, com::BSTR commandArgs) override {
        const std::string name = com::Utf8FromBstr(commandName);
        // Built in, so it is handled before the router and still works after the router has been
        // dropped.
        if (SameName(name, "FileSaveAll"))
            return parts_.model->SaveAllDocuments() ? S_OK : E_FAIL;
        CommandRouter router;
        {
            // The lock covers only the copy. Calling the router under it would deadlock if the
            // command came back to ExecuteCommand on the same thread, because the mutex is not
            // recursive.
            std::lock_guard lock(routerMutex_);
            router = parts_.router;
        }
        // Without a router the answer is E_INVALIDARG, the same code HostCore::Route gives for an
        // unknown command.
        return router ? router(name, com::Utf8FromBstr(commandArgs)) : E_INVALIDARG;
    }
    // Lends the model without adding a reference. The pointer holds only while the application
    // object, or another owner of the model, is kept alive, and the caller must not release it.
    HRESULT get_WorkspaceSource(ide::IWorkspaceSource** out) override {
        if (!out)
            return E_POINTER;
        *out = parts_.model.get();
        return S_OK;
    }

    // Affects later commands only: a call that has already copied the router runs on, and this
    // does not wait for it.
    void DropRouter() {
        std::lock_guard lock(routerMutex_);
        parts_.router = nullptr;
    }

    // Must differ from the identifier of CommandBarObject. If they were equal, AddControl would
    // accept an application object as owner and cast it to a bar.
    static constexpr com::IID kSelfIid = com::GuidLiteral("{3F0E8B52-11A4-4C77-9E25-7D6A0B1C9F02}");

protected:
    bool QueryExtra(const com::IID& iid, void** object) override {
        return AnswerSelf(this, kSelfIid, iid, object);
    }

private:
    DteParts parts_;
    std::mutex routerMutex_;
};

} // namespace

// Returns the first reference. The host keeps it, and add-ins may keep theirs for longer.
com::ComPtr<ide::IDTE2> CreateApplicationObject(DteParts parts) {
    return MakeObject<ApplicationObject>(std::move(parts));
}

com::ComPtr<ide::IAddIn> CreateAddInObject(const std::string& progId, const std::string& name) {
    return MakeObject<AddInObject>(progId, name);
}

// Accepts null, and leaves alone an IDTE2 of another class, because such an object does not answer
// the private identifier.
void DetachRouter(ide::IDTE2* application) {
    void* self = nullptr;
    if (application &&
        com::Succeeded(application->QueryInterface(ApplicationObject::kSelfIid, &self))) {
        auto* app = static_cast<ApplicationObject*>(self);
        app->DropRouter();
        // Gives back the reference from QueryInterface. This may be the last one, so app is not
        // used afterwards.
        app->Release();
    }
}

} // namespace orvix::hosting
