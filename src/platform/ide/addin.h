// What an add-in's connect object implements for its host: the connection lifecycle
// (IDTExtensibility2) and the command target (IDTCommandTarget), with their enumerations.
#pragma once

#include "platform/ide/automation.h"

namespace orvix::ide {

// The fixed 32-bit type and these values are part of the binary interface between host and add-in,
// so renumbering one changes what the other side understands.
enum ext_ConnectMode : std::int32_t {
    ext_cm_AfterStartup = 0,
    ext_cm_Startup = 1,
    ext_cm_External = 2,
    ext_cm_CommandLine = 3,
    ext_cm_Solution = 4,
    ext_cm_UISetup = 5,
};

enum ext_DisconnectMode : std::int32_t {
    ext_dm_HostShutdown = 0,
    ext_dm_UserClosed = 1,
    ext_dm_UISetupComplete = 2,
    ext_dm_SolutionClosed = 3,
};

enum vsCommandStatusTextWanted : std::int32_t {
    vsCommandStatusTextWantedNone = 0,
    vsCommandStatusTextWantedName = 1,
    vsCommandStatusTextWantedStatus = 2,
};

enum vsCommandExecOption : std::int32_t {
    vsCommandExecOptionDoDefault = 0,
    vsCommandExecOptionPromptUser = 1,
    vsCommandExecOptionDoNotPromptUser = 2,
    vsCommandExecOptionShowHelp = 3,
};

// The order of the virtual methods fixes their vtable slots. A method added, moved or removed here
// breaks a host or add-in built against the old layout, so a changed interface needs a new kIid.
class IDTExtensibility2 : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}");
    // application answers IDTE2, addInInst answers IAddIn; custom may be null.
    virtual HRESULT STDMETHODCALLTYPE OnConnection(IUnknown* application,
                                                   ext_ConnectMode connectMode, IUnknown* addInInst,
                                                   VARIANT* custom) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode removeMode,
                                                      VARIANT* custom) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnAddInsUpdate(VARIANT* custom) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnStartupComplete(VARIANT* custom) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnBeginShutdown(VARIANT* custom) = 0;

protected:
    // Protected and non-virtual: deleting through an interface pointer does not compile, so
    // lifetime stays with Release, and no destructor entry enters the vtable.
    ~IDTExtensibility2() = default;
};

class IDTCommandTarget : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{7EF39A3E-590D-4879-88D4-C9BE5BCFD92E}");
    // statusOption takes vsCommandStatus bits, which combine: supported (1) with enabled (2) gives
    // 3. That OR yields an integer, so an implementation casts it back before storing it.
    virtual HRESULT STDMETHODCALLTYPE QueryStatus(BSTR cmdName,
                                                  vsCommandStatusTextWanted neededText,
                                                  vsCommandStatus* statusOption,
                                                  VARIANT* commandText) = 0;
    // handled tells the host whether the command was taken, separately from the HRESULT, which
    // reports how the call itself went.
    virtual HRESULT STDMETHODCALLTYPE Exec(BSTR cmdName, vsCommandExecOption executeOption,
                                           VARIANT* variantIn, VARIANT* variantOut,
                                           VARIANT_BOOL* handled) = 0;

protected:
    ~IDTCommandTarget() = default;
};

} // namespace orvix::ide
