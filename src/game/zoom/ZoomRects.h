#pragma once

#include "engine/core/Rect.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>

// The two rectangles of the world zoom: the canvas the world is drawn into
// (the whole logical screen) and the centre part of it that is stretched
// over the screen. A zoom is in force exactly when the shown part does not
// start at the canvas corner.
struct ZoomRects {
    Rect canvas;
    Rect shown;

    bool isZoomed() const { return shown.x != 0 || shown.y != 0; }
    bool operator==(const ZoomRects&) const = default;

    // Canvas and shown part both the whole (width x height) screen.
    static ZoomRects unzoomed(int width, int height);
    // The rectangles for `percent` on a (width x height) screen: 125 and 150
    // enlarge, any other value (or an empty screen) leaves it unzoomed. The
    // margins are rounded to the nearest pixel and leave at least one pixel
    // shown, so a 1 x 1 screen is never zoomed.
    static ZoomRects forPercent(int width, int height, std::int32_t percent);

    // A window point to the canvas point shown there, and back; both the
    // identity without a zoom.
    PointF windowToCanvas(PointF point) const;
    PointF canvasToWindow(PointF point) const;
};
