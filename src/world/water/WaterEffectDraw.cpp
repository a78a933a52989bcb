// The per-frame side of the water: capturing the world into the target,
// moving and shading the mesh, drawing the target through it.
#include "world/water/WaterEffect.h"

#include "engine/Engine.h"
#include "engine/ripple/RippleGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Vertices move by this share of the summed waves and ripples.
constexpr float kDisplacementShare = 0.55f;
// Shading never darkens past this, however low the minimum brightness.
constexpr float kBrightnessFloor = 0.88f;

// A ripple whose start lies ahead of `time` counts as live; testing that first also keeps the
// unsigned subtraction from wrapping. With start 1000 and lifetime 1800 it lives through 2799 and
// is gone at 2800. A lifetime of 0 is never live.
bool isRippleLive(const WaterRipple& ripple, std::uint64_t time)
{
    return ripple.lifetime != 0 && (time < ripple.start || time - ripple.start < ripple.lifetime);
}

}  // namespace

// Call only while capturing_ is set: previousTarget_ belongs to the capture that is open.
void WaterEffect::endCapture()
{
    Engine::getInstance().restoreRenderTarget(previousTarget_, target_);
    capturing_ = false;
}

void WaterEffect::beginCapture()
{
    // Has to precede getRenderTarget, which would otherwise report the water's own target as the
    // previous one and lose the real one.
    if (capturing_)
        endCapture();
    Engine& engine = Engine::getInstance();
    previousTarget_ = engine.getRenderTarget();
    int w = 0;
    int h = 0;
    engine.getLogicalSize(w, h);
    // A missing target is tried again at every capture. The rebuild uses gridSize_, so a grid size
    // changed by reset takes effect here.
    if (!target_ || w != width_ || h != height_)
        rebuildMesh();
    if (!target_)
        return;
    // If the switch fails, capturing_ stays false and draw has nothing to restore.
    capturing_ = engine.setRenderTarget(target_);
    if (capturing_)
        engine.renderClear(0, 0, 0, 0);
}

// Expires ripples, prepares the values shared by all vertices, then moves and shades the mesh
// block by block. The early returns leave lastTime_ alone, so the next successful update covers
// the whole gap.
void WaterEffect::updateMesh(std::uint64_t time, PointF camera)
{
    if (width_ <= 0 || height_ <= 0 || vertices_.empty() || vertices_.size() != baseVertices_.size())
        return;
    // Taken from meshGrid_, not gridSize_, because reset can change the latter while the old mesh
    // stays.
    const auto side = static_cast<std::size_t>(meshGrid_) + 1;
    const bool usual = waves_.size() == 2 && radialWaves_.size() == 1;
    if (!phases_.update(camera, waves_, radialWaves_, baseVertices_, side, width_, height_, usual))
        return;
    // When the clock runs backwards the step becomes 0 instead of wrapping: with lastTime_ 5000
    // and time 4000, `before` is 4000.
    const std::uint64_t before = std::min(time, lastTime_);
    const double seconds = static_cast<double>(time) / 1000.0;
    const double secondsBefore = static_cast<double>(before) / 1000.0;
    const std::uint64_t stepMs = time - before;
    const float step = static_cast<float>(stepMs) / 1000.0f;

    std::erase_if(ripples_, [time](const WaterRipple& ripple) { return !isRippleLive(ripple, time); });
    // Ripple positions become fractions of the mesh size relative to the camera, the same measure
    // as areaX_ and areaY_: x 1400 with the camera at 1000 on a width of 800 gives 0.5.
    rippleMoments_.clear();
    for (const WaterRipple& ripple : ripples_)
        rippleMoments_.push_back(rippleMoment(width_, height_, height_, time,
                                              {(ripple.x - camera.x) / static_cast<float>(width_),
                                               (ripple.y - camera.y) / static_cast<float>(height_), ripple.start,
                                               ripple.lifetime}));
    prepareWaveTimes(seconds, secondsBefore);

    WaterVertexRows::Shading shading;
    // No time step, no motion to shade by.
    shading.speedCutoff = stepMs == 0 ? std::numeric_limits<double>::quiet_NaN()
                                      : WaterVertexRows::speedCutoff(shadeThreshold_);
    shading.lightCos = std::cos(static_cast<double>(shadeAngle_));
    shading.lightSin = std::sin(static_cast<double>(shadeAngle_));
    // A zero step is replaced by 1 here, while easeStep below keeps the 0.
    shading.step = stepMs == 0 ? 1.0 : static_cast<double>(step);
    shading.scale = shadeScale_;
    shading.minBrightness = minBrightness_;
    shading.floor = std::min(minBrightness_, kBrightnessFloor);
    shading.easeStep = step;

    // block_ is reused between updates. Without waves addWaveMotion makes no pass over it, so the
    // last update's motion has to be cleared here; the same goes for ripples, as addRipples is
    // then skipped.
    if (waves_.empty() && radialWaves_.empty())
        block_.clearWaves();
    if (rippleMoments_.empty())
        block_.clearRipples();
    const std::size_t count = side * side;
    const std::size_t waveCount = waves_.size() + radialWaves_.size();
    // Worked out before the resize below, which would make the size test true every time. The
    // history holds one run of `count` doubles per wave.
    const bool historyKnown = historyTables_ == phases_.generation() && historyTime_ == before &&
                              waveHistory_.size() == waveCount * count;
    waveHistory_.resize(waveCount * count);
    // While the camera moves the tables change every update: the usual
    // surface then works from their parts per column and row instead of
    // keeping them for every vertex.
    fromParts_ = usual && phases_.rebuilt();
    // The per-vertex tables are needed by both addWaveMotion and the second half of
    // moveUsualBlock. Only the parts path does without them, and it never falls back to
    // addWaveMotion.
    if (!fromParts_) {
        phases_.addTravellingVertices();
        phases_.addRadialVertices();
    }
    for (std::size_t first = 0; first < count; first += WaterVertexRows::Block::kBlock) {
        const std::size_t blockCount = std::min(WaterVertexRows::Block::kBlock, count - first);
        // Ripples go into the block first, because moveUsualBlock already finishes the vertices
        // from it.
        if (!rippleMoments_.empty())
            addRipples(first, blockCount);
        bool historyAtBefore = historyKnown;
        if (usual) {
            if (moveUsualBlock(first, blockCount, shading))
                continue;
            // The usual surface does not maintain waveHistory_, so the fallback must compute the
            // earlier displacements itself.
            historyAtBefore = false;
        }
        addWaveMotion(first, blockCount, historyAtBefore);
        finishBlock(first, blockCount, shading);
    }
    keepBorderOut();
    // The usual surface keeps no history (its earlier displacements come
    // from the tables), so its blocks left none or only some.
    historyTables_ = usual ? 0 : phases_.generation();
    // Equal to lastTime_, so the next update's `before` matches it unless time runs backwards.
    historyTime_ = time;
    lastTime_ = time;
}

