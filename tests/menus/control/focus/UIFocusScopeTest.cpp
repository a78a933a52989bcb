// One focus scope on its own: focusing by name and element, restoring,
// the group search after the focused element went away, moving by hooks,
// neighbours and the spatial search, and the actions. These scopes do not
// follow the input mode, so their highlight shows whenever they focus.
#include "menus/control/focus/UIFocusScope.h"

#include "ui/element/Element.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Calls a focus scope directly, without a window, a loop or input events. The helper add puts an
// element under a common root and registers it with the scope; tests then change its visible,
// enabled or width field to make the entry unfocusable and ask the scope to focus, move or act.
// Results are read from the return value, the focused name or index, and the focusHighlight of the
// elements. The scope does not keep elements alive, so root and the elements map have to.
class UIFocusScopeTest : public testing::Test {
protected:
    // Every element is a 40 by 40 square, so only the position matters to the spatial search. The
    // layout is separate from the position: it holds the group, row and column used when the
    // focused element goes away.
    std::shared_ptr<Element> add(const std::string& name, int x, int y, UIFocusEntryLayout layout = {},
                                 UIFocusScope::Callback confirm = {}, UIFocusScope::DirectionHook hook = {})
    {
        auto element = std::make_shared<Element>();
        element->x = x;
        element->y = y;
        element->w = 40;
        element->h = 40;
        root->addChild(element);
        scope.addEntry(name, element, layout, std::move(confirm), {}, std::move(hook));
        // Lets later steps reach an element by name. The map also owns a reference, which must be
        // erased before an element can really die.
        elements[name] = element;
        return element;
    }

    // Declared before scope and so destroyed after it: elements under root are still alive while
    // the scope is torn down.
    std::shared_ptr<Element> root = std::make_shared<Element>();
    UIFocusScope scope;
    std::map<std::string, std::shared_ptr<Element>> elements;
};

TEST_F(UIFocusScopeTest, FocusingAHiddenEntryFailsAndLeavesTheOldFocus)
{
    const auto a = add("a", 100, 100);
    const auto b = add("b", 100, 200);
    ASSERT_TRUE(scope.focusByName("a"));
    EXPECT_EQ(a->focusHighlight, 1);
    b->visible = 0;
    EXPECT_FALSE(scope.focusByName("b"));
    EXPECT_FALSE(scope.focusByName("missing"));
    // Null is a plain failure like an unknown name, and the focus stays on a after all three
    // refusals.
    EXPECT_FALSE(scope.focusElement(nullptr));
    EXPECT_EQ(scope.focusedName(), "a");
    EXPECT_EQ(a->focusHighlight, 1) << "the old highlight stays";
    EXPECT_EQ(b->focusHighlight, 0);
    // The same call that failed above succeeds once b is visible again, so focusability is checked
    // at the time of the call, not when the entry is added.
    b->visible = 1;
    ASSERT_TRUE(scope.focusByName("b"));
    EXPECT_EQ(a->focusHighlight, 0) << "focus takes its highlight along";
    EXPECT_EQ(b->focusHighlight, 1);
}

TEST_F(UIFocusScopeTest, RestoreFocusTakesThePreferredEntryOrTheFirstFocusableOne)
{
    const auto a = add("a", 100, 100);
    add("b", 100, 200);
    add("c", 100, 300);
    scope.setPreferredFocus("c");
    ASSERT_TRUE(scope.restoreFocus());
    EXPECT_EQ(scope.focusedName(), "c");
    // Rules out both easy answers: the preferred entry c is hidden and the first entry a is
    // disabled, which leaves b.
    elements["c"]->visible = 0;
    a->enabled = 0;
    ASSERT_TRUE(scope.restoreFocus());
    EXPECT_EQ(scope.focusedName(), "b") << "the first focusable entry in registration order";
    EXPECT_EQ(elements["c"]->focusHighlight, 0);
    // A width of zero makes an entry unfocusable just as hiding it does, so now none of the three
    // is left.
    elements["b"]->w = 0;
    EXPECT_FALSE(scope.restoreFocus());
    // Entries are numbered from 0 in the order they were added, so 1 is b. A failed restore keeps
    // the index even though b itself can no longer take focus.
    EXPECT_EQ(scope.currentIndex(), 1) << "nothing focusable: the focus stays as it was";
}

