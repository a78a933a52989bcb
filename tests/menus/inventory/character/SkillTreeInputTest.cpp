// Keys, the pad, the wheel and clicks on the skill tree window as SDL
// delivers them; directional selection, branches and scrolling.
#include "SkillTreeWorld.h"

namespace {

using SkillTreeTest::kSlash;
using SkillTreeTest::kThrust;
using SkillTreeTest::SkillTreeWorld;
using SkillTreeTest::treeJson;
using SkillTreeTest::treeNode;
using TreeFrames = std::vector<TestSupport::MenuWorld::Frame>;

// Branch 1: a (0, 0), b (100, 0) and c (0, 100); branch 2: d. A long
// description gives the detail more than one page at 680 x 480.
std::string gridTree()
{
    return treeJson({{"一", {treeNode("a", "sample-slash.ini", 0, 0), treeNode("b", "sample-thrust.ini", 100, 0),
                             treeNode("c", "sample-guard.ini", 0, 100)}},
                     {"二", {treeNode("d", "sample-fireball.ini", 0, 0)}}});
}

// What the window shows after the input.
struct TreeState {
    // The defaults describe an open window with nothing pending on the first page, so a table row
    // names just what differs: {b} means that node selected and the rest as here. When shown is
    // false, the other fields are not compared.
    std::size_t selected = 0;
    bool shown = true;
    bool pending = false;
    std::int32_t page = 0;
};

using TreeInput = std::function<TreeFrames(SkillTreeWorld&)>;

// Press and release go into separate frames, so the window handles the press in one pass of the
// loop and the release in the next.
TreeInput treeKey(SDL_Scancode scancode)
{
    return [scancode](SkillTreeWorld&) {
        return TreeFrames{{[scancode] { TestSupport::pushKey(scancode, true); }, {}},
                          {[scancode] { TestSupport::pushKey(scancode, false); }, {}}};
    };
}

// The tables are built before a world exists, so the pad can't be looked up here. The returned
// function finds it in the world it is given. An empty frame follows the press and the release,
// giving the polled pad state time to reach the menu.
TreeInput treePad(SDL_GamepadButton which)
{
    return [which](SkillTreeWorld& tree) {
        auto* pad = tree.world.pad.get();
        return TreeFrames{{[pad, which] { pad->setButton(which, true); }, {}},
                          {},
                          {[pad, which] { pad->setButton(which, false); }, {}},
                          {}};
    };
}

// The triggers are axes and not buttons, so a press is the axis driven to 1.0 and the release is
// its return to 0.0, with the same spacing of frames as for a pad button.
TreeInput treeTrigger(SDL_GamepadAxis axis)
{
    return [axis](SkillTreeWorld& tree) {
        auto* pad = tree.world.pad.get();
        return TreeFrames{{[pad, axis] { pad->setTrigger(axis, 1.0f); }, {}},
                          {},
                          {[pad, axis] { pad->setTrigger(axis, 0.0f); }, {}},
                          {}};
    };
}

TEST(SkillTreeInputTest, EachInputActsAsTheTableSays)
{
    struct Row {
        const char* name;
        std::size_t start;
        TreeInput input;
        TreeState end;
    };
    // Node indices run on through the branches, so the first node of the second branch is 3 and
    // not 0.
    constexpr std::size_t a = 0;
    constexpr std::size_t b = 1;
    constexpr std::size_t c = 2;
    constexpr std::size_t d = 3;
    const Row rows[] = {
        {"Right", a, treeKey(SDL_SCANCODE_RIGHT), {b}},
        {"D", a, treeKey(SDL_SCANCODE_D), {b}},
        {"Left", b, treeKey(SDL_SCANCODE_LEFT), {a}},
        {"A", b, treeKey(SDL_SCANCODE_A), {a}},
        {"Down", a, treeKey(SDL_SCANCODE_DOWN), {c}},
        {"S", a, treeKey(SDL_SCANCODE_S), {c}},
        {"Up", c, treeKey(SDL_SCANCODE_UP), {a}},
        {"W", c, treeKey(SDL_SCANCODE_W), {a}},
        {"Up at the top", a, treeKey(SDL_SCANCODE_UP), {a}},
        {"pad down", a, treePad(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {c}},
        {"Return", a, treeKey(SDL_SCANCODE_RETURN), {a, true, true}},
        {"Space", a, treeKey(SDL_SCANCODE_SPACE), {a, true, true}},
        {"pad south", a, treePad(SDL_GAMEPAD_BUTTON_SOUTH), {a, true, true}},
        {"Escape", a, treeKey(SDL_SCANCODE_ESCAPE), {a, false}},
        {"pad east", a, treePad(SDL_GAMEPAD_BUTTON_EAST), {a, false}},
        {"Tab", a, treeKey(SDL_SCANCODE_TAB), {d}},
        {"Page Down", a, treeKey(SDL_SCANCODE_PAGEDOWN), {a, true, false, 1}},
        {"pad page down", a, treeTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER), {a, true, false, 1}},
        {"pad Secondary does nothing", a, treePad(SDL_GAMEPAD_BUTTON_WEST), {a}},
        {"an unmapped key", a, treeKey(SDL_SCANCODE_K), {a}},
        {"the state window's key", a, treeKey(SDL_SCANCODE_F1), {a}},
    };
    // Each row gets a world of its own, so a selection, a page or a pending confirmation can't
    // leak into the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkillTreeWorld tree;
        // The pad is connected for the keyboard rows too; the pad inputs need it to be there when
        // row.input(tree) builds their frames below.
        tree.world.connectPad();
        tree.useTree(gridTree());
        SkillTreeMenu& menu = tree.menu();
        TreeFrames frames{{[&] {
                               ASSERT_TRUE(tree.open());
                               // The size is set by hand after opening, because the page rows rely
                               // on the description taking more than one page at 680 x 480. The
                               // start node is selected after the layout and before the first
                               // input frame.
                               menu.layout(680, 480);
                               menu.selectNode(row.start);
                           },
                           {}}};
        // The input's frames are placed between the opening frame and the checking frame. Their
        // functions hold the pad pointer by value, so moving them is enough.
        for (TestSupport::MenuWorld::Frame& frame : row.input(tree))
            frames.push_back(std::move(frame));
        // The check has a frame to itself, after the release has been handled, so an action
        // wrongly taken on the release would show as well.
        frames.push_back({{}, [&] {
                              EXPECT_EQ(menu.visible != 0, row.end.shown);
                              if (!row.end.shown)
                                  return;
                              EXPECT_EQ(menu.selectedNode, row.end.selected);
                              // Confirm on a node only raises the question whether to learn; the
                              // pending flag is the sign of it.
                              EXPECT_EQ(menu.confirmPending, row.end.pending);
                              EXPECT_EQ(menu.detailPage, row.end.page);
                              // F1 would open the state window if the tree let the key through, so
                              // this holds the rule that keys stop at the open tree.
                              EXPECT_FALSE(tree.world.state()->visible) << "a window behind opened";
                          }});
        tree.world.runFrames(std::move(frames));
    }
}

