/*
 * Computes logical sizes, viewports and point mappings from plain values, with no state of its
 * own. computeSize picks the logical size for a window, computeViewport places that size in the
 * window, and the two mapping functions turn window coordinates back into logical ones using that
 * viewport. Sizes and viewport must therefore belong together, or mapped points land in the wrong
 * place.
 */
#include "LogicalScreenGeometry.h"

#include <cmath>

namespace LogicalScreen {

namespace {

// Rounding half up, as the viewport rules ask for.
int roundHalfUp(float value)
{
    // Halves go towards positive infinity, unlike std::roundf: -2.5 gives -2, not -3.
    return static_cast<int>(std::floor(static_cast<double>(value) + 0.5));
}

Size fitToAspect(Size window, Size base)
{
    const float windowW = static_cast<float>(window.width);
    const float windowH = static_cast<float>(window.height);
    const float baseW = static_cast<float>(base.width);
    const float baseH = static_cast<float>(base.height);
    const float windowAspect = windowW / windowH;
    const float baseAspect = baseW / baseH;
    // One side of the base is kept and the other grows. A 1920 x 1080 window over a 640 x 480 base
    // is wider, so the width becomes 1920 * 480 / 1080, rounded to 853, and the height stays 480.
    if (windowAspect > baseAspect)
        return {static_cast<int>(std::roundf(windowW * baseH / windowH)), base.height};
    if (windowAspect < baseAspect)
        return {base.width, static_cast<int>(std::roundf(windowH * baseW / windowW))};
    return base;
}

}  // namespace

Size computeSize(Size window, Size base, FullScreenMode fullScreenMode, FullScreenSolutionMode solutionMode)
{
    if (window.width <= 0 || window.height <= 0 || base.width <= 0 || base.height <= 0)
        return base;
    if (solutionMode == FullScreenSolutionMode::FixedResolution)
        return base;
    // In a window, MatchWindow also ends in the aspect fit below; only fullscreen takes the
    // window's pixels unchanged.
    if (fullScreenMode != FullScreenMode::Windowed) {
        if (solutionMode == FullScreenSolutionMode::MatchWindow)
            return window;
        if (solutionMode != FullScreenSolutionMode::KeepAspect)
            return base;
    }
    return fitToAspect(window, base);
}

Rect computeViewport(Size window, Size logical, FullScreenMode fullScreenMode,
                     FullScreenSolutionMode solutionMode, const Rect& previous)
{
    if (window.width < 1 || window.height < 1 || logical.width < 1 || logical.height < 1)
        return previous;
    if (fullScreenMode != FullScreenMode::Windowed || solutionMode != FullScreenSolutionMode::FixedResolution)
        return {0, 0, window.width, window.height};

    const float windowW = static_cast<float>(window.width);
    const float windowH = static_cast<float>(window.height);
    const float logicalW = static_cast<float>(logical.width);
    const float logicalH = static_cast<float>(logical.height);
    // The tighter axis fills the window and the other gets the bars. Logical 640 x 480 in a 1000 x
    // 1000 window gives height 750 and y 125.
    if (windowH / logicalH > windowW / logicalW) {
        const float height = logicalH * windowW / logicalW;
        return {0, roundHalfUp(0.5f * (windowH - height)), window.width, roundHalfUp(height)};
    }
    const float width = logicalW * windowH / logicalH;
    return {roundHalfUp(0.5f * (windowW - width)), 0, roundHalfUp(width), window.height};
}

void mapWindowPoint(const Rect& viewport, Size logical, int x, int y, int* logicalX, int* logicalY)
{
    if (x < viewport.x || x >= viewport.x + viewport.w || y < viewport.y || y >= viewport.y + viewport.h)
        return;
    // A point passes the test above only if the viewport has positive width and height, so neither
    // division is by zero.
    if (logicalX) {
        const float fraction = static_cast<float>(x - viewport.x) / static_cast<float>(viewport.w);
        *logicalX = static_cast<int>(std::roundf(fraction * static_cast<float>(logical.width)));
    }
    if (logicalY) {
        const float fraction = static_cast<float>(y - viewport.y) / static_cast<float>(viewport.h);
        *logicalY = static_cast<int>(std::roundf(fraction * static_cast<float>(logical.height)));
    }
}

// The viewport's width and height must not be zero, since both are divisors here.
Rect mapSafeArea(const Rect& viewport, Size logical, const Rect& visible)
{
    // Multiply before dividing so that edges on whole pixels stay exact.
    const auto toLogicalX = [&](int windowX) {
        return static_cast<double>(windowX - viewport.x) * logical.width / viewport.w;
    };
    const auto toLogicalY = [&](int windowY) {
        return static_cast<double>(windowY - viewport.y) * logical.height / viewport.h;
    };
    // Near edges round up and far edges down, so no partly covered pixel is included. With 640
    // logical pixels over a 1000-wide viewport at 0, x 10 and width 980 give 6.4 to 633.6, so left
    // 7 and width 626.
    const int left = static_cast<int>(std::ceil(toLogicalX(visible.x)));
    const int top = static_cast<int>(std::ceil(toLogicalY(visible.y)));
    const int right = static_cast<int>(std::floor(toLogicalX(visible.x + visible.w)));
    const int bottom = static_cast<int>(std::floor(toLogicalY(visible.y + visible.h)));
    return {left, top, right - left, bottom - top};
}

std::uint32_t advanceSerial(std::atomic<std::uint32_t>& serial)
{
    // fetch_add returns the old value, hence the + 1. After 4294967295 the sum wraps to 0, and a
    // second step yields 1.
    std::uint32_t next = serial.fetch_add(1) + 1;
    if (next == 0)
        next = serial.fetch_add(1) + 1;
    return next;
}

}  // namespace LogicalScreen
