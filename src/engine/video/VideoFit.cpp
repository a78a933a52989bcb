/*
 * Compares the shapes of picture and screen and picks one of three results. Equal shapes use both
 * in full, a small mismatch narrows the source rectangle, and a larger one shrinks the destination
 * and asks for a background. The cropping branches return early, so code after them runs only for
 * the letterbox.
 */
#include "engine/video/VideoFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The share of the picture cropped from each side when it may be cropped.
constexpr double kMaxCropPerSide = 0.25;

}  // namespace

VideoFit fitVideoRect(int imageWidth, int imageHeight, int screenWidth, int screenHeight)
{
    VideoFit fit;
    if (imageWidth <= 0 || imageHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return fit;
    fit.source = {0, 0, imageWidth, imageHeight};
    fit.destination = {0, 0, screenWidth, screenHeight};
    const double iw = imageWidth;
    const double ih = imageHeight;
    const double screenAspect = static_cast<double>(screenWidth) / screenHeight;
    const double imageAspect = iw / ih;

    if (screenAspect > imageAspect) {
        // A 640x480 picture on a 1920x1080 screen needs 360 rows, a crop of 120 / 960 = 0.125 per
        // side, so rows 60 to 419 are shown.
        if ((ih - iw / screenAspect) / (2.0 * ih) <= kMaxCropPerSide) {
            long height = std::lround(iw / screenAspect);
            height = std::clamp(height <= 0 ? 1L : height, 1L, static_cast<long>(imageHeight));
            fit.source.h = static_cast<int>(height);
            fit.source.y = (imageHeight - fit.source.h) / 2;
            return fit;
        }
    } else if (screenAspect < imageAspect) {
        if ((iw - screenAspect * ih) / (2.0 * iw) <= kMaxCropPerSide) {
            long width = std::lround(screenAspect * ih);
            width = std::clamp(width <= 0 ? 1L : width, 1L, static_cast<long>(imageWidth));
            fit.source.w = static_cast<int>(width);
            fit.source.x = (imageWidth - fit.source.w) / 2;
            return fit;
        }
    } else {
        return fit;
    }

    // Cropping would take too much: show the whole picture, centred on black.
    fit.background = true;
    // The smaller scale makes both sides fit. A 480x640 picture on 1920x1080 scales by 1.6875 to
    // 810x1080 and starts at x = 555. The clamps keep very thin pictures at least one pixel wide
    // or high.
    const double scale = std::min(static_cast<double>(screenHeight) / ih, static_cast<double>(screenWidth) / iw);
    const long width = std::clamp(std::lround(iw * scale), 1L, static_cast<long>(screenWidth));
    const long height = std::clamp(std::lround(ih * scale), 1L, static_cast<long>(screenHeight));
    fit.destination = {static_cast<int>((screenWidth - width) / 2), static_cast<int>((screenHeight - height) / 2),
                       static_cast<int>(width), static_cast<int>(height)};
    return fit;
}
