/*
 * Converts between byte strings and BSTRs in two ways that share the same two converters. The
 * UTF-8 pair replaces what is malformed with U+FFFD, so bad input is lost; the bytes pair escapes
 * each bad byte as a lone low surrogate and turns it back on the return trip. Both directions copy
 * the leading ASCII run directly and decode only from the first other unit on.
 */
#include "platform/com/bstr.h"

#include <cstring>
#include <type_traits>

namespace orvix::com {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Does no range check: ToUtf8 has already replaced lone surrogates, and a surrogate pair cannot
// exceed U+10FFFF. U+20AC takes the three-byte branch and gives E2 82 AC.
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

// Values below 0x10000 go out as one unit unchecked, even a lone surrogate, which the escapes of
// ToUtf16 rely on. Above that, U+1F600 leaves 0xF600 and becomes D83D DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}
} // namespace

namespace {
// A byte that is not part of valid UTF-8 becomes the lone low surrogate U+DC00 + byte when
// escaping, so that any byte string comes back whole; otherwise U+FFFD.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the ASCII run at the start of s: most text is ASCII and converts a unit a
// byte, without decoding.
template <class Char> std::size_t AsciiPrefix(std::basic_string_view<Char> s) {
    std::size_t i = 0;
    // Where char is signed, a byte such as 0xE9 is negative; the cast makes it a large number, so
    // the run ends there.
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
            // A continuation byte with no lead, or a byte from 0xF8 up, cannot start a sequence.
            AppendUtf16(out, escape ? static_cast<char32_t>(kEscapeBase + b) : kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= extra && i + j < s.size(); ++j) {
            auto cb = static_cast<unsigned char>(s[i + j]);
            if ((cb & 0xC0) != 0x80)
                break;
            c = (c << 6) | (cb & 0x3F);
        }
        // Smallest code point allowed for each count of extra bytes; it catches overlong forms,
        // such as C1 81, which decodes to 0x41 but needs at least 0x80.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        const bool broken = j <= extra; // truncated or broken sequence
        if (escape && (broken || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
            // Only the lead byte is escaped and skipped. The bytes after it are looked at afresh,
            // so a truncated E2 82 becomes DCE2 DC82 and no byte is lost.
            AppendUtf16(out, static_cast<char32_t>(kEscapeBase + b));
            ++i;
            continue;
        }
        if (broken) {
            AppendUtf16(out, kReplacement);
            // Skips the lead and the continuation bytes read, but not the byte that broke the
            // sequence: E2 82 41 gives U+FFFD, then "A".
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
    out.reserve(s.size());
    for (std::size_t i = ascii; i < s.size(); ++i) {
        char32_t c = s[i];
        // Pairs are tested before escapes, so the low half of a real pair is never mistaken for an
        // escaped byte.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // ASCII bytes are never escaped, hence the range starts at DC80; DCE9 comes back as
            // the byte E9.
            ++i;
        } else if (unescape && c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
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

namespace {
// OLECHAR is char16_t with the substitute and wchar_t on Windows: the same UTF-16 units,
// used in place where the types agree and copied where they do not.
template <class Unit> BSTR AllocateUnits(const std::u16string& wide, const Unit*) {
    // The pointer argument only selects the unit type. The explicit length lets embedded zero
    // units survive.
    const auto length = static_cast<std::uint32_t>(wide.size());
    if constexpr (std::is_same_v<Unit, char16_t>) {
        return SysAllocStringLen(wide.data(), length);
    } else {
        const std::basic_string<Unit> units(wide.begin(), wide.end());
        return SysAllocStringLen(units.data(), length);
    }
}

// The view may point into copy, so the caller must keep copy alive while using it.
template <class Unit>
std::u16string_view Utf16Units(const Unit* text, std::size_t length, std::u16string& copy) {
    if constexpr (std::is_same_v<Unit, char16_t>) {
        return {text, length};
    } else {
        copy.assign(text, text + length);
        return copy;
    }
}
} // namespace

BSTR BstrFromBytes(std::string_view bytes) {
    return AllocateUnits(ToUtf16(bytes, true), static_cast<const OLECHAR*>(nullptr));
}

std::string BytesFromBstr(const OLECHAR* text) {
    if (!text)
        return {};
    // The length comes from the BSTR's own prefix, so text must be a real BSTR, not just any
    // OLECHAR pointer.
    std::u16string copy;
    return ToUtf8(Utf16Units(text, SysStringLen(text), copy), true);
}

std::string Utf8FromBstr(const OLECHAR* text) {
    if (!text)
        return {};
    std::u16string copy;
    return Utf8(Utf16Units(text, SysStringLen(text), copy));
}

// The caller owns the result and frees it with SysFreeString.
BSTR BstrFromUtf8(std::string_view utf8) {
    return AllocateUnits(Utf16(utf8), static_cast<const OLECHAR*>(nullptr));
}

} // namespace orvix::com
