// ColumnImage: the picture column revealed from the bottom with its sinking
// trail, and the flat bar; read back from the logical screen.
#include "components/TextFixture.h"

#include "FakeClock.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/images/ColumnImage.h"

#include <cmath>

namespace {

using namespace ComponentTest;

// Draws a column or bar on a black screen under a clock that the tests move by hand, then turns
// the pixels read back into row ranges per colour. columnOf builds a column, drawFrame advances
// the time and draws it once, and rowsAt with spanOf report where each colour begins and ends. The
// trail carries over from frame to frame, so the expected rows depend on how many frames were
// drawn before and on their step. The bar tests read one pixel row instead and compare it with the
// two colours here: a one-pixel outline and the unfilled inside.
constexpr std::uint32_t kBarOuter = 0xFF7F7A5Eu;  // (127, 122, 94)
constexpr std::uint32_t kBarInner = 0xFF2A372Eu;  // (42, 55, 46)

class ColumnImageTest : public ComponentTest::ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::ComponentTest::SetUp();
        // 40 x 100, one colour per band of 25 rows: red, green, blue, yellow from the top.
        Picture bands(40, 100, kRed);
        // The constructor made everything red, so rows 0 to 24 keep that colour and the other
        // three bands are painted over the rest. Each band is thus a quarter of the value range.
        bands.fill(0, 25, 40, 25, kGreen).fill(0, 50, 40, 25, kBlue).fill(0, 75, 40, 25, kYellow);
        writePackFile("ui/bands.png", bands.png());
        writePackFile("ui/white.png", Picture(40, 100, kWhite).png());
    }

    // Both value and trailValue keep their default of 1, so a test that lowers only the value gets
    // a trail. A picture that cannot be loaded leaves the column without an image.
    std::shared_ptr<ColumnImage> columnOf(const std::string& picture, Rect rect, bool stretched)
    {
        auto column = std::make_shared<ColumnImage>();
        column->image = BaseComponent::loadImage(picture);
        column->x = rect.x;
        column->y = rect.y;
        column->w = rect.w;
        column->h = rect.h;
        column->stretch = stretched;
        // Starts the time count here, so that the first frame counts its own step and no more.
        column->resetTime();
        return column;
    }

    // One frame of `stepMs`: the clock moves, the element takes its delta and draws on black.
    void drawFrame(ColumnImage& column, std::uint64_t stepMs)
    {
        // The clock has to move before updateTime, or the column would see no time pass.
        clock.advance(stepMs);
        column.updateTime();
        beginFrame();
        // The trail is translucent, so what lies beneath shows through. Without this fill the
        // pixels of the frame before would change its colour.
        engine.fillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 255);
        column.draw();
    }

    // The screen colour of rows [top, top + height) of screen column x.
    static std::vector<std::uint32_t> rowsAt(int x, int top, int height)
    {
        // The area is one pixel wide, so the words are one per row from top to bottom.
        return readScreen(x, top, 1, height).words;
    }

    // The rows of `rows` (from `top`) that are near `colour`, as [first, last]; {-1, -1} for none.
    static std::pair<int, int> spanOf(const std::vector<std::uint32_t>& rows, int top, std::uint32_t colour,
                                      int tolerance = 2)
    {
        // Only the first and last match are kept, so a gap between them goes unnoticed. Tests
        // cover this by checking that neighbouring spans meet.
        int first = -1;
        int last = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (colourNear(rows[i], colour, tolerance)) {
                if (first < 0)
                    first = top + static_cast<int>(i);
                last = top + static_cast<int>(i);
            }
        return {first, last};
    }

    // Time moves only through drawFrame, which makes every delta exactly the step passed in.
    EngineTest::FakeClock clock;
};

using Span = std::pair<int, int>;

