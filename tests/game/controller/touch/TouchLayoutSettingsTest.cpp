// How the touch layout applies its settings: repaired counts and slot
// orders, the skill buttons in slot order, the medicine buttons in free
// skill places or their fixed places, and the stacked fast-interaction
// group.

#include "TouchLayoutFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace TouchLayoutSettingsTest {

using TouchLayoutFixture::isEmptyRect;
using TouchLayoutFixture::standardInput;

TouchLayoutSettings withCounts(std::int32_t skills, std::int32_t medicines)
{
    TouchLayoutSettings settings;
    settings.skillCount = skills;
    settings.medicineCount = medicines;
    return settings;
}

TEST(TouchLayoutSettingsTest, UnusableSettingsLayOutAsTheirRepairedForm)
{
    TouchLayoutSettings repeatedSlot;
    repeatedSlot.skillSlots = {0, 0, 1, 2, 3};
    TouchLayoutSettings outOfRangeSlot;
    outOfRangeSlot.skillSlots = {0, 1, 2, 3, 5};
    const struct {
        const char* what;
        TouchLayoutSettings given;
        TouchLayoutSettings repaired;
    } cases[] = {
        {"skill count 1", withCounts(1, 0), withCounts(3, 0)},
        {"skill count 9", withCounts(9, 0), withCounts(5, 0)},
        {"medicine count -1", withCounts(5, -1), withCounts(5, 0)},
        {"medicine count 7", withCounts(3, 7), withCounts(3, 3)},
        {"repeated slot", repeatedSlot, TouchLayoutSettings{}},
        {"slot out of range", outOfRangeSlot, TouchLayoutSettings{}},
    };
    const TouchLayoutInput input = standardInput();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TouchLayoutResult given = computeTouchLayout(input, c.given);
        EXPECT_EQ(given, computeTouchLayout(input, c.repaired));
        EXPECT_TRUE(given.valid);
    }
    // The repaired forms differ from one another, so the comparisons above
    // do tell them apart.
    EXPECT_NE(computeTouchLayout(input, withCounts(3, 0)), computeTouchLayout(input, withCounts(5, 0)));
    EXPECT_NE(computeTouchLayout(input, withCounts(3, 3)), computeTouchLayout(input, withCounts(3, 0)));
}

TEST(TouchLayoutSettingsTest, SkillButtonsTakeThePlacesOfThePositionsTheyAreShownAt)
{
    const TouchLayoutInput input = standardInput();
    TouchLayoutSettings settings = withCounts(3, 0);
    settings.skillSlots = {4, 3, 2, 1, 0};
    const TouchLayoutResult result = computeTouchLayout(input, settings);

    EXPECT_EQ(result.controlRects[6], input.defaultRects[2]);  // "skillBtn5" at "skillBtn1"'s place
    EXPECT_EQ(result.controlRects[5], input.defaultRects[3]);  // "skillBtn4" at "skillBtn2"'s place
    EXPECT_EQ(result.controlRects[4], input.defaultRects[4]);  // "skillBtn3" at its own
    EXPECT_TRUE(isEmptyRect(result.controlRects[2]));
    EXPECT_TRUE(isEmptyRect(result.controlRects[3]));
    EXPECT_FALSE(result.conflict[2] || result.conflict[3]);
    EXPECT_TRUE(result.valid);
}

TEST(TouchLayoutSettingsTest, ASkillWithoutADefaultStaysHiddenAndAPositionWithoutOneKeepsTheSkillsOwn)
{
    TouchLayoutInput input = standardInput();
    input.defaultRects[6] = {};  // skill 5 does not exist
    input.defaultRects[3] = {};  // position 2 has no place
    TouchLayoutSettings settings;
    settings.skillSlots = {4, 3, 2, 1, 0};
    const TouchLayoutResult result = computeTouchLayout(input, settings);

    EXPECT_TRUE(isEmptyRect(result.controlRects[6]));
    EXPECT_TRUE(isEmptyRect(result.controlRects[3]));
    // Skill 4 at position 2 and skill 1 at position 5: neither position
    // has a place, so each keeps its own.
    EXPECT_EQ(result.controlRects[5], input.defaultRects[5]);
    EXPECT_EQ(result.controlRects[2], input.defaultRects[2]);
    EXPECT_EQ(result.controlRects[4], input.defaultRects[4]);
    EXPECT_FALSE(result.conflict[6] || result.conflict[3]);
}

