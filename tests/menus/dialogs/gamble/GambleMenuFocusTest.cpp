// The gamble menu's controller focus: the six big-or-small controls, the
// pad's highlight and Confirm, directions by screen place, and the empty
// scope of the other games.
#include "GambleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GambleMenuFocusTest {

using GambleMenuTest::Frame;
using GambleMenuTest::GambleWorld;
using GambleMenuTest::joined;
using Names = std::vector<std::string>;

// The entry names, sorted: the grid registers them in its own order.
Names entryNames(const GambleMenu& menu)
{
    Names names;
    for (const UIFocusEntry& entry : menu.focusScope.entries())
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The player came to the table with the pad in hand.
void openWithPad(GambleMenu& menu)
{
    // The mode has to be set before showGamble, which does not return until the game is over; set
    // later, the menu would not open in pad mode.
    setGlobalInputMode(InputMode::Gamepad);
    menu.showGamble(10, 1);
}

// Raising the bet is the first thing a player needs, as the stake starts at 0, and the highlight
// is expected there from the first frame, before any direction is pressed.
TEST(GambleMenuFocus, OpenedWithThePadTheRaiseButtonHasTheHighlight)
{
    GambleWorld table;
    table.world.connectPad();
    GambleMenu& menu = table.menu();
    std::vector<Frame> frames{{.check = [&] {
        EXPECT_EQ(entryNames(menu), (Names{"gamble-big", "gamble-decrease", "gamble-exit", "gamble-increase",
                                           "gamble-primary", "gamble-small"}));
        // All six controls share one group although they stand in two rows, so directions can lead
        // from the betting row down to the lower buttons.
        for (const UIFocusEntry& entry : menu.focusScope.entries())
            EXPECT_EQ(entry.layout.group, "gamble-controls");
        EXPECT_EQ(menu.focusScope.focusedName(), "gamble-increase");
        EXPECT_EQ(menu.raiseBetButton->focusHighlight, 1);
        EXPECT_TRUE(menu.focusScope.isHighlightVisible());
    }}};
    // Confirm on the focused raise button raises the bet, as a click does.
    for (Frame& frame : table.padPress(SDL_GAMEPAD_BUTTON_SOUTH))
        frames.push_back(std::move(frame));
    // The check is hung on the last frame of the press, when the button has gone through its whole
    // press and the bet has had its chance to change.
    frames.back().check = [&] { EXPECT_EQ(menu.bet, 1); };
    table.play(openWithPad, frames);
    // play returns after showGamble has ended, so this looks at the scope once the game is closed.
    EXPECT_TRUE(menu.focusScope.entries().empty()) << "cleared when the game closed";
}

TEST(GambleMenuFocus, ConfirmOnTheBigControlChoosesBig)
{
    GambleWorld table;
    table.world.connectPad();
    GambleMenu& menu = table.menu();
    // From the raise button, two steps right lead over gamble-small to gamble-big.
    std::vector<Frame> frames = joined({table.padPress(SDL_GAMEPAD_BUTTON_DPAD_RIGHT),
                                        table.padPress(SDL_GAMEPAD_BUTTON_DPAD_RIGHT)});
    // Moving the focus must not choose a side by itself: betOnBig stays false until Confirm.
    frames.back().check = [&] {
        EXPECT_EQ(menu.focusScope.focusedName(), "gamble-big");
        EXPECT_FALSE(menu.betOnBig);
    };
    for (Frame& frame : table.padPress(SDL_GAMEPAD_BUTTON_SOUTH))
        frames.push_back(std::move(frame));
    frames.back().check = [&] {
        EXPECT_TRUE(menu.betOnBig);
        EXPECT_EQ(table.caption("betBig"), "押大*");
    };
    // The pad's Cancel leaves.
    for (Frame& frame : table.padPress(SDL_GAMEPAD_BUTTON_EAST))
        frames.push_back(std::move(frame));
    const auto outcome = table.play(openWithPad, frames);
    // endedOpen would be true if the frames had run out with the game still open, so false shows
    // that Cancel closed it.
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(menu.finished);
}

// The targets match the nearest control in the other row. The exit button's centre is at 274 in
// the panel, 28 from the small button's 246 and 60 from the big button's 334, so Up goes to small.
TEST(GambleMenuFocus, DirectionsFollowTheControlsOnScreen)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    struct Move {
        const char* from;
        UIAction direction;
        const char* to;
    };
    const Move moves[] = {
        {"gamble-increase", UIAction::Right, "gamble-small"},
        {"gamble-small", UIAction::Right, "gamble-big"},
        {"gamble-increase", UIAction::Left, "gamble-decrease"},
        {"gamble-decrease", UIAction::Down, "gamble-primary"},
        {"gamble-big", UIAction::Down, "gamble-exit"},
        {"gamble-exit", UIAction::Up, "gamble-small"},
        {"gamble-primary", UIAction::Up, "gamble-increase"},
    };
    // The moves are made inside one frame of a running game, since the scope is filled only while
    // big-or-small is open. The focus is then put back on the raise button, so the arrow key in
    // the next frame has a known start.
    table.play(openWithPad, {{.check = [&] {
                                 for (const Move& move : moves) {
                                     // Each row sets its own starting control, so a wrong move
                                     // does not carry over into the next row.
                                     ASSERT_TRUE(menu.focusScope.focusByName(move.from)) << move.from;
                                     // Passes the action straight to the menu, without a device.
                                     // True means that the menu used it.
                                     EXPECT_TRUE(menu.onHandleUIAction(move.direction)) << move.from;
                                     EXPECT_EQ(menu.focusScope.focusedName(), move.to) << move.from;
                                 }
                                 // The keyboard moves the same focus.
                                 ASSERT_TRUE(menu.focusScope.focusByName("gamble-increase"));
                             }},
                             GambleWorld::keyFrame(SDL_SCANCODE_RIGHT),
                             {.check = [&] { EXPECT_EQ(menu.focusScope.focusedName(), "gamble-small"); }}});
}

