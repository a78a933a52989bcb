// The reader as drawn, read back from the screen: veil, sheet, pictures,
// squeezed and coloured text, and the controller hints.
#include "PaperWorld.h"
#include "SamplePaper.h"

#include <cmath>

namespace {

using PaperTest::kPaperEdge;
using PaperTest::kPaperFace;
using PaperTest::nearColour;
using PaperTest::PaperWorld;
using PaperTest::pixelAt;

// The share of a colour channel a 185-alpha veil lets through.
std::uint32_t paperVeiled(std::uint32_t below)
{
    const std::uint32_t veil[] = {7, 9, 10};  // blue, green, red
    std::uint32_t result = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = channel * 8;
        const double mixed = veil[channel] * 185.0 / 255.0 + ((below >> shift) & 0xFF) * 70.0 / 255.0;
        result |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return result;
}

TEST(PaperMenuDrawTest, TheVeilCoversTheWorldAndTheSheetHasItsEdgeAndFace)
{
    PaperWorld paper;
    PaperMenu& menu = paper.paper();
    std::uint32_t topLeft = 0;
    std::uint32_t bottomRight = 0;
    paper.world.runFrames({
        {{}, [&] {
             topLeft = pixelAt(3, 3);
             bottomRight = pixelAt(636, 476);
         }},
        {[&] { paper.open(1, {"信"}); },
         [&] {
             ASSERT_EQ(menu.paperRect, (Rect{12, 12, 616, 456}));
             EXPECT_TRUE(nearColour(pixelAt(3, 3), paperVeiled(topLeft))) << std::hex << pixelAt(3, 3);
             EXPECT_TRUE(nearColour(pixelAt(636, 476), paperVeiled(bottomRight))) << std::hex << pixelAt(636, 476);
             EXPECT_EQ(pixelAt(12, 12), kPaperEdge);
             EXPECT_EQ(pixelAt(13, 300), kPaperEdge);
             EXPECT_EQ(pixelAt(627, 467), kPaperEdge);
             EXPECT_EQ(pixelAt(14, 300), kPaperFace);
             EXPECT_EQ(pixelAt(600, 360), kPaperFace);
         }},
    });
}

// The sample picture, 40 x 30, fills the 812 x 530 content of a 1280 x 720
// screen at 706 x 530; a missing picture and a name that leaves the
// picture folder show the notice instead, on their own pages only.
TEST(PaperMenuDrawTest, PicturesAreScaledIntoTheContentOrReportedMissing)
{
    PaperWorld paper;
    PaperMenu& menu = paper.paper();
    const std::uint32_t colour = SampleGen::kSamplePaperPictureColour;
    const auto showsPicture = [&] {
        ASSERT_EQ(menu.contentRect, (Rect{234, 70, 812, 530}));
        int width = 0;
        int height = 0;
        ASSERT_TRUE(menu.pagePicture && paper.world.engine.getImageSize(menu.pagePicture, width, height));
        EXPECT_EQ(width, SampleGen::kSamplePaperPictureWidth);
        EXPECT_EQ(height, SampleGen::kSamplePaperPictureHeight);
        // Drawn at x 287 to 992, y 70 to 599.
        for (const auto& [px, py] : {std::pair{288, 72}, std::pair{991, 72}, std::pair{640, 335},
                                     std::pair{288, 598}, std::pair{991, 598}})
            EXPECT_TRUE(nearColour(pixelAt(px, py), colour, 8)) << px << "," << py;
        EXPECT_EQ(pixelAt(285, 335), kPaperFace);
        EXPECT_EQ(pixelAt(994, 335), kPaperFace);
        EXPECT_TRUE(menu.runTexts.empty());
    };
    const auto showsNotice = [&] {
        EXPECT_EQ(menu.pagePicture, nullptr);
        ASSERT_EQ(menu.runTexts.size(), 1u);
        EXPECT_EQ(menu.runTexts[0].text, "图片未能读取");
        EXPECT_EQ(pixelAt(640, 335), kPaperFace);
    };
    const auto next = [] { TestSupport::pushKey(SDL_SCANCODE_RIGHT, true); };
    const auto back = [] { TestSupport::pushKey(SDL_SCANCODE_LEFT, true); };
    paper.world.runFrames({
        {[&] { paper.resizeScreen(1280, 720); }, {}},
        {[&] {
             paper.open(2, {SampleGen::kSamplePaperPicture, "missing.asf",
                            std::string("..\\chinesebook\\") + SampleGen::kSamplePaperPicture});
         },
         showsPicture},
        {next, showsNotice},
        {next, showsNotice},
        {back, showsNotice},
        {back, showsPicture},
    });
}

TEST(PaperMenuDrawTest, AWideLineIsSqueezedIntoTheContentNotWrapped)
{
    PaperWorld paper;
    PaperMenu& menu = paper.paper();
    // 77 letters are 154 width units, one line of 31 columns; drawn at 18
    // pixels they are far wider than the 568-pixel content.
    const std::string wide(77, 'W');
    paper.world.runFrames({
        {[&] { paper.open(1, {wide}); },
         [&] {
             ASSERT_EQ(menu.pages.size(), 1u);
             ASSERT_EQ(menu.pages[0].lines.size(), 1u);
             ASSERT_EQ(menu.runTexts.size(), 1u);
             int width = 0;
             int height = 0;
             ASSERT_TRUE(paper.world.engine.getImageSize(menu.runTexts[0].texture, width, height));
             ASSERT_GT(width, menu.contentRect.w) << "the line is wider than the content";
             const Rect& content = menu.contentRect;
             const auto inkBetween = [&](int left, int right, int top, int bottom) {
                 int ink = 0;
                 for (int py = top; py < bottom; ++py)
                     for (int px = left; px < right; px += 2)
                         ink += pixelAt(px, py) != kPaperFace ? 1 : 0;
                 return ink;
             };
             const int lineTop = content.y;
             const int lineBottom = content.y + menu.lineHeight;
             EXPECT_GT(inkBetween(content.x + content.w - 30, content.x + content.w, lineTop, lineBottom), 0)
                 << "the line reaches the right edge";
             EXPECT_EQ(inkBetween(content.x + content.w + 1, content.x + content.w + 20, lineTop, lineBottom), 0)
                 << "and stops there";
             EXPECT_EQ(inkBetween(content.x, content.x + 100, lineBottom + 2, lineBottom + menu.lineHeight), 0)
                 << "no second line";
         }},
    });
}

TEST(PaperMenuDrawTest, ColourTagsColourTheirRuns)
{
    PaperWorld paper;
    PaperMenu& menu = paper.paper();
    paper.world.runFrames({
        {[&] { paper.open(1, {"<color=blue>蓝蓝蓝<color=default>黑黑黑"}); },
         [&] {
             ASSERT_EQ(menu.runTexts.size(), 2u);
             EXPECT_EQ(menu.runTexts[0].colour, 0xFF0000FFu);
             EXPECT_EQ(menu.runTexts[1].colour, kPaperTextColour);
             int blue = 0;
             int brown = 0;
             for (int py = menu.contentRect.y; py < menu.contentRect.y + menu.lineHeight; ++py) {
                 for (int px = menu.contentRect.x; px < menu.contentRect.x + 6 * menu.fontSize; ++px) {
                     const std::uint32_t pixel = pixelAt(px, py);
                     blue += nearColour(pixel, 0x0000FFu, 40) ? 1 : 0;
                     brown += nearColour(pixel, kPaperTextColour & 0xFFFFFFu, 40) ? 1 : 0;
                 }
             }
             EXPECT_GT(blue, 20);
             EXPECT_GT(brown, 20);
         }},
    });
}

// The hint band lies inside the sheet below the buttons, 38 pixels above
// its bottom, and shows only while the pad drives the game.
TEST(PaperMenuDrawTest, TheHintBarShowsInGamepadModeOnly)
{
    PaperWorld paper;
    paper.world.connectPad();
    PaperMenu& menu = paper.paper();
    auto* pad = paper.world.pad.get();
    // The band is centred on the 28-pixel bar, whose top is 38 pixels above
    // the sheet's bottom: 468 - 38 = 430.
    const auto hintsShown = [&menu](bool shown) {
        return [&menu, shown] {
            const int bandX = menu.contentRect.x + 2;
            const int bandY = 430 + 14;
            EXPECT_EQ(pixelAt(bandX, bandY) != kPaperFace, shown) << std::hex << pixelAt(bandX, bandY);
            if (!shown)
                return;
            ASSERT_EQ(menu.hintTexts.size(), 3u);
            const char* expected[] = {"翻页", menu.nextCaption(), "关闭"};
            for (std::size_t hint = 0; hint < 3; ++hint)
                EXPECT_NE(menu.hintTexts[hint].text.find(expected[hint]), std::string::npos)
                    << menu.hintTexts[hint].text;
            // Above the sheet's bottom edge, below the buttons.
            EXPECT_EQ(pixelAt(bandX, 465), kPaperFace);
            EXPECT_EQ(pixelAt(bandX, menu.nextButton->y + menu.nextButton->h + 2), kPaperFace);
        };
    };
    std::shared_ptr<Element> modal;
    paper.world.runFrames({
        {[&] {
             paper.open(3, {"一", "二"});
             TestSupport::pushKey(SDL_SCANCODE_K, true);
         },
         hintsShown(false)},
        // The opening lets go of the pad: it acts again once seen idle.
        {},
        {[=] { pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }, {}},
        {},
        {[=] { pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); },
         [&] {
             EXPECT_EQ(menu.pageIndex, 1u);
             hintsShown(true)();
             EXPECT_NE(menu.hintTexts[1].text.find("读完"), std::string::npos);
         }},
        // A modal window on top of the game: its frames draw no paper hints.
        {{}, [&] {
             modal = std::make_shared<Element>();
             paper.world.controller().uiRoot->addChild(modal);
             modal->run();
         }},
        {{}, [&] {
             hintsShown(false)();
             modal->exitLoop(0);
         }},
        {{}, hintsShown(true)},
        {[] { TestSupport::pushMouseMotion(300, 300); }, hintsShown(false)},
    });
}

}  // namespace
