// Item's INI keys, its resources, and how it draws, read back from the
// logical screen with the sample font.
#include "components/TextFixture.h"

#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ComponentTest;

class ItemDrawTest : public TextComponentTest {
protected:
    // Goes through initFromIni, so keys left out get their INI defaults. itemAt() skips that step
    // and leaves the members as constructed, apart from the rectangle.
    std::shared_ptr<Item> itemFrom(const std::string& ini)
    {
        auto item = std::make_shared<Item>();
        item->initFromIni(iniOf(ini));
        return item;
    }
    std::shared_ptr<Item> itemAt(int x, int y, int w, int h)
    {
        auto item = std::make_shared<Item>();
        item->x = x;
        item->y = y;
        item->w = w;
        item->h = h;
        return item;
    }

    // The default tolerance of 2 allows for rounding in blends and scaling. emptyAt() allows none,
    // so even a faint stray pixel counts as drawn.
    testing::AssertionResult drawnAt(int x, int y, std::uint32_t colour, int tolerance = 2)
    {
        return colourNear(pixelAt(x, y), colour, tolerance);
    }
    testing::AssertionResult emptyAt(int x, int y) { return colourNear(pixelAt(x, y), background(), 0); }

    // A colour with alpha blended over `under`, as the renderer blends
    // (the cleared screen is transparent, so its alpha grows too).
    static std::uint32_t blend(std::uint32_t under, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::uint8_t alpha)
    {
        // Adding 127 before dividing rounds to the nearest value. Black at alpha 170 over white
        // gives (0 x 170 + 255 x 85 + 127) / 255 = 85.
        const auto mix = [alpha](std::uint32_t below, std::uint32_t above) {
            return (above * alpha + below * (255u - alpha) + 127u) / 255u;
        };
        // The alpha channel is mixed towards 255 by the same rule, so alpha 240 over a fully
        // transparent pixel gives an alpha of 240.
        return mix(under >> 24, 255u) << 24 | mix((under >> 16) & 0xFFu, red) << 16 |
               mix((under >> 8) & 0xFFu, green) << 8 | mix(under & 0xFFu, blue);
    }
};

