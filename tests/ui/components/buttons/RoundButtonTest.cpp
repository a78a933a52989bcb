// RoundButton: the circle it answers in, its icon names, what it draws by
// priority, whom it reports to, and its drawing into another rectangle.
#include "ButtonFixture.h"

#include "ui/components/buttons/RoundButton.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
using ComponentTest::kBlue;
using ComponentTest::kGreen;
using ComponentTest::kRed;
using ComponentTest::kWhite;
namespace Flags = ElementFlags;

// Buttons are built from ini text or by setting fields, then asked directly, drawn alone, or
// clicked through a scripted loop. The priority test keeps one white button and adds caption, icon
// and item in turn, reading the screen after each draw, so its steps build on one another. The
// click test puts the button under a parent that records its reports and compares them with the
// bits left on the button. The last test swaps in a subclass that notes its geometry in the middle
// of a draw, since those values are gone once the call returns.
class RoundButtonTest : public ButtonLoopTest {
protected:
    // Whether any pixel of the area has exactly this colour (opaque).
    static bool anyPixel(int left, int top, int width, int height, std::uint32_t colour)
    {
        const ComponentTest::ImagePixels area = ComponentTest::readScreen(left, top, width, height);
        // The alpha read back is forced to FF before comparing, so the colour passed in must
        // itself have FF as its alpha or it can never match.
        for (const std::uint32_t word : area.words)
            if ((word | 0xFF000000u) == colour)
                return true;
        return false;
    }
};

TEST_F(RoundButtonTest, TheHitAreaIsTheCircleAroundTheCentre)
{
    struct Case {
        int width;
        int height;
        int diameter;
        int px;
        int py;
        bool hits;
    };
    // The centre is that of the rectangle and the edge counts as inside. In the 100 x 100 case the
    // radius is 50: (85, 85) gives 35² + 35² = 2450, within 2500, while (90, 90) gives 3200. In
    // the 200 x 100 case the centre is (100, 50), so x = 150 hits and 151 misses. Diameter 0 still
    // hits the centre itself, but a negative one hits nothing, although squaring its radius would
    // hide the sign.
    const Case cases[] = {
        {100, 100, 100, 50, 50, true},  {100, 100, 100, 85, 85, true},  {100, 100, 100, 90, 90, false},
        {100, 100, 100, 1, 1, false},   {200, 100, 100, 150, 50, true}, {200, 100, 100, 151, 50, false},
        {200, 100, 100, 50, 50, true},  {200, 100, 100, 100, 0, true},  {200, 100, 100, 30, 50, false},
        {100, 100, 0, 50, 50, true},    {100, 100, 0, 51, 50, false},   {100, 100, 1, 50, 50, true},
        {100, 100, 1, 50, 51, false},   {100, 100, -2, 50, 50, false},
    };
    for (const Case& c : cases) {
        RoundButton button;
        button.x = 300;
        button.y = 200;
        button.w = c.width;
        button.h = c.height;
        button.diameter = c.diameter;
        EXPECT_EQ(button.hitTest(300 + c.px, 200 + c.py), c.hits)
            << c.width << "x" << c.height << " d" << c.diameter << " at " << c.px << "," << c.py;
    }
    // A negative Range is stored as it stands in both diameters, not clamped, and (50, 50) is the
    // centre, so the miss comes from the sign alone.
    auto fromIni = make<RoundButton>("[Init]\nRange=-2\n", 0, 0, 100, 100);
    EXPECT_EQ(fromIni->diameter, -2);
    EXPECT_EQ(fromIni->baseDiameter, -2);
    EXPECT_FALSE(fromIni->hitTest(50, 50));
}