TEST(SkillTreeInputTest, PageUpKeyAndPadGoBackAPage)
{
    for (const TreeInput& input : {treeKey(SDL_SCANCODE_PAGEUP), treeTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER)}) {
        SkillTreeWorld tree;
        tree.world.connectPad();
        tree.useTree(gridTree());
        SkillTreeMenu& menu = tree.menu();
        TreeFrames frames{{[&] {
                               ASSERT_TRUE(tree.open());
                               menu.layout(680, 480);
                               // With a single page the call below could not leave page 0, and the
                               // final check would pass without the input having done anything.
                               ASSERT_GE(menu.detailPageCount(), 2);
                               menu.changeDetailPage(1);
                           },
                           {}}};
        for (TestSupport::MenuWorld::Frame& frame : input(tree))
            frames.push_back(std::move(frame));
        frames.push_back({{}, [&] { EXPECT_EQ(menu.detailPage, 0); }});
        tree.world.runFrames(std::move(frames));
    }
}

TEST(SkillTreeInputTest, EveryActionIsTakenWhileShownAndNoneWhileHidden)
{
    SkillTreeWorld tree;
    tree.useTree(gridTree());
    SkillTreeMenu& menu = tree.menu();
    // The loop covers the values from 0 up to ScrollRight, so an action placed after ScrollRight
    // in the enum would not be tried. A hidden window must return false, which leaves the action
    // to other elements.
    for (int action = 0; action <= static_cast<int>(UIAction::ScrollRight); ++action)
        EXPECT_FALSE(menu.onHandleUIAction(static_cast<UIAction>(action))) << action;
    ASSERT_TRUE(tree.open());
    menu.layout(680, 480);
    ASSERT_GE(menu.detailPageCount(), 2);
    // The steps run in order on one window, each from the state the last one left. The page goes
    // 1, 0, 1, 0 and then stays, as Secondary and the vertical scroll actions leave it alone. The
    // second NextTab and the second PreviousTab find no further branch, yet they must still be
    // reported as taken.
    const struct {
        UIAction action;
        std::int32_t page;
        std::size_t group;
    } steps[] = {
        {UIAction::Tertiary, 1, 0},    {UIAction::ScrollLeft, 0, 0}, {UIAction::ScrollRight, 1, 0},
        {UIAction::PageUp, 0, 0},      {UIAction::Secondary, 0, 0},  {UIAction::ScrollDown, 0, 0},
        {UIAction::ScrollUp, 0, 0},    {UIAction::NextTab, 0, 1},    {UIAction::NextTab, 0, 1},
        {UIAction::PreviousTab, 0, 0}, {UIAction::PreviousTab, 0, 0},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(menu.onHandleUIAction(step.action));
        EXPECT_EQ(menu.detailPage, step.page);
        EXPECT_EQ(menu.groupIndex, step.group);
        EXPECT_TRUE(menu.visible);
    }
    // The event is built by hand and passed straight to the window, so its return value can be
    // seen. The same event is offered again after closing, when the window must leave it to
    // others.
    AEvent key{};
    key.type = AEventType::KeyDown;
    key.id = SDL_SCANCODE_K;
    EXPECT_TRUE(menu.onEvent(key)) << "an unmapped key is swallowed while shown";
    menu.close(false);
    EXPECT_FALSE(menu.onEvent(key));
}

