// Relations and hostility as tables: the effective relation with the
// player's control by magic, non-character targets by launcher, the rank
// over attacker and target relations and groups, which launchers may hit
// whom, and membership of the live world.
#include "actors/NPCManager.h"
#include "actors/objects/Object.h"
#include "npc/core/NPCKinds.h"

#include "ManagerWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ManagerTest::ManagerWorld;

// The relation stored in a character is not always the one that counts: the player overrides it,
// and so does being controlled by the player.
TEST(NPCRelationsTest, EffectiveRelation)
{
    ManagerWorld world;
    world.player->Relation = NPCRelation::Enemy;
    EXPECT_EQ(relationOf(world.player), NPCRelation::Friend) << "the player is always on its own side";

    // The 7 shows that a value outside the usual ones is passed through unchanged instead of being
    // mapped or refused.
    for (std::int32_t relation : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(relation);
        const auto npc = world.join({3, 3});
        npc->Relation = relation;
        EXPECT_EQ(relationOf(npc), relation);
        // Control turns Enemy into Friend and leaves the other values alone, so a controlled
        // character with relation 2 still reads as 2.
        world.controllingPlayer->controlled = npc;
        EXPECT_EQ(relationOf(npc), relation == NPCRelation::Enemy ? NPCRelation::Friend : relation)
            << "under the player's control only a hostile one changes sides";
        world.controllingPlayer->controlled.reset();
    }
    // No character gives -1, which matches none of the relations used in the rank table.
    EXPECT_EQ(relationOf(nullptr), -1);
}

// No world is constructed here, so there is no player or controller to ask. The lookup falls back
// to the character's own field, and the membership test answers false.
TEST(NPCRelationsTest, WithoutAWorldTheOwnRelationCounts)
{
    const auto npc = ManagerWorld::make({1, 1});
    npc->Relation = NPCRelation::NonFighter;
    EXPECT_EQ(relationOf(npc), NPCRelation::NonFighter);
    EXPECT_FALSE(isLiveWorldNpc(npc));
}

// For a thing the relation comes from the launcher: 0 makes it an enemy, 3 makes it neutral and
// the other values tried, -1 included, make it a friend. A null element is treated the same way.
TEST(NPCRelationsTest, NonCharactersRankByLauncher)
{
    ManagerWorld world;
    const auto object = std::make_shared<Object>();
    const auto npc = world.join({1, 1});
    // Differs from what the launchers other than 3 would give, so an answer taken from the
    // launcher would be noticed.
    npc->Relation = NPCRelation::Neutral;
    for (const auto& [launcher, expected] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {0, NPCRelation::Enemy}, {1, NPCRelation::Friend}, {2, NPCRelation::Friend},
             {3, NPCRelation::Neutral}, {4, NPCRelation::Friend}, {-1, NPCRelation::Friend}}) {
        SCOPED_TRACE(launcher);
        EXPECT_EQ(relationOfElement(object, launcher), expected);
        EXPECT_EQ(relationOfElement(nullptr, launcher), expected);
        EXPECT_EQ(relationOfElement(npc, launcher), NPCRelation::Neutral) << "a character keeps its own";
    }
}

// The rank table: attacker relation x target relation x same group.
std::int32_t expectedRank(std::int32_t attacker, std::int32_t target, bool sameGroup)
{
    // The table is not symmetric: 2 may go for 3, yet 3 goes for 0 and 1 but not for 2. Relation 2
    // is never a target, and two of relation 3 leave each other alone.
    if ((attacker == 0 && (target == 1 || target == 3)) || (attacker == 1 && (target == 0 || target == 3)) ||
        (attacker == 2 && target == 3) || (attacker == 3 && (target == 0 || target == 1)))
        return 0;
    // Groups matter just between two of relation 1: groups 4 and 5 give rank 1, while 4 and 4 fall
    // through to no rank.
    if (attacker == 1 && target == 1 && !sameGroup)
        return 1;
    return kNoHostilityRank;
}

