// The grey-copy cache: one copy per living image, entries that never keep a
// source alive, expiry, and the full clear past its size limit. Images here
// are stand-in textures that no renderer made.
#include "engine/image/GreyCopyCache.h"
#include "engine/image/GreyPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The texture comes from plain new, so the handle carries a deleter that uses delete; SDL's own
// destroy function must not be given a texture that SDL did not create.
Image fakeImage()
{
    return Image(new SDL_Texture{}, [](SDL_Texture* texture) { delete texture; });
}

// Counts the copies it makes.
struct CopyMaker {
    int made = 0;
    GreyCopyCache::MakeGreyCopy make()
    {
        // The callback holds a pointer to this maker, so the maker must outlive it. Callbacks from
        // separate make() calls add to the same count.
        return [this](const Image&) {
            ++made;
            return fakeImage();
        };
    }
};

// Each pure channel is rounded down on its own, and 53 + 182 + 18 is only 253. White must still
// come out as 255, so a sum of three separately rounded channels would fail here.
TEST(GreyPixels, WeightsMatchTheGreyFormulaAndKeepAlpha)
{
    EXPECT_EQ(toGreyPixel(0xFFFF0000u), 0xFF353535u);  // red -> 53
    EXPECT_EQ(toGreyPixel(0x80FF0000u), 0x80353535u);
    EXPECT_EQ(toGreyPixel(0xFF00FF00u), 0xFFB6B6B6u);  // green -> 182
    EXPECT_EQ(toGreyPixel(0x0A0000FFu), 0x0A121212u);  // blue -> 18
    EXPECT_EQ(toGreyPixel(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(toGreyPixel(0x00000000u), 0x00000000u);
}

TEST(GreyCopyCache, ASecondRequestReturnsTheSameCopy)
{
    GreyCopyCache cache;
    CopyMaker maker;
    const Image source = fakeImage();
    const Image first = cache.getOrCreate(source, maker.make());
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.getOrCreate(source, maker.make()), first);
    EXPECT_EQ(maker.made, 1);
    // An empty source gives an empty result, and the unchanged count shows that the callback was
    // not run for it.
    EXPECT_FALSE(cache.getOrCreate({}, maker.make()));
    EXPECT_EQ(maker.made, 1);
}

TEST(GreyCopyCache, EntriesExpireWithTheirSourceAndDoNotKeepItAlive)
{
    GreyCopyCache cache;
    CopyMaker maker;
    Image source = fakeImage();
    const Image kept = fakeImage();
    // Held weakly, so that the cache is the copy's only owner and its release can be seen below.
    std::weak_ptr<SDL_Texture> greyCopy = cache.getOrCreate(source, maker.make());
    cache.getOrCreate(kept, maker.make());
    std::weak_ptr<SDL_Texture> watchSource = source;
    source.reset();
    EXPECT_TRUE(watchSource.expired());
    // The dead entry still counts until expire() removes it. The entry for the image that is still
    // held survives that call.
    EXPECT_EQ(cache.size(), 2u);
    cache.expire();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(greyCopy.expired());
}

TEST(GreyCopyCache, ANewImageAtADeadImagesAddressGetsItsOwnCopy)
{
    // Two images at one address are forced by wrapping the same static object twice with a deleter
    // that does nothing. Waiting for the allocator to reuse an address would make the test depend
    // on luck.
    static SDL_Texture sharedSlot{};
    auto noDelete = [](SDL_Texture*) {};
    GreyCopyCache cache;
    CopyMaker maker;
    Image old(&sharedSlot, noDelete);
    const Image oldCopy = cache.getOrCreate(old, maker.make());
    old.reset();
    const Image successor(&sharedSlot, noDelete);
    const Image newCopy = cache.getOrCreate(successor, maker.make());
    // The address matches but the first owner is gone, so the old entry must not answer. The new
    // copy takes its place, which leaves one entry. Holding oldCopy keeps its address occupied, so
    // the two pointers can be told apart.
    EXPECT_EQ(maker.made, 2);
    EXPECT_NE(newCopy, oldCopy);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(GreyCopyCache, AMissPastTheLimitClearsBeforeStoring)
{
    GreyCopyCache cache;
    CopyMaker maker;
    // Keeps every source alive, so the sizes below count living entries.
    std::vector<Image> sources;
    for (std::size_t i = 0; i < GreyCopyCache::kMaxEntries; ++i) {
        sources.push_back(fakeImage());
        cache.getOrCreate(sources.back(), maker.make());
    }
    // At the limit a miss still stores beside the others.
    sources.push_back(fakeImage());
    cache.getOrCreate(sources.back(), maker.make());
    EXPECT_EQ(cache.size(), GreyCopyCache::kMaxEntries + 1);
    // Past it, the next miss starts afresh; hits before it do not.
    cache.getOrCreate(sources.front(), maker.make());
    EXPECT_EQ(cache.size(), GreyCopyCache::kMaxEntries + 1);
    const Image another = fakeImage();
    // The cache holds kMaxEntries + 1 entries when this miss arrives, so all are dropped first and
    // only the new one remains.
    cache.getOrCreate(another, maker.make());
    EXPECT_EQ(cache.size(), 1u);
}

TEST(GreyCopyCache, AFailedCopyIsNotStored)
{
    GreyCopyCache cache;
    const Image source = fakeImage();
    int attempts = 0;
    auto failing = [&attempts](const Image&) {
        ++attempts;
        return Image();
    };
    EXPECT_FALSE(cache.getOrCreate(source, failing));
    EXPECT_FALSE(cache.getOrCreate(source, failing));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