// A branch of twelve nodes one above the other, 80 pixels apart.
std::string tallTree()
{
    std::vector<std::string> nodes;
    const char* files[] = {"sample-slash.ini", "sample-thrust.ini", "sample-guard.ini", "sample-fireball.ini",
                           "sample-burst.ini", "sample-fly1.ini",   "sample-fly2.ini",  "t8.ini",
                           "t9.ini",           "t10.ini",           "t11.ini",          "t12.ini"};
    // The last node sits at 11 * 80 = 880 and ends at 936, far beyond the node area, so the branch
    // has to scroll. Each node has a magic file of its own.
    for (int node = 0; node < 12; ++node)
        nodes.push_back(treeNode("n" + std::to_string(node), files[node], 0, node * 80.0));
    return treeJson({{"高", nodes}});
}

TEST(SkillTreeInputTest, TheWheelScrollsDownTowardTheUser)
{
    SkillTreeWorld tree;
    tree.useTree(tallTree());
    SkillTreeMenu& menu = tree.menu();
    std::int32_t step = 0;
    // SDL reports a turn toward the user as negative, the opposite of the engine's sign. The
    // pointer at (300, 200) is over the node area, and the offset goes 0, step, 2 * step and back
    // to step.
    tree.world.runFrames({
        {[&] {
             ASSERT_TRUE(tree.open());
             // Two steps come to at most 144, so a range above 200 keeps the end of the branch
             // from cutting the second one short.
             ASSERT_GT(menu.maxScrollY, 200);
             // A step is the area's height less one node button of 56, held between 1 and 72. At
             // 640 x 480 the area is 186 high, and 186 - 56 = 130 becomes 72.
             step = std::clamp(menu.treeRect.h - 56, 1, 72);
             ASSERT_EQ(menu.scrollY, 0);
         },
         {}},
        // The engine's amount is +1 for the wheel turned toward the user.
        {[] { TestSupport::pushWheel(300, 200, -1.0f); }, [&] { EXPECT_EQ(menu.scrollY, step); }},
        {[] { TestSupport::pushWheel(300, 200, -1.0f); }, [&] { EXPECT_EQ(menu.scrollY, 2 * step); }},
        {[] { TestSupport::pushWheel(300, 200, 1.0f); },
         [&] {
             EXPECT_EQ(menu.scrollY, step);
             // The id of a wheel event carries the amount. With 0 there is nothing to scroll, so
             // the event must be passed on with the offset unchanged.
             AEvent wheel{};
             wheel.type = AEventType::MouseWheel;
             wheel.id = 0;
             EXPECT_FALSE(menu.onEvent(wheel)) << "no amount is left to others";
             EXPECT_EQ(menu.scrollY, step);
         }},
    });
}

