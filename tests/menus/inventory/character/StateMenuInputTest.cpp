// The state page's input: the selector stepping through the selectable
// partners by clicks and by the pad's Confirm, the two focus targets the
// menu controller moves between, and a refused attribute point window.
#include "StateWorld.h"

#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace StateTest {
namespace {

// An attribute point window that refuses to open: it notes the attempt and returns false without
// showing itself. The constructors are inherited, so the log and the window's name are given as
// for the ordinary double.
class RefusingAttributePoints : public TestSupport::AttributePointDouble {
public:
    using AttributePointDouble::AttributePointDouble;
    bool open(const std::shared_ptr<Element>&, const std::shared_ptr<Element>&) override
    {
        // The entry is counted together with the window's name, as "attributePoints.refused".
        note("refused");
        return false;
    }
};

// Two partners need three clicks for a full round: A, B, then null, which stands for the player.
// The partners come in the order they were added.
TEST_F(StateWindowTest, SelectorClicksStepThroughTheSelectablePartnersAndBackToThePlayer)
{
    StateWorld w;
    const auto a = w.addPartner("A");
    const auto b = w.addPartner("B");
    w.open();
    ASSERT_TRUE(w.state().characterSelector);
    const TextButton& selector = *w.state().characterSelector;
    std::vector<std::shared_ptr<NPC>> shown;
    std::vector<Frame> frames;
    for (int i = 0; i < 3; ++i) {
        for (Frame& frame : StateWorld::click(selector))
            frames.push_back(frame);
        // A frame of its own after each click reads the partner, so every step is recorded and not
        // just the last.
        frames.push_back({{}, [&w, &shown] { shown.push_back(w.equip().selectedPartner()); }});
    }
    w.world.runFrames(frames);
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<NPC>>{a, b, nullptr}));
}

TEST_F(StateWindowTest, ThePadsConfirmOnTheSelectorStepsTheCharacter)
{
    StateWorld w;
    const auto a = w.addPartner("A");
    const auto b = w.addPartner("B");
    w.world.connectPad();
    w.open();
    std::vector<std::shared_ptr<NPC>> shown;
    std::vector<Frame> frames;
    for (int i = 0; i < 3; ++i) {
        // The focus is set again before every press, so each Confirm reaches the selector wherever
        // the step before left the focus.
        frames.push_back({[&w] {
                              w.world.controller().focusMenuElement(w.world.controller().stateMenu,
                                                                    w.state().characterSelector);
                              w.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true);
                          },
                          {}});
        // The button is released before the next round, which makes the three rounds three
        // presses. The partner is read after the release.
        frames.push_back({[&w] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false); },
                          [&w, &shown] { shown.push_back(w.equip().selectedPartner()); }});
    }
    w.world.runFrames(frames);
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<NPC>>{a, b, nullptr}));
}

// The selector comes first in the list of targets, yet entering the page lands on the attribute
// button. Entering with 0 is accepted, with 1 refused, and a refusal leaves the page without
// focus.
TEST_F(StateWindowTest, TheFocusTargetsAreTheSelectorThenTheButton)
{
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; });
    w.addPartner("A");
    w.open();
    StateMenu& page = w.state();
    page.leaveControllerFocus();  // opening may have focused it
    EXPECT_FALSE(page.enterControllerFocus(1));
    EXPECT_FALSE(page.hasControllerFocus());
    ASSERT_TRUE(page.enterControllerFocus(0));
    EXPECT_EQ(page.focusedElement(), page.attributeButton);
    EXPECT_TRUE(page.attributeButton->focusHighlight);
    EXPECT_EQ(page.focusableElements(),
              (std::vector<std::shared_ptr<Element>>{page.characterSelector, page.attributeButton}));

    ASSERT_TRUE(page.focusElement(page.characterSelector));
    EXPECT_EQ(page.focusedElement(), page.characterSelector);
    EXPECT_FALSE(page.attributeButton->focusHighlight);

    // A hidden and disabled button can no longer take the focus, and the refused request must
    // leave the focus on the selector.
    page.attributeButton->visible = 0;
    page.attributeButton->inputEnabled = 0;
    EXPECT_FALSE(page.focusElement(page.attributeButton));
    EXPECT_EQ(page.focusedElement(), page.characterSelector);
    // An element that does not belong to the page is refused as well.
    EXPECT_FALSE(page.focusElement(std::make_shared<TextButton>()));

    page.leaveControllerFocus();
    EXPECT_FALSE(page.hasControllerFocus());
    EXPECT_FALSE(page.focusedElement());
}

// The return value tells who deals with an action: Confirm is handled by the page and opens the
// window once, while Cancel and Down return false and stay with the caller.
TEST_F(StateWindowTest, ConfirmOnTheButtonOpensTheAttributeWindowAndOtherActionsAreLeft)
{
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; });
    w.open();
    ASSERT_TRUE(w.state().enterControllerFocus(0));
    EXPECT_FALSE(w.state().onHandleUIAction(UIAction::Cancel));
    EXPECT_FALSE(w.state().onHandleUIAction(UIAction::Down));
    EXPECT_TRUE(w.state().onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(w.world.log.count("attributePoints.open"), 1);
}

// When the window refuses, Confirm itself returns false, and the page stays visible with the focus
// still on its button.
TEST_F(StateWindowTest, ARefusedAttributeWindowChangesNothing)
{
    // Declared before the world so that it outlives it: the factory below captures this log by
    // reference and hands it to the window.
    TestSupport::MenuCallLog refusals;
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; }, nullptr,
                 [&refusals](MenuController::WindowFactories& factories) {
                     factories.attributePointMenu = [&refusals] {
                         auto window = std::make_shared<RefusingAttributePoints>(refusals, "attributePoints", Rect{});
                         // Starts hidden, and since the refusing open() never changes that, the
                         // window stays so.
                         window->visible = 0;
                         return window;
                     };
                 });
    w.open();
    ASSERT_TRUE(w.state().enterControllerFocus(0));
    EXPECT_FALSE(w.state().onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(refusals.count("attributePoints.refused"), 1);
    EXPECT_TRUE(w.state().visible);
    EXPECT_EQ(w.state().focusedElement(), w.state().attributeButton);
}

}  // namespace
}  // namespace StateTest
