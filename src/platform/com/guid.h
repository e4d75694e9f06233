// Globally unique identifiers of classes and interfaces, written as
// "{16AE9B51-5E1E-455C-AA6A-7662BED42682}" in the registry and in code.
#pragma once

#include "platform/hex_digit.h"

#ifdef _WIN32
#include "platform/com/win32/sdk.h"
#endif

#include <cstdint>
#include <string>
#include <string_view>

namespace orvix::com {

#ifdef _WIN32
using ::CLSID;
using ::GUID;
using ::IID;
#else
struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
#endif

// Field by field, also where the system's own == is not constexpr.
constexpr bool SameGuid(const GUID& a, const GUID& b) {
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}

namespace detail {
using platform::HexDigit;
constexpr bool ReadHex(std::string_view text, std::size_t pos, std::size_t digits,
                       std::uint32_t& value) {
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        int d = HexDigit(text[pos + i]);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}
} // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the braces may be left out. Hex digits
// in either case. False (and guid unchanged) for anything else.
constexpr bool ParseGuid(std::string_view text, GUID& guid) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return false;
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        return false;
    GUID g{};
    std::uint32_t v = 0;
    if (!detail::ReadHex(text, 0, 8, v))
        return false;
    g.Data1 = v;
    if (!detail::ReadHex(text, 9, 4, v))
        return false;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!detail::ReadHex(text, 14, 4, v))
        return false;
    g.Data3 = static_cast<std::uint16_t>(v);
    constexpr std::size_t offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!detail::ReadHex(text, offsets[i], 2, v))
            return false;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    guid = g;
    return true;
}

// A GUID written in the source; a malformed literal does not compile.
consteval GUID GuidLiteral(std::string_view text) {
    GUID g{};
    if (!ParseGuid(text, g))
        throw "malformed GUID literal";
    return g;
}

// "{16AE9B51-5E1E-455C-AA6A-7662BED42682}": braces, upper-case hex digits.
std::string FormatGuid(const GUID& guid);

} // namespace orvix::com
