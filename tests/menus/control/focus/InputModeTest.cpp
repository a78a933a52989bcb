// The process-wide input mode as the game's hooks switch it: real mouse,
// finger and key events from SDL's queue, the engine's synthetic pointer
// record, buttons of a virtual gamepad and its removal.
#include "MenuLoopFixture.h"

#include <algorithm>

namespace {

using MenuTest::FocusWindow;

// Feeds mouse, finger, key and pad input through the loop and checks the process-wide input mode
// together with the focus highlights that depend on it. Tests queue frames whose first function
// sets a starting mode or pushes an event and whose second function checks the outcome. Because
// the mode is global, tables set it anew for each row instead of relying on what the row before
// left behind. The slot tests also read the scope's own input state, which can differ from what is
// visible.
class InputModeTest : public MenuTest::MenuLoopTest {
protected:
    // A scene with two slots, a above b, the scope focused on a.
    std::shared_ptr<FocusWindow> sceneWithSlots()
    {
        // The slots share an x and b lies 100 below a, so one press of D-pad Down moves the focus
        // from a to b.
        auto scene = std::make_shared<FocusWindow>();
        scene->makeScene(kScreenWidth, kScreenHeight);
        a = scene->addSlot("a", 100, 100);
        b = scene->addSlot("b", 100, 200);
        // No preferred entry is set, so the focus goes to the slot registered first; a must
        // therefore be added before b. EXPECT is used because ASSERT cannot return from a function
        // that has a result.
        EXPECT_TRUE(scene->scope.restoreFocus());
        return scene;
    }

