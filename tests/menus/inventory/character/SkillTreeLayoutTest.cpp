// Where the skill tree window puts its panel, node area, detail pane and
// buttons for a screen size, and how the node buttons of a branch fill the
// node area.
#include "SkillTreeWorld.h"

namespace {

using SkillTreeTest::SkillTreeWorld;
using SkillTreeTest::treeJson;
using SkillTreeTest::treeNode;

// The rows are filled by position, so the order of these fields must match the tables. Rectangles
// are x, y, width and height in screen pixels.
struct TreeLayoutRow {
    int width;
    int height;
    Rect panel;
    Rect tree;
    Rect detail;
    std::int32_t lines;
};

TEST(SkillTreeLayoutTest, ThePanelAndPanesFollowTheScreenSize)
{
    // The panel keeps a margin of 12 and is capped at 1100 x 760, then centred: (1280 - 1100) / 2
    // = 90 and (1080 - 760) / 2 = 160. The content height is the panel's less 142, so 696 gives
    // 554. Stacked panes share it with a gap of 10: 456 - 142 = 314 = 186 + 10 + 118.
    const TreeLayoutRow rows[] = {
        // Side by side.
        {1280, 720, {90, 12, 1100, 696}, {102, 66, 518, 554}, {684, 66, 494, 554}, 22},
        {1920, 1080, {410, 160, 1100, 760}, {422, 214, 518, 618}, {1004, 214, 494, 618}, 25},
        // Stacked: too narrow, then too low.
        {680, 480, {12, 12, 656, 456}, {24, 66, 580, 186}, {24, 262, 632, 118}, 3},
        {1280, 400, {90, 12, 1100, 376}, {102, 66, 1024, 107}, {102, 183, 1076, 117}, 2},
        // Tiny screens: the content height counts as 96, nothing is negative.
        {200, 150, {6, 6, 188, 138}, {18, 60, 112, 96}, {18, 166, 164, 96}, 2},
        {1, 1, {0, 0, 1, 1}, {12, 54, 0, 96}, {12, 160, 1, 96}, 2},
    };
    for (const TreeLayoutRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        SkillTreeWorld tree;
        ASSERT_TRUE(tree.open());
        SkillTreeMenu& menu = tree.menu();
        menu.layout(row.width, row.height);
        // The window element covers the whole screen, whatever the size of the panel within it.
        EXPECT_EQ(SkillTreeWorld::rectOf(menu), (Rect{0, 0, row.width, row.height}));
        EXPECT_EQ(menu.panelRect, row.panel);
        EXPECT_EQ(menu.treeRect, row.tree);
        EXPECT_EQ(menu.detailRect, row.detail);
        EXPECT_EQ(menu.linesPerPage, row.lines);
        const Rect& panel = row.panel;
        // The button row is placed from the panel's bottom, not from the panes: at 1280 x 720 it
        // starts at 12 + 696 - 76 = 632, twelve below the panes' end at 620.
        const int rowY = panel.y + panel.h - 76;
        // The floor of 1 matters for the one-pixel panel, where 1 - 24 would be negative. The back
        // button ends at the inner right edge: 90 + 1076 - 68 + 80 = 1178, twelve short of the
        // panel's edge.
        const int inner = panel.w >= 1100 ? 1076 : std::max(1, panel.w - 24);
        const int backX = panel.x + inner - 68;
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.backButton), (Rect{backX, rowY, 80, 44}));
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.previousGroupButton), (Rect{panel.x + 12, rowY, 44, 44}));
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.nextGroupButton), (Rect{panel.x + 64, rowY, 44, 44}));
        // The learn button takes the width left between the branch buttons and the back button,
        // 884 at 1280 x 720. At 200 x 150 that would be 102 - 8 - 6 - 116 = -28, so the minimum of
        // 44 holds.
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.learnButton),
                  (Rect{panel.x + 116, rowY, std::max(44, backX - 8 - panel.x - 116), 44}));
        // The scroll buttons stand eight pixels right of the node area, since the area itself
        // begins 12 inside the panel.
        const int scrollX = panel.x + row.tree.w + 20;
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.scrollUpButton), (Rect{scrollX, row.tree.y, 44, 44}));
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.scrollDownButton),
                  (Rect{scrollX, row.tree.y + row.tree.h - 44, 44, 44}));
        const int detailRight = row.detail.x + row.detail.w;
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.previousPageButton), (Rect{detailRight - 96, row.detail.y, 44, 44}));
        EXPECT_EQ(SkillTreeWorld::rectOf(*menu.nextPageButton), (Rect{detailRight - 44, row.detail.y, 44, 44}));
        for (const auto& button : menu.nodeButtons) {
            // A button takes half the area less 8, within 72 and 140: 518 / 2 - 8 = 251 becomes
            // 140, and 112 / 2 - 8 = 48 becomes 72.
            EXPECT_EQ(button->w, std::clamp(row.tree.w / 2 - 8, 72, 140));
            EXPECT_EQ(button->h, 56);
        }
    }
}