TEST_F(UIFocusScopeTest, TheNearestEntryOfTheGroup)
{
    // A negative row or column means the entry has no place in the group and cannot take part in
    // the search.
    struct Candidate {
        std::string name;
        std::string group;
        int row;
        int column;
        bool focusable = true;
    };
    struct Case {
        const char* what;
        UIFocusEntryLayout from;
        std::vector<Candidate> candidates;
        std::string nearest;  // empty: none
    };
    // Distance is the row difference plus the column difference. In the first row far is 0+2=2
    // away and near 1+0=1, so near wins. In the second both are 2 away, but across differs by 0
    // rows and diagonal by 1. In the third both are 1 away with the same row difference, so the
    // earlier entry wins. An entry of another group never competes: own wins at 3+3=6 over other
    // at 1.
    const Case cases[] = {
        {"Manhattan distance first", {"g", 2, 2}, {{"far", "g", 2, 4}, {"near", "g", 3, 2}}, "near"},
        {"then the smaller row difference", {"g", 2, 2}, {{"diagonal", "g", 3, 3}, {"across", "g", 2, 4}},
         "across"},
        {"then the lower index", {"g", 2, 2}, {{"above", "g", 1, 2}, {"below", "g", 3, 2}}, "above"},
        {"only the own group", {"g", 2, 2}, {{"other", "h", 2, 3}, {"own", "g", 5, 5}}, "own"},
        {"only focusable entries", {"g", 2, 2}, {{"hidden", "g", 2, 3, false}, {"shown", "g", 0, 0}}, "shown"},
        {"only placed entries", {"g", 2, 2}, {{"unplaced", "g", -1, 2}, {"placed", "g", 9, 9}}, "placed"},
        {"none left", {"g", 2, 2}, {{"other", "h", 2, 3}}, ""},
        {"no group", {"", 2, 2}, {{"near", "", 2, 3}}, ""},
        {"no position", {"g", -1, 2}, {{"near", "g", 2, 3}}, ""},
    };
    for (const Case& c : cases) {
        // A fresh scope for each row, so that the entry to search from is always index 0 and the
        // candidates follow from 1.
        UIFocusScope groupScope;
        std::vector<std::shared_ptr<Element>> keep;
        const auto addTo = [&](const std::string& name, const UIFocusEntryLayout& layout, bool focusable) {
            auto element = std::make_shared<Element>();
            // Screen positions follow the order of adding and not the layout, so a search by
            // screen distance would give wrong answers: in the first row near lies further right
            // than far.
            element->x = 10 * static_cast<int>(keep.size());
            element->y = 10;
            element->w = 5;
            element->h = 5;
            element->visible = focusable ? 1 : 0;
            // Holds the elements for as long as the scope is used, since the scope itself does not
            // own them.
            keep.push_back(element);
            groupScope.addEntry(name, element, layout, {}, {}, {});
        };
        addTo("from", c.from, false);  // the focused element that went away
        for (const Candidate& candidate : c.candidates)
            addTo(candidate.name, {candidate.group, candidate.row, candidate.column}, candidate.focusable);
        const int nearest = groupScope.nearestInGroup(0);
        // A negative index means that nothing was found. It is turned into the empty name here,
        // before it could be used to index the entries.
        EXPECT_EQ(nearest < 0 ? std::string() : groupScope.entries()[static_cast<std::size_t>(nearest)].name,
                  c.nearest)
            << c.what;
    }
}

// The focused element hides: an action first refocuses the nearest entry of
// its group and then goes on from there.
TEST_F(UIFocusScopeTest, AfterTheFocusedElementHidesActionsGoOnFromItsNearestNeighbour)
{
    std::vector<std::string> hooksAsked;
    std::vector<std::string> confirmed;
    for (int row = 0; row < 4; ++row) {
        const std::string name = "row" + std::to_string(row);
        add(
            name, 100, 50 * row, {"list", row, 0}, [&confirmed, name] { confirmed.push_back(name); },
            [&hooksAsked, name](UIFocusDirection) {
                // Notes who was asked and then declines, so the move goes on to the neighbours and
                // the spatial search.
                hooksAsked.push_back(name);
                return false;
            });
    }
    add("aside", 400, 60);  // in no group; nearer on screen than row0

    ASSERT_TRUE(scope.focusByName("row2"));
    // From row 2, row1 would be 1 away but is hidden too, row0 is 2 away and row3 is 1 away, so
    // row3 takes over.
    elements["row2"]->visible = 0;
    elements["row1"]->visible = 0;
    // row3 is the nearest focusable entry of the group; Up goes on from it.
    EXPECT_TRUE(scope.handleUIAction(UIAction::Up));
    // The hidden row2 is not asked: the refocus happens before the hook is looked up. The move
    // then passes the hidden rows and ends on row0, straight above, not on aside.
    EXPECT_EQ(hooksAsked, std::vector<std::string>{"row3"});
    EXPECT_EQ(scope.focusedName(), "row0");
    EXPECT_EQ(elements["row3"]->focusHighlight, 0);
    EXPECT_EQ(elements["row0"]->focusHighlight, 1);

    // Only row3 is left of the group, at distance 3. It wins over aside because the group is tried
    // first, and the Confirm reaches its callback in the same call.
    elements["row0"]->visible = 0;
    EXPECT_TRUE(scope.handleUIAction(UIAction::Confirm));
    EXPECT_EQ(confirmed, std::vector<std::string>{"row3"}) << "refocused, then confirmed";
    EXPECT_EQ(scope.focusedName(), "row3");

    // Nothing of the group left: the first focusable entry.
    elements["row3"]->visible = 0;
    // The move reports success although nothing lies below aside: finding a new focus is enough
    // when the old one has gone.
    EXPECT_TRUE(scope.moveFocus(UIFocusDirection::Down));
    EXPECT_EQ(scope.focusedName(), "aside");
    // Nothing focusable at all: no focus.
    elements["aside"]->visible = 0;
    EXPECT_FALSE(scope.handleUIAction(UIAction::Confirm));
    // Unlike a failed restoreFocus, which keeps the index, an action that finds nothing to refocus
    // on drops the focus altogether.
    EXPECT_EQ(scope.currentIndex(), -1);
    EXPECT_EQ(elements["aside"]->focusHighlight, 0);
}

