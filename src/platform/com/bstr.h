// BSTR: a length-prefixed UTF-16 string as COM passes text. The 32-bit byte length sits
// just before the characters, which end with a 0 character. A null BSTR is the empty text.
// Bstr owns one; Utf8/Utf16 convert between our UTF-8 std::string and UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include "platform/com/win32/sdk.h"
#endif

namespace orvix::com {

#ifdef _WIN32
// The SDK's: OLECHAR is wchar_t, and the BSTR calls are OLE Automation's own.
using ::BSTR;
using ::OLECHAR;
#else
using OLECHAR = char16_t;
using BSTR = OLECHAR*;
#endif

// Null when length is too large to allocate.
BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR text);
std::uint32_t SysStringLen(const OLECHAR* text);

// Invalid UTF-8 and unpaired surrogates become U+FFFD.
std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view utf16);
// The text of a BSTR (null is empty).
std::string Utf8FromBstr(const OLECHAR* text);
BSTR BstrFromUtf8(std::string_view utf8);
// Bytes that may not be UTF-8 (a file name on Linux), carried whole: valid UTF-8 converts
// as above, every other byte travels as the lone surrogate U+DC00 + byte and comes back
// as itself. Used where the text must arrive as it was written (pane output).
BSTR BstrFromBytes(std::string_view bytes);
std::string BytesFromBstr(const OLECHAR* text);

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8) : s_(BstrFromUtf8(utf8)) {}
    Bstr(const Bstr& other)
        : s_(other.s_ ? SysAllocStringLen(other.s_, SysStringLen(other.s_)) : nullptr) {}
    Bstr(Bstr&& other) noexcept : s_(std::exchange(other.s_, nullptr)) {}
    Bstr& operator=(Bstr other) noexcept {
        std::swap(s_, other.s_);
        return *this;
    }
    ~Bstr() { SysFreeString(s_); }

    static Bstr Adopt(BSTR s) {
        Bstr b;
        b.s_ = s;
        return b;
    }

    BSTR get() const { return s_; }
    BSTR Detach() { return std::exchange(s_, nullptr); }
    // The slot an out-parameter writes into; frees what was held.
    BSTR* Receive() {
        SysFreeString(std::exchange(s_, nullptr));
        return &s_;
    }
    std::string Utf8() const { return Utf8FromBstr(s_); }
    std::uint32_t size() const { return SysStringLen(s_); }

private:
    BSTR s_ = nullptr;
};

} // namespace orvix::com
