// What the notice overlays draw, read back from an offscreen target: the
// band with its borders and centred text, coloured notices centred line by
// line, and the script message log standing on the bottom of its area.
#include "NoticeWorld.h"

#include "SampleNotices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace NoticeTest {
namespace {

using namespace SampleGen;

// The width of a text as the overlay renders a run of it.
int runWidth(Engine& engine, const SystemNotice& notice, const std::string& text)
{
    // Rendered with the overlay's own font bytes, size and colour, so that the width can be
    // compared exactly with an image the overlay made. If rendering fails, the check below fails
    // without ending the test and the result is 0.
    const Image image = engine.createTextImageWithFont(notice.fontData.get(), notice.fontDataSize, text,
                                                       notice.fontSize, notice.textColor, 0);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(image && engine.getImageSize(image, width, height));
    return width;
}

class SystemNoticeBand : public testing::Test {
protected:
    SystemNotice& band() { return *world.controller().systemNotice; }
    // The band's inside, without its border rows.
    Rect inside() { return {band().x, band().y + 1, band().w, band().h - 2}; }

    MenuWorld world{realNotices()};
};

TEST_F(SystemNoticeBand, DrawsTheBandItsBordersAndTheTextCentred)
{
    band().push("Notice", 1000);
    const Picture picture = drawAlone(world.engine, band());
    const Rect area = areaOf(band());
    EXPECT_EQ(picture.rgb(area.x + 2, area.y), kSampleNoticeTopBorder);
    EXPECT_EQ(picture.rgb(area.x + area.w - 1, area.y), kSampleNoticeTopBorder);
    EXPECT_EQ(picture.rgb(area.x + 2, area.y + area.h - 1), kSampleNoticeBottomBorder);
    // Two pixels in from the left lies beside the centred text, so even at half height the bare
    // band shows.
    EXPECT_EQ(picture.rgb(area.x + 2, area.y + area.h / 2), kSampleNoticeBand);
    EXPECT_EQ(picture.rgb(area.x - 1, area.y + area.h / 2), 0u) << "nothing beside the band";
    EXPECT_EQ(picture.rgb(area.x + 2, area.y + area.h), 0u) << "nothing below the band";

    const std::optional<Rect> ink = inkBounds(picture, inside(), kSampleNoticeBand);
    ASSERT_TRUE(ink);
    const int leftGap = ink->x - area.x;
    const int rightGap = area.x + area.w - (ink->x + ink->w);
    EXPECT_NEAR(leftGap, rightGap, 3) << "centred across";
    const int topGap = ink->y - area.y;
    const int bottomGap = area.y + area.h - (ink->y + ink->h);
    // The ink is measured, not the text image, and glyphs do not fill their line evenly from top
    // to bottom, so the tolerance is wider than across.
    EXPECT_NEAR(topGap, bottomGap, 8) << "centred down";
}

TEST_F(SystemNoticeBand, AnEmptyNoticeShowsTheEmptyBand)
{
    band().push("", 1000);
    EXPECT_TRUE(band().visible);
    // An empty text makes no image, yet the notice counts as visible, so draw() has to manage
    // without one.
    EXPECT_FALSE(band().textImage);
    const Picture picture = drawAlone(world.engine, band());
    EXPECT_EQ(picture.rgb(band().x + 2, band().y + band().h / 2), kSampleNoticeBand);
    EXPECT_FALSE(inkBounds(picture, inside(), kSampleNoticeBand));
}

TEST_F(SystemNoticeBand, PlainTextWrapsAtThePixelWidthInOneImage)
{
    const std::string longText(200, 'n');
    band().push(longText, 1000);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(band().textImage);
    ASSERT_TRUE(world.engine.getImageSize(band().textImage, width, height));
    EXPECT_LE(width, kSampleNoticeWidth - 2 * kSampleNoticePadding);
    EXPECT_GE(height, 2 * kSampleNoticeFont) << "wrapped onto several lines";
}

TEST_F(SystemNoticeBand, ColouredTextIsCentredLineByLine)
{
    // Ten letters stand over three, so the first line must be more than twice as wide. Both
    // middles must still lie at the area's centre; lines set flush left inside a centred image
    // would fail for the second.
    band().push("<color=255,0,0>WWWWWWWWWW<enter>WWW", 1000);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(band().textImage);
    ASSERT_TRUE(world.engine.getImageSize(band().textImage, width, height));
    EXPECT_EQ(height, 2 * kSampleNoticeFont);

    const Picture picture = drawAlone(world.engine, band());
    const Rect area = areaOf(band());
    const int imageTop = area.y + (area.h - height) / 2;
    // A run's image is a little taller than the font size, so the first
    // line's glyphs reach a row into the second line's place.
    const int split = imageTop + kSampleNoticeFont + 2;
    const std::optional<Rect> first =
        inkBounds(picture, {area.x, imageTop, area.w, split - imageTop}, kSampleNoticeBand);
    const std::optional<Rect> second =
        inkBounds(picture, {area.x, split, area.w, imageTop + height - split}, kSampleNoticeBand);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_GT(first->w, 2 * second->w);
    const int centre = area.x + area.w / 2;
    EXPECT_NEAR(first->x + first->w / 2, centre, 3);
    EXPECT_NEAR(second->x + second->w / 2, centre, 3);
    // The colour of the tag, not the text colour of the profile.
    bool red = false;
    for (int x = first->x; x < first->x + first->w && !red; ++x) {
        for (int y = first->y; y < first->y + first->h && !red; ++y) {
            const std::uint32_t pixel = picture.rgb(x, y);
            // Glyph edges blend with the band behind them, so a single pixel with strong red and
            // little green is enough.
            red = ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 80;
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(SystemNoticeBand, ColouredTextWrapsByColumns)
{
    // 528 pixels of text hold 29 columns of 18 pixels, 72 one-byte characters.
    band().push("<color=255,255,255>" + std::string(100, 'i'), 1000);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(band().textImage);
    ASSERT_TRUE(world.engine.getImageSize(band().textImage, width, height));
    // The 100 letters break into 72 and 28, two lines with no gap between them. The letter is
    // narrow, but the number of characters decides here, not the drawn width.
    EXPECT_EQ(height, 2 * kSampleNoticeFont);
}

class ScriptMessageLog : public testing::Test {
protected:
    SystemNotice& log() { return *world.controller().scriptMessages; }

    MenuWorld world{realNotices()};
};

TEST_F(ScriptMessageLog, OnlyTheNewestLinesThatFitStandOnTheAreasBottom)
{
    const int lineHeight = kSampleMessagesFont + kSampleMessagesGap;
    const int fitting = kSampleMessagesHeight / lineHeight;
    ASSERT_EQ(fitting, 12);
    log().push(std::string(25, 'W'), 10000);  // the oldest, widest line
    for (int i = 0; i < fitting - 1; ++i)
        log().push("i", 10000);
    log().push(std::string(10, 'W'), 10000);
    // 1 + 11 + 1 = 13 lines are held although 12 fit: the surplus line stays in the list and is
    // left out of the image.
    ASSERT_EQ(log().lines.size(), 13u);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(log().textImage);
    ASSERT_TRUE(world.engine.getImageSize(log().textImage, width, height));
    EXPECT_EQ(height, fitting * lineHeight);
    const int newest = runWidth(world.engine, log(), std::string(10, 'W'));
    // The ten letters are the widest of the 12 rendered lines. If the oldest line with its 25 were
    // measured too, the image would be wider.
    EXPECT_EQ(width, newest);

    const Picture picture = drawAlone(world.engine, log());
    const Rect area = areaOf(log());
    const std::optional<Rect> all = inkBounds(picture, {0, 0, 640, 480});
    ASSERT_TRUE(all);
    EXPECT_GE(all->x, area.x);
    EXPECT_LE(all->x + all->w, area.x + newest) << "the oldest line is not drawn";
    EXPECT_LE(all->y + all->h, area.y + area.h) << "nothing below the area";
    const std::optional<Rect> bottom = inkBounds(picture, {area.x, area.y + area.h - lineHeight, area.w, lineHeight});
    ASSERT_TRUE(bottom);
    // Ink is a little narrower than its image, hence the allowance of 20 pixels. A line holding
    // just "i" in this place would fall far short.
    EXPECT_GE(bottom->w, newest - 20) << "the newest line is the last";
}

TEST_F(ScriptMessageLog, AWideLineIsCutAtTheAreasWidth)
{
    const std::string wide(60, 'W');
    // Makes sure the line really is too wide; otherwise the image would keep its natural width and
    // no cut would take place.
    ASSERT_GT(runWidth(world.engine, log(), wide), kSampleMessagesWidth);
    log().push(wide, 10000);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(log().textImage);
    ASSERT_TRUE(world.engine.getImageSize(log().textImage, width, height));
    EXPECT_EQ(width, kSampleMessagesWidth);
    EXPECT_EQ(height, kSampleMessagesFont + kSampleMessagesGap) << "one line";

    const Picture picture = drawAlone(world.engine, log());
    const std::optional<Rect> ink = inkBounds(picture, {0, 0, 640, 480});
    ASSERT_TRUE(ink);
    EXPECT_LE(ink->x + ink->w, log().x + kSampleMessagesWidth);
    // Ink close to the right edge shows that the line runs on up to the cut and does not end
    // early.
    EXPECT_GE(ink->x + ink->w, log().x + kSampleMessagesWidth - 20);
}

TEST(ScriptMessageLogArea, AnAreaTooLowForOneLineDrawsNothing)
{
    // No menus are created here, because the overlay is built by hand once the font and the
    // profile are in the pack. Its constructor already settles the area, as the check of
    // areaHeight right after it shows.
    MenuWorld world(realNotices(false));
    MenuTest::MenuPack pack;
    // Without a font textImage would be empty too, and the test could not tell that from a lack of
    // height.
    giveEngineFont(pack);
    // One line needs 18 + 3 = 21 rows, so an area of 20 rows holds 20 / 21 = 0 lines.
    writeProfile(pack, NoticeLayout::kScriptMessagesMode, {{"Height", "20"}}, {{"Font", "18"}, {"LineGap", "3"}});
    SystemNotice log(NoticeLayout::kScriptMessagesMode);
    ASSERT_EQ(log.areaHeight, 20);
    log.push("a line", 10000);
    EXPECT_TRUE(log.visible);
    EXPECT_FALSE(log.textImage);
    const Picture picture = drawAlone(world.engine, log);
    EXPECT_FALSE(inkBounds(picture, {0, 0, 640, 480}));
}

}  // namespace
}  // namespace NoticeTest
