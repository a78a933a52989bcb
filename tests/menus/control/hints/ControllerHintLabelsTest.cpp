// Controller hint texts: the controller family, the button names of each
// family, the text of every action slot and the finished hint items.

#include "menus/control/hints/ControllerHintLabels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ControllerHintLabelsTest {

// Face label codes in the order south, east, west, north.
constexpr ControllerFaceLabels kUnlabelledPad{0, 0, 0, 0};
// Codes 1 to 4 stand for A, B, X and Y, so this pad has A at the south and B at the east. The pad
// above reports nothing, and its names come from the family alone.
constexpr ControllerFaceLabels kLetterPad{1, 2, 3, 4};
// South reports B and east A, west Y and north X: the same letters with both pairs exchanged.
constexpr ControllerFaceLabels kSwappedPad{2, 1, 4, 3};
// Codes 5 to 8 are the symbols ×, ○, □ and △.
constexpr ControllerFaceLabels kSymbolPad{5, 6, 7, 8};

// One symbol code at any position decides for Symbols. Otherwise south must report B and east A
// for Swapped, and everything else is Letters, including a pad that reports nothing.
TEST(ControllerFamilyTest, IsChosenFromTheFaceLabels)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The swap needs both codes: {2, 0, 0, 0} and {0, 1, 0, 0} stay Letters. West and north do not
    // count for it, as the last row shows, where they are exchanged beside unknown codes.
    const struct {
        ControllerFaceLabels labels;
        ControllerFamily family;
    } cases[] = {
        {kUnlabelledPad, ControllerFamily::Letters},
        {kLetterPad, ControllerFamily::Letters},
        {kSymbolPad, ControllerFamily::Symbols},
        {{5, 0, 0, 0}, ControllerFamily::Symbols},
        {{0, 6, 0, 0}, ControllerFamily::Symbols},
        {{0, 0, 7, 0}, ControllerFamily::Symbols},
        {{0, 0, 0, 8}, ControllerFamily::Symbols},
        {{1, 2, 3, 6}, ControllerFamily::Symbols},  // one symbol beside letters
        {{2, 1, 7, 3}, ControllerFamily::Symbols},  // a symbol wins over the swapped letters
        {kSwappedPad, ControllerFamily::Swapped},
        {{2, 1, 0, 0}, ControllerFamily::Swapped},
        {{1, 1, 0, 0}, ControllerFamily::Letters},  // east "A" with south "A"
        {{0, 1, 0, 0}, ControllerFamily::Letters},
        {{2, 0, 0, 0}, ControllerFamily::Letters},
        {{9, 9, 9, 9}, ControllerFamily::Letters},  // unknown codes are no symbols
        {{-1, kMax, 4, 3}, ControllerFamily::Letters},
    };
    for (const auto& c : cases) {
        // Names the four codes in a failure message, since all cases share one expectation line.
        SCOPED_TRACE(::testing::Message() << c.labels[0] << "," << c.labels[1] << "," << c.labels[2] << ","
                                          << c.labels[3]);
        EXPECT_EQ(controllerFamilyFromLabels(c.labels), c.family);
    }
}

TEST(GamepadLabelTextTest, NamesCodesOneToEightAndFallsBackOtherwise)
{
    // The index is the code. Code 0 means that nothing is reported and therefore gives the
    // fallback passed in, here "-".
    const std::array<const char*, 9> texts{"-", "A", "B", "X", "Y", "×", "○", "□", "△"};
    for (std::int32_t code = 0; code < 9; ++code)
        EXPECT_EQ(gamepadLabelText(code, "-"), texts[static_cast<std::size_t>(code)]) << code;
    // Codes next to the valid range and at the ends of the type must not be used as an index into
    // the names. A second fallback text shows that the caller's own text is returned.
    for (const std::int32_t code : {-1, 9, 100, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()})
        EXPECT_EQ(gamepadLabelText(code, "dflt"), "dflt") << code;
}

