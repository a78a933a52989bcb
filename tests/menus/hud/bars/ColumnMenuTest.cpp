// The status columns: each gauge shows the player's value over its
// maximum every frame, the rage gauge only with the rage system, and the
// life gauge is drawn filled to its share.
#include "BarsWorld.h"

#include "SampleBottomBar.h"
#include "player/core/Player.h"
#include "ui/components/images/ColumnImage.h"

#include <gtest/gtest.h>

namespace BarsTest {
namespace {

class ColumnMenuTest : public BarsTestBase {};

TEST_F(ColumnMenuTest, TheGaugeShareOfAValueOverItsMaximum)
{
    const struct {
        std::int32_t current;
        std::int32_t maximum;
        // Plain division with no upper limit: 250 / 1000 = 0.25, but 5 / 1 = 5. A maximum of 0 or
        // less counts as 1, so 7 over -3 gives 7.
        float fraction;
    } cases[] = {
        {250, 1000, 0.25f}, {0, 1, 0.0f},  {1, 1, 1.0f}, {5, 1, 5.0f},
        {7, 0, 7.0f},       {7, -3, 7.0f}, {0, 0, 0.0f}, {1000, 1000, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ColumnMenu::gaugeFraction(c.current, c.maximum), c.fraction)
            << c.current << " of " << c.maximum;
}

TEST_F(ColumnMenuTest, TheGaugesFollowThePlayerAndRageOnlyWithTheRageSystem)
{
    BarsWorld bars;
    const std::shared_ptr<ColumnMenu> columns = bars.bar()->columnMenu;
    ASSERT_TRUE(columns) << "the bar's own columns";
    ASSERT_TRUE(columns->lifeColumn && columns->thewColumn && columns->manaColumn && columns->rageColumn);
    EXPECT_FALSE(columns->enabled) << "display only";
    Player& player = *bars.world.game().player();
    player.Life = 250;
    // Life, thew and mana take their maximum from the effective values, while rage uses RageMax of
    // the player itself.
    player.effective.LifeMax = 1000;
    player.Thew = 3;
    player.effective.ThewMax = 1;
    player.Mana = 5;
    // Reaches the case of a maximum of 0 through update(): 5 over 0 must arrive in the gauge as 5.
    player.effective.ManaMax = 0;
    player.Rage = 30;
    player.RageMax = 120;
    bars.world.global().rageSystem = false;
    columns->update();
    EXPECT_FLOAT_EQ(columns->lifeColumn->value, 0.25f);
    EXPECT_FLOAT_EQ(columns->thewColumn->value, 3.0f);
    EXPECT_FLOAT_EQ(columns->manaColumn->value, 5.0f);
    EXPECT_FALSE(columns->rageColumn->visible);
    // 30 / 120 = 0.25 is written although the gauge is hidden, so hiding must not skip the value.
    EXPECT_FLOAT_EQ(columns->rageColumn->value, 0.25f) << "followed while hidden";
    bars.world.global().rageSystem = true;
    player.Rage = 60;
    // One update has to bring both the visibility and the new share, 60 / 120 = 0.5.
    columns->update();
    EXPECT_TRUE(columns->rageColumn->visible);
    EXPECT_FLOAT_EQ(columns->rageColumn->value, 0.5f);
}

TEST_F(ColumnMenuTest, TheLifeGaugeIsDrawnFilledToItsShare)
{
    BarsWorld bars;
    const std::shared_ptr<ColumnMenu> columns = bars.bar()->columnMenu;
    ASSERT_TRUE(columns && columns->lifeColumn);
    Player& player = *bars.world.game().player();
    player.effective.LifeMax = 100;
    // Half of the maximum, so the edge of the filling falls midway between the two points read
    // below.
    player.Life = 50;
    columns->update();
    const ColumnImage& life = *columns->lifeColumn;
    const TestSupport::Picture picture = bars.picture(columns);
    // The middle row, read at a quarter and at three quarters of the width: the gauge fills from
    // the left, so only the first point has the life colour.
    const int row = life.y + life.h / 2;
    EXPECT_EQ(picture.rgb(life.x + life.w / 4, row), SampleGen::kSampleLifeColour);
    EXPECT_NE(picture.rgb(life.x + life.w * 3 / 4, row), SampleGen::kSampleLifeColour) << "the empty half";
    // The gauge's x is a screen position, the left of the columns plus the gauge's offset within
    // them.
    EXPECT_EQ(life.x, SampleGen::kSampleColumnLeft + SampleGen::kSampleGaugeLeft);
}

TEST_F(ColumnMenuTest, TheTopButtonsLayoutMakesTheColumnsInFrontAndTheBarNone)
{
    BarsWorld bars(realBars([](Global& global) { global.topButtonsLayout = true; }));
    EXPECT_FALSE(bars.bar()->columnMenu) << "the menu controller makes them";
    // Taken from the menu controller and not from the bar, which must have none in this layout;
    // otherwise the gauges would exist twice.
    const std::shared_ptr<ColumnMenu> columns = bars.world.controller().columnMenu;
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->priority, ColumnMenu::kTopButtonsPriority);
}

TEST_F(ColumnMenuTest, AColumnFileWithoutGaugesShowsTheRest)
{
    MenuWorld::Options options = realBars();
    // The windows are held back until the pack is written, so they are built once, from the test's
    // own column file.
    options.createMenus = false;
    BarsWorld bars(options);
    MenuTest::MenuPack pack;
    pack.writeBounds("ini\\ui\\column\\window.ini", 0, 400, 100, 40, {});
    // A menu section without a single component, which leaves all four gauge pointers null.
    pack.writeIni(ColumnMenu::kMenuPath, {{"menu", {{"name", "ColumnMenu"}, {"window", "ini\\ui\\column\\window.ini"}}}});
    bars.world.recreateMenus();
    const std::shared_ptr<ColumnMenu> columns = bars.bar()->columnMenu;
    ASSERT_TRUE(columns);
    EXPECT_FALSE(columns->lifeColumn || columns->thewColumn || columns->manaColumn || columns->rageColumn);
    columns->update();  // nothing to fill, nothing broken
    // The width written into the pack's window file, which shows that the columns were really
    // built from it.
    EXPECT_EQ(columns->w, 100);
}

}  // namespace
}  // namespace BarsTest
