// The selection scene's controller focus graph: its entries, the direction
// hooks, the list's own moves, the scope callbacks, the routing of UI
// actions past the overlays and dialogs, the description mode, the focus
// when overlays and dialogs open and close, and the scene driven end to
// end by a virtual gamepad through the game's input hooks.
#include "SceneFixture.h"

#include "VirtualGamepad.h"
#include "menus/control/focus/GamepadActions.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/NetworkConnection.h"
#include "update/catalog/CatalogParser.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

using Mode = Access::Mode;
using Operation = Access::Operation;

// The scene under test lives in `s`, so the helpers, the test bodies and the lambdas stored in
// script frames all act on one object. scope(), focused() and setDetailButtons() dereference `s`,
// so a test has to call startOn() before any of them.
class ResourceSelectFocus : public SceneLoopTest {
protected:
    // The two Element hooks are static and would outlive the test, so they are emptied whether or
    // not the test installed them. The scene is let go first, then the pad, and the controller
    // input is reset after both; the base class tears down its own parts last.
    void TearDown() override
    {
        Element::setEventObserverHook({});
        Element::setAfterEventsHook({});
        s.reset();
        pad.reset();
        resetControllerInput();
        SceneLoopTest::TearDown();
    }
    // A scene on `count` packs "p0", "p1", ...
    void startOn(int count)
    {
        // The first argument ("f0") differs from the name in the manifest ("p0") on purpose of
        // comparison: a row id "p0", as the download test expects it, can then only come from the
        // manifest.
        for (int i = 0; i < count; ++i)
            pack("f" + std::to_string(i), manifest("p" + std::to_string(i)));
        ASSERT_TRUE(startManager());
        s = startedScene();
    }
    UIFocusScope& scope() { return Access::focusScope(*s); }
    std::string focused() { return scope().focusedName(); }
    // Visibility and input are set as separate flags because the focus hooks tell them apart: a
    // visible control that takes no input can give another result than a hidden one.
    static void place(Element& element, const Rect& rect, bool visible, bool interactive)
    {
        element.x = rect.x;
        element.y = rect.y;
        element.w = rect.w;
        element.h = rect.h;
        element.visible = visible ? 1 : 0;
        element.inputEnabled = interactive ? 1 : 0;
    }
    // The program action, online action and delete buttons at fixed places,
    // each hidden (0), shown (1) or shown but not interactive (2).
    void setDetailButtons(int program, int online, int remove)
    {
        // State 2 gives visible = 1 and inputEnabled = 0. The online button spans x 420 to 500 and
        // the remove button 520 to 600 at the same height, so remove lies directly to the right of
        // online; a Right move that avoids it does so because of its state, not its place.
        place(*Access::programActionButton(*s), Rect{300, 4, 80, 30}, program != 0, program == 1);
        place(*Access::onlineActionButton(*s), Rect{420, 150, 80, 30}, online != 0, online == 1);
        place(*Access::removeButton(*s), Rect{520, 150, 80, 30}, remove != 0, remove == 1);
    }
    // The game's two input hooks, as the running program has them.
    static void installGameInputHooks()
    {
        // The observer hook sees the events one by one, and the after-events hook turns pad state
        // into UI actions and passes the poll's result back. Without both, a press on the virtual
        // pad would not reach the scene as an action. They stay set until TearDown empties them.
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
    }
    // A frame that presses the pad button, one that lets it go (the
    // press reaches the scene in that frame's poll), and one that starts
    // with `check`.
    void tap(std::vector<ScriptFrame>& frames, SDL_GamepadButton button, std::function<void()> check = {})
    {
        // The frames run after this function has returned, so the button is captured by value and
        // `check` is moved into its frame. Each call adds three frames. Of two taps in a row, the
        // first one's check runs at the start of frame 3, before the second press in frame 4.
        frames.push_back(ScriptFrame{{}, 16, [this, button] { pad->setButton(button, true); }});
        frames.push_back(ScriptFrame{{}, 16, [this, button] { pad->setButton(button, false); }});
        frames.push_back(ScriptFrame{{}, 16, std::move(check)});
    }

    // Empty until startOn() fills it. It is shared because runScript() takes the same pointer
    // while the script's lambdas go on using it.
    std::shared_ptr<ResourceSelectScene> s;
};

