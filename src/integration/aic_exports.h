// The add-in communication (AIC) entry points the add-in module exports. No AIC library is
// bound behind them: every one returns 0 (a null handle, a null text) for any arguments.
// They take their arguments the C way, so a caller passing any arguments returns safely.
#pragma once

#define ORVIX_AIC_EXPORT __attribute__((visibility("default")))

extern "C" {

// A registered add-in as AIC hands it out.
typedef void* AICHandle;

ORVIX_AIC_EXPORT int AICRegisterAddIn(...);
ORVIX_AIC_EXPORT int AICUnregisterAddIn(AICHandle handle, ...);
ORVIX_AIC_EXPORT int AICGetAddInCount(...);
ORVIX_AIC_EXPORT int AICGetAddInList(...);
ORVIX_AIC_EXPORT AICHandle AICGetAddIn(const char* name, ...);
ORVIX_AIC_EXPORT int AICGetAddInName(...);
ORVIX_AIC_EXPORT int AICGetAddInVersion(...);
ORVIX_AIC_EXPORT int AICSendCommand(AICHandle handle, const char* command, ...);
ORVIX_AIC_EXPORT int AICGetDllVersion(...);
ORVIX_AIC_EXPORT const char* AICGetAddInVersionString(AICHandle handle, ...);
ORVIX_AIC_EXPORT int AICSetAddInVersionString(...);

} // extern "C"
