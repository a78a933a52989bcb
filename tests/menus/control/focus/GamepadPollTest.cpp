// The gamepad road: pollGamepadUIActions as the after-events hook, fed by a
// virtual gamepad through the engine's event pump; and the edge fallback
// the menu controller gives a declined action.
#include "MenuLoopFixture.h"

namespace {

using MenuTest::FocusWindow;

// Runs scripted frames against a virtual pad and checks what the poll made of the buttons. Each
// frame is a pair of functions: the first sets up input, the second runs after the poll and looks
// at the actions the window received, the poll's answer, the button edges and the input mode.
// Windows differ only in what their handler answers and in whether they run nested, so the tests
// can tell a taken action from a declined one. The edge fallback is tested without the loop, by
// counting calls to plain lambdas.
class GamepadPollTest : public MenuTest::MenuLoopTest {
protected:
    // Reads the edge from the engine itself, so a test can tell whether the poll consumed a press
    // or left it for others. The cast narrows to eight bits, so slots must lie in 0 to 255.
    bool pressedEdge(int slot) { return engine.getControllerInput().wasActionPressed(static_cast<std::uint8_t>(slot)); }

    // These numbers have to match the slots the pad buttons feed. With a wrong slot, the checks
    // that expect a cleared edge would pass without testing anything; the checks that expect a set
    // edge guard South and East against that.
    static constexpr int kDpadUpSlot = 20;
    static constexpr int kSouthSlot = 24;
    static constexpr int kEastSlot = 25;
};

// The lost press: the window takes Up, so Confirm is not offered in that
// frame, and the engine's next poll clears its edge: the south press never
// becomes an action.
TEST_F(GamepadPollTest, PressesOfOneFrameAreOfferedInTableOrderUntilOneIsTaken)
{
    connectPad();
    auto scene = std::make_shared<FocusWindow>();
    // Takes whatever it is offered, so the first action offered in a frame is also the last.
    scene->handler = [](UIAction) { return true; };
    runFrames(scene, {
                         {[this] {
                              // South is pressed before Up, yet Up is the action that arrives: the
                              // order of the table decides, not the order of the presses.
                              pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true);
                              pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_UP, true);
                          },
                          [&] {
                              // Comparing the whole list also proves that Confirm was not offered
                              // after Up.
                              EXPECT_EQ(scene->received, std::vector<UIAction>{UIAction::Up});
                              EXPECT_FALSE(pressedEdge(kDpadUpSlot)) << "the taken edge is consumed";
                              EXPECT_TRUE(pressedEdge(kSouthSlot)) << "left for other readers this frame";
                              EXPECT_TRUE(pollResults.back());
                              EXPECT_EQ(globalInputMode(), InputMode::Gamepad);
                          }},
                         {{},
                          [&] {
                              // Both buttons are still held in this frame and the list is not
                              // cleared in between. One entry therefore means that the held Up did
                              // not repeat and the held South did not turn into a late Confirm.
                              EXPECT_EQ(scene->received, std::vector<UIAction>{UIAction::Up}) << "the press is lost";
                              EXPECT_FALSE(pressedEdge(kSouthSlot));
                          }},
                         {[this] {
                              pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false);
                              pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_UP, false);
                          },
                          {}},
                     });
    // Looks once more after the release frame: letting the buttons go produces no action either.
    EXPECT_EQ(scene->received, std::vector<UIAction>{UIAction::Up});
}

TEST_F(GamepadPollTest, ADeclinedActionIsTakenOnlyByAModalChild)
{
    connectPad();
    auto scene = std::make_shared<FocusWindow>();
    // Both windows decline everything, so the different answers below come only from where each
    // window runs: the scene as the main window, the dialog nested on top of it.
    scene->handler = [](UIAction) { return false; };
    auto dialog = std::make_shared<FocusWindow>();
    dialog->handler = [](UIAction) { return false; };
    scene->addChild(dialog);
    runFrames(scene, {
                         {press(SDL_GAMEPAD_BUTTON_EAST),
                          [&] {
                              // A scene lets a declined action fall through: not taken, edge kept.
                              EXPECT_EQ(scene->received, std::vector<UIAction>{UIAction::Cancel});
                              EXPECT_FALSE(pollResults.back());
                              EXPECT_TRUE(pressedEdge(kEastSlot));
                          }},
                         {release(SDL_GAMEPAD_BUTTON_EAST), [&] { runNested(dialog); }},
                         {press(SDL_GAMEPAD_BUTTON_EAST),
                          [&] {
                              // This frame runs inside the dialog's nested loop, which the
                              // previous check started. The dialog is offered Cancel and declines
                              // it just as the scene did, but here the poll reports it as taken
                              // and clears the edge.
                              EXPECT_EQ(dialog->received, std::vector<UIAction>{UIAction::Cancel});
                              EXPECT_TRUE(pollResults.back()) << "a modal child consumes what it declines";
                              EXPECT_FALSE(pressedEdge(kEastSlot));
                          }},
                         {release(SDL_GAMEPAD_BUTTON_EAST), [&] { dialog->exitLoop(0); }},
                     });
    // The second Cancel went to the dialog alone; the scene still has just the one from the first
    // frame.
    EXPECT_EQ(scene->received.size(), 1u);
}

