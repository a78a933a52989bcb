// A property of every valid touch layout, over generated screens: each
// shown control lies inside the area, off every obstacle and off every
// other control. Checked pixel by pixel, independently of the layout's own
// geometry: a pixel belongs to a round control when its centre lies
// strictly inside the circle, and to a rectangle when it lies inside it.

#include "TouchLayoutFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace TouchLayoutPropertyTest {

struct Shape {
    Rect rect;
    bool round = false;
    int owner = 0;  // control id, 14 + n for fast button n, -1 for an obstacle

    bool covers(int px, int py) const
    {
        if (px < rect.x || py < rect.y || px >= rect.x + rect.w || py >= rect.y + rect.h)
            return false;
        if (!round)
            return true;
        const double radius = std::min(rect.w, rect.h) * 0.5;
        const double dx = px + 0.5 - (rect.x + rect.w * 0.5);
        const double dy = py + 0.5 - (rect.y + rect.h * 0.5);
        return dx * dx + dy * dy < radius * radius;
    }

    bool boundsMeet(const Shape& other) const
    {
        return rect.x < other.rect.x + other.rect.w && other.rect.x < rect.x + rect.w &&
               rect.y < other.rect.y + other.rect.h && other.rect.y < rect.y + rect.h;
    }
};

// The standard layout's places carried over to `area`: sizes scale with the
// unit; controls keep their distance to the nearer side of the reference
// area, so the layout reads the same on every screen.
Rect carried(const Rect& reference, const Rect& area)
{
    const double scale = std::min(area.w, area.h) / 500.0;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    const int x = reference.x < 500 ? area.x + scaled(reference.x)
                                    : area.x + area.w - scaled(1000 - reference.x);
    const int y = reference.y < 250 ? area.y + scaled(reference.y) : area.y + area.h - scaled(500 - reference.y);
    return {x, y, scaled(reference.w), scaled(reference.h)};
}

TouchLayoutInput generatedInput(std::mt19937& random)
{
    std::uniform_int_distribution<int> width(320, 2560);
    std::uniform_int_distribution<int> height(240, 1440);
    std::uniform_int_distribution<int> offset(0, 64);
    TouchLayoutInput input;
    input.area = {offset(random), offset(random), width(random), height(random)};
    const TouchLayoutInput reference = TouchLayoutFixture::standardInput();
    for (std::size_t id = 0; id < 14; ++id)
        input.defaultRects[id] = carried(reference.defaultRects[id], input.area);
    for (std::size_t n = 0; n < 4; ++n)
        input.fastButtonRects[n] = carried(reference.fastButtonRects[n], input.area);

    const int unit = std::min(input.area.w, input.area.h);
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<int> side(8, unit / 4);
    std::uniform_int_distribution<int> atX(input.area.x - 20, input.area.x + input.area.w);
    std::uniform_int_distribution<int> atY(input.area.y - 20, input.area.y + input.area.h);
    for (int n = count(random); n > 0; --n)
        input.obstacles.push_back({atX(random), atY(random), side(random), side(random)});
    return input;
}

TouchLayoutSettings generatedSettings(std::mt19937& random, const Rect& area)
{
    TouchLayoutSettings settings;
    settings.skillCount = std::uniform_int_distribution<int>(2, 6)(random);
    settings.medicineCount = std::uniform_int_distribution<int>(-1, 4)(random);
    std::shuffle(settings.skillSlots.begin(), settings.skillSlots.end(), random);
    // Now and then a placement made on another screen, usable or not.
    std::uniform_int_distribution<int> chance(0, 9);
    for (auto& control : settings.controls) {
        if (chance(random) != 0)
            continue;
        const Rect rect{std::uniform_int_distribution<int>(0, area.w)(random),
                        std::uniform_int_distribution<int>(0, area.h)(random), std::min(area.w, area.h) / 6, 0};
        control = normalizeTouchPlacement(rect, area);
    }
    return settings;
}

std::vector<Shape> shownShapes(const TouchLayoutResult& result)
{
    std::vector<Shape> shapes;
    for (int id = 0; id < 13; ++id) {
        const Rect& rect = result.controlRects[static_cast<std::size_t>(id)];
        if (rect.w > 0 && rect.h > 0)
            shapes.push_back({rect, true, id});
    }
    for (int n = 0; n < 4; ++n) {
        const Rect& rect = result.fastButtonRects[static_cast<std::size_t>(n)];
        if (rect.w > 0 && rect.h > 0)
            shapes.push_back({rect, false, 14 + n});
    }
    return shapes;
}

// The first pixel of `shape` outside the area, on an obstacle or on another
// control (fast buttons may touch each other); empty when there is none.
std::string firstFault(const Shape& shape, const std::vector<Shape>& others, const Rect& area)
{
    std::vector<const Shape*> near;
    for (const Shape& other : others) {
        const bool bothFastButtons = shape.owner >= 14 && other.owner >= 14;
        if (other.owner != shape.owner && !bothFastButtons && shape.boundsMeet(other))
            near.push_back(&other);
    }
    for (int py = shape.rect.y; py < shape.rect.y + shape.rect.h; ++py) {
        for (int px = shape.rect.x; px < shape.rect.x + shape.rect.w; ++px) {
            if (!shape.covers(px, py))
                continue;
            if (px < area.x || py < area.y || px >= area.x + area.w || py >= area.y + area.h)
                return "outside the area at " + std::to_string(px) + "," + std::to_string(py);
            for (const Shape* other : near) {
                if (other->covers(px, py))
                    return "on shape " + std::to_string(other->owner) + " at " + std::to_string(px) + "," +
                           std::to_string(py);
            }
        }
    }
    return {};
}

TEST(TouchLayoutPropertyTest, EveryValidLayoutKeepsItsControlsInsideAndApart)
{
    std::mt19937 random(20240611);
    int valid = 0;
    constexpr int kLayouts = 120;
    for (int round = 0; round < kLayouts; ++round) {
        const TouchLayoutInput input = generatedInput(random);
        const TouchLayoutSettings settings = generatedSettings(random, input.area);
        const TouchLayoutResult result = computeTouchLayoutWithFallback(input, settings);
        if (!result.valid)
            continue;
        ++valid;
        std::vector<Shape> shapes = shownShapes(result);
        std::vector<Shape> everything = shapes;
        for (const Rect& obstacle : input.obstacles)
            everything.push_back({obstacle, false, -1});
        for (const Shape& shape : shapes) {
            const std::string fault = firstFault(shape, everything, input.area);
            EXPECT_EQ(fault, "") << "layout " << round << ", shape " << shape.owner;
        }
    }
    // Most generated screens have room: the property is not checked on
    // nothing.
    EXPECT_GT(valid, kLayouts / 2);
}

}  // namespace TouchLayoutPropertyTest
