// The effect persistence file in detail: restored effects go on where they
// stopped, experience owners return only to the character who cast, the
// delayed launches' defaults, and a save that would need more casters than
// a file may hold.
#include "PersistenceFileFixture.h"

#include "MagicListBuilder.h"

#include "magic/manager/MagicManager.h"

#include <gtest/gtest.h>

#include <string>

namespace EffectSaveTest {
namespace {

class PersistenceDetailsTest : public PersistenceFileTest {
protected:
    MagicManager& magics() { return *world->manager->magicManager(); }

    // A slot of the player's list that the queued launches credit.
    std::shared_ptr<Magic> ownerSlot()
    {
        auto owner = TestSupport::MagicListBuilder::definition("fire.ini");
        TestSupport::MagicListBuilder::put(magics().primaryList(), 2, owner);
        return owner;
    }
};

TEST_F(PersistenceDetailsTest, RestoredEffectsGoOnWhereTheyStopped)
{
    auto effect = addEffect("fire.ini");
    effect->BeginTime = effect->time() - 1500;
    effect->LifeTime = 4000;
    ASSERT_TRUE(manager().saveProjIni());
    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().effects().size(), 1u);
    const std::shared_ptr<Effect> read = manager().effects()[0];
    EXPECT_NE(read, effect);
    EXPECT_EQ(read->parent, &manager());
    EXPECT_EQ(read->spawnFrameSerial, Effect::kNoFrameSerial) << "no frame serial of the load";
    const std::uint64_t run = read->time() - read->BeginTime;
    EXPECT_GE(run, 1500u) << "not started again";
    EXPECT_LT(run, 1500u + 60000u);
    EXPECT_EQ(read->LifeTime, 4000u);
}

TEST_F(PersistenceDetailsTest, QueuedLaunchesKeepTheirExperienceOwnerOnlyForTheSameCharacter)
{
    const std::shared_ptr<Magic> owner = ownerSlot();
    std::shared_ptr<Magic> trailMagic = loadedMagic("fire.ini");
    trailMagic->experienceOwner = MagicExperienceOwner{true, owner};
    trailMagic->rootFileName = "root.ini";
    addRawTrail(trailMagic);
    std::shared_ptr<Magic> delayedMagic = loadedMagic("ice.ini");
    delayedMagic->experienceOwner = MagicExperienceOwner{true, owner};
    addRawDelayed(delayedMagic, nullptr);
    ASSERT_TRUE(manager().saveProjIni());

    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().trails().size(), 1u);
    ASSERT_EQ(manager().delayedEffects().size(), 1u);
    const TrailRecord& trail = manager().trails()[0];
    EXPECT_EQ(trail.magic->rootFileName, "root.ini");
    EXPECT_EQ(trail.magic->experienceOwner.definition.lock(), owner);
    ASSERT_TRUE(trail.dispatchContext);
    EXPECT_EQ(trail.dispatchContext->experienceOwner.definition.lock(), owner);
    const DelayedEffectRecord& delayed = manager().delayedEffects()[0];
    EXPECT_EQ(delayed.magic->experienceOwner.definition.lock(), owner);
    EXPECT_EQ(delayed.dispatchContext->experienceOwner.definition.lock(), owner);

    // The same file loaded while another character is played credits no slot.
    world->manager->setCurrentPlayerIndex(world->manager->currentPlayerIndex() + 1);
    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().trails().size(), 1u);
    ASSERT_EQ(manager().delayedEffects().size(), 1u);
    EXPECT_EQ(manager().trails()[0].magic->experienceOwner.definition.lock(), nullptr);
    EXPECT_EQ(manager().trails()[0].dispatchContext->experienceOwner.definition.lock(), nullptr);
    EXPECT_EQ(manager().trails()[0].magic->rootFileName, "root.ini") << "the experience file stays";
    EXPECT_EQ(manager().delayedEffects()[0].magic->experienceOwner.definition.lock(), nullptr);
}