TEST_F(ColumnImageTest, HalfAColumnShowsTheLowerHalfOfThePictureAtItsOwnSize)
{
    auto column = columnOf("ui/bands.png", {100, 100, 80, 300}, false);
    column->value = 0.5f;
    // The trail equals the value, so no translucent rows mix with the bands.
    column->trailValue = 0.5f;
    drawFrame(*column, 0);
    // The read stops at row 199. Black begins again at 200, and including it would stretch the
    // black span over the picture.
    const auto rows = rowsAt(110, 90, 110);
    EXPECT_EQ(spanOf(rows, 90, kBlack, 0), Span(90, 149)) << "nothing above row 50 of the picture";
    EXPECT_EQ(spanOf(rows, 90, kBlue), Span(150, 174));
    EXPECT_EQ(spanOf(rows, 90, kYellow), Span(175, 199));
    EXPECT_EQ(spanOf(rows, 90, kRed), Span(-1, -1));
    EXPECT_TRUE(colourNear(pixelAt(110, 200), kBlack, 0));
    EXPECT_TRUE(colourNear(pixelAt(139, 160), kBlue));
    EXPECT_TRUE(colourNear(pixelAt(140, 160), kBlack, 0)) << "the picture's own width, not the element's";
}

TEST_F(ColumnImageTest, AStretchedColumnFillsTheSameBandOfTheRectangle)
{
    auto column = columnOf("ui/bands.png", {300, 100, 80, 200}, true);
    column->value = 0.5f;
    column->trailValue = 0.5f;
    drawFrame(*column, 0);
    // Rows 50 to 99 of the picture doubled into rows 200 to 299: the scaling
    // may blend the two rows where blue meets yellow.
    EXPECT_EQ(spanOf(rowsAt(379, 90, 110), 90, kBlack, 0), Span(90, 199));
    // The seam lies between rows 249 and 250; 248 to 251 are left out because scaling may blend
    // them.
    for (const int row : {200, 210, 247})
        EXPECT_TRUE(colourNear(pixelAt(379, row), kBlue)) << row;
    for (const int row : {252, 290, 299})
        EXPECT_TRUE(colourNear(pixelAt(379, row), kYellow)) << row;
    EXPECT_TRUE(colourNear(pixelAt(379, 300), kBlack, 0));
    EXPECT_TRUE(colourNear(pixelAt(300, 260), kYellow));
    EXPECT_TRUE(colourNear(pixelAt(380, 260), kBlack, 0)) << "the element's width";
}

