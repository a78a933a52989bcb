// The game's input registration on its own, outside a world: which hooks it
// installs and in what order, that it leaves every hook empty, the
// editor-run form without hint bar or close question, the nested-run reset,
// and pushed keyboard, mouse and finger events switching the input mode
// through a running loop.
#include "SdlInput.h"

#include "engine/Engine.h"
#include "engine/input/ControllerInput.h"
#include "game/start/GameInputRegistration.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintRequest.h"
#include "menus/control/hints/ControllerHintState.h"
#include "platform/config/Config.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GameInputRegistrationTests {
namespace {

// A loop that ends itself after a number of frames, running `onUpdate`
// (when set) in each.
class FrameLoop : public Element {
public:
    explicit FrameLoop(int frames, std::function<void()> onUpdate = {})
        : framesLeft_(frames), onUpdate_(std::move(onUpdate))
    {
    }
    void update() override
    {
        if (onUpdate_)
            onUpdate_();
        // Counts down after the callback, so FrameLoop(2) runs it twice and leaves the loop in the
        // second update. A count of 0 or less still gives one frame.
        if (--framesLeft_ <= 0)
            exitLoop(0);
    }

private:
    int framesLeft_;
    std::function<void()> onUpdate_;
};

class GameInputRegistrationTest : public testing::Test {
protected:
    // Settings, element globals and the engine are shared by the whole process, so each test
    // starts from default settings and cleared hooks.
    void SetUp() override
    {
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        ASSERT_EQ(engine.init("input hooks test", 1280, 720, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        // Window events still on their way would reset the action states
        // in the middle of a test: let them land first.
        std::uint64_t serial = engine.getControllerInput().getResetSerial();
        // Waits until the reset serial has stayed the same for three polls in a row, with 5 ms
        // before each. A change sets the count back to 0. The limit of 50 polls, about 250 ms of
        // waiting, keeps a restless window system from holding the test up for good.
        for (int quiet = 0, polls = 0; quiet < 3 && polls < 50; ++polls) {
            SDL_Delay(5);
            engine.pumpEvents();
            quiet = engine.getControllerInput().getResetSerial() == serial ? quiet + 1 : 0;
            serial = engine.getControllerInput().getResetSerial();
        }
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    void TearDown() override
    {
        // The install trace goes first: the hook order test sets one that refers to its own local
        // lists, and those are gone by now.
        ScopedGameInputRegistration::setInstallTraceForTesting({});
        engine.shutdown();
        Element::resetGlobals();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // Looks at all seven hooks, afterDraw included, so one that is left behind by a registration
    // is noticed whichever it is.
    static bool anyHook()
    {
        const ElementState::Hooks& hooks = ElementState::globals().hooks;
        return hooks.closeRequest || hooks.frameBegin || hooks.eventObserver || hooks.afterEvents ||
               hooks.beforeUpdate || hooks.afterDraw || hooks.nestedRun;
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(GameInputRegistrationTest, InstallsItsHooksInOrderAndLeavesEveryHookEmpty)
{
    struct Case {
        const char* name;
        bool closeConfirmation;
        bool controllerHints;
        std::vector<std::string> installed;
    };
    const std::vector<std::string> all = {"after draw",     "close request", "frame begin", "event observer",
                                          "after events",   "before update", "nested run"};
    // Drops the first entry, "after draw", and keeps the other six in their order: without
    // controller hints that hook is not installed.
    const std::vector<std::string> withoutBar(all.begin() + 1, all.end());
    const Case cases[] = {
        {"game", true, true, all},
        {"editor-run", false, false, withoutBar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> installed;
        std::vector<std::string> emptied;
        // Sorts the reports into two lists by `on`. It refers to this round's lists, so each round
        // sets a new trace before its registration is made.
        ScopedGameInputRegistration::setInstallTraceForTesting([&](std::string_view hook, bool on) {
            (on ? installed : emptied).emplace_back(hook);
        });
        // A hook set before the registration is replaced and not restored.
        Element::setFrameBeginHook([](Engine*) {});
        {
            // Lives in a block of its own, so its destructor has run before the lists and the
            // empty hooks are checked below.
            const ScopedGameInputRegistration registration(c.closeConfirmation, c.controllerHints);
            const ElementState::Hooks& hooks = ElementState::globals().hooks;
            EXPECT_TRUE(hooks.closeRequest && hooks.frameBegin && hooks.eventObserver && hooks.afterEvents &&
                        hooks.beforeUpdate && hooks.nestedRun);
            EXPECT_EQ(static_cast<bool>(hooks.afterDraw), c.controllerHints);
            EXPECT_EQ(controllerHintState().active, c.controllerHints);
        }
        EXPECT_EQ(installed, c.installed);
        // The same for both cases: "after draw" is emptied first, even when it was not installed,
        // and the other six follow in the reverse of their installation.
        EXPECT_EQ(emptied, (std::vector<std::string>{"after draw", "nested run", "before update", "after events",
                                                     "event observer", "frame begin", "close request"}));
        EXPECT_FALSE(anyHook());
        EXPECT_FALSE(controllerHintState().active);
    }
}

TEST_F(GameInputRegistrationTest, EditorRunClosesAtOnceAndAsksForNoHints)
{
    const ScopedGameInputRegistration registration(false, false);
    // Never run. It just gives the close request an element to be dispatched through, and its
    // children would show a question box.
    const auto root = std::make_shared<FrameLoop>(1);
    testing::internal::CaptureStderr();
    AEvent close{};
    close.type = AEventType::CloseRequested;
    EXPECT_TRUE(root->dispatchApplicationEvent(close));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(engine.isQuitRequested()) << "the close request closes without asking";
    EXPECT_TRUE(root->children.empty()) << "no question box";
    EXPECT_EQ(log.find("confirmation"), std::string::npos) << log;
    // With no hint bar to draw them, a request for hints must leave no mark in the shared state.
    requestControllerHints();
    EXPECT_FALSE(controllerHintState().requested);
}

TEST_F(GameInputRegistrationTest, ANestedRunStartsAndEndsWithTheActionStatesReset)
{
    // Runs one loop inside another and reads the reset serial before, inside and after the inner
    // one. Serials of 4, 5 and 6 would give the pair 1 and 1: one reset as the nested run starts
    // and one as it ends.
    const auto nestedRunResets = [this] {
        const ControllerInput& input = engine.getControllerInput();
        std::uint64_t before = 0;
        std::uint64_t inside = 0;
        std::uint64_t after = 0;
        const auto outer = std::make_shared<FrameLoop>(1, [&] {
            before = input.getResetSerial();
            const auto inner = std::make_shared<FrameLoop>(1, [&] { inside = input.getResetSerial(); });
            inner->run();
            after = input.getResetSerial();
        });
        outer->run();
        return std::make_pair(inside - before, after - inside);
    };
    // Measured before the registration exists, to show that the resets counted below come from its
    // hook and not from the loops themselves.
    EXPECT_EQ(nestedRunResets(), std::make_pair(std::uint64_t{0}, std::uint64_t{0})) << "no hook, no reset";
    const ScopedGameInputRegistration registration(true, true);
    const auto [atStart, atEnd] = nestedRunResets();
    // At least one rather than exactly one, since the test asks that a reset happens and not how
    // many there are.
    EXPECT_GE(atStart, 1u);
    EXPECT_GE(atEnd, 1u);
}

TEST_F(GameInputRegistrationTest, PolledKeyboardMouseAndFingerEventsSwitchTheInputMode)
{
    const ScopedGameInputRegistration registration(true, true);
    struct Case {
        const char* name;
        std::function<void()> push;
        InputMode mode;
    };
    const Case cases[] = {
        {"key down", [] { TestSupport::pushKey(SDL_SCANCODE_A, true); }, InputMode::Keyboard},
        {"mouse button", [] { TestSupport::pushMouseButton(true, 100, 100); }, InputMode::Pointer},
        {"finger", [] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, 7, 0.5f, 0.5f); }, InputMode::Pointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to None before each case. Mouse and finger both lead to Pointer, so without this
        // the finger case would pass on the mode that the mouse left.
        setGlobalInputMode(InputMode::None);
        c.push();
        std::make_shared<FrameLoop>(2)->run();
        EXPECT_EQ(globalInputMode(), c.mode);
        // Drops what the loop did not take, so one case's events can't switch the mode in the
        // next.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    // Let go of what the cases left down.
    TestSupport::pushKey(SDL_SCANCODE_A, false);
    TestSupport::pushMouseButton(false, 100, 100);
    TestSupport::pushFinger(SDL_EVENT_FINGER_UP, 7, 0.5f, 0.5f);
    // One frame more, to let the loop take the releases while the registration still stands.
    std::make_shared<FrameLoop>(1)->run();
}

}  // namespace
}  // namespace GameInputRegistrationTests
