#include "Headless.h"

#include <gtest/gtest.h>

// Sanitizer defaults for every test program (read before main runs).
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside SDL and the system libraries its drivers load (environment
// copies, driver tables) are theirs, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL3\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n"
           "leak:libX11\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libwayland\n";
}

// Keep every library SDL loads at run time mapped until exit, so that leak
// reports can still name the module (and the suppressions above match it).
extern "C" int dlclose(void*)
{
    return 0;
}

int main(int argc, char** argv)
{
    TestSupport::selectHeadlessDrivers();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