// The table is compared index by index with the scope's entries, so the order of registration is
// part of what is checked: a control that moves in configureFocus() has to move here too.
TEST_F(ResourceSelectFocus, TheGraphRegistersEveryControlInItsOrderWithItsPlace)
{
    startOn(2);
    struct Expected {
        const char* name;
        const char* group;
        int row;
        int column;
    };
    // Order of registration and place in the group are independent: "save-management" is
    // registered before "cheat-help" but sits in row 1, below it in row 0.
    std::vector<Expected> expected = {
        {"save-export", "save-transfer-actions", 0, 0}, {"save-import", "save-transfer-actions", 0, 1},
        {"resource-list", "resource-selection", 0, 0},  {"online-action", "resource-selection", 1, 0},
        {"resource-remove", "resource-selection", 2, 0}, {"save-management", "resource-actions", 1, 0},
        {"cheat-help", "resource-actions", 0, 0},       {"display-settings", "resource-actions", 2, 0},
        {"check-updates", "resource-actions", 3, 0},    {"program-action", "program-action", 0, 0},
        {"exit", "resource-actions", 4, 0},
    };
    // The column is the outer loop, so the five "previous" buttons come first and the five "next"
    // buttons after them. The names end in '-' here and get their number in the comparison below.
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 5; ++row)
            expected.push_back({column == 0 ? "display-settings-previous-" : "display-settings-next-",
                                "display-settings-rows", row, column});
    // The description has an empty group and -1 for row and column because it has no place in a
    // grid of controls.
    const std::vector<Expected> rest = {
        {"display-settings-apply", "display-settings-actions", 0, 0},
        {"display-settings-default", "display-settings-actions", 0, 1},
        {"display-settings-clear-cache", "display-settings-actions", 0, 2},
        {"display-settings-back", "display-settings-actions", 0, 3},
        {"cheat-help-close", "resource-cheat-help", 0, 0},
        {"resource-description", "", -1, -1},
        {"install-primary", "resource-install-actions", 0, 0},
        {"install-secondary", "resource-install-actions", 1, 0},
        {"install-back", "resource-install-actions", 2, 0},
        {"install-previous", "resource-install-pages", 0, 0},
        {"install-next", "resource-install-pages", 1, 0},
        {"external-link-", "external-links", 0, 0},
        {"external-link-", "external-links", 0, 1},
        {"external-link-", "external-links", 0, 2},
        {"external-link-", "external-links", 0, 3},
    };
    expected.insert(expected.end(), rest.begin(), rest.end());

    const auto& entries = scope().entries();
    // This has to be an assertion that stops the test: the loop indexes `expected` with the
    // positions of `entries`, so a longer entry list would read past the table's end.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const UIFocusEntry& entry = entries[i];
        const Expected& e = expected[i];
        std::string name = e.name;
        // A trailing '-' marks a numbered control. The external links are numbered by column and
        // the settings buttons by row: "external-link-" in column 2 becomes "external-link-2", and
        // "display-settings-next-" in row 3 becomes "display-settings-next-3".
        if (name.back() == '-')
            name += std::to_string(e.group == std::string("external-links") ? e.column : e.row);
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.name, name);
        EXPECT_EQ(entry.layout.group, e.group);
        EXPECT_EQ(entry.layout.row, e.row);
        EXPECT_EQ(entry.layout.column, e.column);
        EXPECT_FALSE(entry.tertiary) << "no entry has a tertiary action";
        // Only the two horizontal lists link their members, sideways and without wrap.
        const auto& n = entry.neighbours;
        // Slots 0 and 1 are the vertical neighbours and have to be empty for every entry; slot 2
        // is the left neighbour and slot 3 the right one.
        EXPECT_TRUE(n[0].empty() && n[1].empty());
        const bool listed = e.group == std::string("save-transfer-actions") || e.group == std::string("external-links");
        // The last column is 3 for the four links and 1 for the two save transfer buttons. So
        // "external-link-0" has no left neighbour and "external-link-1" on its right, while
        // "external-link-3" has only a left one. The neighbouring entry is read only when the
        // column test holds, which keeps the index inside the list at both ends.
        const int last = e.group == std::string("external-links") ? 3 : 1;
        EXPECT_EQ(n[2], listed && e.column > 0 ? entries[i - 1].name : "");
        EXPECT_EQ(n[3], listed && e.column < last ? entries[i + 1].name : "");
    }
    EXPECT_FALSE(Access::descriptionArea(*s)->inputEnabled) << "navigation cannot enter the description";
    EXPECT_EQ(focused(), "resource-list");
    EXPECT_FALSE(Access::focusActive(*s)) << "no pad: focus mode waits for the first action";

    // A rebuild drops the entries of controls that are gone.
    Access::externalLinkButtons(*s).resize(1);
    s->configureFocus();
    // The first link stays and, since the links are registered last, is now the final entry.
    // find() gives -1 for a name that is no longer registered.
    EXPECT_EQ(scope().find("external-link-0"), static_cast<int>(scope().entries().size()) - 1);
    EXPECT_EQ(scope().find("external-link-1"), -1);
}

// The scene comes straight from makeScene() and never goes through startedScene(), so it has no
// list to build a graph on. Each action has to be reported as not handled, and Cancel must leave
// the flags at 0.
TEST_F(ResourceSelectFocus, ASceneWithoutAListHasAnEmptyScopeAndTakesNoAction)
{
    startOn(1);
    auto bare = makeScene();
    bare->configureFocus();
    EXPECT_TRUE(Access::focusScope(*bare).entries().empty());
    for (const UIAction action : {UIAction::Up, UIAction::Confirm, UIAction::Cancel, UIAction::Tertiary,
                                  UIAction::PageDown}) {
        SCOPED_TRACE(static_cast<int>(action));
        EXPECT_FALSE(bare->onHandleUIAction(action));
    }
    EXPECT_EQ(bare->flags, 0u) << "Cancel did not quit";
}

