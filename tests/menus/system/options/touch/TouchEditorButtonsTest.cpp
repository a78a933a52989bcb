// The touch layout editor's buttons: the skill and medicine key counts, a
// control hidden by a count losing the selection, the slot button's swap,
// resizing within 75 % and 125 % of the default size, and opening the
// editor only over shown touch controls.
#include "TouchEditorWorld.h"

#include "ui/element/ElementState.h"

#include <gtest/gtest.h>

namespace TouchEditorTest {
namespace {

// Drives the touch layout editor by clicking its buttons and reading back captions, key rectangles
// and its working layout. Stored settings must be in place before startEditor, while values set
// directly on a running editor, such as selected, input or medicineSlots, are mostly followed by
// refresh so that captions and rectangles are worked out anew. Tests with several cases tear the
// world down after each one, so no case inherits the layout of the one before.
TEST_F(TouchEditorTest, TheSkillKeyCountStepsThroughThreeToFive)
{
    struct Case {
        std::int32_t stored;
        std::vector<std::string> captions;
    };
    // The count goes up by one and wraps from 5 to 3. A stored 1 is not raised to 3 at once: the
    // clicks show 2, 3 and 4.
    for (const Case& c : {Case{3, {"4", "5", "3"}}, Case{1, {"2", "3", "4"}}}) {
        SCOPED_TRACE(c.stored);
        Config::settings().touchLayout.skillCount = c.stored;
        startEditor();
        std::vector<std::string> seen;
        for (int i = 0; i < 3; ++i) {
            click(TouchLayoutEditor::SkillCountButton);
            // Cuts off the fixed label by its length in bytes, leaving the number. A caption
            // shorter than the label would make substr throw.
            seen.push_back(caption(TouchLayoutEditor::SkillCountButton).substr(std::string("武功键数量 · ").size()));
        }
        EXPECT_EQ(seen, c.captions);
        world.reset();
        editor.reset();
    }
}

TEST_F(TouchEditorTest, TheMedicineKeyCountFollowsTheQuickSlots)
{
    struct Case {
        std::int32_t slots;
        std::vector<std::string> captions;  // the shown count, then after each click
        bool usable;
    };
    // The stored count of 3 is limited to the slots at hand. With 2 slots it shows 2, and the
    // clicks wrap to 0, then 1, then 2; with none it stays 0 and the button is disabled.
    const Case cases[] = {{2, {"2", "0", "1", "2"}, true}, {0, {"0", "0", "0", "0"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        Config::settings().touchLayout.medicineCount = 3;
        startEditor();
        // The slot number is replaced after the start, so refresh is needed before the first
        // caption is read.
        editor->medicineSlots = c.slots;
        editor->refresh();
        std::vector<std::string> seen{caption(TouchLayoutEditor::MedicineCountButton)};
        EXPECT_EQ(enabled(TouchLayoutEditor::MedicineCountButton), c.usable);
        for (int i = 0; i < 3; ++i) {
            click(TouchLayoutEditor::MedicineCountButton);
            seen.push_back(caption(TouchLayoutEditor::MedicineCountButton));
        }
        for (std::string& text : seen)
            text = text.substr(std::string("药键数量 · ").size());
        EXPECT_EQ(seen, c.captions);
        world.reset();
        editor.reset();
    }
}

// A selection left on a hidden key would let the buttons act on something the player cannot see,
// so it drops to -1, which means nothing is selected.
TEST_F(TouchEditorTest, AControlHiddenByACountLosesTheSelection)
{
    Config::settings().touchLayout.skillCount = 5;
    startEditor();
    const std::int32_t fifth = TouchControlId::firstSkillButton + 4;
    // Makes sure the fifth key is shown to begin with; otherwise losing the selection would prove
    // nothing.
    ASSERT_GT(editor->last.controlRects[static_cast<std::size_t>(fifth)].w, 0);
    editor->selected = fifth;
    editor->refresh();
    EXPECT_EQ(caption(TouchLayoutEditor::SlotButton), "武功键 · 底栏 5");
    click(TouchLayoutEditor::SkillCountButton);  // 5 -> 3
    EXPECT_EQ(editor->selected, -1);
    EXPECT_EQ(caption(TouchLayoutEditor::SlotButton), "请选择按键");
    EXPECT_FALSE(enabled(TouchLayoutEditor::SlotButton));
}

// The swap exchanges the slots and the placements of both keys, and the selection moves along to
// the second key. The player thus still has the same slot selected, at the same place on the
// screen.
TEST_F(TouchEditorTest, TheSlotButtonSwapsASkillKeyWithTheNextShownOnePlacementsIncluded)
{
    startEditor();
    const std::int32_t first = TouchControlId::firstSkillButton;
    const TouchControlPlacement moved{TouchControlPlacement::bottomRight, 1200, 900, 1400};
    editor->working.controls[static_cast<std::size_t>(first)] = moved;
    editor->selected = first;
    editor->refresh();
    ASSERT_TRUE(enabled(TouchLayoutEditor::SlotButton));
    click(TouchLayoutEditor::SlotButton);
    EXPECT_EQ(editor->working.skillSlots, (std::array<std::int32_t, 5>{1, 0, 2, 3, 4}));
    // The second key had no placement of its own, so after the swap the first has none and returns
    // to its default position.
    EXPECT_FALSE(editor->working.controls[static_cast<std::size_t>(first)].has_value());
    EXPECT_EQ(editor->working.controls[static_cast<std::size_t>(first + 1)], moved);
    EXPECT_EQ(editor->selected, first + 1);
}

TEST_F(TouchEditorTest, ResizingStaysBetween75And125PercentAroundTheCentreInsideTheArea)
{
    startEditor();
    // A control 40 wide by default, as the attack key in a layout of its own.
    const std::int32_t attack = TouchControlId::attackButton;
    TouchLayoutInput made = editor->input;
    made.obstacles.clear();
    // Empties the default rectangles, with the obstacles already cleared, so that neighbours do
    // not influence the widths measured below.
    for (Rect& rect : made.defaultRects)
        rect = Rect{};
    made.defaultRects[static_cast<std::size_t>(attack)] = Rect{300, 200, 40, 40};
    made.fastButtonRects = {Rect{20, 20, 60, 30}, Rect{84, 20, 60, 30}, Rect{148, 20, 60, 30}, Rect{212, 20, 60, 30}};
    editor->input = made;
    editor->refresh();
    const Rect natural = editor->last.controlRects[static_cast<std::size_t>(attack)];
    // Confirms that the layout leaves the key at its default 40, on which the expected widths are
    // based.
    ASSERT_EQ(natural.w, 40);
    editor->selected = attack;
    std::vector<std::int32_t> widths;
    for (int i = 0; i < 7; ++i) {
        click(TouchLayoutEditor::EnlargeButton);
        widths.push_back(editor->last.controlRects[static_cast<std::size_t>(attack)].w);
    }
    // Each click adds 2 pixels, 5 % of the default 40. Five clicks reach the limit of 50, and the
    // last two change nothing.
    EXPECT_EQ(widths, (std::vector<std::int32_t>{42, 44, 46, 48, 50, 50, 50}));
    const Rect grown = editor->last.controlRects[static_cast<std::size_t>(attack)];
    EXPECT_EQ(grown.x + grown.w / 2, natural.x + natural.w / 2) << "the centre stays";
    EXPECT_EQ(grown.h, grown.w);
    // Ten clicks lead from 50 down to 30, which is 75 % of 40; the two extra ones test the lower
    // limit.
    for (int i = 0; i < 12; ++i)
        click(TouchLayoutEditor::ShrinkButton);
    EXPECT_EQ(editor->last.controlRects[static_cast<std::size_t>(attack)].w, 30);

    // The interaction group keeps its shape (4 x 60 + 3 x 4 by 30).
    const std::int32_t group = TouchLayoutEditor::kInteractionGroup;
    const Rect strip = editor->last.controlRects[static_cast<std::size_t>(group)];
    ASSERT_GT(strip.w, 0);
    editor->selected = group;
    click(TouchLayoutEditor::EnlargeButton);
    const Rect wider = editor->last.controlRects[static_cast<std::size_t>(group)];
    EXPECT_GT(wider.w, strip.w);
    // The height follows the width in proportion and is rounded. For a strip of 252 by 30, a width
    // of 265 would give 31.5 and so 32; dividing in whole numbers would cut it to 31.
    EXPECT_EQ(wider.h, static_cast<int>(std::lround(static_cast<double>(strip.h) * wider.w / strip.w)));
    EXPECT_GE(wider.x, editor->area.x) << "inside the area";
    EXPECT_GE(wider.y, editor->area.y);
}

TEST_F(TouchEditorTest, TheEditorOpensOnlyOverShownTouchControlsAndHidesThePanelsMeanwhile)
{
    struct Case {
        const char* name;
        bool world;
        bool shown;
    };
    // The engine alone comes last: the fixture shuts it down.
    for (const Case& c : {Case{"touch controls hidden", true, false}, Case{"touch controls shown", true, true},
                          Case{"no game", false, false}}) {
        SCOPED_TRACE(c.name);
        if (c.world) {
            startWorld();
            controller = world->game().gameController();
            // The panels may not exist yet, and both the visibility call and the checks below
            // depend on them.
            if (!controller->joystickPanel)
                controller->createTouchPanels();
            controller->setTouchControlsVisible(c.shown);
        } else {
            startBare();
        }
        const auto option = std::make_shared<Option>(true);
        bool editorRan = false;
        bool panelsHidden = false;
        bool panelsBack = false;
        std::vector<Frame> frames;
        // The frames follow a fixed order: open the editor, look at it and press Escape, let a
        // frame pass, then see whether the panels are back.
        frames.push_back({{}, [&] { option->openTouchLayoutEditor(); }});
        // The editor's first frame, if it runs: Escape cancels it.
        frames.push_back({{}, [&] {
                              const auto& stack = ElementState::globals().runStack;
                              // The last entry of the run stack is the element whose loop is
                              // running, and an empty stack must be ruled out before calling back.
                              editorRan = !stack.empty() && dynamic_cast<TouchLayoutEditor*>(stack.back().get());
                              panelsHidden = controller && controller->joystickPanel && !controller->joystickPanel->visible;
                              if (editorRan) {
                                  TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true);
                                  TestSupport::pushKey(SDL_SCANCODE_ESCAPE, false);
                              }
                          }});
        frames.push_back({});
        frames.push_back({{}, [&] {
                              panelsBack = controller && controller->joystickPanel && controller->joystickPanel->visible;
                              // Never left running past the frames.
                              const auto& stack = ElementState::globals().runStack;
                              if (!stack.empty() && dynamic_cast<TouchLayoutEditor*>(stack.back().get()))
                                  stack.back()->exitLoop(kRanOut);
                          }});
        run(option, frames);
        EXPECT_EQ(editorRan, c.shown);
        // With the controls hidden from the start, panelsHidden is true without any editor, so
        // these two results say something only in the shown case.
        if (c.shown) {
            EXPECT_TRUE(panelsHidden);
            EXPECT_TRUE(panelsBack);
        }
        // Lets go of the controller before its world is destroyed. The case without a game also
        // relies on it being null, since the checks above test it first.
        controller.reset();
        world.reset();
    }
}

}  // namespace
}  // namespace TouchEditorTest
