// The layout's starting point: the frame of the area, the stacked
// fast-interaction group and the rectangle each control starts from, with
// the touch layout settings repaired and applied.

#include "menus/hud/touch/TouchLayoutSteps.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace TouchLayoutSteps {

namespace {

using TouchGeometry::boxOf;
using TouchGeometry::centredBoxOfWidth;
using TouchGeometry::unitFraction;

constexpr std::int64_t kMaxCoordinate = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSkillPositions = skillSlotCount;
constexpr std::int32_t kMaxMedicines = 3;

std::size_t at(std::int32_t id)
{
    return static_cast<std::size_t>(id);
}

// The slot order when it is a permutation of 0 to 4, else the identity.
std::array<std::int32_t, skillSlotCount> usableSlotOrder(const std::array<std::int32_t, skillSlotCount>& order)
{
    std::array<std::int32_t, skillSlotCount> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::array<std::int32_t, skillSlotCount> identity{};
    std::iota(identity.begin(), identity.end(), 0);
    return sorted == identity ? order : identity;
}

void placeSkillButtons(const TouchLayoutInput& input, const TouchLayoutSettings& settings, ControlBoxes& working)
{
    const std::int32_t count = std::clamp(settings.skillCount, 3, kSkillPositions);
    const std::array<std::int32_t, skillSlotCount> order = usableSlotOrder(settings.skillSlots);
    const std::int32_t first = TouchControlId::firstSkillButton;
    for (std::int32_t p = 0; p < kSkillPositions; ++p)
        working[at(first + p)] = {};
    // Position p shows skill slot order[p]: that slot's button moves to the
    // position's place. Slots shown nowhere stay hidden.
    for (std::int32_t p = 0; p < count; ++p) {
        const std::int32_t slot = order[at(p)];
        const Rect& slotDefault = input.defaultRects[at(first + slot)];
        if (boxOf(slotDefault).isEmpty())
            continue;
        const Rect& positionDefault = input.defaultRects[at(first + p)];
        working[at(first + slot)] = boxOf(boxOf(positionDefault).isEmpty() ? slotDefault : positionDefault);
    }
}

void placeMedicineButtons(const TouchLayoutInput& input, const TouchLayoutSettings& settings,
                          const LayoutFrame& frame, ControlBoxes& working)
{
    const std::int32_t skills = std::clamp(settings.skillCount, 3, kSkillPositions);
    const std::int32_t count = std::clamp(settings.medicineCount, 0, kMaxMedicines);
    const std::int64_t size = std::max<std::int64_t>(1, unitFraction(60, frame.unit));
    for (std::int32_t k = 0; k < kMaxMedicines; ++k)
        working[at(TouchControlId::firstMedicineButton + k)] = {};
    for (std::int32_t k = 0; k < count; ++k) {
        Box& medicine = working[at(TouchControlId::firstMedicineButton + k)];
        // A skill position left free by the skill count takes the medicine.
        if (skills + k < kSkillPositions) {
            const Box freePosition = boxOf(input.defaultRects[at(TouchControlId::firstSkillButton + skills + k)]);
            if (!freePosition.isEmpty()) {
                medicine = centredBoxOfWidth(freePosition, size);
                continue;
            }
        }
        // Otherwise a fixed place in the lower right, one beside the other.
        const Box& area = frame.area;
        medicine = {area.right() - unitFraction(74 * k + 68, frame.unit) - size / 2,
                    area.bottom() - unitFraction(144, frame.unit) - size / 2, size, size};
    }
}

}  // namespace

LayoutFrame layoutFrameOf(const TouchLayoutInput& input)
{
    LayoutFrame frame;
    frame.area = boxOf(input.area);
    frame.area.w = std::min(frame.area.w, kMaxCoordinate - frame.area.x);
    frame.area.h = std::min(frame.area.h, kMaxCoordinate - frame.area.y);
    frame.unit = std::min(frame.area.w, frame.area.h);
    if (frame.unit <= 0)
        return frame;
    frame.gap = std::max<std::int64_t>(2, unitFraction(8, frame.unit));
    for (const Rect& obstacle : input.obstacles) {
        if (!boxOf(obstacle).isEmpty())
            frame.obstacles.push_back(boxOf(obstacle));
    }
    return frame;
}

FastButtonBoxes stackFastButtons(const TouchFastButtonRects& buttons)
{
    FastButtonBoxes stacked{};
    std::array<std::size_t, touchFastButtonCount> order{};
    for (std::size_t n = 0; n < touchFastButtonCount; ++n) {
        stacked[n] = boxOf(buttons[n]);
        order[n] = n;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return stacked[a].y < stacked[b].y; });
    // Only y counts: buttons side by side at one height are stacked as well.
    bool seen = false;
    std::int64_t bottom = 0;
    for (const std::size_t n : order) {
        Box& button = stacked[n];
        if (button.isEmpty())
            continue;
        if (seen && button.y < bottom)
            button.y = bottom + 1;
        bottom = button.bottom();
        seen = true;
    }
    return stacked;
}

ControlBoxes workingRects(const TouchLayoutInput& input, const TouchLayoutSettings& settings, const LayoutFrame& frame,
                          const Box& group)
{
    ControlBoxes working{};
    for (std::int32_t id = 0; id < fastInteractionsControl; ++id)
        working[at(id)] = boxOf(input.defaultRects[at(id)]);
    working[at(fastInteractionsControl)] = group;
    placeSkillButtons(input, settings, working);
    placeMedicineButtons(input, settings, frame, working);
    return working;
}

}  // namespace TouchLayoutSteps
