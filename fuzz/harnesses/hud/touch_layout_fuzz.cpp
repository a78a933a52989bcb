// The touch-control layout over arbitrary rectangles and settings: screen
// areas, panel defaults and obstacles up to the 32-bit limits, counts and
// slot orders out of range, and placements as a hand-edited settings file
// or the layout editor could hand them in.
//
// Input, 32-bit little-endian words: the area (x, y, w, h); 14 default
// rectangles; 4 fast-interaction button rectangles; skill count, 5 skill
// slots, medicine count; then per control one flag byte, followed by a
// placement (anchor, insetX, insetY, diameter) when its low bit is set; the
// rest is obstacles, four words each, at most 64.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "menus/hud/touch/TouchLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::size_t kMaxObstacles = 64;

std::int32_t takeInt(Fuzz::Reader& reader)
{
    return static_cast<std::int32_t>(reader.takeWord());
}

Rect takeRect(Fuzz::Reader& reader)
{
    const std::int32_t x = takeInt(reader);
    const std::int32_t y = takeInt(reader);
    const std::int32_t w = takeInt(reader);
    return {x, y, w, takeInt(reader)};
}

bool isShown(const Rect& rect)
{
    return rect.w > 0 && rect.h > 0;
}

bool isInside(const Rect& rect, const Rect& area)
{
    return rect.x >= area.x && rect.y >= area.y &&
           std::int64_t{rect.x} + rect.w <= std::int64_t{area.x} + area.w &&
           std::int64_t{rect.y} + rect.h <= std::int64_t{area.y} + area.h;
}

// The part of the area within the 32-bit coordinate range, which is all the
// layout uses.
Rect usableArea(const Rect& area)
{
    constexpr std::int64_t kEnd = std::numeric_limits<std::int32_t>::max();
    const std::int64_t w = std::min<std::int64_t>(area.w, kEnd - area.x);
    const std::int64_t h = std::min<std::int64_t>(area.h, kEnd - area.y);
    return {area.x, area.y, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

void checkPromises(const TouchLayoutInput& input, const TouchLayoutResult& result)
{
    // An area without size shows nothing and is not valid.
    const Rect area = usableArea(input.area);
    if (area.w < 1 || area.h < 1) {
        FUZZ_REQUIRE(result == TouchLayoutResult{});
        return;
    }
    FUZZ_REQUIRE(result.valid == std::none_of(result.conflict.begin(), result.conflict.end(), [](bool f) { return f; }));
    for (std::size_t id = 0; id < result.controlRects.size(); ++id) {
        const Rect& rect = result.controlRects[id];
        FUZZ_REQUIRE(!result.customApplied[id] || isShown(rect));
        // A valid layout shows every round control inside the area.
        if (result.valid && isShown(rect) && id != static_cast<std::size_t>(fastInteractionsControl))
            FUZZ_REQUIRE(isInside(rect, area));
        // The editor stores shown controls back; any rectangle converts.
        if (isShown(rect))
            (void)normalizeTouchPlacement(rect, input.area);
    }
    for (const Rect& button : result.fastButtonRects) {
        if (result.valid && isShown(button))
            FUZZ_REQUIRE(isInside(button, area));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    TouchLayoutInput input;
    input.area = takeRect(reader);
    for (Rect& rect : input.defaultRects)
        rect = takeRect(reader);
    for (Rect& rect : input.fastButtonRects)
        rect = takeRect(reader);

    TouchLayoutSettings settings;
    settings.skillCount = takeInt(reader);
    for (std::int32_t& slot : settings.skillSlots)
        slot = takeInt(reader);
    settings.medicineCount = takeInt(reader);
    for (auto& control : settings.controls) {
        if ((reader.takeByte() & 1) == 0)
            continue;
        TouchControlPlacement placement;
        placement.anchor = takeInt(reader);
        placement.insetX = takeInt(reader);
        placement.insetY = takeInt(reader);
        placement.diameter = takeInt(reader);
        control = placement;
    }
    while (reader.restSize() > 0 && input.obstacles.size() < kMaxObstacles)
        input.obstacles.push_back(takeRect(reader));

    checkPromises(input, computeTouchLayout(input, settings));
    checkPromises(input, computeTouchLayoutWithFallback(input, settings));
    return 0;
}