// Takes the sines and cosines once per wave instead of once per vertex. A wave's own phase is not
// part of these angles. The order, travelling waves first, is what the index t in addWaveMotion
// and waveTimes_[2] in moveUsualBlock rely on.
void WaterEffect::prepareWaveTimes(double now, double before)
{
    waveTimes_.clear();
    for (const WaterWave& wave : waves_)
        waveTimes_.push_back({std::sin(wave.angularSpeed * now), std::cos(wave.angularSpeed * now),
                              std::sin(wave.angularSpeed * before), std::cos(wave.angularSpeed * before)});
    for (const WaterRadialWave& wave : radialWaves_)
        waveTimes_.push_back({std::sin(wave.angularSpeed * now), std::cos(wave.angularSpeed * now),
                              std::sin(wave.angularSpeed * before), std::cos(wave.angularSpeed * before)});
}

void WaterEffect::addWaveMotion(std::size_t first, std::size_t count, bool historyKnown)
{
    // Each wave's run is vertices_.size() long: on a 61 x 61 mesh, vertex 100 of the third wave is
    // at 2 x 3721 + 100 = 7542.
    double* history = waveHistory_.data() + first;
    const std::size_t historyStride = vertices_.size();
    std::size_t t = 0;
    for (std::size_t w = 0; w < waves_.size(); ++w, ++t, history += historyStride) {
        const WaterWave& wave = waves_[w];
        const WaterPhaseTables::TravellingRow phase = phases_.travelling(w, first);
        if (!historyKnown)
            WaterVertexRows::travellingWaveBefore(count, phase, wave.amplitude, waveTimes_[t], history);
        // `history` goes in with the displacements at the earlier time and must come out with
        // those at the current time, since updateMesh then stamps it with historyTime_ = time.
        WaterVertexRows::addTravellingWave(block_, count, t == 0, phase, wave.dirX, wave.dirY, wave.amplitude,
                                           waveTimes_[t], history);
    }
    // t runs on from the first loop, so a radial wave counts as the first one only when there are
    // no travelling waves.
    for (std::size_t w = 0; w < radialWaves_.size(); ++w, ++t, history += historyStride) {
        const WaterPhaseTables::RadialRow radial = phases_.radial(w, first);
        if (!historyKnown)
            WaterVertexRows::radialWaveBefore(count, radial, radialWaves_[w].amplitude, waveTimes_[t], history);
        WaterVertexRows::addRadialWave(block_, count, t == 0, radial, radialWaves_[w].amplitude, waveTimes_[t],
                                       history);
    }
}

