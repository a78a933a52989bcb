#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The program's one logger. Each line is stamped with the seconds since the
// program started and written to the console as one whole line. Callable
// from any thread; never fails towards the caller.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "[" + seconds with six decimals + "s]:" + message, ending with exactly the
// message's own "\n" or one added. The milliseconds pass through a float on
// the way, so stamps beyond about 4.66 hours are rounded as the float is.
std::string formatLogLine(std::uint64_t elapsedMilliseconds, std::string_view message);

// Milliseconds since the program started, from a steady clock.
std::uint64_t logElapsedMilliseconds();
