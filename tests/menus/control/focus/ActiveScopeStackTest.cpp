// Which window shows the controller focus frame: the active-scope stack in
// a running loop with a virtual gamepad, the Item focus frame read back from
// the drawn screen, scopes destroyed while on the stack, pointer presses
// and callbacks that rebuild their own scope.
#include "MenuLoopFixture.h"

namespace {

using MenuTest::FocusWindow;

class ActiveScopeStackTest : public MenuTest::MenuLoopTest {
protected:
    // The game scene with a window of two slots (a1 above a2, focused on
    // a1), and a dialog of two slots beside them that focuses its first
    // slot when its modal loop starts.
    void SetUp() override
    {
        MenuLoopTest::SetUp();
        scene = std::make_shared<FocusWindow>();
        scene->makeScene(kScreenWidth, kScreenHeight);
        a1 = scene->addSlot("a1", 100, 100);
        a2 = scene->addSlot("a2", 100, 200);
        ASSERT_TRUE(scene->scope.restoreFocus());
        dialog = std::make_shared<FocusWindow>();
        d1 = dialog->addSlot("d1", 300, 100);
        d2 = dialog->addSlot("d2", 300, 200);
        dialog->onStart = [this] { dialog->scope.restoreFocus(); };
        scene->addChild(dialog);
    }

    void TearDown() override
    {
        dialog.reset();
        scene.reset();
        MenuLoopTest::TearDown();
    }

    // Frames that move the scene's focus down to a2 with the pad.
    std::vector<Frame> sceneFocusesA2()
    {
        return {
            {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
             [this] {
                 EXPECT_TRUE(showsFocusFrame(*a2));
                 EXPECT_FALSE(showsFocusFrame(*a1));
             }},
            {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
        };
    }

    // The dialog's frames while it runs: it showed d1 at once, then moves to
    // d2 with the pad, the window below staying dark; the last frame ends it.
    std::vector<Frame> dialogMovesToD2()
    {
        return {
            {{},
             [this] {
                 EXPECT_TRUE(showsFocusFrame(*d1)) << "opened in gamepad mode: shown at once";
                 EXPECT_FALSE(showsFocusFrame(*a2)) << "the window below gave its highlight up";
                 EXPECT_FALSE(scene->scope.isHighlightVisible());
                 EXPECT_EQ(scene->scope.focusedName(), "a2") << "but kept its focus";
             }},
            {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
             [this] {
                 EXPECT_EQ(dialog->received, std::vector<UIAction>{UIAction::Down});
                 EXPECT_TRUE(showsFocusFrame(*d2));
                 EXPECT_FALSE(showsFocusFrame(*d1));
                 EXPECT_FALSE(showsFocusFrame(*a2));
             }},
            {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), [this] { dialog->exitLoop(0); }},
        };
    }

    static std::vector<Frame> joined(std::vector<std::vector<Frame>> parts)
    {
        std::vector<Frame> frames;
        for (auto& part : parts)
            for (auto& frame : part)
                frames.push_back(std::move(frame));
        return frames;
    }

