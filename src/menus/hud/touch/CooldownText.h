#pragma once

#include <cstdint>
#include <string>

// The seconds a cooldown still lasts, as the touch buttons print them:
// whole seconds rounded up ("1" for 1 ms and for 1000 ms, "2" for 1001 ms),
// written without the locale.
std::string cooldownSecondsText(std::uint64_t remainingMs);

// The share of a cooldown still to run, 0 to 1: a remaining time longer than
// the full cooldown (a cooldown shortened since it began) shows as full.
float cooldownFraction(std::uint64_t remainingMs, std::uint64_t totalMs);
