// Joystick's movement state and direction candidates. The comparisons are
// made in single-precision floats with the products in a fixed order, so
// that the thresholds fall on the same whole-pixel distances everywhere.
#include "ui/components/input/Joystick.h"

#include "ui/components/core/ComponentIni.h"

#include <cmath>
#include <numbers>

// Halves w and h as integers, as directionCandidates does, so both measure from the same centre
// pixel.
int Joystick::thumbDistance() const
{
    const double dx = static_cast<double>(thumbX) - w / 2;
    const double dy = static_cast<double>(thumbY) - h / 2;
    return ComponentIni::clampToInt32(std::llround(std::hypot(dx, dy)));
}

// With a diameter of 200 the thumb is idle up to distance 10, starts running above 34.5 and leaves
// running only below 25.5. In between, the previous state decides.
void Joystick::updateMoveState()
{
    if (isAtRest() || diameter <= 0) {
        moveState = kIdle;
        runExitArmed = 0;
        return;
    }
    const std::uint64_t now = time();
    const float r = static_cast<float>(diameter);
    const float d = static_cast<float>(thumbDistance());
    if (0.05f * r >= d) {
        moveState = kIdle;
        runExitArmed = 0;
        return;
    }
    if (moveState != kRun) {
        runExitArmed = 0;
        moveState = d > r * 0.15f * 1.15f ? kRun : kWalk;
        return;
    }
    if (d >= r * 0.15f * 0.85f) {
        runExitArmed = 0;
        return;
    }
    // The first query below the threshold only starts the timer, so walking needs a later query. A
    // clock behind the start restarts it, which keeps the unsigned subtraction below from
    // wrapping.
    if (!runExitArmed || now < runExitStart) {
        runExitStart = now;
        runExitArmed = 1;
        return;
    }
    if (now - runExitStart >= kRunExitDelay) {
        runExitArmed = 0;
        moveState = kWalk;
    }
}

bool Joystick::isRunning()
{
    updateMoveState();
    return moveState == kRun;
}

bool Joystick::isWalking()
{
    updateMoveState();
    return moveState == kWalk;
}

// A thumb straight left gives a = pi/2 and s = 5pi/8, hence primary 2 and {2, 3, 1}.
std::vector<int> Joystick::directionCandidates() const
{
    if (isAtRest() || diameter <= 0)
        return {};
    if (static_cast<float>(thumbDistance()) < 0.05f * static_cast<float>(diameter))
        return {};
    constexpr double kPi = std::numbers::pi;
    const int dx = ComponentIni::clampToInt32(std::int64_t{thumbX} - w / 2);
    const int dy = ComponentIni::clampToInt32(std::int64_t{thumbY} - h / 2);
    // 0 straight below the centre, growing clockwise on screen.
    const double a = std::atan2(-static_cast<double>(dx), static_cast<double>(dy));
    double s = a < 0.0 ? a + 2.0 * kPi : a;
    // Half a sector is added so that each direction's sector is centred on it.
    s += kPi / 8.0;
    if (s > 2.0 * kPi)
        s -= 2.0 * kPi;
    // The mask turns 8, reached when s is exactly 2 pi, into 0.
    const int primary = static_cast<int>(std::floor(s / (kPi / 4.0))) & 7;
    double t = a - primary * kPi * 0.25;
    // For primary 7 and a = -pi/4, t starts at -2 pi and must wrap to 0 before its sign can pick
    // the nearer neighbour.
    while (t < -kPi)
        t += 2.0 * kPi;
    while (t > kPi)
        t -= 2.0 * kPi;
    if (t >= 0.0)
        return {primary, (primary + 1) & 7, (primary - 1) & 7};
    return {primary, (primary - 1) & 7, (primary + 1) & 7};
}
