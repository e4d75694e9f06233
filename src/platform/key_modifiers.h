// The modifier keys a command looks at when it runs (Diff, RunWinCvs, the Wizard). The
// answer comes from the host: the keyboard in orvix-ide, `exec --keys` in orvix.
#pragma once

#include <optional>

namespace orvix::platform {

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
};

// Which of Shift and Ctrl are held at this moment, asked of the host. "No key held"
// when the state cannot be read. orvix takes `exec --keys shift|ctrl|ctrl+shift`.
// Any thread.
KeyModifiers GetKeyModifiers();

// A fixed answer that wins over the keyboard (orvix exec --keys, tests); none: the
// keyboard again.
void SetKeyModifiersOverride(std::optional<KeyModifiers> modifiers);

// The keys held as the system itself tells, when no reader is installed: GetKeyState on
// Windows; a POSIX system has no keyboard of its own ("no key held").
KeyModifiers SystemKeyModifiers();

// How the keyboard is read: installed by the Qt UI part (null: the system's answer).
using KeyModifiersReader = KeyModifiers (*)();
void SetKeyModifiersReader(KeyModifiersReader reader);

// "shift", "ctrl", "ctrl+shift" (or "shift+ctrl") and "none"; false for anything else.
[[nodiscard]] bool ParseKeyModifiers(const char* text, KeyModifiers& modifiers);

} // namespace orvix::platform