// Each row sets up a page and the states of three buttons, focuses `from` and calls that entry's
// hook directly. The rows for one control differ in a single state where possible: Right from
// "online-action" goes to "resource-remove" when that is shown, to "save-management" when it is
// hidden, and is left to the scope when it is visible but disabled.
TEST_F(ResourceSelectFocus, TheDirectionHooksFollowTheirTable)
{
    startOn(2);
    enum Page { Main, DeleteConfirm };
    const auto U = UIFocusDirection::Up;
    const auto D = UIFocusDirection::Down;
    const auto L = UIFocusDirection::Left;
    const auto R = UIFocusDirection::Right;
    // program/online/remove: 0 hidden, 1 shown, 2 shown but not interactive.
    // `to` empty: the hook does not handle the move; "stay": handled in place.
    struct Case {
        Page page;
        const char* from;
        UIFocusDirection direction;
        bool compact;
        int program;
        int online;
        int remove;
        const char* to;
    } cases[] = {
        {Main, "online-action", U, true, 0, 1, 1, "check-updates"},
        {Main, "online-action", D, true, 0, 1, 1, "resource-list"},
        {Main, "online-action", L, true, 0, 1, 1, "resource-list"},
        {Main, "online-action", R, true, 0, 1, 1, "resource-remove"},
        {Main, "online-action", R, true, 0, 1, 0, "save-management"},
        {Main, "online-action", R, true, 0, 1, 2, ""},  // visible, so no "else": the scope's search decides
        {Main, "resource-remove", U, true, 0, 1, 1, "check-updates"},
        {Main, "resource-remove", D, true, 0, 1, 1, "resource-list"},
        {Main, "resource-remove", L, true, 0, 1, 1, "online-action"},
        {Main, "resource-remove", L, true, 0, 0, 1, "resource-list"},
        {Main, "resource-remove", L, true, 0, 2, 1, ""},
        {Main, "resource-remove", R, true, 0, 0, 1, "save-management"},
        {Main, "cheat-help", U, true, 0, 0, 0, ""},
        {Main, "cheat-help", D, true, 0, 0, 0, "resource-list"},
        {Main, "cheat-help", L, true, 0, 0, 0, ""},
        {Main, "cheat-help", R, true, 0, 0, 0, "save-management"},
        {Main, "save-management", U, false, 1, 0, 0, ""},
        {Main, "save-management", D, false, 1, 0, 0, "program-action"},
        {Main, "save-management", D, false, 2, 0, 0, "resource-list"},
        {Main, "save-management", D, true, 1, 0, 0, "resource-list"},
        {Main, "save-management", L, true, 0, 0, 0, "cheat-help"},
        {Main, "save-management", R, true, 1, 0, 0, "display-settings"},
        {Main, "display-settings", U, true, 0, 0, 0, ""},
        {Main, "display-settings", D, true, 0, 0, 0, "resource-list"},
        {Main, "display-settings", L, true, 0, 0, 0, "save-management"},
        {Main, "display-settings", R, true, 1, 0, 0, "program-action"},
        {Main, "display-settings", R, true, 0, 0, 0, "check-updates"},
        {Main, "display-settings", R, false, 1, 0, 0, "check-updates"},
        {Main, "check-updates", U, false, 0, 0, 0, ""},
        {Main, "check-updates", D, false, 1, 0, 0, "program-action"},
        {Main, "check-updates", D, true, 1, 0, 0, "resource-list"},
        {Main, "check-updates", L, true, 1, 0, 0, "program-action"},
        {Main, "check-updates", L, true, 0, 0, 0, "display-settings"},
        {Main, "check-updates", L, false, 1, 0, 0, "display-settings"},
        {Main, "check-updates", R, false, 0, 0, 0, "exit"},
        {Main, "program-action", U, true, 1, 0, 0, "stay"},
        {Main, "program-action", U, false, 1, 0, 0, "check-updates"},
        {Main, "program-action", D, true, 1, 0, 0, "resource-list"},
        {Main, "program-action", L, true, 1, 0, 0, "display-settings"},
        {Main, "program-action", L, false, 1, 0, 0, "save-management"},
        {Main, "program-action", R, true, 1, 0, 0, "check-updates"},
        {Main, "exit", U, true, 0, 0, 0, ""},
        {Main, "exit", D, true, 0, 0, 0, "resource-list"},
        {Main, "exit", L, true, 0, 0, 0, "check-updates"},
        {Main, "exit", R, true, 0, 0, 0, ""},
        {Main, "external-link-1", U, true, 0, 0, 0, "resource-list"},
        {Main, "external-link-1", D, true, 0, 0, 0, ""},
        {Main, "external-link-1", L, true, 0, 0, 0, ""},
        {Main, "external-link-1", R, true, 0, 0, 0, ""},
        {DeleteConfirm, "install-primary", U, true, 0, 0, 0, "install-previous"},
        {DeleteConfirm, "install-primary", D, true, 0, 0, 0, ""},
        {DeleteConfirm, "install-primary", R, true, 0, 0, 0, "install-secondary"},
        {DeleteConfirm, "install-secondary", U, true, 0, 0, 0, "install-next"},
        {DeleteConfirm, "install-secondary", L, true, 0, 0, 0, "install-primary"},
        {DeleteConfirm, "install-secondary", R, true, 0, 0, 0, ""},  // install-back is hidden
        {DeleteConfirm, "install-previous", U, true, 0, 0, 0, ""},
        {DeleteConfirm, "install-previous", D, true, 0, 0, 0, "install-primary"},
        {DeleteConfirm, "install-previous", R, true, 0, 0, 0, "install-next"},
        {DeleteConfirm, "install-next", U, true, 0, 0, 0, ""},
        {DeleteConfirm, "install-next", D, true, 0, 0, 0, "install-secondary"},
        {DeleteConfirm, "install-next", L, true, 0, 0, 0, "install-previous"},
        {DeleteConfirm, "install-next", R, true, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(static_cast<int>(c.direction)) +
                     (c.compact ? " compact" : "") + " p" + std::to_string(c.program) + " o" +
                     std::to_string(c.online) + " r" + std::to_string(c.remove));
        // Every row starts from the closed dialog, or the delete confirmation of one row would
        // still shape the buttons of the next. updateDialogButtons() has to follow each change of
        // mode, because the buttons are derived from the dialog's fields.
        Access::dialogMode(*s) = Mode::None;
        s->updateDialogButtons();
        if (c.page == DeleteConfirm) {
            // The main controls go away first, then mode, operation and choice are set together
            // before the buttons are updated once. With the choice missing, the confirming button
            // would take no input and moves such as "install-previous" down to "install-primary"
            // would have no target.
            s->setMainControlsShown(false);
            Access::dialogMode(*s) = Mode::Confirm;
            Access::dialogOperation(*s) = Operation::DeleteGames;
            Access::deleteSavesChoice(*s) = 1;  // a choice made: "确认删除" takes input
            s->updateDialogButtons();
        }
        // The hooks read the flag; the controls stay where the compact layout put them.
        Access::computeLayout(*s, 640, c.compact ? 480 : 600);
        // The button states are set last, after the layout and after the main controls are shown
        // again, so that nothing done by those calls replaces the states the row asks for.
        if (c.page == Main) {
            s->setMainControlsShown(true);
            setDetailButtons(c.program, c.online, c.remove);
        }
        ASSERT_TRUE(scope().focusByName(c.from));
        const UIFocusEntry& entry = scope().entries()[static_cast<std::size_t>(scope().find(c.from))];
        ASSERT_TRUE(entry.directionHook);
        // Calling the hook itself, and not moveFocus(), keeps the two stages apart: false means
        // that the hook left the move alone, with no neighbour link or spatial search hiding that.
        const bool handled = entry.directionHook(c.direction);
        const std::string to = c.to;
        EXPECT_EQ(handled, !to.empty());
        // An empty `to` and "stay" both expect the focus where it was, and differ in the return
        // value checked above. For "program-action" Up in the compact layout the hook returns true
        // without moving, so the scope does not search any further.
        EXPECT_EQ(focused(), to.empty() || to == "stay" ? std::string(c.from) : to);
    }
    // Through the scope, the move the hook left goes to the explicit
    // neighbour or the spatial search, never to the disabled button.
    Access::dialogMode(*s) = Mode::None;
    // The table ends on the delete confirmation, so the main page has to be brought back before
    // the scope is tried as a whole.
    s->updateDialogButtons();
    s->setMainControlsShown(true);
    setDetailButtons(0, 1, 2);
    ASSERT_TRUE(scope().focusByName("online-action"));
    // The result of the move is not looked at, since where the search ends depends on the layout;
    // what counts is that it does not end on the disabled button.
    scope().moveFocus(UIFocusDirection::Right);
    EXPECT_NE(focused(), "resource-remove");
    ASSERT_TRUE(scope().focusByName("external-link-1"));
    // The table shows that the hook declines Left on "external-link-1". The move then succeeds
    // through the left neighbour registered for the entry.
    EXPECT_TRUE(scope().moveFocus(UIFocusDirection::Left));
    EXPECT_EQ(focused(), "external-link-0");
}

