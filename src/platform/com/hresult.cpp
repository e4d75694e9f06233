#include "platform/com/hresult.h"

#include <cstdio>

namespace orvix::com {

std::string FormatHResult(HRESULT hr) {
    const char* name = nullptr;
    switch (hr) {
    case S_OK:
        name = "S_OK";
        break;
    case S_FALSE:
        name = "S_FALSE";
        break;
    case E_NOTIMPL:
        name = "E_NOTIMPL";
        break;
    case E_UNEXPECTED:
        name = "E_UNEXPECTED";
        break;
    case E_NOINTERFACE:
        name = "E_NOINTERFACE";
        break;
    case E_POINTER:
        name = "E_POINTER";
        break;
    case E_FAIL:
        name = "E_FAIL";
        break;
    case E_INVALIDARG:
        name = "E_INVALIDARG";
        break;
    case E_OUTOFMEMORY:
        name = "E_OUTOFMEMORY";
        break;
    case CLASS_E_NOAGGREGATION:
        name = "CLASS_E_NOAGGREGATION";
        break;
    case CLASS_E_CLASSNOTAVAILABLE:
        name = "CLASS_E_CLASSNOTAVAILABLE";
        break;
    default:
        break;
    }
    char text[64];
    if (name)
        std::snprintf(text, sizeof text, "0x%08X (%s)", static_cast<unsigned>(hr), name);
    else
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

} // namespace orvix::com
