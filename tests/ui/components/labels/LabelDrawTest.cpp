// Label's drawing, read back from the logical screen: vertical and
// horizontal alignment, clipping of wrapped lines, and the press report.
#include "components/TextFixture.h"

#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ComponentTest;

// The opaque bounds of a texture's pixels.
struct Ink {
    // A value of -1 means no pixel was found. Tests therefore check for a value of at least 0
    // before using it as an offset, and for one below 0 to prove that an area stayed blank.
    int left = -1;
    int top = -1;
};

// Each test lays out a label, reads the ink of its line texture with inkOf, draws it and compares
// the ink found on the screen with the label's position plus that glyph offset. No pixel position
// inside the font has to be written down this way.
class LabelDrawTest : public TextComponentTest {
protected:
    // The text goes in through setText and not through the ini, since a line feed in it would end
    // the ini value. Setting the text also lays it out, so lineHeight and lineTextures can be read
    // from the returned label at once.
    std::shared_ptr<Label> labelAt(int x, int y, int w, int h, const std::string& keys, const std::string& text)
    {
        auto label = std::make_shared<Label>();
        label->initFromIni(iniOf("[Init]\nLeft=" + std::to_string(x) + "\nTop=" + std::to_string(y) + "\nWidth=" +
                                 std::to_string(w) + "\nHeight=" + std::to_string(h) + "\nFont=20\n" + keys));
        label->setText(text);
        return label;
    }

    // Only pixels of at least half opacity count, so faint edge pixels do not shift the result.
    Ink inkOf(const Image& texture)
    {
        const ImagePixels pixels = readImage(engine, texture);
        Ink ink;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if ((pixels.at(x, y) >> 24) >= 0x80) {
                    // Rows are scanned from the top, so the first hit settles the top edge, while
                    // the left edge has to be the minimum over all rows.
                    if (ink.top < 0)
                        ink.top = y;
                    if (ink.left < 0 || x < ink.left)
                        ink.left = x;
                }
        return ink;
    }

    // The first drawn row and column inside an area of the screen: where
    // the text over the black screen is as bright as inkOf's alpha.
    Ink inkOnScreen(int left, int top, int width, int height)
    {
        const ImagePixels pixels = readScreen(left, top, width, height);
        Ink ink;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (!colourNear(pixels.at(x, y), background(), 0x7F)) {
                    // The area's origin is added, so the result is in screen coordinates whatever
                    // area was searched.
                    if (ink.top < 0)
                        ink.top = top + y;
                    if (ink.left < 0 || left + x < ink.left)
                        ink.left = left + x;
                }
        return ink;
    }

    // This is the full width of the texture with its transparent margins, which is what alignment
    // reckons with, and not the width of the ink.
    int widthOf(const Image& texture)
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(engine.getImageSize(texture, width, height));
        return width;
    }
};

TEST_F(LabelDrawTest, TwoLinesCentredVerticallyStartTwoPixelsLowerInFiveSpareRowsAndAtTheTopInOne)
{
    // The pitch is the font's line height at 20.
    auto probe = labelAt(0, 0, 200, 0, "AutoNextLine=1\n", kZhong + "\n" + kZhong);
    const int pitch = probe->lineHeight;
    ASSERT_GT(pitch, 0);
    // The blank rows above the glyph inside its texture; every expected screen row below has to
    // include them.
    const Ink glyph = inkOf(probe->lineTextures[0]);
    ASSERT_GE(glyph.top, 0);
    struct Case {
        int spare;
        int offset;
    };
    // Half of the spare rows, rounded down, goes above the text: 5 gives 2 and 1 gives 0. A box 10
    // rows too low for its two lines keeps the text at its top instead of moving it up by 5.
    for (const Case& c : {Case{5, 2}, Case{1, 0}, Case{-10, 0}}) {
        auto label = labelAt(100, 100, 200, 2 * pitch + c.spare, "AutoNextLine=1\nCenterText=1\n",
                             kZhong + "\n" + kZhong);
        // CenterText centres in both directions; this leaves only the vertical part under test.
        label->horizontalAlignment = Label::kAlignStart;
        beginFrame();
        label->drawText();
        // The search begins ten rows above the label, so text that starts too high is found as
        // well.
        EXPECT_EQ(inkOnScreen(100, 90, 200, pitch).top, 100 + c.offset + glyph.top) << c.spare;
    }
    // With end alignment all 9 spare rows lie above the first line.
    auto bottom = labelAt(100, 100, 200, 2 * pitch + 9, "AutoNextLine=1\n", kZhong + "\n" + kZhong);
    bottom->verticalAlignment = Label::kAlignEnd;
    beginFrame();
    bottom->drawText();
    EXPECT_EQ(inkOnScreen(100, 90, 200, pitch).top, 100 + 9 + glyph.top);
}

