#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvix::com {
namespace {

TEST(Bstr, KeepsItsLengthBeforeTheTextAndEndsWithZero) {
    BSTR s = BstrFromUtf8("Orvix");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 5u);
    std::uint32_t bytes;
    // The length sits in the four bytes just before the address that the BSTR points to; memcpy
    // reads it without treating character storage as another type.
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - 4, 4);
    // The prefix counts bytes and leaves out the terminator: 5 characters of 2 bytes make 10.
    EXPECT_EQ(bytes, 10u);
    EXPECT_EQ(s[5], u'\0');
    // This BSTR is held raw, so the test frees it by hand; the tests that use Bstr::Adopt leave
    // that to the wrapper.
    SysFreeString(s);
}

TEST(Bstr, NullIsTheEmptyText) {
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
    SysFreeString(nullptr);
}

TEST(Bstr, HoldsEmbeddedZeroCharacters) {
    const OLECHAR text[] = {'a', 0, 'b'};
    Bstr s = Bstr::Adopt(SysAllocStringLen(text, 3));
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(s.Utf8(), std::string("a\0b", 3));
}

struct Conversion {
    const char* utf8;
    std::u16string utf16;
};

class Utf8Round : public ::testing::TestWithParam<Conversion> {};

TEST_P(Utf8Round, ConvertsBothWays) {
    EXPECT_EQ(Utf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(Utf8(GetParam().utf16), GetParam().utf8);
}

// The rows cover UTF-8 sequences of one to four bytes. The last, U+1F600, lies above U+FFFF and so
// takes two UTF-16 units, a surrogate pair, which must be joined again on the way back.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Round,
                         ::testing::Values(Conversion{"", u""}, Conversion{"plain", u"plain"},
                                           Conversion{"d\xC3\xA9j\xC3\xA0", u"d\u00E9j\u00E0"},
                                           Conversion{"\xE2\x82\xAC", u"\u20AC"},
                                           Conversion{"\xF0\x9F\x98\x80", u"\U0001F600"}),
    orvix::test::NameFrom<&Conversion::utf8>);

// Pane output carries bytes: what is not UTF-8 comes back as the very bytes.
TEST(Bstr, BytesComeBackWholeWhateverTheyAre) {
    for (const std::string& bytes :
         {std::string("bad\xff\xfe.c"), std::string("caf\xc3\xa9"), std::string("\xe9t\xe9"),
          std::string("\xC3"), std::string("\xC0\xAF"), std::string("\xED\xB2\x80"),
          std::string("a\0b", 3), std::string("\xF4\x90\x80\x80"), std::string()}) {
        const Bstr wide = Bstr::Adopt(BstrFromBytes(bytes));
        EXPECT_EQ(BytesFromBstr(wide.get()), bytes);
    }
    // Valid UTF-8 is plain UTF-16 as ever.
    const Bstr text = Bstr::Adopt(BstrFromBytes("caf\xc3\xa9"));
    const std::basic_string<OLECHAR> units(text.get(), SysStringLen(text.get()));
    EXPECT_EQ(std::u16string(units.begin(), units.end()), u"caf\u00e9");
}

TEST(Bstr, BrokenUtf8BecomesReplacementCharacters) {
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(Utf16("a\xFF"
                    "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf16("\xC3"), u"\uFFFD");         // cut short
    EXPECT_EQ(Utf16("\xC0\xAF"), u"\uFFFD");     // overlong
    EXPECT_EQ(Utf16("\xED\xA0\x80"), u"\uFFFD"); // a surrogate
    // The other direction replaces too: a lone surrogate has no UTF-8 form, so it becomes U+FFFD,
    // written EF BF BD.
    EXPECT_EQ(Utf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

class Counted final : public ComObject<IClassFactory> {
public:
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, const IID&, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE LockServer(bool) override { return S_OK; }

private:
    ~Counted() override { --*alive_; }
    int* alive_;
};

TEST(Variant, CopiesTextAndReferencesAndClearsThem) {
    int alive = 0;
    {
        auto object = MakeObject<Counted>(&alive);
        Variant a(static_cast<IUnknown*>(object.get()));
        Variant b = a;
        EXPECT_EQ(b.vt, VT_UNKNOWN);
        EXPECT_EQ(object->AddRef(), 4u); // ours, a's, b's and this one
        object->Release();
        Variant text("Orvix");
        Variant copy = text;
        EXPECT_NE(copy.bstrVal, text.bstrVal);
        EXPECT_EQ(copy.Text(), "Orvix");
        com::VariantClear(&copy);
        EXPECT_EQ(copy.vt, VT_EMPTY);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Variant, KeepsTheScalarKinds) {
    EXPECT_EQ(Variant(true).boolVal, VARIANT_TRUE);
    EXPECT_EQ(Variant(false).boolVal, VARIANT_FALSE);
    EXPECT_EQ(Variant(std::uint32_t{123}).vt, VT_UI4);
    EXPECT_EQ(Variant(std::int32_t{-1}).lVal, -1);
    // Text() does not format numbers; a variant that holds no text gives an empty string.
    EXPECT_EQ(Variant(std::int32_t{5}).Text(), "");
}

TEST(ComObject, AnswersItsInterfacesAndRefusesOthers) {
    int alive = 0;
    auto object = MakeObject<Counted>(&alive);
    ComPtr<IClassFactory> factory = object.As<IClassFactory>();
    EXPECT_TRUE(factory);
    ComPtr<IUnknown> unknown = object.As<IUnknown>();
    EXPECT_TRUE(unknown);
    // Starts as a non-null value so that the null seen afterwards proves that the refused query
    // cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(GuidLiteral("{11111111-2222-3333-4444-555555555555}"), &other),
              E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->QueryInterface(IUnknown::kIid, nullptr), E_POINTER);
    // Three pointers hold the object, so it must survive the first two resets and go with the
    // third, whatever interface that one points to.
    object.Reset();
    factory.Reset();
    EXPECT_EQ(alive, 1);
    unknown.Reset();
    EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace orvix::com
