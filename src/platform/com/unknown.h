// The two interfaces every in-process server speaks: IUnknown (interface lookup and
// reference counting) and IClassFactory (creating instances of a class).
// An interface declares its identifier as `static constexpr GUID kIid`, and `using Base =`
// the interface it extends, when that is not IUnknown.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

#include <cstdint>

// The calling convention of COM methods: __stdcall on 32-bit Windows (the SDK's macro),
// the default one elsewhere. Every method of an interface and every override carries it.
#ifndef _WIN32
#define STDMETHODCALLTYPE
#endif

namespace orvix::com {

class IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{00000000-0000-0000-C000-000000000046}");

    // On success *object holds an added reference; on failure it is null.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(const IID& iid, void** object) = 0;
    virtual std::uint32_t STDMETHODCALLTYPE AddRef() = 0;
    virtual std::uint32_t STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    static constexpr IID kIid = GuidLiteral("{00000001-0000-0000-C000-000000000046}");

    // outer must be null: aggregation is not supported.
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, const IID& iid,
                                                     void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The entry points an in-process server module exports.
using DllGetClassObjectFn = HRESULT(STDMETHODCALLTYPE*)(const CLSID& clsid, const IID& iid,
                                                        void** object);
using DllCanUnloadNowFn = HRESULT(STDMETHODCALLTYPE*)();
using DllRegisterServerFn = HRESULT(STDMETHODCALLTYPE*)();
using DllUnregisterServerFn = HRESULT(STDMETHODCALLTYPE*)();

} // namespace orvix::com
