// The BSTR and VARIANT calls on Windows: OLE Automation's own, so that a BSTR or VARIANT
// of ours can be freed by anyone in the process and the other way round.
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace orvix::com {

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
    return ::SysAllocStringLen(text, length);
}

BSTR SysAllocString(const OLECHAR* text) {
    return ::SysAllocString(text);
}

void SysFreeString(BSTR text) {
    ::SysFreeString(text);
}

std::uint32_t SysStringLen(const OLECHAR* text) {
    return ::SysStringLen(const_cast<BSTR>(text));
}

void VariantInit(VARIANT* v) {
    ::VariantInit(v);
}

HRESULT VariantClear(VARIANT* v) {
    return ::VariantClear(v);
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src) {
    // The SDK's declaration lacks the const; the source is not changed.
    return ::VariantCopy(dst, const_cast<VARIANT*>(src));
}

} // namespace orvix::com
