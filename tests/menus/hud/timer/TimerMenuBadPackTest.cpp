// The countdown timer window on packs with a broken layout: the window is
// still shown and hidden with the countdown, draws what it has, and the
// game goes on.
#include "TimerWorld.h"

#include "MenuPackFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TimerMenuTest {
namespace {

using MenuTest::IniKeys;
using MenuTest::menuComponent;

// These names are used twice, as references inside the layout and as the paths the files are
// written to, so both sides must stay the same.
constexpr const char* kWindowFile = "ini\\ui\\timer\\window.ini";
constexpr const char* kLabelFile = "ini\\ui\\timer\\time.ini";
// No test writes this file; naming it in a layout gives a picture that cannot be loaded.
constexpr const char* kPicture = "mpc\\ui\\timer\\not-there.mpc";

// The menu world on a temporary pack that the test fills before the
// windows are made.
class TimerBadPackTest : public TimerWindowTest {
protected:
    // Static because it runs in the initializer of world, before the fixture's members exist. The
    // real timer window is chosen, but not built until makeWindows.
    static MenuWorld::Options options()
    {
        MenuWorld::Options made = realTimerWindow();
        made.createMenus = false;
        return made;
    }

    // The label's type is free, so a test can put another component under the name timeLabel. An
    // empty picture leaves the Image key out.
    void writeLayout(const std::string& labelType, const std::string& picture)
    {
        pack.writeIni(TimerMenu::kMenuPath,
                      {{"menu", {{"name", "timer"}, {"window", kWindowFile}}},
                       menuComponent(1, labelType, "timeLabel", kLabelFile)});
        IniKeys window{{"Align", "alTopCenter"}, {"AlignY", "60"}};
        if (!picture.empty())
            window.emplace_back("Image", picture);
        pack.writeBounds(kWindowFile, 0, 0, 160, 40, window);
        // The label covers the whole 160 x 40 window.
        pack.writeBounds(kLabelFile, 0, 0, 160, 40, {{"Font", "20"}, {"Color", "255,224,32"}, {"CenterText", "1"}});
    }

    // Makes the windows and tells what that logged.
    std::string makeWindows()
    {
        // The capture has to enclose the build, since only what is logged between these two calls
        // is returned.
        testing::internal::CaptureStderr();
        world.recreateMenus();
        return testing::internal::GetCapturedStderr();
    }

    // Looks the window up on each call, because building the menus again replaces it; do not keep
    // the reference across makeWindows.
    TimerMenu& timer() { return *world.controller().timerMenu; }

    // Shown while the countdown is on and not hidden, hidden when it ends,
    // over real frames.
    void expectFollowsTheCountdown()
    {
        const std::shared_ptr<TimerMenu> window = world.controller().timerMenu;
        startCountdown(world.game(), 2);
        bool shownFirst = false;
        bool hiddenLast = false;
        // Enough frames for the two seconds of the countdown, and six more so that the window has
        // time to hide after the end.
        std::vector<MenuWorld::Frame> frames(2000 / MenuWorld::kFrameMs + 6);
        frames.front().check = [&] { shownFirst = window->visible; };
        // Being hidden counts only together with a finished countdown; a window that vanished too
        // early is not told apart by this check alone.
        frames.back().check = [&] { hiddenLast = !window->visible && !world.game().timerState().isOn; };
        world.runFrames(std::move(frames));
        EXPECT_TRUE(shownFirst);
        EXPECT_TRUE(hiddenLast);
        world.recreateMenus();
    }

    MenuWorld world{options()};
    MenuTest::MenuPack pack;
};

TEST_F(TimerBadPackTest, WithoutAMenuFileAnEmptyWindowIsShownAndHidden)
{
    // Nothing was written to the pack, so the menu definition itself is absent. The window object
    // must exist all the same.
    const std::string log = makeWindows();
    EXPECT_NE(log.find("no menu definition file: ini\\ui\\timer\\timer.menu.ini\n"), std::string::npos) << log;
    EXPECT_TRUE(timer().children.empty());
    EXPECT_FALSE(timer().timeLabel);
    startCountdown(world.game(), 30);
    timer().update();
    EXPECT_TRUE(timer().visible);
    // Open and hide are also called directly, since both have to cope with there being no label to
    // write to.
    timer().open(20);
    timer().hide();
    EXPECT_FALSE(timer().visible);
    expectFollowsTheCountdown();
}

TEST_F(TimerBadPackTest, ATimeLabelOfAnotherTypeShowsNoText)
{
    for (const char* type : {"Item", "ImageContainer", "TextButton"}) {
        SCOPED_TRACE(type);
        writeLayout(type, "");
        makeWindows();
        // The component was built and can be found by its name, but the typed pointer stays empty
        // because it is no label.
        ASSERT_NE(timer().getComponent("timeLabel"), nullptr) << "made, but not a label";
        EXPECT_FALSE(timer().timeLabel);
        startCountdown(world.game(), 30);
        timer().update();
        EXPECT_TRUE(timer().visible);
        EXPECT_EQ(shownText(timer()), "");
        const TestSupport::Picture drawn = drawAlone(world.engine, world.controller().timerMenu);
        // Drawn alone on black, the whole window area must stay black: neither a text nor a
        // picture may appear.
        for (int y = timer().y; y < timer().y + timer().h; ++y)
            for (int x = timer().x; x < timer().x + timer().w; ++x)
                ASSERT_EQ(drawn.rgb(x, y), 0u) << "no text at " << x << "," << y;
    }
    expectFollowsTheCountdown();
}

TEST_F(TimerBadPackTest, AMissingPictureLeavesTheTextAlone)
{
    writeLayout("Label", kPicture);
    makeWindows();
    ASSERT_TRUE(timer().timeLabel);
    EXPECT_FALSE(timer().image);
    startCountdown(world.game(), 125);
    timer().update();
    EXPECT_TRUE(timer().visible);
    // 125 seconds are 2 * 60 + 5.
    EXPECT_EQ(shownText(timer()), "02分05秒");
    const TestSupport::Picture drawn = drawAlone(world.engine, world.controller().timerMenu);
    // There is no picture, so any pixel in the window that is not black comes from the text.
    int textPixels = 0;
    for (int y = timer().y; y < timer().y + timer().h; ++y)
        for (int x = timer().x; x < timer().x + timer().w; ++x)
            textPixels += drawn.rgb(x, y) != 0u;
    EXPECT_GT(textPixels, 40);
    // The centred text does not reach this corner, which a window picture would fill.
    EXPECT_EQ(drawn.rgb(timer().x + 1, timer().y + 1), 0u) << "no picture under the text";
    expectFollowsTheCountdown();
}

}  // namespace
}  // namespace TimerMenuTest
