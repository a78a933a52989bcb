// TransImage: drawn at 72 of 255 over what is behind it, without turning the
// cached picture translucent for the other components that show it.
#include "components/ComponentFixture.h"

#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/images/TransImage.h"

namespace {

using namespace ComponentTest;

// Blue at 72 of 255 over white: each channel is 255 x 183 / 255 + source x 72 / 255.
constexpr std::uint32_t kBlueOverWhite = 0xFFB7B7FFu;

// Each test starts from an opaque white screen, so the colour a translucent picture leaves can be
// worked out exactly. With blue at 72, red and green fall to 183 (0xB7), while blue gets 183 + 72
// = 255.
class TransImageTest : public ComponentTest::ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::ComponentTest::SetUp();
        writePackFile("ui/blue.png", Picture(20, 10, kBlue).png());
        beginFrame();
        engine.fillRect(0, 0, kScreenWidth, kScreenHeight, 255, 255, 255, 255);
    }

    // The component is made by its registry name and then cast, so a missing registration or a
    // wrong type fails here too.
    std::shared_ptr<TransImage> translucent(const std::string& ini)
    {
        auto component = ComponentRegistry::instance().create("TransImage");
        auto picture = std::dynamic_pointer_cast<TransImage>(component);
        EXPECT_NE(picture, nullptr);
        picture->initFromIni(iniOf(ini));
        return picture;
    }
};

TEST_F(TransImageTest, DrawsItsPictureAtSeventyTwoOverTheBackground)
{
    // The area of 60 x 40 is larger than the 20 x 10 picture on purpose. Unstretched, only columns
    // 100 to 119 and rows 50 to 59 may change.
    auto picture = translucent("[Init]\nLeft=100\nTop=50\nWidth=60\nHeight=40\nImage=ui/blue.png\n");
    EXPECT_EQ(picture->name, "TransImage");
    EXPECT_EQ(picture->alpha, 72);
    picture->draw();
    EXPECT_TRUE(colourNear(pixelAt(100, 50), kBlueOverWhite));
    EXPECT_TRUE(colourNear(pixelAt(119, 59), kBlueOverWhite));
    EXPECT_TRUE(colourNear(pixelAt(120, 59), kWhite, 0)) << "at the picture's own size";
    EXPECT_TRUE(colourNear(pixelAt(119, 60), kWhite, 0));

    // Stretched, the same picture fills the area up to column 359 and row 89.
    auto stretched = translucent("[Init]\nLeft=300\nTop=50\nWidth=60\nHeight=40\nStretch=1\nImage=ui/blue.png\n");
    stretched->draw();
    EXPECT_TRUE(colourNear(pixelAt(300, 50), kBlueOverWhite));
    EXPECT_TRUE(colourNear(pixelAt(359, 89), kBlueOverWhite));
    EXPECT_TRUE(colourNear(pixelAt(360, 89), kWhite, 0));
    EXPECT_TRUE(colourNear(pixelAt(359, 90), kWhite, 0));
}

TEST_F(TransImageTest, TheSharedPictureStaysOpaqueForOtherComponents)
{
    for (const char* stretch : {"0", "1"}) {
        SCOPED_TRACE(stretch);
        // The second pass needs a fresh white screen, since blending over the first pass's result
        // would give another colour.
        engine.fillRect(0, 0, kScreenWidth, kScreenHeight, 255, 255, 255, 255);
        auto picture = translucent(std::string("[Init]\nLeft=100\nTop=50\nWidth=20\nHeight=10\nImage=ui/blue.png\n"
                                               "Stretch=") +
                                   stretch + "\n");
        auto opaque = std::make_shared<ImageContainer>();
        opaque->initFromIni(iniOf("[Init]\nLeft=200\nTop=50\nImage=ui/blue.png\n"));
        // If the two held different pictures, the checks below would prove nothing about sharing.
        ASSERT_EQ(opaque->image, picture->image) << "one cached picture";
        // The translucent one is drawn first, so an alpha left behind on the shared texture would
        // show in the opaque one.
        picture->draw();
        opaque->draw();
        EXPECT_TRUE(colourNear(pixelAt(105, 55), kBlueOverWhite));
        EXPECT_TRUE(colourNear(pixelAt(205, 55), kBlue));
        // Starting at 0 makes sure that the 255 comes from the texture.
        Uint8 alpha = 0;
        ASSERT_TRUE(SDL_GetTextureAlphaMod(IMP::getFrame(picture->image, 0).get(), &alpha));
        EXPECT_EQ(alpha, 255);
    }
}

TEST_F(TransImageTest, WithoutAPictureNothingIsDrawn)
{
    // The fixture writes no such picture. Stretch is on, so (110, 60) lies inside the area that
    // would be filled.
    auto picture = translucent("[Init]\nLeft=100\nTop=50\nWidth=60\nHeight=40\nStretch=1\nImage=ui/none.png\n");
    picture->draw();
    EXPECT_TRUE(colourNear(pixelAt(110, 60), kWhite, 0));
}

}  // namespace
