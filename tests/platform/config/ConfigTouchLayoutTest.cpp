/*
 * Covers how the on-screen control layout is read from and written to an INI document. Text names
 * skills from 1 while the slots in memory count from 0, and parseSkillSlotList completes a short
 * list to a full ordering. Both file versions end in the same TouchLayoutSettings, version 1
 * through its Compact preset. Writing produces version 2, and reading that back must give an equal
 * layout.
 */
#include "platform/config/ConfigTouchLayout.h"
#include "platform/config/TouchControlNames.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Slots = std::array<std::int32_t, skillSlotCount>;
// Valid slots run from 0 to 4, so a stray write over the nines would show.
constexpr Slots untouched = {9, 9, 9, 9, 9};

TEST(TouchControlNames, NamesByNumber)
{
    EXPECT_EQ(touchControlName(0), "joystick");
    EXPECT_EQ(touchControlName(6), "skillBtn5");
    EXPECT_EQ(touchControlName(9), "medicineBtn1");
    EXPECT_EQ(touchControlName(fastInteractionsControl), "fastInteractions");
    // A number outside the table gives an empty name; touchControlCount is one past the last
    // control.
    EXPECT_EQ(touchControlName(-1), "");
    EXPECT_EQ(touchControlName(touchControlCount), "");
}

