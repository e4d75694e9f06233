// Leaks that are not ours: fontconfig keeps caches that it never frees, and Qt's font
// database loads it. LeakSanitizer asks for this list at start; other builds ignore it.
extern "C" const char* __lsan_default_suppressions();
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
