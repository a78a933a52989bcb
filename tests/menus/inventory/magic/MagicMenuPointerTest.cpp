// The magic window under the pointer and on the screen: the fire ball's
// icon with its cooldown, the combat-move rows, right clicks into the
// practice or quick bar slots, the drops from the quick bar, the practice
// slot and another cell, a drag ending a controller pick-up, the long-press
// tooltip and the skill tree button.
#include "MagicWorld.h"

#include "RenderedPicture.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace MagicMenuTest {
namespace {

using Frame = MenuWorld::Frame;

std::vector<Frame> clickAt(int x, int y, Uint8 button)
{
    // Moving, pressing and releasing take a frame each, so the pointer rests on the spot before
    // the button goes down. The coordinates are copied into the steps, which run after this
    // function has returned.
    return {
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y, button] { TestSupport::pushMouseButton(true, x, y, button); }, {}},
        {[x, y, button] { TestSupport::pushMouseButton(false, x, y, button); }, {}},
    };
}

// What another window's cell leaves on a magic cell it is dropped on.
void dropOnCell(MagicWorld& w, std::size_t cell, std::int32_t index)
{
    // No pointer is moved: the kind, the source slot and the flag are set by hand, and
    // onEventsDone then carries the drop out. `index` is a slot index, so slots outside the grid
    // such as 37 or 41 work too.
    Item& item = *w.cell(cell);
    item.droppedKind = MagicMenu::kMagicDragKind;
    item.droppedIndex = index;
    item.flags |= ElementFlags::kDropped;
    w.magic().onEventsDone();
}

// The window drawn alone.
TestSupport::Picture drawWindow(MagicWorld& w)
{
    const std::shared_ptr<MagicMenu> window = w.world.controller().magicMenu;
    window->visible = 1;
    return TestSupport::renderAlone(w.world.engine, window);
}

TEST_F(MagicWindowTest, TheFireballShowsItsIconUnderItsCooldown)
{
    MagicWorld w;
    w.putFireball(0);
    // Half of the cooldown is left, 1500 of 3000 ms, so the overlay covers 0.5 of the cell. The
    // remaining 1.5 seconds show as "2", not cut down to 1.
    w.magics().activeSlots[0].cooldownMs = 1500;
    w.magics().activeSlots[0].magic->ColdMilliSeconds = 3000;
    w.open();
    w.magic().update();
    EXPECT_EQ(w.cell(0)->text, "2");
    EXPECT_FLOAT_EQ(w.cell(0)->overlayFraction, 0.5f);
    const TestSupport::Picture picture = drawWindow(w);
    const int x = w.cellX(0);
    // The icon's centre above the shade's top half, darker below it.
    // The icon's hue (red over green over blue), under the shade or not.
    const std::uint32_t seen = picture.rgb(x, w.cell(0)->y + 12);
    // The pixel is packed as red, green and blue from the high byte down. Comparing the channels
    // with each other keeps the check independent of the exact shade, and the lower limit on red
    // rules out a nearly black pixel.
    const std::uint32_t red = seen >> 16, green = (seen >> 8) & 0xFF, blue = seen & 0xFF;
    EXPECT_GT(red, green) << std::hex << seen;
    EXPECT_GT(green, blue) << std::hex << seen;
    EXPECT_GT(red, 0x40u) << std::hex << seen;
}

TEST_F(MagicWindowTest, TheCooldownShadeDarkensTheLowerPartOfTheIcon)
{
    // The sum of the channels over the cell's lowest quarter, the shade's
    // part of a half-spent cooldown.
    const auto lowerBrightness = [](bool cooling) {
        // A new world for each measurement; the two differ only in the cooldown that is left, so a
        // difference in brightness comes from the shade.
        MagicWorld w;
        w.putFireball(0);
        w.magics().activeSlots[0].magic->ColdMilliSeconds = 3000;
        w.magics().activeSlots[0].cooldownMs = cooling ? 1500 : 0;
        w.open();
        w.magic().update();
        const TestSupport::Picture picture = drawWindow(w);
        const Item& cell = *w.cell(0);
        std::uint64_t sum = 0;
        // For a cell 40 pixels high this covers rows 30 to 39, well inside the lower half that a
        // half-spent cooldown shades.
        for (int py = cell.y + cell.h * 3 / 4; py < cell.y + cell.h; ++py)
            for (int px = cell.x; px < cell.x + cell.w; ++px) {
                const std::uint32_t seen = picture.rgb(px, py);
                sum += (seen >> 16) + ((seen >> 8) & 0xFFu) + (seen & 0xFFu);
            }
        return sum;
    };
    const std::uint64_t plain = lowerBrightness(false);
    const std::uint64_t shaded = lowerBrightness(true);
    // A black or missing icon would sum to 0 and make the comparison below meaningless.
    EXPECT_GT(plain, 0u);
    // Asks for less than 80 percent of the plain brightness in whole numbers: with a plain sum of
    // 1000 the shaded one must stay below 800.
    EXPECT_LT(shaded * 10, plain * 8) << "shaded " << shaded << ", plain " << plain;
}