// Up and Down change the selection while there is a row to go to, and move the focus out of the
// list at its ends. With three packs the ends are 0 and 2: Up from 2 selects 1 and stays, while Up
// from 0 keeps the selection and goes to the program action, or to "check-updates" if that button
// takes no input.
TEST_F(ResourceSelectFocus, TheListMovesItsSelectionAndLeavesAtItsEnds)
{
    startOn(3);
    const auto list = Access::packList(*s);
    struct Case {
        const char* name;
        int selected;
        UIFocusDirection direction;
        int program, online, remove;
        bool links;
        bool handled;
        const char* to;
        int selectedAfter;
    } cases[] = {
        {"up inside", 2, UIFocusDirection::Up, 1, 0, 0, true, true, "resource-list", 1},
        {"up at the top, program shown", 0, UIFocusDirection::Up, 1, 0, 0, true, true, "program-action", 0},
        {"up at the top, program not interactive", 0, UIFocusDirection::Up, 2, 0, 0, true, true, "check-updates", 0},
        {"down inside", 1, UIFocusDirection::Down, 0, 0, 0, true, true, "resource-list", 2},
        {"down at the end", 2, UIFocusDirection::Down, 0, 0, 0, true, true, "external-link-0", 2},
        {"down at the end without links", 2, UIFocusDirection::Down, 0, 0, 0, false, true, "resource-list", 2},
        {"left", 1, UIFocusDirection::Left, 0, 0, 0, true, true, "cheat-help", 1},
        {"right to the online action", 1, UIFocusDirection::Right, 0, 1, 1, true, true, "online-action", 1},
        {"right past a disabled online action", 1, UIFocusDirection::Right, 0, 2, 1, true, true, "resource-remove", 1},
        {"right to save management", 1, UIFocusDirection::Right, 0, 0, 2, true, true, "save-management", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.links)
            Access::externalLinkButtons(*s).clear();
        // Links that were cleared are not brought back by the rebuild, so they stay gone for the
        // rows after that one. Those rows only move left and right and do not need them; a new row
        // that expects a link has to stand before the one that clears them.
        s->configureFocus();
        list->select(c.selected);
        // The states are set after the selection, so that whatever selecting a row does to these
        // buttons cannot undo the case's setup.
        setDetailButtons(c.program, c.online, c.remove);
        ASSERT_TRUE(scope().focusByName("resource-list"));
        // The entry is looked up anew for each case because configureFocus() rebuilds the list; a
        // reference kept from the previous round would not be valid to rely on.
        const UIFocusEntry& entry = scope().entries()[static_cast<std::size_t>(scope().find("resource-list"))];
        EXPECT_EQ(entry.directionHook(c.direction), c.handled);
        EXPECT_EQ(focused(), c.to);
        EXPECT_EQ(list->selectedIndex(), c.selectedAfter);
    }
    // With save management hidden as well, Right ends on check-updates.
    s->configureFocus();
    setDetailButtons(0, 0, 0);
    // The online action and remove are hidden here, so with save management disabled as well the
    // chain of targets to the right falls through to its last one. This time the move goes through
    // the scope and not straight to the hook.
    Access::saveManagementButton(*s)->inputEnabled = 0;
    ASSERT_TRUE(scope().focusByName("resource-list"));
    EXPECT_TRUE(scope().moveFocus(UIFocusDirection::Right));
    EXPECT_EQ(focused(), "check-updates");
}

