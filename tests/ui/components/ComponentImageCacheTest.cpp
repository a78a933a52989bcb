// The shared picture cache behind BaseComponent::loadImage.
#include "ComponentFixture.h"

#include "ui/components/containers/ImageContainer.h"

namespace {

using namespace ComponentTest;

// Checks when decoded pictures are shared, kept, dropped and keyed apart. The tests write files
// into a pack, request them through BaseComponent::loadImage or a component's Image key, and then
// read the number of entries. The cache is one instance for the whole process, so these exact
// counts depend on it being empty when a test starts.
class ComponentImageCacheTest : public ComponentTest::ComponentTest {
protected:
    ComponentImageCache& cache = ComponentImageCache::instance();
};

TEST_F(ComponentImageCacheTest, ComponentsShareAPictureUntilAPurgeAfterBothFreedIt)
{
    writePackFile("ui/frame.png", Picture(4, 4, kRed).png());
    auto first = std::make_shared<ImageContainer>();
    auto second = std::make_shared<ImageContainer>();
    first->initFromIni(iniOf("[Init]\nImage=ui/frame.png\n"));
    // Differs from the first path in case and separator, so pointer equality below shows that both
    // spellings reach one entry.
    second->initFromIni(iniOf("[Init]\nImage=UI\\Frame.png\n"));
    ASSERT_NE(first->image, nullptr);
    EXPECT_EQ(first->image, second->image) << "one decoded picture for both";
    EXPECT_EQ(cache.size(), 1u);
    // Held weakly so the test is not itself an owner: a strong copy would keep the picture alive
    // past the second purge, and expired() would stay false.
    const std::weak_ptr<IMPImage> shared = first->image;

    // A purge keeps what a component still shows.
    first->freeResource();
    BaseComponent::purgeImageCache();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(second->image, shared.lock());

    second->freeResource();
    BaseComponent::purgeImageCache();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(shared.expired());

    // The next request reads the file again.
    writePackFile("ui/frame.png", Picture(6, 2, kGreen).png());
    const IMPImagePtr reloaded = BaseComponent::loadImage("ui/frame.png");
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(reloaded->frames.size(), 1u);
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(ComponentImageCacheTest, AMissingPictureIsNotCachedAndLoadsOnceItAppears)
{
    // The second attempt shows that the first failure left nothing behind. A remembered null could
    // also answer the request made after the file appears.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(BaseComponent::loadImage("ui/late.png"), nullptr);
        EXPECT_EQ(cache.size(), 0u);
    }
    EXPECT_EQ(BaseComponent::loadImage(""), nullptr);
    EXPECT_EQ(cache.size(), 0u);

    writePackFile("ui/late.png", Picture(3, 3, kBlue).png());
    const IMPImagePtr late = BaseComponent::loadImage("ui/late.png");
    EXPECT_NE(late, nullptr);
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(ComponentImageCacheTest, OnePathUnderTwoPacksIsTwoEntries)
{
    writePackFile("ui/logo.png", Picture(2, 2, kRed).png());
    const IMPImagePtr fromFirst = BaseComponent::loadImage("ui/logo.png");
    const std::string firstKey = ComponentImageCache::keyFor("ui/logo.png");

    // The path stays the same while the active pack changes, so the key has to depend on the pack
    // as well as on the path.
    useCollection("collection", "collection/second");
    writePackFile("ui/logo.png", Picture(2, 2, kGreen).png());
    const IMPImagePtr fromSecond = BaseComponent::loadImage("ui/logo.png");
    ASSERT_NE(fromFirst, nullptr);
    ASSERT_NE(fromSecond, nullptr);
    EXPECT_NE(fromFirst, fromSecond);
    EXPECT_NE(ComponentImageCache::keyFor("ui/logo.png"), firstKey);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.contains(firstKey));
}

TEST_F(ComponentImageCacheTest, PathsNeverLeaveThePacks)
{
    // A real picture beside the collection: reachable only by climbing out of it.
    writeTempFile("x.png", Picture(2, 2, kRed).png());
    const std::string absolute = (folder / "x.png").string();
    // Covers climbing with either separator, the absolute path of an existing picture, and a
    // rooted path.
    for (const std::string& path : {std::string("..\\..\\x.png"), std::string("../../x.png"), absolute,
                                    std::string("/etc/x")}) {
        EXPECT_EQ(BaseComponent::loadImage(path), nullptr) << path;
    }
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