TEST(SkillTreeInputTest, TheScrollStepFollowsTheAreaHeight)
{
    SkillTreeWorld tree;
    tree.useTree(tallTree());
    SkillTreeMenu& menu = tree.menu();
    ASSERT_TRUE(tree.open());
    // Each pair is an area height and its step: 152 - 56 = 96 is cut to 72, 57 - 56 gives the
    // smallest step of 1, and 116 - 56 = 60 lies between the limits.
    const std::pair<std::int32_t, std::int32_t> rows[] = {{96 + 56, 72}, {57 + 56 - 56, 1}, {56 + 60, 60}};
    for (const auto& [height, expected] : rows) {
        // The height is written straight into the rectangle, so the nodes are laid out again
        // before the scroll. The offset starts at 0 for each row, which makes the result the
        // length of one step.
        menu.treeRect.h = height;
        menu.scrollY = 0;
        menu.layoutNodes(false);
        menu.scrollTree(1);
        EXPECT_EQ(menu.scrollY, std::min(expected, menu.maxScrollY)) << height;
    }
}

TEST(SkillTreeInputTest, DirectionsPickTheBestNodeOfTheShownBranch)
{
    SkillTreeWorld tree;
    SkillTreeMenu& menu = tree.menu();

    // Inside the cone beats a nearer node outside it.
    tree.useTree(treeJson({{"一", {treeNode("from", "sample-slash.ini", 0, 0),
                                   treeNode("across", "sample-thrust.ini", 100, 60),
                                   treeNode("below", "sample-guard.ini", 0, 300)}}}));
    ASSERT_TRUE(tree.open());
    menu.layout(1280, 720);
    // The arguments are the direction in x and y, with y growing downward. "across" is 60 below
    // the start but well to the side, "below" is 300 straight down, and down must choose the
    // latter.
    menu.moveSelection(0, 1);
    EXPECT_EQ(menu.nodeIds[menu.selectedNode], "below");
    // Opening selects the first node again, so closing here lets the next tree start from its own
    // first node.
    menu.close(false);

    // A node scrolled out of view is reached and brought fully into view.
    tree.useTree(tallTree());
    ASSERT_TRUE(tree.open());
    menu.layout(680, 480);
    // Eleven moves lead from node 0 to node 11, one node at a time; a skipped node would end the
    // walk early and a node out of reach would stop it short.
    for (int move = 0; move < 11; ++move)
        menu.moveSelection(0, 1);
    EXPECT_EQ(menu.selectedNode, 11u);
    const Element& last = *menu.nodeButtons[11];
    EXPECT_TRUE(last.visible);
    EXPECT_GE(last.y, menu.treeRect.y);
    EXPECT_LE(last.y + last.h, menu.treeRect.y + menu.treeRect.h);
    menu.close(false);

    // Only the shown branch counts; of equal scores the earlier node wins.
    tree.useTree(treeJson({{"一", {treeNode("from", "sample-slash.ini", 50, 0),
                                   treeNode("left", "sample-thrust.ini", 0, 100),
                                   treeNode("right", "sample-guard.ini", 100, 100)}},
                           {"二", {treeNode("other", "sample-fireball.ini", 50, 100)}}}));
    ASSERT_TRUE(tree.open());
    menu.layout(1280, 720);
    // "left" and "right" lie equally far to either side of the start and at the same height, so
    // the order in the file decides. "other" would be exactly below, a better match, but belongs
    // to the second branch.
    menu.moveSelection(0, 1);
    EXPECT_EQ(menu.nodeIds[menu.selectedNode], "left");
    // From "left" the node "right" is level and "from" is above, so no candidate remains and the
    // selection must stay instead of wrapping round.
    menu.moveSelection(0, 1);
    EXPECT_EQ(menu.nodeIds[menu.selectedNode], "left") << "nothing further down in the branch";
}

TEST(SkillTreeInputTest, SwitchingBranchesSkipsEmptyOnesAndStopsAtTheEnds)
{
    SkillTreeWorld tree;
    tree.useTree(treeJson({{"一", {treeNode("a", "sample-slash.ini", 0, 0)}},
                           {"空", {}},
                           {"三", {treeNode("b", "sample-thrust.ini", 0, 0), treeNode("c", "sample-guard.ini", 0, 90)}}}));
    SkillTreeMenu& menu = tree.menu();
    ASSERT_TRUE(tree.open());
    menu.switchGroup(-1);
    EXPECT_EQ(menu.groupIndex, 0u) << "nothing before the first";
    // An offset is planted by hand to show that changing the branch sets it back to 0.
    menu.scrollY = 5;
    menu.switchGroup(1);
    EXPECT_EQ(menu.groupIndex, 2u) << "the empty branch is skipped";
    EXPECT_EQ(menu.nodeIds[menu.selectedNode], "b");
    EXPECT_EQ(menu.scrollY, 0);
    // The second node of the branch is chosen on purpose: a switch that fails but still selects
    // the branch's first node would show "b" below instead of "c".
    menu.selectNode(2);
    menu.switchGroup(1);
    EXPECT_EQ(menu.groupIndex, 2u) << "nothing after the last";
    EXPECT_EQ(menu.nodeIds[menu.selectedNode], "c");
    // Going back passes over the empty branch as well, from index 2 to 0, and selects the first
    // node there.
    menu.switchGroup(-1);
    EXPECT_EQ(menu.groupIndex, 0u);
    EXPECT_EQ(menu.nodeIds[menu.selectedNode], "a");
}

