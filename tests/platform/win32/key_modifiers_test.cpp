// The modifier keys as Windows tells them, when no reader is installed.
#include "platform/key_modifiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <windows.h>

namespace orvix::platform {
namespace {

// Sets the calling thread's view of Shift and Ctrl, and puts the old one back.
class HeldKeys {
public:
    HeldKeys(bool shift, bool ctrl) {
        ::GetKeyboardState(saved_);
        BYTE keys[256];
        std::copy(std::begin(saved_), std::end(saved_), keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    ~HeldKeys() { ::SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256] = {};
};

TEST(WindowsKeyModifiersTest, WithoutAReaderTheKeyboardStateAnswers) {
    SetKeyModifiersReader(nullptr);
    SetKeyModifiersOverride(std::nullopt);
    {
        HeldKeys keys(true, false);
        EXPECT_TRUE(GetKeyModifiers().shift);
        EXPECT_FALSE(GetKeyModifiers().ctrl);
    }
    {
        HeldKeys keys(false, true);
        EXPECT_FALSE(GetKeyModifiers().shift);
        EXPECT_TRUE(GetKeyModifiers().ctrl);
    }
    {
        HeldKeys keys(false, false);
        EXPECT_FALSE(GetKeyModifiers().shift || GetKeyModifiers().ctrl);
        // An override still wins over the keyboard.
        SetKeyModifiersOverride(KeyModifiers{true, true});
        EXPECT_TRUE(GetKeyModifiers().shift && GetKeyModifiers().ctrl);
        SetKeyModifiersOverride(std::nullopt);
    }
}

} // namespace
} // namespace orvix::platform