TEST_F(GamepadPollTest, WithoutAPadTheAnswerIsWhetherAModalChildIsOnTop)
{
    auto scene = std::make_shared<FocusWindow>();
    auto dialog = std::make_shared<FocusWindow>();
    scene->addChild(dialog);
    runFrames(scene, {
                         {[] { setGlobalInputMode(InputMode::Gamepad); },
                          [&] {
                              // The mode is set to Gamepad by hand before the poll, so finding
                              // None afterwards shows that the poll itself reset it. The answer is
                              // false because the scene has no modal child on top.
                              EXPECT_FALSE(pollResults.back());
                              EXPECT_EQ(globalInputMode(), InputMode::None) << "no pad, no gamepad mode";
                          }},
                         {{}, [&] { runNested(dialog); }},
                         {[] { setGlobalInputMode(InputMode::Gamepad); },
                          [&] {
                              // Same input as in the first frame, but now the dialog is on top and
                              // the answer turns true, although there was no pad and no action to
                              // take.
                              EXPECT_TRUE(pollResults.back());
                              EXPECT_EQ(globalInputMode(), InputMode::None);
                              dialog->exitLoop(0);
                          }},
                     });
    EXPECT_TRUE(scene->received.empty());
    EXPECT_TRUE(dialog->received.empty());
}

TEST(EdgeFallbackTest, HandleIsAskedAtMostTwiceAndNeverAfterASuccess)
{
    struct Case {
        const char* what;
        std::vector<bool> handleAnswers;  // empty: no handle
        int stop;                          // -1 none, else the answer
        int advance;                       // -1 none, else the answer
        bool result;
        int handleCalls;
        int stopCalls;
        int advanceCalls;
    };
    // The last row traced: handle declines, stop answers false, advance answers true, handle is
    // asked again and declines, so the result is false after 2, 1 and 1 calls. The first row gives
    // stop and advance too, and their counts of 0 show that without a handle neither is asked.
    const Case cases[] = {
        {"no handle", {}, 0, 1, false, 0, 0, 0},
        {"taken at once", {true}, 0, 1, true, 1, 0, 0},
        {"no stop", {false}, -1, 1, false, 1, 0, 0},
        {"stop says stop", {false}, 1, 1, false, 1, 1, 0},
        {"no advance", {false}, 0, -1, false, 1, 1, 0},
        {"advance fails", {false}, 0, 0, false, 1, 1, 1},
        {"second try taken", {false, true}, 0, 1, true, 2, 1, 1},
        {"second try declined", {false, false}, 0, 1, false, 2, 1, 1},
    };
    for (const Case& c : cases) {
        int handleCalls = 0;
        int stopCalls = 0;
        int advanceCalls = 0;
        std::function<bool(UIAction)> handle;
        // A callback that the row leaves out stays an empty std::function, which
        // runWithEdgeFallback must check for before calling it.
        if (!c.handleAnswers.empty())
            handle = [&](UIAction action) {
                EXPECT_EQ(action, UIAction::NextTab);
                // The old value of the counter picks the answer, so the first call reads entry 0.
                // A call past the end of the list answers false instead of reading out of bounds,
                // and the count check below then reports it.
                const std::size_t call = static_cast<std::size_t>(handleCalls++);
                return call < c.handleAnswers.size() && c.handleAnswers[call];
            };
        std::function<bool()> stop;
        if (c.stop >= 0)
            stop = [&] {
                ++stopCalls;
                return c.stop == 1;
            };
        std::function<bool()> advance;
        if (c.advance >= 0)
            advance = [&] {
                ++advanceCalls;
                return c.advance == 1;
            };
        EXPECT_EQ(runWithEdgeFallback(UIAction::NextTab, handle, stop, advance), c.result) << c.what;
        EXPECT_EQ(handleCalls, c.handleCalls) << c.what;
        EXPECT_EQ(stopCalls, c.stopCalls) << c.what;
        EXPECT_EQ(advanceCalls, c.advanceCalls) << c.what;
    }
}

}  // namespace