TEST_F(RoundButtonTest, MobileIconNamesBecomePathsAndIconImageReplacesThem)
{
    // Known names match in any case. A text that holds a dot or a slash is taken as a path and
    // keeps its capitals, and an empty one stays empty.
    EXPECT_EQ(RoundButton::mobileIconPath("minimap"), "image\\ui\\mobile\\icon_map.png");
    EXPECT_EQ(RoundButton::mobileIconPath("Bag"), "image\\ui\\mobile\\icon_bag.png");
    EXPECT_EQ(RoundButton::mobileIconPath("a/B.png"), "a/B.png");
    EXPECT_EQ(RoundButton::mobileIconPath("X.png"), "X.png");
    EXPECT_EQ(RoundButton::mobileIconPath(""), "");

    writePicture("image/ui/mobile/icon_map.png", 4, 4, kGreen);
    writePicture("ui/other.png", 4, 4, kBlue);
    auto button = make<RoundButton>("[Init]\nicon=MiniMap\n");
    EXPECT_EQ(button->iconName, "minimap");
    EXPECT_TRUE(button->icon);
    // The comparison below is between pointers, so it relies on loading the same path twice giving
    // the same image object.
    const IMPImagePtr other = BaseComponent::loadImage("ui/other.png");
    button = make<RoundButton>("[Init]\nicon=minimap\nIconImage=ui/other.png\n");
    EXPECT_EQ(button->icon, other);
}

TEST_F(RoundButtonTest, ItemBeatsIconAndIconBeatsCaption)
{
    writePicture("ui/icon.png", 4, 4, kGreen);
    writePicture("ui/item.png", 4, 4, kBlue);
    folder.writeFile("outside.png", std::string_view("x"));
    // A path out of the pack loads nothing, so the caption shows.
    auto button = make<RoundButton>(
        "[Init]\nFlat=1\nBackgroundColor=255,255,255\nBorderColor=255,255,255\ntext=A\nIconImage=..\\..\\outside.png\n",
        100, 100, 100, 100);
    EXPECT_FALSE(button->icon);
    drawAlone(*button);
    EXPECT_TRUE(anyPixel(100, 100, 100, 100, 0xFF000000u));
    EXPECT_FALSE(anyPixel(100, 100, 100, 100, kRed));
    // Hovered and pressed together give the pressed caption, which is red where the normal one is
    // black. Both ids are reset afterwards so that later draws use the normal look.
    button->pressId = button->hoverId = Element::kMousePointer;
    drawAlone(*button);
    EXPECT_TRUE(anyPixel(100, 100, 100, 100, kRed));
    button->pressId = button->hoverId = Element::kNoPointer;

    // The caption is rendered at 0.8 of the diameter (50 from the constructor).
    int width = 0;
    int height = 0;
    int expectedWidth = 0;
    int expectedHeight = 0;
    // 0.8 x 50 = 40 is the font size measured here. The button is 100 wide, so a caption sized
    // from its rectangle would come out at 80 and fail.
    ASSERT_TRUE(engine.getImageSize(button->captionImages[0], width, height));
    ASSERT_TRUE(engine.getTextSize("A", 40, expectedWidth, expectedHeight));
    EXPECT_EQ(height, expectedHeight);
    EXPECT_EQ(width, expectedWidth);

    button->setIcon("ui/icon.png");
    drawAlone(*button);
    // The 4 x 4 picture reaches both far corners, so the icon is stretched over the whole 100 x
    // 100 rectangle.
    EXPECT_TRUE(drawnAt(100, 100, kGreen));
    EXPECT_TRUE(drawnAt(199, 199, kGreen));
    EXPECT_FALSE(anyPixel(100, 100, 100, 100, 0xFF000000u));

    // The icon stays set, so blue in the middle and white at (105, 105) show that it is skipped
    // entirely. The item fills 0.8 of each side: 80 pixels, inset by 10, hence 110 to 189.
    button->attachedItem = std::make_shared<Item>();
    button->attachedItem->image = BaseComponent::loadImage("ui/item.png");
    drawAlone(*button);
    EXPECT_TRUE(drawnAt(105, 105, kWhite));  // outside the inner rectangle: the flat look
    EXPECT_TRUE(drawnAt(110, 110, kBlue));
    EXPECT_TRUE(drawnAt(189, 189, kBlue));
    EXPECT_TRUE(drawnAt(190, 190, kWhite));
}

