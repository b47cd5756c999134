#include <sys/auxv.h>

// LeakSanitizer needs to trace its own process, which a set-uid program may not. An option in the
// environment would not do, because a relaunched copy gets none. Runs by root are still checked.
extern "C" int __lsan_is_turned_off() { return ::getauxval(AT_SECURE) != 0; }
