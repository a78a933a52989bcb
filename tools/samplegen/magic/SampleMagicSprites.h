#pragma once

#include "SampleSprites.h"

#include <vector>

namespace SampleGen {

// The pictures the sample magics name, so that a player sees them: the
// fire ball's flight and the flame ring of its hit (under "asf/effect/"),
// the burst it leaves (its linked explosion, also the ring magic's, whose
// picture in the magic window it is too, under "asf/magic/") and the two
// small flights the sample blade throws. The fire ball keeps only its icon
// in the magic window (its large picture is left out, so the window falls
// back to the icon). Effects fly at the height of
// a figure's middle and the burst rises from the ground, as the engine
// places effect frames (an ASF frame's anchor lies 16 pixels below its
// "bottom" row).
std::vector<SampleFile> sampleMagicSpriteFiles();

// The files, relative to the pack.
inline constexpr const char* kSampleFireballFlight = "asf/effect/sample-fireball-fly.asf";
inline constexpr const char* kSampleFireballHit = "asf/effect/sample-fireball-vanish.asf";
inline constexpr const char* kSampleBurstSprite = "asf/effect/sample-burst.asf";

}  // namespace SampleGen