    // Filled by sceneWithSlots and null before that, so tests must call it before they use a or b.
    std::shared_ptr<Item> a;
    std::shared_ptr<Item> b;
};

TEST_F(InputModeTest, PointerAndKeyEventsSwitchTheMode)
{
    struct Case {
        const char* what;
        std::function<void()> push;
        InputMode before;
        InputMode after;
    };
    // Wherever a switch is expected, before and after differ, so an event that is ignored fails
    // its row. The key-up row and the empty row start and end in the same mode and show that
    // neither changes it. A cancelled finger still counts as pointer input.
    const Case cases[] = {
        {"mouse motion", [] { MenuTest::pushMouseMotion(50, 60); }, InputMode::Keyboard, InputMode::Pointer},
        {"left button", [] { MenuTest::pushMouseButton(true, 50, 60); }, InputMode::Keyboard, InputMode::Pointer},
        {"right button up", [] { MenuTest::pushMouseButton(false, 50, 60, SDL_BUTTON_RIGHT); }, InputMode::Gamepad,
         InputMode::Pointer},
        {"finger down", [] { MenuTest::pushFinger(SDL_EVENT_FINGER_DOWN, 7, 0.5f, 0.5f); }, InputMode::Keyboard,
         InputMode::Pointer},
        {"finger cancel", [] { MenuTest::pushFinger(SDL_EVENT_FINGER_CANCELED, 7, 0.5f, 0.5f); }, InputMode::None,
         InputMode::Pointer},
        {"key down", [] { MenuTest::pushKey(SDL_SCANCODE_Q, true); }, InputMode::Pointer, InputMode::Keyboard},
        {"key up", [] { MenuTest::pushKey(SDL_SCANCODE_UP, false); }, InputMode::Pointer, InputMode::Pointer},
        {"nothing", [] {}, InputMode::Keyboard, InputMode::Keyboard},
    };
    auto scene = std::make_shared<FocusWindow>();
    std::vector<Frame> frames;
    // The frame functions hold references into cases, which is fine as long as the array lives
    // until runFrames returns.
    for (const Case& c : cases)
        frames.push_back({[&c] {
                              setGlobalInputMode(c.before);
                              c.push();
                          },
                          [&c] { EXPECT_EQ(globalInputMode(), c.after) << c.what; }});
    runFrames(scene, std::move(frames));
}

TEST_F(InputModeTest, AMouseAtRestKeepsTheGamepadHighlight)
{
    connectPad();
    auto scene = sceneWithSlots();
    runFrames(scene, {
                         {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                          [&] {
                              // The press does two things in one frame: it switches the mode to
                              // Gamepad and moves the focus from a to b.
                              EXPECT_EQ(globalInputMode(), InputMode::Gamepad);
                              EXPECT_TRUE(showsFocusFrame(*b));
                          }},
                         {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                         {{}, {}},
                         {{},
                          [&] {
                              // Two frames without new input have gone by since the press, the
                              // release and an idle one, so a resting mouse had its chance to take
                              // the mode over before this third look.
                              EXPECT_EQ(globalInputMode(), InputMode::Gamepad);
                              EXPECT_TRUE(scene->scope.isHighlightVisible());
                              EXPECT_TRUE(showsFocusFrame(*b));
                              EXPECT_FALSE(showsFocusFrame(*a));
                          }},
                     });
    // Makes sure the test is not empty: the synthetic mouse motion really was among the observed
    // events, and the mode held in spite of it.
    const bool sawRestingMouse = std::any_of(observed.begin(), observed.end(), [](const AEvent& event) {
        return event.synthetic && event.type == AEventType::MouseMotion;
    });
    EXPECT_TRUE(sawRestingMouse) << "every poll ends with the engine's pointer record";
    EXPECT_FALSE(isPointerEvent(observed.back())) << "the record is no pointer event";
}

TEST_F(InputModeTest, EveryPadButtonThatFeedsASlotMeansTheGamepad)
{
    connectPad();
    struct Case {
        SDL_GamepadButton button;
        InputMode after;
    };
    // A button need not produce a UI action to switch the mode. The stick buttons do so without
    // any action reaching the window, while Back and Guide leave the starting mode as it was.
    const Case cases[] = {
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, InputMode::Gamepad},   // a gameplay slot only
        {SDL_GAMEPAD_BUTTON_RIGHT_STICK, InputMode::Gamepad},  // likewise
        {SDL_GAMEPAD_BUTTON_WEST, InputMode::Gamepad},         // gameplay and menu slots
        {SDL_GAMEPAD_BUTTON_BACK, InputMode::Keyboard},        // feeds no slot
        {SDL_GAMEPAD_BUTTON_GUIDE, InputMode::Keyboard},       // likewise
    };
    auto scene = std::make_shared<FocusWindow>();
    scene->handler = [](UIAction) { return false; };
    std::vector<Frame> frames;
    for (const Case& c : cases) {
        frames.push_back({[this, &c] {
                              // Starts from Keyboard each time; otherwise the Gamepad mode left by
                              // the button before would hide a button that switches nothing.
                              setGlobalInputMode(InputMode::Keyboard);
                              pad->setButton(c.button, true);
                          },
                          [&c] { EXPECT_EQ(globalInputMode(), c.after) << "button " << c.button; }});
        // Each button is released in a frame of its own, so the next one is pressed alone.
        frames.push_back({release(c.button), {}});
    }
    runFrames(scene, std::move(frames));
    // The list gathers the actions of all five buttons, so a single Secondary also proves that the
    // others gave none.
    EXPECT_EQ(scene->received, std::vector<UIAction>{UIAction::Secondary}) << "only the west button is a menu button";
}

TEST_F(InputModeTest, UnpluggingThePadFallsBackAndHidesEveryGamepadHighlight)
{
    connectPad();
    auto scene = sceneWithSlots();
    // A second window that showed its highlight before the scene took the
    // top of the active stack: hidden now, but still in Gamepad state.
    auto other = std::make_shared<FocusWindow>();
    const auto otherSlot = other->addSlot("o", 300, 100);
    scene->addChild(other);
    // A scope that does not follow the input mode always shows its highlight.
    auto fixed = std::make_shared<FocusWindow>();
    fixed->scope.setFollowsInputMode(false);
    const auto fixedSlot = fixed->addSlot("f", 400, 100);
    scene->addChild(fixed);
    // Done before any frame has run and with no mode set here: this scope does not need the
    // Gamepad mode to show its frame.
    ASSERT_TRUE(fixed->scope.restoreFocus());

    runFrames(scene, {
                         {[&] {
                              // The mode has to be Gamepad before other restores its focus,
                              // because its scope follows the mode and would not show the
                              // highlight otherwise. A failing ASSERT in here leaves only this
                              // lambda, so the button press below would be skipped.
                              setGlobalInputMode(InputMode::Gamepad);
                              ASSERT_TRUE(other->scope.restoreFocus());
                              ASSERT_TRUE(other->scope.isHighlightVisible());
                              pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true);
                          },
                          [&] {
                              EXPECT_TRUE(showsFocusFrame(*b));
                              EXPECT_FALSE(showsFocusFrame(*otherSlot)) << "the scene took the highlight";
                              // The hidden scope still remembers Gamepad. This leftover state is
                              // what the unplugging has to clear as well, not just the highlight
                              // on screen.
                              EXPECT_EQ(other->scope.inputState(), InputMode::Gamepad);
                          }},
                         {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                         {[&] { pad->unplug(); },
                          [&] {
                              EXPECT_EQ(globalInputMode(), InputMode::None);
                              EXPECT_FALSE(showsFocusFrame(*b));
                              // Looks at the element's own field too, so the highlight is gone
                              // from the slot and not merely undrawn.
                              EXPECT_EQ(b->focusHighlight, 0);
                              EXPECT_FALSE(scene->scope.isHighlightVisible());
                              EXPECT_EQ(scene->scope.inputState(), InputMode::None);
                              EXPECT_EQ(other->scope.inputState(), InputMode::None);
                              // Losing the pad hides the highlight but does not move the focus
                              // back to a; b is still the entry the next action would start from.
                              EXPECT_EQ(scene->scope.focusedName(), "b") << "the focus itself stays";
                              EXPECT_TRUE(showsFocusFrame(*fixedSlot));
                          }},
                     });
}

}  // namespace
