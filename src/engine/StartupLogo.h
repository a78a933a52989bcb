#pragma once

#include "engine/Rect.h"

#include <cstdint>

// The arithmetic of the start-up logo: how opaque it is at each moment of
// its fades and where it lands on the logical screen.
namespace StartupLogo {

// Each fade draws frames while its clock reads below this many milliseconds.
inline constexpr std::uint64_t kFadeMilliseconds = 750;

// 0 to 255 over the first 400 ms, then held at 255.
int fadeInAlpha(std::uint64_t elapsedMilliseconds);
// 255 up to 350 ms, then falling to 0 at 750 ms.
int fadeOutAlpha(std::uint64_t elapsedMilliseconds);

// The logo fitted into `destination` keeping its aspect ratio (each side
// rounded and kept between 1 and the destination's side), centred. An empty
// logo or destination gives the destination.
Rect fitInto(int logoWidth, int logoHeight, const Rect& destination);

}  // namespace StartupLogo
