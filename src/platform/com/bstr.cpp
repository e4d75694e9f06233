/*
 * Allocates length-prefixed strings and converts text between UTF-8 and UTF-16. Callers hold a
 * pointer to the characters while the malloc block starts four bytes earlier, so measuring and
 * freeing both step back through one helper. Two converters, one each way, do the decoding; a flag
 * selects whether malformed input is replaced or carried through for a round trip.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace orvix::com {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Valid only for a pointer that SysAllocStringLen returned; for any other, the four bytes before
// it are not a length.
std::uint32_t* Header(const OLECHAR* text) {
    return reinterpret_cast<std::uint32_t*>(const_cast<char*>(reinterpret_cast<const char*>(text)) -
                                            sizeof(std::uint32_t));
}

// Expects c to be at most 0x10FFFF. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
        // DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}
} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
    // At this limit, 2147483642 units, the byte length is 4294967284 and still fits the 32-bit
    // prefix.
    constexpr std::uint32_t kMax =
        (std::numeric_limits<std::uint32_t>::max() - 8) / sizeof(OLECHAR) - 1;
    if (length > kMax)
        return nullptr;
    std::size_t bytes = sizeof(std::uint32_t) + (std::size_t{length} + 1) * sizeof(OLECHAR);
    auto* block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    // The prefix leaves out the terminator: two characters store 4, in a block of 10 bytes.
    const std::uint32_t byteLength = length * sizeof(OLECHAR);
    std::memcpy(block, &byteLength, sizeof byteLength);
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
    // Null text gives a zeroed buffer of the requested length for the caller to fill. Copying by
    // length keeps embedded zeros.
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
    // The length comes from the prefix, so a zero inside the text does not end it.
    std::memcpy(&bytes, Header(text), sizeof bytes);
    return bytes / sizeof(OLECHAR);
}

namespace {
// A byte that is not part of valid UTF-8 becomes the lone low surrogate U+DC00 + byte when
// escaping, so that any byte string comes back whole; otherwise U+FFFD.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the ASCII run at the start of s: most text is ASCII and converts a unit a
// byte, without decoding.
template <class Char> std::size_t AsciiPrefix(std::basic_string_view<Char> s) {
    std::size_t i = 0;
    // Where char is signed, byte C3 is negative and widens to FFFFFFC3, so the comparison still
    // stops there.
    while (i < s.size() && static_cast<std::uint32_t>(s[i]) < 0x80)
        ++i;
    return i;
}

std::u16string ToUtf16(std::string_view s, bool escape) {
    std::u16string out;
    const std::size_t ascii = AsciiPrefix(s);
    out.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(ascii));
    if (ascii == s.size())
        return out;
    // Enough for the whole result, since no sequence yields more units than it has bytes.
    out.reserve(s.size());
    std::size_t i = ascii;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t c;
        std::size_t extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or one from F8 up cannot start a sequence, so it is dealt
            // with alone.
            AppendUtf16(out, escape ? static_cast<char32_t>(kEscapeBase + b) : kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        // On leaving, j counts the lead byte and the continuation bytes accepted; it reaches extra
        // + 1 only for a complete sequence. C3 A9 gives (3 << 6) | 0x29 = E9.
        for (; j <= extra && i + j < s.size(); ++j) {
            auto cb = static_cast<unsigned char>(s[i + j]);
            if ((cb & 0xC0) != 0x80)
                break;
            c = (c << 6) | (cb & 0x3F);
        }
        // The smallest code point allowed for each number of continuation bytes; it rejects
        // overlong forms such as C0 80, which decodes to 0.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        const bool broken = j <= extra; // truncated or broken sequence
        // Only the lead byte is escaped, and the bytes after it are examined again. Encoded
        // surrogates count as invalid too: ED B2 80 would decode to DC80 and later be taken for an
        // escaped byte 80.
        if (escape && (broken || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
            AppendUtf16(out, static_cast<char32_t>(kEscapeBase + b));
            ++i;
            continue;
        }
        if (broken) {
            AppendUtf16(out, kReplacement);
            // Skips just the bytes accepted, so E2 82 41 becomes one U+FFFD followed by the letter
            // A.
            i += j;
            continue;
        }
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = kReplacement;
        AppendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}

std::string ToUtf8(std::u16string_view s, bool unescape) {
    std::string out;
    const std::size_t ascii = AsciiPrefix(s);
    out.resize(ascii);
    for (std::size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(s[i]);
    if (ascii == s.size())
        return out;
    // A starting size only, as one unit can need three bytes.
    out.reserve(s.size());
    for (std::size_t i = ascii; i < s.size(); ++i) {
        char32_t c = s[i];
        // Pairs are joined before lone surrogates are considered. An escaped byte is not mistaken
        // for the second half, because ToUtf16 writes a high surrogate only together with its own
        // low one.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (unescape && c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            // Written raw, past AppendUtf8: DCFF becomes the single byte FF. Escapes start at DC80
            // because bytes below 80 are plain ASCII.
            out += static_cast<char>(c - kEscapeBase);
            continue;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace

std::u16string Utf16(std::string_view utf8) {
    return ToUtf16(utf8, false);
}

std::string Utf8(std::u16string_view utf16) {
    return ToUtf8(utf16, false);
}

// Empty input gives an allocated string of length 0, not null. The caller owns the result and
// releases it with SysFreeString.
BSTR BstrFromBytes(std::string_view bytes) {
    std::u16string wide = ToUtf16(bytes, true);
    return SysAllocStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

std::string BytesFromBstr(const OLECHAR* text) {
    if (!text)
        return {};
    return ToUtf8(std::u16string_view(text, SysStringLen(text)), true);
}

std::string Utf8FromBstr(const OLECHAR* text) {
    if (!text)
        return {};
    return Utf8(std::u16string_view(text, SysStringLen(text)));
}

BSTR BstrFromUtf8(std::string_view utf8) {
    std::u16string wide = Utf16(utf8);
    return SysAllocStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

} // namespace orvix::com
