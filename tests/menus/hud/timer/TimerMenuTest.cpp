// The countdown timer window on the sample pack: its text, how it follows
// the game manager's countdown frame by frame, the menu controller's
// forwards, pointer input passing through it, and its drawing.
#include "TimerWorld.h"
#include "PointerRecorder.h"

#include "SampleTimer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TimerMenuTest {
namespace {

TEST_F(TimerWindowTest, TheTextIsMinutesAndSecondsAsCDividesThem)
{
    MenuWorld world(realTimerWindow());
    TimerMenu& timer = *world.controller().timerMenu;
    ASSERT_TRUE(timer.timeLabel) << "the sample layout's label";
    // Division truncates toward zero, so both parts carry the sign: -65 gives -1 and -5, while -5
    // gives 0 minutes and loses the sign there. Two places are a minimum, not a limit: 6000 gives
    // 100 minutes. INT_MAX is 35791394 * 60 + 7, and INT_MIN leaves -8.
    const struct {
        std::int32_t seconds;
        const char* text;
    } cases[] = {
        {125, "02分05秒"},
        {59, "00分59秒"},
        {0, "00分00秒"},
        {6000, "100分00秒"},
        // Only a saved game or a script sets such values; the countdown
        // itself stops at 0.
        {-5, "00分-5秒"},
        {-65, "-1分-5秒"},
        {INT_MAX, "35791394分07秒"},
        {INT_MIN, "-35791394分-8秒"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The formatting is checked by itself and then through the label, so a failure shows which
        // of the two went wrong.
        EXPECT_EQ(TimerMenu::formatSeconds(c.seconds), c.text);
        timer.setSeconds(c.seconds);
        EXPECT_EQ(shownText(timer), c.text);
    }
}

TEST_F(TimerWindowTest, ShowsTheCountdownAsGameTimePassesAndHidesWhenItEnds)
{
    MenuWorld world(realTimerWindow());
    const std::shared_ptr<TimerMenu> timer = world.controller().timerMenu;
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->visible) << "hidden until a countdown runs";
    startCountdown(world.game(), 3);

    // What each frame drew, and the countdown after the frame's update
    // (the window's update runs before the game manager's own).
    struct Seen {
        // The texture is kept as a bare address. It serves only to see whether the label was laid
        // out again and is never read through.
        bool visible = false;
        std::string text;
        const void* texture = nullptr;
        bool onAfter = false;
    };
    std::vector<Seen> seen;
    // Three seconds of frames and twelve to spare, so that the end and the hidden frames after it
    // are both recorded.
    std::vector<MenuWorld::Frame> frames(3000 / MenuWorld::kFrameMs + 12);
    for (MenuWorld::Frame& frame : frames) {
        // The lambda refers to locals of the test, which is sound because all frames run inside
        // this function.
        frame.check = [&] {
            const Label* label = timer->timeLabel.get();
            seen.push_back({timer->visible != 0, shownText(*timer),
                            label && !label->lineTextures.empty() ? label->lineTextures.front().get() : nullptr,
                            world.game().timerState().isOn});
        };
    }
    world.runFrames(std::move(frames));

    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front().visible) << "shown by the first update";
    std::vector<std::string> texts;
    // The size stands for "not ended yet"; the first frame that finds the countdown off replaces
    // it with its index.
    std::size_t endedAfter = seen.size();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // The window updates before the game manager, so what frame i shows is the state that
            // frame i - 1 left behind.
            EXPECT_EQ(seen[i].visible, seen[i - 1].onAfter) << "the window follows the last update's countdown";
        }
        if (!seen[i].onAfter && endedAfter == seen.size())
            endedAfter = i;
        if (!seen[i].visible)
            continue;
        // A text is added only when it differs from the last one, which turns many frames into the
        // plain sequence of texts shown.
        if (texts.empty() || texts.back() != seen[i].text) {
            texts.push_back(seen[i].text);
        } else {
            // Within a second the label keeps its laid-out text.
            EXPECT_EQ(seen[i].texture, seen[i - 1].texture);
        }
        EXPECT_NE(seen[i].texture, nullptr);
    }
    // There is no text for zero: the countdown switches off when it gets there, and the window
    // hides instead of showing it.
    EXPECT_EQ(texts, (std::vector<std::string>{"00分03秒", "00分02秒", "00分01秒"}));
    // Also fails when the countdown never ended, because the index then still equals the size.
    ASSERT_LT(endedAfter + 2, seen.size()) << "the countdown ended with frames to spare";
    // Begins one frame after the end, since the frame in which the countdown stops may still show
    // the window.
    for (std::size_t i = endedAfter + 1; i < seen.size(); ++i)
        EXPECT_FALSE(seen[i].visible) << "frame " << i;
}

