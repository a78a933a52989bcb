/*
 * Keeps the water's settings, its waves and its ripples, and builds the grid mesh and the
 * off-screen target the world is drawn through. The setters mostly store values that the next mesh
 * update reads; a new grid size is what makes them rebuild. rebuildMesh refills the vertex arrays
 * together, so one index means the same vertex in all of them.
 */
#include "world/water/WaterEffect.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace {

// The default surface: a slow swell from the lower left, two travelling
// waves crossing it, light from the upper left.
constexpr float kDefaultShadeScale = 700.0f;
constexpr float kDefaultShadeAngle = 3.9269908f;  // 5 pi / 4
// 60 cells a side make 61 x 61 = 3721 vertices and 60 x 60 x 6 = 21600 indices.
constexpr std::int32_t kDefaultGridSize = 60;
constexpr WaterRadialWave kDefaultSwell{25.0f, 2.4f, 0.015f, -100.0f, 600.0f};

}  // namespace

WaterEffect::WaterEffect()
{
    // Must come first: it empties the wave lists and sets the flat-water values that the lines
    // below replace. The mesh comes last because it reads gridSize_.
    reset();
    gridSize_ = kDefaultGridSize;
    shadeScale_ = kDefaultShadeScale;
    shadeAngle_ = kDefaultShadeAngle;
    radialWaves_.push_back(kDefaultSwell);
    addWave(6.0f, 6.4f, 0.02f, 2.6179938f, 1.0f);   // 5 pi / 6
    addWave(10.0f, 2.4f, 0.01f, 3.6651914f, 0.0f);  // 7 pi / 6
    rebuildMesh();
}

WaterEffect::~WaterEffect()
{
    // A capture left open would leave the renderer pointing at a texture
    // that is about to go.
    if (capturing_)
        endCapture();
}

void WaterEffect::reset()
{
    // meshGrid_ keeps the size the present mesh was built with, so the two may differ until the
    // next rebuild.
    gridSize_ = 50;
    waves_.clear();
    radialWaves_.clear();
    ripples_.clear();
    maxRipples_ = 5;
    lastTime_ = 0;
    rippleLifetime_ = 1800;
    reservedA_ = 0;
    reservedB_ = 0;
    shadeThreshold_ = 0.0f;
    minBrightness_ = 0.94f;
    shadeScale_ = 1000.0f;
    shadeAngle_ = 0.0f;
}

void WaterEffect::setGridSize(unsigned n)
{
    // The parameter is unsigned, so a negative argument arrives as a huge number and is refused
    // here too.
    if (n < 1 || n > kMaxGridSize)
        return;
    gridSize_ = static_cast<std::int32_t>(n);
    rebuildMesh();
}

void WaterEffect::setMaxRipples(std::int32_t n)
{
    // Clamped before the casts below, which would turn a negative limit into a huge one.
    maxRipples_ = std::clamp(n, 0, kRippleLimit);
    if (ripples_.size() > static_cast<std::size_t>(maxRipples_))
        ripples_.resize(static_cast<std::size_t>(maxRipples_));
}

void WaterEffect::setRippleSettings(std::uint64_t reservedA, std::uint64_t reservedB, std::uint64_t lifetime)
{
    reservedA_ = reservedA;
    reservedB_ = reservedB;
    // Ripples already in the list keep the lifetime they were added with.
    rippleLifetime_ = lifetime;
}

void WaterEffect::setShading(float threshold, float brightness, float scale, float angle)
{
    shadeThreshold_ = threshold;
    // NaN falls to the bounds too, so the shading never divides by NaN.
    minBrightness_ = brightness >= 0.0f ? std::min(brightness, 1.0f) : 0.0f;
    shadeScale_ = scale >= 1.0f ? scale : 1.0f;
    shadeAngle_ = angle;
}

void WaterEffect::addWave(float amplitude, float angularSpeed, float waveNumber, float angle, float phase)
{
    WaterWave wave;
    wave.dirX = std::cos(angle);
    // Screen y grows downward, hence the negated sine: 5 pi / 6 gives about (-0.866, -0.5), left
    // and up.
    wave.dirY = -std::sin(angle);
    wave.amplitude = amplitude;
    wave.angularSpeed = angularSpeed;
    wave.waveNumber = waveNumber;
    wave.angle = angle;
    wave.phase = phase;
    waves_.push_back(wave);
}