// Runs through 5 x 5 relations with equal and differing groups, 50 cases in all. Relation 4 is
// included as a value without hostility on either side.
TEST(NPCRelationsTest, HostilityRankOverRelationsAndGroups)
{
    ManagerWorld world;
    const auto attacker = world.join({1, 1});
    const auto target = world.join({2, 1});
    attacker->Group = 4;
    for (std::int32_t a = 0; a <= 4; ++a)
        for (std::int32_t t = 0; t <= 4; ++t)
            for (const bool sameGroup : {true, false}) {
                SCOPED_TRACE("attacker " + std::to_string(a) + " target " + std::to_string(t) +
                             (sameGroup ? " same group" : " other group"));
                attacker->Relation = a;
                target->Relation = t;
                target->Group = sameGroup ? 4 : 5;
                // The launcher stays at 2 throughout because the target is a character, whose
                // relation does not depend on the launcher.
                const std::int32_t rank = hostilityRank(2, attacker, target);
                EXPECT_EQ(rank, expectedRank(a, t, sameGroup));
                // Any rank counts as hostile, 0 as well as 1, so a caller must compare with
                // kNoHostilityRank and not test for zero.
                EXPECT_EQ(isHostileTarget(2, attacker, target), rank != kNoHostilityRank);
            }
}

TEST(NPCRelationsTest, HostilityRankOfNonCharactersAndControlledCharacters)
{
    ManagerWorld world;
    const auto attacker = world.join({1, 1});
    const auto object = std::make_shared<Object>();
    // Against a friendly attacker, launcher 0 turns the thing into an enemy and gives rank 0,
    // while launcher 1 turns it into a friend and gives none.
    attacker->Relation = NPCRelation::Friend;
    EXPECT_EQ(hostilityRank(0, attacker, object), 0) << "launcher 0 makes a thing hostile";
    EXPECT_EQ(hostilityRank(1, attacker, object), kNoHostilityRank);
    // Now launcher 0 sets enemy against enemy, so the groups decide: 3 against 0 gives rank 1, and
    // 0 against 0 gives none.
    attacker->Relation = NPCRelation::Enemy;
    attacker->Group = 3;
    EXPECT_EQ(hostilityRank(0, attacker, object), 1) << "a thing is in group 0";
    attacker->Group = 0;
    EXPECT_EQ(hostilityRank(0, attacker, nullptr), kNoHostilityRank) << "same group 0";
    EXPECT_EQ(hostilityRank(1, attacker, object), 0) << "launcher 1 puts a thing on the player's side";

    const auto hostile = world.join({2, 1});
    hostile->Relation = NPCRelation::Enemy;
    EXPECT_EQ(hostilityRank(1, hostile, world.player), 0);
    // Control changes the attacker's side as well. Read as a friend, it has no rank against the
    // player but rank 0 against an enemy; its stored relation could give at most rank 1 there.
    world.controllingPlayer->controlled = hostile;
    EXPECT_EQ(hostilityRank(1, hostile, world.player), kNoHostilityRank) << "controlled: on the player's side";
    EXPECT_EQ(hostilityRank(1, hostile, attacker), 0) << "and ranks the enemy as the player would";
}

TEST(NPCRelationsTest, HostilityRankRefusals)
{
    ManagerWorld world;
    const auto attacker = world.join({1, 1});
    const auto target = world.join({2, 1});
    attacker->Relation = NPCRelation::Friend;
    target->Relation = NPCRelation::Enemy;
    // The refusals below mean something only if this pair is hostile to begin with. Each flag on
    // the attacker is put back before the next is tried.
    ASSERT_EQ(hostilityRank(2, attacker, target), 0);

    EXPECT_EQ(hostilityRank(2, nullptr, target), kNoHostilityRank);
    EXPECT_EQ(hostilityRank(2, attacker, attacker), kNoHostilityRank) << "itself";
    attacker->isWithdrawn = true;
    EXPECT_EQ(hostilityRank(2, attacker, target), kNoHostilityRank) << "withdrawn";
    attacker->isWithdrawn = false;
    attacker->isPresent = false;
    EXPECT_EQ(hostilityRank(2, attacker, target), kNoHostilityRank) << "absent";
    EXPECT_FALSE(isHostileTarget(2, attacker, target));
    attacker->isPresent = true;
    // Both flags are set at once and the rank is still 0, so whoever picks targets has to check
    // for presence and withdrawal separately.
    target->isPresent = false;
    target->isWithdrawn = true;
    EXPECT_EQ(hostilityRank(2, attacker, target), 0) << "the target's state is the caller's";
}

