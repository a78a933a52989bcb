// Showing and hiding the touch controls in a running world: the toggle with
// its setting and notices, the three-finger restore gesture as timelines of
// fingers pushed on the offscreen driver under a fake clock, and the input
// lock that keeps those fingers out of the world.
#include "FakeClock.h"
#include "TouchVisibilityFixtures.h"
#include "controller/TouchWorld.h"

#include "engine/input/ControllerInput.h"
#include "npc/core/NPCKinds.h"

#include <algorithm>
#include <set>

namespace TouchVisibilityTimelines {

using namespace ControllerTest;
using namespace TouchVisibilityTest;

class TouchVisibilityTest : public TouchWorldTest {
protected:
    void SetUp() override
    {
        TouchWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        // Window events still on their way would reset the input in the
        // middle of a timeline: let them land first.
        std::uint64_t serial = input().getResetSerial();
        for (int quiet = 0, polls = 0; quiet < 3 && polls < 50; ++polls) {
            SDL_Delay(5);
            engine.pumpEvents();
            quiet = input().getResetSerial() == serial ? quiet + 1 : 0;
            serial = input().getResetSerial();
        }
        ASSERT_TRUE(input().isWindowFocused());
        menus->systemNotice = notice;
        // Hidden from the start, so they were never shown in this game.
        controller->setTouchControlsVisible(false);
        frame();
        frame();
        ASSERT_FALSE(Element::isInputLocked());
        ASSERT_TRUE(notice->shown.empty());
    }
    void TearDown() override
    {
        for (const AEvent& held : engine.getTouchFingers())
            finger(SDL_EVENT_FINGER_UP, static_cast<SDL_FingerID>(held.id), {held.x, held.y});
        engine.pumpEvents();
        TouchWorldTest::TearDown();
    }

    ControllerInput& input() { return engine.getControllerInput(); }

    // One frame in the game's order: the engine's poll, the world's clock,
    // the visibility step of the frame-begin hook, then the events.
    void frame(bool togglePressed = false)
    {
        ASSERT_TRUE(engine.prepareFrame());
        manager->updateTime();
        manager->updateTouchControlVisibility(togglePressed);
        manager->pumpEvents();
    }

    bool shown() const { return controller->areTouchControlsVisible(); }

    EngineTest::FakeClock clock;
    SettingsFile settingsFile;
    std::shared_ptr<RecordingNotice> notice = std::make_shared<RecordingNotice>();
};

// ---- The toggle ----

TEST_F(TouchVisibilityTest, AToggleFlipsTheControlsAndKeepsTheChoiceOnce)
{
    // The action's edge and the settings page's request in one frame cancel out.
    manager->requestTouchControlsToggle();
    frame(true);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(notice->shown.empty());
    EXPECT_EQ(settingsFile.writes, 0);

    frame(true);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Config::settings().showVirtualButtons);
    EXPECT_EQ(settingsFile.writes, 1);
    EXPECT_TRUE(settingsFile.holds(true)) << settingsFile.text();
    EXPECT_EQ(notice->shown, std::vector<std::string>{kShownNotice});
    EXPECT_EQ(notice->durations, std::vector<std::uint64_t>{7000});
    frame();
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(settingsFile.writes, 1) << "only the toggle writes";

    manager->requestTouchControlsToggle();
    frame();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(Config::settings().showVirtualButtons);
    EXPECT_EQ(settingsFile.writes, 2);
    EXPECT_TRUE(settingsFile.holds(false)) << settingsFile.text();
    EXPECT_EQ(notice->shown, (std::vector<std::string>{kShownNotice, kHiddenNotice}));
}

TEST_F(TouchVisibilityTest, AToggleDuringALoadingTaskChangesEverythingButShowsNoNotice)
{
    manager->exclusiveLoadingActive() = true;
    frame(true);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Config::settings().showVirtualButtons);
    EXPECT_TRUE(settingsFile.holds(true));
    manager->requestTouchControlsToggle();
    frame();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(Config::settings().showVirtualButtons);
    EXPECT_EQ(settingsFile.writes, 2);
    EXPECT_TRUE(notice->shown.empty());
    manager->exclusiveLoadingActive() = false;
    frame();
    EXPECT_TRUE(notice->shown.empty()) << "a toggle's notice is not kept for later";
}

// ---- The three-finger restore gesture ----

enum class Act { Down, Move, Up, Toggle, FocusLost, FocusBack, InputReset };

