// The caster's count of landed blows that unlocks a magic's ChangeMagic,
// and whether a self magic is worth casting.
#include "HitFixture.h"

#include "engine/sprites/IMPImage.h"

#include <functional>

namespace {

using HitTest::effectOf;
using HitTest::hitMagic;

// Every level gets the same links, so the level a test counts at does not matter. `needed` is both
// the count to reach and the number of orbiting sprites the test expects.
std::shared_ptr<Magic> chargedMagic(std::int32_t needed)
{
    auto magic = hitMagic("charged.ini");
    for (MagicLevelLinks& links : magic->links) {
        links.HitCountToChangeMagic = needed;
        links.HitCountFlyRadius = 40;
        links.HitCountFlyAngleSpeed = 90;
        links.changeMagic = hitMagic("strong.ini");
    }
    // Empty images are enough here: the tests look at whether the sprite is there and which one it
    // is, not at its frames.
    magic->sprites.hitCountFlying = std::make_shared<IMPImage>();
    magic->sprites.hitCountVanish = std::make_shared<IMPImage>();
    return magic;
}

// The orbit's start time is that of the first hit, and each entry stores its distance from it:
// hits at 1000 and 1400 give elapsed 0 and 400.
TEST(MagicHitCountTest, CountsUpToTheNeededHitsWithOneOrbitingSpriteEach)
{
    auto caster = std::make_shared<NPC>();
    auto magic = chargedMagic(3);
    caster->setTime(1000);
    caster->countMagicHit(*magic, 2);
    EXPECT_FALSE(caster->isMagicHitCountReached(*magic, 2));
    caster->setTime(1400);
    caster->countMagicHit(*magic, 2);
    caster->countMagicHit(*magic, 2);
    // The fourth hit is one more than needed. Both the count and the number of orbit entries stay
    // at 3.
    caster->countMagicHit(*magic, 2);
    EXPECT_EQ(caster->magicHitCounts["charged.ini"], 3);
    EXPECT_TRUE(caster->isMagicHitCountReached(*magic, 2));
    const HitCountOrbit& orbit = caster->hitCountOrbits["charged.ini"];
    ASSERT_EQ(orbit.entries.size(), 3u);
    EXPECT_EQ(orbit.startTime, 1000u);
    EXPECT_EQ(orbit.entries[0].elapsed, 0u);
    EXPECT_EQ(orbit.entries[1].elapsed, 400u);
    EXPECT_EQ(orbit.maxCount, 3);
    EXPECT_EQ(orbit.radius, 40);
    EXPECT_EQ(orbit.angleSpeed, 90);
    EXPECT_EQ(orbit.flyingImage, magic->sprites.hitCountFlying);
}

// Each magic lacks exactly one requirement and keeps the others, so a failure points to a single
// condition. A needed count of 0 also means that nothing is counted.
TEST(MagicHitCountTest, NothingIsCountedWithoutAChangeMagicSpriteOrName)
{
    auto noChange = chargedMagic(3);
    for (MagicLevelLinks& links : noChange->links)
        links.changeMagic.reset();
    auto noSprite = chargedMagic(3);
    noSprite->sprites.hitCountFlying.reset();
    auto noName = chargedMagic(3);
    noName->fileName.clear();
    auto noCount = chargedMagic(0);
    for (const auto& magic : {noChange, noSprite, noName, noCount}) {
        // A new caster for each magic, so that an entry left by one cannot fail the next.
        auto caster = std::make_shared<NPC>();
        caster->countMagicHit(*magic, 1);
        EXPECT_TRUE(caster->magicHitCounts.empty());
        EXPECT_TRUE(caster->hitCountOrbits.empty());
    }
}

class SpecialKindUsefulTest : public HitTest::HitWorldTest {};

TEST_F(SpecialKindUsefulTest, ByTheLevelsSpecialKind)
{
    struct Row {
        std::int32_t specialKind;
        std::function<void(NPC&)> setUp;
        bool useful;
    };
    // Rows come in pairs around a limit. Kind 1 is useful up to 60 percent of the full life,
    // equipment bonus included, and a full life of 0 gives false. Kind 2 is useful at 50 of 100
    // Thew and no longer at 51. Kinds 0, 9 and 12 are useful with nothing set up.
    const Row rows[] = {
        {1, [](NPC& n) { n.Life = 600; }, true},  // 600 x 100 / 1000 = 60
        {1, [](NPC& n) { n.Life = 610; }, false},
        {1, [](NPC& n) { n.Life = 610; n.equipmentBonus.LifeMax = 100; }, true},  // 61000 / 1100 = 55
        {1, [](NPC& n) { n.LifeMax = 0; }, false},
        {2, [](NPC& n) { n.Thew = 50; }, true},
        {2, [](NPC& n) { n.Thew = 51; }, false},
        {3, [](NPC&) {}, true},
        {6, [](NPC&) {}, true},
        {8, [](NPC&) {}, false},
        {8, [](NPC& n) { n.poisoned = true; }, true},
        {8, [](NPC& n) { n.immobilized = true; }, true},
        {11, [](NPC& n) { n.shieldCount = 0; }, true},
        {11, [](NPC& n) { n.shieldCount = 5; }, false},
        {0, [](NPC&) {}, true},
        {9, [](NPC&) {}, true},
        {12, [](NPC&) {}, true},
    };
    for (const Row& row : rows) {
        auto npc = addStruck({10, 20});
        // Full life and Thew are the baseline; setUp runs afterwards and changes only what its row
        // is about.
        npc->Life = 1000;
        npc->ThewMax = 100;
        npc->Thew = 100;
        row.setUp(*npc);
        AttackOption option;
        option.magic = hitMagic("self.ini", 13, row.specialKind);
        // An explicit level, so the character's AttackLevel plays no part in these rows.
        option.level = 3;
        EXPECT_EQ(npc->isSpecialKindMagicUseful(option), row.useful) << "SpecialKind " << row.specialKind;
    }
}

// One live protection of kind 6 makes both a kind 6 and a kind 3 magic pointless. Once it is
// vanishing it no longer counts, although it is still in the list.
TEST_F(SpecialKindUsefulTest, LiveProtectionsAndLevels)
{
    auto npc = addStruck({10, 20});
    auto ward = effectOf(hitMagic("ward.ini", 13, 6), npc, 2);
    AttackOption immunity;
    immunity.magic = hitMagic("immune.ini", 13, 6);
    AttackOption protection;
    protection.magic = hitMagic("protect.ini", 13, 3);
    npc->protectionEffects = {ward};
    EXPECT_FALSE(npc->isSpecialKindMagicUseful(immunity));
    EXPECT_FALSE(npc->isSpecialKindMagicUseful(protection));
    ward->Vanishing = true;
    EXPECT_TRUE(npc->isSpecialKindMagicUseful(immunity));
    EXPECT_TRUE(npc->isSpecialKindMagicUseful(protection));

    // Level 0 uses AttackLevel (clamped); above 10 nothing is worth casting.
    auto levelled = hitMagic("levels.ini", 13, 0);
    // Only level 10 gets kind 11, which is not useful while shieldCount is 5. AttackLevel 25 is
    // clamped to 10 and gives false; AttackLevel 1 reads kind 0 and gives true. The answer
    // therefore shows which level was read.
    levelled->levels[10].SpecialKind = 11;
    AttackOption option;
    option.magic = levelled;
    npc->shieldCount = 5;
    npc->AttackLevel = 25;
    EXPECT_FALSE(npc->isSpecialKindMagicUseful(option));
    npc->AttackLevel = 1;
    EXPECT_TRUE(npc->isSpecialKindMagicUseful(option));
    option.level = 11;
    EXPECT_FALSE(npc->isSpecialKindMagicUseful(option));
}

}  // namespace
