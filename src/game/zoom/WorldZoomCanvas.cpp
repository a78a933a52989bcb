/*
 * Redirects drawing into an offscreen image and copies the result back to the previous target,
 * stretched for a zoom and multiplied by the screen colour. begin() remembers the previous target
 * and end() hands it back, so the two are called in pairs with the same rectangles. canvasActive
 * links them: a second begin() is refused while it is set, and end() does nothing without it.
 */
#include "game/zoom/WorldZoomCanvas.h"

#include <utility>

namespace {

// The narrowing casts drop higher bits, so 0x12FF8040 splits into 0xFF, 0x80 and 0x40.
WorldZoomCanvas::Rgb splitColour(std::uint32_t colour)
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
    // Set for each zoomed frame, not just at creation, because the image may have been made by an
    // unzoomed, tinted frame that skipped this.
    if (!worldCanvas || (zoomed && !drawing.setNearestScaling(worldCanvas)))
        return false;
    // Must be read before the switch, after which the current target would be the canvas itself.
    savedRenderTarget = drawing.currentTarget();
    if (!drawing.setTarget(worldCanvas)) {
        savedRenderTarget = nullptr;
        return false;
    }
    // With a zoom only the shown part reaches the screen, so the clear and
    // the world's draws leave the rest of the canvas alone.
    if (zoomed) {
        drawing.clipTarget(&shown);
        if (!drawing.fillTarget(shown, 0, 0, 0, 255))
            drawing.clearTarget(0, 0, 0, 255);
    } else {
        drawing.clearTarget(0, 0, 0, 255);
    }
    canvasActive = true;
    return true;
}

bool WorldZoomCanvas::end(const Rect& canvas, const Rect& shown, bool present, std::uint32_t screenColour)
{
    if (!canvasActive)
        return false;
    // Cleared before any step can fail; otherwise a failed restore would make every later begin()
    // refuse.
    canvasActive = false;
    ZoomCanvasRenderer& drawing = *renderer_;
    const bool zoomed = ZoomRects{canvas, shown}.isZoomed();
    const Rgb tint = splitColour(screenColour);
    drawing.clipTarget(nullptr);
    bool tintedPartIsTarget = false;
    const bool tintedApart =
        zoomed && present && screenColour != kUntinted && tintShownPart(shown, tint, tintedPartIsTarget);
    // Names the image drawn into last. tintShownPart can switch the target and still fail its
    // copy, so this goes by the switch, not by tintedApart.
    const bool restored = drawing.restoreTarget(std::exchange(savedRenderTarget, nullptr),
                                                tintedPartIsTarget ? tintedPart : worldCanvas);
    if (!present || !restored)
        return false;
    // The colour is already in the pixels, so the stretch uses neutral 255s; applying 128 twice
    // would darken 255 to about 64.
    if (tintedApart)
        return drawing.copyStretchedTinted(tintedPart, {0, 0, shown.w, shown.h}, canvas, 255, 255, 255);
    if (zoomed)
        return drawing.copyStretchedTinted(worldCanvas, shown, canvas, tint.red, tint.green, tint.blue);
    drawing.copyTinted(worldCanvas, tint.red, tint.green, tint.blue);
    return true;
}

bool WorldZoomCanvas::tintShownPart(const Rect& shown, const Rgb& tint, bool& becameTarget)
{
    ZoomCanvasRenderer& drawing = *renderer_;
    int width = 0;
    int height = 0;
    if (!tintedPart || !drawing.getImageSize(tintedPart, width, height) || width != shown.w
        || height != shown.h) {
        tintedPart.reset();
        tintedPart = drawing.createCanvas(shown.w, shown.h);
        // Needed only at creation: a failure drops the image, so one that is kept has this
        // scaling.
        if (!tintedPart || !drawing.setNearestScaling(tintedPart)) {
            tintedPart.reset();
            return false;
        }
    }
    becameTarget = drawing.setTarget(tintedPart);
    if (!becameTarget)
        return false;
    // Source and destination are of one size: the copy is unscaled.
    return drawing.copyStretchedTinted(worldCanvas, shown, {0, 0, shown.w, shown.h}, tint.red, tint.green,
                                       tint.blue);
}

// The saved target is forgotten, not restored, so this belongs outside a begin() and end() pair.
void WorldZoomCanvas::reset()
{
    worldCanvas.reset();
    tintedPart.reset();
    savedRenderTarget = nullptr;
    canvasActive = false;
    canvasRect = {};
    shownRect = {};
    cameraSnapshot = {};
    zoomPercent = kUnzoomedPercent;
    zoomForcedTo100 = false;
    canvasCurrent = true;
}
