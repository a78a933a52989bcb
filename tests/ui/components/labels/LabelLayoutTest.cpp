// Label's configuration and layout with the sample font: shrinking, elision,
// rich mode, composition of coloured runs and the layout cache.
#include "components/TextFixture.h"

#include "ui/components/labels/Label.h"

#include <optional>

namespace {

using namespace ComponentTest;

// The expected values are measured with the engine at run time, through the helpers below, and
// compared with what the label chose. The tests therefore depend on the rules of the layout and
// hardly on the exact metrics of the font.
class LabelLayoutTest : public TextComponentTest {
protected:
    std::shared_ptr<Label> labelFrom(const std::string& ini)
    {
        auto label = std::make_shared<Label>();
        label->initFromIni(iniOf(ini));
        return label;
    }

    // The height reported for an empty text is taken as the line height of that size; the width is
    // not needed.
    int lineHeightAt(int size)
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(engine.getTextSize("", size, width, height));
        return height;
    }

    // The size shrinking must choose, found by measuring: the largest size
    // from `from` down to `smallest` at which the text's wrapped lines fit
    // the box (a height of 0 does not limit), else `smallest`.
    int fittingSize(const std::string& text, int from, int smallest, int width, int height, bool wrap)
    {
        // The smallest size is returned without being measured, because it is the answer whether
        // the text fits there or not. From 20 down to 12 the loop tries 20 to 13; with both limits
        // at 20 it does not run at all.
        for (int size = from; size > smallest; --size) {
            const TextMeasureFunction measure = [&](std::string_view piece) { return textWidth(std::string(piece), size); };
            // The line breaks depend on the width of the characters, so the text has to be wrapped
            // anew at each size.
            const std::vector<std::string> lines = wrap ? wrapText(text, width, measure) : std::vector<std::string>{text};
            int widest = 0;
            for (const std::string& line : lines)
                widest = std::max(widest, textWidth(line, size));
            // An exact fit is allowed: three lines of 20 rows in a height of 60 are not too high,
            // while three of 21 are.
            const bool tooHigh = height >= 1 && height < int(lines.size()) * lineHeightAt(size);
            if (widest <= width && !tooHigh)
                return size;
        }
        return smallest;
    }

    int textureWidth(const Image& texture)
    {
        int width = 0;
        int height = 0;
        EXPECT_TRUE(engine.getImageSize(texture, width, height));
        return width;
    }

    static std::string repeated(const std::string& piece, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    }
};

TEST_F(LabelLayoutTest, KeysOfTheInitSection)
{
    auto label = labelFrom("[Init]\nLeft=5\nWidth=120\nFont=24\nAutoNextLine=1\nAutoShrink=yes\nElideOverflow=1\n"
                           "MinimumFont=9\nCenterText=1\nText=abc\n");
    EXPECT_EQ(label->x, 5);
    EXPECT_EQ(label->fontSize, 24) << "the Item keys are read first";
    EXPECT_TRUE(label->autoNextLine && label->autoShrink && label->elideOverflow);
    // These flags tell that a key was present with a value, apart from what the value switches on
    // or off.
    EXPECT_TRUE(label->autoNextLineSet && label->autoShrinkSet && label->minimumFontSet);
    EXPECT_EQ(label->minimumFont, 9);
    EXPECT_EQ(label->horizontalAlignment, Label::kAlignCentre);
    EXPECT_EQ(label->verticalAlignment, Label::kAlignCentre);
    EXPECT_EQ(label->text, "abc");
    EXPECT_TRUE(label->layoutValid) << "setting the text lays it out";
    EXPECT_EQ(label->priority, Label::kDefaultLabelPriority);
    EXPECT_FALSE(label->hitTestable || label->draggable || label->dropTarget);

    // A second file: the centring stays, the text becomes empty, empty values are no presence.
    label->initFromIni(iniOf("[Init]\nCenterText=0\nCenterTextHorizontally=0\nAutoNextLine=\nMinimumFont=\n"));
    // A centring key of 0 does not undo a centring that an earlier file set.
    EXPECT_EQ(label->horizontalAlignment, Label::kAlignCentre);
    EXPECT_EQ(label->verticalAlignment, Label::kAlignCentre);
    // Presence is judged anew for each file, while the values themselves can carry over:
    // minimumFontSet is cleared here but minimumFont is still 9 below.
    EXPECT_FALSE(label->autoNextLineSet || label->autoShrinkSet || label->minimumFontSet);
    EXPECT_TRUE(label->autoNextLine) << "a key whose default is the current value";
    EXPECT_EQ(label->minimumFont, 9);
    // Text does not carry over; a file without the key empties the label.
    EXPECT_EQ(label->text, "");

    auto horizontal = labelFrom("[Init]\nCenterTextHorizontally=1\n");
    EXPECT_EQ(horizontal->horizontalAlignment, Label::kAlignCentre);
    EXPECT_EQ(horizontal->verticalAlignment, Label::kAlignStart);
    // The horizontal key cannot take back the horizontal half of CenterText, even within one file.
    auto both = labelFrom("[Init]\nCenterText=1\nCenterTextHorizontally=0\n");
    EXPECT_EQ(both->horizontalAlignment, Label::kAlignCentre);
}

