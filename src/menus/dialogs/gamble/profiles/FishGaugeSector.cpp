#include "menus/dialogs/gamble/profiles/FishGaugeSector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

constexpr double kGaugeTurn = 2.0 * std::numbers::pi;
// Corners this close to either end of the sweep are left to the ends.
constexpr double kGaugeTolerance = 0.000001;

// Measured clockwise on screen from straight down, within 0 .. 2π.
double gaugeAngle(double dx, double dy)
{
    double angle = std::atan2(dy, dx) - std::numbers::pi / 2.0;
    while (angle < 0.0)
        angle += kGaugeTurn;
    while (angle >= kGaugeTurn)
        angle -= kGaugeTurn;
    return angle;
}

}  // namespace

std::vector<FishGaugePoint> fishGaugeOutline(std::int32_t strength, double width, double height)
{
    if (strength <= 0)
        return {};
    const double sweep = strength > 100 ? kGaugeTurn : kGaugeTurn * strength / 100.0;
    const double cx = width / 2.0;
    const double cy = height / 2.0;

    std::vector<FishGaugePoint> outline{{cx, height}};
    std::vector<std::pair<double, FishGaugePoint>> corners;
    for (const FishGaugePoint corner : {FishGaugePoint{0.0, 0.0}, FishGaugePoint{width, 0.0},
                                        FishGaugePoint{0.0, height}, FishGaugePoint{width, height}}) {
        const double angle = gaugeAngle(corner.x - cx, corner.y - cy);
        if (angle > kGaugeTolerance && angle < sweep - kGaugeTolerance)
            corners.emplace_back(angle, corner);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [angle, corner] : corners)
        outline.push_back(corner);

    // The end: the ray at the sweep angle, from the centre to the edge it meets first.
    const double dx = -std::sin(sweep);
    const double dy = std::cos(sweep);
    double reach = std::numeric_limits<double>::infinity();
    if (std::abs(dx) > 1e-12)
        reach = std::min(reach, cx / std::abs(dx));
    if (std::abs(dy) > 1e-12)
        reach = std::min(reach, cy / std::abs(dy));
    outline.push_back({cx + reach * dx, cy + reach * dy});
    return outline;
}
