#include "SampleMagicSprites.h"

#include "SamplePainting.h"
#include "SpriteFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace SampleGen {

namespace {

using SpriteFixtures::SpriteFrame;

// The flame colours, few enough for one palette: white-hot, yellow, orange, red.
constexpr std::uint32_t kFlameColours[] = {0xFFF4D0u, 0xFFD040u, 0xF07818u, 0xC02810u};
// How far above the anchor an effect's middle flies: a figure's middle.
constexpr int kFlightHeight = 40;

std::uint32_t withAlpha(std::uint32_t rgb, double alpha)
{
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    return a == 0 ? 0u : (a << 24) | rgb;
}

// A glowing ball of `radius` centred in a square frame: hotter inside, a
// soft rim; `colours` runs from the core outwards.
SpriteFrame ball(int size, double radius, const std::uint32_t (&colours)[4])
{
    const double centre = size / 2.0;
    return samplePainted(size, size, [&](std::int32_t x, std::int32_t y) {
        const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / radius;
        if (d < 0.35)
            return withAlpha(colours[0], 1.0);
        if (d < 0.65)
            return withAlpha(colours[1], 1.0);
        if (d < 0.9)
            return withAlpha(colours[2], 1.0);
        return d < 1.3 ? withAlpha(colours[3], (1.3 - d) / 0.4) : 0u;
    });
}

std::vector<std::uint8_t> effectSprite(int size, const std::vector<SpriteFrame>& frames, int interval, int bottom)
{
    SpriteFixtures::AsfOptions options;
    options.interval = interval;
    options.left = size / 2;
    options.bottom = bottom;
    return SpriteFixtures::encodeAsf(size, size, frames, options).bytes;
}

// The flying fire ball, flickering as it goes.
std::vector<std::uint8_t> fireballFlight()
{
    constexpr int kSize = 32;
    std::vector<SpriteFrame> frames;
    for (const double radius : {9.0, 10.0, 9.5, 10.5})
        frames.push_back(ball(kSize, radius, kFlameColours));
    return effectSprite(kSize, frames, 60, kSize / 2 + kFlightHeight - 16);
}

// The hit: a ring of flame that widens and fades where the ball struck.
std::vector<std::uint8_t> fireballHit()
{
    constexpr int kSize = 64;
    constexpr int kFrames = 6;
    std::vector<SpriteFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double radius = 8.0 + 4.0 * f;
        const double fade = 1.0 - static_cast<double>(f) / kFrames;
        frames.push_back(samplePainted(kSize, kSize, [&](std::int32_t x, std::int32_t y) {
            const double d = std::abs(std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0) - radius);
            if (d < 1.5)
                return withAlpha(kFlameColours[f < 2 ? 0 : 1], fade);
            if (d < 3.5)
                return withAlpha(kFlameColours[2], fade);
            return d < 5.5 ? withAlpha(kFlameColours[3], fade * (5.5 - d) / 2.0) : 0u;
        }));
    }
    return effectSprite(kSize, frames, 60, kSize / 2 + kFlightHeight - 16);
}

// The burst: tongues of flame rising from the ground and sinking again.
std::vector<std::uint8_t> burst()
{
    constexpr int kSize = 64;
    constexpr int kBase = 60;  // the row the flames stand on
    constexpr int kFrames = 6;
    std::vector<SpriteFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double rise = f < 3 ? (f + 1) / 3.0 : (kFrames - f) / 3.0;
        frames.push_back(samplePainted(kSize, kSize, [&](std::int32_t x, std::int32_t y) {
            const double across = (x + 0.5 - kSize / 2.0) / 24.0;
            if (std::abs(across) >= 1.0 || y >= kBase)
                return 0u;
            const double tongue = 0.6 + 0.4 * std::sin(x * 0.55 + f * 1.7);
            const double height = 44.0 * rise * tongue * (1.0 - across * across);
            const double up = (kBase - y) / std::max(height, 1.0);
            if (up >= 1.0)
                return 0u;
            const std::uint32_t colour = kFlameColours[std::min(3, static_cast<int>(up * 4.0))];
            return withAlpha(colour, up < 0.75 ? 1.0 : (1.0 - up) * 4.0);
        }));
    }
    // The base row stands on the diamond's centre.
    return effectSprite(kSize, frames, 70, kBase);
}

// A small spark of one colour family, for the blade's flights.
std::vector<std::uint8_t> spark(const std::uint32_t (&colours)[4])
{
    constexpr int kSize = 24;
    std::vector<SpriteFrame> frames;
    for (const double radius : {6.0, 7.0, 6.5})
        frames.push_back(ball(kSize, radius, colours));
    return effectSprite(kSize, frames, 60, kSize / 2 + kFlightHeight - 16);
}

}  // namespace

std::vector<SampleFile> sampleMagicSpriteFiles()
{
    static constexpr std::uint32_t kBlue[] = {0xE8F4FFu, 0x90C8FFu, 0x4080F0u, 0x2040B0u};
    static constexpr std::uint32_t kViolet[] = {0xF8E8FFu, 0xD0A0FFu, 0x9050E0u, 0x6020A0u};
    const std::vector<std::uint8_t> flames = burst();
    return {
        {kSampleFireballFlight, fireballFlight()},
        {kSampleFireballHit, fireballHit()},
        {kSampleBurstSprite, flames},
        {"asf/effect/sample-fly1.asf", spark(kBlue)},
        {"asf/effect/sample-fly2.asf", spark(kViolet)},
        // The ring magic's picture in the magic window is its burst.
        {"asf/magic/sample-burst.asf", flames},
    };
}

}  // namespace SampleGen
