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

using VARTYPE = std::uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_UI4 = 19;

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

void VariantInit(VARIANT* v);
// Frees the text or releases the interface, and leaves the variant empty.
HRESULT VariantClear(VARIANT* v);
// Clears dst, then copies src into it (a new BSTR, an added reference).
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);

class Variant : public VARIANT {
public:
    Variant() = default;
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
