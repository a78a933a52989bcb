#pragma once

#include <cstdint>

// The platform's millisecond tick count and its sleep, each reached through
// one replaceable function so that tests can drive every engine clock
// (timers, the frame-rate count) and every pause without really waiting.
using TickFunction = std::uint64_t (*)();
using SleepFunction = void (*)(std::uint32_t milliseconds);

// Milliseconds since the platform layer started (SDL_GetTicks), unless a test
// installed its own source.
std::uint64_t platformTicks();

// Installs `source` as the tick source (nullptr restores the platform's) and
// returns the previous one.
TickFunction setTickSource(TickFunction source);

// Sleeps the calling thread (SDL_Delay), unless a test installed its own
// sleep, which is then called instead.
void platformSleep(std::uint32_t milliseconds);

// Installs `sleep` (nullptr restores the platform's) and returns the
// previous one.
SleepFunction setSleepFunction(SleepFunction sleep);