// A page is as many rows as are visible, and the target wraps around the number of rows. With 4
// visible of 10, a page down from 8 gives 12 and wraps to 2, a page up from 1 gives -3 and wraps
// to 7, and a page down from 0 is plainly 4.
TEST_F(ResourceSelectFocus, PagesWrapAroundTheListAndCancelQuits)
{
    startOn(10);
    const auto list = Access::packList(*s);
    list->setRowMetrics(100, 10);
    list->setRects(Rect{20, 40, 300, 400}, Rect{330, 40, 12, 400});
    // The targets in the table hold only for a page of four rows, so the test stops here if the
    // metrics and the list's height give another number.
    ASSERT_EQ(list->visibleRowCount(), 4);
    struct Case {
        UIAction action;
        int from;
        int to;
    } cases[] = {
        {UIAction::PageDown, 8, 2},
        {UIAction::NextTab, 8, 2},
        {UIAction::PageUp, 1, 7},
        {UIAction::PreviousTab, 1, 7},
        {UIAction::PageDown, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        list->select(c.from);
        // Scrolls to the starting row first, so that the check after the move shows the list
        // scrolling from a real position.
        list->ensureSelectedVisible();
        EXPECT_TRUE(s->onHandleUIAction(c.action));
        EXPECT_EQ(list->selectedIndex(), c.to);
        // Together the two checks say that the target is one of the four rows in view: first
        // visible <= target < first visible + 4.
        EXPECT_LE(list->firstVisibleIndex(), c.to);
        EXPECT_GT(list->firstVisibleIndex() + 4, c.to) << "the selection is scrolled into view";
    }
    // Cancel is sent from inside the running loop because the value to check is the result the
    // loop returns when the scene ends itself.
    const std::uint32_t result = runScript(s, {ScriptFrame{{}, 16, [&] { EXPECT_TRUE(s->onHandleUIAction(UIAction::Cancel)); }},
                                               ScriptFrame{}});
    EXPECT_EQ(result, ResourceSelectScene::kQuitResult);
}

TEST_F(ResourceSelectFocus, OverlaysAndDialogsRouteTheActionsFirst)
{
    startOn(2);
    // "cheat-help" is a telling place to start: there Confirm would open the help, Right would
    // move on to save management and Cancel would quit, so a blocker that let one of them through
    // would be noticed.
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Left));  // focus mode, on cheat-help

    // A file chooser, a running save transfer or a pending import swallows everything.
    for (const int blocker : {0, 1, 2}) {
        SCOPED_TRACE(blocker);
        // A pending import is a flag of its own and not a dialog mode, so it is tried with the
        // dialog closed.
        if (blocker == 2)
            Access::importPending(*s) = true;
        else
            Access::dialogMode(*s) = blocker == 0 ? Mode::AwaitingFileChoice : Mode::SaveTransferRunning;
        for (const UIAction action : {UIAction::Cancel, UIAction::Confirm, UIAction::Right, UIAction::PageDown}) {
            EXPECT_TRUE(s->onHandleUIAction(action));
            EXPECT_EQ(focused(), "cheat-help");
        }
        EXPECT_EQ(s->flags, 0u) << "Cancel did not quit";
        EXPECT_FALSE(Access::cheatHelpOpen(*s)) << "Confirm did not open the cheat help";
        // Both are reset whichever was set, so that each blocker is tried alone and the sections
        // below start with none.
        Access::dialogMode(*s) = Mode::None;
        Access::importPending(*s) = false;
    }

    // The cheat help: directions stay on its close button; Confirm or Cancel close it.
    for (const UIAction closer : {UIAction::Confirm, UIAction::Cancel}) {
        // This works in both rounds because closing the help puts the focus back on "cheat-help",
        // where Confirm opens it again.
        EXPECT_TRUE(s->onHandleUIAction(UIAction::Confirm));
        ASSERT_TRUE(Access::cheatHelpOpen(*s));
        EXPECT_EQ(focused(), "cheat-help-close");
        for (const UIAction action : {UIAction::Up, UIAction::Down, UIAction::Left, UIAction::Right,
                                      UIAction::Secondary, UIAction::PageDown}) {
            // The actions that do nothing here are still reported as handled; otherwise they could
            // go on to the page behind the help, where PageDown would change the selected pack.
            EXPECT_TRUE(s->onHandleUIAction(action));
            EXPECT_EQ(focused(), "cheat-help-close");
            EXPECT_TRUE(Access::cheatHelpOpen(*s));
        }
        EXPECT_TRUE(s->onHandleUIAction(closer));
        EXPECT_FALSE(Access::cheatHelpOpen(*s));
        EXPECT_EQ(focused(), "cheat-help");
        EXPECT_TRUE(Access::focusActive(*s));
    }

    // The settings page: a key's Cancel closes it and keeps the keyboard focus.
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Right));
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Right));
    ASSERT_EQ(focused(), "display-settings");
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Confirm));
    ASSERT_TRUE(Access::displaySettingsOpen(*s));
    // The key goes in through onEvent() and not as a UI action, since that is the way that marks
    // the focus as coming from the keyboard. The repeat field is 0 for a fresh press and not one
    // of a held key.
    AEvent escape = keyDown(SDL_SCANCODE_ESCAPE);
    escape.repeat = 0;
    EXPECT_TRUE(s->onEvent(escape));
    EXPECT_FALSE(Access::displaySettingsOpen(*s));
    EXPECT_TRUE(Access::keyboardFocus(*s));
    EXPECT_EQ(focused(), "display-settings");
    EXPECT_EQ(s->flags, 0u);

    // Paged dialogs page; Cancel runs the secondary action.
    Access::dialogMode(*s) = Mode::Confirm;
    Access::dialogOperation(*s) = Operation::DeleteGames;
    s->setMainControlsShown(false);
    s->updateDialogButtons();
    // In the delete confirmation the page actions choose and do not count: going back sets choice
    // 2 and going forward sets choice 1, whatever was set before.
    EXPECT_TRUE(s->onHandleUIAction(UIAction::PageUp));
    EXPECT_EQ(Access::deleteSavesChoice(*s), 2);
    EXPECT_TRUE(s->onHandleUIAction(UIAction::NextTab));
    EXPECT_EQ(Access::deleteSavesChoice(*s), 1);
    Access::dialogMode(*s) = Mode::SaveManagement;
    Access::dialogOperation(*s) = Operation::SaveManagement;
    // Three empty records are enough, as only their number limits the paging: PageDown and NextTab
    // go from 0 to 2, and PreviousTab goes back to 1.
    Access::saveGames(*s).assign(3, SaveFolderInfo{});
    Access::saveGameIndex(*s) = 0;
    s->updateDialogButtons();
    EXPECT_TRUE(s->onHandleUIAction(UIAction::PageDown));
    EXPECT_TRUE(s->onHandleUIAction(UIAction::NextTab));
    EXPECT_EQ(Access::saveGameIndex(*s), 2);
    EXPECT_TRUE(s->onHandleUIAction(UIAction::PreviousTab));
    EXPECT_EQ(Access::saveGameIndex(*s), 1);
    Access::dialogMode(*s) = Mode::ConfirmDeleteSaves;
    s->updateDialogButtons();
    EXPECT_TRUE(s->onHandleUIAction(UIAction::PageDown)) << "handled by the scope's list paging";
    EXPECT_EQ(Access::saveGameIndex(*s), 1) << "no paging outside the four paged modes";
    // Two Cancels go back one level each: from the confirmation to save management, with the focus
    // on its first button, and from there to the main page, with the focus on the button that
    // opens save management.
    EXPECT_TRUE(s->onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(s->dialogMode(), Mode::SaveManagement) << "the secondary action steps back";
    EXPECT_EQ(focused(), "install-primary");
    EXPECT_TRUE(s->onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(s->dialogMode(), Mode::None) << "the secondary action \"关闭\"";
    EXPECT_EQ(focused(), "save-management");

    // The update offer: Cancel closes it instead of entering the installed
    // game; with the second confirmation showing it steps back.
    for (const bool second : {false, true}) {
        // Without the second confirmation Cancel closes the dialog. With it the dialog stays in
        // Confirm and only the acknowledgement is withdrawn, so the flag is false after both
        // rounds.
        SCOPED_TRACE(second);
        Access::dialogMode(*s) = Mode::Confirm;
        Access::dialogOperation(*s) = Operation::ResourceDownload;
        Access::updateOffer(*s) = true;
        Access::mobileDataWarning(*s) = second;
        Access::mobileDataAcknowledged(*s) = second;
        s->updateDialogButtons();
        EXPECT_TRUE(s->onHandleUIAction(UIAction::Cancel));
        // Entering a game would end the scene, so either it still runs or no flag for ending has
        // been set. The dialog is handled outside runScript() here, which is why `running` alone
        // would not do.
        EXPECT_TRUE(s->running || s->flags == 0u);
        EXPECT_EQ(s->dialogMode(), second ? Mode::Confirm : Mode::None);
        EXPECT_FALSE(Access::mobileDataAcknowledged(*s));
        EXPECT_EQ(ResourceManager::instance().entries().size(), 2u);
    }
}

TEST_F(ResourceSelectFocus, TheDescriptionTakesTheFocusOnlyThroughTertiary)
{
    startOn(2);
    const auto area = Access::descriptionArea(*s);
    // The row index is written directly, without going through the list, so that the focus stays
    // put and only the missing row can be the reason for the refusal.
    Access::selectedRowIndex(*s) = -1;
    EXPECT_FALSE(s->onHandleUIAction(UIAction::Tertiary)) << "no row shown: the scope has no tertiary action";
    Access::selectedRowIndex(*s) = 0;
    // Three pages make 0 and 2 the ends. The steps below depend on each other: Down and NextTab
    // reach page 2, PageDown stops there, Up and PreviousTab return to 0, ScrollDown and PageUp go
    // there and back, and ScrollUp stops at 0. The actions without a use are taken but change
    // neither page nor focus.
    Access::detail(*s).descriptionPageCount = 3;
    Access::detail(*s).descriptionPage = 0;
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Tertiary));
    EXPECT_EQ(focused(), "resource-description");
    EXPECT_TRUE(area->inputEnabled);
    const struct {
        UIAction action;
        int page;
    } steps[] = {
        {UIAction::Down, 1},        {UIAction::NextTab, 2},    {UIAction::PageDown, 2},
        {UIAction::Right, 2},       {UIAction::Secondary, 2},  {UIAction::Tertiary, 2},
        {UIAction::ScrollLeft, 2},  {UIAction::ScrollRight, 2}, {UIAction::Up, 1},
        {UIAction::PreviousTab, 0}, {UIAction::ScrollDown, 1}, {UIAction::PageUp, 0},
        {UIAction::ScrollUp, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.action));
        EXPECT_TRUE(s->onHandleUIAction(step.action));
        EXPECT_EQ(Access::detail(*s).descriptionPage, step.page);
        EXPECT_EQ(focused(), "resource-description");
    }
    for (const UIAction back : {UIAction::Left, UIAction::Confirm, UIAction::Cancel}) {
        SCOPED_TRACE(static_cast<int>(back));
        // In the first round the description still has the focus from the steps above and Tertiary
        // changes nothing; in the later rounds it enters from the list again.
        ASSERT_TRUE(s->onHandleUIAction(UIAction::Tertiary));
        EXPECT_TRUE(s->onHandleUIAction(back));
        EXPECT_EQ(focused(), "resource-list");
        EXPECT_FALSE(area->inputEnabled);
        EXPECT_EQ(s->flags, 0u) << "Cancel left the description only";
    }
    // A new selection takes the focus back to the list.
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Tertiary));
    Access::packList(*s)->select(1);
    // Unlike the ways out above, no action is involved: changing the selection is enough to leave
    // the description and shut its input, while the focus mode stays on.
    EXPECT_EQ(focused(), "resource-list");
    EXPECT_FALSE(area->inputEnabled);
    EXPECT_TRUE(Access::focusActive(*s));
    // A list that takes no input keeps the description shut.
    Access::packList(*s)->inputEnabled = 0;
    EXPECT_FALSE(s->onHandleUIAction(UIAction::Tertiary));
}

