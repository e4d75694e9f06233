#include "platform/key_modifiers.h"

#include <windows.h>

namespace orvix::platform {

KeyModifiers SystemKeyModifiers() {
    // The high bit: the key is down now, for the thread's view of the keyboard.
    auto held = [](int key) { return (::GetKeyState(key) & 0x8000) != 0; };
    return {held(VK_SHIFT), held(VK_CONTROL)};
}

} // namespace orvix::platform
