// The message box's place under the theme: it follows the panel's own
// alignment, and moves up above the bottom bar, its label with it, while it
// would cover the shown countdown window.
#include "MessageBoxWorld.h"

#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/timer/TimerMenu.h"
#include "save/gameini/TimerState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MsgBoxTest {
namespace {

constexpr int kLabelOffset = SampleGen::kSampleMessageBoxMargin;
constexpr int kBoxHeight = SampleGen::kSampleMessageBoxHeight;
// Where a moved box stands: 12 pixels above the menu world's bottom bar.
constexpr int kMovedY = MenuWorld::kBottomBar.y - kBoxHeight - 12;

// The countdown window's double over the middle of the sample box.
constexpr Rect kOverTheBox{200, 150, 160, 40};

void placeTimer(MenuWorld& world, Rect rect)
{
    TimerMenu& timer = *world.controller().timerMenu;
    timer.x = rect.x;
    timer.y = rect.y;
    timer.w = rect.w;
    timer.h = rect.h;
}

// A hundred seconds is far more than the few frames these tests run, so a started countdown does
// not end by itself. The hidden flag is set apart from the running one, so a countdown can run
// without being shown.
void runCountdown(MenuWorld& world, bool on, bool hidden)
{
    TimerState& countdown = world.game().timerState();
    countdown.totalSecond = on ? 100 : 0;
    countdown.isOn = on;
    countdown.isHidden = hidden;
}

// The first two rows move the box. Each later row takes away one condition for the move: the
// theme, the shown or running countdown, a real overlap, the timer window or the bottom bar.
TEST_F(MessageBoxTest, ThemedBoxMovesAboveTheBottomBarOnlyWhileItWouldCoverTheShownCountdown)
{
    // Rectangles end before x + width and y + height. A timer starting at the box's x + width - 1
    // shares its last column and counts as covered; one starting at x + width shares none and
    // leaves the box in place.
    const struct {
        const char* what;
        bool theme;
        bool countdownOn;
        bool countdownHidden;
        Rect timer;
        std::function<void(MenuController&)> remove;
        bool moved;
    } cases[] = {
        {"covering the shown countdown", true, true, false, kOverTheBox, {}, true},
        {"overlapping by one pixel at the bottom right", true, true, false,
         Rect{kSampleBoxX + SampleGen::kSampleMessageBoxWidth - 1, kSampleBoxY + kBoxHeight - 1, 50, 50}, {}, true},
        {"the theme off", false, true, false, kOverTheBox, {}, false},
        {"the countdown hidden", true, true, true, kOverTheBox, {}, false},
        {"the countdown stopped", true, false, false, kOverTheBox, {}, false},
        {"touching below", true, true, false, Rect{200, kSampleBoxY + kBoxHeight, 160, 40}, {}, false},
        {"touching on the right", true, true, false,
         Rect{kSampleBoxX + SampleGen::kSampleMessageBoxWidth, 150, 50, 40}, {}, false},
        {"no timer window", true, true, false, kOverTheBox, [](MenuController& m) { m.timerMenu.reset(); }, false},
        {"no bottom bar", true, true, false, kOverTheBox,
         [](MenuController& m) {
             // The bar leaves the tree as well as its pointer. With nothing to stand above, the
             // box keeps its own place.
             m.removeChild(m.bottomMenu);
             m.bottomMenu.reset();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world(realMessageBox(c.theme));
        const std::shared_ptr<MsgBox> box = world.controller().messageBox;
        ASSERT_TRUE(box->messageLabel);
        // Timer, countdown and removals must be in place before setMessage(), because that call
        // already places the box: the first checks below run before any frame.
        placeTimer(world, c.timer);
        runCountdown(world, c.countdownOn, c.countdownHidden);
        if (c.remove)
            c.remove(world.controller());
        box->setMessage("宝剑", 0);
        const int expectedY = c.moved ? kMovedY : kSampleBoxY;
        EXPECT_EQ(box->x, kSampleBoxX);
        EXPECT_EQ(box->y, expectedY) << "at once";
        EXPECT_EQ(box->messageLabel->y, expectedY + kLabelOffset);
        // Frames later nothing has drifted.
        std::vector<int> boxYs;
        std::vector<int> labelYs;
        // The themed box is placed anew in each frame; a shift added to the last position instead
        // of to the alignment would make these values walk.
        std::vector<MenuWorld::Frame> frames(3);
        for (MenuWorld::Frame& frame : frames)
            frame.check = [&] {
                boxYs.push_back(box->y);
                labelYs.push_back(box->messageLabel->y);
            };
        world.runFrames(std::move(frames));
        EXPECT_EQ(boxYs, std::vector<int>(3, expectedY));
        EXPECT_EQ(labelYs, std::vector<int>(3, expectedY + kLabelOffset));
    }
}

TEST_F(MessageBoxTest, ThemedBoxGoesBackToItsAlignmentWhenTheCountdownEnds)
{
    MenuWorld world(realMessageBox(true));
    const std::shared_ptr<MsgBox> box = world.controller().messageBox;
    placeTimer(world, kOverTheBox);
    runCountdown(world, true, false);
    box->setMessage("abcdefghijklmn", 0);
    // Fatal, since going back means nothing if the box never moved.
    ASSERT_EQ(box->y, kMovedY);

    int yAfter = 0;
    int labelYAfter = 0;
    // The countdown is switched off as the frame's input, and the check of that same frame must
    // already see the box and its label back. The text lasts 3500 ms, so the box is still showing.
    world.runFrames({{[&world] { world.game().timerState().switchOff(); },
                      [&] {
                          yAfter = box->y;
                          labelYAfter = box->messageLabel->y;
                      }}});
    EXPECT_EQ(yAfter, kSampleBoxY);
    EXPECT_EQ(labelYAfter, kSampleBoxY + kLabelOffset);
}

TEST_F(MessageBoxTest, ThemedBoxTakesItsAlignmentBackEveryFrameAndAnUnthemedOneStaysPut)
{
    for (const bool theme : {true, false}) {
        SCOPED_TRACE(theme ? "theme on" : "theme off");
        MenuWorld world(realMessageBox(theme));
        const std::shared_ptr<MsgBox> box = world.controller().messageBox;
        box->setMessage("abc", 0);
        // No countdown is started here, so under the theme update() has only the alignment to go
        // back to. Without the theme it must not touch y, and the 300 set by hand stays.
        box->y = 300;
        box->update();
        EXPECT_EQ(box->y, theme ? kSampleBoxY : 300);
    }
}

}  // namespace
}  // namespace MsgBoxTest