// The pad reports no labels here, so each name comes from the family's table. Numbers 0 and 16
// have no name and give an empty text, which the label functions treat as no button.
TEST(ControllerButtonNameTest, EachFamilyNamesButtonsZeroToSixteen)
{
    const struct {
        ControllerFamily family;
        // The index is the button number: 1 to 4 are the face buttons south, east, west and north,
        // 11 is the direction pad, 12 and 13 are the triggers, 14 and 15 the sticks.
        std::array<const char*, 17> names;
    } families[] = {
        {ControllerFamily::Letters,
         {"", "A", "B", "X", "Y", "Back", "Start", "LB", "RB", "L3", "R3", "十字键", "LT", "RT", "左摇杆", "右摇杆", ""}},
        {ControllerFamily::Symbols,
         {"", "×", "○", "□", "△", "Create", "Options", "L1", "R1", "L3", "R3", "方向键", "L2", "R2", "左摇杆", "右摇杆",
          ""}},
        {ControllerFamily::Swapped,
         {"", "B", "A", "Y", "X", "Minus", "+", "L", "R", "LS", "RS", "十字键", "ZL", "ZR", "左摇杆", "右摇杆", ""}},
    };
    for (const auto& f : families) {
        for (std::uint8_t button = 0; button < f.names.size(); ++button) {
            // The cast to int matters: a std::uint8_t would be written to the message as a
            // character, not as a number.
            SCOPED_TRACE(::testing::Message() << "family " << int(f.family) << " button " << int(button));
            EXPECT_EQ(controllerButtonName(button, 0, false, false, kUnlabelledPad, f.family), f.names[button]);
        }
        // The far end of the button's type, well past the table, is also nameless.
        EXPECT_EQ(controllerButtonName(255, 0, false, false, kUnlabelledPad, f.family), "");
    }
}

// A valid code at a button's position goes before the family's name. The family fills in only
// where the code is 0 or outside 1 to 8, position by position: {6, 0, 9, -3} on Letters gives ○
// from its code, then B, X and Y from the family.
TEST(ControllerButtonNameTest, FaceButtonsShowTheLabelTheirPositionReports)
{
    const struct {
        ControllerFaceLabels labels;
        ControllerFamily family;
        std::array<const char*, 4> names;  // south, east, west, north
    } cases[] = {
        {kLetterPad, ControllerFamily::Letters, {"A", "B", "X", "Y"}},
        {kSymbolPad, ControllerFamily::Symbols, {"×", "○", "□", "△"}},
        {kSwappedPad, ControllerFamily::Swapped, {"B", "A", "Y", "X"}},
        // Reported symbols beside reported letters: each position keeps its own.
        {{1, 2, 7, 4}, ControllerFamily::Symbols, {"A", "B", "□", "Y"}},
        // Code 0 and unknown codes keep the family's name.
        {{6, 0, 9, -3}, ControllerFamily::Letters, {"○", "B", "X", "Y"}},
        {kUnlabelledPad, ControllerFamily::Symbols, {"×", "○", "□", "△"}},
        {{0, 0, std::numeric_limits<std::int32_t>::max(), 0}, ControllerFamily::Swapped, {"B", "A", "Y", "X"}},
        // A position reports what is printed there, whatever the family says.
        {{4, 3, 2, 1}, ControllerFamily::Letters, {"Y", "X", "B", "A"}},
    };
    for (const auto& c : cases) {
        for (std::uint8_t button = 1; button <= 4; ++button) {
            SCOPED_TRACE(::testing::Message() << "family " << int(c.family) << " button " << int(button));
            // Buttons count from 1 and the expected names from 0, hence the shift by one.
            EXPECT_EQ(controllerButtonName(button, 0, false, false, c.labels, c.family), c.names[button - 1u]);
            // Being part of a combination does not change a face button's name, unlike the Start
            // button of the Swapped family.
            EXPECT_EQ(controllerButtonName(button, 0, false, true, c.labels, c.family), c.names[button - 1u]);
        }
    }
}

// The parts of a combination are joined by "+", so a button that is itself called "+" would read
// as "Minus++". Inside a combination it is spelled out, which gives "Minus+Plus".
TEST(ControllerButtonNameTest, SwappedStartIsPlusOnlyInsideACombination)
{
    const auto start = [](ControllerFamily family, bool inCombination) {
        return controllerButtonName(ControllerButton::Start, 0, false, inCombination, kUnlabelledPad, family);
    };
    EXPECT_EQ(start(ControllerFamily::Swapped, false), "+");
    EXPECT_EQ(start(ControllerFamily::Swapped, true), "Plus");
    EXPECT_EQ(start(ControllerFamily::Letters, true), "Start");
    EXPECT_EQ(start(ControllerFamily::Symbols, true), "Options");
}

