#pragma once

#include "Rect.h"
#include "engine/display/DisplaySettings.h"

#include <atomic>
#include <cstdint>

// The arithmetic of the logical screen, kept free of engine state so that
// every rule can be checked on its own: which logical size a window gets,
// where the logical screen lands in the window, and how window points and
// the window's safe area map into logical pixels.
namespace LogicalScreen {

inline constexpr int kMinWidth = 640;
inline constexpr int kMinHeight = 480;

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

// The logical size for a window of `window` pixels, starting from `base`
// (the requested size, else the current logical size). Fixed resolution and
// fullscreen modes other than MatchWindow/KeepAspect keep the base; the others
// widen or heighten it to the window's aspect ratio. Not raised to the minimum.
Size computeSize(Size window, Size base, FullScreenMode fullScreenMode, FullScreenSolutionMode solutionMode);

// Where the logical screen is shown in a window of `window` pixels: centred
// with bars for a fixed resolution in a window, stretched over the whole
// window otherwise. Degenerate sizes keep `previous`.
Rect computeViewport(Size window, Size logical, FullScreenMode fullScreenMode,
                     FullScreenSolutionMode solutionMode, const Rect& previous);

// Maps a window point into logical pixels. A point outside the viewport
// (tested half-open) leaves the outputs untouched; either output may be null.
void mapWindowPoint(const Rect& viewport, Size logical, int x, int y, int* logicalX, int* logicalY);

// The part of `visible` (a window rectangle inside the viewport) in logical
// pixels, shrunk inwards to whole pixels.
Rect mapSafeArea(const Rect& viewport, Size logical, const Rect& visible);

// Advances a logical-size serial and returns the new value; 0 is skipped, so
// that 0 always means "no change announced".
std::uint32_t advanceSerial(std::atomic<std::uint32_t>& serial);

}  // namespace LogicalScreen