TEST_F(MagicWindowTest, CombatMovesFillTheCellsAreaInTheThemeColours)
{
    struct Case {
        const char* name;
        bool varneo;
        std::uint32_t ground;
    };
    for (const Case& c : {Case{"plain", false, 0x1C2B24u}, Case{"varneo theme", true, 0xEDEBD8u}}) {
        SCOPED_TRACE(c.name);
        MagicWorld w;
        // The theme is chosen before the window opens and before anything is drawn.
        w.world.global().varneoThemeActive = c.varneo;
        w.open();
        auto stranger = w.addPartner("Wandering monk");
        MagicWorld::giveCombatMoves(*stranger, 2);
        w.magic().setViewedCharacter(stranger);
        const TestSupport::Picture picture = drawWindow(w);
        const Rect area = w.magic().cellsBounds();
        // Far right of the area, clear of the text; alpha 250 over the window.
        const std::uint32_t seen = picture.rgb(area.x + area.w - 3, area.y + area.h - 3);
        // Checks blue, green and red in turn. At alpha 250 of 255 the window behind can shift a
        // channel by at most 5, and a tolerance of 6 leaves one more for rounding.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((seen >> shift) & 0xFF), static_cast<int>((c.ground >> shift) & 0xFF), 6)
                << std::hex << seen;
    }
}

TEST_F(MagicWindowTest, AnEmptyCombatMoveListDrawsOneRow)
{
    MagicWorld w;
    w.open();
    w.magic().setViewedCharacter(w.addPartner("Wandering monk"));
    // The picture itself is not used; the row texts checked below are there once the window has
    // been drawn.
    drawWindow(w);
    ASSERT_EQ(w.magic().combatMoveRowTexts.size(), 1u);
    EXPECT_EQ(w.magic().combatMoveRowTexts[0].text, "暂无战斗招式");
    EXPECT_FALSE(w.bar().visible);
}

