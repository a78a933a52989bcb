#include "game/zoom/WorldZoomCanvas.h"

#include <utility>

namespace {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

Rgb splitColour(std::uint32_t colour)
{
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour)};
}

}  // namespace

bool WorldZoomCanvas::begin(const Rect& canvas, const Rect& shown, std::uint32_t screenColour)
{
    const bool zoomed = ZoomRects{canvas, shown}.isZoomed();
    if (!zoomed && screenColour == kUntinted)
        return false;
    if (canvas.w <= 0 || canvas.h < 1 || canvasActive)
        return false;
    ZoomCanvasRenderer& drawing = *renderer_;
    int width = 0;
    int height = 0;
    if (!worldCanvas || !drawing.getImageSize(worldCanvas, width, height) || width != canvas.w
        || height != canvas.h) {
        worldCanvas.reset();
        worldCanvas = drawing.createCanvas(canvas.w, canvas.h);
    }
    if (!worldCanvas || (zoomed && !drawing.setNearestScaling(worldCanvas)))
        return false;
    savedRenderTarget = drawing.currentTarget();
    if (!drawing.setTarget(worldCanvas)) {
        savedRenderTarget = nullptr;
        return false;
    }
    drawing.clearTarget(0, 0, 0, 255);
    canvasActive = true;
    return true;
}

bool WorldZoomCanvas::end(const Rect& canvas, const Rect& shown, bool present, std::uint32_t screenColour)
{
    if (!canvasActive)
        return false;
    canvasActive = false;
    ZoomCanvasRenderer& drawing = *renderer_;
    const bool restored = drawing.restoreTarget(std::exchange(savedRenderTarget, nullptr), worldCanvas);
    if (!present || !restored)
        return false;
    const Rgb tint = splitColour(screenColour);
    if (ZoomRects{canvas, shown}.isZoomed())
        return drawing.copyStretchedTinted(worldCanvas, shown, canvas, tint.red, tint.green, tint.blue);
    drawing.copyTinted(worldCanvas, tint.red, tint.green, tint.blue);
    return true;
}

void WorldZoomCanvas::reset()
{
    worldCanvas.reset();
    savedRenderTarget = nullptr;
    canvasActive = false;
    canvasRect = {};
    shownRect = {};
    cameraSnapshot = {};
    zoomPercent = kUnzoomedPercent;
    zoomForcedTo100 = false;
    canvasCurrent = true;
}