// The listed skills come first in their written order, then the missing ones ascending: "2,4,5"
// becomes 1, 3, 4 and is filled up with 0 and 2. The minimum counts the listed entries, not the
// completed ones.
TEST(SkillSlotList, AcceptedListsAreCompletedInAscendingOrder)
{
    const struct {
        const char* text;
        std::int32_t minimum;
        Slots expected;
    } cases[] = {
        {" 3 , 1,2 ", 3, {2, 0, 1, 3, 4}},
        {"2,4,5", 3, {1, 3, 4, 0, 2}},
        {"5,4,3,2,1", 5, {4, 3, 2, 1, 0}},
        {"\t4", 1, {3, 0, 1, 2, 4}},
        {"1,2,3,4", 3, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Slots slots = untouched;
        EXPECT_TRUE(parseSkillSlotList(c.text, c.minimum, slots)) << c.text;
        EXPECT_EQ(slots, c.expected) << c.text;
    }
}

TEST(SkillSlotList, RefusedListsLeaveTheSlotsUntouched)
{
    // Beside too few entries the rows cover duplicates, numbers outside 1 to 5, empty items, other
    // separators, trailing text and overflow. An empty list is refused even with a minimum of 0.
    const struct {
        const char* text;
        std::int32_t minimum;
    } cases[] = {
        {"", 0},        {"   ", 0},        {"1,2", 3},          {"1,1,2", 3},    {"1,6,2", 3},
        {"0,1,2", 3},   {"-1,2,3", 3},     {"1,2,3,", 3},       {",1,2,3", 3},   {"1,,2,3", 3},
        {"1 2 3", 3},   {"1;2;3", 3},      {"1,2,3,4,5,1", 3},  {"1,2,3,4,5,", 3}, {"a,2,3", 3},
        {"1,2,3x", 3},  {"99999999999999999999,1,2", 3},
    };
    for (const auto& c : cases) {
        Slots slots = untouched;
        EXPECT_FALSE(parseSkillSlotList(c.text, c.minimum, slots)) << c.text;
        EXPECT_EQ(slots, untouched) << c.text;
    }
}

TEST(TouchLayout, Version2ReadsCountsAndSlots)
{
    const TouchLayoutSettings layout = readTouchLayout(INIReader::fromText(
        "[TouchLayout]\nVersion=2\nSkillCount=3\nSkillSlots= 3 , 1 , 2\nMedicineCount=2\n"));
    EXPECT_EQ(layout.skillCount, 3);
    EXPECT_EQ(layout.skillSlots, (Slots{2, 0, 1, 3, 4}));
    EXPECT_EQ(layout.medicineCount, 2);

    // Counts out of range fall back; a list shorter than the count fails.
    const TouchLayoutSettings clamped = readTouchLayout(INIReader::fromText(
        "[TouchLayout]\nVersion=2\nSkillCount=6\nSkillSlots=2,1,3,4\nMedicineCount=4\n"));
    // SkillCount=6 falls back to 5 first, and the four listed skills are then fewer than the
    // count, so the default order is taken.
    EXPECT_EQ(clamped.skillCount, 5);
    EXPECT_EQ(clamped.skillSlots, (Slots{0, 1, 2, 3, 4}));
    EXPECT_EQ(clamped.medicineCount, 0);
}

TEST(TouchLayout, Version1CompactPreset)
{
    const TouchLayoutSettings compact = readTouchLayout(INIReader::fromText(
        "[TouchLayout]\nVersion=1\nPreset=Compact\nVisibleSkillSlots=2,4,5\nMedicineEnabled=true\n"));
    // The version 1 text gives no count of its own: three visible slots make 3, and the medicine
    // switch makes 1.
    EXPECT_EQ(compact.skillCount, 3);
    EXPECT_EQ(compact.skillSlots, (Slots{1, 3, 4, 0, 2}));
    EXPECT_EQ(compact.medicineCount, 1);

    // Only the exact preset name counts; version 2 keys mean nothing here.
    const TouchLayoutSettings other = readTouchLayout(
        INIReader::fromText("[TouchLayout]\nVersion=1\nPreset=compact\nSkillCount=3\nMedicineEnabled=1\n"));
    EXPECT_EQ(other, TouchLayoutSettings{});
}

TEST(TouchLayout, OtherVersionsKeepTheDefaultLayout)
{
    for (const char* version : {"", "Version=0\n", "Version=3\n", "Version=two\n"}) {
        const std::string text = std::string("[TouchLayout]\n") + version +
                                 "SkillCount=3\nMedicineCount=1\n"
                                 "[TouchLayout.joystick]\nAnchor=BottomLeft\nInsetX=1\nInsetY=1\nDiameter=1\n";
        // The joystick placement is ignored too, although it would be valid under version 1 or 2.
        EXPECT_EQ(readTouchLayout(INIReader::fromText(text.c_str())), TouchLayoutSettings{}) << version;
    }
}

TEST(TouchLayout, PlacementsNeedAnExactAnchorAndValuesInRange)
{
    // Insets may run from 0 to 100000, and a diameter must be above 0. A diameter of 50000 is
    // refused for control 12 but accepted for the fast interactions, whose limit is higher. One
    // bad or missing key drops the whole placement.
    const struct {
        std::int32_t control;
        const char* keys;
        bool placed;
    } cases[] = {
        {0, "Anchor=BottomLeft\nInsetX=0\nInsetY=100000\nDiameter=10000\n", true},
        {1, "Anchor=bottomleft\nInsetX=1\nInsetY=1\nDiameter=1\n", false},
        {1, "Anchor=BottomRight\nInsetY=1\nDiameter=1\n", false},
        {1, "Anchor=BottomRight\nInsetX=1\nInsetY=1\nDiameter=0\n", false},
        {1, "Anchor=BottomRight\nInsetX=100001\nInsetY=1\nDiameter=1\n", false},
        {1, "Anchor=BottomRight\nInsetX=1\nInsetY=-1\nDiameter=1\n", false},
        {12, "Anchor=BottomRight\nInsetX=1\nInsetY=1\nDiameter=50000\n", false},
        {fastInteractionsControl, "Anchor=BottomRight\nInsetX=1\nInsetY=1\nDiameter=50000\n", true},
        {fastInteractionsControl, "Anchor=BottomRight\nInsetX=1\nInsetY=1\nDiameter=100001\n", false},
    };
    for (const auto& c : cases) {
        for (const char* version : {"1", "2"}) {
            const std::string text = std::string("[TouchLayout]\nVersion=") + version + "\n[TouchLayout." +
                                     std::string(touchControlName(c.control)) + "]\n" + c.keys;
            const TouchLayoutSettings layout = readTouchLayout(INIReader::fromText(text.c_str()));
            EXPECT_EQ(layout.controls[c.control].has_value(), c.placed) << text;
        }
    }

    // Section and key names match in any case, unlike the anchor's value, and 0x10 is read as 16.
    const TouchLayoutSettings layout = readTouchLayout(INIReader::fromText(
        "[TouchLayout]\nVersion=2\n[touchlayout.SITBTN]\nanchor=BottomRight\ninsetx=0x10\ninsety=20\ndiameter=30\n"));
    ASSERT_TRUE(layout.controls[8].has_value());
    EXPECT_EQ(*layout.controls[8], (TouchControlPlacement{TouchControlPlacement::bottomRight, 16, 20, 30}));
}

TEST(TouchLayout, WritingMovesToVersion2AndDropsStaleKeys)
{
    INIReader document = INIReader::fromText("[TouchLayout]\nVersion=1\nPreset=Compact\nVisibleSkillSlots=2,4,5\n"
                                             "MedicineEnabled=1\nMedicineSlot=1\nMedicineSlots=1,2\nKeep=me\n"
                                             "[TouchLayout.medicineBtn]\nAnchor=BottomLeft\nInsetX=1\nInsetY=1\n"
                                             "Diameter=1\n"
                                             "[TouchLayout.joystick]\nAnchor=BottomLeft\nInsetX=1\nInsetY=1\n"
                                             "Diameter=1\nColour=red\n");
    TouchLayoutSettings layout = readTouchLayout(document);
    // Clearing the placement must remove its four keys from the document, while the foreign key
    // Colour stays in the section.
    layout.controls[0].reset();
    layout.controls[13] = TouchControlPlacement{TouchControlPlacement::bottomRight, 5, 6, 50000};
    writeTouchLayout(document, layout);

    // The slots 1, 3, 4, 0, 2 from the version 1 list are written counted from 1, as 2,4,5,1,3, so
    // the full order is stored and not only the visible three.
    EXPECT_EQ(document.toText(), "[touchlayout]\r\nkeep=me\r\nmedicinecount=1\r\nskillcount=3\r\n"
                                 "skillslots=2,4,5,1,3\r\nversion=2\r\n\r\n"
                                 "[touchlayout.fastinteractions]\r\nanchor=BottomRight\r\ndiameter=50000\r\n"
                                 "insetx=5\r\ninsety=6\r\n\r\n"
                                 "[touchlayout.joystick]\r\ncolour=red\r\n\r\n"
                                 "[touchlayout.medicinebtn]\r\n\r\n");
    EXPECT_EQ(readTouchLayout(document), layout);
}

}  // namespace