TEST_F(ItemDrawTest, KeysOfTheInitSectionAndASecondIni)
{
    writePackFile("ui/a.png", Picture(2, 2, kRed).png());
    writePackFile("ui/b.png", Picture(2, 2, kGreen).png());
    writePackFile("ui/c.png", Picture(2, 2, kBlue).png());
    // Every key differs from its default or from its neighbours, so a key read into the wrong
    // member shows up. Image is left out on purpose to let Bitmap take its place.
    auto item = itemFrom("[Init]\nLeft=1\nTop=2\nWidth=3\nHeight=4\nName=Slot\nFont=24\nStretch=1\nKeepAspect=1\n"
                         "CenterImage=0\nDrawSlot=1\nFrame=2\nBitmap=ui/a.png\nBackImage1=ui/b.png\n"
                         "BackImage2=ui/c.png\nColor=20,20,20\n");
    EXPECT_EQ((Rect{item->x, item->y, item->w, item->h}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(item->name, "Slot");
    EXPECT_EQ(item->fontSize, 24);
    EXPECT_TRUE(item->stretch && item->keepAspect && item->drawSlot);
    EXPECT_FALSE(item->centerImage);
    EXPECT_TRUE(item->centerImageSet) << "the key is there, even false";
    EXPECT_EQ(item->frameIndex, 2);
    // Loading the same path again gives the same cached picture, so comparing handles is enough to
    // tell which file was used.
    EXPECT_EQ(item->image, BaseComponent::loadImage("ui/a.png")) << "Bitmap when Image is missing";
    EXPECT_EQ(item->backImage1, BaseComponent::loadImage("ui/b.png"));
    EXPECT_EQ(item->backImage2, BaseComponent::loadImage("ui/c.png"));
    EXPECT_EQ(item->color, 0xFF141414u);

    // The mark and the overlay do not come from the INI. They are set here to show that a second
    // initFromIni() clears them as well.
    item->marked = true;
    item->setOverlay("3", 0.5f);
    item->initFromIni(iniOf("[Init]\nTop=9\n"));
    // The second INI names only Top, so pictures, slot and centring must go back to nothing
    // instead of surviving from the first one.
    EXPECT_EQ(item->image, nullptr);
    EXPECT_EQ(item->backImage1, nullptr);
    EXPECT_EQ(item->backImage2, nullptr);
    EXPECT_FALSE(item->drawSlot || item->centerImage || item->centerImageSet || item->marked);
    EXPECT_EQ(item->overlayText, "");
    EXPECT_EQ(item->overlayFraction, 0.0f);
    EXPECT_EQ(item->frameIndex, -1) << "freed, then the key's default";
    // Keys whose default is the current value keep it.
    EXPECT_EQ(item->x, 1);
    EXPECT_EQ(item->y, 9);
    EXPECT_EQ(item->fontSize, 24);
    EXPECT_EQ(item->color, 0xFF141414u);
    EXPECT_TRUE(item->stretch && item->keepAspect);
}

TEST_F(ItemDrawTest, FontSizesFromIniFilesAreCapped)
{
    struct Case {
        const char* value;
        int size;
    };
    // Only the upper end is capped: 513 becomes 512, and so does a number too large for a 32-bit
    // int, while 0 and -3 pass through unchanged. An empty value gives the default of 18.
    for (const Case& c : {Case{"512", 512}, Case{"513", 512}, Case{"99999999999", 512}, Case{"0", 0},
                          Case{"-3", -3}, Case{"", 18}}) {
        EXPECT_EQ(itemFrom(std::string("[Init]\nFont=") + c.value + "\n")->fontSize, c.size) << c.value;
    }
}

TEST_F(ItemDrawTest, CenterImageByDefaultYieldsToTheIni)
{
    auto unset = itemFrom("[Init]\nLeft=1\n");
    // Centring is switched on only when the INI had no CenterImage key. A key that says no counts
    // as set, which is why centerImageSet is kept apart from centerImage.
    unset->centerImageByDefault();
    EXPECT_TRUE(unset->centerImage);
    auto refused = itemFrom("[Init]\nCenterImage=no\n");
    refused->centerImageByDefault();
    EXPECT_FALSE(refused->centerImage);
}

TEST_F(ItemDrawTest, TheTextIsRenderedOnlyForANewTextAndSurvivesFreeing)
{
    auto item = itemAt(0, 0, 10, 10);
    item->setText("abc");
    const Image first = item->textTexture;
    ASSERT_NE(first, nullptr);
    // The handle taken above is the reference: the same text must keep it, and a changed text must
    // replace it.
    item->setText("abc");
    EXPECT_EQ(item->textTexture, first) << "the same text renders nothing new";
    item->setText("abd");
    EXPECT_NE(item->textTexture, first);

    // Freeing drops the texture but keeps the string, and the next draw renders the texture again
    // from that string.
    item->freeResource();
    EXPECT_EQ(item->textTexture, nullptr);
    EXPECT_EQ(item->text, "abd");
    beginFrame();
    item->draw();
    EXPECT_NE(item->textTexture, nullptr) << "rendered again when drawn";
}

TEST_F(ItemDrawTest, ALargeImageIsShrunkToFitAndASmallOneCentredOnlyWithABackground)
{
    writePackFile("ui/wide.png", Picture(64, 32, kRed).png());
    writePackFile("ui/back.png", Picture(4, 4, kBlue).png());
    // The scale is the smaller of 32 / 64 and 32 / 32, so 64 x 32 becomes 32 x 16. The spare
    // height is split evenly, (32 - 16) / 2 = 8, even without a background.
    auto small = itemFrom("[Init]\nLeft=100\nTop=100\nWidth=32\nHeight=32\nImage=ui/wide.png\n");
    // This one fits, so it keeps its size and, having no background, stays in the top left corner:
    // columns 200 to 263 and rows 200 to 231.
    auto corner = itemFrom("[Init]\nLeft=200\nTop=200\nWidth=100\nHeight=100\nImage=ui/wide.png\n");
    // The same picture with a background is centred: (100 - 64) / 2 = 18 and (100 - 32) / 2 = 34,
    // so it starts at (418, 234) and ends at (481, 265).
    auto centred = itemFrom("[Init]\nLeft=400\nTop=200\nWidth=100\nHeight=100\nImage=ui/wide.png\n"
                            "BackImage1=ui/back.png\n");
    beginFrame();
    small->draw();
    corner->draw();
    centred->draw();

    // 32 x 16, 8 pixels below the top.
    EXPECT_TRUE(emptyAt(100, 107));
    EXPECT_TRUE(drawnAt(100, 108, kRed));
    EXPECT_TRUE(drawnAt(131, 123, kRed));
    EXPECT_TRUE(emptyAt(100, 124));

    EXPECT_TRUE(drawnAt(200, 200, kRed));
    EXPECT_TRUE(drawnAt(263, 231, kRed));
    EXPECT_TRUE(emptyAt(264, 200));
    EXPECT_TRUE(emptyAt(200, 232));

    // The background stretched over the item, the image centred on it.
    EXPECT_TRUE(drawnAt(400, 200, kBlue));
    EXPECT_TRUE(drawnAt(417, 233, kBlue));
    EXPECT_TRUE(drawnAt(418, 234, kRed));
    EXPECT_TRUE(drawnAt(481, 265, kRed));
    EXPECT_TRUE(drawnAt(482, 266, kBlue));
    EXPECT_TRUE(drawnAt(499, 299, kBlue));
}

TEST_F(ItemDrawTest, TheHoverBackgroundTheSlotAndADraggedItem)
{
    writePackFile("ui/normal.png", Picture(4, 4, kBlue).png());
    writePackFile("ui/hover.png", Picture(4, 4, kGreen).png());
    writePackFile("ui/icon.png", Picture(8, 8, kRed).png());
    const std::string ini = "[Init]\nWidth=40\nHeight=40\nImage=ui/icon.png\nBackImage1=ui/normal.png\n"
                            "BackImage2=ui/hover.png\n";
    auto hovered = itemFrom(ini + "Left=100\nTop=100\n");
    // The hover is set directly, without pointer events, and is enough to choose BackImage2 over
    // BackImage1.
    hovered->hoverId = Element::kMousePointer;
    // The slot has no pictures, so what shows is its own drawing: an edge one pixel wide around a
    // face from 201 to 238.
    auto slot = itemFrom("[Init]\nLeft=200\nTop=100\nWidth=40\nHeight=40\nDrawSlot=1\n");
    auto dragged = itemFrom(ini + "Left=300\nTop=100\n");
    auto scene = std::make_shared<Element>();
    scene->addChild(dragged);
    // A press and a move past the threshold start the drag.
    ASSERT_TRUE(dragged->handlePointerDown(Element::kMousePointer, 320, 120));
    dragged->handlePointerMove(Element::kMousePointer, 325, 120, false);
    ASSERT_TRUE(dragged->isDragged());

    beginFrame();
    hovered->draw();
    slot->draw();
    dragged->draw();
    // The position is the top left corner of the travelling item, not the centre of its picture:
    // the 8 x 8 icon starts at 500 + (40 - 8) / 2 = 516.
    dragged->drawDragged(500, 100);
    // The capture is released only after both draws, since they must see the drag in progress. It
    // must not stay behind for later tests either.
    dragged->releaseCapture();

    EXPECT_TRUE(drawnAt(101, 101, kGreen));
    EXPECT_TRUE(drawnAt(120, 120, kRed));
    EXPECT_TRUE(drawnAt(200, 100, 0xFF978660u));  // the edge (151, 134, 96)
    EXPECT_TRUE(drawnAt(201, 101, 0xFFD5D8BFu));  // the face (213, 216, 191)
    EXPECT_TRUE(drawnAt(238, 138, 0xFFD5D8BFu));
    EXPECT_TRUE(drawnAt(239, 139, 0xFF978660u));
    EXPECT_TRUE(drawnAt(320, 120, kGreen)) << "a dragged item leaves its (hovered) background, not its image";
    EXPECT_TRUE(drawnAt(516, 116, kRed)) << "the image travels with the pointer, centred as in the slot";
}

TEST_F(ItemDrawTest, TheShadeRisesFromTheBottomAndItsTextIsNeverEnlarged)
{
    writePackFile("ui/white.png", Picture(4, 4, kWhite).png());
    const std::uint32_t shaded = blend(kWhite, 0, 0, 0, 170);
    struct Case {
        float fraction;
        int firstShadedRow;  // of 40
    };
    // Half of 40 rows shades from row 20 down. A fraction above 1 acts as a full shade, and 0.01
    // would give 0.4 of a row but still shades the last one.
    for (const Case& c : {Case{0.5f, 20}, Case{1.5f, 0}, Case{0.01f, 39}}) {
        auto item = itemFrom("[Init]\nLeft=100\nTop=100\nWidth=40\nHeight=40\nBackImage1=ui/white.png\n");
        item->overlayFraction = c.fraction;
        beginFrame();
        item->draw();
        // A full shade has no unshaded row of the item above it to compare with.
        if (c.firstShadedRow > 0) {
            EXPECT_TRUE(drawnAt(120, 100 + c.firstShadedRow - 1, kWhite)) << c.fraction;
        }
        EXPECT_TRUE(drawnAt(120, 100 + c.firstShadedRow, shaded)) << c.fraction;
        EXPECT_TRUE(drawnAt(120, 139, shaded)) << c.fraction;
    }

    // A short text in a large area keeps its size, boxed and centred.
    auto item = itemFrom("[Init]\nLeft=300\nTop=100\nWidth=200\nHeight=200\nBackImage1=ui/white.png\n");
    item->setText(kZhong);
    item->overlayFraction = 1.0f;
    beginFrame();
    item->draw();
    int textWidth = 0;
    int textHeight = 0;
    ASSERT_TRUE(engine.getImageSize(item->textTexture, textWidth, textHeight));
    // The box is exactly as large as the text's texture, and the space left over is halved on both
    // axes. With a text of 40 x 20 it would start at (380, 190).
    const int boxLeft = 300 + (200 - textWidth) / 2;
    const int boxTop = 100 + (200 - textHeight) / 2;
    // The box is blended over the shade, not over the white background, so it is darker still: 85
    // becomes 28.
    const std::uint32_t boxed = blend(shaded, 0, 0, 0, 170);
    EXPECT_TRUE(drawnAt(boxLeft - 1, boxTop, shaded));
    EXPECT_TRUE(drawnAt(boxLeft, boxTop, boxed));
    EXPECT_TRUE(drawnAt(boxLeft + textWidth - 1, boxTop + textHeight - 1, boxed));
    EXPECT_TRUE(drawnAt(boxLeft + textWidth, boxTop + textHeight - 1, shaded));
    EXPECT_TRUE(drawnAt(boxLeft, boxTop + textHeight, shaded));

    // A wide text in a narrow area is shrunk to the area's width, keeping its aspect.
    auto narrow = itemFrom("[Init]\nLeft=600\nTop=100\nWidth=30\nHeight=100\nBackImage1=ui/white.png\n");
    narrow->setText(kZhong + kWen + kZi);
    narrow->overlayFraction = 1.0f;
    beginFrame();
    narrow->draw();
    ASSERT_TRUE(engine.getImageSize(narrow->textTexture, textWidth, textHeight));
    // A text that already fits would not be shrunk, and the checks below would then test nothing.
    ASSERT_GT(textWidth, 30);
    // The height is scaled by the same factor as the width and cut to whole pixels. A text of 60 x
    // 20 would become 30 x 10, with its top at 100 + (100 - 10) / 2 = 145.
    const int shrunkHeight = int(textHeight * (30.0 / textWidth));
    const int shrunkTop = 100 + (100 - shrunkHeight) / 2;
    EXPECT_TRUE(drawnAt(600, shrunkTop, boxed)) << "the box starts at the area's left edge";
    EXPECT_TRUE(drawnAt(628, shrunkTop, boxed)) << "and reaches its right edge";
    EXPECT_TRUE(drawnAt(615, shrunkTop - 1, shaded));
    EXPECT_TRUE(drawnAt(615, shrunkTop + shrunkHeight, shaded));
}

TEST_F(ItemDrawTest, TheCornerTextGetsABackingThatContrastsWithItsColour)
{
    struct Case {
        std::uint32_t colour;
        std::uint8_t grey;
    };
    const std::uint32_t face = 0xFFD5D8BFu;
    // A dark text gets a light backing of 245 and a white text a black one. Both are blended at
    // alpha 230 over the slot's face.
    for (const Case& c : {Case{0xFF141414u, 245}, Case{kWhite, 0}}) {
        auto item = itemFrom("[Init]\nLeft=100\nTop=100\nWidth=100\nHeight=60\nDrawSlot=1\n");
        item->color = c.colour;
        item->setText("12");
        // A fraction of 0 draws no shade, so the face around the backing keeps its plain colour
        // and can be compared exactly.
        item->setOverlay("x", 0.0f);
        beginFrame();
        item->draw();
        int textWidth = 0;
        int textHeight = 0;
        ASSERT_TRUE(engine.getImageSize(item->textTexture, textWidth, textHeight));
        // The text may take a third of the item's height and its width less 4, and is never
        // enlarged. A text of 24 x 40 would be scaled by min(20 / 40, 96 / 24, 1) = 0.5 to 12 x
        // 20.
        const double scale = std::min({double(60 / 3) / textHeight, double(100 - 4) / textWidth, 1.0});
        // Cutting to whole pixels could give 0 for a very small scale, so at least one pixel is
        // kept.
        const int drawnWidth = std::max(1, int(textWidth * scale));
        const int drawnHeight = std::max(1, int(textHeight * scale));
        // The backing is two columns wider than the text. In the 12 x 20 example it runs from
        // column 185 to 198 and from row 139 to 158, which leaves the slot's last column and row
        // free.
        const int backingLeft = 100 + 100 - drawnWidth - 3;
        const int backingTop = 100 + 60 - drawnHeight - 1;
        EXPECT_TRUE(drawnAt(backingLeft, backingTop + drawnHeight / 2, blend(face, c.grey, c.grey, c.grey, 230)))
            << c.grey;
        EXPECT_TRUE(drawnAt(backingLeft - 1, backingTop, face));
        EXPECT_TRUE(drawnAt(backingLeft, backingTop - 1, face));
        // The text ends three columns before the right edge; the backing one before it.
        EXPECT_TRUE(drawnAt(100 + 100 - 2, 100 + 60 - 2, blend(face, c.grey, c.grey, c.grey, 230))) << c.grey;
        EXPECT_TRUE(drawnAt(100 + 100 - 2, 100 + 60 - 1, 0xFF978660u)) << "the slot's edge stays free";
    }
}

TEST_F(ItemDrawTest, TheFramesDrawPassDrawsTheTextOnceAndNoCornerBadge)
{
    // Through the element tree, as a window draws its items: the overlay
    // hook that follows each element's draw adds nothing to an item.
    auto host = std::make_shared<Element>();
    host->coversScreen = 1;
    // Without DrawSlot the main text belongs at the top left, so the bottom right corner must stay
    // empty unless something draws a second text there.
    auto item = itemAt(100, 100, 120, 80);
    item->setText("12");
    host->addChild(item);
    beginFrame();
    const std::uint32_t under = background();
    host->drawFrame();
    // Scans the bottom right 40 x 20 pixels of the item. ASSERT stops at the first wrong pixel
    // instead of reporting hundreds.
    for (int y = 100 + 80 - 20; y < 100 + 80; ++y)
        for (int x = 100 + 120 - 40; x < 100 + 120; ++x)
            ASSERT_TRUE(emptyAt(x, y)) << x << "," << y << " over " << under;
}

TEST_F(ItemDrawTest, TheMainTextSitsInTheBottomRightCornerOfASlotAndTopLeftOtherwise)
{
    auto plain = itemAt(100, 100, 120, 80);
    auto slot = itemFrom("[Init]\nLeft=300\nTop=100\nWidth=120\nHeight=80\nDrawSlot=1\n");
    plain->setText(kZhong);
    slot->setText(kZhong);
    beginFrame();
    plain->draw();
    slot->draw();
    const ImagePixels glyph = readImage(engine, plain->textTexture);
    ASSERT_GT(glyph.width, 0);
    // Where the glyph is opaque the screen shows it; compare one such pixel in each place.
    int gx = -1;
    int gy = -1;
    // Both loops end at the first pure white pixel, because gx stops being negative. A half
    // transparent edge pixel would blend with what is below and could not be compared with white.
    for (int y = 0; y < glyph.height && gx < 0; ++y)
        for (int x = 0; x < glyph.width && gx < 0; ++x)
            if (glyph.at(x, y) == kWhite) {
                gx = x;
                gy = y;
            }
    ASSERT_GE(gx, 0);
    EXPECT_TRUE(drawnAt(100 + gx, 100 + gy, kWhite));
    // The slot aligns the right and bottom edges of the texture with its own, so the glyph's pixel
    // is offset from (420 - width, 180 - height).
    EXPECT_TRUE(drawnAt(300 + 120 - glyph.width + gx, 100 + 80 - glyph.height + gy, kWhite));
    // The same glyph pixel measured from the top left must show only the face, so the text is not
    // drawn in both places.
    EXPECT_TRUE(drawnAt(300 + gx, 100 + gy, 0xFFD5D8BFu));
}

TEST_F(ItemDrawTest, MarkAndFocusFramesNeedRoomForThemselves)
{
    struct Case {
        int size;
        bool marked;
        bool focus;
        bool drawn;
    };
    // Items stand 100 pixels apart in the order of the table, and the checks after the loop rely
    // on it: the third is at 300 and the fifth at 500. A mark fits in 4 pixels but not in 3. A
    // focus frame loses 3 pixels on each side, so 5 leaves nothing.
    const Case cases[] = {{4, true, false, true}, {3, true, false, false}, {20, false, true, true},
                          {5, false, true, false}, {20, true, false, true}};
    beginFrame();
    const std::uint32_t under = background();
    int left = 100;
    for (const Case& c : cases) {
        auto item = itemAt(left, 100, c.size, c.size);
        item->marked = c.marked;
        item->focusHighlight = c.focus;
        item->draw();
        // The first pixel of a focus frame lies inside its inset, while a mark starts right at the
        // item's corner.
        const int inset = c.focus ? 3 : 0;
        EXPECT_NE(emptyAt(left + inset, 100 + inset), c.drawn) << c.size;
        left += 100;
    }
    // The 20 x 20 focus frame at 300: 2 pixels wide, inside a 3-pixel inset.
    const std::uint32_t focus = blend(under, 255, 214, 92, 240);
    EXPECT_TRUE(emptyAt(302, 110));
    EXPECT_TRUE(drawnAt(303, 110, focus));
    EXPECT_TRUE(drawnAt(304, 110, focus));
    EXPECT_TRUE(emptyAt(305, 110));
    EXPECT_TRUE(drawnAt(310, 103, focus));
    EXPECT_TRUE(drawnAt(316, 110, focus));
    EXPECT_TRUE(emptyAt(317, 110));
    EXPECT_TRUE(drawnAt(310, 116, focus));
    EXPECT_TRUE(emptyAt(310, 117));
    // The 20 x 20 mark at 500: 3 pixels wide at the edge.
    const std::uint32_t mark = blend(under, 82, 210, 255, 245);
    EXPECT_TRUE(drawnAt(510, 100, mark));
    EXPECT_TRUE(drawnAt(510, 102, mark));
    EXPECT_TRUE(emptyAt(510, 103));
    EXPECT_TRUE(drawnAt(519, 110, mark));
    EXPECT_TRUE(drawnAt(517, 110, mark));
    EXPECT_TRUE(emptyAt(516, 110));
    EXPECT_TRUE(drawnAt(510, 117, mark));
}

}  // namespace
