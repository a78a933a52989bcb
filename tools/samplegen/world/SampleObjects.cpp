#include "SampleObjects.h"

#include "SamplePainting.h"
#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace SampleGen {

namespace {

using SpriteFixtures::SpriteFrame;

// Inside the ellipse of radii (rx, ry) round (cx, cy).
bool inEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

std::vector<std::uint8_t> objectSprite(int width, int height, const std::vector<SpriteFrame>& frames, int base)
{
    SpriteFixtures::AsfOptions options;
    options.left = width / 2;
    options.bottom = base;  // the row that stands on the tile's centre
    return SpriteFixtures::encodeAsf(width, height, frames, options).bytes;
}

// A round stone well with dark water, its foot on row 52.
std::vector<std::uint8_t> well()
{
    const SpriteFrame frame = samplePainted(64, 64, [](std::int32_t x, std::int32_t y) {
        const double px = x + 0.5;
        const double py = y + 0.5;
        if (inEllipse(px, py, 32, 24, 17, 7))
            return sampleOpaque(0x203850u);  // the water
        if (inEllipse(px, py, 32, 24, 24, 10))
            return sampleOpaque(0xA8A090u);  // the rim
        const bool body = (px >= 8 && px <= 56 && py >= 24 && py <= 52) || inEllipse(px, py, 32, 52, 24, 10);
        if (!body)
            return 0u;
        // Courses of stone, lit from the left.
        const bool joint = static_cast<int>(py) % 8 == 0 || (static_cast<int>(px + (py / 8 >= 4 ? 6 : 0)) % 12) == 0;
        if (joint)
            return sampleOpaque(0x5A544Cu);
        return sampleOpaque(px < 32 ? 0x8C8478u : 0x746C62u);
    });
    return objectSprite(64, 64, {frame}, 52);
}

// A wooden chest, its foot on row 44: closed, the lid rising, open, open
// with the gold showing.
std::vector<std::uint8_t> chest()
{
    std::vector<SpriteFrame> frames;
    for (int step = 0; step < 4; ++step) {
        const int lid = step == 0 ? 0 : (step == 1 ? 6 : 12);  // how far the lid's front has risen
        frames.push_back(samplePainted(48, 48, [&](std::int32_t x, std::int32_t y) {
            const bool insideX = x >= 6 && x < 42;
            if (!insideX)
                return 0u;
            if (y >= 26 && y < 44)  // the box
                return sampleOpaque(x == 6 || x == 41 || y == 43 || y == 33 ? 0x3A2410u : 0x7A4A20u);
            if (step >= 2 && y >= 22 && y < 26)  // what lies inside
                return sampleOpaque(step == 3 ? 0xF0C840u : 0x201810u);
            if (y >= 16 - lid && y < 26 - lid)  // the lid
                return sampleOpaque(y == 16 - lid || x == 6 || x == 41 ? 0x3A2410u : 0x8C5A28u);
            return 0u;
        }));
    }
    return objectSprite(48, 48, frames, 44);
}

// A lantern on a post, its light glowing softly; foot on row 62.
std::vector<std::uint8_t> lantern()
{
    std::vector<SpriteFrame> frames;
    for (const double glow : {1.0, 0.8}) {
        frames.push_back(samplePainted(32, 64, [glow](std::int32_t x, std::int32_t y) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            if (px >= 14 && px <= 18 && py >= 22 && py <= 62)
                return sampleOpaque(0x4A3420u);  // the post
            if (px >= 10 && px <= 22 && py >= 8 && py <= 22)
                return sampleOpaque(py < 11 || py > 19 ? 0x302418u : 0xF8D070u);  // the lamp
            const double d = std::hypot(px - 16, py - 15);
            const auto alpha = d < 15 ? static_cast<std::uint32_t>(glow * 90.0 * (15 - d) / 15) : 0u;
            return alpha == 0 ? 0u : (alpha << 24) | 0xF8D070u;
        }));
    }
    SpriteFixtures::AsfOptions options;
    options.left = 16;
    options.bottom = 62;
    options.interval = 400;
    return SpriteFixtures::encodeAsf(32, 64, frames, options).bytes;
}

std::string resourceText(const std::string& image)
{
    return "[common]\r\nImage=" + image + "\r\n";
}

}  // namespace

std::vector<SampleFile> sampleObjectFiles()
{
    return {
        sampleTextFile(std::string("ini/objres/") + kSampleWellResource, resourceText("well.asf")),
        sampleTextFile(std::string("ini/objres/") + kSampleChestResource, resourceText("chest.asf")),
        sampleTextFile(std::string("ini/objres/") + kSampleLanternResource, resourceText("lantern.asf")),
        {"asf/object/well.asf", well()},
        {"asf/object/chest.asf", chest()},
        {"asf/object/lantern.asf", lantern()},
    };
}

}  // namespace SampleGen