// What happens `at` ms into the timeline; fingers 1 to 4 rest side by side
// in the middle of the screen, `dx` moves one from its resting place.
struct Touch {
    std::uint64_t at;
    Act act;
    int finger = 0;
    int dx = 0;
};

struct Timeline {
    const char* name;
    std::vector<Touch> touches;
    std::uint64_t until;
    // The times the controls changed between shown and hidden.
    std::vector<std::uint64_t> changes;
    std::vector<std::string> notices;
};

constexpr SDL_FingerID kMouseIdFinger = 0xFFFFFFFFu;

SDL_FingerID fingerId(int finger)
{
    return finger == 0 ? kMouseIdFinger : static_cast<SDL_FingerID>(40 + finger);
}

PointI restingPlace(int finger, int dx)
{
    return {560 + 40 * finger + dx, 300};
}

std::vector<Touch> threeDownAt(std::uint64_t at)
{
    return {{at, Act::Down, 1}, {at, Act::Down, 2}, {at, Act::Down, 3}};
}

std::vector<Touch> operator+(std::vector<Touch> first, const std::vector<Touch>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST_F(TouchVisibilityTest, ThreeFingersHeldStillForASecondBringBackHiddenControls)
{
    const std::vector<Timeline> timelines = {
        {"three fingers for 999 ms do nothing, at 1000 ms the controls show once", threeDownAt(0), 2500, {1000},
         {kGestureNotice}},
        {"the hold begins with the third finger",
         {{0, Act::Down, 1}, {100, Act::Down, 2}, {200, Act::Down, 3}}, 2500, {1200}, {kGestureNotice}},
        {"holding on after a hide does not fire again", threeDownAt(0) + std::vector<Touch>{{1500, Act::Toggle}},
         3500, {1000, 1500}, {kGestureNotice, kHiddenNotice}},
        {"lifting one finger and touching again restarts the hold",
         threeDownAt(0) + std::vector<Touch>{{500, Act::Up, 3}, {600, Act::Down, 3}}, 2500, {1600}, {kGestureNotice}},
        {"a finger 24 px away still holds", threeDownAt(0) + std::vector<Touch>{{400, Act::Move, 1, 24}}, 2500, {1000},
         {kGestureNotice}},
        {"a finger moving 25 px restarts the hold from that moment",
         threeDownAt(0) + std::vector<Touch>{{400, Act::Move, 1, 25}}, 2500, {1400}, {kGestureNotice}},
        {"drift counts from where the hold began",
         threeDownAt(0) + std::vector<Touch>{{300, Act::Move, 2, 20}, {600, Act::Move, 2, 40}}, 2500, {1600},
         {kGestureNotice}},
        {"a fourth finger stops the gesture", threeDownAt(0) + std::vector<Touch>{{500, Act::Down, 4}}, 2500, {}, {}},
        {"lifting the fourth finger starts the hold again",
         threeDownAt(0) + std::vector<Touch>{{500, Act::Down, 4}, {800, Act::Up, 4}}, 2500, {1800}, {kGestureNotice}},
        {"a finger with the mouse pointer's id is no finger",
         {{0, Act::Down, 1}, {0, Act::Down, 2}, {0, Act::Down, 0}}, 2500, {}, {}},
        {"losing focus cancels a hold until every finger was lifted",
         threeDownAt(0) + std::vector<Touch>{{500, Act::FocusLost}, {600, Act::FocusBack}, {2600, Act::Up, 1},
                                             {2600, Act::Up, 2}, {2600, Act::Up, 3}} + threeDownAt(2700),
         4000, {3700}, {kGestureNotice}},
        {"fingers put down without focus do not hold",
         std::vector<Touch>{{0, Act::FocusLost}} + threeDownAt(100) + std::vector<Touch>{{500, Act::FocusBack}}, 2500,
         {}, {}},
        {"an input reset cancels a hold", threeDownAt(0) + std::vector<Touch>{{500, Act::InputReset}}, 2500, {}, {}},
    };
    for (const Timeline& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        const std::uint64_t start = manager->time();
        // A frame at least every 40 ms, at every touch, and on both sides of
        // every expected change.
        std::set<std::uint64_t> frames;
        for (std::uint64_t at = 0; at <= timeline.until; at += 40)
            frames.insert(at);
        for (const Touch& touch : timeline.touches)
            frames.insert(touch.at);
        for (std::uint64_t change : timeline.changes)
            frames.insert({change - 1, change});

        std::vector<std::uint64_t> changes;
        bool wasShown = shown();
        for (std::uint64_t at : frames) {
            clock.advance(start + at - manager->time());
            bool toggle = false;
            for (const Touch& touch : timeline.touches) {
                if (touch.at != at)
                    continue;
                const PointI place = restingPlace(touch.finger, touch.dx);
                switch (touch.act) {
                case Act::Down: finger(SDL_EVENT_FINGER_DOWN, fingerId(touch.finger), place); break;
                case Act::Move: finger(SDL_EVENT_FINGER_MOTION, fingerId(touch.finger), place); break;
                case Act::Up: finger(SDL_EVENT_FINGER_UP, fingerId(touch.finger), place); break;
                case Act::Toggle: toggle = true; break;
                case Act::FocusLost: input().setWindowFocused(false); break;
                case Act::FocusBack: input().setWindowFocused(true); break;
                case Act::InputReset: input().resetActionStates(); break;
                }
            }
            frame(toggle);
            ASSERT_EQ(manager->time(), start + at);
            if (shown() != wasShown) {
                changes.push_back(at);
                wasShown = shown();
            }
        }
        EXPECT_EQ(changes, timeline.changes);
        EXPECT_EQ(notice->shown, timeline.notices);
        // Neither the gesture nor a hide that matches the setting writes it.
        EXPECT_FALSE(Config::settings().showVirtualButtons);
        EXPECT_EQ(settingsFile.writes, 0);

        // Everything lifted; the next timeline starts hidden and unlocked.
        input().setWindowFocused(true);
        for (const AEvent& held : engine.getTouchFingers())
            finger(SDL_EVENT_FINGER_UP, static_cast<SDL_FingerID>(held.id), {held.x, held.y});
        frame();
        frame();
        EXPECT_FALSE(Element::isInputLocked());
        controller->setTouchControlsVisible(false);
        notice->shown.clear();
    }
}

// ---- The input lock ----

class TouchVisibilityLockTest : public TouchVisibilityTest {
protected:
    // A finger put down on the point and lifted, a frame each; whether the
    // world took it as a touch request.
    bool tapReachesTheWorld(PointI at, bool togglePressed = false)
    {
        const std::size_t before = player->touchRequests.size();
        finger(SDL_EVENT_FINGER_DOWN, kTapFinger, at);
        frame(togglePressed);
        finger(SDL_EVENT_FINGER_UP, kTapFinger, at);
        frame();
        return player->touchRequests.size() > before;
    }
    void threeFingers(Uint32 type)
    {
        for (int held = 1; held <= 3; ++held)
            finger(type, fingerId(held), restingPlace(held, 0));
        frame();
    }

    static constexpr SDL_FingerID kTapFinger = 60;
};

TEST_F(TouchVisibilityLockTest, FingersThatChangeTheControlsDoNotPlay)
{
    const std::shared_ptr<NPC> npc = character(NPCKind::Plain, NPCRelation::Friend, "talk.txt");
    const PointI at = shownMiddle(*npc);

    // The frame that shows the controls takes the tap that came with it.
    EXPECT_FALSE(tapReachesTheWorld(at, true));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(Element::isInputLocked()) << "held until the frame after the fingers went up";
    ASSERT_TRUE(tapReachesTheWorld(at));
    EXPECT_EQ(queuedTarget(), npc);
    EXPECT_FALSE(Element::isInputLocked());

    // Three fingers on hidden controls lock out a tap beside them.
    manager->requestTouchControlsToggle();
    frame();
    frame();
    ASSERT_FALSE(shown());
    ASSERT_FALSE(Element::isInputLocked());
    player->nextAction.reset();
    threeFingers(SDL_EVENT_FINGER_DOWN);
    EXPECT_TRUE(Element::isInputLocked());
    EXPECT_FALSE(tapReachesTheWorld(at));
    threeFingers(SDL_EVENT_FINGER_UP);
    EXPECT_TRUE(Element::isInputLocked());
    EXPECT_TRUE(tapReachesTheWorld(at));
    EXPECT_EQ(queuedTarget(), npc);
    EXPECT_FALSE(shown());
}

TEST_F(TouchVisibilityLockTest, AWorldDestroyedMidGestureLeavesInputUnlocked)
{
    threeFingers(SDL_EVENT_FINGER_DOWN);
    ASSERT_TRUE(Element::isInputLocked());
    ASSERT_TRUE(manager->isGestureInputLocked());
    controller.reset();
    player.reset();
    objects.reset();
    manager.reset();
    world.reset();
    EXPECT_FALSE(Element::isInputLocked());
}

}  // namespace TouchVisibilityTimelines
