// Conversions of project and solution file texts to UTF-8.
#pragma once

#include <string>

namespace orvix::wwhiz {

// Windows-1252 bytes to UTF-8 (bytes below 0x80 are kept; the five unassigned codes become
// U+FFFD).
std::string Windows1252ToUtf8(const std::string& text);

// UTF-16 text that starts with a byte order mark to UTF-8 without the mark. False when the
// text has no UTF-16 mark. Unpaired surrogates become U+FFFD.
bool Utf16WithBomToUtf8(const std::string& text, std::string& utf8);

// The encoding named in an XML declaration at the start of text, lower-cased; empty when
// there is none.
std::string DeclaredXmlEncoding(const std::string& text);

} // namespace orvix::wwhiz
