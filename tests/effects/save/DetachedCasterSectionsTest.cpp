// The detached caster sections: a character written and read back outside
// the world with its run-time state, the bonus tables and hit counters, the
// pass that links casters to the character earning their experience, and
// the copy the player change keeps of a character something refers to.
#include "SaveSectionFixture.h"

#include "effects/EffectManager.h"
#include "effects/save/DetachedCasterSections.h"
#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <string>

namespace EffectSaveTest {
namespace {

// Writes characters as ini sections into an in-memory document and reads them back, checking which
// state survives and how the reader treats edited values. The fixture's round trip runs writer and
// reader on one document, so a field comes back only if both handle it. Other tests change or
// hand-build the sections before reading, to reach cases such as negative counts and empty keys.
// The last test uses no document: it copies a live character directly, which depends on the effect
// manager holding a reference to it.
class DetachedCasterSectionsTest : public SaveSectionTest {
protected:
    std::shared_ptr<NPC> roundTrip(NPC& caster, DetachedCasterCollector* collector = nullptr)
    {
        writeDetachedCaster(document, "DetachedCaster001", caster, collector);
        return readDetachedCaster(document, "DetachedCaster001");
    }

    INIReader document;
};

TEST_F(DetachedCasterSectionsTest, ACasterComesBackOutsideTheWorldWithItsRunTimeState)
{
    auto caster = addCharacter(NPCKind::Fighter, false, {7, 9});
    caster->Relation = NPCRelation::NonFighter;  // 3: not the Kind's 1, so the two keys cannot pass for each other
    caster->Group = 4;
    caster->Level = 12;
    caster->offsetX = 3.5f;
    caster->direction = 5;
    // The copy's attack() must give 20 + 5 = 25, so the equipment share has to travel with the
    // character's own value.
    caster->Attack = 20;
    caster->equipmentBonus.Attack = 5;
    caster->Evade = 9;
    caster->baseMagicEffectPercent = 15;
    // Entries are percent first, then amount: the checks expect 2 as the amount for "Fire" and -5
    // as the percent for "ice", so swapped fields or a lost sign would show.
    caster->magicEffectBonusByName["Fire"] = {10, 2};
    caster->magicEffectBonusByType["ice"] = {-5, 7};
    caster->magicHitCounts["bolt.ini"] = 3;

    const std::shared_ptr<NPC> copy = roundTrip(*caster);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isDetachedEffectCaster);
    EXPECT_EQ(copy->parent, nullptr) << "not in the element tree";
    EXPECT_EQ(world->manager->npcManager()->referenceIndexOf(copy), -1) << "not in the list";
    EXPECT_EQ(world->index().countNpcsAt({7, 9}, false), 1) << "only the original stands there";
    EXPECT_EQ(copy->Kind, NPCKind::Fighter);
    EXPECT_EQ(copy->Relation, NPCRelation::NonFighter);
    EXPECT_EQ(copy->relationToRestore, NPCRelation::NonFighter);
    EXPECT_EQ(copy->Group, 4);
    EXPECT_EQ(copy->Level, 12);
    EXPECT_EQ(copy->tile(), (TileCoord{7, 9}));
    EXPECT_EQ(copy->offsetX, 3.5f);
    EXPECT_EQ(copy->direction, 5);
    EXPECT_EQ(copy->attack(), 25) << "the effective attack, whatever its equipment";
    EXPECT_EQ(copy->evade(), caster->evade());
    EXPECT_EQ(copy->baseMagicEffectPercent, 15);
    EXPECT_EQ(copy->magicEffectBonusByName.at("Fire").amount, 2);
    EXPECT_EQ(copy->magicEffectBonusByType.at("ice").percent, -5);
    EXPECT_EQ(copy->magicHitCounts.at("bolt.ini"), 3);