TEST_F(RoundButtonTest, ReportsOnlyToAParentThatAskedButAlwaysRaisesTheRelease)
{
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report);
        // Each round gets a new scene, so the parent of the round before cannot receive anything.
        scene = makeProbe("scene", &log);
        auto parent = std::make_shared<ReportingParent>();
        parent->clickReport = report;
        scene->addChild(parent);
        auto button = make<RoundButton>("[Init]\n", 100, 100, 50, 50);
        parent->addChild(button);
        auto held = std::make_shared<std::vector<std::uint32_t>>();
        const auto take = [button, held] { held->push_back(button->takeFlags()); };
        // (125, 125) is the centre of the button, inside its circle. Each callback empties the
        // flags, so a sample holds just what was raised since the one before.
        runScript(scene, {{{mouseMove(125, 125), mouseDown(125, 125)}, 16, take},
                          {{mouseUp(125, 125)}, 16, take},
                          {{}, 16, take}});
        if (report) {
            EXPECT_EQ(parent->reported, (std::vector<std::uint32_t>{Flags::kPressed, Flags::kClicked}));
            EXPECT_EQ(held->back(), 0u);
        } else {
            EXPECT_TRUE(parent->reported.empty());
            // The third sample follows the mouse up and equals the release bit alone: without a
            // report no click bit is left on the button.
            EXPECT_EQ(held->at(2), Flags::kReleased);
        }
    }
}

// Records the geometry the button had while it drew.
class GeometryRecording : public RoundButton {
public:
    void draw() override
    {
        // The values are copied before the base class draws, and must be taken inside draw at all,
        // because drawInRect puts the old ones back before it returns.
        seen = {x, y, w, h};
        seenDiameter = diameter;
        seenScale = iconScale;
        seenStretch = stretch;
        RoundButton::draw();
    }
    Rect seen;
    // Zero also serves as the sign that draw never ran.
    int seenDiameter = 0;
    float seenScale = 0.0f;
    std::uint8_t seenStretch = 0;
};

TEST_F(RoundButtonTest, DrawingIntoAnotherRectangleFitsAndRestores)
{
    auto button = std::make_shared<GeometryRecording>();
    button->x = 10;
    button->y = 20;
    button->w = 80;
    button->h = 80;
    button->initFromIni(iniOf("[Init]\nRange=80\nStretch=0\ntext=B\n"));
    ASSERT_EQ(button->baseDiameter, 80);
    ASSERT_TRUE(engine.prepareFrame());
    // The smaller side of 40 x 60 gives the diameter 40, and 40 / 80 of the base diameter gives
    // the icon scale 0.5.
    ASSERT_TRUE(button->drawInRect(Rect{300, 200, 40, 60}, true));
    EXPECT_EQ(button->seen, (Rect{300, 200, 40, 60}));
    EXPECT_EQ(button->seenDiameter, 40);
    EXPECT_FLOAT_EQ(button->seenScale, 0.5f);
    EXPECT_TRUE(button->seenStretch);
    EXPECT_EQ((Rect{button->x, button->y, button->w, button->h}), (Rect{10, 20, 80, 80}));
    EXPECT_EQ(button->diameter, 80);
    EXPECT_FLOAT_EQ(button->iconScale, 1.0f);
    EXPECT_FALSE(button->stretch);

    // With false the rectangle is still used for drawing, but diameter and stretch keep the
    // button's own values.
    ASSERT_TRUE(button->drawInRect(Rect{300, 200, 40, 60}, false));
    EXPECT_EQ(button->seenDiameter, 80);
    EXPECT_FALSE(button->seenStretch);

    GeometryRecording empty;
    // The call fails without drawing, which the untouched seenDiameter proves.
    EXPECT_FALSE(empty.drawInRect(Rect{0, 0, 40, 40}, true));
    EXPECT_EQ(empty.seenDiameter, 0);
    // A base diameter of 0 cannot serve as a divisor, so the scale has to stay at 1.
    empty.baseDiameter = 0;
    empty.placeInRect(Rect{0, 0, 40, 40}, true);
    EXPECT_FLOAT_EQ(empty.iconScale, 1.0f);
}

}  // namespace