TEST_F(ResourceSelectFocus, OpeningAndClosingFocusTheirEntry)
{
    startOn(2);
    // One action turns the focus mode on beforehand, since every row expects it to be still on
    // after its operation.
    ASSERT_TRUE(s->onHandleUIAction(UIAction::Left));
    struct Case {
        const char* name;
        std::function<void()> operation;
        const char* focused;
    } cases[] = {
        {"cheat help", [&] { s->openCheatHelp(true); }, "cheat-help-close"},
        {"cheat help closed", [&] { s->closeCheatHelp(true); }, "cheat-help"},
        {"settings page closed",
         [&] {
             s->openDisplaySettings(true);
             s->closeDisplaySettings(true);
         },
         "display-settings"},
        // No saves: export has no slot to take.
        {"save management", [&] { s->openSaveManagement(); }, "save-import"},
        {"save management closed", [&] { s->closeDialog(); }, "save-management"},
        {"a download confirmation closed",
         [&] {
             // The dialog is set up through its fields, so that no download has to be prepared.
             // closeDialog() chooses the focus by the operation: a download goes back to the list,
             // while save management goes back to its own button.
             Access::dialogMode(*s) = Mode::Confirm;
             Access::dialogOperation(*s) = Operation::ResourceDownload;
             s->setMainControlsShown(false);
             s->updateDialogButtons();
             s->closeDialog();
         },
         "resource-list"},
        {"back from a save export",
         [&] {
             // The dialog is opened the regular way and then switched to the export.
             // dialogSecondary() steps back to save management and leaves it open, which is what
             // the last row then closes.
             s->openSaveManagement();
             Access::dialogMode(*s) = Mode::ExportSaves;
             Access::dialogOperation(*s) = Operation::SaveTransfer;
             Access::saveTransferMode(*s) = 1;
             s->updateDialogButtons();
             s->dialogSecondary();
         },
         "install-secondary"},  // export is not interactive without slots
        {"save management closed after a transfer", [&] { s->closeDialog(); }, "save-management"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.operation();
        EXPECT_EQ(focused(), c.focused);
        EXPECT_TRUE(Access::focusActive(*s));
    }
    // The paging row: the disabled end hands the focus to the other page
    // button and leaves the focus mode as it was.
    s->openSaveManagement();
    // The saves are put in after opening the dialog, and the page buttons are updated to match.
    // With two saves and index 0 only "next" can page; pageDialog(1) reaches the last save, "next"
    // is disabled and its focus has to go to "previous".
    Access::saveGames(*s).assign(2, SaveFolderInfo{});
    Access::saveGameIndex(*s) = 0;
    s->updateDialogButtons();
    ASSERT_TRUE(scope().focusByName("install-next"));
    Access::focusActive(*s) = false;
    s->pageDialog(1);
    EXPECT_EQ(focused(), "install-previous");
    EXPECT_FALSE(Access::focusActive(*s));
}

TEST_F(ResourceSelectFocus, FocusModeStartsWithAnActionAndEndsWithThePointerOrThePad)
{
    startOn(2);
    EXPECT_FALSE(Access::focusActive(*s));
    // The first action is not used up by turning the focus mode on: Down also moves the selection,
    // from 0 to 1.
    EXPECT_TRUE(s->onHandleUIAction(UIAction::Down));
    EXPECT_TRUE(Access::focusActive(*s));
    EXPECT_EQ(focused(), "resource-list");
    EXPECT_EQ(Access::packList(*s)->selectedIndex(), 1);
    AEvent move = mouseMove(10, 10);
    s->onEvent(move);
    EXPECT_FALSE(Access::focusActive(*s));

    // Focus from the gamepad ends in the first frame without a pad; focus
    // from the keyboard survives it.
    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard);
        // The pad is plugged in anew for each round, because the round before ends with it
        // removed.
        plugInPad();
        const auto startFocus = [&] {
            // The graph is rebuilt with the pad connected, which turns the focus mode on again
            // after the mouse movement, or the previous round, may have ended it.
            s->configureFocus();
            EXPECT_TRUE(Access::focusActive(*s)) << "a connected pad keeps the focus mode from the start";
            if (keyboard) {
                AEvent up = keyDown(SDL_SCANCODE_UP);
                EXPECT_TRUE(s->onEvent(up));
                EXPECT_TRUE(Access::keyboardFocus(*s));
            } else {
                EXPECT_TRUE(s->onHandleUIAction(UIAction::Up));
                EXPECT_FALSE(Access::keyboardFocus(*s));
            }
        };
        const auto unplug = [&] {
            EXPECT_TRUE(Access::focusActive(*s)) << "a frame with the pad still there";
            // The pad goes away at the start of the second frame. The third frame gives the loop
            // time to notice, and the fourth looks at the outcome: the focus mode is still on
            // exactly when the last input came from a key.
            pad.reset();
        };
        runScript(s, {ScriptFrame{{}, 16, startFocus}, ScriptFrame{{}, 16, unplug}, ScriptFrame{},
                      ScriptFrame{{}, 16, [&] { EXPECT_EQ(Access::focusActive(*s), keyboard); }}});
        EXPECT_FALSE(engine.getControllerInput().hasGamepad());
    }
}

