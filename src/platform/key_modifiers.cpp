/*
 * Answers which modifier keys count as held: the override if set, else the installed reader, else
 * the system. One mutex guards override and reader, so either can be replaced while another thread
 * asks.
 */
#include "platform/key_modifiers.h"

#include <cstring>
#include <mutex>

namespace orvix::platform {

namespace {
std::mutex gMutex;
std::optional<KeyModifiers> gOverride;
KeyModifiersReader gReader = nullptr;
} // namespace

KeyModifiers GetKeyModifiers() {
    KeyModifiersReader reader;
    {
        std::lock_guard lock(gMutex);
        if (gOverride)
            return *gOverride;
        // Copied here but called after the lock is released, so a reader that calls back into
        // these functions cannot deadlock on gMutex.
        reader = gReader;
    }
    return reader ? reader() : SystemKeyModifiers();
}

void SetKeyModifiersOverride(std::optional<KeyModifiers> modifiers) {
    std::lock_guard lock(gMutex);
    gOverride = modifiers;
}

void SetKeyModifiersReader(KeyModifiersReader reader) {
    std::lock_guard lock(gMutex);
    gReader = reader;
}

bool ParseKeyModifiers(const char* text, KeyModifiers& modifiers) {
    struct Name {
        const char* text;
        KeyModifiers keys;
    };
    static constexpr Name kNames[] = {
        {"none", {false, false}},      {"shift", {true, false}},
        {"ctrl", {false, true}},       {"ctrl+shift", {true, true}},
        {"shift+ctrl", {true, true}},
    };
    for (const Name& name : kNames) {
        // The match is exact and case-sensitive; without one, modifiers keeps its old value.
        if (std::strcmp(text, name.text) == 0) {
            modifiers = name.keys;
            return true;
        }
    }
    return false;
}

} // namespace orvix::platform
