// Filling a focus scope: lists with their links and wrap-around, lists in
// screen order, grids placed by their elements, links between two rows of
// buttons, and the neighbours a menu file gives its components.
#include "MenuPackFixture.h"

#include "menus/control/focus/UIFocusScope.h"
#include "ui/element/Element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Checks how a focus scope is filled and linked, by registering entries and then reading back
// names, layout and neighbours, or by sending actions and seeing where focus lands. The fixture
// shares one root element and one scope per test: specs are built on elements placed under that
// root, handed to the scope, and looked up again by name. Neighbours are names, and an empty one
// means no link. Tests that run a table through the shared scope clear it first for each case,
// since a name still registered would keep its old entry. The panel test at the end builds its own
// scope from a menu file.
class FocusRegistrationTest : public testing::Test {
protected:
    // A spec whose element stands at (x, y), 40 x 40.
    UIFocusEntrySpec spec(const std::string& name, int x, int y, int width = 40)
    {
        auto element = std::make_shared<Element>();
        element->x = x;
        element->y = y;
        element->w = width;
        element->h = 40;
        // An entry gives its element back through lock(), so it does not own it. Several tests
        // pass spec(...).element from a temporary, and the tree under root is what still holds the
        // element after that statement.
        root->addChild(element);
        return UIFocusEntrySpec{name, element, {}, {}, {}, {}};
    }

    // Looks an entry up by name. A missing name is recorded as a failure but does not stop the
    // test; the first entry is then returned in its place, so the scope must hold at least one
    // entry.
    const UIFocusEntry& entry(const std::string& name) const
    {
        const int index = scope.find(name);
        EXPECT_GE(index, 0) << name;
        return scope.entries()[static_cast<std::size_t>(index < 0 ? 0 : index)];
    }

    // The direction's enum value is the index into the neighbour array, in the order up, down,
    // left, right.
    std::string neighbour(const std::string& name, UIFocusDirection direction) const
    {
        return entry(name).neighbours[static_cast<std::size_t>(direction)];
    }

    // The names in the order the scope stores them, which shows registration order independently
    // of what an add call returned.
    Names entryNames() const
    {
        Names names;
        for (const UIFocusEntry& registered : scope.entries())
            names.push_back(registered.name);
        return names;
    }

    std::shared_ptr<Element> root = std::make_shared<Element>();
    UIFocusScope scope;
};

// One table covers both axes. Each case compares the returned names, the layout and both links of
// every registered entry, so a skipped spec must leave no hole in the chain.
TEST_F(FocusRegistrationTest, AListLinksTheEntriesItRegistered)
{
    struct Case {
        const char* what;
        bool vertical;
        bool wrap;
        Names given;       // an empty name is a spec without one
        Names registered;  // what addList answers
        // Expected {previous, next} neighbour of each registered name.
        std::map<std::string, std::pair<std::string, std::string>> links;
    };
    const Case cases[] = {
        {"a nameless middle spec",
         true,
         false,
         {"a", "", "c"},
         {"a", "c"},
         {{"a", {"", "c"}}, {"c", {"a", ""}}}},
        {"wrap links the ends", true, true, {"a", "b", "c"}, {"a", "b", "c"},
         {{"a", {"c", "b"}}, {"b", {"a", "c"}}, {"c", {"b", "a"}}}},
        {"wrap with one entry sets no link", true, true, {"a"}, {"a"}, {{"a", {"", ""}}}},
        {"horizontal lists link left and right", false, false, {"a", "b"}, {"a", "b"},
         {{"a", {"", "b"}}, {"b", {"a", ""}}}},
        {"a name twice in one call", false, false, {"a", "a", "b"}, {"a", "b"},
         {{"a", {"", "b"}}, {"b", {"a", ""}}}},
    };
    for (const Case& c : cases) {
        // The cases reuse the names a, b and c; without clearing, the entries and links of the
        // case before would be kept.
        scope.clear();
        std::vector<UIFocusEntrySpec> specs;
        // The elements stand side by side at the same y even for vertical lists, so up and down
        // links can come only from the order given, not from the positions.
        for (std::size_t n = 0; n < c.given.size(); ++n)
            specs.push_back(spec(c.given[n], 100 + 50 * static_cast<int>(n), 100));
        EXPECT_EQ(scope.addList("list", c.vertical, specs, c.wrap), c.registered) << c.what;
        const UIFocusDirection previous = c.vertical ? UIFocusDirection::Up : UIFocusDirection::Left;
        const UIFocusDirection next = c.vertical ? UIFocusDirection::Down : UIFocusDirection::Right;
        for (std::size_t n = 0; n < c.registered.size(); ++n) {
            const std::string& name = c.registered[n];
            const UIFocusEntryLayout& layout = entry(name).layout;
            EXPECT_EQ(layout.group, "list") << c.what;
            // The position counts registered entries, not specs: in the first case "c" is the
            // third spec but gets row 1, as the nameless one takes no place.
            EXPECT_EQ(c.vertical ? layout.row : layout.column, static_cast<int>(n)) << c.what << " " << name;
            EXPECT_EQ(c.vertical ? layout.column : layout.row, 0) << c.what << " " << name;
            EXPECT_EQ(neighbour(name, previous), c.links.at(name).first) << c.what << " " << name;
            EXPECT_EQ(neighbour(name, next), c.links.at(name).second) << c.what << " " << name;
        }
    }
    EXPECT_EQ(scope.currentIndex(), -1) << "registration focuses nothing";
}

