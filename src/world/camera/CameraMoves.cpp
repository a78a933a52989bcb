/*
 * Carries out the camera's two timed moves: a straight glide to a tile and a scroll in one of
 * eight directions. A start method cancels whatever move was under way and stores the new one; the
 * matching step method then advances it by the frame's speedUnit, normalises the position and
 * clamps it to the map. Both kinds share the camera's tile and offset as well as `running`, which
 * is set to 0 at the end to release a waiting script.
 */
#include "world/camera/Camera.h"

#include "platform/config/Config.h"
#include "world/camera/CameraGeometry.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNoDistance = 0.0001f;
constexpr double kWholeSnap = 1e-9;
constexpr std::int32_t kMaxTileMoveSpeed = 1000;
constexpr std::int32_t kMaxDirectionalSpeed = 1000;

float lengthOf(PointF vector)
{
    return std::hypot(vector.x, vector.y);
}

// Sums of fractions drift below whole numbers (0.1 ten times is not 1), which
// would lose a pixel at the end of a long move.
double snapToWhole(double value)
{
    const double whole = std::round(value);
    return std::fabs(value - whole) <= kWholeSnap ? whole : value;
}

// Moves the whole pixels of `carried` into `offset` and leaves the fraction.
void takeWholePixels(double& carried, float& offset)
{
    // Snapping comes before the test, so 0.9999999999999999 counts as a full pixel. Truncation
    // treats both directions alike: -1.75 moves -1 and keeps -0.75.
    carried = snapToWhole(carried);
    if (std::fabs(carried) < 1.0)
        return;
    const double whole = std::trunc(carried);
    offset += static_cast<float>(whole);
    carried -= whole;
}

}  // namespace

double Camera::speedUnit()
{
    const double delta = static_cast<double>(frameDelta());
    const double factor = Config::getSpeedFactor();
    // The negated test also catches a NaN factor. A unit of 0 makes the steps cover no distance in
    // that frame.
    if (delta <= 0.0 || !(factor > 0.0))
        return 0.0;
    return 16.0 * delta * factor;
}

// Clears both kinds of move but leaves `running`, the position and followPlayer to the caller.
// Start methods must call it before they store their own values.
void Camera::cancelMoves()
{
    moving = false;
    moveVector = {};
    moveProgress = {};
    scrollDirection = 0;
    scrollRemaining = 0.0;
    scrollSpeed = 0;
    scrollFractionX = 0.0;
    scrollFractionY = 0.0;
    scrollNormalized = false;
}

bool Camera::moveToTile(std::int32_t column, std::int32_t row, std::int32_t rate)
{
    repositionMarker.reset();
    moveSpeed = std::clamp(rate, 1, kMaxTileMoveSpeed);
    followPlayer = false;
    moveStartTile = tile();
    moveStartOffset = offset();
    cancelMoves();
    // Measured from the camera's exact position, offset included: from tile (5, 4) with offset
    // (10, 0) to tile (6, 5) it is (64 + 32 - 10, 16) = (86, 16).
    const PointI vector = tileToPixelOffsetRounded({column, row}, tile(), {}, offset());
    moveVector = {static_cast<float>(vector.x), static_cast<float>(vector.y)};
    if (lengthOf(moveVector) <= kNoDistance) {
        moveVector = {};
        // A script waiting on this move must not block.
        running = 0;
        return false;
    }
    moving = true;
    return true;
}

void Camera::stepTileMove()
{
    const float step = static_cast<float>(speedUnit()) * static_cast<float>(std::max(moveSpeed, 0));
    const float length = lengthOf(moveVector) <= kNoDistance ? 1.0f : lengthOf(moveVector);
    // Each step rebuilds the position from the start, because normalising rewrites tile and offset
    // while moveProgress counts from the start. Progress ignores the clamp, so a move held at the
    // map's edge still ends.
    tileX = moveStartTile.x;
    tileY = moveStartTile.y;
    moveProgress.x += moveVector.x / length * step;
    moveProgress.y += moveVector.y / length * step;
    offsetX = moveStartOffset.x + moveProgress.x;
    offsetY = moveStartOffset.y + moveProgress.y;
    // Comparing sizes covers negative vectors, and an axis with no travel passes at once. For (30,
    // 40) and 20 pixels a frame, progress is (12, 16), (24, 32), (36, 48); the third ends the move
    // and is cut back to (30, 40).
    const bool ended =
        std::fabs(moveProgress.x) >= std::fabs(moveVector.x) && std::fabs(moveProgress.y) >= std::fabs(moveVector.y);
    if (ended) {
        moving = false;
        running = 0;
        // The end is exact whatever the frames were.
        offsetX = moveStartOffset.x + moveVector.x;
        offsetY = moveStartOffset.y + moveVector.y;
        moveVector = {};
        moveProgress = {};
    }
    normalizeOwnPosition();
    clampToMap();
    if (ended)
        followAgainIfOnPlayer();
}

void Camera::startDirectionalMove(std::int32_t heading, std::int32_t rate, bool normalized, double distance)
{
    repositionMarker.reset();
    cancelMoves();
    scrollDirection = heading;
    scrollSpeed = rate;
    scrollNormalized = normalized;
    scrollRemaining = std::max(distance, 0.0);
    followPlayer = false;
}

void Camera::stepDirectionalMove()
{
    // scrollRemaining counts speed units, not pixels. Capping the step makes the last subtraction
    // exactly 0 and the total independent of the frame rate: 11 units in steps of 4, 4 and 3 at
    // speed 3 along (-2, 0) give -66 pixels.
    const double step = std::min(speedUnit(), scrollRemaining);
    double vectorX = 0.0;
    double vectorY = 0.0;
    CameraGeometry::directionVector(scrollDirection, scrollNormalized, vectorX, vectorY);
    const double travel = static_cast<double>(scrollSpeed) * std::max(step, 0.0);
    scrollFractionX += vectorX * travel;
    scrollFractionY += vectorY * travel;
    takeWholePixels(scrollFractionX, offsetX);
    takeWholePixels(scrollFractionY, offsetY);
    normalizeOwnPosition();
    clampToMap();
    scrollRemaining -= step;
    if (scrollRemaining <= 0.0)
        endDirectionalMove();
}

void Camera::endDirectionalMove()
{
    // The plain move lands on its exact total; the normalised one keeps to
    // whole pixels.
    if (!scrollNormalized) {
        // This has to precede cancelMoves, which clears the fractions and scrollNormalized.
        offsetX += static_cast<float>(scrollFractionX);
        offsetY += static_cast<float>(scrollFractionY);
    }
    normalizeOwnPosition();
    clampToMap();
    cancelMoves();
    running = 0;
    followAgainIfOnPlayer();
}

void Camera::moveInDirection(std::int32_t heading, std::int32_t distance, std::int32_t rate)
{
    if (distance < 0)
        return;
    // The extra unit means a distance of 0 still moves by one. Rate 0 travels nowhere but uses up
    // the distance, so it acts as a wait.
    startDirectionalMove(heading, std::clamp(rate, 0, kMaxDirectionalSpeed), false,
                         static_cast<double>(distance) + 1.0);
    run();
}

void Camera::moveInDirectionNormalized(std::int32_t heading, std::int32_t distance, std::int32_t rate)
{
    if (distance <= 0)
        return;
    startDirectionalMove(heading, rate, true, static_cast<double>(distance));
    run();
}