// The third argument decides whether the direction is part of the name. With it, all families use
// the same word plus the direction; without it, Symbols has its own word for the pad.
TEST(ControllerButtonNameTest, DirectionalPadNamesCarryTheirDirectionInEveryFamily)
{
    // Direction 0 is none, 1 to 4 are up, down, left and right. 5 is out of range and falls back
    // to the pad's name without a direction.
    const std::array<const char*, 6> directional{"十字键", "十字键上", "十字键下", "十字键左", "十字键右", "十字键"};
    for (const ControllerFamily family :
         {ControllerFamily::Letters, ControllerFamily::Symbols, ControllerFamily::Swapped}) {
        for (std::uint8_t direction = 0; direction < directional.size(); ++direction) {
            SCOPED_TRACE(::testing::Message() << "family " << int(family) << " direction " << int(direction));
            EXPECT_EQ(controllerButtonName(ControllerButton::DirectionPad, direction, true, false, kUnlabelledPad,
                                           family),
                      directional[direction]);
            // Not directional: the pad as a whole, without its direction.
            EXPECT_EQ(controllerButtonName(ControllerButton::DirectionPad, direction, false, true, kUnlabelledPad,
                                           family),
                      family == ControllerFamily::Symbols ? "方向键" : "十字键");
        }
    }
    // Only the direction pad carries a direction.
    EXPECT_EQ(controllerButtonName(ControllerButton::RightStick, 1, true, false, kLetterPad, ControllerFamily::Letters),
              "右摇杆");
}

// Slots 0 to 38 are the whole table; anything above gives an empty text, which the hint list uses
// to leave a slot out.
TEST(ControllerActionLabelTest, EverySlotOnALetterPad)
{
    // Eight slots to a row, so the third row starts at 16 and the last at 32. Slots 20 to 23 share
    // one text and so do 34 to 37; a hint that lists all four of a group must therefore drop the
    // repeats.
    const std::array<const char*, 39> expected{
        "X",          "RT",         "Y",          "B",          "RB+A",       "RB+B",       "RB+LB",      "RB+X",
        "RB+Y",       "LB+左摇杆",  "A",          "RB",         "LT",         "L3",         "R3",         "Start",
        "RB+十字键上", "RB+十字键下", "RB+十字键左", "RB+十字键右", "十字键",     "十字键",     "十字键",     "十字键",
        "A",          "B",          "X",          "Y",          "LB",         "RB",         "LT",         "RT",
        "Back+Start", "左摇杆",     "右摇杆",     "右摇杆",     "右摇杆",     "右摇杆",     "RB+LT"};
    for (std::uint8_t slot = 0; slot < expected.size(); ++slot)
        EXPECT_EQ(controllerActionLabel(slot, kLetterPad), expected[slot]) << "slot " << int(slot);
    // The first number past the table and the largest one the type can hold.
    EXPECT_EQ(controllerActionLabel(39, kLetterPad), "");
    EXPECT_EQ(controllerActionLabel(255, kLetterPad), "");
}

