// The IDE automation model an add-in is given: the application object (DTE2) and what
// hangs off it — named commands, command bars, windows with the output window and its
// panes, the status bar and item operations. Our own COM interfaces, shaped like the IDE's;
// a host implements them and the add-in calls nothing else.
//
// Conventions: texts are BSTRs, in-parameters stay the caller's, out-parameters are the
// callee's gift (free or release them). Collections take a VARIANT index: a name
// (VT_BSTR, compared without regard to case) or a 1-based position (VT_I4).
// Pane output and the status bar may be called from any thread; everything else from the
// host's user-interface thread.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

#include <cstdint>

namespace orvix::ide {

class IWorkspaceSource;

using com::BSTR;
using com::GuidLiteral;
using com::HRESULT;
using com::IID;
using com::IUnknown;
using com::VARIANT;
using com::VARIANT_BOOL;

enum vsCommandBarType : std::int32_t {
    vsCommandBarTypePopup = 10,
    vsCommandBarTypeToolbar = 23,
    vsCommandBarTypeMenu = 24,
};

enum vsCommandStatus : std::int32_t {
    vsCommandStatusUnsupported = 0,
    vsCommandStatusSupported = 1,
    vsCommandStatusEnabled = 2,
    vsCommandStatusLatched = 4,
    vsCommandStatusNinched = 8,
    vsCommandStatusInvisible = 16,
};

enum vsCommandStyle : std::int32_t {
    vsCommandStylePict = 1,
    vsCommandStyleText = 2,
    vsCommandStylePictAndText = 3,
};

enum vsCommandControlType : std::int32_t {
    vsCommandControlTypeButton = 2,
};

// The output window's kind, as Windows.Item takes it.
inline constexpr const char* kOutputWindowKind = "{34E76E81-EE4A-11D0-AE2E-00A0C90FFFC3}";
// The view kind "any" of ItemOperations.OpenFile.
inline constexpr const char* kViewKindAny = "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}";

class IAddIn : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{53A87FA1-CE93-48BF-958B-C6DA793C5028}");
    virtual HRESULT STDMETHODCALLTYPE get_ProgID(BSTR* progId) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;

protected:
    ~IAddIn() = default;
};

class ICommandBarControl : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B10}");
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) = 0;
    // 1-based position on its bar.
    virtual HRESULT STDMETHODCALLTYPE get_Index(std::int32_t* index) = 0;

protected:
    ~ICommandBarControl() = default;
};

class ICommandBarControls : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B11}");
    virtual HRESULT STDMETHODCALLTYPE get_Count(std::int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(const VARIANT& index, ICommandBarControl** control) = 0;

protected:
    ~ICommandBarControls() = default;
};

class ICommandBar : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B12}");
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Controls(ICommandBarControls** controls) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;

protected:
    ~ICommandBar() = default;
};

// The command bar collection (_CommandBars).
class ICommandBars : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{83D31B2E-9990-4275-AE39-77D1FB5BBCD9}");
    virtual HRESULT STDMETHODCALLTYPE get_Count(std::int32_t* count) = 0;
    // E_INVALIDARG when there is no such bar.
    virtual HRESULT STDMETHODCALLTYPE Item(const VARIANT& index, ICommandBar** bar) = 0;

protected:
    ~ICommandBars() = default;
};

class ICommand : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B13}");
    // The full name, "ProgID.Name".
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE Delete() = 0;
    // owner: an ICommandBar; position from 1 (beyond the end appends).
    virtual HRESULT STDMETHODCALLTYPE AddControl(IUnknown* owner, std::int32_t position,
                                                 ICommandBarControl** control) = 0;

protected:
    ~ICommand() = default;
};

class ICommands : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B14}");
    virtual HRESULT STDMETHODCALLTYPE get_Count(std::int32_t* count) = 0;
    // index: the full name or a position; id is -1 for "any". E_INVALIDARG when not found.
    virtual HRESULT STDMETHODCALLTYPE Item(const VARIANT& index, std::int32_t id,
                                           ICommand** command) = 0;
    // The new bar; parent may be null.
    virtual HRESULT STDMETHODCALLTYPE AddCommandBar(BSTR name, vsCommandBarType type,
                                                    ICommandBar* parent, std::int32_t position,
                                                    IUnknown** bar) = 0;

