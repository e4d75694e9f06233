// The Windows SDK's COM types for the COM layer on Windows. The SDK's result codes and
// VARIANT_TRUE/VARIANT_FALSE are macros, which would rewrite the layer's own qualified names
// (com::S_OK); here they become constants of the same names and values.
#pragma once

#include <windows.h>

#include <oleauto.h>

// Each value is taken while it is still the macro, then the macro goes.
inline constexpr ::HRESULT orvix_sdk_S_OK = S_OK;
inline constexpr ::HRESULT orvix_sdk_S_FALSE = S_FALSE;
inline constexpr ::HRESULT orvix_sdk_E_NOTIMPL = E_NOTIMPL;
inline constexpr ::HRESULT orvix_sdk_E_UNEXPECTED = E_UNEXPECTED;
inline constexpr ::HRESULT orvix_sdk_E_NOINTERFACE = E_NOINTERFACE;
inline constexpr ::HRESULT orvix_sdk_E_POINTER = E_POINTER;
inline constexpr ::HRESULT orvix_sdk_E_FAIL = E_FAIL;
inline constexpr ::HRESULT orvix_sdk_E_INVALIDARG = E_INVALIDARG;
inline constexpr ::HRESULT orvix_sdk_E_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr ::HRESULT orvix_sdk_CLASS_E_NOAGGREGATION = CLASS_E_NOAGGREGATION;
inline constexpr ::HRESULT orvix_sdk_CLASS_E_CLASSNOTAVAILABLE = CLASS_E_CLASSNOTAVAILABLE;
inline constexpr ::VARIANT_BOOL orvix_sdk_VARIANT_TRUE = VARIANT_TRUE;
inline constexpr ::VARIANT_BOOL orvix_sdk_VARIANT_FALSE = VARIANT_FALSE;
#undef S_OK
#undef S_FALSE
#undef E_NOTIMPL
#undef E_UNEXPECTED
#undef E_NOINTERFACE
#undef E_POINTER
#undef E_FAIL
#undef E_INVALIDARG
#undef E_OUTOFMEMORY
#undef CLASS_E_NOAGGREGATION
#undef CLASS_E_CLASSNOTAVAILABLE
#undef VARIANT_TRUE
#undef VARIANT_FALSE
inline constexpr ::HRESULT S_OK = orvix_sdk_S_OK;
inline constexpr ::HRESULT S_FALSE = orvix_sdk_S_FALSE;
inline constexpr ::HRESULT E_NOTIMPL = orvix_sdk_E_NOTIMPL;
inline constexpr ::HRESULT E_UNEXPECTED = orvix_sdk_E_UNEXPECTED;
inline constexpr ::HRESULT E_NOINTERFACE = orvix_sdk_E_NOINTERFACE;
inline constexpr ::HRESULT E_POINTER = orvix_sdk_E_POINTER;
inline constexpr ::HRESULT E_FAIL = orvix_sdk_E_FAIL;
inline constexpr ::HRESULT E_INVALIDARG = orvix_sdk_E_INVALIDARG;
inline constexpr ::HRESULT E_OUTOFMEMORY = orvix_sdk_E_OUTOFMEMORY;
inline constexpr ::HRESULT CLASS_E_NOAGGREGATION = orvix_sdk_CLASS_E_NOAGGREGATION;
inline constexpr ::HRESULT CLASS_E_CLASSNOTAVAILABLE = orvix_sdk_CLASS_E_CLASSNOTAVAILABLE;
inline constexpr ::VARIANT_BOOL VARIANT_TRUE = orvix_sdk_VARIANT_TRUE;
inline constexpr ::VARIANT_BOOL VARIANT_FALSE = orvix_sdk_VARIANT_FALSE;
