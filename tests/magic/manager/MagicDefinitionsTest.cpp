/*
 * Exercises how a MagicManager obtains magic definitions and how long it holds them. makeSlotMagic
 * builds a separate definition per call and bypasses the cache, while getCachedMagic shares one
 * entry per exact name, failed loads included, until purgeUnusedMagicCache drops what nobody else
 * holds. The later tests contrast the running game's manager, whose changes reach the player, with
 * standalone ones, and end with the game freeing the player's slots.
 */
#include "MagicManagerFixture.h"

#include <filesystem>

namespace MagicTest {
namespace {

using MagicDefinitionsTest = MagicManagerFixture;

TEST_F(MagicDefinitionsTest, SlotDefinitionsAreDistinctAndOwnThemselves)
{
    writeMagic("bolt.ini", MagicIniText().init("Name", "Bolt"));
    MagicManager magics;
    const auto first = magics.makeSlotMagic("bolt.ini", "runtime add");
    const auto second = magics.makeSlotMagic("bolt.ini", "runtime add");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->experienceOwner.known);
    // The link back to the definition is weak, so it has to be locked here; a shared pointer from
    // a definition to itself would keep it alive forever.
    EXPECT_EQ(first->experienceOwner.definition.lock(), first);
    EXPECT_EQ(second->experienceOwner.definition.lock(), second);
    // Slots never go through the cache.
    EXPECT_TRUE(magics.magicCache.empty());
}

TEST_F(MagicDefinitionsTest, AMissingSlotFileLogsOncePerAttempt)
{
    MagicManager magics;
    const std::string log = capturedLog([&] {
        // A failed slot load returns null and is not remembered, so the second attempt logs again,
        // with its own source text at the end of the line.
        EXPECT_EQ(magics.makeSlotMagic("gone.ini", "save data"), nullptr);
        EXPECT_EQ(magics.makeSlotMagic("gone.ini", "replacement list"), nullptr);
    });
    EXPECT_EQ(occurrences(log, "MagicManager: skip unavailable Magic gone.ini from save data\n"), 1) << log;
    EXPECT_EQ(occurrences(log, "MagicManager: skip unavailable Magic gone.ini from replacement list\n"), 1) << log;
}

TEST_F(MagicDefinitionsTest, TheCacheKeepsFailuresAndReadsNoFileTwice)
{
    MagicManager magics;
    EXPECT_EQ(magics.getCachedMagic(""), nullptr);
    const auto missing = magics.getCachedMagic("late.ini");
    // Unlike makeSlotMagic, the cache answers a missing file with an object whose loaded flag is
    // false; null is the answer to an empty name.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->loaded);
    EXPECT_FALSE(missing->experienceOwner.known);
    // The file appearing now changes nothing: the failure is cached.
    writeMagic("late.ini", MagicIniText().init("Name", "Late"));
    std::shared_ptr<Magic> again;
    const std::string log = capturedLog([&] { again = magics.getCachedMagic("late.ini"); });
    EXPECT_EQ(again, missing);
    EXPECT_TRUE(log.empty()) << log;

    writeMagic("bolt.ini", MagicIniText().init("Name", "Bolt"));
    const auto bolt = magics.getCachedMagic("bolt.ini");
    EXPECT_TRUE(bolt->loaded);
    EXPECT_FALSE(bolt->experienceOwner.known);
    // Exact names: another spelling is another entry.
    EXPECT_NE(magics.getCachedMagic("BOLT.ini"), bolt);
}

TEST_F(MagicDefinitionsTest, PurgeKeepsWhatOthersHold)
{
    writeMagic("spark.ini", MagicIniText().init("Name", "Spark"));
    writeMagic("bolt.ini", MagicIniText().init("Name", "Bolt").init("FlyMagic", "spark.ini"));
    writeMagic("held.ini", MagicIniText().init("Name", "Held"));
    MagicManager magics;
    std::weak_ptr<Magic> spark;
    {
        // The inner scope ends this reference, leaving the cache as the holder of bolt.ini.
        // Without it the purge would have to keep bolt.ini, and spark.ini through flyMagic.
        const auto bolt = magics.getCachedMagic("bolt.ini");
        spark = bolt->flyMagic;
    }
    const auto held = magics.getCachedMagic("held.ini");
    ASSERT_FALSE(spark.expired());
    magics.purgeUnusedMagicCache();
    EXPECT_EQ(magics.magicCache.count("bolt.ini"), 0u);
    EXPECT_TRUE(spark.expired());  // its linked magics went with it
    EXPECT_EQ(magics.magicCache.count("held.ini"), 1u);
    EXPECT_EQ(magics.getCachedMagic("held.ini"), held);
}

TEST_F(MagicDefinitionsTest, OnlyTheGamesManagerRefreshesThePlayer)
{
    startRecordingWorld();
    playerMagics().refreshOwnerAttributes();
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(player->vitalClamps, 1);

    MagicManager temporary;
    Builder(temporary).active(2, "bolt.ini");
    menus->forget();
    temporary.removeMagic("bolt.ini");
    // Still 1 from the explicit call above: removing a slot from a standalone manager must not
    // recompute the player's attributes.
    EXPECT_EQ(player->attributeRefreshes, 1);
    // The menus are refreshed all the same.
    EXPECT_EQ(menus->count("magic"), 1);
    EXPECT_EQ(menus->count("equip"), 1);
}

TEST_F(MagicDefinitionsTest, RefreshesWithoutAGameDoNothing)
{
    // No world is started, so the removal and both menu refreshes must cope with having neither
    // player nor menus.
    MagicManager magics;
    Builder(magics).active(2, "bolt.ini");
    magics.removeMagic("bolt.ini");
    magics.refreshMagicMenus();
    magics.refreshMenuForIndex(3);
    EXPECT_TRUE(magics.activeSlots[2].isEmpty());
}

TEST_F(MagicDefinitionsTest, TheGameFreesThePlayersMagics)
{
    startRecordingWorld();
    Builder(playerMagics()).active(2, "bolt.ini");
    world->manager->freeResource();
    EXPECT_TRUE(playerMagics().activeSlots[2].isEmpty());
    // Freeing empties the slots but keeps the list at its full size, so indices stay valid
    // afterwards.
    EXPECT_EQ(playerMagics().slotCount(), 42);
}

}  // namespace
}  // namespace MagicTest
