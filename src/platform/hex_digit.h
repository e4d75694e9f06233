// The value of one hexadecimal digit, for the small text formats we parse by hand.
#pragma once

namespace orvix::platform {

// 0 to 15 for a hexadecimal digit in either case, -1 for anything else.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace orvix::platform
