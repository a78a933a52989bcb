// Where the settings main page puts its option buttons, and where its hint
// bar goes: pure functions, one table each.
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintRows.h"
#include "menus/system/options/OptionButtonLayout.h"
#include "menus/system/options/OptionHintBar.h"
#include "OptionRectPrinter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace OptionLayoutTest {
namespace {

using Entry = std::optional<OptionLayoutEntry>;

// Builds the expected place of one button. A font of 0 is the value the table uses where the
// layout leaves the button's own font alone, as in the case "theme alone keeps its font".
Entry at(int x, int y, int w, int h, int font = 0)
{
    return OptionLayoutEntry{Rect{x, y, w, h}, font};
}

// Compares one button's place, where an empty optional means that the layout gives the button no
// place. The ASSERT stops a mismatch in presence before either side is dereferenced. It leaves
// only this helper, so the caller goes on to its next button.
void expectEntry(const Entry& actual, const Entry& expected, const char* button)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << button;
    if (!expected)
        return;
    EXPECT_EQ(actual->rect, expected->rect) << button;
    EXPECT_EQ(actual->fontSize, expected->fontSize) << button;
}

// One row of the table, filled by position: the input, the five expected places in the order they
// are compared, then the panel's height. Two neighbouring entries swapped in a row would still
// compile.
struct LayoutCase {
    const char* name;
    MainButtonLayoutInput input;
    Entry touch;
    Entry cheat;
    Entry multiplier;
    Entry theme;
    Entry autosave;
    int panelHeight;
};

// Takes the optional rectangles last so that most cases can leave them out. The braced return
// fills MainButtonLayoutInput in its own order, with the return button second and the anchor at
// the end.
MainButtonLayoutInput panel(Rect rect, int screenHeight, bool touch, bool theme, bool autosave,
                            std::optional<Rect> back = std::nullopt, std::optional<Rect> anchor = std::nullopt)
{
    return {rect, back, screenHeight, touch, theme, autosave, anchor};
}

// For the 480 wide panel at x = 80 the block starts 16 in, at 96, and is 448 wide. Two halves with
// a gap of 8 are (448 - 8) / 2 = 220 each, and the right half splits again into (220 - 8) / 2 =
// 106. The first row lies 38 above the panel's bottom: 60 + 300 - 38 = 322. A second row follows
// 38 lower, at 360, and raises the height to 338. In the narrow panels widths stop at 1 while the
// gaps stay 8, so buttons may pass the panel's edge.
TEST(OptionButtonLayoutTest, PlacesTheOptionBlock)
{
    const Rect wide{80, 60, 480, 300};
    // On the short screen the second row shares this button's y = 300 and must end at 460 - 16 =
    // 444, which is 270 + 174. Its bottom plus 8 is 338, below 322, so it does not pull the first
    // row up.
    const Rect back{460, 300, 80, 30};
    const LayoutCase cases[] = {
        {"all five on a tall screen: the panel grows by the second row", panel(wide, 720, true, true, true),
         at(96, 322, 220, 30), at(324, 322, 106, 30), at(438, 322, 106, 30), at(96, 360, 220, 30, 16),
         at(324, 360, 220, 30, 16), 338},
        {"a short screen: the second row ends 16 pixels left of the return button",
         panel(wide, 360, true, true, true, back), at(96, 322, 220, 30), at(324, 322, 106, 30),
         at(438, 322, 106, 30), at(88, 300, 174, 30, 14), at(270, 300, 174, 30, 14), 300},
        {"a return button high up pulls the row under it", panel(wide, 720, true, false, false, Rect{300, 100, 80, 30}),
         at(96, 138, 220, 30), at(324, 138, 106, 30), at(438, 138, 106, 30), std::nullopt, std::nullopt, 300},
        {"an anchor places the pair alone", panel(wide, 720, true, true, true, back, Rect{100, 200, 300, 40}),
         std::nullopt, at(100, 200, 146, 40), at(254, 200, 146, 40), std::nullopt, std::nullopt, 300},
        {"no touch button: a 220 row in the middle", panel(wide, 720, false, true, true), std::nullopt,
         at(210, 322, 106, 30), at(324, 322, 106, 30), at(210, 360, 106, 30, 14), at(324, 360, 106, 30, 14), 338},
        {"theme alone keeps its font", panel(wide, 720, false, true, false), std::nullopt, at(210, 322, 106, 30),
         at(324, 322, 106, 30), at(180, 360, 280, 30), std::nullopt, 300},
        {"theme alone on a short screen goes beside the return button", panel(wide, 360, false, true, false, back),
         std::nullopt, at(210, 322, 106, 30), at(324, 322, 106, 30), at(164, 300, 280, 30), std::nullopt, 300},
        {"autosave alone spans the block", panel(wide, 720, true, false, true), at(96, 322, 220, 30),
         at(324, 322, 106, 30), at(438, 322, 106, 30), std::nullopt, at(96, 360, 448, 30, 16), 338},
        {"a panel 10 wide (below 17)", panel(Rect{0, 0, 10, 100}, 720, true, false, false), at(4, 62, 1, 30),
         at(13, 62, 1, 30), at(22, 62, 1, 30), std::nullopt, std::nullopt, 100},
        {"a panel 27 wide", panel(Rect{0, 0, 27, 100}, 720, true, false, false), at(8, 62, 1, 30),
         at(17, 62, 1, 30), at(26, 62, 1, 30), std::nullopt, std::nullopt, 100},
        {"a panel 28 wide", panel(Rect{0, 0, 28, 100}, 720, true, false, false), at(8, 62, 2, 30),
         at(18, 62, 1, 30), at(27, 62, 1, 30), std::nullopt, std::nullopt, 100},
    };
    for (const LayoutCase& c : cases) {
        // Names the case in every failure below, as the helper's own messages tell only which
        // button differs.
        SCOPED_TRACE(c.name);
        const MainButtonLayout layout = computeMainButtonLayout(c.input);
        expectEntry(layout.touchControls, c.touch, "touch controls");
        expectEntry(layout.cheatSettings, c.cheat, "cheat settings");
        expectEntry(layout.experienceMultiplier, c.multiplier, "experience multiplier");
        expectEntry(layout.theme, c.theme, "theme");
        expectEntry(layout.automaticSave, c.autosave, "automatic save");
        EXPECT_EQ(layout.panelHeight, c.panelHeight);
    }
}