    std::shared_ptr<FocusWindow> scene;
    std::shared_ptr<FocusWindow> dialog;
    std::shared_ptr<Item> a1, a2, d1, d2;
};

TEST_F(ActiveScopeStackTest, ADialogTakesTheHighlightAndGivesItBackWhenDeactivated)
{
    connectPad();
    runFrames(scene, joined({
                         sceneFocusesA2(),
                         {{{},
                           [this] {
                               runNested(dialog);
                               dialog->scope.deactivate();
                               EXPECT_FALSE(dialog->scope.isHighlightVisible());
                               EXPECT_EQ(d2->focusHighlight, 0);
                               scene->removeChild(dialog);
                           }}},
                         dialogMovesToD2(),
                         {{{},
                           [this] {
                               EXPECT_TRUE(showsFocusFrame(*a2)) << "back on the entry it had";
                               EXPECT_TRUE(scene->scope.isHighlightVisible());
                           }},
                          {press(SDL_GAMEPAD_BUTTON_DPAD_UP),
                           [this] {
                               EXPECT_TRUE(showsFocusFrame(*a1));
                               EXPECT_FALSE(showsFocusFrame(*a2));
                           }},
                          {release(SDL_GAMEPAD_BUTTON_DPAD_UP), {}}},
                     }));
    EXPECT_TRUE(scene->received.size() == 2u);
}

// Under AddressSanitizer: a dead scope left on the stack would be read when
// the next scope takes the top.
TEST_F(ActiveScopeStackTest, AScopeDestroyedOnTopLeavesTheStackAndTheOneBelowShowsAgain)
{
    connectPad();
    runFrames(scene, joined({
                         sceneFocusesA2(),
                         {{{},
                           [this] {
                               runNested(dialog);
                               scene->removeChild(dialog);
                               dialog.reset();  // the scope goes with its window
                               EXPECT_EQ(a2->focusHighlight, 1);
                           }}},
                         dialogMovesToD2(),
                         {{{}, [this] { EXPECT_TRUE(showsFocusFrame(*a2)); }},
                          {press(SDL_GAMEPAD_BUTTON_DPAD_UP), [this] { EXPECT_TRUE(showsFocusFrame(*a1)); }},
                          {release(SDL_GAMEPAD_BUTTON_DPAD_UP),
                           [this] {
                               // A new scope takes the top over the scene's.
                               FocusWindow late;
                               const auto slot = late.addSlot("late", 500, 100);
                               ASSERT_TRUE(late.scope.restoreFocus());
                               EXPECT_EQ(slot->focusHighlight, 1);
                               EXPECT_EQ(a1->focusHighlight, 0);
                           }},
                          {{}, [this] { EXPECT_TRUE(showsFocusFrame(*a1)) << "the late scope went, a1 is back"; }}},
                     }));
}

TEST_F(ActiveScopeStackTest, APointerPressFocusesTheNewestScopeSilently)
{
    connectPad();
    // A second scope over the same slots, made after the scene's, and one
    // slot (z) only the scene has.
    UIFocusScope newer;
    newer.setFollowsInputMode(true);
    newer.addEntry("x", a1, {}, {}, {}, {});
    newer.addEntry("y", a2, {}, {}, {}, {});
    ASSERT_TRUE(newer.focusByName("y"));
    const auto z = scene->addSlot("z", 100, 300);
    scene->removeChild(dialog);
    runFrames(scene, {
                         {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), [this] { EXPECT_TRUE(showsFocusFrame(*a2)); }},
                         {[this] {
                              pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false);
                              MenuTest::pushMouseButton(true, 120, 120);
                          },
                          [&] {
                              EXPECT_EQ(globalInputMode(), InputMode::Pointer);
                              EXPECT_EQ(newer.focusedName(), "x") << "the newest scope holding the slot";
                              EXPECT_EQ(scene->scope.focusedName(), "a2");
                              EXPECT_FALSE(showsFocusFrame(*a1)) << "focus moves silently";
                              EXPECT_FALSE(showsFocusFrame(*a2));
                          }},
                         {[] {
                              MenuTest::pushMouseButton(false, 120, 120);
                              // A finger at (120, 320): only the scene holds z.
                              MenuTest::pushFinger(SDL_EVENT_FINGER_DOWN, 42, 120.0f / kScreenWidth,
                                                   320.0f / kScreenHeight);
                          },
                          [&] {
                              EXPECT_EQ(scene->scope.focusedName(), "z");
                              EXPECT_EQ(newer.focusedName(), "x");
                              EXPECT_FALSE(showsFocusFrame(*z));
                          }},
                         {[] {
                              MenuTest::pushFinger(SDL_EVENT_FINGER_UP, 42, 120.0f / kScreenWidth,
                                                   320.0f / kScreenHeight);
                          },
                          {}},
                     });
    // Pressed by nothing: no focus moves, and the mode is the pointer's.
    setGlobalInputMode(InputMode::Keyboard);
    EXPECT_FALSE(focusPressedElement(7));
    EXPECT_EQ(globalInputMode(), InputMode::Pointer);
}

// Under AddressSanitizer: the scope runs a copy of the callback, so the
// callback's captures outlive the clear that destroys the stored one.
TEST_F(ActiveScopeStackTest, ACancelCallbackMayClearAndRebuildItsOwnScope)
{
    auto window = scene;
    scene->removeChild(dialog);
    int rebuilt = 0;
    std::string seen;
    std::function<void()> rebuild;
    rebuild = [&, window, label = std::string(64, 'r')] {
        window->scope.clear();
        window->scope.addEntry("a1", a1, {}, {}, {}, {});
        window->scope.addEntry("a2", a2, {}, {}, {}, {});
        window->scope.setOnCancel(rebuild);
        window->scope.setPreferredFocus("a2");
        window->scope.restoreFocus();
        seen = label;  // read after the stored callback was destroyed
        ++rebuilt;
    };
    scene->scope.setOnCancel(rebuild);
    runFrames(scene, {
                         {[] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); },
                          [&] {
                              EXPECT_EQ(rebuilt, 1);
                              EXPECT_EQ(seen, std::string(64, 'r'));
                              EXPECT_EQ(scene->scope.focusedName(), "a2");
                          }},
                         {[] {
                              MenuTest::pushKey(SDL_SCANCODE_ESCAPE, false);
                              MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true);
                          },
                          [&] { EXPECT_EQ(rebuilt, 2) << "the rebuilt scope cancels again"; }},
                     });
    scene->scope.clear();  // the callback holds the window: break the cycle
}

TEST_F(ActiveScopeStackTest, AnActionOutsideAnyDispatchDropsTheMode)
{
    connectPad();
    scene->removeChild(dialog);
    runFrames(scene, {
                         {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN),
                          [this] {
                              EXPECT_TRUE(showsFocusFrame(*a2));
                              EXPECT_EQ(uiActionSource(), InputMode::None);
                              EXPECT_TRUE(scene->scope.handleUIAction(UIAction::Up));
                              EXPECT_EQ(globalInputMode(), InputMode::None);
                              EXPECT_EQ(scene->scope.focusedName(), "a1");
                              EXPECT_EQ(a1->focusHighlight, 0);
                              EXPECT_FALSE(scene->scope.isHighlightVisible());
                          }},
                         {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), [this] { EXPECT_FALSE(showsFocusFrame(*a1)); }},
                     });
}

}  // namespace
