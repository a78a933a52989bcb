// The talk dialog's layout around the shown portrait: the sample portraits
// are 64 x 80 frames whose visible content is a 40 x 60 block, so the
// portrait is placed at the content's size on the bottom margin and the text
// makes room for it; read back from the drawn screen.
#include "TalkDialogWorld.h"

namespace {

using TalkTest::initText;
using TalkTest::TalkDialogWorld;

// Checks where the talk dialog puts its portraits, text and hint, first from the components'
// rectangles and then, for both sides, from the pixels of a drawn frame. The expected places are
// worked out here from the window, the margin and the portrait's content size, so they do not lean
// on the dialog's own arithmetic. Tests that need another menu, hint or sprite file hand it to the
// TalkDialogWorld constructor, because the dialog is built from the pack there. Layout follows
// from showLine, while pixels can be read only in a frame of runLine.
constexpr int kMargin = SampleGen::kSampleDialogMargin;
constexpr int kContentWidth = SampleGen::kSamplePortraitContentWidth;
constexpr int kContentHeight = SampleGen::kSamplePortraitContentHeight;
const std::string kLine = "远方的客人请你留下来";

// Whether the block of `colour` fills exactly the rectangle: its corners are
// that colour, the pixels just outside each edge are not.
void expectBlockAt(const TalkTest::ScreenRegion& screen, Rect block, std::uint32_t colour)
{
    // The last column and row still inside the block: with x = 10 and w = 40 that is 49, so 9 and
    // 50 are the first columns outside.
    const int right = block.x + block.w - 1;
    const int bottom = block.y + block.h - 1;
    const std::pair<int, int> corners[] = {{block.x, block.y}, {right, block.y}, {block.x, bottom}, {right, bottom}};
    for (const auto& [x, y] : corners)
        EXPECT_EQ(screen.at(x, y), colour) << "inside at " << x << "," << y;
    const int midX = block.x + block.w / 2;
    const int midY = block.y + block.h / 2;
    // One pixel beyond the middle of each edge. The region read must therefore reach at least one
    // pixel past the block on all sides.
    const std::pair<int, int> beside[] = {
        {block.x - 1, midY}, {right + 1, midY}, {midX, block.y - 1}, {midX, bottom + 1}};
    for (const auto& [x, y] : beside)
        EXPECT_NE(screen.at(x, y), colour) << "outside at " << x << "," << y;
}

// The window without its picture's two-pixel rim.
Rect inside(const Rect& window)
{
    // Two pixels go from each side, hence four from the width and height. The rim would otherwise
    // count as ink in inkedColumns, which knows only the fill and the portrait colours as
    // background.
    return Rect{window.x + 2, window.y + 2, window.w - 4, window.h - 4};
}

// The columns of the text rows that show ink, as [first, last]; {-1, -1} without any.
std::pair<int, int> inkedColumns(const TalkTest::ScreenRegion& screen, const Rect& rows)
{
    // Only the y and h of rows are used; the columns come from the region that was read. Ink in
    // columns 80, 81 and 95 gives {80, 95}, gaps included.
    int first = -1;
    int last = -1;
    for (int x = screen.area.x; x < screen.area.x + screen.area.w; ++x) {
        for (int y = rows.y; y < rows.y + rows.h; ++y) {
            const std::uint32_t pixel = screen.at(x, y);
            // Whatever is neither the window's fill nor a portrait's colour counts as text, so the
            // portrait beside the label does not disturb the search.
            if (pixel == SampleGen::kSampleDialogFill || pixel == SampleGen::kSamplePortrait1Colour ||
                pixel == SampleGen::kSamplePortrait2Colour)
                continue;
            if (first < 0)
                first = x;
            last = x;
            // One inked pixel settles the column, so the remaining rows are skipped.
            break;
        }
    }
    return {first, last};
}

TEST(DialogPortraitLayoutTest, TheLeftPortraitStandsOnTheMarginAndTheTextStartsBesideIt)
{
    TalkDialogWorld talk;
    talk.showLine(kLine, SampleGen::kSamplePortrait1);
    // The test draws a single frame, in which a typing label would not have shown its text yet.
    talk.label().revealAll();
    const Rect window = talk.window();
    // Measured up from the bottom: with the window's lower edge at 480 and a margin of 10, say, a
    // content height of 60 puts the top at 410.
    const Rect portrait{window.x + kMargin, window.y + window.h - kMargin - kContentHeight, kContentWidth,
                        kContentHeight};
    ImageContainer& head = *talk.dialog().leftPortrait;
    EXPECT_EQ((Rect{head.x, head.y, head.w, head.h}), portrait);
    TalkLabel& label = talk.label();
    EXPECT_EQ(label.x, portrait.x + kContentWidth + kMargin);
    // The text loses the portrait's width and the gap beside it on top of the two outer margins.
    EXPECT_EQ(label.w, window.w - 2 * kMargin - (kContentWidth + kMargin));
    talk.runLine({{{}, [&] {
                       const auto screen = TalkTest::readScreen(inside(window));
                       expectBlockAt(screen, portrait, SampleGen::kSamplePortrait1Colour);
                       // The rectangle spans the label's rows, and the search covers the full
                       // inner width, so text that strayed under the portrait would be found as
                       // well.
                       const auto [first, last] = inkedColumns(screen, Rect{window.x, label.y, window.w, label.h});
                       EXPECT_GE(first, label.x) << "no text left of the label";
                       // A glyph need not ink its very first column, so the start is accepted
                       // anywhere within one font size.
                       EXPECT_LT(first, label.x + label.fontSize) << "the first glyph at the label's start";
                       EXPECT_GT(last, label.x);
                   }}});
}

TEST(DialogPortraitLayoutTest, TheRightPortraitStandsAtTheRightEdgeAndTheTextAtTheLeftMargin)
{
    TalkDialogWorld talk;
    talk.showLine(kLine, SampleGen::kSamplePortrait1);
    // The empty first name clears the left portrait that the line before had set; without that
    // earlier line the null check below would prove little.
    talk.showLine(kLine, {}, SampleGen::kSamplePortrait2);
    talk.label().revealAll();
    Dialog& dialog = talk.dialog();
    EXPECT_EQ(dialog.leftPortrait->image, nullptr) << "one portrait at a time";
    EXPECT_TRUE(dialog.leftPortraitFile.empty());
    EXPECT_EQ(dialog.rightPortraitFile, SampleGen::kSamplePortrait2);
    const Rect window = talk.window();
    const Rect portrait{window.x + window.w - kMargin - kContentWidth,
                        window.y + window.h - kMargin - kContentHeight, kContentWidth, kContentHeight};
    ImageContainer& head = *dialog.rightPortrait;
    EXPECT_EQ((Rect{head.x, head.y, head.w, head.h}), portrait);
    TalkLabel& label = talk.label();
    EXPECT_EQ(label.x, window.x + kMargin);
    // The same width as with a left portrait: the room is taken from the right end this time, and
    // the start stays at the margin.
    EXPECT_EQ(label.w, window.w - 2 * kMargin - (kContentWidth + kMargin));
    talk.runLine({{{}, [&] {
                       const auto screen = TalkTest::readScreen(inside(window));
                       expectBlockAt(screen, portrait, SampleGen::kSamplePortrait2Colour);
                       const auto [first, last] = inkedColumns(screen, Rect{window.x, label.y, window.w, label.h});
                       EXPECT_GE(first, window.x + kMargin);
                       EXPECT_LT(first, window.x + kMargin + label.fontSize);
                   }}});
}

// The hint stands centred under the text, on the bottom margin; the text
// ends a margin above it.
TEST(DialogPortraitLayoutTest, AMissingSpriteLeavesNoPortraitAndTheFullTextWidth)
{
    TalkDialogWorld talk;
    talk.showLine(kLine, SampleGen::kSamplePortrait1);
    // Follows a line with a real portrait, so both the old picture and the narrowed text have to
    // be undone.
    talk.showLine(kLine, "nobody.asf");
    Dialog& dialog = talk.dialog();
    EXPECT_EQ(dialog.leftPortrait->image, nullptr);
    // The requested name is kept even though no picture came of it, so an empty image does not
    // mean an empty name.
    EXPECT_EQ(dialog.leftPortraitFile, "nobody.asf");
    const Rect window = talk.window();
    TalkLabel& label = talk.label();
    EXPECT_EQ(label.x, window.x + kMargin);
    EXPECT_EQ(label.w, window.w - 2 * kMargin);
    const auto hint = std::dynamic_pointer_cast<Label>(dialog.getComponent("hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->x, label.x + (label.w - hint->w) / 2);
    EXPECT_EQ(hint->y, window.y + window.h - kMargin - hint->h);
    // The text reaches from its own top to one margin above the hint: with the hint at 170, a
    // margin of 10 and the label at 20, say, it is 140 high.
    EXPECT_EQ(label.h, hint->y - kMargin - label.y);
    EXPECT_EQ(hint->text, "点击继续");
}

// Names reach the disk only through the sprite loader and the file layer,
// which refuses a way out of the portrait folder even to a file that exists.
TEST(DialogPortraitLayoutTest, APortraitNameCannotLeaveThePortraitFolder)
{
    // Takes the bytes of a working portrait, so that a null image below cannot be blamed on a
    // broken sprite.
    const auto sprites = SampleGen::sampleTalkDialogFiles();
    const auto sprite = std::find_if(sprites.begin(), sprites.end(), [](const SampleGen::SampleFile& file) {
        return file.path == std::string("asf/portrait/") + SampleGen::kSamplePortrait1;
    });
    ASSERT_NE(sprite, sprites.end());
    // Built from a range of iterators, which keeps zero bytes that a C string would end at.
    const std::string bytes(sprite->bytes.begin(), sprite->bytes.end());
    TalkDialogWorld talk(TalkTest::PackEdits{{"asf/outside.asf", bytes}});
    // Each name, followed from asf/portrait, leads to the copy at asf/outside.asf: by backslash,
    // by slash, and by climbing two folders and coming back down through asf.
    for (const char* name : {"..\\outside.asf", "../outside.asf", "..\\..\\asf\\outside.asf"}) {
        SCOPED_TRACE(name);
        talk.dialog().setPortrait(name);
        EXPECT_EQ(talk.dialog().leftPortrait->image, nullptr);
        talk.dialog().setRightPortrait(name);
        EXPECT_EQ(talk.dialog().rightPortrait->image, nullptr);
    }
    // The counter-check in the same world: an ordinary name loads, so the refusals above are due
    // to the names.
    talk.dialog().setPortrait(SampleGen::kSamplePortrait1);
    EXPECT_NE(talk.dialog().leftPortrait->image, nullptr) << "the folder itself is readable";
}

// Without cropping, or with stretching, the menu file places everything.
TEST(DialogPortraitLayoutTest, WithoutCroppingOrWithStretchingTheMenuFileLayoutStands)
{
    // The box has the full frame size of 64 x 80 rather than the 40 x 60 of the content, so a
    // layout that cropped after all would show in the rectangle.
    const std::string frameKeys =
        initText(kMargin, SampleGen::kSampleDialogHeight - kMargin - SampleGen::kSamplePortraitFrameHeight,
                 SampleGen::kSamplePortraitFrameWidth, SampleGen::kSamplePortraitFrameHeight);
    for (const char* keys : {"CropContent=0\nStretch=0\n", "CropContent=1\nStretch=1\n"}) {
        SCOPED_TRACE(keys);
        // The keys are read when the dialog is built, so each pair needs a world of its own.
        TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSampleDialogHead1, frameKeys + keys}});
        const Rect window = talk.window();
        ImageContainer& head = *talk.dialog().leftPortrait;
        TalkLabel& label = talk.label();
        const Rect before{label.x, label.y, label.w, label.h};
        const Rect headBefore{head.x, head.y, head.w, head.h};
        EXPECT_EQ(before, (Rect{window.x + kMargin, window.y + kMargin, window.w - 2 * kMargin, 96}))
            << "as in its file";
        talk.showLine(kLine, SampleGen::kSamplePortrait1);
        // The picture must really be there, or unchanged rectangles would say nothing about the
        // layout.
        EXPECT_NE(head.image, nullptr);
        EXPECT_EQ((Rect{label.x, label.y, label.w, label.h}), before);
        EXPECT_EQ((Rect{head.x, head.y, head.w, head.h}), headBefore);
    }
}

