#include "integration/aic_exports.h"

// No AIC library is bound: lookups find nothing and commands go nowhere.

extern "C" {

int AICRegisterAddIn(...) {
    return 0;
}
int AICUnregisterAddIn(AICHandle, ...) {
    return 0;
}
int AICGetAddInCount(...) {
    return 0;
}
int AICGetAddInList(...) {
    return 0;
}
AICHandle AICGetAddIn(const char*, ...) {
    return nullptr;
}
int AICGetAddInName(...) {
    return 0;
}
int AICGetAddInVersion(...) {
    return 0;
}
int AICSendCommand(AICHandle, const char*, ...) {
    return 0;
}
int AICGetDllVersion(...) {
    return 0;
}
const char* AICGetAddInVersionString(AICHandle, ...) {
    return nullptr;
}
int AICSetAddInVersionString(...) {
    return 0;
}

} // extern "C"