TEST(SkillTreeLayoutTest, DetailLinesFollowThePaneHeight)
{
    // The heights sit on both sides of the steps: 95 and 96, then 117 and 118, 22 pixels for the
    // further line. Even a height of 0 gives one line.
    const std::pair<std::int32_t, std::int32_t> rows[] = {{0, 1}, {95, 1}, {96, 2}, {117, 2}, {118, 3}, {554, 22}};
    for (const auto& [height, lines] : rows)
        EXPECT_EQ(SkillTreeMenu::detailLinesPerPage(height), lines) << height;
}

TEST(SkillTreeLayoutTest, TheGroupButtonsShowOnlyForTwoGroups)
{
    struct Row {
        const char* name;
        std::string json;
        bool groupButtons;
        int learnOffset;
    };
    // Without the branch buttons the learn button moves left by 104, the room of two buttons of 44
    // and two gaps of 8.
    const Row rows[] = {
        {"one group", treeJson({{"甲", {treeNode("a", "sample-slash.ini", 0, 0)}}}), false, 12},
        {"two groups",
         treeJson({{"甲", {treeNode("a", "sample-slash.ini", 0, 0)}}, {"乙", {treeNode("b", "sample-guard.ini", 0, 0)}}}),
         true, 116},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkillTreeWorld tree;
        tree.useTree(row.json);
        ASSERT_TRUE(tree.open());
        SkillTreeMenu& menu = tree.menu();
        for (const auto& button : {menu.previousGroupButton, menu.nextGroupButton}) {
            EXPECT_EQ(button->visible != 0, row.groupButtons);
            // Hiding is not enough; a hidden button must also stop taking input.
            EXPECT_EQ(button->inputEnabled != 0, row.groupButtons);
        }
        // 640 x 480: the panel at x 12, 616 wide; the back button at 12 + 592 − 68.
        EXPECT_EQ(menu.learnButton->x, 12 + row.learnOffset);
        // The back button stays at 536, so the learn button gains what the others give up: 504
        // wide with one group, 400 with two.
        EXPECT_EQ(menu.learnButton->w, 536 - 8 - (12 + row.learnOffset));
    }
}

