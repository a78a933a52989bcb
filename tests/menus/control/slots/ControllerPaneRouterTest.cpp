// The pane router over three slot grids of one window (three cells each,
// from a menu file): which pane is current after tabs, activations that
// fail and re-registrations, focus asked for an element, and the router
// destroyed before and after the window that owns its grids.
#include "SlotGridFixture.h"

#include "menus/control/slots/ControllerPaneRouter.h"

#include <array>

namespace {

using SlotTest::GridWindow;

// A grid that counts how often it was entered and left.
class CountingGrid : public SlotGridController {
public:
    bool activate() override
    {
        ++enters;
        return SlotGridController::activate();
    }
    void deactivate() override
    {
        ++leaves;
        SlotGridController::deactivate();
    }

    int enters = 0;
    int leaves = 0;
};

// A window whose nine cells form three panes of three, each a grid.
class PaneWindow : public GridWindow {
public:
    explicit PaneWindow(const std::string& menu) : GridWindow(menu)
    {
        for (std::size_t pane = 0; pane < panes.size(); ++pane) {
            SlotGridBinding binding;
            binding.namePrefix = "pane" + std::to_string(pane) + "-";
            binding.slots.assign(cells.begin() + static_cast<std::ptrdiff_t>(3 * pane),
                                 cells.begin() + static_cast<std::ptrdiff_t>(3 * pane + 3));
            binding.columns = 3;
            binding.slotNumber = [](std::int32_t position) { return position; };
            panes[pane].bind(std::move(binding));
        }
    }

    // Hides or shows every cell of a pane.
    void showPane(std::size_t pane, bool shown)
    {
        for (std::size_t n = 3 * pane; n < 3 * pane + 3; ++n)
            cells[n]->visible = shown ? 1 : 0;
    }

    std::array<CountingGrid, 3> panes;
};

class ControllerPaneRouterTest : public SlotTest::SlotGridTest {
protected:
    std::shared_ptr<PaneWindow> paneWindow()
    {
        writeGridMenu(9, 3, {});
        return std::make_shared<PaneWindow>(kMenu);
    }

    // Registers the window's three grids; `available` says which may be used.
    static void registerPanes(ControllerPaneRouter& router, PaneWindow& window, std::array<bool, 3>* available)
    {
        for (std::int32_t id = 0; id < 3; ++id) {
            std::function<bool()> usable;
            if (available)
                usable = [available, id] { return (*available)[static_cast<std::size_t>(id)]; };
            router.registerTargetPane(id, window.panes[static_cast<std::size_t>(id)], usable, {});
        }
    }

