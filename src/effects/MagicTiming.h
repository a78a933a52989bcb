#pragma once

#include <cstdint>
#include <string_view>

class Magic;

// How an effect measures its life: the game profile's magic timing mode
// (the values of MagicTimingMode in resources/profile/GameProfile.h:
// 0 milliseconds, 1 logic frames, 2 animation frames advanced at
// logic-frame boundaries, 3 animation frames advanced by accumulated
// milliseconds). Each effect takes the mode when it starts and keeps its
// life counter in a MagicTiming.

// Sets `mode` from a mode name (blanks trimmed, ASCII case ignored, the
// profile's names); false, `mode` untouched, for an empty or unknown name.
bool parseMagicTimingMode(std::string_view text, std::int32_t& mode);

// Logic frames per millisecond: 16 x the game speed factor, 0 when the
// factor is not a positive number. 0.064 at the default speed.
double magicLogicFrameRate(float speedFactor);
// The same for the current settings.
double magicLogicFrameRate();

// What one advance reports: the counter ran out, and how many logic frames
// the effect moves this frame.
struct MagicTimingStep {
    bool ranOut = false;
    double frames = 0.0;

    bool operator==(const MagicTimingStep&) const = default;
};

// One effect's life counter.
struct MagicTiming {
    std::int32_t mode = 0;  // MagicTimingMode
    // Frames still to run: logic frames in mode 1, animation frames in 2 and 3.
    double remainingFrames = 0.0;
    // Milliseconds gathered toward the next animation frame (modes 2 and 3).
    double elapsedMilliseconds = 0.0;
    // The part of the current logic frame already passed, 0 to below 1 (mode 2).
    double frameRemainder = 0.0;
    // Animation frames advanced since the start (modes 2 and 3).
    std::uint64_t animationFrame = 0;

    // Advances the counter by one frame of the effect: `frameInterval` is
    // the flying sprite's frame interval in ms (0 without one), `elapsedMs`
    // the frame delta, `rate` the logic-frame rate. An elapsed time or rate
    // that is not a positive finite number changes nothing; a counter
    // holding a value that is not finite (a damaged save) has run out.
    // Allocation-free; mode 2 loops once per logic frame of the delta, at
    // most kMaxLogicFramesPerAdvance times.
    MagicTimingStep advance(std::int32_t frameInterval, double elapsedMs, double rate);

    // More logic frames than this in one frame delta are dropped: no real
    // frame holds that many, and an absurd delta must not stall the game.
    static constexpr std::int64_t kMaxLogicFramesPerAdvance = 1 << 16;
};

// The timing mode and life value an effect of that level would start with:
// both 0 for the kinds whose life follows their owner or a sprite, for a
// meteor and outside a game; else the profile's mode with LifeFrame, or
// with the flying sprite's frames per direction (a logic-frame mode then
// counts milliseconds), or 1 for an area magic without either.
struct MagicTimingValue {
    std::int32_t mode = 0;
    double value = 0.0;
};
MagicTimingValue magicTimingValue(const Magic& magic, int level);
