// Result codes of the COM entry points: negative values are failures, 0 and 1 successes.
#pragma once

#include <cstdint>
#include <string>

#ifdef _WIN32
#include "platform/com/win32/sdk.h"
#endif

namespace orvix::com {

#ifdef _WIN32
using ::HRESULT;
#else
using HRESULT = std::int32_t;
#endif

constexpr HRESULT MakeHResult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

#ifdef _WIN32
// The SDK's own codes (constants of win32/sdk.h in place of its macros).
using ::CLASS_E_CLASSNOTAVAILABLE;
using ::CLASS_E_NOAGGREGATION;
using ::E_FAIL;
using ::E_INVALIDARG;
using ::E_NOINTERFACE;
using ::E_NOTIMPL;
using ::E_OUTOFMEMORY;
using ::E_POINTER;
using ::E_UNEXPECTED;
using ::S_FALSE;
using ::S_OK;
#else
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
#endif

constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}

// "0x80004005" and, for the codes above, their name in brackets.
std::string FormatHResult(HRESULT hr);

} // namespace orvix::com
