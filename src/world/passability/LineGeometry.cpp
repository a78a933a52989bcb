#include "world/passability/LineGeometry.h"

#include "world/geometry/AngleMargin.h"
#include "world/geometry/MapGeometry.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kPiD = std::numbers::pi;
constexpr double kTwoPiD = 2.0 * kPiD;

// The single-precision axis angles the walks compare against exactly.
constexpr float kRight = 0.0f;
constexpr float kUp = static_cast<float>(kPiD / 2.0);
constexpr float kLeft = static_cast<float>(kPiD);
constexpr float kDown = static_cast<float>(3.0 * kPiD / 2.0);
constexpr float kTwoPi = static_cast<float>(kTwoPiD);

// The neighbours by the name the line rules use.
constexpr int kDownLeft = 1;
constexpr int kLeftDir = 2;
constexpr int kUpLeft = 3;
constexpr int kTwoUp = 4;
constexpr int kUpRight = 5;
constexpr int kRightDir = 6;
constexpr int kDownRight = 7;
constexpr int kTwoDown = 0;

float normalizedAtan2(float y, float x)
{
    float angle = std::atan2(y, x);
    if (angle < 0.0f)
        angle += kTwoPi;
    return angle;
}

double normalized(double angle)
{
    return angle < 0.0 ? angle + kTwoPiD : angle;
}

// The general rule: the rounded pixel vector, its vertical part doubled.
float generalLineAngle(TileCoord from, TileCoord to)
{
    const PointI vector = tilePixelVector(to, from);
    return normalizedAtan2(-2.0f * static_cast<float>(vector.y), static_cast<float>(vector.x));
}

// The vector that generalLineAngle takes the angle of, y pointing up.
struct AxesVector {
    double x;
    double y;
};

AxesVector generalLineVector(TileCoord from, TileCoord to)
{
    const PointI vector = tilePixelVector(to, from);
    return {static_cast<double>(vector.x), -2.0 * static_cast<double>(vector.y)};
}

LineCandidates one(TileCoord tile)
{
    LineCandidates list;
    list.tiles[0] = tile;
    list.count = 1;
    return list;
}

LineCandidates three(TileCoord tile, int sideA, int sideB, int straight)
{
    LineCandidates list;
    list.tiles = {neighborTile(tile, sideA), neighborTile(tile, sideB), neighborTile(tile, straight)};
    list.count = 3;
    return list;
}

// Angles above pi moved below 0, so that the rightward sector is one
// interval around 0.
float aroundZero(float angle)
{
    return static_cast<double>(angle) > kPiD ? static_cast<float>(static_cast<double>(angle) - kTwoPiD) : angle;
}

// The quarter of the circle a line's angle lies in, named by the tiles its
// steps choose between; a line around 0 compares its angles across the wrap.
enum class LineSector { Up, Left, Down, Right };

LineSector sectorOf(float c)
{
    const double cd = c;
    if (cd > kPiD / 4.0 && cd < 3.0 * kPiD / 4.0)
        return LineSector::Up;
    if (cd > 3.0 * kPiD / 4.0 && cd < 5.0 * kPiD / 4.0)
        return LineSector::Left;
    if (cd > 5.0 * kPiD / 4.0 && cd < 7.0 * kPiD / 4.0)
        return LineSector::Down;
    return LineSector::Right;
}

// -1, 0 or 1 as the step's angle t lies below, on or above the line's angle
// c, in the order of the line's sector.
int angleOrder(float t, float c, LineSector sector)
{
    if (sector == LineSector::Right) {
        t = aroundZero(t);
        c = aroundZero(c);
    }
    return t < c ? -1 : (t > c ? 1 : 0);
}

// The same order from the vectors that the angles are taken from, when
// the vectors are equal or their angles lie more than the angle margin
// apart, and the step's vector is that far from where the sector's order
// wraps around; nothing else.
std::optional<int> vectorOrder(AxesVector t, AxesVector c, LineSector sector)
{
    // The same vector gives the same angle: the first step of every walk.
    if (t.x == c.x && t.y == c.y)
        return 0;
    if (sector == LineSector::Right) {
        // Turned by pi, the order around 0 becomes the order from 0 to 2pi.
        t = {-t.x, -t.y};
        c = {-c.x, -c.y};
    }
    // Along the row where the order wraps (a step beside the target's row
    // does this often): the step's angle is the wrap itself, below every
    // angle of the sector.
    if (t.y == 0.0 && t.x > 0.0)
        return -1;
    const double tLengthSquared = t.x * t.x + t.y * t.y;
    if (t.x > 0.0 && !sideBeyondAngleMargin(t.y, tLengthSquared))
        return std::nullopt;
    const std::optional<bool> counterclockwise =
        sideBeyondAngleMargin(c.x * t.y - c.y * t.x, tLengthSquared * (c.x * c.x + c.y * c.y));
    if (!counterclockwise)
        return std::nullopt;
    // Angles in [0, pi) come before those in [pi, 2pi); within one half the
    // cross product orders them.
    const bool tFirstHalf = t.y > 0.0 || (t.y == 0.0 && t.x > 0.0);
    const bool cFirstHalf = c.y > 0.0 || (c.y == 0.0 && c.x > 0.0);
    if (tFirstHalf != cFirstHalf)
        return tFirstHalf ? -1 : 1;
    return *counterclockwise ? 1 : -1;
}

