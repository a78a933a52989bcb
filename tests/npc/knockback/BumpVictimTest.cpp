// Whom a knock-back bumps into: the candidates on the tile in their order,
// the player by its footprint, and who never counts.
#include "KnockBackFixture.h"

#include "npc/knockback/KnockBackRules.h"
#include "world/global/Global.h"

namespace {

using KnockBackTest::ImposedMoveTest;

// Each test puts characters on or near `spot` and asks findBumpVictim, or hitBumpVictim on the
// mover, whom a push into that tile would strike. The answer depends on the source and launcher
// passed along: the tests pair launcher 1 with the player as source, and 0 with an enemy
// character. The base fixture has built its world before these members are initialised, so `mover`
// can be created right here.
class BumpVictimTest : public ImposedMoveTest {
protected:
    const TileCoord spot{12, 30};
    std::shared_ptr<NPC> mover = character({12, 28});

    // A character stepping into `spot` from its neighbour.
    std::shared_ptr<NPC> steppingIn(std::int32_t kind = NPCKind::Fighter)
    {
        // Direction 4 leads up the screen, from (12, 30) to (12, 28), so the character stands
        // outside `spot` and just the reservation ties it to that tile. The refresh has to follow
        // the three fields, since it works from what they hold by then.
        std::shared_ptr<NPC> npc = character(neighborTile(spot, 4), kind);
        npc->interruptedMoveActive = true;
        npc->interruptedReservedTile = spot;
        npc->interruptedHasReservedTile = true;
        npc->refreshOccupancy();
        return npc;
    }
    std::shared_ptr<NPC> victimFromPlayer() { return findBumpVictim(spot, mover.get(), 1, world_.player); }
};

TEST_F(BumpVictimTest, StandingThenSteppingInTheFirstOfEqualRanksStays)
{
    const std::shared_ptr<NPC> standingFriend = character(spot, NPCKind::Fighter, NPCRelation::Friend);
    const std::shared_ptr<NPC> stepping = steppingIn();
    EXPECT_EQ(victimFromPlayer(), stepping) << "a friend is never bumped by the player's side";
    const std::shared_ptr<NPC> standingEnemy = character(spot);
    EXPECT_EQ(victimFromPlayer(), standingEnemy) << "standing ones come first";
}

// The player stands at (12, 26), so the first search of (12, 30) finds nobody. Setting the
// reservation is enough to be found, with no occupancy refresh. The enemy far away at (20, 40)
// serves as the hostile source.
TEST_F(BumpVictimTest, ThePlayerIsFoundByTheTileItStepsInto)
{
    const std::shared_ptr<NPC> enemy = character({20, 40});
    world_.player->tileX = 12;
    world_.player->tileY = 26;
    EXPECT_EQ(findBumpVictim(spot, mover.get(), 0, enemy), nullptr);
    world_.player->interruptedMoveActive = true;
    world_.player->interruptedReservedTile = spot;
    world_.player->interruptedHasReservedTile = true;
    EXPECT_EQ(findBumpVictim(spot, mover.get(), 0, enemy), world_.player);
}

TEST_F(BumpVictimTest, WhoIsNeverBumped)
{
    const std::shared_ptr<NPC> candidate = character(spot);
    // Shows that an unchanged character here is a victim, so the nulls in the loop come from the
    // change made to it.
    ASSERT_EQ(victimFromPlayer(), candidate);
    struct Case {
        const char* name;
        std::function<void(NPC&)> change;
    };
    const Case cases[] = {
        {"in the air", [](NPC& npc) { npc.jumpPhase = 1; }},
        {"dead", [](NPC& npc) { npc.actionController->forceAction(NPCActionKind::Death); }},
        {"hidden", [](NPC& npc) { npc.actionController->forceAction(NPCActionKind::Hide); }},
        {"plain character", [](NPC& npc) { npc.Kind = NPCKind::Plain; }},
        {"event character", [](NPC& npc) { npc.Kind = NPCKind::Event; }},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<NPC> npc = character(spot);
        // The candidate has to leave the tile, or it would be found in place of the changed
        // character.
        world_.npcs->remove(candidate);
        c.change(*npc);
        EXPECT_EQ(victimFromPlayer(), nullptr) << c.name;
        world_.npcs->remove(npc);
    }
    EXPECT_EQ(findBumpVictim(mover->tile(), mover.get(), 1, world_.player), nullptr) << "the mover itself";
    EXPECT_EQ(findBumpVictim({-1, 5}, mover.get(), 1, world_.player), nullptr) << "outside the map";
    EXPECT_EQ(findBumpVictim(spot, mover.get(), 1, nullptr), nullptr) << "no source: nobody is hostile";
}

// The same partner is searched for twice with nothing but the setting changed, so the setting is
// read at the time of the search.
TEST_F(BumpVictimTest, PartnersOnlyWithPartnerCombat)
{
    const std::shared_ptr<NPC> enemy = character({20, 40});
    const std::shared_ptr<NPC> partner = character(spot, NPCKind::Partner, NPCRelation::Friend);
    world_.manager->global()->partnerCombat = false;
    EXPECT_EQ(findBumpVictim(spot, mover.get(), 0, enemy), nullptr);
    world_.manager->global()->partnerCombat = true;
    EXPECT_EQ(findBumpVictim(spot, mover.get(), 0, enemy), partner);
}

TEST_F(BumpVictimTest, BumpHurtsDiesOrSparesTheImmune)
{
    const std::shared_ptr<NPC> victim = character(spot);
    victim->Life = 50;
    mover->knockBack.bounceLauncher = 1;
    mover->knockBack.bounceSource = world_.player;
    mover->hitBumpVictim(spot);
    EXPECT_EQ(victim->Life, 50) << "bounceHurt 0 chooses nobody";

    // 50 - 20 leaves 30, and a victim that survives goes into its Hurt action.
    mover->knockBack.bounceHurt = 20;
    mover->hitBumpVictim(spot);
    EXPECT_EQ(victim->Life, 30);
    EXPECT_EQ(kindOf(*victim), NPCActionKind::Hurt);

    // A SpecialKind-6 protection makes it immune.
    std::shared_ptr<Effect> shield = NpcTest::effectOfKind(13);
    // All levels get the value, so the result does not hang on which level's data is read.
    for (MagicLevelData& level : shield->magic.levels)
        level.SpecialKind = 6;
    victim->protectionEffects.push_back(shield);
    mover->knockBack.bounceHurt = 100;
    mover->hitBumpVictim(spot);
    EXPECT_EQ(victim->Life, 30);

    // Without the protection the same 100 goes through: 30 - 100 ends at 0, not at -70, and the
    // victim dies.
    victim->protectionEffects.clear();
    mover->hitBumpVictim(spot);
    EXPECT_EQ(victim->Life, 0);
    EXPECT_EQ(kindOf(*victim), NPCActionKind::Death);
}

}  // namespace
