// Panel: placement on the 1280 x 720 logical screen, scaling, fitting to the
// window, and the layout it hands its children.
#include "ComponentFixture.h"

#include "ui/components/containers/Panel.h"

namespace {

using namespace ComponentTest;

// Builds panels from INI text and checks the rectangle left after scaling, fitting and alignment,
// mostly without drawing. The configured size is kept as the design size while w and h hold the
// final one, and the ratio of the two drives the layout of children. Later tests place a panel
// repeatedly or for another screen size, where the result must come from the original position and
// not from the last placed one.
class PanelTest : public ComponentTest::ComponentTest {
protected:
    std::shared_ptr<Panel> panelFrom(const std::string& ini)
    {
        auto panel = std::make_shared<Panel>();
        panel->initFromIni(iniOf(ini));
        return panel;
    }
    static Rect rectOf(const Element& element) { return Rect{element.x, element.y, element.w, element.h}; }
};

struct AlignCase {
    const char* align;
    int x;
    int y;
};

// A 400 x 300 panel written at (17, 23); the alignments that keep a
// coordinate keep that one.
TEST_F(PanelTest, AlignmentKinds)
{
    // For a 400 x 300 panel the right edge gives 1280 - 400 - 30 = 850, the bottom 720 - 300 = 420
    // and the centre (440, 210). The 30-pixel gap applies at the sides but not at the top or
    // bottom. Names ignore case, numbers are accepted too, and unknown names or numbers place the
    // panel as alNone does.
    const std::vector<AlignCase> cases{
        {"alNone", 17, 23},        {"alLeft", 30, 23},        {"alRight", 850, 23},
        {"alTop", 17, 0},          {"alBottom", 17, 420},     {"alLTCorner", 30, 0},
        {"alRTCorner", 850, 0},    {"alLBCorner", 30, 420},   {"alRBCorner", 850, 420},
        {"alCenter", 440, 210},    {"alLeftCenter", 30, 210}, {"alRightCenter", 850, 210},
        {"alTopCenter", 440, 0},   {"alBottomCenter", 440, 420},
        {"ALCENTER", 440, 210},    {"10", 440, 210},          {"0xA", 440, 210},
        {" 014", 850, 210},        {"99", 17, 23},            {"-1", 17, 23},
        {"alMiddle", 17, 23},      {"", 17, 23},              {"alCentre", 17, 23},
    };
    for (const AlignCase& alignCase : cases) {
        // The vertical offset is the negated horizontal one, so swapped axes or a wrong sign would
        // show. Offsets apply to each alignment, alNone included.
        for (const int offset : {0, 5}) {
            const std::string ini = std::string("[Init]\nAlign=") + alignCase.align + "\nAlignX=" +
                                    std::to_string(offset) + "\nAlignY=" + std::to_string(-offset) +
                                    "\nLeft=17\nTop=23\nWidth=400\nHeight=300\n";
            const auto panel = panelFrom(ini);
            EXPECT_EQ(rectOf(*panel), (Rect{alignCase.x + offset, alignCase.y - offset, 400, 300}))
                << "Align=" << alignCase.align << " offset " << offset;
            EXPECT_FALSE(panel->stretch);
            EXPECT_FALSE(panel->coversScreen);
        }
    }
    EXPECT_EQ(panelFrom("[Init]\nAlign=99\n")->align, 99) << "a number is kept as written";
}

TEST_F(PanelTest, ClientAlignmentCoversTheScreen)
{
    const auto panel = panelFrom("[Init]\nAlign=alClient\nAlignX=5\nLeft=17\nTop=23\nWidth=400\nHeight=300\n");
    // Left, Top, Width and Height give way to the screen, but AlignX still shifts the result to x
    // = 5. The written size survives as the design size, from which children are scaled.
    EXPECT_EQ(rectOf(*panel), (Rect{5, 0, 1280, 720}));
    EXPECT_TRUE(panel->stretch);
    EXPECT_TRUE(panel->coversScreen);
    EXPECT_EQ(panel->designWidth, 400);
    EXPECT_EQ(panel->designHeight, 300);
}

TEST_F(PanelTest, ScaleResizesOnlyForAUsableFactor)
{
    // Zero, negative, unreadable, huge and non-finite factors are all ignored, which leaves the
    // size as written and the factor at 1.
    for (const char* scale : {"0", "-2", "large", "1e9", "nan", "inf"}) {
        const auto panel = panelFrom(std::string("[Init]\nWidth=1000\nHeight=500\nScale=") + scale + "\n");
        EXPECT_EQ(panel->w, 1000) << scale;
        EXPECT_EQ(panel->h, 500) << scale;
        EXPECT_EQ(panel->scale, 1.0f) << scale;
    }
    const auto scaled = panelFrom("[Init]\nWidth=200\nHeight=101\nScale=1.5\n");
    EXPECT_EQ(scaled->w, 300);
    EXPECT_EQ(scaled->h, 152) << "151.5 rounds away from zero";
    EXPECT_EQ(scaled->scale, 1.5f);
    // The design size stays unscaled. If it followed w and h, their ratio would be 1 and children
    // would not grow with the panel.
    EXPECT_EQ(scaled->designWidth, 200);
    EXPECT_EQ(scaled->designHeight, 101);
}

TEST_F(PanelTest, FitToWindowOnlyShrinks)
{
    const auto large = panelFrom("[Init]\nAlign=alCenter\nWidth=1000\nHeight=800\nFitToWindow=1\n");
    // The factor is (720 - 128) / 800 = 0.74, giving 740 x 592. Centring must use the reduced
    // size: (1280 - 740) / 2 = 270 and (720 - 592) / 2 = 64.
    EXPECT_EQ(rectOf(*large), (Rect{270, 64, 740, 592})) << "factor 0.74 from the 128-pixel vertical margin";
    EXPECT_EQ(large->designWidth, 1000);
    EXPECT_EQ(large->designHeight, 800);

    const auto fitting = panelFrom("[Init]\nWidth=600\nHeight=400\nFitToWindow=1\n");
    EXPECT_EQ(fitting->w, 600);
    EXPECT_EQ(fitting->h, 400);

    // The width allows (1280 - 280) / 1000 = 1 and the height 720 / 800 = 0.9; the smaller factor
    // gives 900 x 720. Using -50 as written would allow 770 rows and a larger panel.
    const auto margins = panelFrom("[Init]\nWidth=1000\nHeight=800\nFitToWindow=1\nWindowMargin=280\n"
                                   "WindowVerticalMargin=-50\n");
    EXPECT_EQ(margins->w, 900) << "the side margin limits, the negative margin counts as 0";
    EXPECT_EQ(margins->h, 720);

    const auto ignored = panelFrom("[Init]\nWidth=1000\nHeight=800\nWindowMargin=280\n");
    EXPECT_EQ(ignored->w, 1000) << "margins matter only with FitToWindow";
}

TEST_F(PanelTest, APanelReadsNeitherFrameNorCrop)
{
    const auto panel = panelFrom("[Init]\nFrame=2\nCropContent=1\nCropBlack=1\nStretch=1\nNineSlice=6\n"
                                 "KeepAspect=1\nFadeMirroredBars=1\n");
    EXPECT_EQ(panel->frameIndex, -1);
    EXPECT_FALSE(panel->cropContent);
    EXPECT_FALSE(panel->cropBlack);
    EXPECT_TRUE(panel->stretch && panel->keepAspect && panel->fadeMirroredBars);
    EXPECT_EQ(panel->nineSliceWidth, 6);

    // A second configuration starts from the panel's own defaults.
    panel->flags = 8;
    // Unlike a plain ImageContainer, which keeps Stretch from an earlier configuration, a panel
    // clears it, along with the flags word.
    panel->initFromIni(iniOf("[Init]\nWidth=5\n"));
    EXPECT_FALSE(panel->stretch || panel->keepAspect || panel->fadeMirroredBars);
    EXPECT_EQ(panel->flags, 0u);
}

TEST_F(PanelTest, ChildrenFollowTheDesignSize)
{
    const auto panel = std::make_shared<Panel>();
    panel->x = 100;
    panel->y = 50;
    panel->w = 800;
    panel->h = 600;
    panel->designWidth = 400;
    panel->designHeight = 200;
    struct Layout {
        bool keepAspect;
        float sx;
        float sy;
        int dx;
        int dy;
    };
    // The ratios are 800 / 400 = 2 and 600 / 200 = 3. With KeepAspect both axes use 2, so the
    // content is 400 high and half of the 200 spare rows, 100, becomes the vertical offset.
    for (const Layout& layout : {Layout{true, 2.0f, 2.0f, 0, 100}, Layout{false, 2.0f, 3.0f, 0, 0}}) {
        panel->keepAspect = layout.keepAspect;
        float sx = 0;
        float sy = 0;
        // Starts at -1 because 0 is an expected answer: an output that was never written would
        // otherwise pass.
        int dx = -1;
        int dy = -1;
        panel->childScale(sx, sy);
        panel->childOffset(dx, dy);
        EXPECT_EQ(sx, layout.sx);
        EXPECT_EQ(sy, layout.sy);
        EXPECT_EQ(dx, layout.dx);
        EXPECT_EQ(dy, layout.dy);

        panel->removeAllChildren();
        // A new child for each pass, because the layout writes its result into the child's own
        // position and size.
        auto child = std::make_shared<ImageContainer>();
        child->x = 10;
        child->y = 20;
        child->w = 30;
        child->h = 40;
        panel->addChild(child);
        panel->applyChildLayout(0);
        // The child's y is 50 + 100 + 20 * 2 = 190 with KeepAspect and 50 + 0 + 20 * 3 = 110
        // without it. Its x is 100 + 10 * 2 = 120 both times.
        EXPECT_EQ(rectOf(*child), (Rect{120, 50 + layout.dy + int(20 * layout.sy), 60, int(40 * layout.sy)}))
            << "keepAspect " << layout.keepAspect;
    }

    // At its design size a panel scales nothing.
    panel->w = 400;
    panel->h = 200;
    float sx = 0;
    float sy = 0;
    int dx = -1;
    int dy = -1;
    panel->childScale(sx, sy);
    panel->childOffset(dx, dy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(PanelTest, ALogicalSizeChangeMovesThePanelWithItsDescendants)
{
    const auto panel = panelFrom("[Init]\nAlign=alCenter\nWidth=400\nHeight=300\n");
    auto child = std::make_shared<Panel>();
    auto grandchild = std::make_shared<ImageContainer>();
    // Descendants hold screen coordinates, not positions relative to their parent, so moving the
    // panel has to move each of them.
    child->x = 450;
    child->y = 220;
    grandchild->x = 460;
    grandchild->y = 230;
    child->addChild(grandchild);
    panel->addChild(child);
    ASSERT_EQ(rectOf(*panel), (Rect{440, 210, 400, 300}));

    EXPECT_TRUE(panel->relayoutToScreen(1920, 1080));
    // The centre moves from (440, 210) to (760, 390). The same step of (320, 180) is applied once
    // to the child and once to the grandchild.
    EXPECT_EQ(rectOf(*panel), (Rect{760, 390, 400, 300}));
    EXPECT_EQ(child->x, 770);
    EXPECT_EQ(child->y, 400);
    EXPECT_EQ(grandchild->x, 780);
    EXPECT_EQ(grandchild->y, 410);
    EXPECT_FALSE(panel->relayoutToScreen(1920, 1080)) << "nothing moves the second time";

    panel->relayout(1280, 720);
    EXPECT_EQ(rectOf(*panel), (Rect{440, 210, 400, 300}));
    EXPECT_EQ(grandchild->x, 460);
}

TEST_F(PanelTest, PlacingAgainNeverAddsTheOffsetsTwice)
{
    const auto panel = panelFrom("[Init]\nAlign=alLeft\nAlignY=5\nLeft=17\nTop=100\nWidth=400\nHeight=300\n");
    // alLeft keeps the vertical coordinate, so y is Top plus AlignY. Each later placement must
    // start from 100 again; starting from the current 105 would add the 5 each time.
    EXPECT_EQ(panel->y, 105);
    panel->relayout(1280, 720);
    panel->relayout(1024, 768);
    EXPECT_EQ(panel->y, 105);
    panel->applyAlignment();
    panel->applyAlignment();
    EXPECT_EQ(panel->x, 30);
    EXPECT_EQ(panel->y, 105);

    // A panel that code placed starts from where it was put.
    auto placed = std::make_shared<Panel>();
    placed->x = 200;
    placed->y = 80;
    placed->alignX = 5;
    // No INI was read here, so the first placement has to take the current position as its base.
    // The second must reuse that base, or x would reach 210.
    placed->applyAlignment();
    placed->applyAlignment();
    EXPECT_EQ(placed->x, 205);
    EXPECT_EQ(placed->y, 80);
}

TEST_F(PanelTest, HugeValuesSaturateInsteadOfWrapping)
{
    const auto panel = panelFrom("[Init]\nAlign=alRight\nAlignX=2147483647\nLeft=-2147483648\n"
                                 "Width=-2147483648\nHeight=10\n");
    // Subtracting the most negative width and adding the largest offset goes far beyond 32 bits,
    // so the sum has to be formed in a wider type and then limited.
    EXPECT_EQ(panel->x, 2147483647);
    EXPECT_EQ(panel->y, 0);

    // A move farther than the int range still lands the panel where it aligns.
    const auto farLeft = panelFrom("[Init]\nLeft=-2147483648\nWidth=400\nHeight=300\n");
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    EXPECT_EQ(farLeft->x, -2147483647 - 1);
    farLeft->align = Panel::alCenter;
    // The step from -2147483648 to 440 is 2147484088, more than an int can hold. Limiting the step
    // itself would leave the panel short of 440.
    EXPECT_TRUE(farLeft->relayoutToScreen(1280, 720));
    EXPECT_EQ(rectOf(*farLeft), (Rect{440, 210, 400, 300}));
}

}  // namespace