TEST_F(ResourceSelectFocus, AVirtualPadChoosesAndEntersTheSecondPack)
{
    startOn(2);
    plugInPad();
    installGameInputHooks();
    ASSERT_EQ(s->rows().size(), 2u);
    // The index is read before the loop runs, so that afterwards the active pack can be compared
    // with the row that was chosen and not with whatever the list shows by then.
    const std::int32_t second = s->rows()[1].localIndex;
    std::vector<ScriptFrame> frames;
    tap(frames, SDL_GAMEPAD_BUTTON_DPAD_DOWN, [&] {
        EXPECT_TRUE(Access::focusActive(*s));
        EXPECT_EQ(Access::packList(*s)->selectedIndex(), 1);
    });
    // A takes effect in the poll of the release frame and ends the loop there, so the third frame
    // of this tap must not start; its check exists only to fail if it does.
    tap(frames, SDL_GAMEPAD_BUTTON_SOUTH, [] { ADD_FAILURE() << "A entered the pack and ended the loop"; });
    // The result 0 stands apart from kQuitResult: the scene ended because a pack was entered, not
    // because the player left.
    EXPECT_EQ(runScript(s, frames), 0u);
    EXPECT_FALSE(s->running);
    const auto& manager = ResourceManager::instance();
    ASSERT_TRUE(manager.hasActivePack());
    EXPECT_EQ(manager.indexOfRoot(manager.activeRoot()), second);
}