TEST_F(PersistenceDetailsTest, DelayedLaunchDefaults)
{
    villager = addCharacter(NPCKind::Plain, false, {5, 5});
    writeSave("game/proj.ini",
              "[Head]\r\nDelayedCount=6\r\n"
              // Only what is required: every other key takes its default.
              "[Delayed1]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\nMagicFile=ice.ini\r\n"
              // Levels clamped; a target kind 4 is not read with casters.
              "[Delayed2]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\nMagicFile=ice.ini\r\nLevel=15\r\n"
              "TargetReferenceKind=4\r\nTargetReferenceIndex=0\r\n"
              "[Delayed3]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\nMagicFile=ice.ini\r\nLevel=-3\r\n"
              "TargetReferenceKind=3\r\nTargetReferenceIndex=0\r\nRemainingTime=250\r\nLauncher=1\r\n"
              "FromMapX=4\r\nFromMapY=5\r\nToMapX=6\r\nToMapY=7\r\n"
              // Dropped: no user, an empty magic, a user past the casters.
              "[Delayed4]\r\nMagicFile=ice.ini\r\n"
              "[Delayed5]\r\nUserReferenceKind=1\r\nUserReferenceIndex=0\r\n"
              "[Delayed6]\r\nUserReferenceKind=4\r\nUserReferenceIndex=0\r\nMagicFile=ice.ini\r\n");
    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().delayedEffects().size(), 3u);

    const DelayedEffectRecord& plain = manager().delayedEffects()[0];
    EXPECT_EQ(plain.user, world->player);
    EXPECT_TRUE(plain.target.expired());
    EXPECT_EQ(plain.magic->fileName, "ice.ini");
    EXPECT_EQ(plain.fromTile, (TileCoord{0, 0}));
    EXPECT_EQ(plain.destinationTile, (TileCoord{0, 0}));
    EXPECT_EQ(plain.remainingMilliseconds, 0u);
    EXPECT_EQ(plain.level, 1);
    EXPECT_EQ(plain.launcher, 2);
    ASSERT_TRUE(plain.dispatchContext);
    EXPECT_FALSE(plain.dispatchContext->experienceOwner.known);

    EXPECT_EQ(manager().delayedEffects()[1].level, 10);
    EXPECT_TRUE(manager().delayedEffects()[1].target.expired());

    const DelayedEffectRecord& full = manager().delayedEffects()[2];
    EXPECT_EQ(full.level, 1);
    EXPECT_EQ(full.target.lock(), villager);
    EXPECT_EQ(full.remainingMilliseconds, 250u);
    EXPECT_EQ(full.launcher, 1);
    EXPECT_EQ(full.fromTile, (TileCoord{4, 5}));
    EXPECT_EQ(full.destinationTile, (TileCoord{6, 7}));
}

TEST_F(PersistenceDetailsTest, MoreCastersThanAFileHoldsFailTheSave)
{
    writeSave("game/proj.ini", "old");
    // 4,097 characters outside the world, each a trail's or a delayed
    // launch's user: the 4,096 trails fit, the casters do not.
    std::shared_ptr<Magic> magic = loadedMagic("fire.ini");
    magic->KeepMilliseconds = 1500;
    const auto context = makeMagicDispatchContext(magic);
    for (int i = 0; i < 4096; ++i)
        manager().addTrail(magic, std::make_shared<NPC>(), 1, 0, 0, 1, context);
    manager().addDelayedEffect(magic, std::make_shared<NPC>(), {1, 1}, {2, 2}, 1, 1, {}, 100, context);

    // (Writing 4,097 caster sections is slow under the sanitizers, so the
    // document is built once, by the save.)
    bool saved = true;
    const std::string log = capturedLog([&] { saved = manager().saveProjIni(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(log, "");
    EXPECT_EQ(readSave("game/proj.ini"), "old");
}

}  // namespace
}  // namespace EffectSaveTest
