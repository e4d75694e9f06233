// On Windows the COM layer's types are the SDK's, and its objects are called the way COM
// calls them: OLE Automation frees our BSTRs and releases our objects held in a VARIANT.
#include "platform/com/object.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace orvix::com {
namespace {

static_assert(std::is_same_v<HRESULT, ::HRESULT>);
static_assert(std::is_same_v<GUID, ::GUID>);
static_assert(std::is_same_v<BSTR, ::BSTR>);
static_assert(std::is_same_v<VARIANT, ::VARIANT>);
static_assert(sizeof(VARIANT) == (sizeof(void*) == 8 ? 24 : 16));
static_assert(S_OK == 0 && E_FAIL == static_cast<HRESULT>(0x80004005u));

TEST(WindowsComTypesTest, OleAutomationFreesOurTexts) {
    BSTR text = BstrFromUtf8("caf\xc3\xa9");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(::SysStringLen(text), 4u);
    EXPECT_EQ(::SysStringByteLen(text), 8u);
    ::SysFreeString(text);

    BSTR theirs = ::SysAllocString(L"Orvix");
    EXPECT_EQ(Utf8FromBstr(theirs), "Orvix");
    SysFreeString(theirs);
}

class Counted final : public ComObject<IClassFactory> {
public:
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, const IID&, void**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE LockServer(bool) override { return S_OK; }

private:
    int& alive_;
};

TEST(WindowsComTypesTest, OleAutomationReleasesOurObjectsInAVariant) {
    int alive = 0;
    {
        auto object = MakeObject<Counted>(alive);
        ::VARIANT held;
        ::VariantInit(&held);
        held.vt = VT_UNKNOWN;
        SetUnknown(held, static_cast<IUnknown*>(object.get()));
        object->AddRef();
        ::VARIANT copy;
        ::VariantInit(&copy);
        EXPECT_EQ(::VariantCopy(&copy, &held), S_OK);
        EXPECT_EQ(object->AddRef(), 4u); // ours, held's, copy's and this one
        object->Release();
        EXPECT_EQ(::VariantClear(&copy), S_OK);
        EXPECT_EQ(::VariantClear(&held), S_OK);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(WindowsComTypesTest, IdentifiersAreTheSdks) {
    EXPECT_TRUE(IUnknown::kIid == IID_IUnknown);
    EXPECT_TRUE(IClassFactory::kIid == IID_IClassFactory);
}

} // namespace
} // namespace orvix::com
