#include "MagicTiming.h"

#include "platform/config/Config.h"
#include "resources/profile/GameProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Below this nothing is left; above its complement a logic frame is whole.
constexpr double kNothingLeft = 0.000001;
constexpr double kWholeFrame = 0.999999;

bool isFiniteCounter(const MagicTiming& timing)
{
    return std::isfinite(timing.remainingFrames) && std::isfinite(timing.elapsedMilliseconds) &&
           std::isfinite(timing.frameRemainder);
}

void passAnimationFrame(MagicTiming& timing)
{
    timing.remainingFrames -= 1.0;
    ++timing.animationFrame;
}

MagicTimingStep advanceLogicFrames(MagicTiming& timing, double frames)
{
    const double used = std::min(timing.remainingFrames, frames);
    timing.remainingFrames -= used;
    if (timing.remainingFrames > 0.0)
        return {timing.remainingFrames <= kNothingLeft, used};
    timing.remainingFrames = 0.0;
    return {true, used};
}

// At most one animation frame per call, once the gathered milliseconds
// exceed the interval (the interval itself does not count).
MagicTimingStep advanceMilliseconds(MagicTiming& timing, std::int32_t interval, double elapsed, double frames)
{
    timing.elapsedMilliseconds += elapsed;
    if (interval > 0 && timing.elapsedMilliseconds > interval) {
        timing.elapsedMilliseconds -= interval;
        passAnimationFrame(timing);
    } else if (interval <= 0 && timing.elapsedMilliseconds > 0.0) {
        passAnimationFrame(timing);
    }
    return {false, frames};
}

// Consumes the delta logic frame by logic frame; the animation advances only
// at a logic-frame boundary, once the whole milliseconds gathered exceed the
// interval, and then keeps only the fraction below 1 ms.
MagicTimingStep advanceNativeFrames(MagicTiming& timing, std::int32_t interval, double elapsed, double rate)
{
    if (elapsed <= kNothingLeft)
        return {false, 0.0};
    const double threshold = std::max(interval, 0);
    double completed = 0.0;
    for (std::int64_t frame = 0; frame < MagicTiming::kMaxLogicFramesPerAdvance; ++frame) {
        const double step = std::min((1.0 - timing.frameRemainder) / rate, elapsed);
        timing.elapsedMilliseconds += step;
        elapsed -= step;
        const double progress = timing.frameRemainder + rate * step;
        if (progress < kWholeFrame) {
            timing.frameRemainder = progress;
            return {false, completed};
        }
        const double whole = std::floor(timing.elapsedMilliseconds + kNothingLeft);
        if (whole > threshold) {
            timing.elapsedMilliseconds = std::max(timing.elapsedMilliseconds - whole, 0.0);
            passAnimationFrame(timing);
        }
        timing.frameRemainder = 0.0;
        if (timing.remainingFrames <= 0.0)
            return {true, completed};
        completed += 1.0;
        if (elapsed <= kNothingLeft)
            return {false, completed};
    }
    return {false, completed};
}

}  // namespace

bool parseMagicTimingMode(std::string_view text, std::int32_t& mode)
{
    const std::optional<std::int32_t> found = findModeByName(text, magicTimingModeNames());
    if (found)
        mode = *found;
    return found.has_value();
}

double magicLogicFrameRate(float speedFactor)
{
    if (!std::isfinite(speedFactor) || speedFactor <= 0.0f)
        return 0.0;
    // The settings mean the factor's decimal value (0.004, not the float's
    // 0.0040000002), so the rate is 0.064 exactly at the default speed.
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, speedFactor);
    double factor = static_cast<double>(speedFactor);
    std::from_chars(digits, written.ptr, factor);
    return factor * 16.0;
}

double magicLogicFrameRate()
{
    return magicLogicFrameRate(Config::getSpeedFactor());
}

MagicTimingStep MagicTiming::advance(std::int32_t frameInterval, double elapsedMs, double rate)
{
    const double frames = elapsedMs * rate;
    if (!(elapsedMs > 0.0) || !(rate > 0.0) || !std::isfinite(frames))
        return {};
    if (mode == MagicTimingMode::FixedMilliseconds)
        return {false, frames};
    if (remainingFrames <= kNothingLeft || !isFiniteCounter(*this))
        return {true, mode == MagicTimingMode::MillisecondAnimationFrames ? frames : 0.0};
    if (mode == MagicTimingMode::LogicFrames)
        return advanceLogicFrames(*this, frames);
    if (mode == MagicTimingMode::MillisecondAnimationFrames)
        return advanceMilliseconds(*this, frameInterval, elapsedMs, frames);
    return advanceNativeFrames(*this, frameInterval, elapsedMs, rate);
}
