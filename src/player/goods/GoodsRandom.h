#pragma once

#include <cstdint>
#include <functional>

// Where the rolls of random item attributes come from: a uniform integer
// between the two bounds, inclusive. 64 bits wide because a weighted choice
// draws from the sum of its weights, which can pass the 32-bit range. Tests
// pass a scripted source.
using GoodsRandomSource = std::function<std::int64_t(std::int64_t lo, std::int64_t hi)>;

// A uniform integer between min(a, b) and max(a, b) inclusive, from a
// Mersenne Twister of its own per thread, seeded once per thread from the
// platform's random device.
std::int64_t goodsRandomInt(std::int64_t a, std::int64_t b);
