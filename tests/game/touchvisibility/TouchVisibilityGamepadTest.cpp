// Touch controls that come back when a gamepad goes away: only controls
// that had been shown in this game, with a notice that waits for the notice
// overlay, and never by changing the player's setting. The gamepad is SDL's
// virtual one, unplugged for real.
#include "TouchVisibilityFixtures.h"
#include "controller/GamepadWorld.h"

namespace TouchVisibilityGamepad {

using namespace ControllerTest;
using namespace TouchVisibilityTest;

class TouchVisibilityGamepadTest : public GamepadWorldTest {
protected:
    void SetUp() override
    {
        GamepadWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        menus->systemNotice = notice;
        ASSERT_FALSE(shown()) << "the setting starts them hidden";
    }

    // The engine's poll and the visibility step of the frame-begin hook.
    void visibilityFrame(bool togglePressed = false)
    {
        engine.pumpEvents();
        manager->updateTouchControlVisibility(togglePressed);
    }
    // Pulls the pad out and runs frames until the engine let it go; with
    // `visibilitySteps` false only the engine polls.
    void unplugPad(bool visibilitySteps = true)
    {
        ASSERT_EQ(input().getGamepadCount(), 1);
        const std::uint64_t serial = input().getDisconnectSerial();
        pad->unplug();
        for (int polls = 0; polls < 50 && input().getGamepadCount() > 0; ++polls) {
            SDL_Delay(2);
            if (visibilitySteps)
                visibilityFrame();
            else
                engine.pumpEvents();
        }
        ASSERT_EQ(input().getGamepadCount(), 0);
        ASSERT_NE(input().getDisconnectSerial(), serial) << "the active pad's removal counts";
    }
    // Shown for a frame, then hidden by the player's toggle.
    void showThenHide()
    {
        controller->setTouchControlsVisible(true);
        visibilityFrame();
        visibilityFrame(true);
        ASSERT_FALSE(shown());
        notice->shown.clear();
    }

    bool shown() const { return controller->areTouchControlsVisible(); }

    SettingsFile settingsFile;
    std::shared_ptr<RecordingNotice> notice = std::make_shared<RecordingNotice>();
};

TEST_F(TouchVisibilityGamepadTest, ControlsShownInThisGameComeBackWhenThePadGoes)
{
    visibilityFrame();
    showThenHide();
    visibilityFrame();
    EXPECT_FALSE(shown()) << "nothing happens while the pad stays";

    unplugPad();
    EXPECT_TRUE(shown());
    EXPECT_EQ(notice->shown, std::vector<std::string>{kDisconnectNotice});
    EXPECT_FALSE(Config::settings().showVirtualButtons) << "the player's choice stays as the toggle left it";
    EXPECT_EQ(settingsFile.writes, 0);
    // The change locked the pointers for its frame only: no finger is down.
    visibilityFrame();
    EXPECT_FALSE(Element::isInputLocked());

    visibilityFrame(true);
    EXPECT_FALSE(shown());
    visibilityFrame();
    EXPECT_FALSE(shown()) << "the same removal restores once";
}

TEST_F(TouchVisibilityGamepadTest, ControlsNeverShownStayHidden)
{
    visibilityFrame();
    visibilityFrame();
    unplugPad();
    visibilityFrame();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(notice->shown.empty());
}

TEST_F(TouchVisibilityGamepadTest, TheFirstLookAtTheSerialsChangesNothing)
{
    // Gone before the game's first frame: that removal is not this game's.
    unplugPad(false);
    controller->setTouchControlsVisible(true);
    visibilityFrame();
    EXPECT_TRUE(shown());
    visibilityFrame(true);
    visibilityFrame();
    visibilityFrame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(notice->shown, std::vector<std::string>{kHiddenNotice});
}

TEST_F(TouchVisibilityGamepadTest, ThePadsNoticeWaitsForTheOverlayAndTheLoading)
{
    menus->systemNotice.reset();
    visibilityFrame();
    showThenHide();
    unplugPad();
    visibilityFrame();
    visibilityFrame();
    EXPECT_TRUE(shown()) << "the controls do not wait";
    EXPECT_EQ(manager->touchVisibilityState().pendingNotice, "手柄已断开，已恢复虚拟按键");

    menus->systemNotice = notice;
    manager->exclusiveLoadingActive() = true;
    visibilityFrame();
    EXPECT_TRUE(notice->shown.empty()) << "no notice during a loading task";
    manager->exclusiveLoadingActive() = false;
    visibilityFrame();
    visibilityFrame();
    EXPECT_EQ(notice->shown, std::vector<std::string>{kDisconnectNotice});
    EXPECT_EQ(notice->durations, std::vector<std::uint64_t>{7000});
}

}  // namespace TouchVisibilityGamepad
