// The mini-map picture: the three tile layers of the whole map drawn into a
// canvas at a power-of-two reduction with nearest sampling, then filtered
// once into a 320 x 240 picture whose 16-pixel border fades out.
#include "world/map/Map.h"
#include "world/map/MapThumbnailPlan.h"

#include "engine/Engine.h"
#include "engine/core/EngineLock.h"
#include "engine/sprites/IMPImageEditing.h"
#include "platform/log/Log.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_render.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kOutputWidth = 320;
constexpr int kOutputHeight = 240;
constexpr float kFade = 16.0f;  // width of the transparent border
// A map this many pixels wide or high (plus the margins) fits the canvas
// without reduction.
constexpr std::int64_t kCanvasWidth = 640;
constexpr std::int64_t kCanvasHeight = 480;

// 1 when `extent` fits `limit`, else the smallest power of two s >= 2 with
// extent <= limit * s.
std::int64_t reductionFor(std::int64_t extent, std::int64_t limit)
{
    if (extent <= limit)
        return 1;
    std::int64_t scale = 2;
    while (extent > limit * scale)
        scale *= 2;
    return scale;
}

}  // namespace

MapThumbnailPlan planMapThumbnail(std::int32_t columns, std::int32_t rows)
{
    MapThumbnailPlan plan;
    plan.columns = columns;
    plan.rows = rows;
    plan.width = 64 * static_cast<std::int64_t>(columns);
    plan.height = 16 * (static_cast<std::int64_t>(rows) - 1);
    plan.scaleX = reductionFor(plan.width + 128, kCanvasWidth);
    plan.scaleY = reductionFor(plan.height + 64, kCanvasHeight);
    plan.canvasWidth = static_cast<int>((plan.width + 128 + plan.scaleX - 1) / plan.scaleX);
    plan.canvasHeight = static_cast<int>((plan.height + 64 + plan.scaleY - 1) / plan.scaleY);
    return plan;
}

namespace {

// The 4 x 4 mesh that stretches the map's covered part over the output with
// an opaque middle and a border fading to transparent.
void drawFadedReduction(Engine& engine, const Image& canvas, const MapThumbnailPlan& plan)
{
    constexpr std::array<float, 4> xs{0.0f, kFade, kOutputWidth - kFade, static_cast<float>(kOutputWidth)};
    constexpr std::array<float, 4> ys{0.0f, kFade, kOutputHeight - kFade, static_cast<float>(kOutputHeight)};
    const double spanX = static_cast<double>(plan.width) - 32.0;
    const double spanY = static_cast<double>(plan.height) - 16.0;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(16);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            SDL_Vertex vertex{};
            vertex.position = {xs[j], ys[i]};
            vertex.color = {1.0f, 1.0f, 1.0f, inner ? 1.0f : 0.0f};
            const double u = ((xs[j] / kOutputWidth) * spanX + 64.0) / static_cast<double>(plan.scaleX) /
                             plan.canvasWidth;
            const double v = ((ys[i] / kOutputHeight) * spanY + 32.0) / static_cast<double>(plan.scaleY) /
                             plan.canvasHeight;
            vertex.tex_coord = {static_cast<float>(u), static_cast<float>(v)};
            vertices.push_back(vertex);
        }
    }
    std::vector<int> indices;
    indices.reserve(54);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int k = 4 * i + j;
            indices.insert(indices.end(), {k, k + 1, k + 5, k, k + 5, k + 4});
        }
    }
    SDL_SetTextureScaleMode(canvas.get(), SDL_SCALEMODE_LINEAR);
    SDL_SetTextureBlendMode(canvas.get(), SDL_BLENDMODE_BLEND);
    engine.renderGeometry(canvas, vertices, indices);
}

// Serialised with the worker thread's engine calls, as the facade's are.
bool uploadCanvas(const Image& canvas, const std::vector<std::uint32_t>& pixels, int width)
{
    EngineLock lock;
    return SDL_UpdateTexture(canvas.get(), nullptr, pixels.data(), width * 4);
}

}  // namespace

const IMPImagePtr& Map::thumbnailImage()
{
    if (thumbnailOwed_)
        refreshThumbnail();
    return thumbnail_;
}

const Rect& Map::thumbnailWorldRect()
{
    if (thumbnailOwed_)
        refreshThumbnail();
    return thumbnailRect_;
}

const Map::KeptFramePixels* Map::thumbnailKeptPixels(const IMPFrame& frame) const
{
    const auto kept = thumbnailPixels_.find(&frame);
    return kept == thumbnailPixels_.end() ? nullptr : &kept->second;
}

void Map::refreshThumbnail()
{
    // An owed picture shows the frames of its commit's clock (animated sets
    // run by it); the clock goes back to where it was afterwards.
    // Frames whose textures the build makes need not keep their pixels.
    const std::uint64_t clockNow = time();
    const bool owed = thumbnailOwed_;
    thumbnailOwed_ = false;
    if (owed)
        setTime(thumbnailClock_);
    buildThumbnail();
    if (owed)
        setTime(clockNow);
    thumbnailPixels_.clear();
}

void Map::buildThumbnail()
{
    thumbnail_.reset();
    thumbnailRect_ = {};
    if (!mapData_ || !tileSets_ || mapData_->columns() < 1 || mapData_->rows() < 1)
        return;
    const MapThumbnailPlan plan = planMapThumbnail(mapData_->columns(), mapData_->rows());
    thumbnailRect_ = {64, 32, static_cast<int>(plan.width), static_cast<int>(16 * static_cast<std::int64_t>(plan.rows))};

    Engine& facade = Engine::getInstance();
    const Image canvas = facade.createRenderTargetImage(plan.canvasWidth, plan.canvasHeight);
    if (!canvas) {
        logMessage("Map thumbnail canvas %dx%d for %dx%d tiles failed: %s\n", plan.canvasWidth, plan.canvasHeight,
                   plan.columns, plan.rows, SDL_GetError());
        return;
    }
    // The canvas is painted on the processor and uploaded once; a map whose
    // frames only the renderer can draw (made before without their pixels
    // kept, or encoded pictures) is drawn into it tile by tile.
    std::vector<std::uint32_t> pixels;
    bool uploaded = paintThumbnailPixels(*this, plan, pixels);
    if (uploaded && !uploadCanvas(canvas, pixels, plan.canvasWidth)) {
        logMessage("Map thumbnail canvas upload failed, drawing it instead: %s\n", SDL_GetError());
        uploaded = false;
    }
    pixels = {};
    SDL_Texture* const previous = facade.getRenderTarget();
    if (!uploaded) {
        if (!facade.setRenderTarget(canvas)) {
            logMessage("Map thumbnail render target failed: %s\n", SDL_GetError());
            return;
        }
        facade.renderClear(0, 0, 0, 0);
        paintThumbnailCanvas(*this, facade, plan);
    }

    const Image output = facade.createRenderTargetImage(kOutputWidth, kOutputHeight);
    if (!output || !facade.setRenderTarget(output)) {
        logMessage("Map thumbnail output %dx%d failed: %s\n", kOutputWidth, kOutputHeight, SDL_GetError());
        facade.restoreRenderTarget(previous, canvas);
        return;
    }
    facade.renderClear(0, 0, 0, 0);
    drawFadedReduction(facade, canvas, plan);
    if (!facade.restoreRenderTarget(previous, output))
        return;
    SDL_SetTextureBlendMode(output.get(), SDL_BLENDMODE_BLEND);
    thumbnailRect_ = {64, 32, static_cast<int>(plan.width - 32), static_cast<int>(plan.height - 16)};
    thumbnail_ = IMP::createSingleFrameImage(output);
}