// The right and bottom edges of this rectangle lie beyond the int range. A y that would pass the
// largest int is held at 2147483647, while the height still fits after growing by the second row:
// 2147483000 + 38 = 2147483038.
TEST(OptionButtonLayoutTest, ExtremeRectanglesDoNotWrap)
{
    const MainButtonLayout layout =
        computeMainButtonLayout(panel(Rect{2147483000, 2147483000, 2147483000, 2147483000}, 720, true, true, true));
    // Both places are dereferenced below, so the test ends here if either is empty.
    ASSERT_TRUE(layout.cheatSettings && layout.automaticSave);
    EXPECT_EQ(layout.automaticSave->rect.y, 2147483647);
    EXPECT_GE(layout.cheatSettings->rect.w, 1);
    EXPECT_EQ(layout.panelHeight, 2147483038);
}

// ---- The hint bar ----

struct HintCase {
    const char* name;
    std::vector<Rect> buttons;
    int panelY;
    bool moved;
    // Read only when `moved` is true; the cases that stay put leave it 0 and are compared with the
    // bar's own y.
    int y;  // when moved
};

// The band is the part of the bar that the rows of hints fill, centred in the bar's height. Only
// an overlap with that band moves the bar, and edges that merely touch do not count: a button at
// bandTop - 30 with height 30 ends exactly at bandTop.
TEST(OptionHintBarTest, MovesAboveThePanelOnlyWhenItsBandCoversAButton)
{
    const ControllerHintBarLayout bar = controllerHintBarLayoutForScreen(640, 480);
    const std::vector<std::string> items{"[↑] 选择/调整", "[A] 切换/默认", "[B] 返回"};
    const ControllerHintRows rows = fitControllerHintRows(items, bar);
    ASSERT_FALSE(rows.rows.empty());
    const int band = rows.totalHeight + 2 * bar.insetY;
    // The band must be lower than the bar; otherwise the cases could not tell the band's edges
    // from the bar's.
    ASSERT_LT(band, bar.height);
    const int bandTop = bar.y + (bar.height - band) / 2;
    const int bandBottom = bandTop + band;

    // A moved bar ends 8 above the panel but starts no higher than y = 8. With the panel at band +
    // 15 the sum gives 15 - 8 = 7, which is raised to 8; band + 16 gives 8 as it is and band + 17
    // gives 9.
    const HintCase cases[] = {
        {"nothing under the bar", {Rect{100, 100, 80, 30}}, 90, false, 0},
        {"a button inside the band", {Rect{100, 100, 80, 30}, Rect{200, bandTop + 2, 80, 30}}, 90, true,
         90 - band - 8},
        {"a button touching the band's top edge", {Rect{200, bandTop - 30, 80, 30}}, 90, false, 0},
        {"a button touching the band's bottom edge", {Rect{200, bandBottom, 80, 30}}, 90, false, 0},
        {"a button beside the bar", {Rect{bar.x + bar.width, bandTop, 40, 30}}, 90, false, 0},
        {"a panel band + 15 below the top: y = 8", {Rect{200, bandTop, 80, 30}}, band + 15, true, 8},
        {"a panel band + 16 below the top", {Rect{200, bandTop, 80, 30}}, band + 16, true, 8},
        {"a panel band + 17 below the top", {Rect{200, bandTop, 80, 30}}, band + 17, true, 9},
        {"a panel above the screen", {Rect{200, bandTop, 80, 30}}, -500, true, 8},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ControllerHintBarLayout placed = placeOptionHintBar(bar, items, c.panelY, c.buttons);
        EXPECT_EQ(placed.x, bar.x);
        EXPECT_EQ(placed.width, bar.width);
        if (c.moved) {
            EXPECT_EQ(placed.y, c.y);
            // A moved bar also shrinks to its band, while x and width stay the same in both
            // outcomes.
            EXPECT_EQ(placed.height, band);
        } else {
            EXPECT_EQ(placed.y, bar.y);
            EXPECT_EQ(placed.height, bar.height);
        }
    }
}

}  // namespace
}  // namespace OptionLayoutTest