TEST_F(LabelLayoutTest, AutoShrinkFindsTheLargestSizeThatFitsDownToTheMinimum)
{
    const std::string fifteen = repeated(kZhong, 15);  // about 300 pixels at 20
    const std::string sixty = repeated(kZhong, 60);
    // The text must be too wide at the starting size, or the cases below would pass without any
    // shrinking.
    ASSERT_GT(textWidth(fifteen, 20), 200);
    struct Case {
        const char* what;
        std::string text;
        std::string keys;
        // The lower limit after the label has adjusted MinimumFont: 0 becomes 1, and 30 becomes
        // the font size of 20.
        int smallest;
    };
    const Case cases[] = {
        {"fits on the way down", fifteen, "MinimumFont=12\n", 12},
        {"never below the minimum", sixty, "MinimumFont=12\n", 12},
        {"minimum 0 may go down to 1", sixty, "MinimumFont=0\n", 1},
        {"minimum 0, fitting at some size", fifteen, "MinimumFont=0\n", 1},
        {"a minimum above the font size is the font size", fifteen, "MinimumFont=30\n", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto label = labelFrom("[Init]\nWidth=200\nFont=20\nAutoShrink=1\n" + c.keys + "Text=" + c.text + "\n");
        // A height of 0 and no wrapping leave the width of the single line as the only limit.
        EXPECT_EQ(label->layoutFontSize, fittingSize(c.text, 20, c.smallest, 200, 0, false));
        EXPECT_GE(label->layoutFontSize, c.smallest);
        EXPECT_EQ(label->lineTextures.size(), 1u);
    }
    auto once = labelFrom("[Init]\nWidth=200\nFont=20\nText=" + fifteen + "\n");
    EXPECT_EQ(once->layoutFontSize, 20) << "without AutoShrink one pass at the font size";
    // Without shrinking the line simply stays wider than the label.
    EXPECT_GT(textureWidth(once->lineTextures[0]), 200);
}

TEST_F(LabelLayoutTest, WithWrappingTheHeightAlsoDrivesShrinking)
{
    const std::string text = repeated(kZhong, 30);
    auto label = labelFrom("[Init]\nWidth=200\nHeight=60\nFont=20\nAutoShrink=1\nMinimumFont=5\nAutoNextLine=1\n"
                           "Text=" + text + "\n");
    // Both limits apply here: wrapping keeps the lines within 200, but their number times the line
    // height must also stay within 60.
    const int expected = fittingSize(text, 20, 5, 200, 60, true);
    EXPECT_LT(expected, 20) << "three lines of 20 do not fit in 60";
    EXPECT_EQ(label->layoutFontSize, expected);
    EXPECT_LE(label->textHeight(), 60);
}

TEST_F(LabelLayoutTest, ElisionKeepsTheLongestPrefixThatFitsWithItsEllipsis)
{
    // Wide and narrow characters alternate, so the prefix grows in uneven steps and a cut reckoned
    // from the number of characters alone would miss the right place.
    const std::string text = repeated(kZhong + "a", 20);
    const std::string ellipsis = "\xE2\x80\xA6";
    // Shrinking may only go from 20 to 18, which is far from enough for this text, so elision has
    // to do the rest.
    const std::string keys = "[Init]\nWidth=120\nFont=20\nAutoShrink=1\nMinimumFont=18\nElideOverflow=1\n";
    auto label = labelFrom(keys + "Text=" + text + "\n");
    ASSERT_EQ(label->lineTextures.size(), 1u);
    ASSERT_NE(label->lineTextures[0], nullptr);
    // The candidates rendered as the label renders them, k characters and "…".
    const auto candidateWidth = [&](int characters) {
        std::string prefix;
        // Even positions hold the wide character and odd ones the letter, in the same order as in
        // the text above.
        for (int i = 0; i < characters; ++i)
            prefix += (i % 2 == 0) ? kZhong : "a";
        return textureWidth(engine.createTextImage(prefix + ellipsis, label->layoutFontSize, label->color));
    };
    // Counts up from the bare ellipsis until one more character would pass 120. That the ellipsis
    // alone fits is taken for granted here and confirmed by the check on candidateWidth(fitting).
    int fitting = 0;
    while (candidateWidth(fitting + 1) <= 120)
        ++fitting;
    EXPECT_EQ(textureWidth(label->lineTextures[0]), candidateWidth(fitting));
    EXPECT_LE(candidateWidth(fitting), 120);
    EXPECT_GT(candidateWidth(fitting + 1), 120) << "one character more does not fit";

    // The line keeps its place in lineTextures with a null entry, so code that uses the entries
    // has to expect null.
    auto tiny = labelFrom("[Init]\nWidth=3\nFont=20\nAutoShrink=1\nMinimumFont=18\nElideOverflow=1\nText=abc\n");
    ASSERT_EQ(tiny->lineTextures.size(), 1u);
    EXPECT_EQ(tiny->lineTextures[0], nullptr) << "not even the ellipsis fits: the line is blank";

    auto unshrunk = labelFrom("[Init]\nWidth=120\nFont=20\nElideOverflow=1\nText=" + repeated(kZhong, 20) + "\n");
    EXPECT_GT(textureWidth(unshrunk->lineTextures[0]), 120) << "without AutoShrink no elision";
    auto wrapped = labelFrom(keys + "AutoNextLine=1\nText=" + repeated(kZhong, 20) + "\n");
    EXPECT_GT(wrapped->lineTextures.size(), 1u) << "with AutoNextLine the text wraps instead";
    // A character is about as wide as the font size, so six take about 120 at size 20 and 108 at
    // size 18, while seven need at least 126. Six per line is thus right at each size the label
    // may choose.
    EXPECT_EQ(textureWidth(wrapped->lineTextures[0]),
              textureWidth(engine.createTextImage(repeated(kZhong, 6), wrapped->layoutFontSize, kWhite)))
        << "whole characters, no ellipsis";
}

TEST_F(LabelLayoutTest, RichModeNeedsALowerCaseColourTag)
{
    // Rich mode is set before the text, so the text is laid out under the mode being tested. The
    // label itself is returned, which keeps its textures at hand for the checks.
    const auto lines = [&](const std::string& text, bool rich = true, const std::string& keys = "") {
        auto label = labelFrom("[Init]\nFont=20\n" + keys);
        label->setRichText(rich);
        label->setText(text);
        return label;
    };
    const std::string capitals = "<Color=red>a<Color=blue>b";
    auto plain = lines(capitals);
    ASSERT_EQ(plain->lineTextures.size(), 1u);
    EXPECT_EQ(textureWidth(plain->lineTextures[0]), textureWidth(engine.createTextImage(capitals, 20, kWhite)))
        << "tags all in capitals are text";

    // One lower-case tag is enough to turn on the reading of tags, and after that the capitalised
    // one counts too.
    auto rich = lines("<color=red>a<Color=blue>b");
    ASSERT_EQ(rich->lineTextures.size(), 1u);
    const ImagePixels canvas = readImage(engine, rich->lineTextures[0]);
    // The column where the red run ends and the blue one begins; the scan below looks for each
    // colour only on its own side.
    const int aWidth = textureWidth(engine.createTextImage("a", 20, kRed));
    EXPECT_EQ(canvas.width, aWidth + textureWidth(engine.createTextImage("b", 20, kBlue)))
        << "both tags read, the runs side by side";
    EXPECT_EQ(canvas.height, rich->lineHeight);
    bool red = false;
    bool blue = false;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint32_t pixel = canvas.at(x, y);
            // Pixels at the edge of a glyph are partly transparent and may not hold the run's pure
            // colour, so only nearly opaque ones are judged.
            if ((pixel >> 24) < 0xF0)
                continue;
            red = red || (x < aWidth && colourNear(pixel, kRed, 8));
            blue = blue || (x >= aWidth && colourNear(pixel, kBlue, 8));
        }
    EXPECT_TRUE(red && blue);

    auto off = lines("<color=red>a", false);
    // With rich mode off the tag is drawn as ordinary characters.
    EXPECT_EQ(textureWidth(off->lineTextures[0]), textureWidth(engine.createTextImage("<color=red>a", 20, kWhite)));

    EXPECT_EQ(lines("a<enter>b\nc")->lineTextures.size(), 1u) << "no tag: one line, breaks included";
    // The colour tag turns rich mode on, and then the enter tag and the line feed each end a line,
    // which makes three.
    EXPECT_EQ(lines("<color=red>a<enter>b\nc")->lineTextures.size(), 3u);
    // There is no colour tag, so only the line feed breaks the text and the upper-case tag stays
    // in the first line. The width of 500 keeps wrapping from adding lines of its own.
    EXPECT_EQ(lines("a<ENTER>b\nc", true, "AutoNextLine=1\nWidth=500\n")->lineTextures.size(), 2u)
        << "plain wrapping knows only the lower-case tag and LF";
}

