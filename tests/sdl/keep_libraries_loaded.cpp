// Preloaded into the windowed program in the sanitizer build: libraries stay mapped when
// they are closed, so what they keep at exit is reported under their own names and can be
// suppressed one library at a time (tests/lsan.supp) instead of losing the leak check.
extern "C" int dlclose(void* /*handle*/) {
    return 0;
}
