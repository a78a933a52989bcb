#pragma once

#include <cstdint>

// The platform's millisecond tick count, read through one replaceable
// function so that tests can drive every engine clock (timers, the frame-rate
// count) without sleeping.
using TickFunction = std::uint64_t (*)();

// Milliseconds since the platform layer started (SDL_GetTicks), unless a test
// installed its own source.
std::uint64_t platformTicks();

// Installs `source` as the tick source (nullptr restores the platform's) and
// returns the previous one.
TickFunction setTickSource(TickFunction source);