protected:
    ~ICommands() = default;
};

class ICommands2 : public ICommands {
public:
    static constexpr IID kIid = GuidLiteral("{7EAA857B-2356-494B-9E13-0F6EEFA86E43}");
    using Base = ICommands;
    // Registers "ProgID.name" for the add-in. bitmap: VT_UI4 or VT_I4 id; contextGuids may
    // be null. Fails when a command of that name exists already.
    virtual HRESULT STDMETHODCALLTYPE AddNamedCommand2(
        IAddIn* addIn, BSTR name, BSTR buttonText, BSTR tooltip, VARIANT_BOOL msoButton,
        const VARIANT& bitmap, const VARIANT* contextGuids, std::int32_t status, std::int32_t style,
        std::int32_t controlType, ICommand** command) = 0;

protected:
    ~ICommands2() = default;
};

class IOutputWindowPane : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B15}");
    virtual HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) = 0;
    // Any thread.
    virtual HRESULT STDMETHODCALLTYPE Activate() = 0;
    // Any thread; the text usually is one line ending in "\n".
    virtual HRESULT STDMETHODCALLTYPE OutputString(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;

protected:
    ~IOutputWindowPane() = default;
};

class IOutputWindowPanes : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B16}");
    virtual HRESULT STDMETHODCALLTYPE get_Count(std::int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Item(const VARIANT& index, IOutputWindowPane** pane) = 0;
    virtual HRESULT STDMETHODCALLTYPE Add(BSTR name, IOutputWindowPane** pane) = 0;

protected:
    ~IOutputWindowPanes() = default;
};

class IOutputWindow : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{EAB0A63D-C3A8-496E-9ACF-A82CEF6A43B3}");
    virtual HRESULT STDMETHODCALLTYPE get_OutputWindowPanes(IOutputWindowPanes** panes) = 0;

protected:
    ~IOutputWindow() = default;
};

class IWindow : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B17}");
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* caption) = 0;
    // The tool window's own object (the output window's is an IOutputWindow).
    virtual HRESULT STDMETHODCALLTYPE get_Object(IUnknown** object) = 0;

protected:
    ~IWindow() = default;
};

class IWindows : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B18}");
    // index: a window kind "{...}" or a caption. E_INVALIDARG when not found.
    virtual HRESULT STDMETHODCALLTYPE Item(const VARIANT& index, IWindow** window) = 0;

protected:
    ~IWindows() = default;
};

class IStatusBar : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B19}");
    // Any thread. An empty text clears the bar.
    virtual HRESULT STDMETHODCALLTYPE put_Text(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) = 0;

protected:
    ~IStatusBar() = default;
};

class IItemOperations : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{5A2C1C48-3B66-4D47-9C31-0E6E5C5E9B1A}");
    // Opens the file in an editor and makes it the active document; window may be null.
    virtual HRESULT STDMETHODCALLTYPE OpenFile(BSTR fileName, BSTR viewKind, IWindow** window) = 0;

protected:
    ~IItemOperations() = default;
};

class IDTE2 : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{2EE1E9FA-0AFE-4348-A89F-ED9CB45C99CF}");
    virtual HRESULT STDMETHODCALLTYPE get_Commands(ICommands** commands) = 0;
    // An object that answers ICommandBars.
    virtual HRESULT STDMETHODCALLTYPE get_CommandBars(IUnknown** commandBars) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Windows(IWindows** windows) = 0;
    // Any thread.
    virtual HRESULT STDMETHODCALLTYPE get_StatusBar(IStatusBar** statusBar) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ItemOperations(IItemOperations** operations) = 0;
    // Runs a named command ("FileSaveAll", or an add-in's "ProgID.Name"); args may be null.
    virtual HRESULT STDMETHODCALLTYPE ExecuteCommand(BSTR commandName, BSTR commandArgs) = 0;
    // What the workspace module reads: solution, active and open documents. Borrowed: it
    // lives as long as this object.
    virtual HRESULT STDMETHODCALLTYPE get_WorkspaceSource(IWorkspaceSource** source) = 0;

protected:
    ~IDTE2() = default;
};

} // namespace orvix::ide
