// A caster rebuilt from the effect persistence file belongs to nobody: the
// load's own caster list is dropped when the load ends, so the caster lives
// exactly as long as an effect, a trail, a delayed launch, another caster or
// a push still uses it, and dies with the last of them.
#include "PersistenceFileFixture.h"

#include "effects/save/DetachedCasterSections.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EffectSaveTest {
namespace {

class DetachedCasterLifetimeTest : public PersistenceFileTest {
protected:
    // Casters 001 and 002, written by the caster writer; 002's experience
    // goes to 001, so 002 holds 001.
    void putCasters()
    {
        auto first = std::make_shared<NPC>();
        first->tileX = 4, first->tileY = 6;
        auto second = std::make_shared<NPC>();
        writeDetachedCaster(file, "DetachedCaster001", *first, nullptr);
        writeDetachedCaster(file, "DetachedCaster002", *second, nullptr);
        refer("DetachedCaster002", "SummonExperienceOwner", 0);
        file.setInteger("Head", "DetachedCasterCount", 2);
    }

    void refer(const std::string& section, const std::string& name, std::int64_t casterIndex)
    {
        file.setInteger(section, name + "ReferenceKind", EntityReference::kDetachedCaster);
        file.setInteger(section, name + "ReferenceIndex", casterIndex);
    }

    void putEffect(std::int64_t number, std::int64_t casterIndex)
    {
        const std::string section = "PRO" + std::to_string(number);
        file.setString(section, "FileName", "fire.ini");
        file.setInteger(section, "Level", 1);
        refer(section, "User", casterIndex);
        file.setInteger("Head", "Count", number);
    }

    // A trail whose time is up and whose user has not moved: the next pass
    // drops it without launching anything.
    void putTrail(std::int64_t casterIndex)
    {
        file.setString("Trail1", "MagicFile", "fire.ini");
        file.setInteger("Trail1", "RemainingTime", 0);
        refer("Trail1", "User", casterIndex);
        file.setInteger("Head", "TrailCount", 1);
    }

    void putDelayed(std::int64_t casterIndex, std::uint64_t remaining)
    {
        file.setString("Delayed1", "MagicFile", "ice.ini");
        file.setInteger("Delayed1", "RemainingTime", static_cast<std::int64_t>(remaining));
        file.setInteger("Delayed1", "ToMapX", 9);
        file.setInteger("Delayed1", "ToMapY", 9);
        refer("Delayed1", "User", casterIndex);
        file.setInteger("Head", "DelayedCount", 1);
    }

    std::shared_ptr<NPC> userOf(std::size_t effect)
    {
        return std::dynamic_pointer_cast<NPC>(manager().effects().at(effect)->User);
    }

    // Ends every effect the character uses, as the effects' own ends do.
    void endEffectsOf(const std::shared_ptr<NPC>& user)
    {
        const std::vector<std::shared_ptr<Effect>> listed = manager().effects();
        for (const std::shared_ptr<Effect>& effect : listed)
            if (effect->User == user)
                manager().removeEffect(effect);
    }