TEST_F(ColumnImageTest, TheValueIsClampedAndStored)
{
    struct Case {
        float value;
        float stored;
        Span yellow;  // rows of the bottom band
        Span red;     // rows of the top band
    };
    // NaN needs its own case: every ordered comparison with it is false, so a plain clamp by
    // comparison would let it through.
    const Case cases[] = {
        {1.7f, 1.0f, {175, 199}, {100, 124}},
        {-0.3f, 0.0f, {-1, -1}, {-1, -1}},
        {std::nanf(""), 0.0f, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto column = columnOf("ui/bands.png", {100, 100, 40, 100}, false);
        column->value = c.value;
        column->trailValue = c.stored;
        drawFrame(*column, 0);
        // The draw writes the clamped number back into the column, unlike the horizontal bar
        // below.
        EXPECT_EQ(column->value, c.stored);
        const auto rows = rowsAt(110, 90, 120);
        EXPECT_EQ(spanOf(rows, 90, kYellow), c.yellow);
        EXPECT_EQ(spanOf(rows, 90, kRed), c.red);
    }
}

TEST_F(ColumnImageTest, ADropLeavesATrailThatSinksToTheValueWithinASecond)
{
    auto column = columnOf("ui/white.png", {100, 100, 40, 100}, false);
    // Value and trail are both 1 here, so the 16 ms leave the trail where it is.
    drawFrame(*column, 16);
    EXPECT_EQ(spanOf(rowsAt(110, 100, 100), 100, kWhite), Span(100, 199));

    column->value = 0.4f;
    const std::uint32_t trail = 0xFF505050u;  // white at 80 of 255 over black
    drawFrame(*column, 16);
    // The trail loses 0.0006 per millisecond, 0.0096 in a 16 ms frame.
    EXPECT_NEAR(column->trailValue, 1.0f - 0.0096f, 1e-5f);
    auto rows = rowsAt(110, 100, 100);
    EXPECT_EQ(spanOf(rows, 100, kBlack, 0), Span(100, 100));
    // 0.9904 of 100 rows gives 99, from row 101 down. The value covers the lowest 40, from 160,
    // and the trail fills only what lies between.
    EXPECT_EQ(spanOf(rows, 100, trail), Span(101, 159));
    EXPECT_EQ(spanOf(rows, 100, kWhite), Span(160, 199));

    for (int frame = 2; frame <= 31; ++frame)
        drawFrame(*column, 16);
    // 31 x 0.0096 = 0.2976, so the trail stands at 0.7024 and 70 rows are covered, starting at
    // 130.
    EXPECT_NEAR(column->trailValue, 1.0f - 31 * 0.0096f, 1e-4f);
    rows = rowsAt(110, 100, 100);
    EXPECT_EQ(spanOf(rows, 100, kBlack, 0), Span(100, 129));
    EXPECT_EQ(spanOf(rows, 100, trail), Span(130, 159));
    EXPECT_EQ(spanOf(rows, 100, kWhite), Span(160, 199));

    // 62 frames are 992 ms: still above the value; the 63rd reaches it.
    for (int frame = 32; frame <= 62; ++frame)
        drawFrame(*column, 16);
    EXPECT_GT(column->trailValue, 0.4f);
    drawFrame(*column, 16);
    // The 63rd step would reach 1 - 0.6048 = 0.3952, below the value, so the trail stops at
    // exactly 0.4 and is no longer seen.
    EXPECT_EQ(column->trailValue, 0.4f);
    rows = rowsAt(110, 100, 100);
    EXPECT_EQ(spanOf(rows, 100, kBlack, 0), Span(100, 159));
    EXPECT_EQ(spanOf(rows, 100, kWhite), Span(160, 199));

    Uint8 alpha = 0;
    // The alpha belongs to the texture, which the cache shares. If the trail's setting stayed on
    // it, later draws of this picture would be translucent too.
    ASSERT_TRUE(SDL_GetTextureAlphaMod(IMP::getFrame(column->image, 0).get(), &alpha));
    EXPECT_EQ(alpha, 255) << "the cached picture is left opaque";
}

TEST_F(ColumnImageTest, ARiseSnapsTheTrailUpAndAStretchedTrailUsesTheRectangle)
{
    auto column = columnOf("ui/white.png", {100, 100, 40, 200}, true);
    column->value = 0.5f;
    drawFrame(*column, 16);
    // Stretched: the band of the 200-high rectangle between 0.5 and 0.9904.
    const std::uint32_t trail = 0xFF505050u;
    auto rows = rowsAt(110, 100, 200);
    EXPECT_EQ(spanOf(rows, 100, kBlack, 0), Span(100, 101));
    // 0.9904 x 200 = 198.08 gives 198 rows, so the trail starts at 102. The drop is 0.5 here, not
    // 0.6, yet the step is the same: the speed does not depend on the distance.
    EXPECT_EQ(spanOf(rows, 100, trail), Span(102, 199));
    EXPECT_EQ(spanOf(rows, 100, kWhite), Span(200, 299));

    // Above the trail: the trail goes up with the value at once.
    column->value = 0.8f;
    drawFrame(*column, 16);
    // The value rose from 0.5 to 0.8 but is still under the trail, so the trail takes its second
    // step down to 0.9808.
    EXPECT_NEAR(column->trailValue, 1.0f - 2 * 0.0096f, 1e-5f) << "below the trail it still sinks";
    column->value = 0.995f;
    drawFrame(*column, 16);
    // 0.995 is above 0.9808, so the trail jumps to the value itself. With 0.995 x 200 = 199 rows,
    // white begins at 101 and no trail is left.
    EXPECT_EQ(column->trailValue, 0.995f);
    rows = rowsAt(110, 100, 200);
    EXPECT_EQ(spanOf(rows, 100, trail), Span(-1, -1));
    EXPECT_EQ(spanOf(rows, 100, kWhite), Span(101, 299));
}

TEST_F(ColumnImageTest, AColumnWithoutAPictureDrawsNothing)
{
    auto column = columnOf("ui/missing.png", {100, 100, 40, 100}, true);
    // At 0.5 a loaded picture would show both column and trail, so an all-black range means that
    // neither was drawn.
    column->value = 0.5f;
    drawFrame(*column, 16);
    EXPECT_EQ(spanOf(rowsAt(110, 100, 100), 100, kBlack, 0), Span(100, 199));
}

TEST_F(ColumnImageTest, TheBarFillsItsInnerWidthByTheValue)
{
    struct Case {
        float value;
        int fillEnd;  // first inner column after the fill (101 when empty)
    };
    // The width of 102 leaves 100 inner columns, 101 to 200. At 0.25 the fill takes 25 of them,
    // 101 to 125, so 126 is the first unfilled one. Values outside 0 to 1 fill all or nothing.
    for (const Case c : {Case{0.25f, 126}, Case{1.7f, 201}, Case{-0.2f, 101}, Case{1.0f, 201}}) {
        SCOPED_TRACE(c.value);
        auto bar = std::make_shared<ColumnImage>();
        // The fill colour has alpha 0 on purpose: the bar must still show it as full red.
        bar->initFromIni(iniOf("[Init]\nLeft=100\nTop=100\nWidth=102\nHeight=12\nHorizontal=1\n"
                               "FillColor=255,0,0,0\n"));
        bar->value = c.value;
        // Below three of the four values, where a column would raise its trail at once; the bar
        // must leave it alone.
        bar->trailValue = 0.1f;
        drawFrame(*bar, 16);
        EXPECT_EQ(bar->value, c.value) << "the bar does not store the clamped value";
        EXPECT_EQ(bar->trailValue, 0.1f);
        // The read starts at x 99, so index i is column 99 + i: 1 and 102 are the outline at x 100
        // and 201, and 0 and 103 lie just outside.
        const auto row = readScreen(99, 105, 105, 1).words;  // x 99 .. 203
        EXPECT_TRUE(colourNear(row[0], kBlack, 0));
        EXPECT_TRUE(colourNear(row[1], kBarOuter)) << "outer left edge";
        EXPECT_TRUE(colourNear(row[102], kBarOuter)) << "outer right edge";
        EXPECT_TRUE(colourNear(row[103], kBlack, 0));
        for (int x = 101; x <= 200; ++x)
            ASSERT_TRUE(colourNear(row[static_cast<std::size_t>(x - 99)], x < c.fillEnd ? kRed : kBarInner))
                << "x " << x << ": the fill colour is drawn opaque";
        // With a height of 12 the bar covers rows 100 to 111, so these are its first and last.
        EXPECT_TRUE(colourNear(pixelAt(150, 100), kBarOuter)) << "outer top edge";
        EXPECT_TRUE(colourNear(pixelAt(150, 111), kBarOuter)) << "outer bottom edge";
    }
}

TEST_F(ColumnImageTest, IniKeysAndDefaults)
{
    ColumnImage column;
    EXPECT_EQ(column.name, "ImageContainer");
    EXPECT_EQ(column.priority, ImageContainer::kDefaultImagePriority);
    EXPECT_EQ(column.value, 1.0f);
    EXPECT_EQ(column.trailValue, 1.0f);
    EXPECT_FALSE(column.horizontal);
    EXPECT_EQ(column.fillColor, 0xFF527D6Au);

    // The hexadecimal form is taken as alpha, red, green, blue and keeps its alpha of 80, whereas
    // the comma form puts alpha last.
    column.initFromIni(iniOf("[Init]\nHorizontal=yes\nFillColor=0x80102030\nImage=ui/white.png\nWidth=9\n"));
    EXPECT_TRUE(column.horizontal);
    EXPECT_EQ(column.fillColor, 0x80102030u);
    EXPECT_NE(column.image, nullptr) << "the picture keys are read too";
    EXPECT_EQ(column.w, 9);
    // A second file without the keys goes back to their defaults.
    column.initFromIni(iniOf("[Init]\nTop=3\n"));
    EXPECT_FALSE(column.horizontal);
    EXPECT_EQ(column.fillColor, 0xFF527D6Au);
    EXPECT_EQ(column.image, nullptr);
}

TEST_F(ColumnImageTest, TheDefaultBarColourIsUsed)
{
    // No ini is read here, so the colour has to come from construction alone.
    auto bar = std::make_shared<ColumnImage>();
    bar->x = 100;
    bar->y = 100;
    bar->w = 52;
    bar->h = 10;
    bar->horizontal = true;
    bar->value = 0.5f;
    drawFrame(*bar, 16);
    EXPECT_TRUE(colourNear(pixelAt(101, 105), 0xFF527D6Au));
    // 52 - 2 = 50 inner columns, half of which are filled: 101 to 125, with the unfilled part from
    // 126.
    EXPECT_TRUE(colourNear(pixelAt(125, 105), 0xFF527D6Au));
    EXPECT_TRUE(colourNear(pixelAt(126, 105), kBarInner));
}

}  // namespace
