// Where the cheat panel puts its title, result label and button column: a
// pure function, one table.
#include "menus/system/options/OptionCheatLayout.h"
#include "OptionRectPrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace OptionCheatLayoutTests {
namespace {

std::vector<Rect> buttonsOf(const CheatPanelLayout& layout)
{
    std::vector<Rect> buttons;
    for (const char* name : kCheatButtonColumn)
        buttons.push_back(layout.at(name).rect);
    return buttons;
}

// The column of eight buttons from y, each `height` high, 4 apart.
std::vector<Rect> column(int x, int y, int w, int height)
{
    std::vector<Rect> buttons;
    for (int k = 0; k < 8; ++k)
        buttons.push_back({x, y + k * (height + 4), w, height});
    return buttons;
}

struct LayoutCase {
    const char* name;
    Rect area;
    CheatPanelLayout explicitEntries;
    Rect title;
    std::vector<Rect> buttons;
};

TEST(OptionCheatLayoutTest, TheColumnFollowsTheAreaAndGivesWayToExplicitButtons)
{
    std::vector<Rect> aroundMoney = column(130, 188, 380, 26);
    aroundMoney.resize(6);
    aroundMoney.push_back({130, 368, 380, 80});
    aroundMoney.push_back({130, 452, 380, 32});
    std::vector<Rect> stacked = column(130, 188, 380, 32);
    stacked[6] = {100, 404, 100, 32};

    const std::vector<LayoutCase> cases{
        // 200 high: buttons (200 - 96) / 8 = 13 high, the column 192 high from y + 4.
        {"area 200 high", {10, 50, 640, 200}, {}, {140, 54, 380, 24}, column(140, 114, 380, 13)},
        // 400 high: buttons 32 high, the column 344 high, centred.
        {"area 400 high", {0, 0, 640, 400}, {}, {130, 28, 380, 24}, column(130, 88, 380, 32)},
        {"area 100 high", {0, 0, 640, 100}, {}, {130, 4, 380, 24}, column(130, 64, 380, 1)},
        {"area 500 wide", {0, 0, 500, 400}, {}, {60, 28, 380, 24}, column(60, 88, 380, 32)},
        {"narrow area", {0, 0, 10, 400}, {}, {4, 28, 1, 24}, column(4, 88, 1, 32)},
        // The money button placed over the level button's place and reaching
        // the back button: those above share the room below the result
        // label, the back button moves below it.
        {"money placed over another button",
         {0, 0, 640, 600},
         {{"addMoneyButton", {{130, 368, 380, 80}, 16}}},
         {130, 128, 380, 24},
         aroundMoney},
        // No room for rows of 24 above the money button: all eight stacked,
        // the money button keeping its x and width.
        {"no room for rows",
         {0, 0, 640, 600},
         {{"addMoneyButton", {{100, 200, 100, 32}, 16}}},
         {130, 128, 380, 24},
         stacked},
        // An explicit button clear of the others changes nothing else.
        {"explicit button clear of the column",
         {0, 0, 640, 400},
         {{"cheatPanelBackButton", {{520, 340, 100, 32}, 16}}},
         {130, 28, 380, 24},
         [] {
             std::vector<Rect> buttons = column(130, 88, 380, 32);
             buttons[7] = {520, 340, 100, 32};
             return buttons;
         }()},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CheatPanelLayout layout = computeCheatPanelLayout(c.area, c.explicitEntries);
        EXPECT_EQ(layout.at("cheatPanelTitle").rect, c.title);
        const Rect& title = c.title;
        EXPECT_EQ(layout.at("cheatResultLabel").rect, (Rect{title.x, title.y + 28, title.w, 26}));
        EXPECT_EQ(buttonsOf(layout), c.buttons);
    }
}

TEST(OptionCheatLayoutTest, NoTwoButtonsOverlapWhateverTheMenuPlaces)
{
    std::mt19937 random(218);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 2000; ++round) {
        const Rect area{pick(-200, 200), pick(-200, 200), pick(0, 900), pick(0, 900)};
        // Explicit buttons the menu places apart from one another.
        CheatPanelLayout placed;
        std::vector<Rect> placedRects;
        for (const char* name : kCheatButtonColumn) {
            if (pick(0, 3) != 0)
                continue;
            const Rect r{pick(-100, 800), pick(-100, 900), pick(0, 400), pick(0, 60)};
            placedRects.push_back(r);
            if (anyRectanglesOverlap(placedRects)) {
                placedRects.pop_back();
                continue;
            }
            placed[name] = {r, 16};
        }
        const CheatPanelLayout layout = computeCheatPanelLayout(area, placed);
        EXPECT_FALSE(anyRectanglesOverlap(buttonsOf(layout)))
            << "round " << round << " area {" << area.x << ", " << area.y << ", " << area.w << ", " << area.h << "}";
    }
}

TEST(OptionCheatLayoutTest, RectanglesAtTheEdgeOfTheRangeStayInIt)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const CheatPanelLayout far = computeCheatPanelLayout({kMax - 10, kMax - 10, kMax, kMax}, {});
    EXPECT_EQ(far.at("cheatModeButton").rect.x, kMax);
    EXPECT_EQ(far.at("cheatPanelBackButton").rect.y, kMax);
    const CheatPanelLayout placed = computeCheatPanelLayout(
        {kMin, kMin, kMax, kMax}, {{"cheatModeButton", {{kMax, kMax, kMax, kMax}, 16}},
                                   {"addMoneyButton", {{kMin, kMin, kMax, kMax}, 16}}});
    EXPECT_EQ(placed.size(), 10u);
    EXPECT_FALSE(anyRectanglesOverlap({{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}})) << "edges touch";
    EXPECT_TRUE(anyRectanglesOverlap({{0, 0, 10, 10}, {9, 9, 10, 10}}));
    EXPECT_FALSE(anyRectanglesOverlap({{0, 0, 10, 10}, {5, 5, 0, 10}})) << "an empty rectangle";
}

}  // namespace
}  // namespace OptionCheatLayoutTests