    INIReader file;
};

TEST_F(DetachedCasterLifetimeTest, EachHoldAloneKeepsTheCasterUntilItLetsGo)
{
    // An effect.
    {
        putCasters();
        putEffect(1, 0);
        manager().readSections(file);
        std::weak_ptr<NPC> caster = userOf(0);
        ASSERT_FALSE(caster.expired());
        EXPECT_TRUE(caster.lock()->isDetachedEffectCaster);
        manager().removeEffect(manager().effects().at(0));
        EXPECT_TRUE(caster.expired());
    }
    // A trail: its pass drops it once its time is up.
    {
        file = INIReader();
        putCasters();
        putTrail(0);
        manager().readSections(file);
        ASSERT_EQ(manager().trails().size(), 1u);
        std::weak_ptr<NPC> caster = std::dynamic_pointer_cast<NPC>(manager().trailUser(0));
        ASSERT_FALSE(caster.expired());
        manager().updateTrails();
        EXPECT_TRUE(manager().trails().empty());
        EXPECT_TRUE(manager().effects().empty()) << "the user never moved";
        EXPECT_TRUE(caster.expired());
    }
    // A delayed launch hands the caster on to the effects it launches.
    {
        file = INIReader();
        putCasters();
        putDelayed(0, 0);
        manager().readSections(file);
        ASSERT_EQ(manager().delayedEffects().size(), 1u);
        std::shared_ptr<NPC> held = std::dynamic_pointer_cast<NPC>(manager().delayedEffectUser(0));
        std::weak_ptr<NPC> caster = held;
        manager().updateDelayedEffects();
        EXPECT_TRUE(manager().delayedEffects().empty());
        ASSERT_FALSE(manager().effects().empty()) << "the launch fired";
        endEffectsOf(held);
        held.reset();
        EXPECT_TRUE(caster.expired());
    }
    // Another caster, whose experience it earns.
    {
        file = INIReader();
        putCasters();
        putEffect(1, 1);
        manager().readSections(file);
        std::weak_ptr<NPC> second = userOf(0);
        ASSERT_FALSE(second.expired());
        std::weak_ptr<NPC> first = second.lock()->summonExperienceOwner;
        ASSERT_FALSE(first.expired());
        EXPECT_TRUE(first.lock()->isDetachedEffectCaster);
        manager().removeEffect(manager().effects().at(0));
        EXPECT_TRUE(second.expired());
        EXPECT_TRUE(first.expired());
    }
}

TEST_F(DetachedCasterLifetimeTest, TheCasterDiesWithTheLastOfManyHolds)
{
    putCasters();
    putEffect(1, 0);
    putEffect(2, 1);  // caster 002, which holds 001
    putTrail(0);
    putDelayed(0, 60000);
    manager().readSections(file);
    ASSERT_EQ(manager().effects().size(), 2u);
    ASSERT_EQ(manager().trails().size(), 1u);
    ASSERT_EQ(manager().delayedEffects().size(), 1u);

    std::weak_ptr<NPC> caster = userOf(0);
    std::weak_ptr<NPC> second = userOf(1);
    ASSERT_FALSE(caster.expired());
    EXPECT_EQ(manager().trailUser(0), caster.lock()) << "one caster for every reference to its slot";
    EXPECT_EQ(manager().delayedEffectUser(0), caster.lock());
    EXPECT_EQ(second.lock()->summonExperienceOwner, caster.lock());

    // A listed character thrown by the caster keeps it as well.
    const std::shared_ptr<NPC> thrown = addCharacter(NPCKind::Fighter, false, {10, 10});
    thrown->startForcedMove({10, 14}, caster, nullptr, 1, 1, 32.0f, {}, 0, 0, 0, 0, false, nullptr);
    ASSERT_EQ(thrown->forcedMove.forcedMoveSourceHold, caster.lock());

    manager().removeEffect(manager().effects().at(0));
    EXPECT_FALSE(caster.expired()) << "the trail, the delayed launch, caster 002 and the throw remain";
    manager().updateTrails();
    ASSERT_TRUE(manager().trails().empty());
    EXPECT_FALSE(caster.expired());
    manager().freeResource();  // the delayed launch and the effect of caster 002
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(caster.expired()) << "the throw remains";
    thrown->endForcedMove();
    EXPECT_TRUE(caster.expired());
}

TEST_F(DetachedCasterLifetimeTest, AnUnusedCasterAndALoadAgainReleaseEverything)
{
    putCasters();
    putEffect(1, 1);
    manager().readSections(file);
    std::weak_ptr<NPC> second = userOf(0);
    std::weak_ptr<NPC> first = second.lock()->summonExperienceOwner;
    ASSERT_FALSE(first.expired());

    // A file that names the same casters but uses none of them.
    file.setInteger("Head", "Count", 0);
    manager().readSections(file);
    EXPECT_TRUE(manager().effects().empty());
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(first.expired());
}

TEST_F(DetachedCasterLifetimeTest, AnUnmarkedSectionLeavesItsSlotEmpty)
{
    putCasters();
    file.setString("DetachedCaster001", "DetachedEffectCaster", "0");
    putEffect(1, 0);
    putEffect(2, 1);
    putTrail(0);
    manager().readSections(file);
    ASSERT_EQ(manager().effects().size(), 2u);
    EXPECT_EQ(manager().effects()[0]->User, nullptr) << "the effect stays without its user";
    const std::shared_ptr<NPC> second = userOf(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->summonExperienceOwner, nullptr);
    EXPECT_TRUE(manager().trails().empty()) << "a trail needs its user";
}

TEST_F(DetachedCasterLifetimeTest, AThrowAndAnOwnerLinkInACycleAreReleasedWithTheWorld)
{
    // The caster earns for the character it throws: the character holds the
    // caster through the throw and the caster holds the character.
    std::shared_ptr<NPC> thrown = addCharacter(NPCKind::Fighter, false, {10, 10});
    putCasters();
    putEffect(1, 0);
    manager().readSections(file);
    std::shared_ptr<NPC> caster = userOf(0);
    caster->summonExperienceOwner = thrown;
    thrown->startForcedMove({10, 14}, caster, nullptr, 1, 1, 32.0f, {}, 0, 0, 0, 0, false, nullptr);
    ASSERT_EQ(thrown->forcedMove.forcedMoveSourceHold, caster);

    std::weak_ptr<NPC> casterWatch = caster;
    std::weak_ptr<NPC> thrownWatch = thrown;
    caster.reset();
    thrown.reset();
    world.reset();
    EXPECT_TRUE(casterWatch.expired());
    EXPECT_TRUE(thrownWatch.expired());
}

}  // namespace
}  // namespace EffectSaveTest
