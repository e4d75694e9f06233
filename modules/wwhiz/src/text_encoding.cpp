/*
 * Brings file texts in other encodings to UTF-8 and finds out which encoding an XML text declares.
 * Both converters produce code points and write them through AppendUtf8, with U+FFFD in place of
 * what cannot be decoded, so bad input never stops a conversion. DeclaredXmlEncoding matches
 * single-byte characters, so UTF-16 text has to be converted before it can find a declaration.
 */
#include "text_encoding.h"

#include <cctype>
#include <cstdint>

namespace orvix::wwhiz {
namespace {

// Writes one code point as 1 to 4 bytes: the lead byte holds the top bits, each following byte 6
// more. 0xE9 gives 0xC3 0xA9, and 0x20AC gives 0xE2 0x82 0xAC. Surrogates and values above
// 0x10FFFF are not checked for, so callers must not pass them.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Code points of 0x80 ... 0x9F in Windows-1252; 0 marks the unassigned ones.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::uint32_t kReplacement = 0xFFFD;

} // namespace

std::string Windows1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // char may be signed; without the cast, bytes from 0x80 up could be negative and pass as
        // ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else if (byte < 0xA0) {
            const std::uint32_t code = kWindows1252High[byte - 0x80];
            AppendUtf8(out, code == 0 ? kReplacement : code);
        } else {
            // From 0xA0 up the byte value is the code point itself.
            AppendUtf8(out, byte);
        }
    }
    return out;
}

bool Utf16WithBomToUtf8(const std::string& text, std::string& utf8) {
    // On a false return utf8 is left untouched.
    if (text.size() < 2) {
        return false;
    }
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    bool little;
    if (b0 == 0xFF && b1 == 0xFE) {
        little = true;
    } else if (b0 == 0xFE && b1 == 0xFF) {
        little = false;
    } else {
        return false;
    }
    // Reads the 16-bit unit at byte i in the order the mark gave; i + 1 must be inside the text.
    // Little-endian bytes 0x41 0x00 give 0x0041.
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto lo = static_cast<unsigned char>(text[i + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(text[i + (little ? 1 : 0)]);
        return static_cast<std::uint32_t>(hi << 8 | lo);
    };
    utf8.clear();
    utf8.reserve(text.size() / 2);
    std::size_t i = 2;
    for (; i + 1 < text.size(); i += 2) {
        const std::uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00) {
            // A low surrogate needs both of its bytes present.
            if (i + 3 < text.size()) {
                const std::uint32_t low = unit(i + 2);
                if (low >= 0xDC00 && low < 0xE000) {
                    // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of
                    // 2 skips the low half, which is already used.
                    AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            // Only the lone high half is replaced; the unit after it is decoded on its own in the
            // next round.
            AppendUtf8(utf8, kReplacement);
        } else if (u >= 0xDC00 && u < 0xE000) {
            AppendUtf8(utf8, kReplacement);
        } else {
            AppendUtf8(utf8, u);
        }
    }
    // With an even size the loop ends exactly at the end of the text; with an odd one, a single
    // byte before it.
    if (i < text.size()) {
        AppendUtf8(utf8, kReplacement); // an odd trailing byte
    }
    return true;
}

std::string DeclaredXmlEncoding(const std::string& text) {
    std::size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        start = 3;
    }
    if (text.compare(start, 5, "<?xml") != 0) {
        return {};
    }
    const auto end = text.find("?>", start);
    const std::string declaration =
        text.substr(start, end == std::string::npos ? 200 : end - start);
    const auto key = declaration.find("encoding");
    if (key == std::string::npos) {
        return {};
    }
    auto pos = declaration.find_first_of("\"'", key);
    if (pos == std::string::npos) {
        return {};
    }
    const char quote = declaration[pos];
    // The name must close with the same kind of quote that opened it.
    const auto close = declaration.find(quote, pos + 1);
    if (close == std::string::npos) {
        return {};
    }
    std::string name = declaration.substr(pos + 1, close - pos - 1);
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace orvix::wwhiz
