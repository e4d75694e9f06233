// A small DLL for the module loading tests: one exported function.
extern "C" __declspec(dllexport) int OrvixTestModuleValue() {
    return 42;
}