    // The section exists and has a name but lacks the DetachedEffectCaster mark, and without that
    // mark the reader returns null.
    INIReader unmarked;
    unmarked.setString("DetachedCaster001", "Name", "x");
    EXPECT_EQ(readDetachedCaster(unmarked, "DetachedCaster001"), nullptr);
}

TEST_F(DetachedCasterSectionsTest, BonusTablesAndHitCounters)
{
    // The map has no order of its own, so the writer must sort the keys: "b", "a", "ab" come out
    // numbered as "a", "ab", "b".
    std::unordered_map<std::string, MagicEffectBonusEntry> table{{"b", {2, 0}}, {"a", {1, 0}}, {"ab", {3, 0}}};
    writeMagicEffectBonusTable(document, "s", "P", table);
    EXPECT_EQ(document.getString("s", "P1Key", ""), "a");
    EXPECT_EQ(document.getString("s", "P2Key", ""), "ab");
    EXPECT_EQ(document.getString("s", "P3Key", ""), "b");

    // Entry 4 repeats the key of entry 1 and entry 3 loses its key, so four numbered entries leave
    // two in the table: "a" with percent 9 and "ab".
    document.setString("s", "P4Key", "a");
    document.setInteger("s", "P4Percent", 9);
    document.setString("s", "P3Key", "");
    // The count has to cover the entry added by hand, since it limits how far the reader goes.
    document.setInteger("s", "PCount", 4);
    std::unordered_map<std::string, MagicEffectBonusEntry> read{{"stale", {1, 1}}};
    readMagicEffectBonusTable(document, "s", "P", read);
    EXPECT_EQ(read.size(), 2u) << "stale entries cleared, the empty key skipped";
    EXPECT_EQ(read.at("a").percent, 9) << "the later equal key wins";
    // A negative count reads as no entries, yet the table is still cleared first.
    document.setInteger("s", "PCount", -2);
    readMagicEffectBonusTable(document, "s", "P", read);
    EXPECT_TRUE(read.empty());

    auto caster = addCharacter();
    INIReader counters;
    // The writer supplies a marked section, so only the counter keys need setting by hand.
    writeDetachedCaster(counters, "C", *caster, nullptr);
    // The first counter's -3 is raised to 0 and its entry kept; the second is dropped for its
    // empty file name, although its value 4 is valid.
    counters.setInteger("C", "ChangeMagicHitCountCount", 2);
    counters.setString("C", "ChangeMagicHitCount1MagicFile", "a.ini");
    counters.setInteger("C", "ChangeMagicHitCount1Value", -3);
    counters.setString("C", "ChangeMagicHitCount2MagicFile", "");
    counters.setInteger("C", "ChangeMagicHitCount2Value", 4);
    const auto copy = readDetachedCaster(counters, "C");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->magicHitCounts.size(), 1u);
    EXPECT_EQ(copy->magicHitCounts.at("a.ini"), 0);
}

TEST_F(DetachedCasterSectionsTest, CastersNamingEachOtherKeepOneLink)
{
    auto first = std::make_shared<NPC>();
    auto second = std::make_shared<NPC>();
    INIReader file;
    for (const char* section : {"DetachedCaster001", "DetachedCaster002"})
        file.setString(section, "DetachedEffectCaster", "1");
    // Kind 4 refers to a detached caster, and its index counts from 0 while section names count
    // from 1: index 1 here means DetachedCaster002.
    file.setInteger("DetachedCaster001", "SummonExperienceOwnerReferenceKind", 4);
    file.setInteger("DetachedCaster001", "SummonExperienceOwnerReferenceIndex", 1);
    file.setInteger("DetachedCaster002", "SummonExperienceOwnerReferenceKind", 4);
    file.setInteger("DetachedCaster002", "SummonExperienceOwnerReferenceIndex", 0);
    // Both slots must be filled before the linking pass, which looks the indexes up in this list.
    DetachedCasterList casters(2);
    casters.set(0, first);
    casters.set(1, second);
    testing::internal::CaptureStderr();
    // Slot 0 is linked to the second caster first; slot 1 naming slot 0 would then close a loop of
    // shared pointers, so that link is refused and logged with the index 1.
    restoreSummonExperienceOwners(file, casters);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first->summonExperienceOwner, second) << "a caster may name a later one";
    EXPECT_EQ(second->summonExperienceOwner, nullptr);
    EXPECT_NE(log.find("EffectManager: ignored cyclic summon experience owner for caster 1"), std::string::npos)
        << log;
    // Break the cycle for the leak check.
    first->summonExperienceOwner.reset();
}

TEST_F(DetachedCasterSectionsTest, ThePlayerChangeCopiesOnlyAReferencedCharacter)
{
    EffectManager& manager = *world->manager->effectManager();
    auto owner = addCharacter();
    auto trailUser = addCharacter();
    trailUser->Attack = 33;
    trailUser->summonExperienceOwner = owner;
    auto magic = std::make_shared<Magic>();
    magic->loaded = true;
    magic->KeepMilliseconds = 100;
    // This trail is what makes trailUser a referenced character; without it the snapshot below
    // would be null.
    manager.addTrail(magic, trailUser, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(manager.trails().size(), 1u);

    const auto copy = snapshotReferencedCaster(manager, trailUser);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, trailUser);
    EXPECT_TRUE(copy->isDetachedEffectCaster);
    EXPECT_EQ(copy->attack(), 33);
    // The copy shares the same owner object; the owner is not copied along with it.
    EXPECT_EQ(copy->summonExperienceOwner, owner);

    // Standing in the world does not count as a reference, so a newly added character yields no
    // copy.
    EXPECT_EQ(snapshotReferencedCaster(manager, addCharacter()), nullptr) << "nothing refers to it";
    EXPECT_EQ(snapshotReferencedCaster(manager, nullptr), nullptr);
}

}  // namespace
}  // namespace EffectSaveTest
