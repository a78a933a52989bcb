/*
 * Stateless arithmetic that turns elapsed milliseconds into an opacity and a logo's size into a
 * centred rectangle; the caller supplies the clock and the destination.
 */
#include "engine/StartupLogo.h"

#include <algorithm>
#include <cmath>

namespace StartupLogo {

namespace {

constexpr std::uint64_t kFadeInRampMilliseconds = 400;
constexpr std::uint64_t kFadeOutHoldMilliseconds = 350;

}  // namespace

int fadeInAlpha(std::uint64_t elapsedMilliseconds)
{
    // Capping the time first gives the hold at 255 and keeps the product small. At 200 ms the
    // result is 51000 / 400, cut to 127.
    return static_cast<int>(std::min(elapsedMilliseconds, kFadeInRampMilliseconds) * 255 / kFadeInRampMilliseconds);
}

int fadeOutAlpha(std::uint64_t elapsedMilliseconds)
{
    if (elapsedMilliseconds <= kFadeOutHoldMilliseconds)
        return 255;
    // Returning here also keeps the unsigned subtraction below from wrapping. At 550 ms it gives
    // 51000 / 400, again 127.
    if (elapsedMilliseconds >= kFadeMilliseconds)
        return 0;
    // A straight line from 255 just after the hold to 0 at 750 ms.
    return static_cast<int>((kFadeMilliseconds * 255 - 255 * elapsedMilliseconds) / 400);
}

Rect fitInto(int logoWidth, int logoHeight, const Rect& destination)
{
    if (logoWidth <= 0 || logoHeight <= 0 || destination.w <= 0 || destination.h <= 0)
        return destination;
    // The smaller ratio lets both sides fit: 200 x 100 into 640 x 480 scales by 3.2 to 640 x 320,
    // placed 80 down.
    const double scale = std::min(static_cast<double>(destination.w) / logoWidth,
                                  static_cast<double>(destination.h) / logoHeight);
    const int width = std::clamp(static_cast<int>(std::lround(logoWidth * scale)), 1, destination.w);
    const int height = std::clamp(static_cast<int>(std::lround(logoHeight * scale)), 1, destination.h);
    return {destination.x + (destination.w - width) / 2, destination.y + (destination.h - height) / 2, width, height};
}

}  // namespace StartupLogo