TEST_F(LabelLayoutTest, WithoutACanvasARichLineIsOneTextureInTheLabelColour)
{
    // Green differs from both tag colours, so a green pixel can only come from the label's own
    // colour.
    auto label = labelFrom("[Init]\nFont=20\nColor=0,255,0\n");
    // Another talk drawing is open, so the label's canvas cannot be.
    ASSERT_TRUE(engine.beginDrawTalkCanvas(8, 8));
    label->setText("<color=red>a<color=blue>b");
    // The line was already laid out inside setText, so closing the other drawing now does not
    // bring the runs back.
    engine.endDrawTalk();
    ASSERT_EQ(label->lineTextures.size(), 1u);
    const ImagePixels line = readImage(engine, label->lineTextures[0]);
    // The tags are still removed; only their colours are lost.
    EXPECT_EQ(line.width, textureWidth(engine.createTextImage("ab", 20, kGreen)));
    bool green = false;
    // One fully opaque pixel is proof enough, since the edges of the glyphs are blended.
    for (const std::uint32_t pixel : line.words)
        green = green || ((pixel >> 24) == 0xFF && colourNear(pixel, kGreen, 8));
    EXPECT_TRUE(green);
}

TEST_F(LabelLayoutTest, TheLayoutIsKeptUntilAnInputChanges)
{
    auto label = labelFrom("[Init]\nWidth=300\nFont=20\nText=abc\n");
    // The comparisons below are between texture handles and not pixels: a new layout of the same
    // text looks alike but has other textures.
    const std::vector<Image> first = label->lineTextures;
    ASSERT_EQ(first.size(), 1u);
    label->setText("abc");
    EXPECT_EQ(label->lineTextures, first) << "the same text keeps the textures";
    label->drawText();
    EXPECT_EQ(label->lineTextures, first);

    // The width is a plain field, so writing it triggers nothing; refreshTextLayout has to notice
    // that it differs from the one last laid out.
    label->w = 301;
    label->refreshTextLayout();
    EXPECT_NE(label->lineTextures[0], first[0]) << "a new width lays out again";

    const std::vector<Image> second = label->lineTextures;
    // No input has changed here, so without this call the refresh would keep the old textures.
    label->invalidateLayout();
    label->refreshTextLayout();
    EXPECT_NE(label->lineTextures[0], second[0]);

    label->setText("");
    EXPECT_EQ(label->textHeight(), 0);
    EXPECT_TRUE(label->lineTextures.empty());

    label->setText("a\n\nb");
    // The text was laid out before this switch was changed, and textHeight is called without a
    // refresh. The three lines it reports show that it brings the layout up to date itself.
    label->autoNextLine = true;
    EXPECT_EQ(label->textHeight(), 3 * label->lineHeight);
    // The empty line still holds an entry, which keeps the third line at index 2 and lets the
    // height count all three.
    EXPECT_EQ(label->lineTextures[1], nullptr) << "an empty line has no texture";

    // The textures and the valid mark must go together: a layout still marked valid would be kept
    // as it is, with nothing to draw.
    label->freeResource();
    EXPECT_TRUE(label->lineTextures.empty());
    EXPECT_FALSE(label->layoutValid);
}

}  // namespace
