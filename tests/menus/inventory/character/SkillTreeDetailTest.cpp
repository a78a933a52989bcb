// The skill tree window's detail pane: the requirement lines with the values
// reached, the prerequisites, the description, the status line, the learn
// button's caption, and that the text is wrapped again only when it changed.
#include "SkillTreeWorld.h"

namespace {

using SkillTreeTest::kGuard;
using SkillTreeTest::kSlash;
using SkillTreeTest::kThrust;
using SkillTreeTest::SkillTreeWorld;
using SkillTreeTest::treeJson;
using SkillTreeTest::treeNode;

// The wrapped lines as plain texts.
std::vector<std::string> detailLineTexts(const SkillTreeMenu& menu)
{
    // Joins the runs of each line and drops their colours, so the index of a text is the index of
    // the line in the pane.
    std::vector<std::string> lines;
    for (const RichTextLine& line : menu.detailLines) {
        std::string text;
        for (const TextRun& run : line)
            text += run.text;
        lines.push_back(text);
    }
    return lines;
}

// The slot of the magic at that level, learned when missing.
void giveMagicLevel(SkillTreeWorld& tree, const char* file, std::int32_t level)
{
    // Sets the level directly on the slot, so a test can put a magic at any level without using
    // the learn button. The tree's state is refreshed after the change, since the level was
    // written past the manager. The pane is not rebuilt here: a test either runs a frame or calls
    // rebuildDetail().
    MagicSlot* slot = tree.magics().findOwnedSlotByFile(file);
    if (!slot)
        slot = tree.magics().learnMagic(file, false, false, false);
    ASSERT_NE(slot, nullptr) << file;
    slot->Level = level;
    tree.magics().refreshSkillTreeState();
}

TEST(SkillTreeDetailTest, TheLinesOfTheSampleNodes)
{
    SkillTreeWorld tree;
    tree.player().Level = 4;
    giveMagicLevel(tree, "sample-slash.ini", 2);
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    // In each pair the value reached comes first and the value needed second. The window opens on
    // slash, whose own level 2 counts as the branch's investment.
    EXPECT_EQ(detailLineTexts(menu), (std::vector<std::string>{"角色等级：4 / 0", "前置投入：0 / 0", "分支投入：2 / 0",
                                                               "前置技能：无", "A sample skill tree art."}));
    // Thrust: its parent slash invested 2 of the 2 it needs; guard, of the
    // other branch, is its prerequisite.
    menu.selectNode(kThrust);
    EXPECT_EQ(detailLineTexts(menu),
              (std::vector<std::string>{"角色等级：4 / 3", "前置投入：2 / 2", "分支投入：2 / 0",
                                        "前置技能：Sample guard（未学）", "A sample skill tree art."}));
    // No frame runs in this test, so the pane has to be rebuilt by hand after each change. Level 1
    // is enough to turn the prerequisite from not learned to learned.
    giveMagicLevel(tree, "sample-guard.ini", 1);
    menu.rebuildDetail();
    EXPECT_EQ(detailLineTexts(menu)[3], "前置技能：Sample guard（已学）");
    // A message goes on top.
    menu.message = "需要 1 个技能点";
    menu.rebuildDetail();
    EXPECT_EQ(detailLineTexts(menu)[0], "需要 1 个技能点");
    EXPECT_EQ(detailLineTexts(menu)[1], "角色等级：4 / 3");
}

TEST(SkillTreeDetailTest, PrerequisitesAreJoinedAndAnUnloadableMagicShowsItsFile)
{
    SkillTreeWorld tree;
    // The third node needs both others and names a file that does not exist. Its name falls back
    // to the file name and its description is empty. Slash stays unlearned and guard is learned,
    // so the joined line shows both states.
    tree.useTree(treeJson({{"组",
                            {treeNode("a", "sample-slash.ini", 0, 0), treeNode("b", "sample-guard.ini", 0, 60),
                             treeNode("c", "no-such-magic.ini", 0, 120, "\"RequiredSkillIds\":[\"a\",\"b\"]")}}}));
    giveMagicLevel(tree, "sample-guard.ini", 1);
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    EXPECT_EQ(menu.nodeNames, (std::vector<std::string>{"Sample slash", "Sample guard", "no-such-magic.ini"}));
    EXPECT_EQ(menu.nodeIntros[2], "");
    menu.selectNode(2);
    const std::vector<std::string> lines = detailLineTexts(menu);
    ASSERT_EQ(lines.size(), 5u) << "the empty description ends the text with an empty line";
    EXPECT_EQ(lines[3], "前置技能：Sample slash（未学）、Sample guard（已学）");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(menu.nodeButtons[2]->caption.text, "no-such-magic.ini 0");
}

// 640 x 480: three lines a page, so the five lines make two pages.
TEST(SkillTreeDetailTest, StatusLineAndLearnCaptions)
{
    SkillTreeWorld tree;
    SkillTreeMenu& menu = tree.menu();
    // The frames build on each other: slash is at level 0, then 1, and guard is at its highest
    // level later. The status line shows level and highest level, then the page, counted from 1
    // while detailPage counts from 0. The learn caption follows the level: learn at 0, upgrade
    // above it, and a full mark at the highest.
    tree.world.runFrames({
        {[&] { ASSERT_TRUE(tree.open()); },
         [&] {
             EXPECT_EQ(menu.statusCache.text, "0 / 5  详情 1/2");
             EXPECT_EQ(menu.learnButton->caption.text, "学习（1 点）");
             EXPECT_TRUE(menu.learnButton->inputEnabled);
             EXPECT_FALSE(menu.previousPageButton->inputEnabled);
             EXPECT_TRUE(menu.nextPageButton->inputEnabled);
         }},
        {[&] { giveMagicLevel(tree, "sample-slash.ini", 1); },
         [&] {
             EXPECT_EQ(menu.statusCache.text, "1 / 5  详情 1/2") << "the level follows the game";
             EXPECT_EQ(menu.learnButton->caption.text, "升级（1 点）");
             EXPECT_EQ(menu.nodeButtons[kSlash]->caption.text, "Sample slash 1");
         }},
        {[&] { menu.detailPage = 1; },
         [&] {
             EXPECT_EQ(menu.statusCache.text, "1 / 5  详情 2/2");
             EXPECT_TRUE(menu.previousPageButton->inputEnabled);
             EXPECT_FALSE(menu.nextPageButton->inputEnabled);
         }},
        {[&] {
             giveMagicLevel(tree, "sample-guard.ini", 3);
             // Guard belongs to the other branch, so the group is changed along with the
             // selection. The frame before stood on page 2; selecting a node takes the pane back
             // to page 1.
             menu.groupIndex = 1;
             menu.selectNode(kGuard);
         },
         [&] {
             EXPECT_EQ(menu.statusCache.text, "3 / 3  详情 1/2");
             EXPECT_EQ(menu.learnButton->caption.text, "已满级");
             EXPECT_TRUE(menu.learnButton->inputEnabled) << "the check comes on confirmation";
         }},
        {[&] { menu.detailPage = 7; },
         [&] { EXPECT_EQ(menu.detailPage, 1) << "clamped to the last page"; }},
    });
}

TEST(SkillTreeDetailTest, TheTextIsWrappedAgainOnlyWhenItChanged)
{
    SkillTreeWorld tree;
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    // A line that wrapping the real text would not produce. If it is still there after a rebuild,
    // the text was not wrapped; the three run caches serve as the same kind of mark.
    const RichTextLayout marker{{TextRun{"marker", 0xFF000000u}}};
    menu.detailLines = marker;
    menu.runCaches.resize(3);
    menu.rebuildDetail();
    EXPECT_EQ(menu.detailLines, marker) << "same text: not wrapped again";
    EXPECT_EQ(menu.runCaches.size(), 3u);
    // The message is part of the pane's text, so this makes the text differ from the one last
    // wrapped.
    menu.message = "学习成功。";
    menu.rebuildDetail();
    EXPECT_NE(menu.detailLines, marker);
    EXPECT_EQ(detailLineTexts(menu)[0], "学习成功。");
    EXPECT_TRUE(menu.runCaches.empty()) << "the run textures of the old text go";
    // A relayout wraps again for the new width.
    menu.detailLines = marker;
    // The text is the same as before, but line breaks depend on the pane's width, so an unchanged
    // text must not keep the old lines here.
    menu.layout(1280, 720);
    EXPECT_NE(menu.detailLines, marker);
}

// The detail lines of a page, run by run, each cut at the pane's right edge.
TEST(SkillTreeDetailTest, DetailLinesAreDrawnRunByRun)
{
    SkillTreeWorld tree;
    tree.useTree(treeJson({{"色", {treeNode("a", "sample-slash.ini", 0, 0)}}}));
    SkillTreeMenu& menu = tree.menu();
    tree.world.runFrames({
        {[&] {
             ASSERT_TRUE(tree.open());
             menu.message = "<color=255,0,0>红<color=0,255,0>绿";
         },
         [&] {
             ASSERT_GE(menu.detailLines.size(), 1u);
             ASSERT_EQ(menu.detailLines[0].size(), 2u);
             // The caches have a fixed number of places for each of the page's three lines: run r
             // of line n is at n * kRunsPerLine + r. The two runs of the message take places 0 and
             // 1, and the next line starts at kRunsPerLine however few runs came before.
             EXPECT_EQ(menu.runCaches.size(), 3u * SkillTreeMenu::kRunsPerLine);
             EXPECT_EQ(menu.runCaches[0].text, "红");
             EXPECT_EQ(menu.runCaches[1].text, "绿");
             // The colour has the opaque alpha in its top byte, then red, green and blue, so
             // 255,0,0 becomes 0xFFFF0000.
             EXPECT_EQ(menu.runCaches[0].colour, 0xFFFF0000u);
             EXPECT_EQ(menu.runCaches[SkillTreeMenu::kRunsPerLine].text, "角色等级：1 / 0");
         }},
    });
}

}  // namespace
