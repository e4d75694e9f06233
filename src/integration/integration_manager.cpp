/*
 * Turns method calls into short text commands sent to other add-ins through AIC. The manager's
 * operations first announce themselves to an optional test hook, then hand over to the partner
 * object, so a test sees the call even when no partner is there. The hook is shared by the whole
 * process and guarded by one mutex.
 */
#include "integration/integration_manager.h"

#include <cstdio>
#include <mutex>

namespace orvix {

namespace {
std::mutex& HookMutex() {
    static std::mutex mutex;
    return mutex;
}
CAICIntegrationManager::TestHook& Hook() {
    static CAICIntegrationManager::TestHook hook;
    return hook;
}

// "FlashMargin <colour in hexadecimal> <milliseconds>".
std::string FlashMarginCommand(unsigned colour, int milliseconds) {
    // The longest text fits: with 32-bit integers, 12 characters of prefix, 8 hex digits, a space
    // and 11 for the number, plus the terminator, make 33.
    char command[64];
    std::snprintf(command, sizeof command, "FlashMargin %x %d", colour, milliseconds);
    return command;
}
} // namespace

AICHandle CInterfaceBase::Lookup() const {
    return AICGetAddIn(name_.c_str());
}

bool CInterfaceBase::IsPresent() const {
    return Lookup() != nullptr;
}

std::string CInterfaceBase::GetVersionString() const {
    AICHandle handle = Lookup();
    if (!handle)
        return {};
    const char* version = AICGetAddInVersionString(handle);
    // A std::string must not be built from a null pointer, hence the test.
    return version ? version : "";
}

int CVAInterface::FlashMargin(unsigned colour, int milliseconds) const {
    // Sent even without the partner: the send itself decides what a null handle means.
    return AICSendCommand(Lookup(), FlashMarginCommand(colour, milliseconds).c_str());
}

int CWTInterface::ForceTabUpdate() const {
    AICHandle handle = Lookup();
    if (!handle)
        return -1;
    return AICSendCommand(handle, "Force_Tab_Update");
}

int CAICIntegrationManager::FlashMargin(unsigned colour, int milliseconds) {
    Notify(FlashMarginCommand(colour, milliseconds));
    return visualAssist_.FlashMargin(colour, milliseconds);
}

int CAICIntegrationManager::ForceTabUpdate() {
    Notify("ForceTabUpdate");
    return wndTabs_.ForceTabUpdate();
}

void CAICIntegrationManager::Disconnect() {
    Notify("Disconnect");
    AICUnregisterAddIn(AICGetAddIn(GetOwnAicName().c_str()));
}

void CAICIntegrationManager::SetTestHook(TestHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

void CAICIntegrationManager::Notify(std::string_view operation) {
    // The lock is held while the hook runs, so the hook must not call SetTestHook or a manager
    // operation that notifies: the mutex is not recursive.
    std::lock_guard lock(HookMutex());
    if (Hook())
        Hook()(operation);
}

CAICIntegrationManager& IntegrationManager() {
    static CAICIntegrationManager manager;
    return manager;
}

} // namespace orvix
