#pragma once

#include <cstdint>

// The handle of one playing track: a slot of the engine's track table and
// the generation the slot had when the track started. The slot's generation
// moves on whenever its track is released, so a kept handle never reaches a
// later track in the same slot. {-1, 0} is "no channel"; generation 0 never
// names a track.
struct SoundChannel {
    std::int64_t slot = -1;
    std::uint64_t generation = 0;

    bool isNone() const { return slot < 0 || generation == 0; }
    bool operator==(const SoundChannel&) const = default;
};