TEST(DialogPortraitLayoutTest, WithoutEitherPortraitComponentThereIsNoPortraitLayout)
{
    for (const char* missing : {"head1", "head2"}) {
        SCOPED_TRACE(missing);
        std::string menu = "[menu]\nname=Dialog\nwindow=ini\\ui\\dialog\\window.ini\n"
                           "[component1]\ntype=TalkLabel\nname=label\nfile=ini\\ui\\dialog\\label.ini\n";
        // Adds the side that is not missing, so one round has only a right portrait and the other
        // only a left one.
        menu += std::string(missing) == "head1"
                    ? "[component2]\ntype=ImageContainer\nname=head2\nfile=ini\\ui\\dialog\\head2.ini\n"
                    : "[component2]\ntype=ImageContainer\nname=head1\nfile=ini\\ui\\dialog\\head1.ini\n";
        TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSampleDialogMenu, menu}});
        TalkLabel& label = talk.label();
        const Rect before{label.x, label.y, label.w, label.h};
        // A left and then a right portrait are asked for; in each round one of the two has no
        // component, and neither may move the text.
        talk.showLine(kLine, SampleGen::kSamplePortrait1);
        EXPECT_EQ((Rect{label.x, label.y, label.w, label.h}), before);
        talk.showLine(kLine, {}, SampleGen::kSamplePortrait2);
        EXPECT_EQ((Rect{label.x, label.y, label.w, label.h}), before);
        const bool leftMissing = std::string(missing) == "head1";
        const auto& present = leftMissing ? talk.dialog().rightPortrait : talk.dialog().leftPortrait;
        ASSERT_NE(present, nullptr);
        // The last line named only a right portrait. With head1 missing the right side shows it;
        // with head2 missing the left side is there but was cleared by the empty name.
        EXPECT_EQ(present->image != nullptr, std::string(missing) == "head1") << "only the side that exists shows";
        // The line can still be read without the portrait layout: the first click completes the
        // page and the second ends the line.
        EXPECT_EQ(talk.runLine({{[] { TestSupport::pushMouseButton(true, 1, 1); }, {}},
                                {[] { TestSupport::pushMouseButton(true, 1, 1); }, {}},
                                {}}),
                  1u);
    }
}

// A hint too tall for the window still leaves the text one line.
TEST(DialogPortraitLayoutTest, TheTextKeepsAtLeastItsFontSizeInHeight)
{
    // At 120 pixels high, the hint leaves less than one line of space above it once it stands on
    // the bottom margin.
    const std::string tallHint = initText(250, 10, 100, 120, "Font=14\nText=点击继续\n");
    TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSampleDialogHint, tallHint}});
    talk.showLine(kLine, SampleGen::kSamplePortrait1);
    // The height stops at the font size instead of shrinking to nothing or below, which would
    // leave no row to split the text into.
    EXPECT_EQ(talk.label().h, SampleGen::kSampleDialogFont);
    // The ten glyphs of kLine still fit on that single row beside the portrait, so they make one
    // page.
    EXPECT_EQ(talk.dialog().pages.size(), 1u);
}

}  // namespace