TEST(TouchLayoutSettingsTest, MedicinesTakeFreeSkillPositionsThenTheirFixedPlaces)
{
    const TouchLayoutInput input = standardInput();
    // Three skills leave positions 4 and 5 free: the first two medicine
    // buttons, 60 wide, are centred there; the third takes the fixed place
    // 216 left of the right edge and 144 above the bottom.
    const TouchLayoutResult three = computeTouchLayout(input, withCounts(3, 3));
    EXPECT_EQ(three.controlRects[9], (Rect{605, 315, 60, 60}));
    EXPECT_EQ(three.controlRects[10], (Rect{685, 235, 60, 60}));
    EXPECT_EQ(three.controlRects[11], (Rect{754, 326, 60, 60}));
    EXPECT_TRUE(three.valid);

    // Five skills leave no position free: centres 68, 142 and 216 left.
    const TouchLayoutResult five = computeTouchLayout(input, withCounts(5, 3));
    EXPECT_EQ(five.controlRects[9], (Rect{902, 326, 60, 60}));
    EXPECT_EQ(five.controlRects[10], (Rect{828, 326, 60, 60}));
    EXPECT_EQ(five.controlRects[11], (Rect{754, 326, 60, 60}));
    EXPECT_TRUE(five.valid);

    // Fewer medicines leave the others hidden and unflagged.
    const TouchLayoutResult one = computeTouchLayout(input, withCounts(5, 1));
    EXPECT_EQ(one.controlRects[9], (Rect{902, 326, 60, 60}));
    EXPECT_TRUE(isEmptyRect(one.controlRects[10]) && isEmptyRect(one.controlRects[11]));
    EXPECT_FALSE(one.conflict[10] || one.conflict[11]);
}

TEST(TouchLayoutSettingsTest, AMedicineInAFreeSkillPlaceTakesThatPlacesAspect)
{
    TouchLayoutInput input = TouchLayoutFixture::singleControl(5, {600, 300, 70, 35});
    const TouchLayoutResult result = computeTouchLayout(input, withCounts(3, 1));
    // 60 wide, 60 x 35 / 70 high, centred on the place.
    EXPECT_EQ(result.controlRects[9], (Rect{605, 302, 60, 30}));
}

TEST(TouchLayoutSettingsTest, MedicinesStayInTheRightHalf)
{
    // Position 4's place lies in the left half: the medicine centred there
    // is clamped to the half's left edge.
    TouchLayoutInput input = standardInput();
    input.defaultRects[5] = {250, 150, 70, 70};
    const TouchLayoutResult result = computeTouchLayout(input, withCounts(3, 3));
    for (std::size_t id = 9; id <= 11; ++id) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(isEmptyRect(result.controlRects[id]));
        EXPECT_GE(result.controlRects[id].x, 500);
    }
    EXPECT_EQ(result.controlRects[9], (Rect{500, 155, 60, 60}));
}

TEST(TouchLayoutSettingsTest, FastButtonsAtOneHeightAreStackedInIndexOrder)
{
    // Side by side at the same y: the second goes below the first although
    // they do not overlap; button 3 above them stays first.
    TouchLayoutInput input;
    input.area = TouchLayoutFixture::kArea;
    input.fastButtonRects = {{{200, 100, 60, 40}, {100, 100, 60, 40}, {}, {20, 20, 60, 40}}};
    const TouchLayoutResult result = computeTouchLayout(input, {});

    EXPECT_EQ(result.fastButtonRects[3], (Rect{20, 20, 60, 40}));
    EXPECT_EQ(result.fastButtonRects[0], (Rect{200, 100, 60, 40}));
    EXPECT_EQ(result.fastButtonRects[1], (Rect{100, 141, 60, 40}));
    EXPECT_TRUE(isEmptyRect(result.fastButtonRects[2]));
    // The group is the union of the stacked buttons; it moved from the
    // union of the given ones.
    EXPECT_EQ(result.controlRects[13], (Rect{20, 20, 240, 161}));
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.valid);
}

TEST(TouchLayoutSettingsTest, FastButtonsFollowTheirGroupProportionally)
{
    // A placement twice the group's width puts the group's centre 300 from
    // the left and 250 above the bottom; its buttons scale with it.
    TouchLayoutInput input;
    input.area = TouchLayoutFixture::kArea;
    input.fastButtonRects = {{{20, 20, 60, 40}, {100, 20, 60, 40}, {}, {}}};
    TouchLayoutSettings settings;
    settings.controls[13] = TouchLayoutFixture::placement(TouchControlPlacement::bottomLeft, 6000, 5000, 5600);
    const TouchLayoutResult result = computeTouchLayout(input, settings);

    // Stacked group: (20, 20) to (160, 101); placed 280 x 162.
    EXPECT_EQ(result.controlRects[13], (Rect{160, 169, 280, 162}));
    EXPECT_EQ(result.fastButtonRects[0], (Rect{160, 169, 120, 80}));
    EXPECT_EQ(result.fastButtonRects[1], (Rect{320, 251, 120, 80}));
    EXPECT_TRUE(result.customApplied[13]);
    EXPECT_TRUE(result.valid);
}

}  // namespace TouchLayoutSettingsTest
