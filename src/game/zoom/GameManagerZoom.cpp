// The game manager's world zoom: the canvas around the world's draw, and the
// mappings between window points, canvas points and map tiles that pointer
// handling, hit tests and overlays use.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "game/GameController.h"
#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMapPosX = 8;
constexpr int kMapPosY = 8;
constexpr int kMapPosSize = 18;
constexpr std::uint32_t kMapPosColour = 0xd0ffffff;

}  // namespace

// Without a camera, or with a setting other than 125 or 150, the result is 100, so a configured
// 130 gives no zoom rather than the nearest step.
std::int32_t GameManager::worldZoomPercent() const
{
    if (!camera_)
        return WorldZoomCanvas::kUnzoomedPercent;
    const std::int32_t setting = Config::settings().worldZoomPercent;
    return setting == 125 || setting == 150 ? setting : WorldZoomCanvas::kUnzoomedPercent;
}

// The colour is read here and again in endWorldCanvas, so the copy back is tinted by the colour in
// force at the end of the world's draw.
bool GameManager::beginWorldCanvas(const Rect& canvas, const Rect& shown)
{
    return zoomCanvas_.begin(canvas, shown, global_ ? global_->screenColor : WorldZoomCanvas::kUntinted);
}

bool GameManager::endWorldCanvas(const Rect& canvas, const Rect& shown, bool present)
{
    return zoomCanvas_.end(canvas, shown, present, global_ ? global_->screenColor : WorldZoomCanvas::kUntinted);
}

// Picks the frame's rectangles, makes the canvas the target and only then stores the rectangles,
// which endClip and the point mappings read. When it returns false the world is drawn straight to
// the screen.
bool GameManager::beginClip()
{
    WorldZoomCanvas& zoom = zoomCanvas_;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    const std::int32_t percent = worldZoomPercent();
    // Before the first frame the stored rectangle is empty. That difference counts as a new size
    // for the zoom, but not as a resize that takes pointers away.
    const bool sizeRecorded = zoom.canvasRect.w > 0 && zoom.canvasRect.h > 0;
    // Taken before the branch below overwrites it, since the pointer check at the end needs to
    // know whether the setting changed.
    const std::int32_t oldPercent = zoom.zoomPercent;

    // A new size or setting tries the zoom again; a forced 100 % holds
    // otherwise.
    const bool sizeChanged = width != zoom.canvasRect.w || height != zoom.canvasRect.h;
    ZoomRects rects;
    if (sizeChanged || percent != zoom.zoomPercent) {
        zoom.zoomForcedTo100 = false;
        zoom.zoomPercent = percent;
        rects = ZoomRects::forPercent(width, height, percent);
    } else if (zoom.zoomForcedTo100) {
        rects = ZoomRects::unzoomed(width, height);
    } else {
        rects = ZoomRects::forPercent(width, height, percent);
    }

    // False is the ordinary answer at 100 % without a screen colour, so only a failure with zoomed
    // rectangles forces 100 %. The canvas is not tried again within the frame: this one goes to
    // the screen directly, and the next call asks for unzoomed rectangles.
    const bool begun = beginWorldCanvas(rects.canvas, rects.shown);
    if (rects.isZoomed() && !begun) {
        zoom.zoomForcedTo100 = true;
        rects = ZoomRects::unzoomed(width, height);
        logMessage("World zoom canvas unavailable, using 100%%\n");
    }

    // The shown width and height need no comparison, since they follow from the canvas size and
    // the margins. Going from 100 to 150 % at 1280 x 720 moves the shown corner from (0, 0) to
    // (213, 120), which is enough to notice.
    const ZoomRects stored = zoom.rects();
    if (rects.canvas.w != stored.canvas.w || rects.canvas.h != stored.canvas.h || rects.shown.x != stored.shown.x
        || rects.shown.y != stored.shown.y) {
        // Stored before the relayout, so that worldViewSize already answers with the new visible
        // size while the camera adjusts.
        zoom.canvasRect = rects.canvas;
        zoom.shownRect = rects.shown;
        // The visible part of the world changed size: the camera keeps the
        // view inside the map for it.
        if ((stored.isZoomed() || rects.isZoomed()) && camera_)
            camera_->relayout(width, height);
    }

    // Pointers held down over the old mapping would land elsewhere now.
    if ((percent != oldPercent || (sizeChanged && sizeRecorded)) && gameController_)
        gameController_->claimActivePointers();
    return begun;
}

bool GameManager::isOutsideClip(const std::shared_ptr<Element>& child)
{
    // Only the weather joins the world in the canvas; the controls and the
    // menus are drawn on the screen afterwards, never zoomed or tinted.
    return !(weather_ && child == weatherElement());
}

// Closes what beginClip opened, with the rectangles stored there. A successful copy ties the
// mappings to the camera of this moment. Any other result, including a frame that never used the
// canvas, marks the canvas as not current.
void GameManager::endClip(bool present)
{
    WorldZoomCanvas& zoom = zoomCanvas_;
    if (endWorldCanvas(zoom.canvasRect, zoom.shownRect, present)) {
        snapshotCameraForCanvas();
        return;
    }
    // Pointers are claimed only on the change from current to not current, so a run of frames
    // without a canvas does not take them away each time.
    if (zoom.canvasCurrent && gameController_)
        gameController_->claimActivePointers();
    zoom.canvasCurrent = false;
    // A frame that was not meant to be presented says nothing about the renderer, so it leaves the
    // zoom as it is.
    if (present && zoom.rects().isZoomed()) {
        zoom.zoomForcedTo100 = true;
        logMessage("World zoom composition failed, retrying at 100%%\n");
    }
}