    static std::array<int, 3> enters(const PaneWindow& window)
    {
        return {window.panes[0].enters, window.panes[1].enters, window.panes[2].enters};
    }
    static std::array<int, 3> leaves(const PaneWindow& window)
    {
        return {window.panes[0].leaves, window.panes[1].leaves, window.panes[2].leaves};
    }
};

TEST_F(ControllerPaneRouterTest, TabsCycleTheUsablePanesOrAreLeftToTheWindow)
{
    connectPad();
    const PadInput next = button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    const PadInput previous = button(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);

    // Panes 0, 1 (unavailable) and 2, current 2.
    auto window = paneWindow();
    std::array<bool, 3> available{true, false, true};
    ControllerPaneRouter router(ControllerPaneRouter::TabMode::CyclePanes);
    registerPanes(router, *window, &available);
    window->target = &router;
    ASSERT_TRUE(router.activatePane(2));
    runPresses(window, {{next, {}, [&] { EXPECT_EQ(router.currentPane(), 0) << "wrapped, pane 1 skipped"; }},
                        {previous, {}, [&] { EXPECT_EQ(router.currentPane(), 2); }}});
    EXPECT_EQ(window->answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(router.focusedElement(), window->cells[6]);
    EXPECT_EQ(enters(*window), (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(leaves(*window), (std::array<int, 3>{1, 0, 1}));

    // One pane: the tab is used and nothing changes.
    auto single = paneWindow();
    ControllerPaneRouter one(ControllerPaneRouter::TabMode::CyclePanes);
    one.registerTargetPane(0, single->panes[0], {}, {});
    single->target = &one;
    ASSERT_TRUE(one.activate());
    runPresses(single, {{next, {}, {}}});
    EXPECT_EQ(single->answers, std::vector<bool>{true});
    EXPECT_EQ(one.currentPane(), 0);
    EXPECT_EQ(single->panes[0].enters, 1);
    EXPECT_EQ(single->panes[0].leaves, 0);

    // Tabs left to the window: declined without activating anything.
    auto keeper = paneWindow();
    ControllerPaneRouter leaving(ControllerPaneRouter::TabMode::LeaveTabs);
    registerPanes(leaving, *keeper, nullptr);
    keeper->target = &leaving;
    runPresses(keeper, {{next, {}, {}}, {previous, {}, {}}});
    EXPECT_EQ(keeper->answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(leaving.isActive());
    EXPECT_EQ(enters(*keeper), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ControllerPaneRouterTest, FailedEntriesAndReRegistrations)
{
    auto window = paneWindow();
    ControllerPaneRouter router(ControllerPaneRouter::TabMode::CyclePanes);
    registerPanes(router, *window, nullptr);
    EXPECT_EQ(router.paneCount(), 3u);
    router.registerTargetPane(-1, window->panes[0], {}, {});
    EXPECT_EQ(router.paneCount(), 3u) << "a negative id registers nothing";

    ASSERT_TRUE(router.activatePane(0));
    // The current pane again: entered afresh.
    EXPECT_TRUE(router.activatePane(0));
    EXPECT_EQ(window->panes[0].enters, 2);
    EXPECT_EQ(window->panes[0].leaves, 0);

    // A pane that cannot be entered: left, and the previous pane entered again.
    window->showPane(2, false);
    EXPECT_FALSE(router.activatePane(2));
    EXPECT_EQ(enters(*window), (std::array<int, 3>{3, 0, 1}));
    EXPECT_EQ(leaves(*window), (std::array<int, 3>{1, 0, 1}));
    EXPECT_TRUE(router.isActive());
    EXPECT_EQ(router.currentPane(), 0);

    // The current pane again, now unable to take focus: the router ends inactive.
    window->showPane(0, false);
    EXPECT_FALSE(router.activatePane(0));
    EXPECT_FALSE(router.isActive());
    EXPECT_EQ(window->panes[0].leaves, 2);
    window->showPane(0, true);
    window->showPane(2, true);

    // Registering the active current id again leaves it; the next activation enters it.
    ASSERT_TRUE(router.activatePane(1));
    router.registerTargetPane(1, window->panes[1], {}, {});
    EXPECT_FALSE(router.isActive());
    EXPECT_EQ(window->panes[1].leaves, 1);
    EXPECT_EQ(router.currentPane(), 1);
    EXPECT_EQ(router.paneCount(), 3u);
    EXPECT_TRUE(router.activate());
    EXPECT_EQ(router.currentPane(), 1);
    EXPECT_EQ(window->panes[1].enters, 2);

    // beforeEnter runs before each entry.
    int beforeEnter = 0;
    router.registerTargetPane(2, window->panes[2], {}, [&beforeEnter] { ++beforeEnter; });
    EXPECT_TRUE(router.cyclePane(1));
    EXPECT_EQ(beforeEnter, 1);
    EXPECT_EQ(router.currentPane(), 2);
}

TEST_F(ControllerPaneRouterTest, FocusGoesToThePaneHoldingTheElement)
{
    auto window = paneWindow();
    std::array<bool, 3> available{true, false, true};
    ControllerPaneRouter router(ControllerPaneRouter::TabMode::CyclePanes);
    registerPanes(router, *window, &available);
    const auto& cells = window->cells;
    EXPECT_EQ(router.focusableElements(),
              (std::vector<std::shared_ptr<Element>>{cells[0], cells[1], cells[2], cells[6], cells[7], cells[8]}));
    EXPECT_FALSE(router.focusElement(cells[4])) << "its pane is unavailable";
    EXPECT_FALSE(router.isActive());
    EXPECT_FALSE(router.focusElement(nullptr));
    EXPECT_TRUE(router.focusElement(cells[7]));
    EXPECT_EQ(router.currentPane(), 2);
    EXPECT_EQ(router.focusedElement(), cells[7]);
    EXPECT_TRUE(router.hasFocus());
    router.deactivate();
    EXPECT_FALSE(router.hasFocus());
    EXPECT_EQ(router.focusedElement(), nullptr);
    EXPECT_EQ(router.currentPane(), 2) << "the current pane is kept";
    EXPECT_TRUE(router.activate());
    EXPECT_EQ(router.focusedElement(), cells[7]);
}

TEST_F(ControllerPaneRouterTest, APaneWhoseFocusedCellHidIsLeftAndEnteredAgain)
{
    connectPad();
    auto window = paneWindow();
    ControllerPaneRouter router(ControllerPaneRouter::TabMode::CyclePanes);
    registerPanes(router, *window, nullptr);
    window->target = &router;
    ASSERT_TRUE(router.activatePane(0));
    ASSERT_EQ(router.focusedElement(), window->cells[0]);
    runPresses(window, {{button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), [&] { window->cells[0]->visible = 0; },
                         [&] {
                             EXPECT_EQ(window->panes[0].leaves, 1);
                             EXPECT_EQ(window->panes[0].enters, 2);
                             // Re-entered on the nearest cell, then moved right.
                             EXPECT_EQ(router.focusedElement(), window->cells[2]);
                         }}});
    EXPECT_EQ(window->answers, std::vector<bool>{true});
}

TEST_F(ControllerPaneRouterTest, TheRouterOutlivesOrPrecedesTheWindowSafely)
{
    // Destroyed before the window: it leaves the current pane.
    auto window = paneWindow();
    auto router = std::make_unique<ControllerPaneRouter>(ControllerPaneRouter::TabMode::CyclePanes);
    registerPanes(*router, *window, nullptr);
    ASSERT_TRUE(router->activatePane(1));
    router.reset();
    EXPECT_EQ(window->panes[1].leaves, 1);
    EXPECT_FALSE(window->panes[1].isActive());

    // Destroyed after the window and its grids: nothing of them is called.
    router = std::make_unique<ControllerPaneRouter>(ControllerPaneRouter::TabMode::CyclePanes);
    registerPanes(*router, *window, nullptr);
    ASSERT_TRUE(router->activatePane(2));
    window.reset();
    EXPECT_FALSE(router->hasFocus());
    EXPECT_FALSE(router->handleUIAction(UIAction::Confirm));
    EXPECT_FALSE(router->handleUIAction(UIAction::NextTab));
    EXPECT_TRUE(router->focusableElements().empty());
    EXPECT_EQ(router->focusedElement(), nullptr);
    EXPECT_FALSE(router->activate());
    router.reset();
}

}  // namespace
