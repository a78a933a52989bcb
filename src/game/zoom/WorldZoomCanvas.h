#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "game/zoom/ZoomCanvasRenderer.h"
#include "game/zoom/ZoomRects.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

// The world zoom's canvas and the mapping between the picture on screen and
// the picture the world was drawn in. The game manager holds one; its draw
// slots begin and end the canvas around the world and the weather, and the
// pointer code maps its points through the stored rectangles.
//
// The canvas is an image of the logical screen size that lives from frame to
// frame and is made again only when that size changes. For a zoom its
// centre part is stretched over the screen, for a screen colour the copy is
// tinted; without either no canvas is made and the world goes straight to
// the screen. Main thread only.
class WorldZoomCanvas {
public:
    static constexpr std::int32_t kUnzoomedPercent = 100;
    // The screen colour that leaves the world untinted (0xRRGGBB).
    static constexpr std::uint32_t kUntinted = 0xFFFFFF;

    // A colour split into its channels.
    struct Rgb {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };

    // The camera as it stood when the picture on screen was composed.
    struct CameraSnapshot {
        TileCoord tile;
        PointF offset;
    };

    WorldZoomCanvas() : renderer_(std::make_shared<ZoomCanvasRenderer>()) {}

    // Makes the canvas the render target, cleared to opaque black; with a
    // zoom only the shown part is cleared and drawn into. False
    // (nothing changed but a canvas image kept for later) when no zoom and
    // no colour ask for it, when the rectangles are empty, when the canvas
    // is already the target, or when the image, its nearest-pixel scaling
    // (zoom only) or the target switch fails.
    bool begin(const Rect& canvas, const Rect& shown, std::uint32_t screenColour);
    // Puts the previous target back and, when `present`, copies the canvas
    // to it tinted by the colour: with a zoom the shown part stretched over
    // the canvas rectangle, without it the whole canvas. False when the
    // canvas was not the target, when not presenting, or when the restore
    // or the stretched copy failed.
    bool end(const Rect& canvas, const Rect& shown, bool present, std::uint32_t screenColour);
    // Drops the image and returns every field to its state after
    // construction (the renderer stays).
    void reset();

    // The stored rectangles as one mapping.
    ZoomRects rects() const { return {canvasRect, shownRect}; }

    ZoomCanvasRenderer& renderer() { return *renderer_; }
    // Tests replace the renderer to fail single steps; null restores the
    // engine's.
    void setRenderer(std::shared_ptr<ZoomCanvasRenderer> renderer)
    {
        renderer_ = renderer ? std::move(renderer) : std::make_shared<ZoomCanvasRenderer>();
    }

    Image worldCanvas;
    // The shown part of the canvas, tinted, when a zoom has a screen colour.
    Image tintedPart;
    SDL_Texture* savedRenderTarget = nullptr;  // not owned; the target before the canvas
    bool canvasActive = false;                 // the canvas is the render target now
    Rect canvasRect;                           // {0, 0, canvas size}: the whole logical screen
    Rect shownRect;                            // the part of the canvas that fills the screen
    CameraSnapshot cameraSnapshot;
    std::int32_t zoomPercent = kUnzoomedPercent;  // the zoom the rectangles were set up for
    // A canvas failure forced 100 % until the size or the setting changes.
    bool zoomForcedTo100 = false;
    // The rectangles and the snapshot match the picture on screen.
    bool canvasCurrent = true;

private:
    // Copies the shown part of the canvas, tinted and unscaled, into
    // `tintedPart`, which becomes the target (`becameTarget` tells whether
    // it did, whatever the result); the stretch then only moves pixels. The
    // software renderer modulates a plain copy about four times faster per
    // pixel than a stretched one, and the tint touches each canvas pixel
    // once rather than each screen pixel it covers (2.25 times as many at
    // 150 %). Nearest-pixel scaling makes both orders give the same picture.
    // False when a step failed: the copy is then tinted as it stretches.
    bool tintShownPart(const Rect& shown, const Rgb& tint, bool& becameTarget);

    std::shared_ptr<ZoomCanvasRenderer> renderer_;
};