// Which of the sector's two diagonal neighbours a line leaves into when
// the step's own angle lies below (order -1) or above (1) the line's.
int diagonalStepByOrder(LineSector sector, int order)
{
    switch (sector) {
    case LineSector::Up:
        return order < 0 ? kUpRight : kUpLeft;
    case LineSector::Left:
        return order < 0 ? kUpLeft : kDownLeft;
    case LineSector::Down:
        return order < 0 ? kDownLeft : kDownRight;
    case LineSector::Right:
        break;
    }
    return order < 0 ? kDownRight : kUpRight;
}

// Which of the sector's two diagonal neighbours the line with angle c
// leaves into, the step's own angle lying in `order` to it.
int diagonalStep(float c, LineSector sector, int order)
{
    if (order != 0)
        return diagonalStepByOrder(sector, order);
    const double cd = c;
    switch (sector) {
    case LineSector::Up:
        return cd < kPiD / 2.0 ? kUpRight : kUpLeft;
    case LineSector::Left:
        return cd < kPiD ? kUpLeft : kDownLeft;
    case LineSector::Down:
        return cd >= 3.0 * kPiD / 2.0 ? kDownRight : kDownLeft;
    case LineSector::Right:
        break;
    }
    return aroundZero(c) >= 0.0f ? kUpRight : kDownRight;
}

// What the angle of a general line's vector decides, from the vector:
// its sector, and its tie step (diagonalStep with order 0). The angle is
// compared only with the axes (exactly, and for the tie step) and with the
// diagonals (for the sector), so a vector beyond the angle margin of all
// four lies on the same side of each as its float angle; short enough
// that the float components are exact, too.
struct SettledSector {
    LineSector sector;
    int tieStep;
};

std::optional<SettledSector> settledSectorOf(AxesVector v)
{
    constexpr double kExactLimit = 16777216.0;  // 2^24
    if (!(std::fabs(v.x) < kExactLimit && std::fabs(v.y) < kExactLimit))
        return std::nullopt;
    const double lengthSquared = v.x * v.x + v.y * v.y;
    // true: above the horizontal axis, left of the vertical one, and
    // counterclockwise of the diagonals at pi/4 and -pi/4.
    const std::optional<bool> above = sideBeyondAngleMargin(v.y, lengthSquared);
    const std::optional<bool> left = sideBeyondAngleMargin(-v.x, lengthSquared);
    const std::optional<bool> pastRising = sideBeyondAngleMargin(v.y - v.x, 2.0 * lengthSquared);
    const std::optional<bool> pastFalling = sideBeyondAngleMargin(v.y + v.x, 2.0 * lengthSquared);
    if (!above || !left || !pastRising || !pastFalling)
        return std::nullopt;
    if (*pastRising && *pastFalling)
        return SettledSector{LineSector::Up, *left ? kUpLeft : kUpRight};
    if (*pastRising)
        return SettledSector{LineSector::Left, *above ? kUpLeft : kDownLeft};
    if (!*pastFalling)
        return SettledSector{LineSector::Down, *left ? kDownLeft : kDownRight};
    return SettledSector{LineSector::Right, *above ? kUpRight : kDownRight};
}

// The candidates along an axis, or nothing for a line off the axes.
std::optional<LineCandidates> axisCandidates(TileCoord current, TileCoord target, float angle)
{
    if (current == target)
        return one(current);
    if (angle == kRight)
        return three(current, kUpRight, kDownRight, kRightDir);
    if (angle == kUp)
        return three(current, kUpLeft, kUpRight, kTwoUp);
    if (angle == kLeft)
        return three(current, kUpLeft, kDownLeft, kLeftDir);
    if (angle == kDown)
        return three(current, kDownLeft, kDownRight, kTwoDown);
    return std::nullopt;
}

}  // namespace

float vectorAngle(PointF vector)
{
    if (vector.x == 0.0f)
        return vector.y > 0.0f ? kDown : kUp;
    if (vector.y == 0.0f)
        return vector.x > 0.0f ? kRight : kLeft;
    return normalizedAtan2(-vector.y, vector.x);
}

float lineAngleBetweenTiles(TileCoord from, TileCoord to)
{
    const std::int64_t rows = std::int64_t{to.y} - from.y;
    if (to.x == from.x && rows % 2 == 0)
        return to.y < from.y ? kUp : kDown;
    if (to.y == from.y)
        return to.x > from.x ? kRight : kLeft;
    return generalLineAngle(from, to);
}