TEST_F(TimerWindowTest, HideHidesAtOnceWhileTheCountdownGoesOn)
{
    MenuWorld world(realTimerWindow());
    MenuController& menus = world.controller();
    const std::shared_ptr<TimerMenu> timer = menus.timerMenu;
    // No frame has run yet, so it is the call to openTimerWindow that shows the window and sets
    // its text.
    startCountdown(world.game(), 30);
    menus.openTimerWindow(30);
    EXPECT_TRUE(timer->visible);
    EXPECT_EQ(shownText(*timer), "00分30秒");
    EXPECT_EQ(timer->name, "timer") << "the layout's name";

    // Both steps are needed: the call hides the window at once, and the flag keeps the following
    // updates from showing it again while the countdown runs.
    world.game().timerState().isHidden = true;
    menus.hideTimerWindow();
    EXPECT_FALSE(timer->visible);
    // After hiding, the window bears its built-in element name again and not the one from the
    // layout.
    EXPECT_EQ(timer->name, TimerMenu::kElementName);

    // A second and a bit of game time: hidden all along, counting on.
    std::vector<MenuWorld::Frame> frames(1100 / MenuWorld::kFrameMs);
    bool everShown = false;
    for (MenuWorld::Frame& frame : frames)
        frame.check = [&] { everShown = everShown || timer->visible; };
    std::int32_t secondsLeft = 0;
    // This replaces the check the loop gave the last frame, so it has to repeat the visibility
    // test before reading the seconds.
    frames.back().check = [&] {
        everShown = everShown || timer->visible;
        secondsLeft = world.game().timerState().totalSecond;
    };
    world.runFrames(std::move(frames));
    EXPECT_FALSE(everShown);
    EXPECT_EQ(secondsLeft, 29);
}

TEST_F(TimerWindowTest, OpenAfterHideShowsTheNewSeconds)
{
    MenuWorld world(realTimerWindow());
    MenuController& menus = world.controller();
    const std::shared_ptr<TimerMenu> timer = menus.timerMenu;
    startCountdown(world.game(), 90);
    menus.openTimerWindow(90);
    world.game().timerState().isHidden = true;
    menus.hideTimerWindow();
    ASSERT_FALSE(timer->visible);

    // A new countdown must also undo the hidden state left by the first one; otherwise the next
    // update would hide the window again.
    startCountdown(world.game(), 30);
    menus.openTimerWindow(30);
    EXPECT_TRUE(timer->visible);
    EXPECT_EQ(shownText(*timer), "00分30秒");
    bool shownNextFrame = false;
    std::string textNextFrame;
    // One real frame shows that the window's own update agrees with what openTimerWindow did.
    world.runFrames({{{}, [&] {
                          shownNextFrame = timer->visible;
                          textNextFrame = shownText(*timer);
                      }}});
    EXPECT_TRUE(shownNextFrame);
    EXPECT_EQ(textNextFrame, "00分30秒");
}

TEST_F(TimerWindowTest, CloseHidesAtOnceForGood)
{
    MenuWorld world(realTimerWindow());
    MenuController& menus = world.controller();
    const std::shared_ptr<TimerMenu> timer = menus.timerMenu;
    startCountdown(world.game(), 30);
    menus.openTimerWindow(30);
    ASSERT_TRUE(timer->visible);

    // The countdown is switched off first. Were it still running, the next update would bring the
    // closed window back.
    world.game().timerState().switchOff();
    menus.closeTimerWindow();
    EXPECT_FALSE(timer->visible);
    bool everShown = false;
    std::vector<MenuWorld::Frame> frames(5);
    for (MenuWorld::Frame& frame : frames)
        frame.check = [&] { everShown = everShown || timer->visible; };
    world.runFrames(std::move(frames));
    EXPECT_FALSE(everShown);
}

