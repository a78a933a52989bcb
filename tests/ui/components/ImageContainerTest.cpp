// ImageContainer: its INI keys and how it draws, checked by reading the
// logical screen back.
#include "ComponentFixture.h"

#include "SpriteFixtures.h"
#include "ui/components/containers/ImageContainer.h"

namespace {

using namespace ComponentTest;

// Configures pictures from INI text, draws them and compares single pixels of the logical screen
// with the expected colour or with the background. Most tests write an image into the pack, build
// an ImageContainer through pictureFrom, call beginFrame, draw, and then probe points just inside
// and just outside the expected area. The remaining checks read fields directly, to show which
// keys were taken and when a crop is measured again. Pixels must be read after the draw calls of
// the same frame.
class ImageContainerTest : public ComponentTest::ComponentTest {
protected:
    // A 10 x 10 sprite of three frames, red, green and blue, 100 ms each,
    // each with a draw offset that a UI picture must not apply.
    void writeSprite(std::string_view path)
    {
        std::vector<SpriteFixtures::ImpFrame> frames;
        for (std::uint32_t colour : {kRed, kGreen, kBlue})
            frames.push_back({5, 7, 0, Picture(10, 10, colour).png()});
        writePackFile(path, SpriteFixtures::encodeImp(1, 100, {}, frames));
    }

    std::shared_ptr<ImageContainer> pictureFrom(const std::string& ini)
    {
        auto picture = std::make_shared<ImageContainer>();
        picture->initFromIni(iniOf(ini));
        return picture;
    }

