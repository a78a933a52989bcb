// Slot grids over cells and a scroll bar from a menu file, driven by a
// virtual gamepad through the game's poll: paging at the edge rows and by
// screens, slot numbers and their callbacks, the focus across rebinds, the
// focus frame on screen, absurd scroll bars, and a window destroyed with
// its grid bound.
#include "SlotGridFixture.h"

#include <limits>

namespace {

using SlotTest::GridWindow;
using SlotTest::SlotGridTest;

// Each table row is one press of the pad with its own starting scroll and focus. The ten cells lie
// in rows of four (0-3, 4-7 and 8-9) and the bar runs from 0 to 5, so the expected values follow
// from whether a press meets an edge row and whether the bar still has room.
TEST_F(SlotGridTest, PagingAtTheEdgesAndByScreens)
{
    connectPad();
    auto window = tenSlotWindow();
    window->grid.bind(window->makeBinding());
    // The explicit link decides where Down from cell 9 goes once the bar is at Max: to cell 0.
    // Cell 7 has no link, so the same press from there falls to the spatial search and lands on 9.
    window->grid.linkSlots(9, UIFocusDirection::Down, 0);
    const PadInput up = button(SDL_GAMEPAD_BUTTON_DPAD_UP);
    const PadInput down = button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    const PadInput cancel = button(SDL_GAMEPAD_BUTTON_EAST);
    const PadInput pageUp = trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
    const PadInput pageDown = trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
    // The two hook counts differ by path. A direction press runs the before-focus hook once even
    // when it goes nowhere, and scrolling a row runs it a second time, hence 2. A trigger that
    // pages runs it once, and a trigger at the end of the bar runs neither hook.
    struct Case {
        const char* what;
        std::int32_t scroll;
        std::int32_t focus;
        SlotGridTest::PadInput input;
        bool taken;
        std::int32_t scrollAfter;
        std::int32_t focusAfter;
        int beforeFocusChanges;
        int afterPageChanges;
    };
    // PageDown from row 0 gives 0 + 3 = 3 and PageUp from row 4 gives 4 - 3 = 1, with the focus
    // kept on its cell. Cell 7 behaves as an edge cell although 8 and 9 lie in a lower row,
    // because the cell straight below it would be 11 and there are only ten.
    const Case cases[] = {
        {"PageDown pages one screen of 3 rows", 0, 0, pageDown, true, 3, 0, 1, 1},
        {"PageUp pages back", 4, 1, pageUp, true, 1, 1, 1, 1},
        {"Up on the first row above Min scrolls one row", 2, 1, up, true, 1, 1, 2, 1},
        {"Up on the first row at Min goes nowhere", 0, 1, up, false, 0, 1, 1, 0},
        {"Down on the last row below Max scrolls one row", 2, 8, down, true, 3, 8, 2, 1},
        {"Down on the last row at Max follows the neighbour", 5, 9, down, true, 5, 0, 1, 0},
        {"Down on the last row at Max moves by the spatial search", 5, 7, down, true, 5, 9,
         1, 0},
        {"an inner row moves without scrolling", 2, 1, down, true, 2, 5, 1, 0},
        {"PageDown at Max is used without any hook", 5, 3, pageDown, true, 5, 3, 0, 0},
        {"PageUp at Min likewise", 0, 3, pageUp, true, 0, 3, 0, 0},
        {"Cancel is left to the window", 2, 3, cancel, false, 2, 3, 0, 0},
    };
    // The presses are gathered first and run in one go on the same window, so scroll and focus
    // carry over from case to case. The lambdas hold references to the window and to elements of
    // the table, which both outlive the run.
    std::vector<SlotGridTest::Press> presses;
    for (const Case& c : cases) {
        presses.push_back(
            {c.input,
             [&window, &c] {
                 // Setup order matters: the bar first, then an active grid, then the focus, and
                 // the counters last, so that hooks run by the setup itself are not counted
                 // against the press.
                 window->scrollbar->setPosition(c.scroll);
                 ASSERT_TRUE(window->grid.isActive() || window->grid.activate());
                 ASSERT_TRUE(window->grid.focusSlotIndex(c.focus)) << c.what;
                 window->resetCounts();
             },
             [&window, &c] {
                 // Exactly one answer must have arrived before element 0 is read. A failed
                 // assertion leaves only this lambda, so later cases still run.
                 ASSERT_EQ(window->answers.size(), 1u) << c.what;
                 EXPECT_EQ(window->answers[0], c.taken) << c.what;
                 EXPECT_EQ(window->scrollbar->position, c.scrollAfter) << c.what;
                 EXPECT_EQ(window->grid.focusedSlotIndex(), c.focusAfter) << c.what;
                 EXPECT_EQ(window->beforeFocusChanges, c.beforeFocusChanges) << c.what;
                 EXPECT_EQ(window->afterPageChanges, c.afterPageChanges) << c.what;
                 EXPECT_EQ(window->pointerResets[0], c.afterPageChanges > 0) << c.what;
                 // The number follows the scrolled row as well as the cell: after PageDown from
                 // row 0 it is 3 * 4 + 0 = 12, though the focused position has not changed.
                 EXPECT_EQ(window->grid.focusedSlotNumber(), c.scrollAfter * 4 + c.focusAfter) << c.what;
             }});
    }
    runPresses(window, presses);
}

// Twelve cells in rows of four: the bottom row is full, so each of its
// cells (the first one too) is on the edge, and the row above is not.
TEST_F(SlotGridTest, EveryCellOfAFullBottomRowPagesAndTheRowAboveDoesNot)
{
    connectPad();
    // The menu file has to be written before the window is built from it.
    writeGridMenu(12, 4, {{"Min", "0"}, {"Max", "5"}, {"Position", "0"}, {"LineSize", "4"}, {"PageSize", "12"}});
    auto window = std::make_shared<GridWindow>(kMenu);
    ASSERT_EQ(window->cells.size(), 12u);
    window->grid.bind(window->makeBinding());
    const PadInput up = button(SDL_GAMEPAD_BUTTON_DPAD_UP);
    const PadInput down = button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    struct Case {
        std::int32_t focus;
        SlotGridTest::PadInput input;
        std::int32_t scrollAfter;
        std::int32_t focusAfter;
    };
    // From row 2, cells 8 and 11 going down scroll to 3 and cells 0 and 3 going up scroll to 1,
    // each keeping its position. Cells 7 and 4 have a cell below them, 7 + 4 = 11 and 4 + 4 = 8,
    // so only the focus moves.
    const Case cases[] = {
        {8, down, 3, 8}, {11, down, 3, 11}, {7, down, 2, 11}, {4, down, 2, 8},
        {0, up, 1, 0},   {3, up, 1, 3},     {4, up, 2, 0},    {11, up, 2, 7},
    };
    std::vector<SlotGridTest::Press> presses;
    for (const Case& c : cases) {
        presses.push_back({c.input,
                           [&window, &c] {
                               // Row 2 lies inside the 0 to 5 range, so the bar has room both ways
                               // and an unchanged position can't be blamed on a limit.
                               window->scrollbar->setPosition(2);
                               ASSERT_TRUE(window->grid.isActive() || window->grid.activate());
                               ASSERT_TRUE(window->grid.focusSlotIndex(c.focus));
                               window->resetCounts();
                           },
                           [&window, &c] {
                               SCOPED_TRACE(::testing::Message() << "from cell " << c.focus);
                               EXPECT_EQ(window->scrollbar->position, c.scrollAfter);
                               EXPECT_EQ(window->grid.focusedSlotIndex(), c.focusAfter);
                               EXPECT_EQ(window->afterPageChanges, c.scrollAfter != 2 ? 1 : 0);
                           }});
    }
    runPresses(window, presses);
}

// Two bound positions are left without a component, and the bar stays at row 0 so that slot number
// and position are equal. The last part binds again without a number function to separate focus,
// which still works, from the callbacks and marks, which need a number.
TEST_F(SlotGridTest, SlotNumbersDecideWhatRunsAndWhatIsMarked)
{
    connectPad();
    auto window = tenSlotWindow();
    SlotGridBinding binding = window->makeBinding();
    binding.slots[2] = nullptr;
    binding.slots[5] = nullptr;
    window->grid.bind(std::move(binding));
    SlotGridController& grid = window->grid;

    // Cells without a component: no entry, no number, never focused or marked.
    EXPECT_EQ(grid.scope().entries().size(), 8u);
    // A negative index from find means that the scope has no entry of that name.
    EXPECT_LT(grid.scope().find("slot-2"), 0);
    EXPECT_EQ(grid.slotNumber(2), -1);
    EXPECT_EQ(grid.slotNumber(3), 3);
    for (const std::int32_t outside : {-1, 10})
        EXPECT_EQ(grid.slotNumber(outside), -1);
    ASSERT_TRUE(grid.activate());
    for (const std::int32_t position : {2, 10, -1})
        EXPECT_FALSE(grid.focusSlotIndex(position)) << position;
    EXPECT_FALSE(grid.focusSlotNumber(2)) << "only a cell without a component shows number 2";
    EXPECT_FALSE(grid.focusSlotNumber(-1));
    EXPECT_TRUE(grid.focusSlotNumber(3));
    EXPECT_EQ(grid.focusedSlotIndex(), 3);
    // The predicate also accepts number 2, yet cell 2 must stay unmarked: it still exists in the
    // window, but its place in the binding is empty.
    grid.applyTransferMarks([](std::int32_t number) { return number == 4 || number == 2; });
    for (std::size_t n = 0; n < window->cells.size(); ++n)
        EXPECT_EQ(window->cells[n]->marked, n == 4) << n;

    // The slot callbacks get the number and the position.
    runPresses(window, {{button(SDL_GAMEPAD_BUTTON_SOUTH), {}, {}},
                        {button(SDL_GAMEPAD_BUTTON_WEST), {}, {}},
                        {button(SDL_GAMEPAD_BUTTON_NORTH), {}, {}}});
    EXPECT_EQ(window->calls, (std::vector<std::string>{"confirm 3 3", "secondary 3 3", "tertiary 3 3"}));

    // Explicit links only between named positions.
    grid.linkSlots(-1, UIFocusDirection::Down, 0);
    grid.linkSlots(0, UIFocusDirection::Down, 10);
    grid.linkSlots(0, UIFocusDirection::Down, 2);
    grid.linkSlots(5, UIFocusDirection::Down, 0);
    // This is a reference into the scope's entries, so the link made below shows through it
    // without another lookup. It is read only before the next bind.
    const auto& first = grid.scope().entries()[static_cast<std::size_t>(grid.scope().find("slot-0"))];
    EXPECT_TRUE(first.neighbours[static_cast<std::size_t>(UIFocusDirection::Down)].empty());
    grid.linkSlots(0, UIFocusDirection::Down, 9);
    EXPECT_EQ(first.neighbours[static_cast<std::size_t>(UIFocusDirection::Down)], "slot-9");
    EXPECT_TRUE(first.neighbours[static_cast<std::size_t>(UIFocusDirection::Up)].empty()) << "one direction only";

    // Without a slotNumber function nothing runs and every mark is off.
    SlotGridBinding unnumbered = window->makeBinding();
    unnumbered.slotNumber = nullptr;
    grid.bind(std::move(unnumbered));
    // Every mark is set beforehand, so the check proves that applying marks clears them even
    // though the predicate accepts any number.
    for (const auto& cell : window->cells)
        cell->marked = true;
    grid.applyTransferMarks([](std::int32_t) { return true; });
    for (const auto& cell : window->cells)
        EXPECT_FALSE(cell->marked);
    EXPECT_FALSE(grid.focusSlotNumber(0));
    ASSERT_TRUE(grid.activate());
    // With no numbers to compare, position is what remains to restore the focus by.
    EXPECT_EQ(grid.focusedSlotIndex(), 3) << "the rebind kept the focused position";
    window->resetCounts();
    runPresses(window, {{button(SDL_GAMEPAD_BUTTON_SOUTH), {}, {}},
                        {button(SDL_GAMEPAD_BUTTON_WEST), {}, {}},
                        {button(SDL_GAMEPAD_BUTTON_NORTH), {}, {}}});
    EXPECT_EQ(window->answers, (std::vector<bool>{true, true, true})) << "the cells take the actions";
    EXPECT_TRUE(window->calls.empty());
    EXPECT_EQ(grid.focusedSlotNumber(), -1);
}

// Binding again looks for the old focus in three steps: the same slot number, then the same
// position, then any cell that can take the focus. The scroll position has to survive too,
// although the rebuilt window brings a fresh bar.
TEST_F(SlotGridTest, ARebindRestoresTheSlotThenThePositionThenAnyFocus)
{
    auto window = tenSlotWindow();
    SlotGridController& grid = window->grid;
    grid.bind(window->makeBinding());
    window->scrollbar->setPosition(2);
    ASSERT_TRUE(grid.activate());
    EXPECT_EQ(grid.focusedSlotIndex(), 0) << "the first cell is preferred";

    struct Case {
        const char* what;
        std::int32_t focus;         // before the rebind; its number is 8 + focus
        std::int64_t numberOffset;  // after the rebind
        std::int32_t hidden;        // a new cell hidden, or -1
        std::int32_t focusAfter;
    };
    // At row 2 the numbers start at 8. Focus 5 is number 13; with offset 4 the cells show 12 to
    // 21, so 13 is now at position 1. Had the bar stayed at row 0, it would be at position 9.
    // Offsets 100 and 200 remove the old number altogether, and hiding cell 7 rules out the
    // position as well.
    const Case cases[] = {
        {"the same slot number at another position", 5, 4, -1, 1},
        {"the same position when the number is gone", 6, 100, -1, 6},
        {"whatever the scope can focus when that cell cannot", 7, 200, 7, 0},
    };
    for (const Case& c : cases) {
        window->numberOffset = 0;
        ASSERT_TRUE(grid.focusSlotIndex(c.focus));
        // The window rebuilds its cells on another page: a new scroll bar at 0.
        window->numberOffset = c.numberOffset;
        window->rebuild();
        // Hiding comes after the rebuild, since the rebuild replaces the cells, and before the
        // bind and activation that choose the focus.
        if (c.hidden >= 0)
            window->cells[static_cast<std::size_t>(c.hidden)]->visible = 0;
        // Starting from 0 shows that the 2 expected below is put there by the bind. Restoring it
        // counts as one page change but not as a focus change, and the grid stays inactive until
        // it is activated.
        ASSERT_EQ(window->scrollbar->position, 0);
        window->resetCounts();
        grid.bind(window->makeBinding());
        EXPECT_EQ(window->scrollbar->position, 2) << c.what;
        EXPECT_EQ(window->afterPageChanges, 1) << c.what;
        EXPECT_EQ(window->beforeFocusChanges, 0) << c.what;
        EXPECT_FALSE(grid.isActive()) << c.what;
        ASSERT_TRUE(grid.activate()) << c.what;
        EXPECT_EQ(grid.focusedSlotIndex(), c.focusAfter) << c.what;
        // Comparing the element itself, not just its index, shows that the focus is on a cell of
        // the rebuilt window and not on an old one.
        EXPECT_EQ(grid.focusedElement(), window->cells[static_cast<std::size_t>(c.focusAfter)]) << c.what;
    }

    // Nothing focusable: activation fails and the grid stays inactive.
    for (const auto& cell : window->cells)
        cell->visible = 0;
    grid.bind(window->makeBinding());
    EXPECT_FALSE(grid.activate());
    EXPECT_FALSE(grid.isActive());
    EXPECT_FALSE(grid.hasFocus());
    EXPECT_FALSE(grid.handleUIAction(UIAction::Confirm));
    EXPECT_FALSE(grid.focusElement(window->cells[0]));
}

// Right moves the focus from cell 0 to 1, then Down moves it one row of four on, to 5. Each press
// is held in one step and released in the next, so that it counts as a single move.
TEST_F(SlotGridTest, TheFocusFrameShowsOnTheFocusedCellInGamepadMode)
{
    connectPad();
    auto window = tenSlotWindow();
    window->grid.bind(window->makeBinding());
    ASSERT_TRUE(window->grid.activate());
    const auto& cells = window->cells;
    const auto hold = [this](SDL_GamepadButton code, bool down) { pad->setButton(code, down); };
    // The pixels are read one frame after the move: the frame that handles
    // the press may have drawn its cells before the pad's event arrived.
    runFrames(window, {{[&] { hold(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, true); }, {}},
                       {[&] { hold(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, false); }, {}},
                       {{},
                        [&] {
                            EXPECT_EQ(window->grid.focusedSlotIndex(), 1);
                            EXPECT_TRUE(window->grid.hasFocus());
                            EXPECT_TRUE(showsFocusFrame(*cells[1]));
                            EXPECT_FALSE(showsFocusFrame(*cells[0]));
                            EXPECT_FALSE(showsFocusFrame(*cells[5]));
                        }},
                       {[&] { hold(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true); }, {}},
                       {[&] { hold(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false); }, {}},
                       {{},
                        [&] {
                            EXPECT_EQ(window->grid.focusedSlotIndex(), 5);
                            // The frame moves with the highlight; its pixels
                            // are read back after the first move above.
                            EXPECT_EQ(cells[5]->focusHighlight, 1);
                            EXPECT_EQ(cells[1]->focusHighlight, 0);
                        }}});
    // Deactivating must also take the highlight off the cell, or it would keep its frame while the
    // grid has no focus.
    window->grid.deactivate();
    EXPECT_FALSE(window->grid.hasFocus());
    EXPECT_EQ(cells[5]->focusHighlight, 0);
}

// Each case puts a bar value at or beyond a sensible limit, then presses through both edges. What
// must hold after every press is that some cell is focused and the bar lies within its own range,
// not that it reaches a particular row.
TEST_F(SlotGridTest, AbsurdScrollBarsNeitherOverflowNorLoseTheFocus)
{
    connectPad();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* what;
        MenuTest::IniKeys scroll;
    };
    // The last two cases start one step from the limit of a 32-bit integer, so the first row
    // scroll reaches it and the paging after that would pass it if the sum were not bounded.
    const Case cases[] = {
        {"LineSize 0", {{"Min", "0"}, {"Max", "5"}, {"Position", "3"}, {"LineSize", "0"}}},
        {"LineSize -5", {{"Min", "0"}, {"Max", "5"}, {"Position", "3"}, {"LineSize", "-5"}}},
        {"LineSize at the limit", {{"Min", "0"}, {"Max", "5"}, {"Position", "3"}, {"LineSize", std::to_string(kMax)}}},
        {"Max at the limit",
         {{"Min", "0"}, {"Max", std::to_string(kMax)}, {"Position", std::to_string(kMax - 1)}, {"LineSize", "4"}}},
        {"Min at the limit",
         {{"Min", std::to_string(kMin)}, {"Max", "0"}, {"Position", std::to_string(kMin + 1)}, {"LineSize", "4"}}},
    };
    const PadInput up = button(SDL_GAMEPAD_BUTTON_DPAD_UP);
    const PadInput down = button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    const PadInput pageUp = trigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
    const PadInput pageDown = trigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
    for (const Case& c : cases) {
        writeGridMenu(10, 4, c.scroll);
        auto window = std::make_shared<GridWindow>(kMenu);
        SlotGridBinding binding = window->makeBinding();
        // Numbers here depend on the position alone. Row times columns, as in the other tests,
        // would give (kMax - 1) * 4, which does not fit in 32 bits.
        binding.slotNumber = [](std::int32_t position) { return position; };
        window->grid.bind(std::move(binding));
        ASSERT_TRUE(window->grid.activate()) << c.what;
        ASSERT_TRUE(window->grid.focusSlotIndex(9)) << c.what;
        const auto stillFocused = [&window, &c] {
            EXPECT_GE(window->grid.focusedSlotIndex(), 0) << c.what;
            EXPECT_TRUE(window->grid.hasFocus()) << c.what;
            const Scrollbar& bar = *window->scrollbar;
            EXPECT_TRUE(bar.position >= bar.min && bar.position <= bar.max) << c.what;
        };
        // Cell 9 is focused first so that Down meets the bottom edge. Before the first Up the
        // focus is put on cell 0, so that the upward presses meet the top edge.
        runPresses(window, {{down, {}, stillFocused},
                            {down, {}, stillFocused},
                            {pageDown, {}, stillFocused},
                            {up, [&window] { window->grid.focusSlotIndex(0); }, stillFocused},
                            {pageUp, {}, stillFocused},
                            {pageUp, {}, stillFocused},
                            {up, {}, stillFocused}});
        // Even a LineSize of 0 or -5 has to leave at least one column.
        EXPECT_GE(window->grid.columnCount(), 1) << c.what;
    }
}