TEST_F(TimerWindowTest, ALoadedTimerSectionEndsAsItWasSaved)
{
    // The text is expected even for a countdown that runs hidden, so it is set although nobody
    // sees it; a stopped one leaves the label empty.
    const struct {
        const char* what;
        bool on;
        bool hidden;
        bool shown;
        const char* text;
    } cases[] = {
        {"running and shown", true, false, true, "01分15秒"},
        {"running and hidden", true, true, false, "01分15秒"},
        {"stopped", false, false, false, ""},
        {"stopped while hidden", false, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so no window or countdown state passes from one to the
        // next.
        MenuWorld world(realTimerWindow());
        const std::shared_ptr<TimerMenu> timer = world.controller().timerMenu;
        // 75 seconds are 1 * 60 + 15.
        restoreCountdown(world, c.on, c.hidden, 75);
        EXPECT_EQ(timer->visible != 0, c.shown);
        EXPECT_EQ(shownText(*timer), c.text);
        // Starts as the opposite of what is expected, so the test fails if the frame's check never
        // runs.
        bool shownNextFrame = !c.shown;
        world.runFrames({{{}, [&] { shownNextFrame = timer->visible; }}});
        EXPECT_EQ(shownNextFrame, c.shown) << "the next update agrees";
    }
}

TEST_F(TimerWindowTest, TheForwardsDoNothingWithoutTheWindow)
{
    MenuWorld world;
    // There is no window to forward to now. The test has no expectations; it passes if the three
    // calls return.
    world.controller().timerMenu.reset();
    world.controller().openTimerWindow(30);
    world.controller().hideTimerWindow();
    world.controller().closeTimerWindow();
}

using TestSupport::PointerRecorder;

TEST_F(TimerWindowTest, ClicksAndTapsPassThroughToTheElementBehind)
{
    MenuWorld world(realTimerWindow());
    const std::shared_ptr<TimerMenu> timer = world.controller().timerMenu;
    startCountdown(world.game(), 100);
    world.controller().openTimerWindow(100);
    // The recorder covers exactly the timer's rectangle and counts what reaches it, so input
    // swallowed by the timer shows as a missing count.
    auto behind = std::make_shared<PointerRecorder>();
    behind->x = timer->x;
    behind->y = timer->y;
    behind->w = timer->w;
    behind->h = timer->h;
    world.controller().uiRoot->addChild(behind);
    behind->setPriority(255);
    // In a window without size the centre would not lie on the timer, and the test would prove
    // nothing.
    ASSERT_GT(timer->w, 0);
    const int cx = timer->x + timer->w / 2;
    const int cy = timer->y + timer->h / 2;
    // SDL gives finger positions as fractions of the window from 0 to 1, while the mouse helpers
    // take pixels.
    const float fx = static_cast<float>(cx) / MenuWorld::kScreenWidth;
    const float fy = static_cast<float>(cy) / MenuWorld::kScreenHeight;

    bool shownThroughout = true;
    const auto stillShown = [&] { shownThroughout = shownThroughout && timer->visible; };
    // A press and a release with the mouse, then the same with one finger, each in a frame of its
    // own. The finger's number must match in both events.
    world.runFrames({
        {[cx, cy] {
             TestSupport::restMouseAt(cx, cy);
             TestSupport::pushMouseButton(true, cx, cy);
         },
         stillShown},
        {[cx, cy] { TestSupport::pushMouseButton(false, cx, cy); }, stillShown},
        {[fx, fy] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, 9, fx, fy); }, stillShown},
        {[fx, fy] { TestSupport::pushFinger(SDL_EVENT_FINGER_UP, 9, fx, fy); }, stillShown},
    });
    EXPECT_TRUE(shownThroughout);
    // One from the mouse and one from the finger.
    EXPECT_EQ(behind->downs, 2);
    EXPECT_EQ(behind->ups, 2);
    EXPECT_EQ(behind->clicks, 2);
}

TEST_F(TimerWindowTest, WithoutAGameManagerTheWindowStaysHidden)
{
    MenuWorld world;
    // This window is made by hand and not by the controller, so the test drives its open and
    // update directly.
    const auto timer = std::make_shared<TimerMenu>();
    // The game world takes the game manager with it, which the next line confirms.
    world.world.reset();
    ASSERT_EQ(GameManager::getInstance(), nullptr);
    timer->open(30);
    EXPECT_TRUE(timer->visible) << "open shows at once";
    // Without a manager there is no countdown to follow, so the update treats it like one that is
    // off.
    timer->update();
    EXPECT_FALSE(timer->visible);
}