TEST_F(UIFocusScopeTest, HooksThenNeighboursThenTheSpatialSearch)
{
    bool hookTakes = false;
    // The hook reads hookTakes by reference, so each case can switch it on or off without
    // registering the entry again. It takes only Down, so moves in other directions pass through.
    add("top", 100, 100, {}, {}, [&hookTakes](UIFocusDirection direction) {
        return hookTakes && direction == UIFocusDirection::Down;
    });
    add("below", 100, 200);
    add("far", 100, 400);
    add("hidden", 100, 300)->visible = 0;

    struct Case {
        const char* what;
        std::string neighbour;
        bool hook;
        std::string focused;
    };
    // Below top at y 100 lie below at 200, hidden at 300 and far at 400. The spatial search
    // therefore gives below, and reaching far proves that the explicit neighbour was used.
    const Case cases[] = {
        {"the spatial search", "", false, "below"},
        {"an explicit neighbour first", "far", false, "far"},
        {"a neighbour that names nothing falls through", "missing", false, "below"},
        {"a neighbour that cannot take focus falls through", "hidden", false, "below"},
        {"a hook that takes the move ends it", "far", true, "top"},
    };
    for (const Case& c : cases) {
        // The case before may have moved the focus, so each one starts again from top.
        ASSERT_TRUE(scope.focusByName("top"));
        // Replaces the link of the previous case; an empty name leaves no explicit neighbour.
        scope.setNeighbour("top", UIFocusDirection::Down, c.neighbour);
        hookTakes = c.hook;
        // True in the hook case as well, where the focus stays on top: a hook that takes the move
        // counts as success.
        EXPECT_TRUE(scope.moveFocus(UIFocusDirection::Down)) << c.what;
        EXPECT_EQ(scope.focusedName(), c.focused) << c.what;
    }
    ASSERT_TRUE(scope.focusByName("top"));
    scope.setNeighbour("top", UIFocusDirection::Down, "far");
    // Asks about the focused entry. A link counts only while its target can take focus, so naming
    // far gives true and naming hidden gives false.
    EXPECT_TRUE(scope.hasNeighbour(UIFocusDirection::Down));
    scope.setNeighbour("top", UIFocusDirection::Down, "hidden");
    EXPECT_FALSE(scope.hasNeighbour(UIFocusDirection::Down));
    hookTakes = false;
    EXPECT_FALSE(scope.moveFocus(UIFocusDirection::Up)) << "nothing above";
    EXPECT_EQ(scope.focusedName(), "top");
    // The link still names hidden, so the lookup falls back to the spatial search in the same way
    // a real move does.
    EXPECT_EQ(scope.findNeighbour(UIFocusDirection::Down), scope.find("below"));
}

