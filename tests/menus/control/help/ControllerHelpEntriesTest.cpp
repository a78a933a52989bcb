// The help page's lines: the button in front named for the pad's family,
// as the hint bar names it, and the text alone where no button applies.
#include "menus/control/help/ControllerHelpEntries.h"
#include "menus/control/hints/ControllerHintLabels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the two fixed tables of help lines and how one line is written for a given pad. A
// ControllerFaceLabels value selects the family, so the same slot reads LB, L1 or L with the three
// pads here. A line is the label in brackets, two spaces and the text, or the text alone when the
// slot has no label.
constexpr ControllerFaceLabels kLetterPad{1, 2, 3, 4};
constexpr ControllerFaceLabels kSymbolPad{5, 6, 7, 8};
constexpr ControllerFaceLabels kSwappedPad{2, 1, 4, 3};

TEST(ControllerHelpEntriesTest, TheSectionsHoldTheirLinesInOrder)
{
    const auto& world = controllerHelpWorldEntries();
    const auto& menus = controllerHelpMenuEntries();
    // Asserted before the tables are indexed, since reading entry 14 or the last one needs them
    // filled.
    ASSERT_EQ(world.size(), 18u);
    ASSERT_EQ(menus.size(), 12u);
    EXPECT_EQ(world.front().slot, 33);
    EXPECT_EQ(world[14].slot, 38);
    EXPECT_EQ(world.back().text, "打开系统菜单");
    EXPECT_EQ(menus.front().slot, 20);
    EXPECT_EQ(menus.back().slot, 19);
    EXPECT_EQ(&world, &controllerHelpWorldEntries()) << "built once";
}

TEST(ControllerHelpEntriesTest, ShoulderAndTriggerLinesNameOnlyTheConnectedPadsButtons)
{
    // Whatever the family, the text after the label names no pad's buttons.
    const ControllerHelpEntry& shoulders = controllerHelpMenuEntries()[5];
    // The lines are picked by position, so the slots are asserted first: a line inserted earlier
    // in the table stops the test here instead of comparing the wrong text.
    const ControllerHelpEntry& triggers = controllerHelpMenuEntries()[6];
    ASSERT_EQ(shoulders.slot, 28);
    ASSERT_EQ(triggers.slot, 30);
    struct Case {
        const ControllerFaceLabels* labels;
        const char* shoulderLine;
        const char* triggerLine;
    };
    const Case cases[] = {
        {&kLetterPad, "[LB]  切换区域", "[LT]  翻页"},
        {&kSymbolPad, "[L1]  切换区域", "[L2]  翻页"},
        {&kSwappedPad, "[L]  切换区域", "[ZL]  翻页"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(formatControllerHelpLine(shoulders, *test.labels), test.shoulderLine);
        EXPECT_EQ(formatControllerHelpLine(triggers, *test.labels), test.triggerLine);
    }
}

TEST(ControllerHelpEntriesTest, EachLineCarriesTheHintBarsLabel)
{
    // The default labels are included too, so every line must name a button even when the pad
    // reports no face labels.
    for (const ControllerFaceLabels& labels : {kLetterPad, kSymbolPad, kSwappedPad, ControllerFaceLabels{}}) {
        for (const auto* section : {&controllerHelpWorldEntries(), &controllerHelpMenuEntries()}) {
            for (const ControllerHelpEntry& entry : *section) {
                SCOPED_TRACE(entry.text);
                const std::string label = controllerActionLabel(entry.slot, labels);
                ASSERT_FALSE(label.empty()) << "every line names a button";
                // The expected text is built with the label function itself, so help page and hint
                // bar cannot drift apart.
                EXPECT_EQ(formatControllerHelpLine(entry, labels), "[" + label + "]  " + entry.text);
            }
        }
    }
    // The confirm line follows the labels the pad reports.
    EXPECT_EQ(formatControllerHelpLine(controllerHelpMenuEntries()[1], kSymbolPad), "[×]  确认、使用、继续对话");
    EXPECT_EQ(formatControllerHelpLine(controllerHelpMenuEntries()[1], kSwappedPad), "[B]  确认、使用、继续对话");
}

TEST(ControllerHelpEntriesTest, ASlotBeyondTheTableShowsTheTextAlone)
{
    // All three values fit into eight bits, so the cast changes none of them.
    for (const int slot : {39, 200, 255})
        EXPECT_EQ(formatControllerHelpLine({static_cast<std::uint8_t>(slot), "说明"}, kLetterPad), "说明");
}

}  // namespace