// The grid's window is a child of another window with a focus scope of its own. The highlight must
// pass to the grid while it is in use and return when the child is destroyed without being unbound
// or deactivated first.
TEST_F(SlotGridTest, AWindowDestroyedWithItsGridBoundLeavesNothingBehind)
{
    connectPad();
    auto below = std::make_shared<MenuTest::FocusWindow>();
    const auto other = below->addSlot("other", 400, 300);
    below->scope.focusByName("other");
    auto window = tenSlotWindow();
    window->grid.bind(window->makeBinding());
    ASSERT_TRUE(window->grid.activate());
    below->addChild(window);
    // The grid's scope takes the highlight in gamepad mode.
    runPresses(below, {{button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT),
                        [&] {
                            // The handler refers to the local pointer and does not share
                            // ownership, so it can't keep the child alive. It must not run after
                            // the pointer is reset below.
                            below->handler = [&window](UIAction action) { return window->grid.handleUIAction(action); };
                            below->scope.setInputState(InputMode::Gamepad);
                        },
                        [&] {
                            EXPECT_TRUE(window->grid.hasFocus());
                            EXPECT_EQ(window->cells[1]->focusHighlight, 1);
                            EXPECT_EQ(other->focusHighlight, 0) << "the grid's scope took the highlight";
                        }}});
    // A weak pointer watches the focused cell without owning it. Removing the child and then
    // resetting the local pointer drops the owners, so a cell that survived would mean that the
    // grid or a scope still held it.
    const std::weak_ptr<Element> cell = window->cells[1];
    below->removeChild(window);
    window.reset();
    EXPECT_TRUE(cell.expired()) << "the grid kept no cell alive";
    EXPECT_EQ(other->focusHighlight, 1) << "the scope below takes the highlight back";
}

}  // namespace