// 640 x 480 stacks the panes: the node area is (24, 66, 540, 186) and the
// node buttons are 140 wide.
TEST(SkillTreeLayoutTest, NodeButtonsFillTheNodeArea)
{
    SkillTreeWorld tree;
    tree.useTree(treeJson({
        {"同列", {treeNode("a", "sample-slash.ini", 30, 0), treeNode("b", "sample-thrust.ini", 30, 96.5, "\"MaxLevel\":3")}},
        {"展开", {treeNode("c", "sample-guard.ini", -50, 0), treeNode("d", "unread-d.ini", 50, 40),
                  treeNode("e", "unread-e.ini", 0, 150)}},
    }));
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    EXPECT_EQ(menu.treeRect, (Rect{24, 66, 540, 186}));
    EXPECT_EQ(menu.groupIndex, 0u);
    EXPECT_EQ(menu.selectedNode, 0u);

    // One X: centred; the file's Y as it is (96.5 cut to 96).
    EXPECT_EQ(SkillTreeWorld::rectOf(*menu.nodeButtons[0]), (Rect{24 + 200, 66, 140, 56}));
    EXPECT_EQ(SkillTreeWorld::rectOf(*menu.nodeButtons[1]), (Rect{24 + 200, 66 + 96, 140, 56}));
    EXPECT_EQ(tree.shownNodes(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(menu.maxScrollY, 0) << "97 + 56 fits in 186";
    EXPECT_FALSE(menu.scrollUpButton->inputEnabled);
    EXPECT_FALSE(menu.scrollDownButton->inputEnabled);
    EXPECT_TRUE(menu.nodeButtons[0]->focusHighlight) << "the selected node";
    EXPECT_FALSE(menu.nodeButtons[1]->focusHighlight);

    // Spread X: stretched over the free width 400; a node reaching below
    // the area is hidden.
    menu.groupIndex = 1;
    // The branch index was set directly, so this selection is what lays out the nodes of the
    // second branch.
    menu.selectNode(2);
    // X from -50 to 50 maps onto 0 to 400, the area's 540 less a button's 140, so X 0 lands at
    // 200.
    EXPECT_EQ(menu.nodeButtons[2]->x, 24);
    EXPECT_EQ(menu.nodeButtons[3]->x, 24 + 400);
    EXPECT_EQ(menu.nodeButtons[4]->x, 24 + 200);
    EXPECT_EQ(menu.maxScrollY, 150 + 56 - 186);
    EXPECT_EQ(menu.scrollY, 0);
    EXPECT_EQ(menu.nodeButtons[4]->y, 66 + 150);
    EXPECT_EQ(tree.shownNodes(), (std::vector<std::size_t>{2, 3})) << "216 + 55 reaches past 252";
    EXPECT_FALSE(menu.scrollUpButton->inputEnabled);
    EXPECT_TRUE(menu.scrollDownButton->inputEnabled);

    // Selecting the hidden node scrolls it wholly into view.
    menu.selectNode(4);
    // The scroll is the least that helps: 66 + 150 + 56 - 20 = 252 puts the node's bottom flush
    // with the area's.
    EXPECT_EQ(menu.scrollY, 20);
    EXPECT_EQ(menu.nodeButtons[4]->y, 66 + 130);
    EXPECT_EQ(menu.nodeButtons[2]->y, 66 - 20);
    // Node 2 now starts at 46, above the area's top at 66, and is hidden, while node 3 at 86
    // stays.
    EXPECT_EQ(tree.shownNodes(), (std::vector<std::size_t>{3, 4}));
    // The offset has reached its maximum of 20, so the scroll buttons swap roles: up is possible
    // and down is not.
    EXPECT_TRUE(menu.scrollUpButton->inputEnabled);
    EXPECT_FALSE(menu.scrollDownButton->inputEnabled);
}

TEST(SkillTreeLayoutTest, OpeningSelectsTheFirstNodeOfTheFirstGroupWithNodes)
{
    SkillTreeWorld tree;
    tree.useTree(treeJson({{"空", {}},
                           {"有", {treeNode("a", "sample-slash.ini", 0, 0), treeNode("b", "sample-guard.ini", 0, 60)}}}));
    ASSERT_TRUE(tree.open());
    EXPECT_EQ(tree.menu().groupIndex, 1u);
    // An empty group takes up no node index, so the first node of the second group is still 0.
    EXPECT_EQ(tree.menu().selectedNode, 0u);
    EXPECT_EQ(tree.shownNodes(), (std::vector<std::size_t>{0, 1}));
}

TEST(SkillTreeLayoutTest, ARelayoutWhileShownFollowsTheNewSize)
{
    SkillTreeWorld tree;
    SkillTreeMenu& menu = tree.menu();
    ASSERT_TRUE(tree.open());
    EXPECT_EQ(menu.panelRect, (Rect{12, 12, 616, 456}));
    // The resize happens in one frame and is checked after the next, which gives the loop a full
    // pass to bring the new size to the window.
    tree.world.runFrames({
        {[&] { tree.resizeScreen(1280, 720); }, {}},
        {{}, [&] {
             EXPECT_EQ(menu.panelRect, (Rect{90, 12, 1100, 696}));
             EXPECT_EQ(menu.linesPerPage, 22);
         }},
        {[&] {
             // Closing first is the point of this step: a relayout reaching a hidden window must
             // leave the panel and the window's own size as they were.
             menu.close(false);
             menu.relayout(640, 480);
         },
         [&] {
             EXPECT_EQ(menu.panelRect, (Rect{90, 12, 1100, 696})) << "hidden: nothing moves";
             EXPECT_EQ(menu.w, 1280);
         }},
    });
}

}  // namespace
