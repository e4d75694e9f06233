// The BSTR and VARIANT calls of OLE Automation, for a system without it: a BSTR is a block
// of UTF-16 with its length in bytes in front of it, as the real one is laid out.
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace orvix::com {

namespace {
std::uint32_t* Header(const OLECHAR* text) {
    return reinterpret_cast<std::uint32_t*>(const_cast<char*>(reinterpret_cast<const char*>(text)) -
                                            sizeof(std::uint32_t));
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
    constexpr std::uint32_t kMax =
        (std::numeric_limits<std::uint32_t>::max() - 8) / sizeof(OLECHAR) - 1;
    if (length > kMax)
        return nullptr;
    std::size_t bytes = sizeof(std::uint32_t) + (std::size_t{length} + 1) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    const std::uint32_t byteLength = length * sizeof(OLECHAR);
    std::memcpy(block, &byteLength, sizeof byteLength);
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
    if (text)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text)
        return nullptr;
    std::uint32_t n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
    if (text)
        std::free(Header(text));
}

std::uint32_t SysStringLen(const OLECHAR* text) {
    if (!text)
        return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, Header(text), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT* v) {
    v->vt = VT_EMPTY;
    v->lVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v)
        return E_POINTER;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_UNKNOWN && v->punkVal)
        v->punkVal->Release();
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
    if (!dst || !src)
        return E_POINTER;
    if (dst == src)
        return S_OK;
    VariantClear(dst);
    switch (src->vt) {
    case VT_EMPTY:
        break;
    case VT_I4:
        dst->lVal = src->lVal;
        break;
    case VT_UI4:
        dst->ulVal = src->ulVal;
        break;
    case VT_BOOL:
        dst->boolVal = src->boolVal;
        break;
    case VT_BSTR:
        dst->bstrVal =
            src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
        if (src->bstrVal && !dst->bstrVal)
            return E_OUTOFMEMORY;
        break;
    case VT_UNKNOWN:
        dst->punkVal = src->punkVal;
        if (dst->punkVal)
            dst->punkVal->AddRef();
        break;
    default:
        return E_INVALIDARG;
    }
    dst->vt = src->vt;
    return S_OK;
}

} // namespace orvix::com