void WaterEffect::addRadialWave(const WaterRadialWave& wave)
{
    radialWaves_.push_back(wave);
}

void WaterEffect::addRipple(std::uint64_t time, float x, float y)
{
    addRippleRecord({x, y, time, rippleLifetime_});
}

void WaterEffect::addRippleRecord(const WaterRipple& ripple)
{
    // Expired ripples leave the list only in updateMesh, so until then they still take up a place.
    if (ripples_.size() < static_cast<std::size_t>(maxRipples_))
        ripples_.push_back(ripple);
}

void WaterEffect::rebuildMesh()
{
    // Emptied before the size check, so a failed build leaves no old vertices for updateMesh or
    // draw to use.
    vertices_.clear();
    baseVertices_.clear();
    restX_.clear();
    restY_.clear();
    areaX_.clear();
    areaY_.clear();
    brightness_.clear();
    indices_.clear();
    const std::int32_t n = gridSize_;
    int w = 0;
    int h = 0;
    Engine& engine = Engine::getInstance();
    engine.getLogicalSize(w, h);
    if (n < 1 || n > static_cast<std::int32_t>(kMaxGridSize) || w < 1 || h < 1) {
        target_.reset();
        width_ = 0;
        height_ = 0;
        meshGrid_ = 0;
        return;
    }
    target_ = engine.createRenderTargetImage(w, h);
    width_ = w;
    height_ = h;
    meshGrid_ = n;

    const std::size_t side = static_cast<std::size_t>(n) + 1;
    vertices_.reserve(side * side);
    const float stepX = static_cast<float>(w) / static_cast<float>(n);
    const float stepY = static_cast<float>(h) / static_cast<float>(n);
    float y = 0.0f;
    for (std::int32_t i = 0; i <= n; ++i, y += stepY) {
        // Adding stepY n times gathers rounding error; the last row and column take the exact size
        // and 1.0 instead, so the mesh ends right at the edge.
        const float rowY = i == n ? static_cast<float>(h) : y;
        const float v = i == n ? 1.0f : static_cast<float>(i) / static_cast<float>(n);
        float x = 0.0f;
        for (std::int32_t j = 0; j <= n; ++j, x += stepX) {
            SDL_Vertex vertex{};
            vertex.position = {j == n ? static_cast<float>(w) : x, rowY};
            vertex.color = {1.0f, 1.0f, 1.0f, 1.0f};
            vertex.tex_coord = {j == n ? 1.0f : static_cast<float>(j) / static_cast<float>(n), v};
            vertices_.push_back(vertex);
        }
    }
    baseVertices_ = vertices_;
    for (const SDL_Vertex& vertex : vertices_) {
        restX_.push_back(vertex.position.x);
        restY_.push_back(vertex.position.y);
        areaX_.push_back(vertex.position.x / static_cast<float>(w));
        areaY_.push_back(vertex.position.y / static_cast<float>(h));
    }
    brightness_.assign(vertices_.size(), 1.0f);
    // From here on the rest positions and brightness are longer than vertices_; take the vertex
    // count from vertices_.
    restX_.resize(restX_.size() + WaterPhaseTables::kRowPadding, 0.0f);
    restY_.resize(restY_.size() + WaterPhaseTables::kRowPadding, 0.0f);
    brightness_.resize(brightness_.size() + WaterPhaseTables::kRowPadding, 1.0f);
    // The wave history is laid out by vertex, so a new mesh makes it useless.
    historyTables_ = 0;

    indices_.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 6);
    const int row = n + 1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int v = r * row + c;
            // Two triangles share the diagonal from v + 1 to v + row. With n = 60, r = 1 and c =
            // 2, v is 63 and the triangles are 63, 64, 124 and 64, 125, 124.
            indices_.insert(indices_.end(), {v, v + 1, v + row, v + 1, v + row + 1, v + row});
        }
    }
}