// Nothing lies above "first" or below "third", so a spatial search would find no target there;
// both moves depend on the wrap links.
TEST_F(FocusRegistrationTest, AWrappedVerticalListWrapsUpAndDown)
{
    scope.addList("menu", true, {spec("first", 100, 100), spec("second", 100, 160), spec("third", 100, 220)}, true);
    ASSERT_TRUE(scope.focusByName("first"));
    EXPECT_TRUE(scope.handleUIAction(UIAction::Up));
    EXPECT_EQ(scope.focusedName(), "third");
    EXPECT_TRUE(scope.handleUIAction(UIAction::Down));
    EXPECT_EQ(scope.focusedName(), "first");
}

// The second registration differs in position, group and callback, so any part of it that replaced
// the old entry would show.
TEST_F(FocusRegistrationTest, ANameRegisteredAgainKeepsTheOldEntryAndItsLinks)
{
    const UIFocusEntrySpec first = spec("a", 100, 100);
    scope.addList("menu", true, {first, spec("b", 100, 160)}, false);
    int confirmed = 0;
    UIFocusEntrySpec again = spec("a", 300, 300);
    again.confirm = [&confirmed] { ++confirmed; };
    // Only "c" is new. The list asks for wrap, but with one registered entry there is nothing to
    // link, neither to itself nor to the rejected "a".
    EXPECT_EQ(scope.addList("other", true, {again, spec("c", 300, 400)}, true), Names{"c"});
    EXPECT_EQ(entry("a").element.lock(), first.element);
    EXPECT_EQ(entry("a").layout.group, "menu");
    EXPECT_EQ(neighbour("a", UIFocusDirection::Down), "b");
    EXPECT_EQ(neighbour("c", UIFocusDirection::Up), "") << "a single new name gets no links";
    ASSERT_TRUE(scope.focusByName("a"));
    EXPECT_FALSE(scope.handleUIAction(UIAction::Confirm)) << "the new spec's callback was dropped";
    EXPECT_EQ(confirmed, 0);
}

// Each callback appends its own word to one list, so the final comparison proves both which
// callback ran and that each action ran it once.
TEST_F(FocusRegistrationTest, ASpecKeepsItsCallbacksAndSpecsWithoutElementAreSkipped)
{
    Names ran;
    UIFocusEntrySpec full = spec("full", 100, 100);
    full.confirm = [&ran] { ran.push_back("confirm"); };
    full.secondary = [&ran] { ran.push_back("secondary"); };
    full.tertiary = [&ran] { ran.push_back("tertiary"); };
    full.directionHook = [&ran](UIFocusDirection) {
        ran.push_back("hook");
        return true;
    };
    const UIFocusEntrySpec noElement{"ghost", nullptr, {}, {}, {}, {}};
    EXPECT_EQ(scope.addList("menu", false, {noElement, full}, false), Names{"full"});
    ASSERT_TRUE(scope.focusByName("full"));
    // "full" is the only entry, so Left has nowhere to move; it counts as handled because the
    // direction hook returns true.
    for (const UIAction action : {UIAction::Confirm, UIAction::Secondary, UIAction::Tertiary, UIAction::Left})
        EXPECT_TRUE(scope.handleUIAction(action));
    EXPECT_EQ(ran, (Names{"confirm", "secondary", "tertiary", "hook"}));

    // Added outside a list or grid, an entry has no group, and -1 stands for no row or column. The
    // entry's name is the one passed to add, not the spec's.
    scope.add("plain", spec("unused", 0, 0).element, {}, {}, {});
    const UIFocusEntryLayout& layout = entry("plain").layout;
    EXPECT_TRUE(layout.group.empty());
    EXPECT_EQ(layout.row, -1);
    EXPECT_EQ(layout.column, -1);
}