TEST_F(MagicWindowTest, ARightClickPutsTheMagicIntoThePracticeSlotOrTheFirstFreeQuickSlot)
{
    struct Case {
        const char* name;
        bool practiceShown;
        int quickTaken;       // quick slots filled before
        std::int32_t target;  // where the fire ball goes; -1: it stays
    };
    // With slots 36 and 37 taken the next free quick slot is 38. Five fire balls fill 36 to 40, so
    // nothing is free, and 41 is the practice slot.
    const std::vector<Case> cases{
        {"practice window open", true, 0, 41},
        {"first free quick slot", false, 2, 38},
        {"quick bar full", false, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagicWorld w;
        w.putFireball(4);
        for (int q = 0; q < c.quickTaken; ++q)
            w.putFireball(36 + q);
        w.open();
        // Set directly, since the window's visibility alone decides between the practice slot and
        // the quick bar.
        w.world.practice()->visible = c.practiceShown ? 1 : 0;
        std::vector<Frame> frames = clickAt(w.cellX(4), w.cellY(4), SDL_BUTTON_RIGHT);
        // Read before the loop's end clears the world.
        std::vector<std::string> said{"unread"};
        bool stayed = false;
        bool arrived = false;
        // One more frame after the release, so the click has been dealt with before the slots are
        // read.
        frames.push_back({{}, [&w, &said, &stayed, &arrived, &c] {
                              said = w.messages();
                              stayed = w.fireballAt(4);
                              arrived = c.target >= 0 && w.fireballAt(c.target);
                          }});
        w.world.runFrames(frames);
        if (c.target < 0) {
            EXPECT_TRUE(stayed);
            EXPECT_TRUE(said.empty());  // says nothing
        } else {
            EXPECT_FALSE(stayed);
            EXPECT_TRUE(arrived);
        }
    }
}

TEST_F(MagicWindowTest, DropsExchangeWithTheQuickBarThePracticeSlotAndOtherCells)
{
    struct Case {
        const char* name;
        std::int32_t source;
        const char* refreshed;  // the window refreshed besides this one
    };
    const std::vector<Case> cases{
        {"another cell", 7, nullptr},
        {"the quick bar", 37, "bottom.refreshMagicSlots"},
        {"the practice slot", 41, "practice.refresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MagicWorld w;
        w.putFireball(c.source);
        w.open();
        // Opening may write to the log as well; clearing it here leaves only the refresh caused by
        // the drop.
        w.world.log.clear();
        // Slot 2 is empty, so the exchange moves the fire ball there and leaves the source slot
        // empty.
        dropOnCell(w, 2, c.source);
        EXPECT_TRUE(w.fireballAt(2));
        EXPECT_FALSE(w.fireballAt(c.source));
        EXPECT_TRUE(w.cell(2)->image);
        if (c.refreshed) {
            EXPECT_EQ(w.world.log.count(c.refreshed), 1);
        }
    }
}

TEST_F(MagicWindowTest, ADropOfNothingChangesNothing)
{
    MagicWorld w;
    w.putFireball(2);
    w.open();
    // Slot 5 has nothing to give. An exchange carried out regardless would take the fire ball out
    // of slot 2.
    dropOnCell(w, 2, 5);  // an empty slot
    EXPECT_TRUE(w.fireballAt(2));
    Item& item = *w.cell(3);
    // The index points at the slot that holds the fire ball, so only the check of the kind keeps
    // it from moving to cell 3.
    item.droppedKind = 1;  // a goods cell
    item.droppedIndex = 2;
    item.flags |= ElementFlags::kDropped;
    w.magic().onEventsDone();
    EXPECT_TRUE(w.fireballAt(2));
    EXPECT_FALSE(w.fireballAt(3));
}

TEST_F(MagicWindowTest, APointerDragEndsAMagicHeldByTheController)
{
    MagicWorld w;
    w.putFireball(0);
    w.putFireball(1);
    w.world.connectPad();
    w.open();
    ASSERT_TRUE(w.magic().enterControllerFocus(0));
    // Picks the magic in slot 0 up with the controller; the pointer then starts on the other fire
    // ball, in slot 1.
    ASSERT_TRUE(w.magic().onHandleUIAction(UIAction::Secondary));
    ASSERT_TRUE(w.world.controller().slotTransfer()->isHoldingFrom(ControllerSlotKind::MagicKind));
    const int x = w.cellX(1), y = w.cellY(1);
    bool holding = true;
    // The pointer moves 16 pixels in two steps with the button down, which starts a drag. The
    // state is read before the release, so it is the drag itself that ends the pick-up and not the
    // drop.
    w.world.runFrames({
        {[x, y] { TestSupport::restMouseAt(x, y); }, {}},
        {[x, y] { TestSupport::pushMouseButton(true, x, y); }, {}},
        {[x, y] { TestSupport::restMouseAt(x + 8, y); }, {}},
        {[x, y] { TestSupport::restMouseAt(x + 16, y); },
         [&w, &holding] { holding = w.world.controller().slotTransfer()->isHolding(); }},
        {[x, y] { TestSupport::pushMouseButton(false, x + 16, y); }, {}},
    });
    EXPECT_FALSE(holding);
}

TEST_F(MagicWindowTest, ALongPressShowsTheTooltipAtTheSlotsLevel)
{
    MagicWorld w;
    w.putFireball(0);
    w.magics().activeSlots[0].Level = 3;
    w.open();
    // Raises the flag by hand, so the test need not wait for a real long press.
    w.cell(0)->flags |= ElementFlags::kLongPressBegin;
    w.magic().onEventsDone();
    ASSERT_TRUE(w.world.toolTip()->visible);
    // Compares pointers: the tooltip shows the slot's own magic object, with the level taken from
    // the slot.
    EXPECT_EQ(w.world.toolTip()->magic, w.magics().activeSlots[0].magic);
    EXPECT_EQ(w.world.toolTip()->level, 3);
}

TEST_F(MagicWindowTest, TheSkillTreeButtonNeedsTheSwitchAndATree)
{
    struct Case {
        const char* name;
        bool switchOn;
        bool tree;
    };
    for (const Case& c : {Case{"switch off", false, true}, Case{"no tree", true, false}}) {
        SCOPED_TRACE(c.name);
        MenuWorld::Options options;
        options.configure = [on = c.switchOn](Global& global) { global.skillTreeEnabled = on; };
        MagicWorld w(options);
        if (c.tree)
            w.giveSkillTree();
        w.open();
        w.magic().update();
        // Either outcome is accepted: the button was never made, or it exists but is hidden.
        EXPECT_TRUE(!w.magic().skillTreeButton || !w.magic().skillTreeButton->visible);
    }

    MenuWorld::Options options;
    options.configure = [](Global& global) { global.skillTreeEnabled = true; };
    MagicWorld w(options);
    w.giveSkillTree();
    w.open();
    w.magic().update();
    const auto& button = w.magic().skillTreeButton;
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->visible);
    // The button is 88 wide and starts 100 left of the window's right edge, which leaves a margin
    // of 12.
    EXPECT_EQ(button->x, w.magic().x + w.magic().w - 100);
    EXPECT_EQ(button->y, w.magic().y + 8);
    EXPECT_EQ(button->w, 88);
    EXPECT_EQ(button->h, 44);
    w.world.log.clear();
    // The click is flagged by hand and acted on in onEventsDone. The log was cleared just before,
    // so the count of one belongs to this click.
    button->flags |= ElementFlags::kClicked;
    w.magic().onEventsDone();
    EXPECT_EQ(w.world.log.count("skillTree.open"), 1);
}

}  // namespace
}  // namespace MagicMenuTest