void GameManager::drawOverlay()
{
    if (!global_ || !global_->scriptShowMapPos || !player_)
        return;
    const TileCoord tile = pointerTile();
    // The longest text, two numbers of 11 characters each, takes 30 bytes with its terminator.
    char text[48];
    std::snprintf(text, sizeof text, "Map: %d, %d", static_cast<int>(tile.x), static_cast<int>(tile.y));
    zoomCanvas_.renderer().drawText(text, kMapPosX, kMapPosY, kMapPosSize, kMapPosColour);
}

void GameManager::snapshotCameraForCanvas()
{
    zoomCanvas_.canvasCurrent = true;
    if (camera_)
        zoomCanvas_.cameraSnapshot = {camera_->tile(), camera_->offset()};
}

// True while the last picture came through the canvas and neither the setting nor the logical size
// has changed since. Between such a change and the next draw the stored rectangles describe an
// outdated picture.
bool GameManager::hasCurrentWorldZoomCanvas() const
{
    const WorldZoomCanvas& zoom = zoomCanvas_;
    if (!zoom.canvasCurrent || zoom.zoomPercent != worldZoomPercent())
        return false;
    // No size has been recorded yet, so there is none to compare.
    if (zoom.canvasRect.w <= 0 || zoom.canvasRect.h <= 0)
        return true;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    return width == zoom.canvasRect.w && height == zoom.canvasRect.h;
}

// Gives the part of the world that is visible, 854 x 480 for a 1280 x 720 screen at 150 %. If the
// screen size no longer matches the stored canvas, the full logical size stands until beginClip
// has run again.
void GameManager::worldViewSize(int& width, int& height) const
{
    engine->getLogicalSize(width, height);
    const WorldZoomCanvas& zoom = zoomCanvas_;
    if (camera_ && width == zoom.canvasRect.w && height == zoom.canvasRect.h) {
        width = zoom.shownRect.w;
        height = zoom.shownRect.h;
    }
}

PointF GameManager::windowToZoomCanvas(PointF point) const
{
    return zoomCanvas_.rects().windowToCanvas(point);
}

PointF GameManager::zoomCanvasToWindow(PointF point) const
{
    return zoomCanvas_.rects().canvasToWindow(point);
}

// On false both coordinates are left as they came, so the caller can go on with the window pixel.
bool GameManager::windowPixelToZoomCanvas(int& pixelX, int& pixelY) const
{
    if (!hasCurrentWorldZoomCanvas())
        return false;
    const PointF canvas = windowToZoomCanvas({static_cast<float>(pixelX), static_cast<float>(pixelY)});
    // Rounded down before the conversion, because truncation alone would move -0.5 to pixel 0
    // instead of -1.
    pixelX = SaturatingConversions::truncToInt32(std::floor(canvas.x));
    pixelY = SaturatingConversions::truncToInt32(std::floor(canvas.y));
    return true;
}

// Uses the live camera, with its tile at the middle of the logical screen; without a camera the
// result is a default tile.
TileCoord GameManager::logicalPointToTile(PointF point) const
{
    if (!camera_)
        return {};
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    return pixelToTile(camera_->tile(), {width / 2, height / 2}, point, camera_->offset());
}

// Turns a screen pixel into the tile seen under it. At 150 % on 1280 x 720 the pixel (0, 0) is
// canvas point (213, 120), and that point is looked up with the camera snapshot.
TileCoord GameManager::screenToTile(int pixelX, int pixelY) const
{
    const float px = static_cast<float>(pixelX);
    const float py = static_cast<float>(pixelY);
    const ZoomRects rects = zoomCanvas_.rects();
    if (!rects.isZoomed())
        return logicalPointToTile({px, py});
    // The picture on screen shows the world where the camera stood when it
    // was composed, which the live camera may have left since.
    const Rect& canvas = rects.canvas;
    const Rect& shown = rects.shown;
    const PointF point{
        static_cast<float>(shown.w) * px / static_cast<float>(canvas.w) + static_cast<float>(shown.x),
        static_cast<float>(shown.h) * py / static_cast<float>(canvas.h) + static_cast<float>(shown.y)};
    const WorldZoomCanvas::CameraSnapshot& snapshot = zoomCanvas_.cameraSnapshot;
    // The centre is that of the whole canvas, not of the shown part, because the point is already
    // in canvas pixels.
    return pixelToTile(snapshot.tile, {canvas.w / 2, canvas.h / 2}, point, snapshot.offset);
}

// Without an engine the point stays (-1, -1) and is mapped like any other.
TileCoord GameManager::pointerTile() const
{
    int mouseX = -1;
    int mouseY = -1;
    if (engine)
        engine->getMousePosition(mouseX, mouseY);
    return screenToTile(mouseX, mouseY);
}
