// The text buttons: whom they report to, the flat box, the three captions
// of a choice entry, and where the caption is centred.
#include "ButtonFixture.h"

#include "ui/components/buttons/ChooseTextButton.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
using ComponentTest::kBlue;
using ComponentTest::kRed;
namespace Flags = ElementFlags;

// The click tests send a press and a release through the scene with clickThrough and compare what
// the parent recorded with the bits still on the button. A bit that was reported must be gone from
// the button, while one that was not must remain for its owner to read. The drawing tests render a
// single button and check either screen pixels or the position and textures of its labels. Labels
// get their layout when they are drawn or refreshed, so those steps come before reading heights,
// positions or textures.
class TextButtonTest : public ButtonLoopTest {
protected:
    // Presses and clicks `button` with the mouse; returns the bits it held
    // at each frame's start.
    std::vector<std::uint32_t> clickThrough(const std::shared_ptr<Button>& button)
    {
        // The vector is shared because the callback holds its own copy of the pointer while this
        // method still has to read the result.
        auto held = std::make_shared<std::vector<std::uint32_t>>();
        const auto look = [button, held] { held->push_back(button->flags); };
        // The point (120, 120) is fixed, so a button passed in must cover it. The callback only
        // reads the flags, so bits that nobody takes pile up from frame to frame.
        runScript(scene, {{{mouseMove(120, 120), mouseDown(120, 120)}, 16, look},
                          {{mouseUp(120, 120)}, 16, look},
                          {{}, 16, look}});
        // A fourth sample after the loop catches what the last frame raised or left behind.
        held->push_back(button->flags);
        return *held;
    }
};

TEST_F(TextButtonTest, ATextButtonReportsThroughItsParentsFlag)
{
    for (const bool report : {true, false}) {
        SCOPED_TRACE(report);
        scene = makeProbe("scene", &log);
        auto parent = std::make_shared<ReportingParent>();
        parent->clickReport = report;
        scene->addChild(parent);
        auto button = make<TextButton>("[Init]\n", 100, 100, 40, 40);
        parent->addChild(button);
        const std::vector<std::uint32_t> held = clickThrough(button);
        // The press bit must not show in any sample, whether or not the parent asked for reports.
        for (const std::uint32_t bits : held)
            EXPECT_EQ(bits & Flags::kPressed, 0u);
        if (report) {
            EXPECT_EQ(parent->reported, (std::vector<std::uint32_t>{Flags::kPressed, Flags::kClicked}));
            for (const std::uint32_t bits : held)
                EXPECT_EQ(bits & Flags::kClicked, 0u);
        } else {
            EXPECT_TRUE(parent->reported.empty());
            // With nobody to report to, the click bit is still there after the loop.
            EXPECT_NE(held.back() & Flags::kClicked, 0u);
        }
    }
}

TEST_F(TextButtonTest, AChoiceEntryNeverReportsAndItsOwnFlagDoesNotMatter)
{
    auto parent = std::make_shared<ReportingParent>();
    parent->clickReport = true;
    scene->addChild(parent);
    auto entry = make<ChooseTextButton>("[Init]\n", 100, 100, 40, 40);
    // Both the parent's flag and the entry's own are on, so an empty report list shows that
    // neither has a say for this type.
    entry->clickReport = true;
    parent->addChild(entry);
    const std::vector<std::uint32_t> held = clickThrough(entry);
    EXPECT_TRUE(parent->reported.empty());
    // All three bits are still set together, since no report took them away and clickThrough does
    // not clear them.
    EXPECT_EQ(held.back(), Flags::kPressed | Flags::kReleased | Flags::kClicked);
}

TEST_F(TextButtonTest, AFlatBoxKeepsItsBorderWithinHalfTheSmallerSide)
{
    auto button = make<FlatTextButton>("[Init]\n", 20, 20, 10, 6);
    // This is a copy: changes to it reach the button only through setStyle, which is why that is
    // called again for the second width.
    FlatTextButtonStyle style = button->style();
    style.normalBorder = {255, 0, 0, 255};
    style.normalBackground = {0, 0, 255, 255};
    // Half the smaller side is 6 / 2 = 3, so a width of 5 is cut to 3. That leaves 10 - 6 = 4
    // columns and 6 - 6 = 0 rows for the fill, and even the middle is red.
    style.borderWidth = 5;
    button->setStyle(style);
    drawAlone(*button);
    for (const auto& [px, py] : {std::pair{20, 20}, std::pair{24, 22}, std::pair{25, 23}, std::pair{29, 25}})
        EXPECT_TRUE(drawnAt(px, py, kRed)) << px << "," << py;  // 3-pixel border, 4 x 0 fill
    style.borderWidth = 1;
    button->setStyle(style);
    drawAlone(*button);
    EXPECT_TRUE(drawnAt(20, 20, kRed));
    // With a border of 1 the fill covers x 21 to 28 and y 21 to 24, so (28, 24) is its last pixel
    // and (29, 25) the border's corner.
    EXPECT_TRUE(drawnAt(24, 22, kBlue));
    EXPECT_TRUE(drawnAt(28, 24, kBlue));
    EXPECT_TRUE(drawnAt(29, 25, kRed));
}

