// The game's input hooks in a running world with a virtual gamepad: the
// in-world hint bar (its entries, each an action a button raises, when a
// request may start, where a system notice pushes it), a pad arriving in a
// world, the stick walking the player through a running loop, and the
// touch-control step fed every frame.
#include "HintBandProbe.h"
#include "GamepadWorld.h"

#include "engine/core/TickSource.h"
#include "engine/input/ControllerBindings.h"
#include "game/controller/GameControllerHints.h"
#include "game/start/GameInputRegistration.h"
#include "menus/control/hints/ControllerHintRequest.h"
#include "menus/control/hints/ControllerHintState.h"
#include "menus/hud/notices/SystemNotice.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameControllerHintsWorldTests {
namespace {

using namespace ControllerTest;
using HintBandProbe::Rows;

// The touch controls' hold ("[Back+Start] 长按切换触控") is not among them:
// no button raises its slot.
const std::vector<std::string> kInWorldItems = {
    "[左摇杆] 移动", "[A] 交谈/互动", "[X] 攻击", "[RT] 武功一", "[RB+LT] 支援目标", "[Start] 系统",
};

// A hint names only what the player can do: every slot of the in-world bar,
// alternatives included, is raised by a button of the binding table.
TEST(GameWorldHintEntries, EverySlotOfTheInWorldBarHasABinding)
{
    const auto bindings = ControllerBindings::table();
    ASSERT_FALSE(gameWorldHintEntries().empty());
    for (const ControllerHintEntry& entry : gameWorldHintEntries()) {
        std::vector<std::uint8_t> slots = entry.alternatives;
        slots.push_back(entry.input);
        for (const std::uint8_t slot : slots) {
            ASSERT_LT(slot, bindings.size()) << entry.text;
            EXPECT_NE(bindings[slot].kind, ControllerBindings::BindingKind::Unbound) << entry.text << " " << +slot;
        }
    }
    // The touch controls' hold (slot 32) is offered exactly while a button raises it.
    const bool holdBound = bindings[32].kind != ControllerBindings::BindingKind::Unbound;
    const bool holdShown = std::any_of(gameWorldHintEntries().begin(), gameWorldHintEntries().end(),
                                       [](const ControllerHintEntry& entry) { return entry.input == 32; });
    EXPECT_EQ(holdShown, holdBound);
}

// A loop that ends itself after a number of frames, running `onUpdate` in each.
class FrameLoop : public Element {
public:
    FrameLoop(int frames, std::function<void()> onUpdate) : framesLeft_(frames), onUpdate_(std::move(onUpdate)) {}
    void update() override
    {
        onUpdate_();
        if (--framesLeft_ <= 0)
            exitLoop(0);
    }

private:
    int framesLeft_;
    std::function<void()> onUpdate_;
};

class GameControllerHintsWorldTest : public GamepadWorldTest {
protected:
    void SetUp() override
    {
        GamepadWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        engine.setFontFile(VESKARA_SAMPLE_FONT);
        registration = std::make_unique<ScopedGameInputRegistration>(true, true);
        // The world's first look at the pad that was there already asks for
        // an in-world showing; each case starts without it.
        ASSERT_EQ(hintFrame(), inWorldRows(8));
        forgetShowing();
        ASSERT_EQ(hintFrame(), Rows{});
    }
    void TearDown() override
    {
        registration.reset();
        GamepadWorldTest::TearDown();
    }

    // A frame's poll and frame-begin hook, then the after-draw hook on
    // white; where the bar showed.
    Rows hintFrame()
    {
        EXPECT_TRUE(engine.prepareFrame());
        if (const auto hook = ElementState::globals().hooks.frameBegin)
            hook(&engine);
        HintBandProbe::drawOnWhite(engine);
        return HintBandProbe::darkRows(engine);
    }
    Rows inWorldRows(int top) { return HintBandProbe::expectedRows(engine, kInWorldItems, top); }
    static void forgetShowing()
    {
        controllerHintState().requested = false;
        controllerHintState().hideAtMs = 0;
    }
    static std::vector<std::string> shownTexts()
    {
        std::vector<std::string> texts;
        for (const CachedText& text : controllerHintState().labelCache)
            texts.push_back(text.text);
        return texts;
    }

