// The fill-block cache: one block per colour, made once; a full cache gives
// the place of its least recently used block to a new colour; a block that
// could not be made is not stored. Blocks here are stand-in textures that
// no renderer made.
#include "engine/image/FillBlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Makes stand-in blocks and remembers which colours it was asked for.
struct BlockMaker {
    std::vector<std::uint32_t> made;
    std::vector<std::weak_ptr<SDL_Texture>> blocks;
    FillBlockCache::MakeBlock make()
    {
        return [this](std::uint32_t argb) {
            made.push_back(argb);
            Image block(new SDL_Texture{}, [](SDL_Texture* texture) { delete texture; });
            blocks.push_back(block);
            return block;
        };
    }
};

TEST(FillBlockCache, EachColourIsMadeOnceAndAnsweredFromThenOn)
{
    FillBlockCache cache;
    BlockMaker maker;
    SDL_Texture* black = cache.getOrCreate(0xA0000000u, maker.make());
    SDL_Texture* red = cache.getOrCreate(0xDCB41414u, maker.make());
    ASSERT_TRUE(black);
    ASSERT_TRUE(red);
    EXPECT_NE(black, red);
    EXPECT_EQ(cache.getOrCreate(0xA0000000u, maker.make()), black);
    EXPECT_EQ(cache.getOrCreate(0xDCB41414u, maker.make()), red);
    // The same colour at another alpha is another block.
    EXPECT_NE(cache.getOrCreate(0xA1000000u, maker.make()), black);
    EXPECT_EQ(maker.made, (std::vector<std::uint32_t>{0xA0000000u, 0xDCB41414u, 0xA1000000u}));
    EXPECT_EQ(cache.size(), 3u);
}

TEST(FillBlockCache, AFullCacheGivesTheLeastRecentlyUsedPlaceToANewColour)
{
    FillBlockCache cache;
    BlockMaker maker;
    const auto full = std::uint32_t(FillBlockCache::kMaxBlocks);
    for (std::uint32_t colour = 0; colour < full; ++colour)
        cache.getOrCreate(0x80000000u | colour, maker.make());
    // The first colour, used again, is now the most recent: the second goes.
    cache.getOrCreate(0x80000000u, maker.make());
    cache.getOrCreate(0x80FFFFFFu, maker.make());
    EXPECT_EQ(cache.size(), FillBlockCache::kMaxBlocks);
    EXPECT_TRUE(maker.blocks[1].expired());
    EXPECT_FALSE(maker.blocks[0].expired());
    const std::size_t madeBefore = maker.made.size();
    cache.getOrCreate(0x80000000u, maker.make());
    cache.getOrCreate(0x80FFFFFFu, maker.make());
    EXPECT_EQ(maker.made.size(), madeBefore);
    // The colour that went is made afresh, pushing out the next oldest.
    cache.getOrCreate(0x80000001u, maker.make());
    EXPECT_EQ(maker.made.back(), 0x80000001u);
    EXPECT_TRUE(maker.blocks[2].expired());
    EXPECT_EQ(cache.size(), FillBlockCache::kMaxBlocks);
}

TEST(FillBlockCache, AFailedBlockIsNotStoredAndClearDropsEveryBlock)
{
    FillBlockCache cache;
    int attempts = 0;
    const auto failing = [&attempts](std::uint32_t) {
        ++attempts;
        return Image();
    };
    EXPECT_EQ(cache.getOrCreate(0x80102030u, failing), nullptr);
    EXPECT_EQ(cache.getOrCreate(0x80102030u, failing), nullptr);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(cache.size(), 0u);

    BlockMaker maker;
    cache.getOrCreate(0x80102030u, maker.make());
    cache.getOrCreate(0x40102030u, maker.make());
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(maker.blocks[0].expired());
    EXPECT_TRUE(maker.blocks[1].expired());
}

}  // namespace