LineCandidates lineStepCandidates(TileCoord current, TileCoord target, float angle)
{
    if (const std::optional<LineCandidates> axis = axisCandidates(current, target, angle))
        return *axis;
    const LineSector sector = sectorOf(angle);
    const int order = angleOrder(generalLineAngle(current, target), angle, sector);
    return one(neighborTile(current, diagonalStep(angle, sector, order)));
}

float LineHeading::angle() const
{
    // The same angle as from the pixel vector: doubling and the float
    // conversion commute.
    return settled ? normalizedAtan2(static_cast<float>(y), static_cast<float>(x)) : knownAngle;
}

LineHeading lineHeadingBetweenTiles(TileCoord from, TileCoord to)
{
    LineHeading heading;
    const std::int64_t rows = std::int64_t{to.y} - from.y;
    if ((to.x == from.x && rows % 2 == 0) || to.y == from.y) {
        heading.knownAngle = lineAngleBetweenTiles(from, to);
        return heading;
    }
    const AxesVector vector = generalLineVector(from, to);
    if (const std::optional<SettledSector> settled = settledSectorOf(vector)) {
        heading.settled = true;
        heading.sector = static_cast<int>(settled->sector);
        heading.tieStep = settled->tieStep;
        heading.x = vector.x;
        heading.y = vector.y;
        return heading;
    }
    heading.knownAngle = generalLineAngle(from, to);
    const float angle = heading.knownAngle;
    if (angle != kRight && angle != kUp && angle != kLeft && angle != kDown) {
        heading.x = vector.x;
        heading.y = vector.y;
    }
    return heading;
}

LineCandidates lineStepCandidates(TileCoord current, TileCoord target, const LineHeading& heading)
{
    if (heading.settled) {
        // Off the axes: never three candidates.
        if (current == target)
            return one(current);
        const auto sector = static_cast<LineSector>(heading.sector);
        std::optional<int> order = vectorOrder(generalLineVector(current, target), {heading.x, heading.y}, sector);
        if (!order)
            order = angleOrder(generalLineAngle(current, target), heading.angle(), sector);
        const int step = *order == 0 ? heading.tieStep : diagonalStepByOrder(sector, *order);
        return one(neighborTile(current, step));
    }
    const float angle = heading.knownAngle;
    if (const std::optional<LineCandidates> axis = axisCandidates(current, target, angle))
        return *axis;
    const LineSector sector = sectorOf(angle);
    std::optional<int> order;
    if (heading.x != 0.0 || heading.y != 0.0)
        order = vectorOrder(generalLineVector(current, target), {heading.x, heading.y}, sector);
    if (!order)
        order = angleOrder(generalLineAngle(current, target), angle, sector);
    return one(neighborTile(current, diagonalStep(angle, sector, *order)));
}

TileCrossing crossToNeighborTile(TileCoord tile, PointF offset, float angle)
{
    // The diamond is |u| + |v| <= 1; with v pointing down the screen,
    // atan2(v - cy, cx - u) is the mathematical angle from the point to the
    // corner (cx, cy), so the ray passes on one side of it or the other.
    const float u = offset.x / 32.0f;
    const float v = offset.y / 16.0f;
    const double ud = u;
    const double vd = v;
    const double e = angle;
    int direction = 0;
    if (e <= kPiD / 4.0 || e > 7.0 * kPiD / 4.0) {
        const double e2 = e > kPiD ? e - kTwoPiD : e;
        direction = std::atan2(vd, 1.0 - ud) > e2 ? kDownRight : kUpRight;
    } else if (e <= 3.0 * kPiD / 4.0) {
        direction = e < normalized(std::atan2(vd + 1.0, -ud)) ? kUpRight : kUpLeft;
    } else if (e <= 5.0 * kPiD / 4.0) {
        direction = e < normalized(std::atan2(vd, -1.0 - ud)) ? kUpLeft : kDownLeft;
    } else {
        direction = e < normalized(std::atan2(vd - 1.0, -ud)) ? kDownLeft : kDownRight;
    }
    const TileCoord next = neighborTile(tile, direction);
    const PointI step = tilePixelVector(next, tile);
    const float newU = u - static_cast<float>(step.x) / 32.0f;
    const float newV = v - static_cast<float>(step.y) / 16.0f;
    return {next, {newU * 32.0f, newV * 16.0f}};
}

std::deque<TileCoord> tilesAlongLine(TileCoord from, TileCoord to, PointF vector, PointF offset)
{
    std::deque<TileCoord> tiles;
    if ((vector.x == 0.0f && vector.y == 0.0f) || from == to)
        return tiles;
    const float angle = vectorAngle(vector);
    std::int64_t budget = 2 * std::int64_t{tileStepDistance(from, to)};
    tiles.push_back(from);
    TileCrossing at{from, offset};
    while (at.tile != to && budget > 0) {
        at = crossToNeighborTile(at.tile, at.offset, angle);
        tiles.push_back(at.tile);
        --budget;
    }
    return tiles;
}