TEST_F(TextButtonTest, AFlatBoxTakesOneColourForAllTextsAndTheIniDecidesTheHoverSound)
{
    auto button = std::make_shared<Recording<FlatTextButton>>();
    EXPECT_FALSE(button->hoverSound);
    // Copied before the ini is read, so that the hover background can be compared with its value
    // from construction.
    const FlatTextButtonStyle defaults = button->style();
    button->initFromIni(iniOf("[Init]\nColor=1,2,3\nBackgroundColor=9,8,7,6\n"));
    EXPECT_EQ(button->style().normalText, 0xFF010203u);
    EXPECT_EQ(button->style().hoverText, 0xFF010203u);
    EXPECT_EQ(button->style().pressedText, 0xFF010203u);
    // The ini lists red, green, blue, alpha, while argb() puts alpha first: 9,8,7,6 becomes 06 09
    // 08 07. The key sets the normal background only.
    EXPECT_EQ(button->style().normalBackground.argb(), 0x06090807u);
    EXPECT_EQ(button->style().hoverBackground.argb(), defaults.hoverBackground.argb());
    EXPECT_TRUE(button->hoverSound);  // "HoverSound" defaults to on, not to the constructor's off
    button->setSound("a.wav", Button::kHoverSound);
    button->onPointerEnter(0, 0);
    EXPECT_EQ(button->audibleIndices(), std::vector<int>{Button::kHoverSound});
}

TEST_F(TextButtonTest, AChoiceEntryShowsTheLabelOfItsLook)
{
    auto entry = make<ChooseTextButton>("[Init]\nText=Choose\nFont=20\n", 20, 20, 200, 60);
    // Addresses are compared, since the three labels carry the same text.
    EXPECT_EQ(&entry->shownLabel(), &entry->normalLabel);
    entry->setSelected(true);
    EXPECT_EQ(&entry->shownLabel(), &entry->pressedLabel);
    entry->setSelected(false);
    entry->setFocused(true);
    EXPECT_EQ(&entry->shownLabel(), &entry->hoverLabel);
    entry->setFocused(false);
    entry->hoverId = Element::kMousePointer;
    EXPECT_EQ(&entry->shownLabel(), &entry->hoverLabel);
    // The pointer still hovers here, so this also shows that pressed wins over hover.
    entry->pressId = Element::kMousePointer;
    EXPECT_EQ(&entry->shownLabel(), &entry->pressedLabel);
    // Back to the normal look, so that the draw below lays out normalLabel, whose position is
    // checked next.
    entry->hoverId = entry->pressId = Element::kNoPointer;

    drawAlone(*entry);
    const int height = entry->normalLabel.textHeight();
    ASSERT_GT(height, 0);
    EXPECT_EQ(entry->normalLabel.y, 20 + (60 - height) / 2);
    EXPECT_EQ(entry->normalLabel.fontSize, 20);

    // A colour setter renders the label again in the new colour.
    const Image before = entry->hoverLabel.lineTextures.at(0);
    entry->setHoverColor(kRed);
    // No draw follows the setter, so the layout is refreshed by hand.
    entry->hoverLabel.refreshTextLayout();
    ASSERT_FALSE(entry->hoverLabel.lineTextures.empty());
    const Image after = entry->hoverLabel.lineTextures[0];
    // The old texture is still held by `before`, so a new one cannot land on the same address and
    // pass for it.
    EXPECT_NE(after.get(), before.get());
    const ComponentTest::ImagePixels pixels = ComponentTest::readImage(engine, after);
    bool red = false;
    // Only opaque, pure red words count; blended glyph edges do not.
    for (const std::uint32_t word : pixels.words)
        red = red || ((word >> 24) == 0xFF && (word & 0xFFFFFF) == 0xFF0000);
    EXPECT_TRUE(red);
}

TEST_F(TextButtonTest, TheCaptionIsCentredOnItsLaidOutWidth)
{
    // Measures at 20, the same size as Font=20 in the buttons below.
    const auto width = [this](const std::string& text) {
        int w = 0;
        int h = 0;
        EXPECT_TRUE(engine.getTextSize(text, 20, w, h));
        return w;
    };
    struct Case {
        const char* what;
        std::string caption;
        std::string visible;
    };
    // In the tagged case the markup must not count: centring on the raw text would move the
    // caption too far left.
    const Case cases[] = {
        {"Latin", "Hello", "Hello"},
        {"CJK", ComponentTest::kZhong + ComponentTest::kWen + ComponentTest::kZi,
         ComponentTest::kZhong + ComponentTest::kWen + ComponentTest::kZi},
        {"tagged", "<color=255,0,0>Hi", "Hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = make<TextButton>("[Init]\nFont=20\n", 100, 50, 300, 40);
        button->setText(c.caption);
        drawAlone(*button);
        const int expected = 100 + (300 - width(c.visible)) / 2;
        EXPECT_NEAR(button->caption.x, expected, 1);
        // The height is taken as the font size, 20, giving y = 60, unlike the choice entry, which
        // centres on its measured text height.
        EXPECT_EQ(button->caption.y, 50 + (40 - 20) / 2);
        // The first column with text lies at the caption's left edge.
        const ComponentTest::ImagePixels row = ComponentTest::readScreen(100, 50, 300, 40);
        // Columns are scanned from the left, and the corner pixel stands for the background. If no
        // text is found this stays -1, and 99 then fails the lower bound for these short captions.
        int leftmost = -1;
        for (int px = 0; px < row.width && leftmost < 0; ++px)
            for (int py = 0; py < row.height; ++py)
                if ((row.at(px, py) & 0xFFFFFF) != (row.at(0, 0) & 0xFFFFFF)) {
                    // The break leaves only the inner loop; the outer one stops because leftmost
                    // is no longer negative.
                    leftmost = px;
                    break;
                }
        EXPECT_GE(leftmost + 100, expected - 1);
        EXPECT_LE(leftmost + 100, expected + 8);  // the glyph's side bearing
    }
}

}  // namespace
