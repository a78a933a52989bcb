#pragma once

#include <cstdint>

// The arithmetic of the start-up logo: how opaque it is at each moment of
// its fades.
namespace StartupLogo {

// Each fade draws frames while its clock reads below this many milliseconds.
inline constexpr std::uint64_t kFadeMilliseconds = 750;

// 0 to 255 over the first 400 ms, then held at 255.
int fadeInAlpha(std::uint64_t elapsedMilliseconds);
// 255 up to 350 ms, then falling to 0 at 750 ms.
int fadeOutAlpha(std::uint64_t elapsedMilliseconds);

}  // namespace StartupLogo