TEST_F(UIFocusScopeTest, ActionsRunTheirCallbacksOrAreLeftToTheOwner)
{
    std::map<std::string, int> calls;
    // Makes a callback that counts under its own name. It refers to the local map, so actions may
    // be sent only while the test body runs.
    const auto counter = [&calls](const char* name) { return [&calls, name] { ++calls[name]; }; };
    add("a", 100, 100, {}, counter("confirm"));
    ASSERT_TRUE(scope.focusByName("a"));
    const UIAction owners[] = {UIAction::Cancel,  UIAction::PreviousTab, UIAction::NextTab,
                               UIAction::PageUp,  UIAction::PageDown,    UIAction::Secondary,
                               UIAction::Tertiary, UIAction::ScrollUp,   UIAction::ScrollRight};
    // False tells the owner that the action is still its own to handle; merely having a focused
    // entry does not take it.
    for (const UIAction action : owners)
        EXPECT_FALSE(scope.handleUIAction(action)) << "no callback: the owner's, " << static_cast<int>(action);

    scope.setOnCancel(counter("cancel"));
    scope.setOnPreviousTab(counter("previous"));
    scope.setOnNextTab(counter("next"));
    scope.setOnPageUp(counter("pageUp"));
    scope.setOnPageDown(counter("pageDown"));
    scope.setTertiaryAction("a", counter("tertiary"));
    // No entry has this name, so the callback must not be stored anywhere. If it ran, the extra
    // key would break the comparison of the maps below.
    scope.setTertiaryAction("missing", counter("never"));
    for (const UIAction action : {UIAction::Cancel, UIAction::PreviousTab, UIAction::NextTab, UIAction::PageUp,
                                  UIAction::PageDown, UIAction::Confirm, UIAction::Tertiary})
        EXPECT_TRUE(scope.handleUIAction(action)) << static_cast<int>(action);
    // No callback was ever set for Secondary, so it still goes to the owner although its
    // neighbours in the list are now handled.
    EXPECT_FALSE(scope.handleUIAction(UIAction::Secondary));
    EXPECT_FALSE(scope.handleUIAction(UIAction::ScrollDown)) << "scrolling is never the scope's";
    const std::map<std::string, int> expected{{"cancel", 1},  {"confirm", 1},  {"next", 1},     {"pageDown", 1},
                                              {"pageUp", 1},  {"previous", 1}, {"tertiary", 1}};
    // Comparing the whole map checks two things at once: each callback ran exactly once, and no
    // action reached the callback of another.
    EXPECT_EQ(calls, expected);

    scope.clear();
    EXPECT_FALSE(scope.handleUIAction(UIAction::Cancel)) << "clear drops the scope callbacks";
}

TEST_F(UIFocusScopeTest, ElementsAndTheHighlightOfAScopeThatDoesNotFollowTheMode)
{
    const auto shared = add("first", 100, 100);
    scope.addEntry("second", shared, {}, {}, {}, {});  // the same element again
    scope.addEntry("first", std::make_shared<Element>(), {}, {}, {}, {});  // a taken name: ignored
    scope.addEntry("", shared, {}, {}, {}, {});
    scope.addEntry("null", nullptr, {}, {}, {}, {});
    auto other = add("other", 200, 100);
    add("hidden", 300, 100)->visible = 0;
    // Four entries remain: first, second, other and hidden. The repeated name, the empty name and
    // the null element were turned away, while a second entry for the same element is allowed.
    EXPECT_EQ(scope.entries().size(), 4u);
    // The shared element is listed once despite its two entries, and the hidden one is left out.
    EXPECT_EQ(scope.focusableElements(), (std::vector<std::shared_ptr<Element>>{shared, other}));

    // The element's first entry is the one focused.
    ASSERT_TRUE(scope.focusElement(shared));
    EXPECT_EQ(scope.focusedName(), "first");
    EXPECT_TRUE(scope.isHighlightVisible());
    EXPECT_EQ(shared->focusHighlight, 1);
    EXPECT_EQ(scope.focusedElement(), shared);

    // An entry whose element is gone is no focus, but keeps its name.
    ASSERT_TRUE(scope.focusByName("other"));
    // The map, root and the local variable each own the element, so all three must let go before
    // it dies. The expired weak pointer then shows that the scope held no owning reference.
    elements.erase("other");
    root->removeChild(other);
    const std::weak_ptr<Element> gone = other;
    other.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(scope.focusedElement(), nullptr);
    EXPECT_EQ(scope.focusedName(), "other");
    // A living element without an entry cannot be focused either.
    EXPECT_FALSE(scope.focusByElement(std::make_shared<Element>()));

    ASSERT_TRUE(scope.focusByName("first"));
    scope.deactivate();
    EXPECT_EQ(shared->focusHighlight, 0);
    // The focused entry is still valid after deactivate, so ensureFocus has only to show its
    // highlight again.
    ASSERT_TRUE(scope.ensureFocus());
    EXPECT_EQ(shared->focusHighlight, 1) << "a scope that does not follow the mode shows again at once";
    scope.clear();
    // The highlight has to be switched off as part of clearing: afterwards the scope has no entry
    // left through which to reach the element.
    EXPECT_EQ(shared->focusHighlight, 0);
    EXPECT_TRUE(scope.entries().empty());
    EXPECT_EQ(scope.currentIndex(), -1);
}

}  // namespace