    std::unique_ptr<ScopedGameInputRegistration> registration;
};

TEST_F(GameControllerHintsWorldTest, ARequestShowsTheInWorldEntriesAtTheTop)
{
    requestControllerHints();
    EXPECT_TRUE(controllerHintState().inWorld);
    const std::uint64_t before = platformTicks();
    EXPECT_EQ(hintFrame(), inWorldRows(8));
    const std::uint64_t after = platformTicks();
    EXPECT_EQ(shownTexts(), kInWorldItems);
    EXPECT_GE(controllerHintState().hideAtMs, before + 4000);
    EXPECT_LE(controllerHintState().hideAtMs, after + 4000);
    EXPECT_EQ(hintFrame(), inWorldRows(8)) << "it goes on showing";
}

TEST_F(GameControllerHintsWorldTest, APadArrivingInAWorldShowsTheWorldsEntriesNotItsLabel)
{
    EngineTest::VirtualGamepad second("Second Pad");
    ASSERT_TRUE(second.ok()) << SDL_GetError();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hintFrame(), inWorldRows(8));
    EXPECT_EQ(shownTexts(), kInWorldItems);
    EXPECT_EQ(input().getGamepadCount(), 2);
    EXPECT_FALSE(controllerHintState().requested);
    second.unplug();
    engine.pumpEvents();
}

TEST_F(GameControllerHintsWorldTest, ARequestWaitsForAFrameInWhichTheWorldTakesThePad)
{
    struct Case {
        const char* name;
        std::function<void(bool)> hold;
    };
    const Case cases[] = {
        {"a loading task", [this](bool on) { manager->exclusiveLoadingActive() = on; }},
        {"a window open", [this](bool on) { menus->windowOpen = on; }},
        {"input off", [this](bool on) { manager->global()->canInput = !on; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetShowing();
        c.hold(true);
        requestControllerHints();
        EXPECT_EQ(hintFrame(), Rows{});
        EXPECT_EQ(hintFrame(), Rows{});
        EXPECT_TRUE(controllerHintState().requested) << "still waiting";
        c.hold(false);
        EXPECT_EQ(hintFrame(), inWorldRows(8));
        EXPECT_FALSE(controllerHintState().requested);
    }
}

TEST_F(GameControllerHintsWorldTest, ASystemNoticeReachingIntoTheBarPushesItBelowWhenItStillFits)
{
    if (!menus->systemNotice)
        menus->systemNotice = std::make_shared<SystemNotice>(0);
    SystemNotice& notice = *menus->systemNotice;
    struct Case {
        const char* name;
        bool visible;
        int y;
        int h;
        int barTop;
    };
    const Case cases[] = {
        {"at the top", true, 0, 40, 44},
        {"reaching just into the bar", true, 59, 10, 73},
        {"below the bar", true, 60, 40, 8},
        {"hidden", false, 0, 40, 8},
        {"too low for the bar under it", true, 20, 660, 8},
        {"the bar just fits under it", true, 20, 644, 720 - 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notice.visible = c.visible ? 1 : 0;
        notice.y = c.y;
        notice.h = c.h;
        forgetShowing();
        requestControllerHints();
        EXPECT_EQ(hintFrame(), inWorldRows(c.barTop));
    }
    notice.visible = 0;
}

TEST_F(GameControllerHintsWorldTest, AStickHeldWalksThePlayerOneStepPerFrame)
{
    pad->setStick(SDL_GAMEPAD_AXIS_LEFTY, 0.5f);
    std::vector<std::pair<std::int32_t, TileCoord>> steps;
    std::make_shared<FrameLoop>(5, [&] {
        steps.emplace_back(queuedKind(), queuedTile());
        player->nextAction.reset();
    })->run();
    pad->setStick(SDL_GAMEPAD_AXIS_LEFTY, 0.0f);
    frame();
    const std::pair<std::int32_t, TileCoord> step{21, neighborTile(kStartTile, 0)};
    EXPECT_EQ(steps, std::vector(5, step)) << "a one-step walk downward in every frame";
}

TEST_F(GameControllerHintsWorldTest, EveryFrameRunsTheTouchControlVisibilityStep)
{
    const bool shown = controller->areTouchControlsVisible();
    manager->requestTouchControlsToggle();
    hintFrame();
    EXPECT_NE(controller->areTouchControlsVisible(), shown);
    manager->requestTouchControlsToggle();
    hintFrame();
    EXPECT_EQ(controller->areTouchControlsVisible(), shown);
}

}  // namespace
}  // namespace GameControllerHintsWorldTests