TEST_F(FocusRegistrationTest, ASortedListRegistersInScreenOrder)
{
    // Given bottom-up; the last spec has no element and stays last (skipped).
    const std::vector<UIFocusEntrySpec> specs{spec("bottom", 100, 300), spec("middle", 100, 200),
                                              spec("top", 100, 100), UIFocusEntrySpec{"none", nullptr, {}, {}, {}, {}}};
    // Rows and links follow the sorted order, not the given one: "top" is the third spec but gets
    // row 0 and links down to "middle".
    EXPECT_EQ(scope.addSortedList("menu", true, specs, false), (Names{"top", "middle", "bottom"}));
    EXPECT_EQ(entry("top").layout.row, 0);
    EXPECT_EQ(entry("bottom").layout.row, 2);
    EXPECT_EQ(neighbour("top", UIFocusDirection::Down), "middle");
    EXPECT_EQ(neighbour("middle", UIFocusDirection::Down), "bottom");
    EXPECT_EQ(neighbour("bottom", UIFocusDirection::Up), "middle");

    // A horizontal list orders by centre x; equal centres keep their order.
    UIFocusScope row;
    // The centres are 300 + 20 = 320, 100 + 40 = 140 and 120 + 20 = 140. "wide" and "narrow" tie,
    // so the sort must be stable to leave "wide" first.
    const std::vector<UIFocusEntrySpec> across{spec("right", 300, 100), spec("wide", 100, 100, 80),
                                               spec("narrow", 120, 100)};
    EXPECT_EQ(row.addSortedList("row", false, across, true), (Names{"wide", "narrow", "right"}));
}

TEST_F(FocusRegistrationTest, AGridRegistersColumnByColumnWithPixelOffsets)
{
    // 3 x 2 slots given row by row: columns 50 pixels apart, rows 60.
    std::vector<UIFocusEntrySpec> specs;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            specs.push_back(spec("r" + std::to_string(row) + "c" + std::to_string(column), 10 + 50 * column,
                                 20 + 60 * row));
    // The specs arrive row by row, yet the scope must hold them column by column, top to bottom
    // within each column.
    const Names expected{"r0c0", "r1c0", "r0c1", "r1c1", "r0c2", "r1c2"};
    EXPECT_EQ(scope.addGrid("grid", specs), expected);
    EXPECT_EQ(entryNames(), expected);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const UIFocusEntry& slot = entry("r" + std::to_string(row) + "c" + std::to_string(column));
            EXPECT_EQ(slot.layout.group, "grid");
            // A grid's row and column are pixel offsets from the top left slot, not counts. "r1c2"
            // stands at (110, 80) and the first slot at (10, 20), which gives row 60 and column
            // 100.
            EXPECT_EQ(slot.layout.row, 60 * row);
            EXPECT_EQ(slot.layout.column, 50 * column);
            for (const std::string& link : slot.neighbours)
                EXPECT_TRUE(link.empty()) << "a grid sets no links";
        }
    }
    // Focus moves by the spatial search.
    ASSERT_TRUE(scope.restoreFocus());
    EXPECT_EQ(scope.focusedName(), "r0c0");
    // From centre (30, 40), "r0c1" is straight to the right, while "r1c1" is 50 across and 60
    // down, past the 45-degree line.
    EXPECT_TRUE(scope.handleUIAction(UIAction::Right));
    EXPECT_EQ(scope.focusedName(), "r0c1");
    // From "r0c1" both "r1c0" and "r1c1" are within 45 degrees below and 20 pixels away
    // vertically, but "r1c0" is also 10 pixels off to the side, so "r1c1" wins.
    EXPECT_TRUE(scope.handleUIAction(UIAction::Down));
    EXPECT_EQ(scope.focusedName(), "r1c1");
}

// The distances from the bottom button at 70 are 50, 50 and 150. The first two cases swap the tied
// names to show that the given order breaks the tie, not the order of registration.
TEST_F(FocusRegistrationTest, RowsLinkToTheNearestCentre)
{
    struct Case {
        const char* what;
        Names top;
        std::string bottomUp;
    };
    // Top buttons centred at 20, 120 and 220; the bottom one at 70, level
    // with the first two.
    const Case cases[] = {
        {"the earlier on a tie", {"left", "middle", "right"}, "left"},
        {"in the given order", {"middle", "left", "right"}, "middle"},
        {"names not registered are left out", {"nobody", "right", "middle"}, "middle"},
    };
    for (const Case& c : cases) {
        scope.clear();
        scope.add("left", spec("left", 0, 100).element, {}, {}, {});
        scope.add("middle", spec("middle", 100, 100).element, {}, {}, {});
        scope.add("right", spec("right", 200, 100).element, {}, {}, {});
        scope.add("bottom", spec("bottom", 50, 300).element, {}, {}, {});
        scope.linkRowsVertically(c.top, {"bottom"});
        for (const std::string& name : c.top) {
            // entry() reports a failure for an unknown name, so "nobody" has to be passed over
            // here.
            if (scope.find(name) >= 0) {
                EXPECT_EQ(neighbour(name, UIFocusDirection::Down), "bottom") << c.what << " " << name;
            }
        }
        EXPECT_EQ(neighbour("bottom", UIFocusDirection::Up), c.bottomUp) << c.what;
    }
    // This uses the scope of the last case, whose top row did not name "left", so its down link is
    // still empty. A row holding only unregistered names counts as empty too.
    scope.linkRowsVertically({}, {"bottom"});
    scope.linkRowsVertically({"left"}, {"nobody"});
    EXPECT_EQ(neighbour("left", UIFocusDirection::Down), "") << "an empty row links nothing";
}