TEST(SkillTreeInputTest, ClicksDoWhatTheButtonsSay)
{
    // The button is given as a function because the table is built before the menus of the rows
    // exist.
    struct Row {
        const char* name;
        std::function<const Element&(SkillTreeMenu&)> button;
        TreeState end;
    };
    // The explicit return type matters: without it the lambdas would return an Element by value
    // instead of the button itself.
    const Row rows[] = {
        {"a node selects, never learns", [](SkillTreeMenu& m) -> const Element& { return *m.nodeButtons[2]; }, {2}},
        {"learn", [](SkillTreeMenu& m) -> const Element& { return *m.learnButton; }, {0, true, true}},
        {"back", [](SkillTreeMenu& m) -> const Element& { return *m.backButton; }, {0, false}},
        {"next page", [](SkillTreeMenu& m) -> const Element& { return *m.nextPageButton; }, {0, true, false, 1}},
        {"next branch", [](SkillTreeMenu& m) -> const Element& { return *m.nextGroupButton; }, {3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkillTreeWorld tree;
        tree.useTree(gridTree());
        SkillTreeMenu& menu = tree.menu();
        tree.world.runFrames(SkillTreeWorld::clickFrames(
            [&]() -> const Element& { return row.button(menu); },
            [&] {
                ASSERT_TRUE(tree.open());
                // The row for the next page needs a second page to turn to. The window keeps its
                // default size here, unlike in the key tests.
                ASSERT_GE(menu.detailPageCount(), 2);
            },
            [&] {
                EXPECT_EQ(menu.visible != 0, row.end.shown);
                if (!row.end.shown)
                    return;
                EXPECT_EQ(menu.selectedNode, row.end.selected);
                EXPECT_EQ(menu.confirmPending, row.end.pending);
                EXPECT_EQ(menu.detailPage, row.end.page);
                // No click spends a point, not even the one on learn, which leaves the
                // confirmation pending.
                EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints);
            }));
    }
}

TEST(SkillTreeInputTest, TheMagicWindowsButtonOpensTheTreeAndAHeldButtonDoesNotActInIt)
{
    SkillTreeWorld tree;
    tree.world.connectPad();
    auto* pad = tree.world.pad.get();
    MenuController& menus = tree.world.controller();
    SkillTreeMenu& menu = tree.menu();
    // South goes down while the magic window's button has the focus and stays down for three
    // frames, so the tree opens under a button that is still held. The last frame checks after the
    // release.
    tree.world.runFrames({
        {[&] {
             ASSERT_TRUE(menus.toggleMenu(MenuController::kMagicListId));
             ASSERT_NE(tree.magicWindow().skillTreeButton, nullptr);
             // The pad acts on the focused element, so the focus must be on this button before
             // South is pressed.
             ASSERT_TRUE(menus.focusMenuElement(menus.magicMenu, tree.magicWindow().skillTreeButton));
         },
         {}},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true); }, {}},
        {},
        {},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false); }, {}},
        {{}, [&] {
             EXPECT_TRUE(menu.visible) << "the button opened the tree";
             EXPECT_FALSE(menu.confirmPending) << "the held Confirm did not act in the tree";
             // An empty message shows that no learning attempt was made and answered either.
             EXPECT_EQ(menu.message, "");
         }},
    });

    // And by the mouse.
    SkillTreeWorld clicked;
    MenuController& clickedMenus = clicked.world.controller();
    ASSERT_TRUE(clickedMenus.toggleMenu(MenuController::kMagicListId));
    // The magic window is already open, so the clicks need no preparing step. The button is looked
    // up through a function, as in the table above.
    clicked.world.runFrames(SkillTreeWorld::clickFrames(
        [&]() -> const Element& { return *clicked.magicWindow().skillTreeButton; }, {},
        [&] { EXPECT_TRUE(clicked.menu().visible); }));
}

}  // namespace
