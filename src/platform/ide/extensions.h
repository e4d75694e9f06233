// Our own additions to the IDE model, each with an identifier of its own:
// - IOrvixRunWait, answered by the Orvix connect object: a host waits until no CVS run is
//   active and learns the last run's exit code (the command-line host exits with it).
// - IOrvixPaneText, answered by our hosts' output panes: a block of text in one call, as
//   bytes, without the conversion to and from a BSTR that OutputString costs per line.
// - IOrvixTargetCommands, answered by the Orvix connect object: the commands a host offers
//   on the nodes of its Solution Explorer (a solution, a project, a folder), run on the
//   paths the host hands over instead of the current file; and the cvs edit offered when
//   the user starts typing into a read-only file.
#pragma once

#include "platform/ide/automation.h"

namespace orvix::platform {
class IPrompts;
}

namespace orvix::ide {

class IOrvixRunWait : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{9C4B1F60-2D8E-4A57-B3C1-6E0F4D2A7B85}");
    // Waits up to timeoutMs (0: just looks) for no run to be active. S_OK when idle,
    // S_FALSE when a run is still active after the time limit. exitCode (may be null)
    // receives the exit code of the last run that ended, 0 when none has run, 1 when the
    // last command ran nothing because of an error (no file to work on, say).
    virtual HRESULT STDMETHODCALLTYPE WaitForIdle(std::uint32_t timeoutMs,
                                                  std::int32_t* exitCode) = 0;

protected:
    ~IOrvixRunWait() = default;
};

class IOrvixPaneText : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{9C4B1F60-2D8E-4A57-B3C1-6E0F4D2A7B87}");
    // Appends the bytes to the pane as they are, as OutputString of the same text would
    // (any number of lines; the bytes need not be UTF-8). Any thread.
    virtual HRESULT STDMETHODCALLTYPE OutputBytes(const char* text, std::uint32_t length) = 0;

protected:
    ~IOrvixPaneText() = default;
};

class IOrvixTargetCommands : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{9C4B1F60-2D8E-4A57-B3C1-6E0F4D2A7B89}");
    // The command at index (from 0, in menu order): the name ExecOnTargets takes (a full
    // command name; it may be one that takes targets only) and its menu text, with "&"
    // before the access key. E_INVALIDARG past the last. IDE thread.
    virtual HRESULT STDMETHODCALLTYPE GetTargetCommand(std::uint32_t index, BSTR* name,
                                                       BSTR* text) = 0;
    // Runs the named command on the paths (count of them, each a full path of a file or a
    // folder). handled (may be null) is false for a name that takes no targets. IDE thread.
    virtual HRESULT STDMETHODCALLTYPE ExecOnTargets(BSTR name, const char* const* paths,
                                                    std::uint32_t count, VARIANT_BOOL* handled) = 0;
    // The user began typing into the read-only file at path. When the file belongs to a
    // working copy and the add-in offers it, asks whether to run cvs edit, and on Yes starts
    // it: S_OK, with started true when an edit run was started (the host lets the typing
    // go on once no run is active and the file is writable) and false when the user
    // declined. S_FALSE when nothing was offered: the typing is none of the add-in's
    // business. IDE thread.
    virtual HRESULT STDMETHODCALLTYPE EditBeforeTyping(const char* path, VARIANT_BOOL* started) = 0;

protected:
    ~IOrvixTargetCommands() = default;
};

} // namespace orvix::ide
