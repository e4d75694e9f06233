// VARIANT: the tagged value COM passes where a parameter may have several types. Only
// the kinds this system passes exist: empty, bool, 32-bit signed and unsigned integers,
// BSTR text and an interface pointer. Variant owns one and clears it when it goes.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvix::com {

#ifdef _WIN32
// The SDK's VARIANT (24 bytes on x64, 16 on x86) and its calls.
using ::VARIANT;
using ::VARIANT_BOOL;
using ::VARIANT_FALSE;
using ::VARIANT_TRUE;
using ::VARTYPE;
#else
using VARTYPE = std::uint16_t;
#endif
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_UI4 = 19;

#ifndef _WIN32
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1; // all bits set
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        std::int32_t lVal;
        std::uint32_t ulVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
    };
    VARIANT() : lVal(0) {}
};
#endif

// OLE Automation's calls on Windows, the substitute's elsewhere.
void VariantInit(VARIANT* v);
// Frees the text or releases the interface, and leaves the variant empty.
HRESULT VariantClear(VARIANT* v);
// Clears dst, then copies src into it (a new BSTR, an added reference).
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);

// The interface a VT_UNKNOWN variant holds, as the layer's IUnknown (the SDK's VARIANT types
// it as its own IUnknown, which has the same three entries).
inline IUnknown* UnknownOf(const VARIANT& v) {
    return reinterpret_cast<IUnknown*>(v.punkVal);
}
inline void SetUnknown(VARIANT& v, IUnknown* p) {
    v.punkVal = reinterpret_cast<decltype(v.punkVal)>(p);
}

class Variant : public VARIANT {
public:
    Variant() { com::VariantInit(this); }
    explicit Variant(std::int32_t v);
    explicit Variant(std::uint32_t v);
    explicit Variant(bool v);
    explicit Variant(std::string_view text);
    explicit Variant(const char* text) : Variant(std::string_view(text)) {}
    // Takes a new reference on p.
    explicit Variant(IUnknown* p);
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant();

    // The text of a VT_BSTR variant, else empty.
    std::string Text() const;
};

} // namespace orvix::com