    testing::AssertionResult drawnAt(int x, int y, std::uint32_t colour) { return colourNear(pixelAt(x, y), colour); }
    testing::AssertionResult emptyAt(int x, int y) { return colourNear(pixelAt(x, y), background(), 0); }
};

TEST_F(ImageContainerTest, KeysOfTheInitSection)
{
    writePackFile("ui/a.png", Picture(2, 2, kRed).png());
    writePackFile("ui/b.png", Picture(2, 2, kGreen).png());
    // Loaded first and held, so that pointer comparison can tell which key supplied the picture:
    // the cache returns the same object for the same path.
    const IMPImagePtr a = BaseComponent::loadImage("ui/a.png");
    const IMPImagePtr b = BaseComponent::loadImage("ui/b.png");

    // The switches are written as yes, 1, on and true, so each accepted spelling is covered. Image
    // and Bitmap name different files to show that Image wins when both are given.
    auto picture = pictureFrom("[Init]\nLeft=1\nTop=2\nWidth=3\nHeight=4\nName=Portrait\nStretch=yes\nKeepAspect=1\n"
                               "FadeMirroredBars=on\nCropContent=true\nCropBlack=1\nFrame=2\nNineSlice=40\n"
                               "Image=ui/a.png\nBitmap=ui/b.png\n");
    EXPECT_EQ((Rect{picture->x, picture->y, picture->w, picture->h}), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(picture->name, "Portrait");
    EXPECT_TRUE(picture->stretch && picture->keepAspect && picture->fadeMirroredBars);
    EXPECT_TRUE(picture->cropContent && picture->cropBlack);
    EXPECT_EQ(picture->frameIndex, 2);
    EXPECT_EQ(picture->nineSlice, 40);
    EXPECT_EQ(picture->nineSliceWidth, 40) << "defaults to the NineSlice just read";
    EXPECT_EQ(picture->image, a) << "Bitmap is only the older name";

    // An empty Image value counts as absent, so Bitmap is used. Negative slice sizes become 0.
    auto older = pictureFrom("[Init]\nImage=\nBitmap=ui/b.png\nNineSlice=-5\nNineSliceWidth=-1\n");
    EXPECT_EQ(older->image, b);
    EXPECT_EQ(older->nineSlice, 0);
    EXPECT_EQ(older->nineSliceWidth, 0);
    // The width takes its default from NineSlice after clamping, so it is 0 and not -5.
    EXPECT_EQ(pictureFrom("[Init]\nNineSlice=-5\n")->nineSliceWidth, 0);
    EXPECT_EQ(pictureFrom("[Init]\nNineSlice=8\nNineSliceWidth=12\n")->nineSliceWidth, 12);
}

TEST_F(ImageContainerTest, ASecondIniReplacesTheFirst)
{
    writePackFile("ui/a.png", Picture(2, 2, kRed).png());
    auto picture = pictureFrom("[Init]\nLeft=10\nName=Old\nStretch=1\nKeepAspect=1\nFrame=1\nNineSlice=4\n"
                               "Image=ui/a.png\n");
    // Gives the picture a child, so the second configuration has something to remove.
    picture->addChild(std::make_shared<ImageContainer>());
    // Names nothing but Top, so the other fields checked below show what a missing key does: some
    // return to their default and some keep the earlier value. KeepAspect is reset while Stretch
    // survives, so the two switches must not be treated alike.
    picture->initFromIni(iniOf("[Init]\nTop=5\n"));
    EXPECT_EQ(picture->image, nullptr);
    EXPECT_TRUE(picture->children.empty());
    EXPECT_EQ(picture->frameIndex, -1);
    EXPECT_EQ(picture->nineSlice, 0);
    EXPECT_FALSE(picture->keepAspect);
    // Keys whose default is the current value keep it.
    EXPECT_EQ(picture->x, 10);
    EXPECT_EQ(picture->y, 5);
    EXPECT_EQ(picture->name, "Old");
    EXPECT_TRUE(picture->stretch);
}

TEST_F(ImageContainerTest, DrawsAtItsOwnSizeWithoutTheDrawOffsetOrStretched)
{
    writeSprite("ui/sprite.imp");
    auto own = pictureFrom("[Init]\nLeft=100\nTop=100\nWidth=50\nHeight=40\nFrame=0\nImage=ui/sprite.imp\n");
    auto stretched = pictureFrom("[Init]\nLeft=300\nTop=100\nWidth=50\nHeight=40\nStretch=1\nFrame=1\n"
                                 "Image=ui/sprite.imp\n");
    beginFrame();
    own->draw();
    stretched->draw();

    EXPECT_TRUE(drawnAt(100, 100, kRed));
    // Without Stretch the 50 x 40 rectangle supplies the position but not the size. The 10 x 10
    // frame covers 100 to 109 on both axes, and 110 is the first pixel outside.
    EXPECT_TRUE(drawnAt(109, 109, kRed));
    EXPECT_TRUE(emptyAt(110, 100));
    EXPECT_TRUE(emptyAt(100, 110));
    // Subtracting the offset (5, 7) would start the sprite at (95, 93) and paint this pixel red.
    EXPECT_TRUE(emptyAt(96, 94)) << "the sprite's draw offset is not applied";

    EXPECT_TRUE(drawnAt(300, 100, kGreen));
    // With Stretch the frame fills the rectangle, so its last pixel is (300 + 50 - 1, 100 + 40 -
    // 1).
    EXPECT_TRUE(drawnAt(349, 139, kGreen));
    EXPECT_TRUE(emptyAt(350, 100));
    EXPECT_TRUE(emptyAt(300, 140));
}

TEST_F(ImageContainerTest, KeepAspectFitsThePictureAndCentresIt)
{
    writePackFile("ui/square.png", Picture(10, 10, kRed).png());
    auto fitted = pictureFrom("[Init]\nLeft=100\nTop=100\nWidth=100\nHeight=50\nStretch=1\nKeepAspect=1\n"
                              "Image=ui/square.png\n");
    beginFrame();
    fitted->draw();
    // The fitting factor is the smaller of 100 / 10 and 50 / 10, so the picture becomes 50 x 50.
    // Centring leaves 25 pixels on each side, so it covers x 125 to 174 and y 100 to 149.
    EXPECT_TRUE(emptyAt(110, 125));
    EXPECT_TRUE(drawnAt(126, 101, kRed));
    EXPECT_TRUE(drawnAt(173, 148, kRed));
    EXPECT_TRUE(emptyAt(190, 125));
}

// A 60 x 60 picture of nine 20 x 20 cells, "NineSlice" 40: the source corners
// are 30 (half the picture) and the middle strips of the source are empty.
TEST_F(ImageContainerTest, NineSliceCornersAreHalvedForSmallRectangles)
{
    // Two corners of 40 would need 80 pixels of a 60-pixel picture, which is why the source corner
    // drops to 30. Each corner then holds one whole cell and half of its neighbours, so the colour
    // at a point reveals the source position that was sampled.
    Picture cells(60, 60, kClear);
    const std::uint32_t colours[3][3] = {
        {kRed, kGreen, kBlue}, {kYellow, kCyan, kMagenta}, {kWhite, 0xFF808080u, 0xFF804000u}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            cells.fill(column * 20, row * 20, 20, 20, colours[row][column]);
    writePackFile("ui/cells.png", cells.png());

    auto large = pictureFrom("[Init]\nLeft=100\nTop=100\nWidth=100\nHeight=100\nStretch=1\nNineSlice=40\n"
                             "Image=ui/cells.png\n");
    auto small = pictureFrom("[Init]\nLeft=300\nTop=100\nWidth=60\nHeight=79\nStretch=1\nNineSlice=40\n"
                             "Image=ui/cells.png\n");
    beginFrame();
    large->draw();
    small->draw();

    // 100 x 100: destination corners of 40, each showing a 30-pixel source corner enlarged by 4/3.
    EXPECT_TRUE(drawnAt(108, 108, kRed));
    // A destination step of 24 times 30/40 is source 18, still inside the first 20-pixel cell. At
    // 134 the step is 34, which gives 25.5 and falls in the second cell.
    EXPECT_TRUE(drawnAt(124, 108, kRed)) << "source x 18";
    EXPECT_TRUE(drawnAt(134, 108, kGreen)) << "source x 25.5";
    EXPECT_TRUE(emptyAt(150, 150)) << "the empty middle strips draw nothing";
    EXPECT_TRUE(emptyAt(150, 108));
    // The right corner starts at 160 on screen and at 30 in the source: 30 + 6 * 0.75 = 34.5, the
    // second half of the green cell.
    EXPECT_TRUE(drawnAt(166, 108, kGreen)) << "source x 34.5";
    EXPECT_TRUE(drawnAt(192, 108, kBlue));
    EXPECT_TRUE(drawnAt(192, 192, 0xFF804000u));
    EXPECT_TRUE(drawnAt(108, 192, kWhite));

    // 60 x 79: half the width, 30, is the destination corner, so the corners are drawn unscaled.
    EXPECT_TRUE(drawnAt(308, 108, kRed));
    EXPECT_TRUE(drawnAt(324, 108, kGreen)) << "source x 24";
    // The right corner begins at 330 because two corners of 30 use up the whole width, so this is
    // source x 30 + 5 = 35.
    EXPECT_TRUE(drawnAt(335, 108, kGreen));
    EXPECT_TRUE(drawnAt(355, 108, kBlue));
    EXPECT_TRUE(emptyAt(330, 140)) << "rows 30 to 48 are the empty middle strip";
    // The lower corner starts at row 149, after 30 corner rows and 19 empty ones. This point is
    // therefore source (55, 56), in the last cell.
    EXPECT_TRUE(drawnAt(355, 175, 0xFF804000u));
}

TEST_F(ImageContainerTest, CropContentDrawsOnlyTheVisiblePixels)
{
    // Visible pixels from (20, 10) to (59, 49), red at the top-left corner of that box.
    writePackFile("ui/content.png", Picture(100, 100, kClear).fill(20, 10, 40, 40, kGreen).fill(20, 10, 5, 5, kRed).png());
    // The same inside an opaque black frame.
    writePackFile("ui/framed.png", Picture(100, 100, kClear).fill(10, 5, 60, 55, kBlack).fill(20, 10, 40, 40, kGreen).png());
    // Width and Height are smaller than the visible box but have no effect without Stretch: the 40
    // x 40 box is drawn at its own size, up to pixel 139.
    auto cropped = pictureFrom("[Init]\nLeft=100\nTop=100\nWidth=10\nHeight=10\nCropContent=1\nImage=ui/content.png\n");
    auto blackCounts = pictureFrom("[Init]\nLeft=300\nTop=100\nCropContent=1\nImage=ui/framed.png\n");
    auto blackIsEmpty = pictureFrom("[Init]\nLeft=500\nTop=100\nCropContent=1\nCropBlack=1\nImage=ui/framed.png\n");
    beginFrame();
    cropped->draw();
    blackCounts->draw();
    blackIsEmpty->draw();

    EXPECT_TRUE(drawnAt(100, 100, kRed));
    EXPECT_TRUE(drawnAt(139, 139, kGreen));
    EXPECT_TRUE(emptyAt(140, 139));
    EXPECT_TRUE(emptyAt(139, 140));
    // The crop is kept in source pixels, as a position and a size, independent of where the
    // picture is drawn.
    EXPECT_EQ(cropped->cropRect, (Rect{20, 10, 40, 40}));
    EXPECT_TRUE(cropped->cropValid);

    EXPECT_TRUE(drawnAt(300, 100, kBlack));
    // The crop begins at source (10, 5) and the green at (20, 10), so green starts 10 pixels right
    // of and 5 below the drawn corner.
    EXPECT_TRUE(drawnAt(310, 105, kGreen));
    EXPECT_EQ(blackCounts->cropRect, (Rect{10, 5, 60, 55}));
    // With CropBlack the frame no longer counts as content, so the green box itself starts at the
    // picture's position.
    EXPECT_TRUE(drawnAt(500, 100, kGreen));
    EXPECT_TRUE(drawnAt(539, 139, kGreen));
    EXPECT_TRUE(emptyAt(540, 100));
}

TEST_F(ImageContainerTest, TheCropIsMeasuredAgainOnlyWhenTheFrameChanges)
{
    std::vector<SpriteFixtures::ImpFrame> frames;
    frames.push_back({0, 0, 0, Picture(20, 20, kClear).fill(2, 2, 4, 4, kRed).png()});
    frames.push_back({0, 0, 0, Picture(20, 20, kClear).fill(10, 10, 6, 6, kGreen).png()});
    writePackFile("ui/two.imp", SpriteFixtures::encodeImp(1, 100, {}, frames));
    auto picture = pictureFrom("[Init]\nLeft=100\nTop=100\nCropContent=1\nFrame=0\nImage=ui/two.imp\n");
    beginFrame();
    // The zero-sized rectangle supplies just the position here, and the crop's own size decides
    // how much is drawn.
    ASSERT_TRUE(picture->drawImage(Rect{100, 100, 0, 0}, false));
    EXPECT_EQ(picture->cropRect, (Rect{2, 2, 4, 4}));

    // The same frame reuses what was measured.
    picture->cropRect = Rect{0, 0, 1, 1};
    ASSERT_TRUE(picture->drawImage(Rect{100, 100, 0, 0}, false));
    EXPECT_EQ(picture->cropRect, (Rect{0, 0, 1, 1}));

    // Changing the index is enough to make the old crop stale; the test resets no other field.
    picture->frameIndex = 1;
    ASSERT_TRUE(picture->drawImage(Rect{200, 100, 0, 0}, false));
    EXPECT_EQ(picture->cropRect, (Rect{10, 10, 6, 6}));
    // The second frame's 6 x 6 box drawn at (200, 100) ends at (205, 105), so the next pixel
    // diagonally is empty.
    EXPECT_TRUE(drawnAt(205, 105, kGreen));
    EXPECT_TRUE(emptyAt(206, 106));
}

TEST_F(ImageContainerTest, FramesByElementTimeOrByIndex)
{
    writeSprite("ui/sprite.imp");
    // Without a Frame key the index stays -1, which lets the element time choose the frame.
    auto animated = pictureFrom("[Init]\nLeft=100\nTop=100\nImage=ui/sprite.imp\n");
    auto held = pictureFrom("[Init]\nLeft=200\nTop=100\nFrame=2\nImage=ui/sprite.imp\n");
    // The sprite's frames are 0 to 2, so index 3 has no picture and must not wrap round or fall
    // back to the last frame.
    auto pastTheEnd = pictureFrom("[Init]\nLeft=300\nTop=100\nFrame=3\nImage=ui/sprite.imp\n");
    auto none = pictureFrom("[Init]\nLeft=400\nTop=100\nImage=ui/missing.imp\n");
    ASSERT_EQ(animated->frameIndex, -1);

    // Three frames of 100 ms repeat every 300 ms. Time 299 is still the third frame, 300 starts
    // again at the first, and 1050 leaves 150, the second.
    for (const auto& [time, colour] : std::vector<std::pair<std::uint64_t, std::uint32_t>>{
             {0, kRed}, {150, kGreen}, {299, kBlue}, {300, kRed}, {1050, kGreen}}) {
        beginFrame();
        animated->setTime(time);
        held->setTime(time);
        animated->draw();
        held->draw();
        EXPECT_TRUE(drawnAt(105, 105, colour)) << "time " << time;
        EXPECT_TRUE(drawnAt(205, 105, kBlue)) << "time " << time;
        // A frame or picture that does not exist is reported as false. The draw() call that
        // follows must cope with the same state and leave the background untouched.
        EXPECT_FALSE(pastTheEnd->drawImage(Rect{300, 100, 10, 10}, true));
        EXPECT_FALSE(none->drawImage(Rect{400, 100, 10, 10}, false));
        pastTheEnd->draw();
        EXPECT_TRUE(emptyAt(305, 105));
    }
}

}  // namespace
