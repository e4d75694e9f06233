// The module's exported COM entry points, its class factory and its load and unload.
#include "host/connect.h"
#include "host/entry_guard.h"
#include "host/orvix_app.h"
#include "host/registration.h"

// C linkage keeps the plain names by which a host looks the functions up, and default visibility
// exports them even if the module is built with hidden symbols.
#define ORVIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace orvix {

namespace {
// The class factory of CLSID_Connect: one static object, cached for the module's life.
class ConnectFactory final : public com::IClassFactory {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
        if (!object)
            return com::E_POINTER;
        if (iid == com::IUnknown::kIid || iid == com::IClassFactory::kIid) {
            *object = static_cast<com::IClassFactory*>(this);
            AddRef();
            return com::S_OK;
        }
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    // The factory is a static object and is not counted: the fixed answers never reach 0, so no
    // caller's Release can destroy it.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }

    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override {
        if (!object)
            return com::E_POINTER;
        *object = nullptr;
        // The connect object cannot become part of another object; *object is already null at this
        // point.
        if (outer)
            return com::CLASS_E_NOAGGREGATION;
        return GuardedEntry("CreateInstance", [&] {
            // The caller receives its own reference through QueryInterface. If iid is refused, the
            // new object goes away again when connect leaves scope.
            auto connect = com::MakeObject<CCommands>();
            return connect->QueryInterface(iid, object);
        });
    }
    // Uses the same lock as the constructor and destructor of CCommands, so a host can hold the
    // module without having an object.
    com::HRESULT LockServer(bool lock) override {
        if (lock)
            COrvixApp::Instance().Lock();
        else
            COrvixApp::Instance().Unlock();
        return com::S_OK;
    }

    virtual ~ConnectFactory() = default;
};

ConnectFactory& Factory() {
    // Built at the first request; the language makes this initialization thread-safe.
    static ConnectFactory factory;
    return factory;
}

// Module load and unload.
struct ModuleLifetime {
    ModuleLifetime() { COrvixApp::Instance().InitInstance(); }
    ~ModuleLifetime() { COrvixApp::Instance().ExitInstance(); }
};
// Being a namespace-scope object, it runs InitInstance while the module is loaded and ExitInstance
// when it is unloaded.
const ModuleLifetime moduleLifetime;
} // namespace

} // namespace orvix

ORVIX_EXPORT orvix::com::HRESULT DllGetClassObject(const orvix::com::CLSID& clsid,
                                                   const orvix::com::IID& iid, void** object) {
    using namespace orvix;
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    if (!(clsid == CLSID_Connect))
        return com::CLASS_E_CLASSNOTAVAILABLE;
    // The factory's own QueryInterface decides about iid, so only IUnknown and IClassFactory are
    // served.
    return Factory().QueryInterface(iid, object);
}

ORVIX_EXPORT orvix::com::HRESULT DllCanUnloadNow() {
    // S_FALSE keeps the module loaded.
    return orvix::COrvixApp::Instance().CanUnload() ? orvix::com::S_OK : orvix::com::S_FALSE;
}

ORVIX_EXPORT orvix::com::HRESULT DllRegisterServer() {
    return orvix::GuardedEntry("DllRegisterServer", [] { return orvix::RegisterServer(); });
}

ORVIX_EXPORT orvix::com::HRESULT DllUnregisterServer() {
    return orvix::GuardedEntry("DllUnregisterServer", [] { return orvix::UnregisterServer(); });
}
