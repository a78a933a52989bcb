// The point window as drawn, read back from the screen: veil, panel, row
// bars, the texts of the lines and the hint line or band.
#include "PointWorld.h"

#include <cmath>

namespace {

using PointTest::nearPointColour;
using PointTest::PointWorld;

// Colours are packed with red in the high byte and blue in the low one. The panel and row bars are
// compared for exact equality, while the veiled world gets the tolerance of nearPointColour.
constexpr std::uint32_t kPanel = 0x151B1Du;        // 21, 27, 29
constexpr std::uint32_t kSelectedRow = 0x473B23u;  // 71, 59, 35
constexpr std::uint32_t kOtherRow = 0x0C1214u;     // 12, 18, 20

std::uint32_t pointPixel(int px, int py)
{
    return TestSupport::readScreenPixel(px, py);
}

// What a (8, 10, 12, 200) veil leaves of the colour below.
std::uint32_t pointVeiled(std::uint32_t below)
{
    // Channel 0 is the lowest byte of the packed colour, so the veil's parts stand in the order
    // blue, green, red to match the shifts 0, 8 and 16.
    const std::uint32_t veil[] = {12, 10, 8};  // blue, green, red
    std::uint32_t result = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = channel * 8;
        // Alpha 200 of 255 weights the veil and the remaining 55 the colour below. A red of 255
        // gives 8 * 200 / 255 + 55 = 61.27, stored as 61, so a channel cannot spill into its
        // neighbour.
        const double mixed = veil[channel] * 200.0 / 255.0 + ((below >> shift) & 0xFF) * 55.0 / 255.0;
        result |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return result;
}

TEST(AttributePointMenuDrawTest, VeilPanelAndRowBarsHaveTheirColours)
{
    PointWorld points;
    AttributePointMenu& menu = points.menu();
    std::uint32_t below = 0;
    // Each frame pairs an input step with a check. The first frame has no input and samples the
    // world at (4, 470) before the window opens, because the veil's expected colour depends on
    // what lies under it.
    points.world.runFrames({
        {{}, [&] { below = pointPixel(4, 470); }},
        {[&] {
             ASSERT_TRUE(points.openFromEquipment());
             menu.select(1);
         },
         [&] {
             // 640 x 480: the panel at (12, 12, 616, 456), rows from y 128.
             EXPECT_TRUE(nearPointColour(pointPixel(4, 470), pointVeiled(below))) << std::hex << pointPixel(4, 470);
             EXPECT_EQ(pointPixel(620, 20), kPanel);
             // Rows repeat every 56 pixels: a bar of 52 and a gap of 4. The tops are at 128, 184
             // and 240, and y 182 falls in the first gap.
             EXPECT_EQ(pointPixel(25, 128 + 1), kOtherRow);
             EXPECT_EQ(pointPixel(25, 128 + 56 + 1), kSelectedRow);
             EXPECT_EQ(pointPixel(25, 128 + 112 + 1), kOtherRow);
             EXPECT_EQ(pointPixel(25, 128 + 52 + 2), kPanel) << "the gap between two rows";
             EXPECT_EQ(menu.titleText.text, "属性分配");
             EXPECT_EQ(menu.pointsText.text, "可用：3  待用：0");
             EXPECT_EQ(menu.pageText.text, "第 1 / 2 页 · 基础属性");
             EXPECT_EQ(menu.labelTexts[0].text, "生命上限 [0]");
             ASSERT_EQ(menu.hintTexts.size(), 1u);
             EXPECT_EQ(menu.hintTexts[0].text, "加减调整 · Enter确认 · Esc撤回并返回");
             // Counts pixels that differ from the panel in the strip where the hint stands. A low
             // threshold proves that text was drawn without tying the test to glyph shapes.
             int ink = 0;
             for (int py = 12 + 456 - 24; py < 12 + 456 - 10; ++py)
                 for (int px = 24; px < 200; ++px)
                     ink += pointPixel(px, py) != kPanel ? 1 : 0;
             EXPECT_GT(ink, 20) << "the hint line at the panel's bottom";
         }},
        {[&] {
             menu.adjust(0, +1);
             menu.adjust(0, +1);
             menu.statusText = "分配成功";
         },
         [&] {
             EXPECT_EQ(menu.pointsText.text, "可用：1  待用：2");
             EXPECT_EQ(menu.labelTexts[0].text, "生命上限 [2]");
             // Two pending points preview 20 more life, 10 for each. The expected text is built
             // from the player's current LifeMax, so it does not depend on the sample's starting
             // value.
             const std::string life = formatPointValue(points.player().LifeMax);
             const std::string raised = formatPointValue(points.player().LifeMax + 20.0);
             EXPECT_EQ(menu.valueTexts[0].text, life + " → " + raised);
             EXPECT_EQ(menu.statusCache.text, "分配成功");
         }},
    });
}

// The sample rules give a whole ratio; a fractional one previews what the
// allocation will really add.
TEST(AttributePointMenuDrawTest, ThePreviewShowsWhatTheAllocationAdds)
{
    PointWorld points;
    AttributePointMenu& menu = points.menu();
    Player& player = points.player();
    // Three points at 2.5 preview 106, not 107.5: each point adds a whole 2. The ratios and player
    // values are set before the window opens.
    points.global().attributePointRules.lifeRatio = 2.5;
    points.global().attributePointRules.critChanceRatio = 1.0;
    player.LifeMax = 100;
    player.Level = 0;
    player.attributePoints.critChanceBonus = 98.0f;
    // Eight points cover the three put on row 0 and the five put on row 6 below.
    player.attributePoints.totalPoint = 8;
    points.world.runFrames({
        {[&] {
             ASSERT_TRUE(points.openFromEquipment());
             for (int point = 0; point < 3; ++point)
                 menu.adjust(0, +1);
             menu.select(0);
         },
         [&] { EXPECT_EQ(menu.valueTexts[0].text, "100 → 106"); }},
        {[&] {
             for (int point = 0; point < 5; ++point)
                 menu.adjust(6, +1);
         },
         [&] {
             // 98 plus five points would be 103, so the preview stops at 100. The label still
             // counts all five pending points.
             EXPECT_EQ(menu.valueTexts[6].text, "98% → 100%");
             EXPECT_EQ(menu.labelTexts[6].text, "暴击率 [5]");
         }},
        {[&] { menu.confirm(); },
         [&] {
             EXPECT_EQ(menu.statusText, "分配成功");
             // Confirming must store the same numbers that the preview promised, both the 106 and
             // the capped 100.
             EXPECT_EQ(player.LifeMax, 106);
             EXPECT_EQ(player.attributePoints.critChanceBonus, 100.0f);
             EXPECT_EQ(menu.valueTexts[6].text, "100% → 100%");
         }},
    });
}

// In gamepad mode the hint band lies inside the panel, 26 pixels above its
// bottom, with the pad's names of the three buttons.
TEST(AttributePointMenuDrawTest, TheHintBandShowsInGamepadMode)
{
    PointWorld points;
    // The pad is connected before the window opens, and the press below is real pad input. The
    // selection moving to row 1 shows that it arrived before the hints are checked.
    points.world.connectPad();
    AttributePointMenu& menu = points.menu();
    auto* pad = points.world.pad.get();
    points.world.runFrames({
        {[&] { ASSERT_TRUE(points.openFromEquipment()); }, {}},
        {},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true); }, {}},
        {},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false); },
         [&] {
             ASSERT_EQ(menu.selected, 1) << "the pad drives the window";
             ASSERT_EQ(menu.hintTexts.size(), 3u);
             const char* expected[] = {"确认分配", "返回", "撤销"};
             // Searches for the action's word inside each hint, since the text also carries the
             // pad's name for the button.
             for (std::size_t hint = 0; hint < 3; ++hint)
                 EXPECT_NE(menu.hintTexts[hint].text.find(expected[hint]), std::string::npos)
                     << menu.hintTexts[hint].text;
             // The band starts at 12 + 456 - 26 = 442, so y 454 lies inside it and y 438, used for
             // the last check, lies just above it.
             const int bandY = 12 + 456 - 26 + 12;
             EXPECT_NE(pointPixel(26, bandY), kPanel) << "the band darkens the panel";
             EXPECT_EQ(pointPixel(26, 12 + 456 - 30), kPanel) << "above the band";
         }},
    });
}

}  // namespace
