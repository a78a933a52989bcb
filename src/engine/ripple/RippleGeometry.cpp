/*
 * Works out where a picture sits in an area, which mirrored strips fill the margins around it, and
 * how ripples and an idle wave shift a point. A ripple record is first turned into a moment, which
 * holds what depends on time and area but not on the point, and the moment is then evaluated at a
 * point. The shifts of several ripples are added, their shades multiplied, and the total limited.
 * One sumRipples overload rebuilds the moments at every call; the other takes them ready made,
 * which saves that work when many points share one instant.
 */
#include "RippleGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// One fitted side: rounded half away from zero, at least 1, at most the area's.
int fittedSide(int side, double scale, int areaSide)
{
    long fitted = std::lround(side * scale);
    if (fitted <= 0)
        fitted = 1;
    return static_cast<int>(std::min<long>(fitted, areaSide));
}

// The strips of one side (0 left, 1 right, 2 top, 3 bottom) of a margin
// `margin` pixels deep. Depths run across the edge: widths for the left and
// right sides, heights for top and bottom.
void addSideStrips(std::vector<MirrorStrip>& strips, const Rect& source, const Rect& picture, int margin, int count,
                   int side)
{
    const bool horizontal = side < 2;
    const bool before = side == 0 || side == 2;
    const long long sourceDepth = horizontal ? source.w : source.h;
    const long long pictureDepth = horizontal ? picture.w : picture.h;
    // No more strips than margin pixels, so that each is at least one pixel deep.
    const int n = std::min(count, margin);
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing makes one strip end where the next begins: a margin of 10 in
        // 4 strips has its edges at 0, 2, 5, 7 and 10.
        const long long near = static_cast<long long>(i) * margin / n;  // distance from the picture
        const long long far = static_cast<long long>(i + 1) * margin / n;
        // Scales the depth from picture to source pixels: for a source 200 deep drawn 100 deep,
        // the strip from 2 to 5 takes source 4 to 10. Where the source is the smaller one, both
        // edges can fall on the same pixel, so b is kept at least one past a.
        const long long a = sourceDepth * near / pictureDepth;
        const long long b = std::max(a + 1, sourceDepth * far / pictureDepth);
        // Sources run inward from the picture's edge while destinations run outward, which mirrors
        // the order of the strips. On the right and bottom the source depth is counted back from
        // the far end.
        const long long sourceStart = before ? a : sourceDepth - b;
        const int sourceExtent = static_cast<int>(std::min(b, sourceDepth) - a);
        const long long pictureStart = horizontal ? picture.x : picture.y;
        const int destinationStart =
            static_cast<int>(before ? pictureStart - far : pictureStart + pictureDepth + near);
        const int destinationExtent = static_cast<int>(far - near);
        const long long m = margin;
        // Falls with the square of the distance: 220 at the picture, and for a margin of 10 at
        // distance 5, 220 * 15 * 5 / 100 = 165. Integer division can reach 0 in deep margins,
        // hence the floor of 1 below.
        const long long fade = 220 * (m + near) * (m - near) / (m * m);

        MirrorStrip strip;
        strip.alpha = static_cast<std::uint8_t>(std::max(1LL, fade));
        if (horizontal) {
            strip.source = {source.x + static_cast<int>(sourceStart), source.y, sourceExtent, source.h};
            strip.destination = {destinationStart, picture.y, destinationExtent, picture.h};
        } else {
            strip.source = {source.x, source.y + static_cast<int>(sourceStart), source.w, sourceExtent};
            strip.destination = {picture.x, destinationStart, picture.w, destinationExtent};
        }
        if (strip.source.w > 0 && strip.source.h > 0 && strip.destination.w > 0 && strip.destination.h > 0)
            strips.push_back(strip);
    }
}

}  // namespace

Rect fitRect(int width, int height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    // The smaller ratio makes both sides fit: 1920 x 1080 in an area of 800 x 800 scales by 0.4167
    // to 800 x 450, placed at (0, 175).
    const double scale =
        std::min(static_cast<double>(areaHeight) / height, static_cast<double>(areaWidth) / width);
    const int fittedWidth = fittedSide(width, scale, areaWidth);
    const int fittedHeight = fittedSide(height, scale, areaHeight);
    return {(areaWidth - fittedWidth) / 2, (areaHeight - fittedHeight) / 2, fittedWidth, fittedHeight};
}

