#include "StartupLogo.h"

#include <algorithm>

namespace StartupLogo {

namespace {

constexpr std::uint64_t kFadeInRampMilliseconds = 400;
constexpr std::uint64_t kFadeOutHoldMilliseconds = 350;

}  // namespace

int fadeInAlpha(std::uint64_t elapsedMilliseconds)
{
    return static_cast<int>(std::min(elapsedMilliseconds, kFadeInRampMilliseconds) * 255 / kFadeInRampMilliseconds);
}

int fadeOutAlpha(std::uint64_t elapsedMilliseconds)
{
    if (elapsedMilliseconds <= kFadeOutHoldMilliseconds)
        return 255;
    if (elapsedMilliseconds >= kFadeMilliseconds)
        return 0;
    // A straight line from 255 just after the hold to 0 at 750 ms.
    return static_cast<int>((kFadeMilliseconds * 255 - 255 * elapsedMilliseconds) / 400);
}

}  // namespace StartupLogo