TEST_F(TimerWindowTest, ARelayoutRebuildsAndTheNextUpdatePutsTheTextBack)
{
    MenuWorld world(realTimerWindow());
    const std::shared_ptr<TimerMenu> timer = world.controller().timerMenu;
    startCountdown(world.game(), 125);
    timer->update();
    // Holding the old label keeps it alive, so the new one cannot happen to get the same address
    // and be taken for it.
    const std::shared_ptr<Label> before = timer->timeLabel;
    ASSERT_EQ(shownText(*timer), "02分05秒");

    timer->relayout(MenuWorld::kScreenWidth, MenuWorld::kScreenHeight);
    ASSERT_TRUE(timer->timeLabel);
    EXPECT_NE(timer->timeLabel, before) << "built anew";
    // The new label starts empty; the text returns only with the next update, although the
    // countdown has not changed.
    EXPECT_EQ(shownText(*timer), "");
    // The rebuilt label must be taken out of hit testing again, or clicks would stop at it after a
    // relayout.
    EXPECT_EQ(timer->timeLabel->hitTestable, 0);
    timer->update();
    EXPECT_TRUE(timer->visible);
    EXPECT_EQ(shownText(*timer), "02分05秒");
}

// Pixels of the text colour, give or take the edges' blending.
bool isTextPixel(std::uint32_t rgb)
{
    // The value is packed as 0xRRGGBB.
    const std::uint32_t red = (rgb >> 16) & 0xFF;
    const std::uint32_t green = (rgb >> 8) & 0xFF;
    const std::uint32_t blue = rgb & 0xFF;
    // Full yellowish text such as 255, 224, 32 passes: 255 > 192, 224 > 160 and 32 < 128. Edge
    // pixels blended too far into the background drop out, so the count is lower than the true
    // number.
    return red > 0xC0 && green > 0xA0 && blue < 0x80;
}

TEST_F(TimerWindowTest, DrawsThePictureFromTheLayoutAndTheTextInsideTheLabel)
{
    MenuWorld world(realTimerWindow());
    const std::shared_ptr<TimerMenu> timer = world.controller().timerMenu;
    startCountdown(world.game(), 125);
    timer->update();
    ASSERT_TRUE(timer->visible);
    // The window is centred: the space left over beside its width is halved.
    EXPECT_EQ(timer->x, (MenuWorld::kScreenWidth - SampleGen::kSampleTimerWidth) / 2);
    EXPECT_EQ(timer->y, SampleGen::kSampleTimerTop);
    EXPECT_EQ(timer->w, SampleGen::kSampleTimerWidth);
    EXPECT_EQ(timer->h, SampleGen::kSampleTimerHeight);
    ASSERT_TRUE(timer->image) << "the window file's picture";

    const TestSupport::Picture shown = drawAlone(world.engine, timer);
    // One pixel in from two opposite corners shows the rim, so the picture fills the window's
    // whole size. The point 4 pixels in from the left edge is already past the rim.
    EXPECT_EQ(shown.rgb(timer->x + 1, timer->y + 1), SampleGen::kSampleTimerRim);
    EXPECT_EQ(shown.rgb(timer->x + timer->w - 2, timer->y + timer->h - 2), SampleGen::kSampleTimerRim);
    EXPECT_EQ(shown.rgb(timer->x + 4, timer->y + timer->h / 2), SampleGen::kSampleTimerFill);
    EXPECT_EQ(shown.rgb(timer->x - 1, timer->y), 0u) << "nothing outside the window";
    const Label& label = *timer->timeLabel;
    int textPixels = 0;
    int strayTextPixels = 0;
    // The whole screen is searched and not just the window, so that text drawn outside the label
    // is counted as stray.
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (!isTextPixel(shown.rgb(x, y)))
                continue;
            const bool inside = x >= label.x && x < label.x + label.w && y >= label.y && y < label.y + label.h;
            (inside ? textPixels : strayTextPixels)++;
        }
    }
    EXPECT_GT(textPixels, 40);
    EXPECT_EQ(strayTextPixels, 0);

    timer->close();
    // The second drawing checks that closing also stops the painting, of the picture at the corner
    // as well as of whatever lies in the centre.
    const TestSupport::Picture closed = drawAlone(world.engine, timer);
    EXPECT_EQ(closed.rgb(timer->x + 1, timer->y + 1), 0u);
    EXPECT_EQ(closed.rgb(timer->x + timer->w / 2, timer->y + timer->h / 2), 0u);
}

}  // namespace
}  // namespace TimerMenuTest