TEST_F(LabelDrawTest, WrappedLinesThatWouldStickOutBelowAreNotDrawn)
{
    auto probe = labelAt(0, 0, 200, 0, "AutoNextLine=1\n", kZhong);
    const int pitch = probe->lineHeight;
    const std::string five = kZhong + "\n" + kZhong + "\n" + kZhong + "\n" + kZhong + "\n" + kZhong;
    // Three lines fit and 10 rows remain, too few for the fourth line.
    auto label = labelAt(100, 100, 200, 3 * pitch + 10, "AutoNextLine=1\n", five);
    // The layout keeps all five lines; it is the drawing that leaves out those that do not fit.
    ASSERT_EQ(label->lineTextures.size(), 5u);
    beginFrame();
    label->drawText();
    EXPECT_GE(inkOnScreen(100, 100 + 2 * pitch, 200, pitch).top, 0) << "the third line is drawn";
    EXPECT_LT(inkOnScreen(100, 100 + 3 * pitch, 200, 3 * pitch).top, 0) << "the fourth and later are not";
}

TEST_F(LabelDrawTest, CentredAndRightAlignedLinesAndWrappedLinesCutAtTheWidth)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "one line");
        const std::string keys = wrap ? "AutoNextLine=1\n" : "";
        auto centred = labelAt(100, 100, 300, 40, keys + "CenterTextHorizontally=1\n", kZhong);
        auto right = labelAt(100, 200, 300, 40, keys, kZhong);
        right->horizontalAlignment = Label::kAlignEnd;
        const int width = widthOf(centred->lineTextures[0]);
        const Ink glyph = inkOf(centred->lineTextures[0]);
        beginFrame();
        centred->drawText();
        right->drawText();
        // The texture's width sets the position: one 20 wide would begin at 100 + 140 = 240 when
        // centred and at 380 when aligned to the right.
        EXPECT_EQ(inkOnScreen(100, 100, 300, 40).left, 100 + (300 - width) / 2 + glyph.left);
        EXPECT_EQ(inkOnScreen(100, 200, 300, 40).left, 100 + 300 - width + glyph.left);
    }

    // A wrapped line is cut at the width: the wide line of an unbreakable character.
    auto narrow = labelAt(100, 300, 6, 40, "AutoNextLine=1\n", kZhong);
    // Without this the last check would prove nothing, since a texture of at most 6 pixels cannot
    // reach past the label anyway.
    ASSERT_GT(widthOf(narrow->lineTextures[0]), 6);
    beginFrame();
    narrow->drawText();
    EXPECT_LT(inkOnScreen(106, 300, 40, 40).left, 0) << "nothing right of the label";
}

// A parent that records the children that report to it.
class ReportParent : public Element {
public:
    void onChildClick(std::shared_ptr<Element> sender) override { senders.push_back(sender); }
    std::vector<std::shared_ptr<Element>> senders;
};

TEST_F(LabelDrawTest, AHitTestableLabelReportsItsPressToAParentThatAsks)
{
    auto parent = std::make_shared<ReportParent>();
    auto label = labelAt(10, 10, 50, 20, "", "abc");
    // A label takes no presses by default, so the test has to switch that on.
    label->hitTestable = 1;
    parent->addChild(label);

    // The label takes the press even though the parent wants no report; the point 20, 20 lies
    // inside its box.
    EXPECT_TRUE(label->handlePointerDown(Element::kMousePointer, 20, 20));
    EXPECT_EQ(label->flags, 0u) << "the parent did not ask";
    EXPECT_TRUE(parent->senders.empty());
    // Returns the label to having no pointer pressed, so the second press starts as the first one
    // did and only clickReport differs.
    label->pressId = Element::kNoPointer;

    parent->clickReport = true;
    EXPECT_TRUE(label->handlePointerDown(Element::kMousePointer, 20, 20));
    EXPECT_EQ(label->flags, ElementFlags::kPressed);
    ASSERT_EQ(parent->senders.size(), 1u);
    EXPECT_EQ(parent->senders[0], label);
}

}  // namespace