float idleWave(int extent, std::uint64_t time, unsigned side, float nx, float ny)
{
    if (time == 0 || extent <= 0 || !std::isfinite(nx) || !std::isfinite(ny))
        return 0.0f;
    // The steps join up: 396 / 44 is 9 and 791 / 44 is 17 in integer division.
    const int amplitude = extent <= 395 ? 9 : extent > 791 ? 17 : extent / 44;
    // The remainder keeps t below 78 however large the time grows, so the sines keep their
    // precision.
    const double t = 0.65 * static_cast<double>(time % 120000) / 1000.0;
    const double x = static_cast<double>(nx) * extent;
    const double y = static_cast<double>(ny) * extent;
    // w1 and w2 are straight waves along two slanted directions; w1 repeats every 2 pi / 0.02,
    // about 314 pixels. w3 spreads in rings around a point left of the origin, at -0.12 and 1
    // times the extent.
    const double w1 = std::sin(8.0 * t - 0.02 * (1.0 - 0.8660254037844387 * x - 0.49999999999999994 * y));
    const double w2 = std::sin(3.0 * t - 0.01 * (-0.8660254037844388 * x + 0.4999999999999997 * y));
    const double w3 = std::cos(3.0 * t - 0.015 * std::sqrt((x + 0.12 * extent) * (x + 0.12 * extent) +
                                                            (y - extent) * (y - extent)));
    // Breaks the margins' symmetry: each side gets its own fine ripple.
    const double h = std::sin(0.731 * 19.3 * side + 311.7 * ny + 127.1 * nx);
    const double w4 = std::sin(31.0 * ny + 3.3 * t + kPi * h);
    // The weights add up to 1, so the result stays within plus or minus the amplitude.
    return static_cast<float>(amplitude * (0.38 * w1 + 0.3 * w2 + 0.22 * w3 + 0.1 * w4));
}

RippleMoment rippleMoment(int areaWidth, int areaHeight, int scale, std::uint64_t time, const RippleRecord& ripple)
{
    RippleMoment moment;
    if (areaWidth <= 0 || areaHeight <= 0 || scale <= 0)
        return moment;
    if (!std::isfinite(ripple.x) || !std::isfinite(ripple.y))
        return moment;
    // The start is compared before subtracting, since the unsigned difference would wrap for a
    // ripple yet to begin. The end is exclusive, which keeps age / duration below 1 and the base
    // of the power for the fade positive.
    if (ripple.duration == 0 || time < ripple.startTime || time - ripple.startTime >= ripple.duration)
        return moment;
    const double age = static_cast<double>(time - ripple.startTime);
    // At scale 700 the speed is 210, the width 63.6 and the amplitude 7.8; the clamps hold small
    // and large scales to usable values.
    const double speed = std::clamp(0.3 * scale, 130.0, 260.0);  // pixels per second
    const double width = std::clamp(scale / 11.0, 40.0, 76.0);
    const double sigma = 1.6 * width;
    moment.active = true;
    moment.areaWidth = areaWidth;
    moment.areaHeight = areaHeight;
    moment.x = ripple.x;
    moment.y = ripple.y;
    moment.front = speed * age / 1000.0;
    moment.width = width;
    moment.twoSigmaSquared = 2.0 * sigma * sigma;
    // Starts at 1 and falls towards 0; halfway through the duration it is about 0.42.
    moment.fade = std::pow(1.0 - age / static_cast<double>(ripple.duration), 1.25);
    moment.amplitude = std::clamp(scale / 90.0, 5.0, 9.0);
    return moment;
}

