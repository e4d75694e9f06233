// Our own additions to the IDE model, each with an identifier of its own:
// - IOrvixRunWait, answered by the Orvix connect object: a host waits until no CVS run is
//   active and learns the last run's exit code (the command-line host exits with it).
// - IOrvixPaneText, answered by our hosts' output panes: a block of text in one call, as
//   bytes, without the conversion to and from a BSTR that OutputString costs per line.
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

} // namespace orvix::ide
