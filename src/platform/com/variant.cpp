/*
 * Keeps ownership of a VARIANT's payload in step with its tag: a BSTR is allocated and freed, an
 * interface is counted, numbers are plain copies. The Variant class builds on these functions, and
 * its copying, assignment and destruction go through VariantCopy or VariantClear.
 */
#include "platform/com/variant.h"

namespace orvix::com {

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
    // Emptying the tag makes a second clear harmless.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
    if (!dst || !src)
        return E_POINTER;
    // Clearing dst would destroy the source here.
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
    // Set last, so the error returns above leave dst empty rather than tagged with a payload it
    // lacks.
    dst->vt = src->vt;
    return S_OK;
}

Variant::Variant(std::int32_t v) {
    vt = VT_I4;
    lVal = v;
}
Variant::Variant(std::uint32_t v) {
    vt = VT_UI4;
    ulVal = v;
}
Variant::Variant(bool v) {
    vt = VT_BOOL;
    boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}
Variant::Variant(std::string_view text) {
    vt = VT_BSTR;
    bstrVal = BstrFromUtf8(text);
}
Variant::Variant(IUnknown* p) {
    vt = VT_UNKNOWN;
    punkVal = p;
    if (p)
        p->AddRef();
}
// VARIANT() makes this object empty first, because VariantCopy clears its target and would
// otherwise act on an indeterminate tag.
Variant::Variant(const Variant& other) : VARIANT() {
    VariantCopy(this, &other);
}
Variant& Variant::operator=(const Variant& other) {
    VariantCopy(this, &other);
    return *this;
}
Variant::~Variant() {
    VariantClear(this);
}

std::string Variant::Text() const {
    return vt == VT_BSTR ? Utf8FromBstr(bstrVal) : std::string();
}

} // namespace orvix::com
