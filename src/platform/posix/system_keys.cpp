#include "platform/key_modifiers.h"

namespace orvix::platform {

KeyModifiers SystemKeyModifiers() {
    return {};
}

} // namespace orvix::platform
