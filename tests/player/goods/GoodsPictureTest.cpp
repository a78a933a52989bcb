// The goods pictures read from a pack folder: found under another extension
// or family, a candidate that does not decode passed over, and nothing for
// an empty or unknown name.
#include "GoodsFixtures.h"

#include "platform/routing/RoutingState.h"

#include "SpriteFileWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GoodsPictureTest : public testing::Test {
protected:
    void SetUp() override { File::setActivePackRoot(pack.path().string()); }
    void TearDown() override { File::setActivePackRoot(""); }

    // An ASF sprite with `frames` frames, so a test can tell files apart.
    void addSprite(std::string_view path, int frames) { TestSupport::writeCountedAsf(pack, path, frames); }
    static std::size_t framesOf(const IMPImagePtr& image) { return TestSupport::framesOf(image); }

    TestSupport::TempDir pack;
};

TEST_F(GoodsPictureTest, PicturesComeFromTheFirstDecodingCandidate)
{
    // The data file names a picture; the pack keeps it as a sprite.
    addSprite("asf/goods/Sword.asf", 3);
    // The icon's bare path holds something that is not an image.
    pack.writeFile("asf/goods/icon1", "this is not a picture");
    addSprite("mpc/goods/icon1.mpc", 2);

    const Goods goods = GoodsFixtures::goodsFromKeys({{"Name", "Sword"}, {"Image", "Sword.png"}, {"Icon", "icon1"}});
    EXPECT_EQ(framesOf(goods.loadImage()), 3u);
    EXPECT_EQ(framesOf(goods.loadIcon()), 2u);
}

TEST_F(GoodsPictureTest, EmptyOrUnknownNamesGiveNothing)
{
    addSprite("asf/goods/x.asf", 1);
    const Goods none = GoodsFixtures::goodsFromKeys({{"Name", "Nothing"}});
    EXPECT_FALSE(none.loadImage());
    EXPECT_FALSE(none.loadIcon());
    const Goods unknown =
        GoodsFixtures::goodsFromKeys({{"Name", "Lost"}, {"Image", "missing"}, {"Icon", "../goods/x"}});
    EXPECT_FALSE(unknown.loadImage());
    EXPECT_FALSE(unknown.loadIcon()) << "a name leaving its folder is refused";
}

}  // namespace
