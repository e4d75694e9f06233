#include "platform/com/variant.h"

namespace orvix::com {

Variant::Variant(std::int32_t v) : Variant() {
    vt = VT_I4;
    lVal = v;
}
Variant::Variant(std::uint32_t v) : Variant() {
    vt = VT_UI4;
    ulVal = v;
}
Variant::Variant(bool v) : Variant() {
    vt = VT_BOOL;
    boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
}
Variant::Variant(std::string_view text) : Variant() {
    vt = VT_BSTR;
    bstrVal = BstrFromUtf8(text);
}
Variant::Variant(IUnknown* p) : Variant() {
    vt = VT_UNKNOWN;
    SetUnknown(*this, p);
    if (p)
        p->AddRef();
}
Variant::Variant(const Variant& other) : Variant() {
    com::VariantCopy(this, &other);
}
Variant& Variant::operator=(const Variant& other) {
    com::VariantCopy(this, &other);
    return *this;
}
Variant::~Variant() {
    com::VariantClear(this);
}

std::string Variant::Text() const {
    return vt == VT_BSTR ? Utf8FromBstr(bstrVal) : std::string();
}

} // namespace orvix::com