RippleShift rippleDisplacement(const RippleMoment& moment, float nx, float ny)
{
    if (!moment.active || !std::isfinite(nx) || !std::isfinite(ny))
        return {};
    // Measured in pixels, so that the rings stay round in an area that is not square.
    const double ddx = static_cast<double>(nx - moment.x) * moment.areaWidth;
    const double ddy = static_cast<double>(ny - moment.y) * moment.areaHeight;
    const double dist = std::sqrt(ddx * ddx + ddy * ddy);
    if (dist < 0.001)  // the centre itself has no direction to move in
        return {};

    // Signed distance to the ring: negative inside, positive outside. The bell curve confines the
    // effect to the ring's surroundings, and the phase turns once per width, so a crest lies on
    // the front with weaker ones a width to either side.
    const double d = dist - moment.front;
    const double gauss = std::exp(-(d * d) / moment.twoSigmaSquared);
    const double phase = 2.0 * kPi * d / moment.width;
    double c = std::cos(phase);
    if (c < 0.0)
        c *= 0.35;  // troughs shallower than crests
    const double s = std::sin(phase);
    const double radial = c * gauss * moment.fade * moment.amplitude;
    const double ux = ddx / dist;
    const double uy = ddy / dist;
    // Light from the top left: slopes facing it stay bright, the others darken.
    const double light = std::clamp(-0.7071067811865475 * (ux + uy) * s, -1.0, 1.0);
    // Full light leaves the shade at 1; light of -1 on a fresh front takes off 0.07. Both parts
    // weaken with distance from the front and with age.
    const double shade = std::clamp(1.0 - (0.5 - 0.5 * light) * 0.06999999284744263 * gauss * moment.fade,
                                    static_cast<double>(0.93f), 1.0);
    return {static_cast<float>(ux * radial), static_cast<float>(uy * radial), static_cast<float>(shade)};
}

RippleShift rippleDisplacement(int areaWidth, int areaHeight, int scale, std::uint64_t time,
                               const RippleRecord& ripple, float nx, float ny)
{
    return rippleDisplacement(rippleMoment(areaWidth, areaHeight, scale, time, ripple), nx, ny);
}

namespace RippleGeometryDetail {

// The summed pushes limited in length, the product of the shades kept
// within its bounds.
RippleShift limitSum(RippleShift sum, int scale)
{
    // The integer quotient meets both ends: 400 / 40 is 10 and 759 / 40 is 18.
    const float limit = scale <= 399 ? 10.0f : scale >= 760 ? 18.0f : static_cast<float>(scale / 40);
    const float length = std::sqrt(sum.dx * sum.dx + sum.dy * sum.dy);
    if (length > limit) {
        // One factor for both parts keeps the direction: with a limit of 10, a push of (12, 16),
        // 20 long, becomes (6, 8).
        const float shrink = limit / length;
        sum.dx *= shrink;
        sum.dy *= shrink;
    }
    // One ripple goes no lower than 0.93, but two can multiply to about 0.865, which is raised to
    // 0.88 here.
    sum.shade = std::clamp(sum.shade, 0.88f, 1.0f);
    return sum;
}

}  // namespace RippleGeometryDetail

RippleShift sumRipples(int areaWidth, int areaHeight, int scale, std::uint64_t time,
                       const std::vector<RippleRecord>& ripples, float nx, float ny)
{
    RippleShift sum;
    for (const RippleRecord& ripple : ripples) {
        const RippleShift one = rippleDisplacement(areaWidth, areaHeight, scale, time, ripple, nx, ny);
        sum.dx += one.dx;
        sum.dy += one.dy;
        sum.shade *= one.shade;
    }
    return RippleGeometryDetail::limitSum(sum, scale);
}

RippleShift sumRipples(int scale, const std::vector<RippleMoment>& moments, float nx, float ny)
{
    RippleShift sum;
    for (const RippleMoment& moment : moments) {
        const RippleShift one = rippleDisplacement(moment, nx, ny);
        sum.dx += one.dx;
        sum.dy += one.dy;
        sum.shade *= one.shade;
    }
    return RippleGeometryDetail::limitSum(sum, scale);
}

std::vector<MirrorStrip> mirrorStrips(const Rect& source, const Rect& area, const Rect& picture, int count)
{
    std::vector<MirrorStrip> strips;
    if (source.w <= 0 || source.h <= 0 || area.w <= 0 || area.h <= 0 || picture.w <= 0 || picture.h <= 0 ||
        count <= 0)
        return strips;
    // In the order addSideStrips numbers its sides. A margin is capped at the picture's own depth,
    // as a mirror image has no more to show: 400 free pixels left of a picture 300 wide get strips
    // 300 deep, and the rest stays uncovered.
    const int margins[4] = {
        std::min(std::max(0, picture.x - area.x), picture.w),
        std::min(std::max(0, area.x + area.w - (picture.x + picture.w)), picture.w),
        std::min(std::max(0, picture.y - area.y), picture.h),
        std::min(std::max(0, area.y + area.h - (picture.y + picture.h)), picture.h),
    };
    for (int side = 0; side < 4; ++side) {
        if (margins[side] > 0)
            addSideStrips(strips, source, picture, margins[side], count, side);
    }
    return strips;
}
