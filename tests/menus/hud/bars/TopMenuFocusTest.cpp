// The top bar under the controller on the sample pack: entering its focus,
// the pending entry, Confirm, the pad's directions along the grid and the
// menu file's neighbours with the highlight read back, and the focus kept
// by name across a rebuild.
#include "TopBarWorld.h"

#include "menus/control/focus/GlobalInputMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TopBarTest {
namespace {

// The focus frame a button draws over its picture's rim.
bool isFocusFrameColour(std::uint32_t pixel)
{
    // Splits 0xRRGGBB into its channels: 0xFFC85A gives 255, 200 and 90, which passes the ranges
    // below.
    const std::uint32_t red = (pixel >> 16) & 0xFF;
    const std::uint32_t green = (pixel >> 8) & 0xFF;
    const std::uint32_t blue = pixel & 0xFF;
    return red >= 235 && green >= 195 && green <= 220 && blue >= 80 && blue <= 106;
}

// The relayout a logical-size change runs over the menu controller's tree.
void changeLogicalSize(TopBarWorld& w)
{
    // The size passed is the one the screen already has. The boxes are built anew all the same,
    // while the bar object stays, so a reference to the bar remains good but a kept box pointer
    // goes stale.
    w.menus().relayoutTree(MenuWorld::kScreenWidth, MenuWorld::kScreenHeight);
}

TEST_F(TopBarTest, EnteringAnotherSectionChangesNothing)
{
    TopBarWorld w;
    TopMenu& bar = w.bar();
    // Set beforehand to show that a refused entry does not use up the pending name.
    bar.pendingFocusName = "top-goods";
    EXPECT_FALSE(bar.enterControllerFocus(1));
    EXPECT_FALSE(bar.controllerFocusActive);
    EXPECT_FALSE(bar.hasControllerFocus());
    EXPECT_EQ(bar.focusScope.focusedName(), "");
    EXPECT_EQ(bar.pendingFocusName, "top-goods");
}

TEST_F(TopBarTest, EnteringFocusesTheGridsFirstEntryOrThePendingOneOnce)
{
    TopBarWorld w;
    TopMenu& bar = w.bar();
    ASSERT_TRUE(bar.enterControllerFocus(0));
    EXPECT_EQ(bar.focusScope.focusedName(), "top-state") << "the leftmost box";
    EXPECT_TRUE(bar.hasControllerFocus());
    EXPECT_EQ(bar.focusedElement(), bar.stateButton);
    EXPECT_EQ(bar.focusableElements().size(), 7u);
    bar.leaveControllerFocus();
    EXPECT_FALSE(bar.hasControllerFocus());
    EXPECT_EQ(bar.focusedElement(), nullptr);

    // The pending name wins over top-state, which the scope still remembers, and is cleared on
    // use, so it steers a single entry.
    bar.pendingFocusName = "top-magic";
    ASSERT_TRUE(bar.enterControllerFocus(0));
    EXPECT_EQ(bar.focusScope.focusedName(), "top-magic");
    EXPECT_EQ(bar.pendingFocusName, "");
    bar.leaveControllerFocus();
    // A pending name that cannot be focused is still used up.
    bar.pendingFocusName = "top-nowhere";
    ASSERT_TRUE(bar.enterControllerFocus(0));
    EXPECT_EQ(bar.focusScope.focusedName(), "top-magic") << "the scope keeps its entry";
    EXPECT_EQ(bar.pendingFocusName, "");

    // focusElement takes only the bar's own boxes.
    EXPECT_TRUE(bar.focusElement(bar.notesButton));
    EXPECT_EQ(bar.focusScope.focusedName(), "top-memo");
    EXPECT_FALSE(bar.focusElement(w.menus().goodsMenu));
    // The refused element also costs the bar the focus it had on the notes button a moment before.
    EXPECT_FALSE(bar.controllerFocusActive);
}

TEST_F(TopBarTest, ConfirmOnTheOptionsEntryOpensTheSystemMenuAsAClickDoes)
{
    TopBarWorld w;
    TopMenu& bar = w.bar();
    EXPECT_FALSE(bar.onHandleUIAction(UIAction::Confirm)) << "not without the focus";
    bar.pendingFocusName = "top-options";
    ASSERT_TRUE(bar.enterControllerFocus(0));
    EXPECT_TRUE(bar.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(w.systemMenuModes(), (std::vector<std::int32_t>{0}));

    ASSERT_TRUE(bar.focusElement(bar.goodsButton));
    // No frame runs in this test, so the window and the tick must both have changed by the time
    // this call returns.
    EXPECT_TRUE(bar.onHandleUIAction(UIAction::Confirm));
    EXPECT_TRUE(w.menus().goodsMenu->visible);
    EXPECT_TRUE(bar.goodsButton->ticked);
}

TEST_F(TopBarTest, ThePadWalksTheGridAndTheMenuFilesNeighbours)
{
    TopBarWorld w;
    w.world.connectPad();
    MenuController& menus = w.menus();
    // Entered through the menu controller and not on the bar directly, because the presses below
    // come from the pad and not from calls to onHandleUIAction().
    ASSERT_TRUE(menus.enterElementOwnerFocus(menus.topMenu, 0));
    const auto press = [&w](SDL_GamepadButton button, bool down) {
        // The button and its state are captured by value, since the returned action runs long
        // after press() has ended.
        return [&w, button, down] { w.world.pad->setButton(button, down); };
    };
    std::vector<std::string> focused;
    std::vector<bool> highlighted;
    const auto note = [&] {
        TopMenu& bar = w.bar();
        focused.push_back(bar.focusScope.focusedName());
        const std::shared_ptr<Element> box = bar.focusedElement();
        // One pixel inside the box's left edge at half its height, where the focus frame covers
        // the picture's rim. Without a focused box this notes false and reads no pixel.
        highlighted.push_back(box && box->focusHighlight &&
                              isFocusFrameColour(TopBarWorld::pixel(box->x + 1, box->y + box->h / 2)));
    };
    std::vector<MenuWorld::Frame> frames;
    // From top-state: Right to equip, Left back to state, Left round to options, Right round to
    // state, Left to options again, and Left along the grid to memo.
    for (const SDL_GamepadButton button : {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, SDL_GAMEPAD_BUTTON_DPAD_LEFT,
                                           SDL_GAMEPAD_BUTTON_DPAD_LEFT, SDL_GAMEPAD_BUTTON_DPAD_RIGHT,
                                           SDL_GAMEPAD_BUTTON_DPAD_LEFT, SDL_GAMEPAD_BUTTON_DPAD_LEFT}) {
        frames.push_back({press(button, true), note});
        // The release gets a frame of its own, so that the same direction twice in a row counts as
        // two presses.
        frames.push_back({press(button, false), {}});
    }
    w.world.runFrames(std::move(frames));
    // Right along the grid; Left from the first box and Right from the last
    // follow the file's neighbours.
    EXPECT_EQ(focused, (std::vector<std::string>{"top-equip", "top-state", "top-options", "top-state",
                                                 "top-options", "top-memo"}));
    EXPECT_EQ(highlighted, std::vector<bool>(6, true));
}

TEST_F(TopBarTest, ARebuildKeepsTheFocusedEntry)
{
    TopBarWorld w;
    TopMenu& bar = w.bar();
    setGlobalInputMode(InputMode::Gamepad);
    ASSERT_TRUE(bar.focusElement(bar.goodsButton));
    // Holding the old box also keeps its address in use, so the new box cannot land there and make
    // the comparison below fail by chance.
    const auto oldBox = bar.goodsButton;
    changeLogicalSize(w);
    EXPECT_NE(bar.goodsButton, oldBox) << "built anew";
    EXPECT_TRUE(bar.hasControllerFocus());
    // The focus is carried over by name: same entry, different object.
    EXPECT_EQ(bar.focusedElement(), bar.goodsButton);
    EXPECT_EQ(bar.focusScope.focusedName(), "top-goods");
    EXPECT_EQ(bar.pendingFocusName, "");
}

TEST_F(TopBarTest, ARebuildWithoutTheFocusKeepsTheEntryCurrentButUnlit)
{
    TopBarWorld w;
    w.world.connectPad();
    TopMenu& bar = w.bar();
    setGlobalInputMode(InputMode::Gamepad);
    ASSERT_TRUE(bar.focusElement(bar.goodsButton));
    bar.leaveControllerFocus();
    changeLogicalSize(w);
    EXPECT_FALSE(bar.controllerFocusActive);
    EXPECT_FALSE(bar.hasControllerFocus());
    // The scope's current name outlives the focus itself, so a name here does not mean that the
    // bar has the focus.
    EXPECT_EQ(bar.focusScope.focusedName(), "top-goods");
    EXPECT_EQ(bar.goodsButton->focusHighlight, 0);
    // Entering again starts there.
    ASSERT_TRUE(bar.enterControllerFocus(0));
    EXPECT_EQ(bar.focusedElement(), bar.goodsButton);
}

TEST_F(TopBarTest, AnEntryGoneAfterARebuildWaitsForTheNextEntry)
{
    TopBarWorld w;
    TopMenu& bar = w.bar();
    ASSERT_TRUE(bar.focusElement(bar.practiceButton));
    bar.leaveControllerFocus();
    // Changes nothing on the bar as it stands; the box goes only when the relayout builds the
    // boxes again.
    w.world.global().practiceMenuDisabled = true;
    changeLogicalSize(w);
    // With the bar unfocused, the lost entry's name is put aside as pending instead of being
    // replaced by a neighbour.
    EXPECT_EQ(bar.pendingFocusName, "top-practice");
    // The box comes back before the focus enters again.
    bar.practiceButton->visible = 1;
    // The disabling flag is still set: being visible and taking input is enough for the box to be
    // focusable again.
    bar.practiceButton->inputEnabled = 1;
    ASSERT_TRUE(bar.enterControllerFocus(0));
    EXPECT_EQ(bar.focusedElement(), bar.practiceButton);
    EXPECT_EQ(bar.pendingFocusName, "");
}

TEST_F(TopBarTest, AFocusedEntryGoneAfterARebuildGivesWayToAnother)
{
    TopBarWorld w;
    TopMenu& bar = w.bar();
    ASSERT_TRUE(bar.focusElement(bar.practiceButton));
    w.world.global().practiceMenuDisabled = true;
    changeLogicalSize(w);
    EXPECT_TRUE(bar.hasControllerFocus());
    // The rebuilt bar still has a practice box, only hidden, so this compares against a real
    // element. Which entry takes over is left open.
    EXPECT_NE(bar.focusedElement(), bar.practiceButton);
    // Unlike in the unfocused case, no name is left waiting, so a later entry will not jump back
    // to the practice box.
    EXPECT_EQ(bar.pendingFocusName, "");
}

}  // namespace
}  // namespace TopBarTest
