// The character image cache over a temporary pack: the character folders in
// their order, a miss remembered, exact paths, pruning and clearing.
#include "actors/NPCManager.h"
#include "engine/sprites/IMPImageFiles.h"
#include "platform/routing/RoutingState.h"
#include "world/sprites/ImageCandidates.h"

#include "SpriteFileWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how NPCManager finds character images in a pack and how long it keeps them. Each test
// writes sprites into its own temporary pack, which SetUp makes the active root together with the
// builder of path variants, and tells the files apart by their frame counts. Lookups by bare name
// and by exact path fill one cache, keyed by the requested string, in which a failed lookup also
// takes an entry. Files added later are therefore not seen under a cached name until pruning or
// clearing removes the entry.
class NPCImageCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        File::setActivePackRoot(pack.path().string());
        IMP::setSpritePathVariantBuilder(buildSpritePathVariants);
    }
    void TearDown() override
    {
        // Both settings outlive the test object, so they are undone here, before the pack member
        // is destroyed.
        IMP::setSpritePathVariantBuilder(nullptr);
        File::setActivePackRoot("");
    }

    // An ASF sprite with `frames` frames, so a test can tell files apart.
    void addSprite(std::string_view path, int frames) { TestSupport::writeCountedAsf(pack, path, frames); }
    static std::size_t framesOf(const IMPImagePtr& image) { return TestSupport::framesOf(image); }

    TestSupport::TempDir pack;
    NPCManager manager;
};

TEST_F(NPCImageCacheTest, CharacterFoldersInTheirOrder)
{
    addSprite("asf/interlude/hero.asf", 2);
    addSprite("mpc/character/hero.mpc", 3);
    addSprite("asf/interlude/ghost.asf", 4);
    addSprite("mpc/interlude/shade.mpc", 5);
    // The interlude folder holds a file with exactly this name and 2 frames, yet the 3 frames of
    // mpc/character win: the folder counts before the extension.
    EXPECT_EQ(framesOf(manager.loadCharacterImage("hero.asf")), 3u) << "the character folders first";
    EXPECT_EQ(framesOf(manager.loadCharacterImage("ghost.asf")), 4u) << "then the interlude ones";
    EXPECT_EQ(framesOf(manager.loadCharacterImage("shade.asf")), 5u) << "with the other family's extension";
    addSprite("asf/character/hero.asf", 6);
    // asf/character/hero.asf now exists with 6 frames, but the name is answered from the cache
    // without a new search.
    EXPECT_EQ(framesOf(manager.loadCharacterImage("hero.asf")), 3u) << "cached by name";
    EXPECT_EQ(manager.loadCharacterImage("hero.asf"), manager.loadCharacterImage("hero.asf"));
}

TEST_F(NPCImageCacheTest, AMissIsCachedEmptyAndReadOnce)
{
    EXPECT_EQ(manager.loadCharacterImage("late.asf"), nullptr);
    // The miss has an entry of its own, which is what keeps the next call from finding the new
    // file.
    ASSERT_EQ(manager.imageCache().count("late.asf"), 1u);
    addSprite("asf/character/late.asf", 2);
    EXPECT_EQ(manager.loadCharacterImage("late.asf"), nullptr) << "not read again";
    manager.pruneImageCache();
    EXPECT_EQ(framesOf(manager.loadCharacterImage("late.asf")), 2u) << "read again once pruned";

    EXPECT_EQ(manager.loadCharacterImage(""), nullptr);
    // A name that climbs out of the folders gives no image.
    EXPECT_EQ(manager.loadCharacterImage("..\\..\\x.asf"), nullptr);
    EXPECT_EQ(manager.imageCache().count(""), 0u) << "an empty name is not cached";
}

TEST_F(NPCImageCacheTest, ExactPathsShareTheCache)
{
    addSprite("asf/other/x.asf", 2);
    // Same file name with 3 frames in a character folder; an exact path must not fall back to it.
    addSprite("asf/character/x.asf", 3);
    const IMPImagePtr image = manager.loadImageByPath("asf\\other\\x.asf");
    EXPECT_EQ(framesOf(image), 2u);
    EXPECT_EQ(manager.loadImageByPath("asf\\other\\x.asf"), image);
    // No .mpc file was written, so the 2 frames come from the asf file of the same folder and
    // name.
    EXPECT_EQ(framesOf(manager.loadImageByPath("mpc/other/x.mpc")), 2u) << "the path's family variants";
    EXPECT_EQ(manager.loadImageByPath("asf/other/none.asf"), nullptr);
    EXPECT_EQ(manager.loadImageByPath(""), nullptr);
    // The three entries are the backslash path, the mpc path and the miss for none.asf. The
    // repeated path added none, nor did the empty one.
    EXPECT_EQ(manager.imageCache().size(), 3u);
}

TEST_F(NPCImageCacheTest, FramesAreTrimmed)
{
    // One opaque pixel in an otherwise transparent 4 x 3 frame.
    SpriteFixtures::SpriteFrame frame = SpriteFixtures::makeAsfFrame(4, 3, 1);
    // In a frame 4 wide, index 5 is column 1 of row 1, so there is an empty margin on all four
    // sides to trim.
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = i == 5 ? 0xFF20A040u : 0u;
    const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(4, 3, {frame}).bytes;
    pack.writeFile("asf/character/dot.asf",
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const IMPImagePtr image = manager.loadCharacterImage("dot.asf");
    ASSERT_EQ(framesOf(image), 1u);
    EXPECT_EQ(image->frames[0].width, 1);
    EXPECT_EQ(image->frames[0].height, 1);
}

TEST_F(NPCImageCacheTest, PruningDropsWhatOnlyTheCacheHolds)
{
    addSprite("asf/character/held.asf", 1);
    addSprite("asf/character/loose.asf", 1);
    const IMPImagePtr held = manager.loadCharacterImage("held.asf");
    // The returned pointer is dropped at once, which leaves the cache as the only holder of this
    // image.
    manager.loadCharacterImage("loose.asf");
    manager.loadCharacterImage("missing.asf");
    ASSERT_EQ(manager.imageCache().size(), 3u);

    manager.pruneImageCache();
    ASSERT_EQ(manager.imageCache().size(), 1u);
    EXPECT_EQ(manager.imageCache().begin()->first, "held.asf");

    manager.clearImageCache();
    EXPECT_TRUE(manager.imageCache().empty());
    // With the cache emptied, the local pointer is the last owner.
    EXPECT_EQ(held.use_count(), 1) << "the holder keeps its image";
}

}  // namespace
