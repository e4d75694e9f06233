/*
 * Turns a GUID into its braced registry text, ready for ParseGuid to read back.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace orvix::com {

std::string FormatGuid(const GUID& g) {
    // Thirty-eight characters, 32 digits, four hyphens and two braces, plus the terminating null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), unsigned{g.Data2}, unsigned{g.Data3},
                  unsigned{g.Data4[0]}, unsigned{g.Data4[1]}, unsigned{g.Data4[2]},
                  unsigned{g.Data4[3]}, unsigned{g.Data4[4]}, unsigned{g.Data4[5]},
                  unsigned{g.Data4[6]}, unsigned{g.Data4[7]});
    return text;
}

} // namespace orvix::com