TEST(GambleMenuFocus, TheDuelAndFishingLeaveTheScopeEmpty)
{
    GambleWorld table;
    // The money duel is opened with rule 0, which lets the player go with any amount of money;
    // rule 1 could refuse the Escape below.
    const std::function<void(GambleMenu&)> games[] = {
        [](GambleMenu& opened) { opened.showDiceGame("x"); },
        [](GambleMenu& opened) { opened.showMoneyDiceGame(50, 0, "x"); },
        [](GambleMenu& opened) { opened.showFishGame(); },
    };
    for (const auto& game : games) {
        // Each play makes the windows anew: the menu is the one shown now.
        std::vector<Frame> frames{{.check = [&] {
            GambleMenu& menu = table.menu();
            EXPECT_TRUE(menu.focusScope.entries().empty());
            // The answer is not checked. What matters is that a direction with nothing to focus
            // creates no focus and does not end the game.
            menu.onHandleUIAction(UIAction::Right);
            EXPECT_TRUE(menu.focusScope.focusedName().empty());
            EXPECT_TRUE(menu.running);
        }}};
        for (Frame& frame : GambleWorld::keyPress(SDL_SCANCODE_ESCAPE))
            frames.push_back(std::move(frame));
        const auto outcome = table.play(
            [&game](GambleMenu& opened) {
                // Pad mode is where big-or-small would fill its scope, so an empty scope here
                // comes from the game and not from the input mode.
                setGlobalInputMode(InputMode::Gamepad);
                game(opened);
            },
            frames);
        EXPECT_FALSE(outcome.endedOpen) << "Cancel leaves every game";
        EXPECT_TRUE(table.menu().finished);
    }
}

}  // namespace GambleMenuFocusTest
