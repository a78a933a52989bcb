// The picture of a slot in the save list: the current view with the map and
// the weather, drawn afresh into a capture of the logical screen and scaled
// to 260 x 200. The file is replaced atomically, so a failure at any point
// leaves the previous picture.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "game/zoom/ZoomRects.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/log/Log.h"
#include "save/folders/SlotNames.h"
#include "world/map/Map.h"
#include "world/weather/Weather.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kThumbnailWidth = 260;
constexpr int kThumbnailHeight = 200;

}  // namespace

void GameManager::saveThumbnail(std::int32_t slot)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string folder = SaveFileManager::slotFolderName(slot);
    if (folder.empty() || !engine)
        return;
    const std::string path = "save\\shot\\" + folder + ".png";

    if (!engine->beginScreenCapture())
        return;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    // The zoomed view only while the canvas on screen matches the screen.
    ZoomRects view = ZoomRects::unzoomed(width, height);
    if (hasCurrentWorldZoomCanvas() && zoomCanvas_.canvasRect.w == width && zoomCanvas_.canvasRect.h == height)
        view = zoomCanvas_.rects();
    const bool canvasBegun = beginWorldCanvas(view.canvas, view.shown);
    if (view.isZoomed() && !canvasBegun) {
        engine->endScreenCapture();
        return;
    }
    try {
        if (map_)
            map_->drawWorld();
        if (weather_)
            weather_->drawWeatherLayer();
    } catch (...) {
        if (canvasBegun)
            endWorldCanvas(view.canvas, view.shown, false);
        engine->endScreenCapture();
        throw;
    }
    if (canvasBegun && !endWorldCanvas(view.canvas, view.shown, true)) {
        engine->endScreenCapture();
        return;
    }
    const Image picture = engine->endScreenCapture();
    std::vector<std::uint8_t> bytes;
    const int size = engine->saveImageToPng(picture, kThumbnailWidth, kThumbnailHeight, bytes);
    if (size > 0)
        File::writeFileChecked(path, bytes.data(), size);
    const long long elapsed = static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    logMessage("Save timing: slot=%d phase=thumbnail elapsed_ms=%lld\n", slot, elapsed);
}
