// The skill tree window as drawn, read back from the screen: veil, panel,
// node area, connectors, the node looks by state, the captions and the
// hint line or band.
#include "SkillTreeWorld.h"

namespace {

using SkillTreeTest::SkillTreeWorld;
using SkillTreeTest::treeJson;
using SkillTreeTest::treeNode;
using TestSupport::blendedScreenColour;
using TestSupport::nearScreenColour;

// These are 0xRRGGBB values without an alpha byte, and the tests compare them exactly, so a change
// of one step in a single channel fails. The veil is the exception: it is blended over the scene
// and compared with a tolerance.
constexpr std::uint32_t kTreePanel = 0x151B1Du;      // 21, 27, 29
constexpr std::uint32_t kTreeField = 0x0C1214u;      // 12, 18, 20
constexpr std::uint32_t kConnector = 0x917746u;      // 145, 119, 70
constexpr std::uint32_t kLearned = 0x36411Cu;        // 54, 65, 28
constexpr std::uint32_t kUnlocked = 0x1C2D3Eu;       // 28, 45, 62
constexpr std::uint32_t kLocked = 0x282423u;         // 40, 36, 35
constexpr std::uint32_t kHighlightFill = 0x224354u;  // 34, 67, 84
constexpr std::uint32_t kHighlightRim = 0x7ED7F9u;   // 126, 215, 249

std::uint32_t treePixel(int px, int py)
{
    return TestSupport::readScreenPixel(px, py);
}

// The fill a node button shows away from its rim and caption.
std::uint32_t nodeFill(const Element& button)
{
    // Five pixels in from the top left corner clears the widest rim, the three-pixel one of the
    // selected node, and stays above and left of the centred caption.
    return treePixel(button.x + 5, button.y + 5);
}

// The pointer rests outside the panel, so that no node shows its hover look.
std::function<void()> restPointerOutside(std::function<void()> then = {})
{
    // The callback is copied into the returned function, which runs long after this call has
    // ended. The pointer moves before the callback opens the tree; at 640 x 480 the panel ends at
    // x 628 and y 468, so (635, 475) lies on the veil.
    return [then] {
        TestSupport::restMouseAt(635, 475);
        if (then)
            then();
    };
}

TEST(SkillTreeDrawTest, VeilPanelFieldAndConnectorsHaveTheirColours)
{
    SkillTreeWorld tree;
    SkillTreeMenu& menu = tree.menu();
    std::uint32_t below = 0;
    // A frame is an action followed by a check of what that frame drew. The first frame samples
    // the scene before the tree opens, at a point outside the panel, so that the second can
    // compute what the veil should make of that same pixel.
    tree.world.runFrames({
        {restPointerOutside(), [&] { below = treePixel(4, 474); }},
        {[&] { ASSERT_TRUE(tree.open()); },
         [&] {
             EXPECT_TRUE(nearScreenColour(treePixel(4, 474), blendedScreenColour(below, 0x080A0Cu, 200)))
                 << std::hex << treePixel(4, 474) << " over " << below;
             EXPECT_EQ(treePixel(620, 20), kTreePanel);
             EXPECT_EQ(treePixel(30, 240), kTreeField);
             // Slash (66..121) above thrust (162..217), both centred at x 294:
             // the vertical bar between them, two pixels wide.
             EXPECT_EQ(treePixel(294, 140), kConnector);
             EXPECT_EQ(treePixel(295, 140), kConnector);
             // The pixels on both sides must still have the field's colour; this fixes the bar's
             // width at exactly two, which the two checks above alone would not do.
             EXPECT_EQ(treePixel(293, 140), kTreeField);
             EXPECT_EQ(treePixel(296, 140), kTreeField);
             EXPECT_EQ(menu.titleCache.text, "技能树 · 剑法");
             EXPECT_EQ(menu.skillPointsCache.text, "技能点：3");
             EXPECT_EQ(menu.nodeNameCache.text, "Sample slash");
             // A node caption is the name followed by the learned level, 0 before learning, while
             // the detail pane's name above carries no level.
             EXPECT_EQ(menu.nodeButtons[SkillTreeTest::kSlash]->caption.text, "Sample slash 0");
             EXPECT_EQ(menu.nodeButtons[SkillTreeTest::kGuard]->caption.text, "Sample guard 0");
         }},
    });
}

TEST(SkillTreeDrawTest, ConnectorsAreClippedAtTheNodeArea)
{
    SkillTreeWorld tree;
    tree.useTree(treeJson({{"远", {treeNode("top", "sample-slash.ini", 0, 0, "\"ChildIds\":[\"far\"]"),
                                   treeNode("far", "sample-guard.ini", 0, 400)}}}));
    tree.world.runFrames({
        {restPointerOutside([&] { ASSERT_TRUE(tree.open()); }),
         [&] {
             // From (294, 94) down to half way (294) and beyond the area's
             // bottom at 252; the detail pane starts at 262.
             EXPECT_EQ(treePixel(294, 200), kConnector);
             // Row 251 is the last inside the area (66 + 186 = 252), so this check and the next
             // one place the cut to the pixel. Row 258 lies in the ten-pixel gap above the detail
             // pane, where an unclipped line would show.
             EXPECT_EQ(treePixel(294, 251), kConnector);
             EXPECT_EQ(treePixel(294, 252), kTreePanel);
             EXPECT_EQ(treePixel(294, 258), kTreePanel);
             // The far button would start at 66 + 400 = 466, below the area, so it is hidden
             // although part of its connector is drawn.
             EXPECT_FALSE(tree.menu().nodeButtons[1]->visible);
         }},
    });
}

// "a" is selected and unlocked, "b" learned, "c" locked behind a level.
TEST(SkillTreeDrawTest, NodesShowTheirStateAndTheSelection)
{
    SkillTreeWorld tree;
    // Steps of 60 leave four pixels between buttons 56 high, and the last ends at 120 + 56 = 176
    // of the area's 186, so the three nodes are in view without scrolling.
    tree.useTree(treeJson({{"状态",
                            {treeNode("a", "sample-guard.ini", 0, 0), treeNode("b", "sample-slash.ini", 0, 60),
                             treeNode("c", "sample-thrust.ini", 0, 120, "\"RequiredLevel\":5")}}}));
    // The magic is learned directly through the manager, not by way of the window; the state is
    // refreshed before the tree opens so that "b" counts as learned at level 1.
    ASSERT_NE(tree.magics().learnMagic("sample-slash.ini", false, false, false), nullptr);
    tree.magics().refreshSkillTreeState();
    SkillTreeMenu& menu = tree.menu();
    // This refers to the menu's own vector, so the later frames read its current buttons even
    // though the tree opens after this line.
    const auto& buttons = menu.nodeButtons;
    tree.world.runFrames({
        {restPointerOutside([&] { ASSERT_TRUE(tree.open()); }),
         [&] {
             const Element& selected = *buttons[0];
             // The selection wins over the state: "a" is unlocked, yet its unlocked colour appears
             // only once another node is selected.
             EXPECT_EQ(nodeFill(selected), kHighlightFill);
             // A three-pixel rim in the highlight colour.
             for (int inset : {0, 1, 2})
                 EXPECT_EQ(treePixel(selected.x + inset, selected.y + 28), kHighlightRim) << inset;
             // The first pixel past insets 0 to 2 is fill again, so the rim is not wider than
             // three. The row y + 28 is the middle of the button, away from its corners.
             EXPECT_EQ(treePixel(selected.x + 3, selected.y + 28), kHighlightFill);
             EXPECT_EQ(nodeFill(*buttons[1]), kLearned);
             EXPECT_EQ(nodeFill(*buttons[2]), kLocked);
             EXPECT_EQ(treePixel(buttons[2]->x + 1, buttons[2]->y + 28), kLocked) << "a one-pixel rim";
             EXPECT_EQ(buttons[0]->caption.text, "Sample guard 0");
             EXPECT_EQ(buttons[1]->caption.text, "Sample slash 1");
             EXPECT_EQ(buttons[2]->caption.text, "Sample thrust 0");
             // Style colours carry alpha in the top byte, here 0xFF, unlike the screen colours
             // above.
             EXPECT_EQ(buttons[2]->style().normalText, 0xFFAAAAAAu);
             EXPECT_EQ(buttons[0]->style().normalText, 0xFFF5E8CBu);
         }},
        {[&] { menu.selectNode(1); },
         [&] {
             // Without the selection "a" falls back to its unlocked fill, and the learned "b"
             // takes the highlight in turn.
             EXPECT_EQ(nodeFill(*buttons[0]), kUnlocked);
             EXPECT_EQ(nodeFill(*buttons[1]), kHighlightFill);
         }},
    });
}

TEST(SkillTreeDrawTest, TheKeyHintLineWithoutAPad)
{
    SkillTreeWorld tree;
    SkillTreeMenu& menu = tree.menu();
    tree.world.runFrames({
        {restPointerOutside([&] { ASSERT_TRUE(tree.open()); }),
         [&] {
             ASSERT_EQ(menu.hintCaches.size(), 1u);
             EXPECT_EQ(menu.hintCaches[0].text, "点选技能 · 方向键选择 · Enter确认 · Esc返回");
             // Pixels that differ from the bare panel count as ink, in rows 443 to 457 above the
             // panel's bottom at 468. The low limit of 20 asks for some text, not for the shapes
             // of a certain font.
             int ink = 0;
             for (int py = 468 - 25; py < 468 - 10; ++py)
                 for (int px = 24; px < 200; ++px)
                     ink += treePixel(px, py) != kTreePanel ? 1 : 0;
             EXPECT_GT(ink, 20) << "the hint line at the panel's bottom";
         }},
    });
}

// In gamepad mode the band lies 27 pixels above the panel's bottom with
// the pad's names of the Confirm, Cancel and page buttons.
TEST(SkillTreeDrawTest, TheHintBandShowsInGamepadMode)
{
    SkillTreeWorld tree;
    tree.world.connectPad();
    SkillTreeMenu& menu = tree.menu();
    auto* pad = tree.world.pad.get();
    // The D-pad press comes after the tree has opened and is held over an empty frame before the
    // release, so that the window is drawn after pad input has been handled.
    tree.world.runFrames({
        {restPointerOutside([&] { ASSERT_TRUE(tree.open()); }), {}},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true); }, {}},
        {},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false); },
         [&] {
             ASSERT_TRUE(isGamepadNavigationActive(&tree.world.engine));
             // The loop below indexes three entries, so a different count must stop the check
             // here. Each text also names a pad button, hence the search for the action word
             // instead of a full comparison.
             ASSERT_EQ(menu.hintCaches.size(), 3u);
             const char* expected[] = {"学习预览", "返回", "详情"};
             for (std::size_t hint = 0; hint < 3; ++hint)
                 EXPECT_NE(menu.hintCaches[hint].text.find(expected[hint]), std::string::npos)
                     << menu.hintCaches[hint].text;
             // The band covers rows 441 to 467, so row 453 is within it and row 437 is four above
             // its top edge.
             EXPECT_NE(treePixel(30, 468 - 27 + 12), kTreePanel) << "the band darkens the panel";
             EXPECT_EQ(treePixel(30, 468 - 31), kTreePanel) << "above the band";
         }},
    });
}

TEST(SkillTreeDrawTest, NoHintsWhileAModalChildRuns)
{
    SkillTreeWorld tree;
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    auto modal = std::make_shared<Element>();
    tree.world.game().addChild(modal);
    int frames = 0;
    // The hook ends the modal loop after the first drawn frame; without it the run below would not
    // return. It holds references to locals of this test, so it must be cleared before they go out
    // of scope.
    Element::setAfterDrawHook([&](Engine*) {
        ++frames;
        modal->exitLoop(0);
    });
    modal->run();
    Element::setAfterDrawHook({});
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(menu.hintCaches.empty());
    // A drawn title proves that the window went through drawing, so the empty hint list is not
    // just the result of nothing being drawn.
    EXPECT_EQ(menu.titleCache.text, "技能树 · 剑法") << "the window itself is drawn";
}

}  // namespace
