#pragma once

// What the parasite and the range pulse share: clocks and sums that add
// without wrapping, the effect that carries one hit to one character, and
// the chance that a range pulse's status effects take hold.

#include <cstdint>
#include <memory>

class Effect;
class NPC;

namespace RepeatedHits {

// a + b, stopping at the largest value instead of wrapping (a restored or
// long-running clock must not wrap to a small value).
std::uint64_t addElapsed(std::uint64_t a, std::uint64_t b);
// a + b kept within the int32 range.
std::int32_t addSaturating(std::int32_t a, std::int32_t b);

// Adds `delta` to the clock and answers whether a repeat is due now, one
// per call at most: an interval of 0 is due every call (the clock stays
// 0); otherwise the interval is taken off once when the clock reached it.
bool takeInterval(std::uint64_t& clock, std::uint64_t delta, std::uint64_t interval);

// A new effect, never handed to the effect manager, that carries one hit
// of `source` to `target`: the source's user, level, a copy of its magic
// in its launch chain, its side and additional effect; standing on the
// target, started from where the source stands, aimed at the target.
std::shared_ptr<Effect> makeOneHitEffect(const Effect& source, const NPC& target);

// Below which roll (0..99) a range pulse's status effects take hold, from
// the effect's evade against the character's, in single precision as the
// game computes it.
std::int32_t statusThreshold(std::int32_t effectEvade, std::int32_t characterEvade);

}  // namespace RepeatedHits