// Launcher 0 hits relations 0 and 3, launchers 1 and 2 hit relations 1 and 3, and launchers 3 and
// 4 hit nobody. Relations 2 and 6 are hit by none of the five.
TEST(NPCRelationsTest, WhichLaunchersMayHitWhom)
{
    ManagerWorld world;
    const auto npc = world.join({1, 1});
    // Rows: relation; columns: launcher 0, 1, 2, 3, 4.
    const std::vector<std::pair<std::int32_t, std::vector<bool>>> table = {
        {0, {true, false, false, false, false}},
        {1, {false, true, true, false, false}},
        {2, {false, false, false, false, false}},
        {3, {true, true, true, false, false}},
        {6, {false, false, false, false, false}},
    };
    for (const auto& [relation, row] : table) {
        npc->Relation = relation;
        for (std::int32_t launcher = 0; launcher < 5; ++launcher) {
            SCOPED_TRACE("relation " + std::to_string(relation) + " launcher " + std::to_string(launcher));
            EXPECT_EQ(launcherMayHit(launcher, npc), row[static_cast<std::size_t>(launcher)]);
        }
    }

    npc->Relation = NPCRelation::NonFighter;
    // Unlike the hostility rank, this check does look at the state of the one being hit: null,
    // withdrawn and absent are all refused.
    EXPECT_FALSE(launcherMayHit(0, nullptr));
    npc->isWithdrawn = true;
    EXPECT_FALSE(launcherMayHit(0, npc));
    npc->isWithdrawn = false;
    npc->isPresent = false;
    EXPECT_FALSE(launcherMayHit(0, npc));
    npc->isPresent = true;

    // By its stored relation launcher 1 would hit and launcher 0 would not. Control swaps both
    // answers, because the effective relation picks the row of relation 0.
    npc->Relation = NPCRelation::Enemy;
    world.controllingPlayer->controlled = npc;
    EXPECT_TRUE(launcherMayHit(0, npc)) << "controlled: hit as the player's side";
    EXPECT_FALSE(launcherMayHit(1, npc));
    EXPECT_TRUE(launcherMayHit(0, world.player));
}

TEST(NPCRelationsTest, LiveWorldMembership)
{
    ManagerWorld world;
    const auto listed = world.join({1, 1});
    const auto unlisted = ManagerWorld::make({2, 2});
    // A second manager outside the world: a character listed there has an owner, but that alone
    // does not make it part of the live world.
    auto otherManager = std::make_shared<NPCManager>();
    const auto elsewhere = ManagerWorld::make({3, 3});
    otherManager->addNpc(elsewhere, false);

    EXPECT_TRUE(isLiveWorldNpc(world.player));
    EXPECT_TRUE(isLiveWorldNpc(listed));
    EXPECT_FALSE(isLiveWorldNpc(unlisted));
    EXPECT_FALSE(isLiveWorldNpc(elsewhere));
    EXPECT_FALSE(isLiveWorldNpc(std::make_shared<Object>()));
    EXPECT_FALSE(isLiveWorldNpc(nullptr));
    // Position 0 is the listed character, as the player is not an entry of this list. The test
    // still holds the character, so membership ends with the listing and not with its lifetime.
    world.list().removeNpcAt(0);
    EXPECT_FALSE(isLiveWorldNpc(listed));
}

// The player has reference index 0 and listed characters follow at their list position plus one.
// Since 0 is a valid answer, a failed lookup has to be recognised by -1.
TEST(NPCRelationsTest, ReferenceIndexAndActiveCharacters)
{
    ManagerWorld world;
    const auto first = world.join({1, 1});
    const auto second = world.join({2, 1});
    const auto unlisted = ManagerWorld::make({3, 1});
    EXPECT_EQ(world.list().referenceIndexOf(world.player), 0);
    EXPECT_EQ(world.list().referenceIndexOf(first), 1);
    EXPECT_EQ(world.list().referenceIndexOf(second), 2);
    EXPECT_EQ(world.list().referenceIndexOf(unlisted), -1);
    EXPECT_EQ(world.list().referenceIndexOf(nullptr), -1);

    EXPECT_TRUE(world.list().isActiveNpc(world.player));
    EXPECT_TRUE(world.list().isActiveNpc(second));
    EXPECT_FALSE(world.list().isActiveNpc(unlisted));
    EXPECT_FALSE(world.list().isActiveNpc(nullptr));
    // Being listed is not enough to be active; the character must also be present.
    second->isPresent = false;
    EXPECT_FALSE(world.list().isActiveNpc(second)) << "absent";
}

}  // namespace