// Needs exactly two travelling waves and one radial wave, which updateMesh checks as `usual`; the
// fixed indices below depend on it.
bool WaterEffect::moveUsualBlock(std::size_t first, std::size_t count, const WaterVertexRows::Shading& shading)
{
    if (fromParts_) {
        const auto side = static_cast<std::size_t>(meshGrid_) + 1;
        WaterVertexRows::UsualSurfaceParts parts{};
        for (std::size_t w = 0; w < 2; ++w) {
            parts.columnCos[w] = phases_.columnCos(w);
            parts.columnSin[w] = phases_.columnSin(w);
            // A block may begin in the middle of a row: first / side is its row and first % side
            // its column. On a 61-wide mesh vertex 130 is row 2, column 8.
            parts.rowCos[w] = phases_.rowCos(w) + first / side;
            parts.rowSin[w] = phases_.rowSin(w) + first / side;
            parts.dirX[w] = waves_[w].dirX;
            parts.dirY[w] = waves_[w].dirY;
            parts.amplitude[w] = waves_[w].amplitude;
            parts.time[w] = waveTimes_[w];
        }
        parts.radialX = phases_.radialColumnOffset(0);
        parts.radialXSquared = phases_.radialColumnOffsetSquared(0);
        parts.radialY = phases_.radialRowOffset(0) + first / side;
        parts.radialWaveNumber = radialWaves_[0].waveNumber;
        parts.radialAmplitude = radialWaves_[0].amplitude;
        parts.radialTime = waveTimes_[2];
        WaterVertexRows::finishUsualSurfaceFromParts(block_, count, first % side, side, parts, restX_.data() + first,
                                                     restY_.data() + first, kDisplacementShare, shading,
                                                     brightness_.data() + first, vertices_.data() + first);
        return true;
    }
    // No history: the earlier displacements from the tables cost less than
    // reading and writing three doubles a vertex.
    WaterVertexRows::TwoWavesAndSwell waves{};
    for (std::size_t w = 0; w < 2; ++w) {
        waves.phase[w] = phases_.travelling(w, first);
        waves.dirX[w] = waves_[w].dirX;
        waves.dirY[w] = waves_[w].dirY;
        waves.amplitude[w] = waves_[w].amplitude;
        waves.time[w] = waveTimes_[w];
    }
    waves.radial = phases_.radial(0, first);
    waves.radialAmplitude = radialWaves_[0].amplitude;
    waves.radialTime = waveTimes_[2];
    // On false the caller takes the same block again through addWaveMotion and finishBlock.
    return WaterVertexRows::finishTwoWavesAndSwell(block_, count, waves, restX_.data() + first,
                                                   restY_.data() + first, kDisplacementShare, shading,
                                                   brightness_.data() + first, vertices_.data() + first);
}

void WaterEffect::addRipples(std::size_t first, std::size_t count)
{
    // The block's ripple arrays are about to be filled, so they no longer count as cleared.
    block_.ripplesCleared = false;
    rippleBlock_.sum(height_, rippleMoments_, count, areaX_.data() + first, areaY_.data() + first,
                     block_.rippleDx(), block_.rippleDy(), block_.rippleShade());
}

// Last step of the wave-by-wave path. The block is overwritten by the next one, so its waves and
// ripples must both be complete by now.
void WaterEffect::finishBlock(std::size_t first, std::size_t count, const WaterVertexRows::Shading& shading)
{
    WaterVertexRows::finishBlock(block_, count, restX_.data() + first, restY_.data() + first, kDisplacementShare,
                                 shading, brightness_.data() + first, vertices_.data() + first);
}

// Runs after the last block, on the finished positions. Each edge is held only across its own
// direction and may still slide along itself; a corner is held in both.
void WaterEffect::keepBorderOut()
{
    const auto side = static_cast<std::size_t>(meshGrid_) + 1;
    const auto right = static_cast<float>(width_);
    const auto bottom = static_cast<float>(height_);
    for (std::size_t i = 0; i < side; ++i) {
        float& left = vertices_[i * side].position.x;
        // A left vertex pushed to x = 3 returns to 0, while one at -2 stays there.
        left = std::min(left, 0.0f);
        float& rightEdge = vertices_[i * side + side - 1].position.x;
        rightEdge = std::max(rightEdge, right);
        float& top = vertices_[i].position.y;
        top = std::min(top, 0.0f);
        float& bottomEdge = vertices_[(side - 1) * side + i].position.y;
        bottomEdge = std::max(bottomEdge, bottom);
    }
}

void WaterEffect::draw(std::uint64_t time, PointF camera)
{
    // The earlier target must be current again before renderGeometry, or the water would be drawn
    // into the very texture it reads.
    if (capturing_)
        endCapture();
    // Runs even without a target, so time moves on and old ripples still expire.
    updateMesh(time, camera);
    // Without a target the world went straight to the screen; there is
    // nothing captured to show.
    if (!target_ || vertices_.empty())
        return;
    Engine::getInstance().renderGeometry(target_, vertices_, indices_);
}