// Only the labels are passed: the family is derived from them, and then both parts of a
// combination are named by it. Slot 4 on the symbol pad becomes "R1+×".
TEST(ControllerActionLabelTest, SlotsOnSwappedAndSymbolPads)
{
    const struct {
        ControllerFaceLabels labels;
        std::uint8_t slot;
        const char* text;
    } cases[] = {
        {kSwappedPad, 32, "Minus+Plus"}, {kSwappedPad, 15, "+"},         {kSwappedPad, 10, "B"},
        {kSwappedPad, 38, "R+ZL"},       {kSwappedPad, 16, "R+十字键上"}, {kSwappedPad, 20, "十字键"},
        {kSymbolPad, 20, "方向键"},      {kSymbolPad, 19, "R1+十字键右"}, {kSymbolPad, 32, "Create+Options"},
        {kSymbolPad, 4, "R1+×"},         {kSymbolPad, 9, "L1+左摇杆"},   {kUnlabelledPad, 7, "RB+X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controllerActionLabel(c.slot, c.labels), c.text) << "slot " << int(c.slot);
}

// The modifier comes first in the text although the binding names the button first. A modifier of
// 0 means none and gives the button alone.
TEST(ControllerActionLabelTest, BindingTextJoinsTheModifierOrIsEmpty)
{
    // If either part lacks a name the whole text is empty, so no half label such as "RB+" or a
    // bare button without its modifier is shown. Number 16 is such a nameless button, and 0 is one
    // only in the button's place.
    const struct {
        ControllerActionBinding binding;
        const char* text;
    } cases[] = {
        {{ControllerButton::RightTrigger, ControllerButton::RightShoulder, 0, false}, "RB+RT"},
        {{ControllerButton::DirectionPad, ControllerButton::LeftShoulder, 2, true}, "LB+十字键下"},
        {{ControllerButton::South, 0, 0, false}, "A"},
        {{ControllerButton::None, 0, 0, false}, ""},
        {{ControllerButton::None, ControllerButton::RightShoulder, 0, false}, ""},  // no button
        {{ControllerButton::RightTrigger, 16, 0, false}, ""},                       // modifier without a name
        {{16, ControllerButton::Back, 0, false}, ""},
        {{200, 200, 9, true}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controllerBindingText(c.binding, kLetterPad), c.text)
            << int(c.binding.button) << "/" << int(c.binding.modifier);
}

std::vector<std::string> format(const std::vector<ControllerHintEntry>& entries, const ControllerFaceLabels& labels)
{
    // An entry is a slot, its text and further slots that do the same. Each usable entry becomes
    // one string, the button names in brackets followed by the text.
    return formatControllerHintLabels(entries, labels);
}

TEST(FormatControllerHintLabelsTest, ExamplesOfALetterAndASwappedPad)
{
    EXPECT_EQ(format({{10, "交谈/互动", {}}}, kLetterPad), std::vector<std::string>{"[A] 交谈/互动"});
    EXPECT_EQ(format({{38, "支援目标", {}}}, kLetterPad), std::vector<std::string>{"[RB+LT] 支援目标"});
    EXPECT_EQ(format({{32, "长按切换触控", {}}}, kLetterPad), std::vector<std::string>{"[Back+Start] 长按切换触控"});
    EXPECT_EQ(format({{32, "长按切换触控", {}}}, kSwappedPad), std::vector<std::string>{"[Minus+Plus] 长按切换触控"});
    // Slots 20 to 23 all read "十字键", so the four of them shrink to one name.
    EXPECT_EQ(format({{20, "选择", {21, 22, 23}}}, kLetterPad), std::vector<std::string>{"[十字键] 选择"});
}

// The items come out in the order of the entries, not of the slot numbers, so the caller decides
// what stands first.
TEST(FormatControllerHintLabelsTest, TheInWorldHintList)
{
    const std::vector<ControllerHintEntry> entries{
        {33, "移动", {}}, {10, "交谈/互动", {}}, {0, "攻击", {}},          {1, "武功一", {}},
        {38, "支援目标", {}}, {15, "系统", {}},   {32, "长按切换触控", {}},
    };
    const std::vector<std::string> expected{"[左摇杆] 移动", "[A] 交谈/互动", "[X] 攻击",
                                            "[RT] 武功一",   "[RB+LT] 支援目标", "[Start] 系统",
                                            "[Back+Start] 长按切换触控"};
    EXPECT_EQ(format(entries, kLetterPad), expected);
}

TEST(FormatControllerHintLabelsTest, SkipsEmptyEntriesAndKeepsEachButtonOnce)
{
    // Five entries give three items. In the third, slots 24, 10, 0, 24 and 26 read A, A, X, A, X;
    // each name is kept where it first appears, which gives "A/X". Repeats are found by the text,
    // not by the slot, since 10 and 24 are different slots with the same name.
    const std::vector<ControllerHintEntry> entries{
        {10, "", {24}},                // no text: skipped although it names a button
        {39, "无按键", {200, 255}},    // no slot names a button: nothing, not "[] 无按键"
        {24, "确认", {10, 0, 24, 26}}, // A, A again, X, A again, X again
        {39, "替代", {25}},            // the alternative alone names the button
        {34, "滚动", {35, 36, 37, 20, 21}},
    };
    // A main slot without a name does not drop its entry as long as an alternative has one: slot
    // 39 is passed over and slot 25 supplies the B.
    const std::vector<std::string> expected{"[A/X] 确认", "[B] 替代", "[右摇杆/十字键] 滚动"};
    EXPECT_EQ(format(entries, kLetterPad), expected);
    // No entries give an empty list, not a list with an empty item.
    EXPECT_TRUE(format({}, kLetterPad).empty());
}

}  // namespace ControllerHintLabelsTest