TEST_F(ResourceSelectFocus, AVirtualPadOpensTheSettingsAndComesBackWithB)
{
    startOn(2);
    plugInPad();
    installGameInputHooks();
    std::vector<ScriptFrame> frames;
    // The steps follow the compact order along the top row: from the list to "cheat-help", then
    // "save-management", then "display-settings". Each check runs before the next press, so a
    // wrong turn shows at the step where it happens.
    tap(frames, SDL_GAMEPAD_BUTTON_DPAD_LEFT, [&] { EXPECT_EQ(focused(), "cheat-help"); });
    tap(frames, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, [&] { EXPECT_EQ(focused(), "save-management"); });
    tap(frames, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, [&] { EXPECT_EQ(focused(), "display-settings"); });
    tap(frames, SDL_GAMEPAD_BUTTON_SOUTH, [&] { EXPECT_TRUE(Access::displaySettingsOpen(*s)); });
    tap(frames, SDL_GAMEPAD_BUTTON_EAST, [&] {
        EXPECT_FALSE(Access::displaySettingsOpen(*s));
        EXPECT_EQ(focused(), "display-settings");
        EXPECT_TRUE(Access::focusActive(*s));
        // Pad input does not count as keyboard focus, in contrast to closing the same page with
        // Escape, which sets it.
        EXPECT_FALSE(Access::keyboardFocus(*s));
    });
    frames.push_back(ScriptFrame{});
    EXPECT_EQ(runScript(s, frames), 0u) << "B closed the page, it did not quit";
}

TEST_F(ResourceSelectFocus, AVirtualPadConfirmsTheDownloadOfAnOnlineGameAfterTheCheck)
{
    // Free space is fixed at 2^40 bytes, far above the 100 bytes the catalog gives for the
    // archive, and the connection kind is fixed as well. The machine's own disk and network
    // therefore cannot change which dialog appears.
    setAvailableSpaceForTesting([](const std::filesystem::path&, std::error_code&) { return std::uint64_t{1} << 40; });
    setNetworkConnectionKindForTesting([] { return 0; });
    startOn(1);
    plugInPad();
    installGameInputHooks();
    // What a finished check leaves, once the loop has started the scene:
    // its catalog, the rows merged with it and the focus graph rebuilt.
    const auto checked = [&] {
        const std::string text = "[Catalog]\nSchemaVersion=1\n[Resource.river]\nName=river online\nVersion=2.0\n"
                                 "MinimumEngineVersion=1.0.0\nArtifact=packs/river.zip\nSize=100\nCrc32=0123abcd\n";
        OnlineUpdate::CatalogParseResult parsed = OnlineUpdate::parseCatalog(text.data(), text.size());
        // A line the parser rejects would leave out the online game, and the later steps would
        // then fail for a reason that is hard to see.
        ASSERT_TRUE(parsed.issues.empty());
        // Catalog and status have to be in place before the list is refreshed, because the refresh
        // merges them into the rows; the focus graph is rebuilt last, on the finished rows. The
        // installed pack comes first and "river", which exists only online, second.
        Access::resourceCatalog(*s) = parsed.catalog;
        Access::catalogStatus(*s) = OnlineCatalogStatus::Ready;
        s->refreshResourceList();
        s->configureFocus();
        ASSERT_EQ(rowIds(*s), (std::vector<std::string>{"p0", "river"}));
    };
    std::vector<ScriptFrame> frames{ScriptFrame{{}, 16, checked}};
    tap(frames, SDL_GAMEPAD_BUTTON_DPAD_DOWN, [&] { EXPECT_EQ(Access::packList(*s)->selectedIndex(), 1); });
    tap(frames, SDL_GAMEPAD_BUTTON_SOUTH, [&] {
        EXPECT_EQ(s->dialogMode(), Mode::Confirm);
        EXPECT_EQ(Access::installRequest(*s).id, "river");
        // The dialog opens with the focus on the second button, so pressing A twice in a row does
        // not start a download; the player has to move left to the confirming button first.
        EXPECT_EQ(focused(), "install-secondary");
    });
    tap(frames, SDL_GAMEPAD_BUTTON_DPAD_LEFT, [&] { EXPECT_EQ(focused(), "install-primary"); });
    tap(frames, SDL_GAMEPAD_BUTTON_SOUTH, [&] {
        // The check stops at the start of the work: the runner exists and the dialog shows it. How
        // the download ends is not looked at, and neither is the result of the loop.
        EXPECT_EQ(s->dialogMode(), Mode::Working);
        EXPECT_TRUE(Access::hasInstallRunner(*s));
    });
    runScript(s, frames);
    // TearDown does not know of these two replacements, so they are taken back here, or the tests
    // that follow would keep seeing the fixed values.
    setAvailableSpaceForTesting({});
    setNetworkConnectionKindForTesting({});
}

}  // namespace
}  // namespace SceneTest