// Links pass through two lookups: a component name from the menu file is mapped to an entry name,
// and that entry must be in the scope. Each component breaks one of these steps or names itself.
TEST(FocusPanelNeighbourTest, TheMenuFileGivesNeighboursToMappedComponentsNamedOnce)
{
    MenuTest::MenuPack pack;
    pack.writeBounds("ini\\ui\\t\\slot.ini", 0, 0, 40, 40);
    const std::string slot = "ini\\ui\\t\\slot.ini";
    pack.writeIni("ini\\ui\\t\\nav.menu.ini",
                  {MenuTest::menuComponent(1, "Item", "a", slot,
                                           {{"controllerdown", "b"}, {"controllerright", "unmapped"}}),
                   MenuTest::menuComponent(2, "Item", "b", slot, {{"controllerup", "a"}, {"controllerleft", "b"}}),
                   MenuTest::menuComponent(3, "Item", "twice", slot, {{"controllerdown", "a"}}),
                   MenuTest::menuComponent(4, "Item", "twice", slot, {{"controllerup", "b"}}),
                   MenuTest::menuComponent(5, "Item", "c", slot,
                                           {{"controllerup", "twice"},
                                            {"controllerdown", "unregistered"},
                                            {"controllerleft", "alias"},
                                            {"controllerright", "a"}}),
                   MenuTest::menuComponent(6, "Item", "unregistered", slot),
                   MenuTest::menuComponent(7, "Item", "unmapped", slot, {{"controllerup", "a"}}),
                   MenuTest::menuComponent(8, "Item", "alias", slot)});
    const auto panel = MenuTest::MenuPack::loadPanel("ini\\ui\\t\\nav.menu.ini");
    // Both components named "twice" are loaded as records of their own; the duplicate is still
    // there when the links are applied.
    ASSERT_EQ(panel->componentRecords.size(), 8u);

    UIFocusScope scope;
    // "unregistered" is left out here but mapped below, while "unmapped" is registered but not
    // mapped, so the two lookups fail separately.
    for (const std::string name : {"a", "b", "twice", "c", "unmapped", "alias"})
        scope.add("entry-" + name, panel->getComponent(name), {}, {}, {});
    // Set beforehand because the file sends a's right to "unmapped"; the link must survive rather
    // than be emptied.
    scope.setNeighbour("entry-a", UIFocusDirection::Right, "entry-b");
    // "alias" leads to c's entry, so c's left neighbour turns into c itself only after mapping.
    // The self check therefore has to compare entry names, not component names.
    const std::map<std::string, std::string> mapping{{"a", "entry-a"},
                                                     {"b", "entry-b"},
                                                     {"twice", "entry-twice"},
                                                     {"c", "entry-c"},
                                                     {"unregistered", "entry-unregistered"},
                                                     {"alias", "entry-c"}};
    scope.applyPanelNeighbours(*panel, mapping);

    // Takes registered names only: the index from find is used without a check.
    const auto links = [&scope](const std::string& name) {
        return scope.entries()[static_cast<std::size_t>(scope.find(name))].neighbours;
    };
    using Links = std::array<std::string, kFocusDirectionCount>;  // up, down, left, right
    EXPECT_EQ(links("entry-a"), (Links{"", "entry-b", "", "entry-b"})) << "an unmapped neighbour leaves the old link";
    EXPECT_EQ(links("entry-b"), (Links{"entry-a", "", "", ""})) << "a self-neighbour is ignored";
    EXPECT_EQ(links("entry-twice"), (Links{"", "", "", ""})) << "a component named twice takes no links";
    EXPECT_EQ(links("entry-c"), (Links{"", "", "", "entry-a"}))
        << "no links to a component named twice, an unregistered entry or the entry itself";
    EXPECT_EQ(links("entry-unmapped"), (Links{"", "", "", ""})) << "an unmapped component takes no links";
}

}  // namespace
