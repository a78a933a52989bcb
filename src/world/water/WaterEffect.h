#pragma once

#include "engine/image/ImageHandle.h"
#include "engine/ripple/RippleGeometry.h"
#include "world/geometry/WorldCoords.h"
#include "world/water/WaterPhaseTables.h"
#include "world/water/WaterRippleBlock.h"
#include "world/water/WaterVertexRows.h"
#include "world/water/WaterWaves.h"

#include <SDL3/SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The water surface: the world of one frame is drawn into an off-screen
// target (beginCapture) and then through a grid mesh whose vertices the
// waves and ripples move and the motion shades (draw). Water coordinates are
// screen pixels plus the camera's world pixel position, so that the waves
// stay on the ground while the camera moves. The mesh and the target follow
// the logical screen size; the settings survive everything but reset.
//
// Main thread only (render targets). The implementation is split:
//   WaterEffect.cpp      settings, waves and ripples, building the mesh
//   WaterEffectDraw.cpp  capture, the per-frame mesh update and the draw
//   WaterPhaseTables     the waves' phases while the camera stays put
//   WaterVertexRows      the per-vertex arithmetic, a block of vertices at a time
//   WaterRippleBlock     the ripples' pushes and shades, a block at a time
class WaterEffect {
public:
    static constexpr unsigned kMaxGridSize = 256;
    static constexpr std::int32_t kRippleLimit = 64;

    // The defaults: two travelling waves, one radial wave, a grid of 60 and
    // the mesh for the current logical size (none without a renderer).
    WaterEffect();
    ~WaterEffect();
    WaterEffect(const WaterEffect&) = delete;
    WaterEffect& operator=(const WaterEffect&) = delete;

    // Flat water: no waves or ripples, grid 50, plain shading. Keeps the
    // mesh as it is (the next capture rebuilds it when the size changed).
    void reset();

    // 1 to 256 rebuilds the mesh; other values are ignored.
    void setGridSize(unsigned n);
    // Clamped to 0..64; ripples past the new limit are dropped, oldest kept.
    void setMaxRipples(std::int32_t n);
    // The two reserved values are stored only; `lifetime` goes to new ripples.
    void setRippleSettings(std::uint64_t reservedA, std::uint64_t reservedB, std::uint64_t lifetime);
    // Brightness is clamped to 0..1 and the scale to at least 1.
    void setShading(float threshold, float brightness, float scale, float angle);
    void addWave(float amplitude, float angularSpeed, float waveNumber, float angle, float phase);
    void addRadialWave(const WaterRadialWave& wave);
    // Ignored while maxRipples ripples are in the list.
    void addRipple(std::uint64_t time, float x, float y);
    void addRippleRecord(const WaterRipple& ripple);

    // Target and mesh for the current logical size; an invalid grid or an
    // empty size leaves neither.
    void rebuildMesh();
    // Sends what is drawn next into the target (restoring a capture left
    // open first). Without a target nothing is redirected and the world is
    // drawn straight to the screen.
    void beginCapture();
    // Moves and shades the vertices for time `time` (ms) with the camera at
    // `camera` (world pixels).
    void updateMesh(std::uint64_t time, PointF camera);
    // Ends the capture and draws the target through the moved mesh.
    void draw(std::uint64_t time, PointF camera);

    // ---- Reading the state (tests, the benchmark, the water commands) ----

    std::int32_t gridSize() const { return gridSize_; }
    std::int32_t maxRipples() const { return maxRipples_; }
    const std::vector<WaterWave>& waves() const { return waves_; }
    const std::vector<WaterRadialWave>& radialWaves() const { return radialWaves_; }
    const std::vector<WaterRipple>& ripples() const { return ripples_; }
    std::uint64_t reservedRippleSettingA() const { return reservedA_; }
    std::uint64_t reservedRippleSettingB() const { return reservedB_; }
    std::uint64_t rippleLifetime() const { return rippleLifetime_; }
    float shadeThreshold() const { return shadeThreshold_; }
    float minBrightness() const { return minBrightness_; }
    float shadeScale() const { return shadeScale_; }
    float shadeAngle() const { return shadeAngle_; }
    const Image& target() const { return target_; }
    bool isCapturing() const { return capturing_; }
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<SDL_Vertex>& baseVertices() const { return baseVertices_; }
    // Last update's result: the drawn vertices themselves.
    const std::vector<SDL_Vertex>& previousVertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    std::uint64_t lastTime() const { return lastTime_; }
    // The logical size the mesh was built for; 0 x 0 without a mesh.
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    void endCapture();
    // The wave times for `now` and `before` (seconds), for one update.
    void prepareWaveTimes(double now, double before);
    // The waves' motion at the `count` vertices from `first` on into
    // block_; `historyKnown` when waveHistory_ holds the waves at this
    // update's earlier time.
    void addWaveMotion(std::size_t first, std::size_t count, bool historyKnown);
    // The ripples' pushes and shades at those vertices into block_.
    void addRipples(std::size_t first, std::size_t count);
    // Moves and shades those vertices from block_.
    void finishBlock(std::size_t first, std::size_t count, const WaterVertexRows::Shading& shading);
    // The usual surface (two travelling waves and a radial one) all in one
    // pass over those vertices, without the history; false when the block
    // must be taken wave by wave after all.
    bool moveUsualBlock(std::size_t first, std::size_t count, const WaterVertexRows::Shading& shading);
    // The border vertices may only move outward, so no gap opens at the
    // screen's edge.
    void keepBorderOut();

    std::int32_t gridSize_ = 50;
    std::vector<WaterWave> waves_;
    std::vector<WaterRadialWave> radialWaves_;
    std::int32_t maxRipples_ = 5;
    std::vector<WaterRipple> ripples_;  // oldest first
    std::uint64_t reservedA_ = 0;
    std::uint64_t reservedB_ = 0;
    std::uint64_t rippleLifetime_ = 1800;
    float shadeThreshold_ = 0.0f;
    float minBrightness_ = 0.94f;
    float shadeScale_ = 1000.0f;
    float shadeAngle_ = 0.0f;
    SDL_Texture* previousTarget_ = nullptr;  // current when the capture began; not owned
    Image target_;
    bool capturing_ = false;
    std::vector<SDL_Vertex> vertices_;      // drawn; last update's result until the next
    std::vector<SDL_Vertex> baseVertices_;  // rest positions and texture coordinates
    std::vector<float> restX_;              // the rest positions as arrays
    std::vector<float> restY_;
    std::vector<float> areaX_;              // and as fractions of the size
    std::vector<float> areaY_;
    WaterPhaseTables phases_;
    bool fromParts_ = false;  // this update works the usual surface from the tables' parts
    std::vector<WaterVertexRows::WaveTime> waveTimes_;  // this update's; travelling waves first
    std::vector<RippleMoment> rippleMoments_;  // this update's, one per ripple
    // Each wave's displacement at every vertex (travelling waves first) at
    // historyTime_, from the phase tables of generation historyTables_: the
    // next update's earlier time is usually this one's. Not kept for the
    // usual surface.
    std::vector<double> waveHistory_;
    std::uint64_t historyTime_ = 0;
    std::uint64_t historyTables_ = 0;  // 0: none
    std::vector<float> brightness_;    // the vertices' brightness, last update's
    WaterVertexRows::Block block_;
    WaterRippleBlock rippleBlock_;
    std::vector<int> indices_;
    std::uint64_t lastTime_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t meshGrid_ = 0;  // the grid size the mesh was built with
};
