#include "SampleSprites.h"

#include "SpriteFixtures.h"

#include <algorithm>
#include <cmath>

namespace SampleGen {

namespace {

using SpriteFixtures::Bytes;
using SpriteFixtures::SpriteFrame;

constexpr double kPi = 3.14159265358979323846;

// A round body with a nose pointing towards `angle` and a soft rim: the
// rim's alpha falls off, which the ASF format keeps and MPC flattens.
SpriteFrame figure(std::int32_t width, std::int32_t height, double angle, int step, std::uint32_t colour)
{
    SpriteFrame frame{width, height, {}};
    const double centreX = width / 2.0;
    const double centreY = height / 2.0 + (step % 2 == 0 ? 0.0 : 1.0);  // a small bob while walking
    const double radius = std::min(width, height) / 2.0 - 3.0;
    const double noseX = centreX + std::cos(angle) * radius * 0.6;
    const double noseY = centreY + std::sin(angle) * radius * 0.6;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
            std::uint32_t pixel = 0;
            if (std::hypot(x + 0.5 - noseX, y + 0.5 - noseY) < radius * 0.25) {
                pixel = 0xFFF0F0F0u;
            } else if (distance < radius) {
                pixel = 0xFF000000u | colour;
            } else if (distance < radius + 2.0) {
                const auto alpha = static_cast<std::uint32_t>(255.0 * (radius + 2.0 - distance) / 2.0);
                pixel = alpha == 0 ? 0u : (alpha << 24) | colour;
            }
            frame.pixels.push_back(pixel);
        }
    }
    return frame;
}

// MPC keeps a pixel opaque or not at all.
SpriteFrame opaque(SpriteFrame frame)
{
    for (auto& pixel : frame.pixels) {
        pixel = (pixel >> 24) >= 128 ? (pixel | 0xFF000000u) : 0u;
    }
    return frame;
}

SpriteFrame shadowOf(const SpriteFrame& frame)
{
    SpriteFrame shadow = frame;
    for (auto& pixel : shadow.pixels) {
        pixel = pixel != 0 ? 0x80000000u : 0u;
    }
    return shadow;
}

// The simplest valid QOI picture: every pixel written as a full RGBA op.
Bytes encodeQoi(const SpriteFrame& frame)
{
    Bytes out{'q', 'o', 'i', 'f'};
    for (std::int32_t value : {frame.width, frame.height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
        }
    }
    out.push_back(4);  // RGBA
    out.push_back(0);  // sRGB
    for (std::uint32_t pixel : frame.pixels) {
        out.push_back(0xFF);
        out.push_back(static_cast<std::uint8_t>(pixel >> 16));
        out.push_back(static_cast<std::uint8_t>(pixel >> 8));
        out.push_back(static_cast<std::uint8_t>(pixel));
        out.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    for (std::uint8_t end : {0, 0, 0, 0, 0, 0, 0, 1}) {
        out.push_back(end);
    }
    return out;
}

double directionAngle(int direction, int directions)
{
    // Direction 0 faces the viewer (down the screen), counting clockwise.
    return kPi / 2.0 + 2.0 * kPi * direction / directions;
}

}  // namespace

std::vector<SampleFile> sampleSprites()
{
    std::vector<SampleFile> files;

    // A walking figure: 8 directions of 4 frames.
    std::vector<SpriteFrame> walker;
    for (int direction = 0; direction < 8; ++direction) {
        for (int step = 0; step < 4; ++step) {
            walker.push_back(figure(48, 64, directionAngle(direction, 8), step, 0x3060C0u));
        }
    }
    // The figure stands where the engine puts a character's feet, on the
    // centre of its tile's diamond: an ASF frame's anchor lies 16 pixels
    // below its "bottom" row (the diamond's lower corner), so "bottom" is the
    // row under the figure.
    SpriteFixtures::AsfOptions walkerOptions;
    walkerOptions.directions = 8;
    walkerOptions.interval = 100;
    walkerOptions.left = 24;
    walkerOptions.bottom = 54;
    files.push_back({"asf/character/walker.asf", SpriteFixtures::encodeAsf(48, 64, walker, walkerOptions).bytes});

    // The mouse cursor: one direction, a slowly turning pointer.
    std::vector<SpriteFrame> mouse;
    for (int step = 0; step < 4; ++step) {
        mouse.push_back(figure(24, 24, directionAngle(step, 4), 0, 0xD0A020u));
    }
    files.push_back({"asf/ui/common/mouse.asf", SpriteFixtures::encodeAsf(24, 24, mouse).bytes});

    // A jump in MPC with its SHD shadow.
    std::vector<SpriteFrame> jump;
    std::vector<SpriteFrame> jumpShadow;
    for (int step = 0; step < 6; ++step) {
        jump.push_back(opaque(figure(32, 32, directionAngle(step, 6), step, 0x40A040u)));
        jumpShadow.push_back(shadowOf(jump.back()));
    }
    // An MPC frame is anchored `bottom` pixels above its foot; the figure's
    // foot row stands on the diamond's centre, 16 pixels above the anchor.
    SpriteFixtures::MpcOptions jumpOptions;
    jumpOptions.interval = 80;
    jumpOptions.bottom = -15;
    files.push_back({"mpc/character/jump.mpc", SpriteFixtures::encodeMpc(jump, jumpOptions).bytes});
    files.push_back({"mpc/character/jump.shd", SpriteFixtures::encodeShd(jumpShadow, jumpOptions).bytes});

    // A spark effect in the IMP container, its pictures as QOI.
    std::vector<SpriteFixtures::ImpFrame> spark;
    for (int step = 0; step < 4; ++step) {
        spark.push_back({8, 8, 0, encodeQoi(figure(16, 16, directionAngle(step, 4), 0, 0xE04010u))});
    }
    files.push_back({"asf/effect/spark.imp", SpriteFixtures::encodeImp(1, 60, {0, 0, 0, 0, 0}, spark)});
    return files;
}

}  // namespace SampleGen
